#ifndef SYSTEMLIB_SINGLETON_H
#define SYSTEMLIB_SINGLETON_H
// Singleton shape shared by the adapters (static m_instance, instance(), destroyInstance()), and
// their lifetime against platform callbacks. A platform may call back at any time on its own
// thread, also while the controller tears the adapters down. A callback therefore never creates
// an adapter: it holds the shared lifetime lock for as long as it uses the instance it found
// (callbackInstance()), and destroyInstance() withdraws the instance under the exclusive lock,
// so a callback finds either no instance or a live one.
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <utility>

// Callbacks of different services share it; a callback that the platform runs from inside
// another callback takes it again (glibc's rwlock lets a reader in while one is already inside).
inline std::shared_mutex& adapterLifetimeLock()
{
    // Never destroyed: service threads may still call back while static objects go down at exit.
    static std::shared_mutex* lock = new std::shared_mutex;
    return *lock;
}

// What a platform callback holds while it uses an adapter.
template <class T>
class CAdapterCallbackRef
{
public:
    explicit CAdapterCallbackRef(const std::atomic<T*>& slot)
        : m_locker(adapterLifetimeLock()), m_adapter(slot.load(std::memory_order_acquire)) {}
    explicit operator bool() const { return m_adapter != nullptr; }
    T* operator->() const { return m_adapter; }

private:
    std::shared_lock<std::shared_mutex> m_locker;
    T* m_adapter = nullptr;
};

// Base of each adapter T (T befriends it so that only it constructs and deletes T).
template <class T>
class CSystemLib_Singleton
{
public:
    // Created on first use by the thread that asks (the GUI thread, in the controller's constructor).
    static T* instance()
    {
        if (T* existing = m_instance.load(std::memory_order_acquire))
            return existing;
        std::unique_lock<std::shared_mutex> locker(adapterLifetimeLock());
        if (!m_instance.load(std::memory_order_relaxed))
            m_instance.store(new T, std::memory_order_release);
        return m_instance.load(std::memory_order_relaxed);
    }

    // Withdrawn under the exclusive lock (waiting for callbacks in progress) and deleted after it,
    // so that a destructor detaching from a service never waits on a callback waiting on the lock.
    static void destroyInstance()
    {
        T* doomed = nullptr;
        {
            std::unique_lock<std::shared_mutex> locker(adapterLifetimeLock());
            doomed = m_instance.exchange(nullptr, std::memory_order_acq_rel);
        }
        delete doomed;
    }

    // For platform callbacks: the live instance (or none) and the lock that keeps it alive.
    static CAdapterCallbackRef<T> callbackInstance() { return CAdapterCallbackRef<T>(m_instance); }

    // A platform callback handing its values to one member; false when there is no instance.
    template <class... Params, class... Args>
    static bool forwardCallback(void (T::*member)(Params...), Args&&... args)
    {
        auto adapter = callbackInstance();
        if (!adapter)
            return false;
        (adapter.operator->()->*member)(std::forward<Args>(args)...);
        return true;
    }

protected:
    CSystemLib_Singleton() = default;
    ~CSystemLib_Singleton() = default;

    static inline std::atomic<T*> m_instance{nullptr};
};

#endif
