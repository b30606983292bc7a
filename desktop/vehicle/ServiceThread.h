#ifndef SERVICETHREAD_H
#define SERVICETHREAD_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// The thread of one simulated platform service: runs posted tasks one at a time, in the order of
// their due time (posting order for equal times). Thread-safe; tasks run without any lock held.
class ServiceThread
{
public:
    explicit ServiceThread(const std::string& name);
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    void post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Posts the task and waits until it ran. Run inline when called on this thread itself.
    // Returns false when the task did not finish within the timeout (it still runs later).
    bool runAndWait(std::function<void()> task, std::chrono::milliseconds timeout);
    // Waits until no task is due, pending or running (delayed tasks count as pending).
    bool waitIdle(std::chrono::milliseconds timeout);
    // Drops every task not yet started.
    void clear();
    // Drops pending tasks and joins the thread; later posts are ignored.
    void stop();

    bool isCurrent() const { return std::this_thread::get_id() == m_threadId; }
    std::thread::id id() const { return m_threadId; }

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::string m_name;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> m_tasks;
    uint64_t m_sequence = 0;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

#endif
