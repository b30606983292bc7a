// Service start-up: processes already running are registered at once, others are started and
// registered from their start callbacks on the process service's thread; the start bits.
#include <QGuiApplication>
#include <QtTest>
#include <sched.h>

#include "ControllerAccess.h"
#include "SignalRecorder.h"
#include "VehicleTestSupport.h"

using vehiclesim::ProcState;

namespace {
// Starts services through one shared controller on a simulated vehicle and checks what is left
// behind: a bit mask of reported starts, the registrations held by the simulation and the signals
// emitted. A test sets the simulated process states, calls a start method and then waits where
// needed, because a start is reported later from another thread while a running service is handled
// inside the call. The controller outlives the single tests, so init() drains and resets the
// simulation and zeroes the mask before each one.
const char* const kServices[] = {"core-app-service", "app-sound", "app-source", "app-common"};

// The core service shows up as the power registration. Sound and common are held in containers, so
// having at least one entry counts as registered.
bool allRegistered(const vehiclesim::Registrations& reg)
{
    return reg.power && reg.source && !reg.sound.empty() && !reg.common.empty();
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Let the services deliver what is pending before the process goes down.
    void cleanupTestCase() { VehicleSim::instance().waitIdle(); }
    void init();
    void startBits_data();
    void startBits();
    void runningServicesRegisteredAtOnce();
    void stoppedServicesStartedThenRegistered();
    void failedStartsLeaveServiceUnregistered();
    void dashboardBit();
    void v4lOnlyRegisteredWhenRunning();
    void callbackAndQmlBitsComplete();
    void processPriority();
    void mediaHubClient_data();
    void mediaHubClient();
    void qmlStartOperations();

private:
    CSystemCtrl* m_controller = nullptr;
};

void TestStartup::initTestCase()
{
    // Cleared before the controller is fetched, so that one created here does not pick up settings
    // left by an earlier run.
    clearSettings();
    m_controller = CMultileton<CSystemCtrl>::instance();
    QVERIFY(m_controller);
}

void TestStartup::init()
{
    // Drain first, then reset: a start callback still pending from the previous test would
    // otherwise write into the fresh state or set a bit after the mask is zeroed.
    VehicleSim::instance().waitIdle();
    VehicleSim::instance().reset();
    SystemCtrlTestAccess(m_controller).procStartBits() = 0;
}

// Each id sets bit 1 << id, and the set is complete only while the mask equals 0x1FF, which is
// bits 0 to 8. The last column counts completion signals over the whole id list, not just whether
// the final state is complete.
void TestStartup::startBits_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("completions");

    QTest::newRow("nine distinct") << QList<int>{4, 2, 0, 1, 3, 5, 6, 7, 8} << 0x1FF << true << 1;
    QTest::newRow("repeated id counts once") << QList<int>{0, 1, 1, 2, 3, 4, 4, 5, 6, 7} << 0xFF << false << 0;
    // The second 8 leaves the mask at 0x1FF but signals completion again, hence two.
    QTest::newRow("repeat after complete") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8} << 0x1FF << true << 2;
    // Id 8 completes the set and signals once; id 9 then makes the mask 0x3FF, which no longer
    // equals 0x1FF, so the flag falls back to false.
    QTest::newRow("tenth bit spoils it") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 0x3FF << false << 1;
    QTest::newRow("40 clears all") << QList<int>{0, 1, 2, 3, 40} << 0 << false << 0;
    // Ids 0 to 7 build 0xFF, 40 zeroes the mask, and 8 then leaves only 1 << 8 = 0x100.
    QTest::newRow("40 then rebuilt") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 40, 8} << 0x100 << false << 0;
    QTest::newRow("negative ignored") << QList<int>{3, -1, -40} << 0x8 << false << 0;
    // Bit 31 is the sign bit of the int that the getter returns, so the expected value is cast to
    // the same negative number.
    QTest::newRow("bit 31") << QList<int>{31} << int(0x80000000u) << false << 0;
    QTest::newRow("32 clears") << QList<int>{5, 32} << 0 << false << 0;
}

void TestStartup::startBits()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, bits);
    QFETCH(bool, complete);
    QFETCH(int, completions);

    SignalRecorder recorder;
    // With a direct connection a signal is recorded inside the call that emits it, so the count is
    // final when the loop ends and no event loop has to run.
    recorder.watch(m_controller, {"allAppProcessSuccessSignals"}, Qt::DirectConnection);
    for (int id : ids)
        m_controller->checkAppProcessStartState(id);
    QCOMPARE(m_controller->getAppSoundProcesState(), bits);
    QCOMPARE(m_controller->getAppProcesState(), complete);
    QCOMPARE(m_controller->property("appProcessAllComplete").toBool(), complete);
    QCOMPARE(recorder.count("allAppProcessSuccessSignals"), completions);
}

// Already running: registered inside startApp, before it returns; nothing started, no bit.
void TestStartup::runningServicesRegisteredAtOnce()
{
    VehicleSim& sim = VehicleSim::instance();
    for (const char* proc : kServices)
        sim.setProcessState(proc, ProcState::Running);
    SignalRecorder recorder;
    recorder.watch(m_controller, {"startSoundAppReady", "startSourceAppFinish", "commonAppSuccessSignals"},
                   Qt::DirectConnection);

    m_controller->startApp(nullptr);

    QVERIFY(allRegistered(sim.state().registrations));
    QVERIFY(simRequests("kiv_cas_start_proc_async").isEmpty());
    QCOMPARE(m_controller->getAppSoundProcesState(), 0);
    QCOMPARE(recorder.count("startSoundAppReady"), 1);
    QCOMPARE(recorder.count("startSourceAppFinish"), 1);
    QCOMPARE(recorder.count("commonAppSuccessSignals"), 1);
}

void TestStartup::stoppedServicesStartedThenRegistered()
{
    VehicleSim& sim = VehicleSim::instance();
    SignalRecorder recorder;
    recorder.watch(m_controller, {"startSoundAppReady", "startSourceAppFinish", "commonAppSuccessSignals",
                                  "outsideTempStatusChanged"});

    m_controller->startApp(nullptr);
    // Started, in the order of startApp; registered only once each start reports.
    QStringList started;
    // The second word of a request line is the process name.
    for (const QString& line : simRequests("kiv_cas_start_proc_async"))
        started << line.section(' ', 1, 1);
    QCOMPARE(started, (QStringList{"core-app-service", "app-sound", "app-source", "app-common"}));

    // Four reported starts set bits 1 to 4: 2 + 4 + 8 + 16 = 0x1E. Bit 0 belongs to the dashboard,
    // which startApp does not start.
    QTRY_COMPARE(m_controller->getAppSoundProcesState(), 0x1E);
    // The registrations are read only once the simulation is idle, so the check does not depend on
    // whether a callback sets its bit before or after it registers.
    QVERIFY(sim.waitIdle());
    QVERIFY(allRegistered(sim.state().registrations));
    QVERIFY(recorder.waitFor("commonAppSuccessSignals"));
    QVERIFY(recorder.waitFor("startSoundAppReady"));
    QVERIFY(recorder.waitFor("startSourceAppFinish"));
    // waitFor returns at the first occurrence; settling first gives a duplicate signal time to
    // arrive before the counts are compared with 1.
    QVERIFY(settleVehicle());
    QCOMPARE(recorder.count("startSoundAppReady"), 1);
    QCOMPARE(recorder.count("startSourceAppFinish"), 1);
    QCOMPARE(recorder.count("commonAppSuccessSignals"), 1);
    // The outside temperature goes to QML before the common service is reported ready.
    const QStringList records = recorder.records();
    const int temp = records.indexOf(QRegularExpression("^outsideTempStatusChanged.*"));
    // indexOf gives -1 when nothing matches, and -1 would pass the order check below, so a missing
    // temperature has to be caught here.
    QVERIFY(temp >= 0);
    QVERIFY(temp < records.indexOf("commonAppSuccessSignals()"));
    QCOMPARE(m_controller->getAppProcesState(), false);
}

void TestStartup::failedStartsLeaveServiceUnregistered()
{
    VehicleSim& sim = VehicleSim::instance();
    sim.setProcessState("core-app-service", ProcState::Fail);
    sim.setProcessState("app-sound", ProcState::Fail);
    sim.setProcessState("app-common", ProcState::Running);

    m_controller->startApp(nullptr);
    // The common service is already running and sets no bit. Of the three services that are
    // started, two set theirs, although two of the starts fail.
    QTRY_COMPARE(m_controller->getAppSoundProcesState(), (1 << 1) | (1 << 4));
    QVERIFY(sim.waitIdle());
    const vehiclesim::Registrations reg = sim.state().registrations;
    QVERIFY(reg.power);        // the core service is registered even after a failed start
    QVERIFY(reg.sound.empty()); // the sound service is not
    QVERIFY(reg.source);
    QVERIFY(!reg.common.empty());
    // Nothing retries.
    QTest::qWait(300);
    // One request each for core, sound and source; the common service was running and needed none.
    QCOMPARE(simRequests("kiv_cas_start_proc_async").size(), 3);
}

void TestStartup::dashboardBit()
{
    VehicleSim& sim = VehicleSim::instance();
    sim.setProcessState("hmi-dashboard", ProcState::Running);
    m_controller->startHmiDashboardProcess();
    // Unlike the services in startApp, a dashboard that is already running sets its bit at once.
    QCOMPARE(m_controller->getAppSoundProcesState(), 0x1);

    // The bit from the step before would otherwise satisfy the next check without a new start.
    SystemCtrlTestAccess(m_controller).procStartBits() = 0;
    sim.setProcessState("hmi-dashboard", ProcState::Stopped);
    m_controller->startHmiDashboardProcess();
    // Still 0 right after the call: the bit comes from the start callback, not from the request.
    QCOMPARE(m_controller->getAppSoundProcesState(), 0);
    QTRY_COMPARE(m_controller->getAppSoundProcesState(), 0x1);

    SystemCtrlTestAccess(m_controller).procStartBits() = 0;
    sim.setProcessState("hmi-dashboard", ProcState::Fail);
    m_controller->startHmiDashboardProcess();
    QVERIFY(sim.waitIdle());
    // Proving that no bit arrives takes time: the wait runs the event loop for anything queued to
    // this thread, and the second waitIdle covers work that this may have caused.
    QTest::qWait(200);
    QVERIFY(sim.waitIdle());
    QCOMPARE(m_controller->getAppSoundProcesState(), 0);
}

void TestStartup::v4lOnlyRegisteredWhenRunning()
{
    VehicleSim& sim = VehicleSim::instance();
    sim.setProcessState("app-v4l", ProcState::Stopped);
    // A stopped process is neither registered nor started by this call; the same call registers it
    // once it is running.
    m_controller->startV4lAppProcess();
    QVERIFY(!sim.state().registrations.v4l);
    QVERIFY(simRequests("kiv_cas_start_proc_async").isEmpty());

    sim.setProcessState("app-v4l", ProcState::Running);
    m_controller->startV4lAppProcess();
    QVERIFY(sim.state().registrations.v4l);
}

// Bits from the process service's thread and from QML at the same time: the ninth distinct bit
// completes the set exactly once.
void TestStartup::callbackAndQmlBitsComplete()
{
    SignalRecorder recorder;
    recorder.watch(m_controller, {"allAppProcessSuccessSignals"});
    // A short delay lets the callbacks arrive around the time the loop below sets its own bits
    // from this thread.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.procStartDelayMs = 5; });
    m_controller->startApp(nullptr);
    m_controller->startHmiDashboardProcess();
    // startApp gives 0x1E, the dashboard 0x1 and these four ids 0x1E0, together 0x1FF. An update
    // lost between the two threads would leave the mask short and the wait below would time out.
    for (int id = 5; id <= 8; ++id)
        m_controller->checkAppProcessStartState(id);

    QTRY_COMPARE(m_controller->getAppSoundProcesState(), 0x1FF);
    QVERIFY(recorder.waitFor("allAppProcessSuccessSignals"));
    QVERIFY(settleVehicle());
    QCOMPARE(recorder.count("allAppProcessSuccessSignals"), 1);
    QCOMPARE(m_controller->property("appProcessAllComplete").toBool(), true);
}

void TestStartup::processPriority()
{
    const int before = sched_getscheduler(0);
    // 3 and -1 must leave the scheduling policy as it was. 0 comes last because it is the call
    // that may change it.
    m_controller->setProcessPriority(3);
    m_controller->setProcessPriority(-1);
    QCOMPARE(sched_getscheduler(0), before);
    m_controller->setProcessPriority(0);
    QCOMPARE(sched_getscheduler(0), SCHED_OTHER);
}

// The media hub client is initialised only on a connection; the media hub core starts either way.
void TestStartup::mediaHubClient_data()
{
    QTest::addColumn<bool>("nullConnection");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("connection") << false
                                << QStringList{"mh_ipc_connection_create", "mh_ipc_media_client_init", "mh_core_start"};
    QTest::newRow("no connection") << true << QStringList{"mh_ipc_connection_create", "mh_core_start"};
}

void TestStartup::mediaHubClient()
{
    QFETCH(bool, nullConnection);
    QFETCH(QStringList, calls);
    VehicleSim::instance().setAttachNull(vehiclesim::Service::MediaHub, nullConnection);
    m_controller->systemCtrlCreatMHClient();
    QStringList made;
    for (const std::string& line : VehicleSim::instance().requests()) {
        // The first word of a request line is the function name. The prefix filter drops requests
        // to other services and keeps the call order.
        const QString request = QString::fromStdString(line).section(' ', 0, 0);
        if (request.startsWith("mh_"))
            made << request;
    }
    QCOMPARE(made, calls);
    // Put back so that the tests after this one get a connection again.
    VehicleSim::instance().setAttachNull(vehiclesim::Service::MediaHub, false);
}

void TestStartup::qmlStartOperations()
{
    SignalRecorder recorder;
    recorder.watch(m_controller, {}, Qt::DirectConnection);
    m_controller->startAllAppProcess();
    m_controller->ctrlStartFinish(3);
    m_controller->startHmiGestureProcess();
    // The exact list also shows that startHmiGestureProcess adds no record of its own.
    QCOMPARE(recorder.records(), (QStringList{"startAllAppProcessSignals()", "ctrlStartFinishSignals(3)"}));
    QVERIFY(simRequests("kiv_cas_start_proc_async").isEmpty());
}

// The application object has to exist before the tests run, since queued signals and the QTRY
// waits need its event dispatching. The exit code is 0 only if no test failed.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
