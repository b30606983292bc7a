/*
 * Runs tasks on one named thread, taken from a map ordered by due time and then by a running
 * number. post() inserts under m_lock and signals m_wake; run() sleeps until the first entry is
 * due, takes it out and releases the lock while it executes. m_running covers the time when a task
 * has left the map but has not finished, so waitIdle() does not report idle too early.
 */
#include "ServiceThread.h"

#include <future>
#include <memory>

#include <pthread.h>

ServiceThread::ServiceThread(const std::string& name)
    : m_name(name)
{
    std::promise<std::thread::id> started;
    std::future<std::thread::id> startedId = started.get_future();
    m_thread = std::thread([this, &started] {
        // Linux accepts thread names of at most 15 characters and refuses longer ones, hence the
        // cut.
        pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
        started.set_value(std::this_thread::get_id());
        run();
    });
    m_threadId = startedId.get();
}

ServiceThread::~ServiceThread()
{
    stop();
}

void ServiceThread::post(std::function<void()> task, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopping)
        return;
    m_tasks.emplace(std::make_pair(Clock::now() + delay, m_sequence++), std::move(task));
    m_wake.notify_one();
}

bool ServiceThread::runAndWait(std::function<void()> task, std::chrono::milliseconds timeout)
{
    // Waiting for itself would block the very thread that has to run the task.
    if (isCurrent()) {
        task();
        return true;
    }
    // Shared with the task, which may finish after the caller has timed out. A task dropped by
    // clear() or stop() never fulfils the promise, so the caller waits out the full timeout.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([task = std::move(task), done] {
        task();
        done->set_value();
    });
    return finished.wait_for(timeout) == std::future_status::ready;
}

bool ServiceThread::waitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_idle.wait_for(guard, timeout, [this] { return m_stopping || (m_tasks.empty() && !m_running); });
}

void ServiceThread::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_tasks.clear();
    if (!m_running)
        m_idle.notify_all();
}

void ServiceThread::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping && !m_thread.joinable())
            return;
        m_stopping = true;
        m_tasks.clear();
        m_wake.notify_all();
        m_idle.notify_all();
    }
    if (!m_thread.joinable())
        return;
    // A thread cannot join itself, so a stop() made from one of its own tasks detaches it instead.
    if (isCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

void ServiceThread::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopping) {
        if (m_tasks.empty()) {
            m_idle.notify_all();
            m_wake.wait(guard);
            continue;
        }
        auto first = m_tasks.begin();
        if (first->first.first > Clock::now()) {
            // A copy: stop() may clear the task map while this thread waits.
            const auto due = first->first.first;
            m_wake.wait_until(guard, due);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        m_tasks.erase(first);
        m_running = true;
        guard.unlock();
        task();
        guard.lock();
        m_running = false;
    }
    m_idle.notify_all();
}
