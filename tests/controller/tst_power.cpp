// The controller's power life against the simulated vehicle: power events and what they ask of
// the source service, the HMI's power-on requesters, ignition and sleep-out, the automatic
// screen-off and the warning-screen timer.
#include <QtTest>

#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "VehicleTestSupport.h"

using Access = SystemCtrlTestAccess;

// Drives one CSystemCtrl, shared by the whole run, through power events, HMI requests and screen
// timers, and checks both its signals and what reaches the simulated vehicle. Before each test the
// flags that steer the power logic are put back to fixed values and a fresh recorder is attached;
// afterwards the recorder goes and the two screen timers are stopped. Other controller state and
// the stored settings carry over, so order matters: the first test needs a settings store without
// a screen-off time, and a later one writes such a time. Tests that change anything else restore
// it themselves.
class TestPower : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void screenOffNeverFiresWithoutStoredTime();
    void powerEventOrder_data();
    void powerEventOrder();
    void powerOnRequesters();
    void powerRequestsBlocked_data();
    void powerRequestsBlocked();
    void ignitionOffAndSleepOut();
    void screenOffAfterStoredTime();
    void screenStatusWithAbox_data();
    void screenStatusWithAbox();
    void warningScreenUntilStopped();
    void warningFlagRestoresLastSource();
    void powerTimerReplaysThePowerEvent();
    void standbyAndRestarts();

private:
    CSystemCtrl* m_ctrl = nullptr;
    SignalRecorder* m_spy = nullptr;
};

void TestPower::initTestCase()
{
    m_ctrl = Access::start();
    QVERIFY(m_ctrl);
}

void TestPower::init()
{
    setPlatformPower(true);
    // 14 lets power requests through. Without this reset, the 13 left by an ignition off would
    // make setPowerState drop the requests of the following tests.
    Access().powerCheckFlag() = 14;
    // True means the warning has not been acknowledged yet, so a power on does not go on to
    // restore the last source. powerEventOrder clears it for exactly that reason.
    Access().warningFlag() = true;
    // A bit mask with one bit for each requester number that is asking for power on.
    Access().powerOnRequesters() = 0;
    Access().hmiPowerOn() = false;
    Access().displayCount() = 0;
    m_spy = new SignalRecorder;
    m_spy->watch("powerNoticeBeforToAppSource", m_ctrl, &CSystemCtrl::powerNoticeBeforToAppSource);
    m_spy->watch("powerNotice", m_ctrl, &CSystemCtrl::powerNotice);
    m_spy->watch("autoShutOffScreen", m_ctrl, &CSystemCtrl::autoShutOffScreen);
    m_spy->watch("colseWarningScreen", m_ctrl, &CSystemCtrl::colseWarningScreen);
    m_spy->watch("powerIGNOff", m_ctrl, &CSystemCtrl::powerIGNOff);
    m_spy->watch("pSleepout", m_ctrl, &CSystemCtrl::pSleepout);
    m_spy->watch("stdbyinNotice", m_ctrl, &CSystemCtrl::stdbyinNotice);
    m_spy->watch("mh_restart_Signal", m_ctrl, &CSystemCtrl::mh_restart_Signal);
    m_spy->watch("warningFlagChange", m_ctrl, &CSystemCtrl::warningFlagChange);
    // Drain first, clear second: notices still on their way from the previous test would otherwise
    // be counted in this one. The request log is emptied last because settling can itself cause
    // requests.
    VehicleSim::instance().waitIdle();
    m_spy->settle();
    m_spy->clear();
    VehicleSim::instance().clearRequests();
}

void TestPower::cleanup()
{
    delete m_spy;
    m_spy = nullptr;
    // The controller outlives the test, so a timer left running would fire into the next test's
    // recorder.
    Access().autoShutScreenTimer()->stop();
    Access().warningScreenTimer()->stop();
}

// Runs first, on the settings of a first start.
void TestPower::screenOffNeverFiresWithoutStoredTime()
{
    QCOMPARE(m_ctrl->getAutoScreenOffTime(), 0);
    QVERIFY(!Access().autoScreenOffSwitch());
    QCOMPARE(Access().autoShutScreenTime(), 0);
    // Unshielding and letting go of the screen (3) are the two steps that start the count-down in
    // screenOffAfterStoredTime. With a stored time of 0 neither may start it.
    m_ctrl->auto_Displayoff_Unshield();
    m_ctrl->onGestureTypsSignal(3);
    // Two separate conditions: enabled only says that no shield is up, while the switch says that
    // a time is stored. Here the first holds and the second does not, so the timer stays idle.
    QVERIFY(Access().autoScreenOffEnabled());
    QVERIFY(!Access().autoShutScreenTimer()->isActive());
    m_spy->settle();
    QCOMPARE(m_spy->count("autoShutOffScreen"), 0);
}

void TestPower::powerEventOrder_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("sourceRequest");
    QTest::newRow("0 off") << 0 << "app_source_req_power_off";
    QTest::newRow("1 on") << 1 << "app_source_req_power_on";
    QTest::newRow("2 second off") << 2 << "app_source_req_power_off";
    QTest::newRow("3 on, no last source") << 3 << "app_source_req_power_on";
}

void TestPower::powerEventOrder()
{
    QFETCH(int, event);
    QFETCH(QString, sourceRequest);
    // The warning is acknowledged, so power on also restores the last source.
    Access().warningFlag() = false;
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.lastSource = 4;
        s.lastIntSource = 0;
    });
    // Recorded at emission, with how many source power requests had gone out by then.
    const auto powerRequests = [] {
        // The prefix covers both the on and the off request, so the count is the total of source
        // power requests since init cleared the log.
        int count = 0;
        for (const std::string& line : VehicleSim::instance().requests())
            count += QString::fromStdString(line).startsWith("app_source_req_power_") ? 1 : 0;
        return count;
    };
    // Each entry is the signal text plus the request count at that moment. "changeSrc(4,1)@1"
    // means the restore came after one power request had gone out.
    QStringList order;
    const auto note = [&order, &powerRequests](const QString& what) {
        order << QString("%1@%2").arg(what).arg(powerRequests());
    };
    // Owns the three connections below. It is declared after the locals the lambdas refer to, so
    // it is destroyed first and no signal can reach them once they are gone.
    QObject context;
    connect(m_ctrl, &CSystemCtrl::powerNoticeBeforToAppSource, &context,
            [&note](int status) { note(QString("powerNoticeBeforToAppSource(%1)").arg(status)); });
    // QString::arg turns the bool into an integer, which is why the expected text ends in 1 and
    // not in "true".
    connect(m_ctrl, &CSystemCtrl::changeSrc, &context,
            [&note](int srcID, bool bLast) { note(QString("changeSrc(%1,%2)").arg(srcID).arg(bLast)); });
    connect(m_ctrl, &CSystemCtrl::powerNotice, &context,
            [&note](int status) { note(QString("powerNotice(%1)").arg(status)); });
    QVERIFY(VehicleSim::instance().power(event).received);
    // The size check is needed because "powerNoticeBeforToAppSource" starts with "powerNotice"
    // too; without it the wait would end on the first notice. For event 1 the wait also passes
    // over changeSrc and goes on to the closing notice.
    QTRY_VERIFY(order.size() >= 2 && order.last().startsWith("powerNotice"));
    // The source service hears of the event between the two notices; only power on (1) goes on
    // to restore the last source, after the power-on request.
    QStringList expected{QString("powerNoticeBeforToAppSource(%1)@0").arg(event)};
    if (event == 1)
        expected << "changeSrc(4,1)@1";
    expected << QString("powerNotice(%1)@1").arg(event);
    QCOMPARE(order, expected);
    // Exactly one power request per event, and the next check makes sure it is of the expected
    // kind.
    QCOMPARE(powerRequests(), 1);
    QCOMPARE(simRequests(sourceRequest.toLatin1().constData()).size(), 1);
}

void TestPower::powerOnRequesters()
{
    setPlatformPower(false);
    // -1 is a marker that the controller does not write here, so a later -1 proves that no power
    // request arrived, while 0 or 1 shows which one did.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.powerOnOff = -1; });
    m_ctrl->setPowerState(1, 2);
    m_ctrl->setPowerState(1, 5);
    // Requesters 2 and 5 give 4 | 32 = 36; each call adds its own bit and keeps the others.
    QCOMPARE(Access().powerOnRequesters(), (1 << 2) | (1 << 5));
    QVERIFY(Access().hmiPowerOn());
    QCOMPARE(VehicleSim::instance().state().powerOnOff, 1);

    setPlatformPower(true);
    VehicleSim::instance().update([](vehiclesim::State& s) { s.powerOnOff = -1; });
    // Requester 5 still holds power, so the mask falls from 36 to 32 and the marker stays at -1.
    // Only when the last bit is cleared does the power-off request go out.
    m_ctrl->setPowerState(0, 2);
    QCOMPARE(Access().powerOnRequesters(), 1 << 5);
    QCOMPARE(VehicleSim::instance().state().powerOnOff, -1);
    m_ctrl->setPowerState(0, 5);
    QCOMPARE(Access().powerOnRequesters(), 0);
    QCOMPARE(VehicleSim::instance().state().powerOnOff, 0);
    QVERIFY(!Access().hmiPowerOn());

    // Power off is only asked for when the HMI itself had asked for power on.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.powerOnOff = -1; });
    m_ctrl->setPowerState(0, 3);
    QCOMPARE(VehicleSim::instance().state().powerOnOff, -1);
}

void TestPower::powerRequestsBlocked_data()
{
    QTest::addColumn<int>("powerCheckFlag");
    QTest::addColumn<bool>("blocked");
    // Columns are the flag value and whether a power-on request must be dropped. 13 is what an
    // ignition off sets and 14 what a sleep-out sets, as ignitionOffAndSleepOut checks.
    QTest::newRow("13 ignition off") << 13 << true;
    QTest::newRow("15 voltage high") << 15 << true;
    QTest::newRow("16 voltage low") << 16 << true;
    QTest::newRow("17 normal") << 17 << false;
    QTest::newRow("14 initial") << 14 << false;
}

void TestPower::powerRequestsBlocked()
{
    QFETCH(int, powerCheckFlag);
    QFETCH(bool, blocked);
    setPlatformPower(false);
    VehicleSim::instance().update([](vehiclesim::State& s) { s.powerOnOff = -1; });
    Access().powerCheckFlag() = powerCheckFlag;
    m_ctrl->setPowerState(1, 4);
    // A blocked request is not remembered either: the mask stays 0, so it cannot take effect later
    // when the flag changes back. Otherwise bit 4 gives 16.
    QCOMPARE(Access().powerOnRequesters(), blocked ? 0 : 1 << 4);
    QCOMPARE(VehicleSim::instance().state().powerOnOff, blocked ? -1 : 1);

    // Put the marker back, or the value written by the first request would pass for the answer to
    // the voice request.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.powerOnOff = -1; });
    m_ctrl->setPowerStateForVR(1);
    QCOMPARE(VehicleSim::instance().state().powerOnOff, blocked ? -1 : 1);
    // The voice path obeys the same block but registers no requester, so the mask is still what
    // setPowerState left.
    QCOMPARE(Access().powerOnRequesters(), blocked ? 0 : 1 << 4);
}

void TestPower::ignitionOffAndSleepOut()
{
    // Start from enabled and, on the next line, from an HMI power-on, so that the changes made by
    // ignition off and sleep-out can be seen.
    m_ctrl->auto_Displayoff_Unshield();
    Access().hmiPowerOn() = true;
    QCOMPARE(VehicleSim::instance().ignitionOff(), 1);
    QVERIFY(m_spy->waitFor("powerIGNOff"));
    QCOMPARE(m_ctrl->getpowercheckFlag(), 13);
    // Ignition off puts up one screen-off shield: the count goes from the 0 set in init to 1 and
    // automatic screen-off is disabled. Sleep-out takes it back to 0.
    QCOMPARE(Access().displayCount(), 1);
    QVERIFY(!Access().autoScreenOffEnabled());

    QCOMPARE(VehicleSim::instance().sleepOut(), 1);
    QVERIFY(m_spy->waitFor("pSleepout"));
    QCOMPARE(m_ctrl->getpowercheckFlag(), 14);
    QVERIFY(!Access().hmiPowerOn());
    QCOMPARE(Access().displayCount(), 0);
    QVERIFY(Access().autoScreenOffEnabled());

    m_ctrl->noticeIgnitionStatus(1);
    QVERIFY(!Access().ignOffPending());
    m_ctrl->noticeIgnitionStatus(0);
    QVERIFY(Access().ignOffPending());
    // Cleared by hand because the flag stays set on the shared controller and would change how the
    // last source is restored later.
    Access().ignOffPending() = false;
}

void TestPower::screenOffAfterStoredTime()
{
    m_ctrl->auto_Displayoff_Unshield();
    m_ctrl->onGestureTypsSignal(3);
    // The time is given in seconds and kept in milliseconds, so 1 becomes 1000 in both the getter
    // and the file. The count-down starts at once because no shield is up and the screen is not
    // being touched.
    m_ctrl->setAutoScreenOffTime(true, 1);
    QCOMPARE(m_ctrl->getAutoScreenOffTime(), 1000);
    QCOMPARE(Access().storedSystemKey("m_aboxAutoOffTime"), 1000);
    QVERIFY(Access().autoShutScreenTimer()->isActive());

    // A touch stops the count-down; letting go starts it again.
    m_ctrl->onGestureTypsSignal(1);
    QVERIFY(!Access().autoShutScreenTimer()->isActive());
    m_ctrl->onGestureTypsSignal(3);
    QVERIFY(Access().autoShutScreenTimer()->isActive());
    // Any screen-off shield stops it too.
    m_ctrl->auto_Displayoff_Shield();
    QVERIFY(!Access().autoShutScreenTimer()->isActive());
    m_ctrl->auto_Displayoff_Unshield();
    QVERIFY(Access().autoShutScreenTimer()->isActive());

    // The count-down restarted in full at the last unshield, so the signal is due after about one
    // second; 4000 ms leaves room for a slow machine.
    QVERIFY(m_spy->waitFor("autoShutOffScreen", 1, 4000));
    QVERIFY(!m_ctrl->getScreenDisplayStatus());
    QCOMPARE(VehicleSim::instance().state().lcd[2], 1);
    QVERIFY(!Access().autoShutScreenTimer()->isActive());

    // Switched off: stored as 0, never started.
    m_ctrl->setAutoScreenOffTime(false, 0);
    QCOMPARE(Access().storedSystemKey("m_aboxAutoOffTime"), 0);
    m_ctrl->onGestureTypsSignal(3);
    QVERIFY(!Access().autoShutScreenTimer()->isActive());
    // Turn the display on again, since the tests that follow use the same controller.
    m_ctrl->setScreenStatus(0);
    QVERIFY(m_ctrl->getScreenDisplayStatus());
}

void TestPower::screenStatusWithAbox_data()
{
    QTest::addColumn<int>("interrupt");
    QTest::addColumn<bool>("blackPage");
    // With interrupt source 35 the screen-off neither emits autoShutOffScreen nor changes the
    // reported display status; with 14 it does both.
    QTest::newRow("a-box") << 35 << false;
    QTest::newRow("phone") << 14 << true;
}

void TestPower::screenStatusWithAbox()
{
    QFETCH(int, interrupt);
    QFETCH(bool, blackPage);
    VehicleSim::instance().update([interrupt](vehiclesim::State& s) {
        s.interruptSource = interrupt;
        s.lcd = {{-1, -1, -1}};
    });
    // Begin from a display that is on, so that the second call is a real change to off.
    m_ctrl->setScreenStatus(0);
    m_ctrl->setScreenStatus(1);
    m_spy->settle();
    QCOMPARE(m_spy->count("autoShutOffScreen"), blackPage ? 1 : 0);
    QCOMPARE(m_ctrl->getScreenDisplayStatus(), !blackPage);
    // The display is switched in either case.
    QCOMPARE(VehicleSim::instance().state().lcd[2], 1);
    VehicleSim::instance().update([](vehiclesim::State& s) { s.interruptSource = 0; });
    m_ctrl->setScreenStatus(0);
}

void TestPower::warningScreenUntilStopped()
{
    m_ctrl->setWarningScreenTimerStart();
    QCOMPARE(Access().warningScreenTimer()->interval(), 3000);
    m_ctrl->setWarningScreenTimerStop();

    // Shortened so that three time-outs pass quickly. Seeing three, with the timer still active,
    // shows that it repeats until it is stopped.
    Access().warningScreenInterval() = 30;
    m_ctrl->setWarningScreenTimerStart();
    QVERIFY(m_spy->waitFor("colseWarningScreen", 3));
    QVERIFY(Access().warningScreenTimer()->isActive());
    m_ctrl->setWarningScreenTimerStop();
    // Time-outs already under way are let in before the count is taken, so the second settle can
    // only reveal firings after the stop.
    m_spy->settle();
    const int fired = m_spy->count("colseWarningScreen");
    // Stopped: nothing can fire any more.
    QVERIFY(!Access().warningScreenTimer()->isActive());
    m_spy->settle();
    QCOMPARE(m_spy->count("colseWarningScreen"), fired);
    Access().warningScreenInterval() = 3000;
}

void TestPower::warningFlagRestoresLastSource()
{
    QVERIFY(m_ctrl->getWarningFlag());
    m_ctrl->setWarningFlag(true);
    QVERIFY(simRequests("app_source_switch_mode").isEmpty());
    m_ctrl->setWarningFlag(false);
    m_spy->settle();
    // Setting true while it is already true is announced as well, hence two notices for two calls.
    QCOMPARE(m_spy->count("warningFlagChange"), 2);
    QVERIFY(!m_ctrl->getWarningFlag());
}

void TestPower::powerTimerReplaysThePowerEvent()
{
    // Taken beforehand because the check at the end is on the increase, not on an absolute count.
    const int openingEnds = VehicleSim::instance().state().openingEndRequests;
    Access().lineDiagAnswered() = true;
    // Called directly instead of waiting for the timer. The slot has to clear lineDiagAnswered,
    // which is why it is set to true just before.
    m_ctrl->slot_powerTimerOut();
    QVERIFY(!Access().lineDiagAnswered());
    m_spy->settle();
    QCOMPARE(m_spy->records(), (QStringList{"powerNoticeBeforToAppSource(1)", "powerNotice(1)"}));
    // The replay is acknowledged like a platform event, and the opening animation is ended.
    QCOMPARE(simRequestArgs("kiv_cas_power_result", 2), (QList<QList<int>>{{1, 1}}));
    QCOMPARE(VehicleSim::instance().state().openingEndRequests, openingEnds + 1);
}

void TestPower::standbyAndRestarts()
{
    QVERIFY(VehicleSim::instance().standby().received);
    QCOMPARE(VehicleSim::instance().mediaHubExit(), 1);
    QVERIFY(m_spy->waitFor("mh_restart_Signal"));
    QVERIFY(m_spy->waitFor("stdbyinNotice"));
}

QTEST_MAIN(TestPower)
#include "tst_power.moc"
