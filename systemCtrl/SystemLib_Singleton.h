#ifndef SYSTEMLIB_SINGLETON_H
#define SYSTEMLIB_SINGLETON_H
// Lifetime of the adapter singletons against platform callbacks. A platform may call back at any
// time on its own thread, also while the controller is tearing the adapters down. A callback
// therefore never creates an adapter: it holds the shared lifetime lock for as long as it uses the
// instance it found, and destroyInstance() withdraws the instance under the exclusive lock, so a
// callback finds either no instance or a live one.
#include <QReadWriteLock>
#include <atomic>

inline QReadWriteLock& adapterLifetimeLock()
{
    static QReadWriteLock lock(QReadWriteLock::Recursive);
    return lock;
}

// Created on first use by the thread that asks (the GUI thread, from the controller's constructor).
template <class T>
T* adapterInstance(std::atomic<T*>& slot)
{
    if (T* existing = slot.load(std::memory_order_acquire))
        return existing;
    QWriteLocker locker(&adapterLifetimeLock());
    if (!slot.load(std::memory_order_relaxed))
        slot.store(new T, std::memory_order_release);
    return slot.load(std::memory_order_relaxed);
}

// Withdrawn under the exclusive lock (waiting for callbacks in progress), deleted after it, so
// that a destructor that detaches from a service never waits on a callback waiting on the lock.
template <class T>
void adapterDestroy(std::atomic<T*>& slot)
{
    T* doomed = nullptr;
    {
        QWriteLocker locker(&adapterLifetimeLock());
        doomed = slot.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete doomed;
}

// What a platform callback holds while it uses the adapter.
template <class T>
class CAdapterCallbackRef
{
public:
    explicit CAdapterCallbackRef(const std::atomic<T*>& slot)
        : m_locker(&adapterLifetimeLock()), m_adapter(slot.load(std::memory_order_acquire)) {}
    explicit operator bool() const { return m_adapter != nullptr; }
    T* operator->() const { return m_adapter; }

private:
    QReadLocker m_locker;
    T* m_adapter = nullptr;
};

#endif
