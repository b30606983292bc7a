#ifndef SCREENCOMMANDS_H
#define SCREENCOMMANDS_H
#include <QObject>
#include <QPointer>
#include <QEvent>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QQuickWindow;

// The host's commands on the simulator's control socket, so that one script drives the screen
// as well as the vehicle: screenshot, tap, swipe, click, type, wait and quit. Coordinates are
// the demo's own pixels (before --scale). The control thread hands each command to the GUI
// thread and waits for its answer; wait sleeps on the control thread only.
// Threading: constructed and destroyed on the GUI thread; run() is called on the control thread.
class ScreenCommands : public QObject
{
    Q_OBJECT
public:
    ScreenCommands(QQuickWindow* window, double scale, QObject* parent = nullptr);
    ~ScreenCommands() override;

signals:
    // Emitted on the control thread; the queued connection runs drain() on the GUI thread.
    void commandQueued();

public:
    // Registers with the simulated vehicle; unregisters when destroyed.
    void attach();
    static std::vector<std::string> help();

private:
    // One command on its way between the control thread and the GUI thread.
    struct Pending {
        std::string name;
        std::vector<std::string> args;
        std::string rest;
        bool answered = false;
        std::vector<std::string> lines;
    };
    // Everything the two threads share, under lock: the queue, the answers, the owner.
    struct Gate {
        std::mutex lock;
        std::condition_variable changed; // an answer came, or the host is going away
        ScreenCommands* owner = nullptr; // null once the host is going away
        std::vector<std::shared_ptr<Pending>> queue;
    };
    // One protocol line, on the control thread: no lines for a command that is not a screen command.
    static std::vector<std::string> run(const std::shared_ptr<Gate>& gate, const std::string& line);
    using Reply = std::function<void(std::vector<std::string>)>;
    void drain();
    void perform(const std::string& name, const std::vector<std::string>& args, const std::string& rest, Reply reply);
    void press(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons);
    void swipeStep(QPointF from, QPointF to, int steps, int step, int stepMs, Reply reply);

    QPointer<QQuickWindow> m_window;
    double m_scale = 1.0;
    std::shared_ptr<Gate> m_gate;
};

#endif
