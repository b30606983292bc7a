// The desktop HMI under a long run of vehicle events: the plug-in and the host's QML in one
// process, the simulated vehicle driven from a thread of its own while the GUI thread runs, a
// fixed count of events of every kind, at most 50 ahead of the GUI thread (encoder bursts, mode-key and panel-key floods, source
// answers that fail, land elsewhere or come late, process start failures, gesture peers that
// vanish mid-frame and return, power and voltage storms). Nothing may crash or trip a sanitizer,
// memory stays flat after the first thousand events and the settings files stay whole. The
// GUI thread's longest stall is measured by a 2 ms timer and printed.
// HMI_SOAK_EVENTS sets the count (default 3000, the short form of CI; e.g. 200000 for a long run).
#include "SimulatorLink.h"
#include "SystemCtrl.h"
#include "ScreenManager.h"
#include "VehicleSim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

void onCreated(void* arg, int result)
{
    *static_cast<int*>(arg) = result;
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Longest gap between the ticks of a 2 ms timer on the thread that owns it.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start(2);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// A gesture peer that connects, sends half a frame and goes away.
void vanishingPeer(const std::string& ipcDir)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = ipcDir + "/" HMI_IPC_GESTURE_SERVER_NAME ".sock";
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const char half[24] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 40, 0, 0, 0};
        (void)::send(fd, half, sizeof half, MSG_NOSIGNAL);
    }
    if (fd >= 0)
        ::close(fd);
}

// The GUI thread's longest single event dispatch and what it went to: a stall the meter sees
// without one is time the loop spent outside the HMI's handlers.
class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        // events of the simulator's and the adapters' threads pass through here too
        if (QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        // the receiver may be gone afterwards (a deferred delete): its class is taken first
        const char* className = receiver->metaObject()->className();
        const int type = event->type();
        QElapsedTimer clock;
        clock.start();
        const bool handled = QGuiApplication::notify(receiver, event);
        const qint64 ms = clock.elapsed();
        if (ms > longestMs) {
            longestMs = ms;
            longestClass = className;
            longestType = type;
        }
        return handled;
    }
    void reset() { longestMs = 0, longestClass = "", longestType = 0; }

    qint64 longestMs = 0;
    const char* longestClass = "";
    int longestType = 0;
};

TimedApplication* timedApp()
{
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modeKeyFlood();
    void mixedEvents();
    void cleanupTestCase();

public:
    Q_INVOKABLE void markCaughtUp() { ++m_caughtUp; }

private:
    // Runs events [0, count) on a thread of its own while the GUI thread runs. With a pace, the
    // driver waits for the GUI thread to have handled everything before each pace-th event, as a
    // vehicle never outruns the HMI by thousands of events; without, it floods.
    void drive(int count, int pace, const std::function<void(int)>& event);

    QQmlApplicationEngine* m_engine = nullptr;
    StallMeter m_stall;
    std::atomic<int> m_caughtUp{0};
};

void TestSoak::initTestCase()
{
    m_engine = new QQmlApplicationEngine;
    int result = 0;
    CreateAppControl(m_engine->rootContext(), QStringLiteral("systemCtrl"), &onCreated, &result);
    QCOMPARE(result, 1);
    m_engine->rootContext()->setContextProperty(QStringLiteral("vehicleSim"), new SimulatorLink(m_engine));
    m_engine->load(QUrl(QStringLiteral("qrc:/host/qml/Main.qml")));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    QVERIFY(window);
    CScreenManager::instance()->setFocusWindowHandle(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto registered = [] {
        const vehiclesim::State state = VehicleSim::instance().state();
        return state.registrations.source && state.registrations.power && !state.registrations.common.empty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(registered(), 10000);
    QMetaObject::invokeMethod(m_engine->rootObjects().first()->findChild<QObject*>(QStringLiteral("warningAgree")),
                              "clicked");
    // Acknowledgements come from the GUI thread: a storm must not wait seconds for each.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.ackTimeoutMs = 300; });
}

void TestSoak::drive(int count, int pace, const std::function<void(int)>& event)
{
    std::atomic<int> done{0};
    std::thread driver([&] {
        for (int i = 0; i < count; ++i) {
            event(i);
            if (pace > 0 && i % pace == pace - 1) {
                // Queued behind what the event's callbacks posted to the GUI thread. Only an
                // atomic crosses the queue, whose locking the thread sanitizer cannot see.
                const int wanted = m_caughtUp + 1;
                QMetaObject::invokeMethod(this, "markCaughtUp", Qt::QueuedConnection);
                while (m_caughtUp < wanted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // counted only after the wait: the GUI thread stops running its loop once all are done
            done = i + 1;
        }
    });
    m_stall.start();
    timedApp()->reset();
    // The GUI thread runs its event loop meanwhile; QTRY processes events while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(done == count, 600000);
    driver.join();
    // The simulator drains its late answers while the GUI thread keeps running: a blocking wait
    // here held the loop for the 400 ms of a late source answer and read as the HMI's stall.
    QTRY_VERIFY_WITH_TIMEOUT(VehicleSim::instance().waitIdle(std::chrono::milliseconds(5)), 20000);
    QTest::qWait(100);
}

// The figure the issue measured: 1000 mode-key presses (each asks for the next source).
void TestSoak::modeKeyFlood()
{
    VehicleSim& sim = VehicleSim::instance();
    drive(1000, 0, [&sim](int) {
        sim.key(1, 3, 1);
        sim.key(1, 3, 0);
    });
    qInfo("soak: 1000 mode-key presses, longest GUI stall %lld ms; longest dispatch %lld ms (%s, event %d)",
          m_stall.longestMs(), timedApp()->longestMs, timedApp()->longestClass, timedApp()->longestType);
}

void TestSoak::mixedEvents()
{
    VehicleSim& sim = VehicleSim::instance();
    const int count = qEnvironmentVariableIntValue("HMI_SOAK_EVENTS") > 0 ? qEnvironmentVariableIntValue("HMI_SOAK_EVENTS") : 3000;
    const std::string ipcDir = sim.ipcDir();
    std::atomic<long> rssAfterFirstThousand{0};
    drive(count, 50, [&](int i) {
        switch (i % 12) {
        case 0: for (int k = 0; k < 8; ++k) sim.rotate(k % 2, 1 + i % 3); break;
        case 1: sim.key(1, 3, 1); sim.key(1, 3, 0); break;
        case 2: sim.scriptSourceAnswer({vehiclesim::SourceAnswer::Fail, 0}); sim.key(1, 3, 1); break;
        case 3: sim.scriptSourceAnswer({vehiclesim::SourceAnswer::Elsewhere, 2}); sim.key(1, 3, 1); break;
        case 4: sim.update([i](vehiclesim::State& s) { s.answerDelayMs = i % 7 == 0 ? 400 : 0; }); sim.key(1, 3, 1); break;
        case 5: sim.command(i % 24 == 5 ? "proc app-source fail" : "proc app-source running"); break;
        case 6: vanishingPeer(ipcDir); sim.gesture(1, 1 + i % 4, 100, 100); break;
        case 7: sim.voltage(i % 3); break;
        case 8: sim.power(i % 24 == 8 ? 0 : 1); break;
        case 9: for (int k = 0; k < 4; ++k) sim.key(0, k % 3, 1), sim.key(0, k % 3, 0); break;
        case 10: sim.highTemperature(i % 2); sim.outsideTemperature(-40 + i % 90); break;
        case 11: sim.gearR(0); break;
        }
        // The simulator's own request log (up to 16 MiB) is not the HMI's memory.
        if (i % 1000 == 999)
            sim.clearRequests();
        if (i == 999)
            rssAfterFirstThousand = residentKb();
    });
    VehicleSim::instance().command("proc app-source running");
    sim.power(1);
    sim.voltage(0);
    const long rssEnd = residentKb();
    qInfo("soak: %d events, longest GUI stall %lld ms; longest dispatch %lld ms (%s, event %d); resident %ld KB "
          "after 1000 events, %ld KB at the end",
          count, m_stall.longestMs(), timedApp()->longestMs, timedApp()->longestClass, timedApp()->longestType,
          rssAfterFirstThousand.load(), rssEnd);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers hold freed memory back on purpose; without them growth is a leak.
    QVERIFY2(rssEnd - rssAfterFirstThousand < 4 * 1024 + count / 20,
             qPrintable(QString("resident memory grew by %1 KB").arg(rssEnd - rssAfterFirstThousand)));
#endif

    // Every settings file is whole: each line a header, a comment, blank or key = value, and no
    // temporary left behind.
    QDir settings(qEnvironmentVariable("HMI_SETTINGS_DIR"));
    const QStringList files = settings.entryList(QDir::Files | QDir::Hidden);
    QVERIFY(!files.isEmpty());
    const QRegularExpression line(QStringLiteral("^(\\[[^\\]]+\\]|[#;].*|\\s*|[^=\\[]+=.*)$"));
    for (const QString& name : files) {
        QVERIFY2(name.endsWith(QLatin1String(".conf")), qPrintable(name));
        QFile file(settings.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.endsWith('\n'), qPrintable(name));
        for (const QByteArray& row : text.split('\n'))
            QVERIFY2(line.match(QString::fromUtf8(row)).hasMatch(), qPrintable(name + ": " + row));
    }
}

void TestSoak::cleanupTestCase()
{
    QVERIFY(VehicleSim::instance().waitIdle());
    delete m_engine;
    m_engine = nullptr;
}

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSoak test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_soak.moc"
