/*
 * Queues work from other threads under a mutex and runs it in posting order in drain, outside the
 * lock.
 */
#include "ThreadHandOff.h"

#include <QThread>

ThreadHandOff::ThreadHandOff(QObject* parent)
    : QObject(parent)
{
}

void ThreadHandOff::post(std::function<void()> work)
{
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    bool wakeUp = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only a post that finds the queue empty schedules drain, which takes everything waiting.
        wakeUp = m_work.empty();
        m_work.push_back(std::move(work));
    }
    if (wakeUp)
        QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void ThreadHandOff::drain()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        batch.swap(m_work);
    }
    for (std::function<void()>& work : batch)
        work();
}
