/*
 * Carries out text commands as mouse and key events on a Qt Quick window, across two threads.
 * run() parses a line on the calling thread, answers wait and malformed lines itself, and
 * otherwise queues a Pending in the shared Gate, emits commandQueued and sleeps on the condition
 * variable. drain() empties the queue on the owner's thread and perform() plays each command,
 * through press() and, for swipes, timed swipeStep() calls. The Reply fills the Pending and wakes
 * run(), possibly long after perform() has returned. The Gate's lock guards the queue, the answers
 * and the owner pointer.
 */
#include "ScreenCommands.h"

#include "FrameGrabber.h"
#include "VehicleSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

// Bounds of the numbers a script gives, so that a typo cannot hang a run for hours.
constexpr long MaxWaitMs = 600000;
constexpr long MaxSwipeMs = 10000;
constexpr long MaxCoordinate = 100000;
// The GUI thread answers within this, beyond the command's own duration.
constexpr int AnswerTimeoutMs = 30000;
constexpr int SwipeStepMs = 16;

// Accepts text only if the whole of it is a number within low..high: "12px" fails because parsing
// stops at the p. On failure *value keeps what the caller put there, which run() uses for its
// default of 0.
bool toLong(const std::string& text, long low, long high, long* value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: the end pointer would stand on the terminator and the text
    // would pass as 0.
    if (text.empty() || *end != '\0' || errno == ERANGE || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

std::vector<std::string> failure(const std::string& why)
{
    return {"error: " + why};
}

struct Usage {
    const char* name;
    const char* usage;
    const char* effect;
    size_t minArgs;
    size_t maxArgs; // SIZE_MAX: the rest of the line is one text
};

// run() finds commands and checks argument counts here, and help() prints the same rows. A new row
// also needs a branch in perform(), or in run() as wait has, since a command nobody replies to
// keeps run() waiting until its timeout. The limits and the default in the texts repeat MaxWaitMs
// and the 300 in perform() by hand.
const Usage Usages[] = {
    {"screenshot", "screenshot FILE", "write the screen as PNG once the queued events ran (FILE is relative to ./hmi sim's folder)", 1, 1},
    {"tap", "tap X Y", "touch and release at X Y (window pixels, before --scale)", 2, 2},
    {"swipe", "swipe X1 Y1 X2 Y2 [MS]", "drag from X1 Y1 to X2 Y2 in MS milliseconds (default 300)", 4, 5},
    {"click", "click OBJECTNAME", "tap the centre of the visible item of that objectName", 1, 1},
    {"type", "type TEXT", "type TEXT (the rest of the line) into the focused field", 1, SIZE_MAX},
    {"wait", "wait MS", "wait MS milliseconds (0..600000) before the next command", 1, 1},
    {"quit", "quit", "end the host", 0, 0},
};

} // namespace

ScreenCommands::ScreenCommands(QQuickWindow* window, double scale, QObject* parent)
    : QObject(parent), m_window(window), m_scale(scale), m_gate(std::make_shared<Gate>())
{
    m_gate->owner = this;
    // The connection must be queued: run() emits while holding the gate's lock, and a direct call
    // to drain() would try to take that lock again and deadlock.
    connect(this, &ScreenCommands::commandQueued, this, &ScreenCommands::drain, Qt::QueuedConnection);
}

ScreenCommands::~ScreenCommands()
{
    VehicleSim::instance().setExtraCommands(nullptr, {});
    std::lock_guard<std::mutex> guard(m_gate->lock);
    // Clearing the owner under the lock keeps run() from emitting on a destroyed object, because
    // it checks the owner and emits under the same lock. Waiting calls wake up, and their
    // shared_ptr keeps the Gate alive until they return.
    m_gate->owner = nullptr;
    m_gate->changed.notify_all();
}

void ScreenCommands::attach()
{
    // The handler holds the gate, not this: a command may arrive while the host goes away.
    VehicleSim::instance().setExtraCommands([gate = m_gate](const std::string& line) { return run(gate, line); }, help());
}

std::vector<std::string> ScreenCommands::help()
{
    std::vector<std::string> lines;
    for (const Usage& usage : Usages)
        lines.push_back(std::string(usage.usage) + "  -  " + usage.effect);
    return lines;
}

std::vector<std::string> ScreenCommands::run(const std::shared_ptr<Gate>& gate, const std::string& line)
{
    std::istringstream words(line);
    std::string name;
    words >> name;
    const Usage* usage = nullptr;
    for (const Usage& candidate : Usages) {
        if (name == candidate.name)
            usage = &candidate;
    }
    if (!usage)
        return {};
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);
    if (args.size() < usage->minArgs || args.size() > usage->maxArgs)
        return failure(std::string("usage: ") + usage->usage);
    // the text of type: the line after the command word and one separator
    const size_t start = line.find(name) + name.size() + 1;
    const std::string rest = start < line.size() ? line.substr(start) : std::string();

    if (name == "wait") {
        long ms = 0;
        if (!toLong(args[0], 0, MaxWaitMs, &ms))
            return failure("wait takes milliseconds in 0.." + std::to_string(MaxWaitMs));
        std::unique_lock<std::mutex> lock(gate->lock);
        // Sleeping on the gate instead of the thread lets the destructor end a long wait early.
        // Answers to other commands also notify, but the predicate sends the wait back to sleep.
        gate->changed.wait_for(lock, std::chrono::milliseconds(ms), [&gate] { return gate->owner == nullptr; });
        return {"ok"};
    }
    // Shared, because run() may time out and return while the GUI thread still holds the command.
    // A timed-out command is not withdrawn: it may still be performed, and its late answer goes
    // into this object unread.
    auto pending = std::make_shared<Pending>();
    pending->name = name;
    pending->args = args;
    pending->rest = rest;
    long extraMs = 0;
    // A swipe of 2000 ms gets 32000 ms to answer. A bad MS leaves extraMs at 0 here, and perform()
    // reports it.
    if (name == "swipe" && args.size() == 5)
        toLong(args[4], 0, MaxSwipeMs, &extraMs);
    std::unique_lock<std::mutex> lock(gate->lock);
    if (!gate->owner)
        return failure("the host is closing");
    // On the owner's own thread the wait below would block the event loop that has to run drain(),
    // so no answer could come.
    if (QThread::currentThread() == gate->owner->thread())
        return failure("screen commands come through the control socket");
    gate->queue.push_back(pending);
    emit gate->owner->commandQueued();
    const bool answered = gate->changed.wait_for(lock, std::chrono::milliseconds(AnswerTimeoutMs + extraMs),
                                                 [&] { return pending->answered || !gate->owner; });
    // The wait also ends when the owner goes away, so answered has to be checked by itself.
    if (!answered || !pending->answered)
        return failure(name + " not answered by the HMI within " + std::to_string((AnswerTimeoutMs + extraMs) / 1000) + " s");
    return pending->lines;
}

void ScreenCommands::drain()
{
    std::vector<std::shared_ptr<Pending>> taken;
    {
        std::lock_guard<std::mutex> guard(m_gate->lock);
        // The commands are taken out under the lock but performed without it, since a reply may
        // come from inside perform() and locks the gate itself. One drain() may take several
        // commands; the later queued calls then find an empty queue.
        taken.swap(m_gate->queue);
    }
    for (const std::shared_ptr<Pending>& pending : taken) {
        std::shared_ptr<Gate> gate = m_gate;
        perform(pending->name, pending->args, pending->rest, [gate, pending](std::vector<std::string> lines) {
            std::lock_guard<std::mutex> guard(gate->lock);
            if (pending->answered)
                return;
            pending->answered = true;
            pending->lines = std::move(lines);
            gate->changed.notify_all();
        });
    }
}

// Delivers the event synchronously, so its handlers have run on return. Needs a live m_window. As
// Qt expects, a move names no button of its own, and buttons tells which are still held.
void ScreenCommands::press(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    const QPointF global = m_window->mapToGlobal(at.toPoint());
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &event);
}

// Each command's branch must lead to a reply, at once or later, because run() sleeps until it
// comes. The argument counts are already checked by run(), so the indexes into args hold.
void ScreenCommands::perform(const std::string& name, const std::vector<std::string>& args, const std::string& rest,
                             Reply reply)
{
    if (!m_window) {
        reply(failure("no window"));
        return;
    }
    // Bounds apply before scaling: "tap 100 50" at scale 1.5 lands on 150, 75.
    auto point = [this, &args](size_t at, QPointF* out) {
        long x = 0, y = 0;
        if (!toLong(args[at], 0, MaxCoordinate, &x) || !toLong(args[at + 1], 0, MaxCoordinate, &y))
            return false;
        *out = QPointF(x * m_scale, y * m_scale);
        return true;
    };
    if (name == "screenshot") {
        const QString file = QString::fromStdString(args[0]);
        FrameGrabber::grabSettled(m_window, this, [file, reply](const QImage& frame) {
            if (frame.isNull() || !frame.save(file, "PNG"))
                reply(failure("cannot write the screenshot " + file.toStdString()));
            else
                reply({"screenshot written to " + QFileInfo(file).absoluteFilePath().toStdString(), "ok"});
        });
    } else if (name == "tap" || name == "click") {
        QPointF at;
        if (name == "tap" && !point(0, &at)) {
            reply(failure("tap takes X Y, whole pixels in 0.." + std::to_string(MaxCoordinate)));
            return;
        }
        if (name == "click") {
            QQuickItem* item = FrameGrabber::findVisible(m_window, QString::fromStdString(args[0]));
            if (!item) {
                reply(failure("no visible item \"" + args[0] + "\""));
                return;
            }
            // Scene coordinates are already window pixels, so m_scale is not applied. An
            // untransformed 80 x 40 item at 100, 200 is tapped at 140, 220.
            at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        }
        press(QEvent::MouseButtonPress, at, Qt::LeftButton);
        press(QEvent::MouseButtonRelease, at, Qt::NoButton);
        reply({"ok"});
    } else if (name == "swipe") {
        QPointF from, to;
        long ms = 300;
        if (!point(0, &from) || !point(2, &to) || (args.size() == 5 && !toLong(args[4], 0, MaxSwipeMs, &ms))) {
            reply(failure("swipe takes X1 Y1 X2 Y2 in pixels and MS in 0.." + std::to_string(MaxSwipeMs)));
            return;
        }
        // 300 ms gives 300 / 16 = 18 steps, 300 / 18 = 16 ms apart. Below 16 ms the division gives
        // 0, and the minimum of 1 prevents dividing by zero and makes the swipe a single move.
        const int steps = qMax(1, int(ms / SwipeStepMs));
        press(QEvent::MouseButtonPress, from, Qt::LeftButton);
        swipeStep(from, to, steps, 1, int(ms / steps), reply);
    } else if (name == "type") {
        QObject* target = m_window->activeFocusItem();
        if (!target) {
            reply(failure("no field has the focus"));
            return;
        }
        for (const QChar c : QString::fromStdString(rest)) {
            // Qt's key codes for letters and digits equal upper-case ASCII, so 'a' is sent as 65,
            // Qt::Key_A. Other characters go out with key 0, and the event's text carries them.
            const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : (c == ' ' ? int(Qt::Key_Space) : 0);
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window, &up);
        }
        reply({"ok"});
    } else if (name == "quit") {
        reply({"ok"});
        // after the answer has gone out
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); });
    }
}

// Sends one move and schedules the next by timer, so the event loop keeps running during the drag.
// From x 0 to 180 in 18 steps, step 1 is at 10 and step 18 at 180, where the button is released
// and the reply sent.
void ScreenCommands::swipeStep(QPointF from, QPointF to, int steps, int step, int stepMs, Reply reply)
{
    // The window may have been destroyed between two steps; the QPointer is then null.
    if (!m_window) {
        reply(failure("no window"));
        return;
    }
    const QPointF at = from + (to - from) * (double(step) / steps);
    if (step >= steps) {
        press(QEvent::MouseMove, at, Qt::LeftButton);
        press(QEvent::MouseButtonRelease, at, Qt::NoButton);
        reply({"ok"});
        return;
    }
    press(QEvent::MouseMove, at, Qt::LeftButton);
    QTimer::singleShot(stepMs, this, [=] { swipeStep(from, to, steps, step + 1, stepMs, reply); });
}
