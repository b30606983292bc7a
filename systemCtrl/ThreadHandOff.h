#ifndef THREADHANDOFF_H
#define THREADHANDOFF_H
#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

// Moves work from platform and IPC threads to the thread this object lives on (the GUI thread).
// The work itself waits in a queue under a std::mutex instead of riding inside Qt's event, so the
// hand-over is visible to ThreadSanitizer (Qt's own locks are not instrumented).
class ThreadHandOff : public QObject
{
    Q_OBJECT
public:
    explicit ThreadHandOff(QObject* parent = nullptr);

    // Runs work at once when called on this object's thread, else queues it for that thread.
    void post(std::function<void()> work);

private slots:
    void drain();

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_work;
};

#endif
