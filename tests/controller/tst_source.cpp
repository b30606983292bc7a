// Source requests and change notifications, through the source adapter and the simulated
// source service's own thread.
#include <QGuiApplication>
#include <QtTest>

#include "ControllerAccess.h"
#include "SignalRecorder.h"
#include "VehicleTestSupport.h"

namespace {
// Sends source requests through one shared controller to the simulated source service and checks
// the signals, requests and stored values that result. The service answers from its own thread, so
// a test either waits for a signal or settles before it ends, and init settles again before it
// resets the simulation. The recorders mostly use direct connections, which note a signal at the
// moment it is emitted. Tests of the event mapping call the controller's slot themselves and leave
// the service out. The base source and the members that init does not set carry over between
// tests.
const char* const kSystem = "hmi_system.conf";

// Keeps the records whose signal name, the text before the first bracket, is in the list, in their
// original order. "srcChangeOK(7,0)" is looked up as "srcChangeOK".
QStringList only(const QStringList& records, const QStringList& names)
{
    QStringList kept;
    for (const QString& line : records)
        if (names.contains(line.section('(', 0, 0)))
            kept << line;
    return kept;
}
} // namespace

class TestSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Let the services deliver what is pending before the process goes down.
    void cleanupTestCase() { VehicleSim::instance().waitIdle(); }
    void init();
    void changeOkNotification_data();
    void changeOkNotification();
    void otherEvents_data();
    void otherEvents();
    void requestReachesServiceAndComesBack();
    void failedChangeReportsNG();
    void aboxEndSideSignalsBeforeRequest();
    void phoneWhileAboxInterruptAsksLvds();
    void dummyKeepsAccOffBookkeeping();
    void dummyWhileOutOfRangeKeepsLastSource_data();
    void dummyWhileOutOfRangeKeepsLastSource();
    void accOffSource_data();
    void accOffSource();
    void lastSource_data();
    void lastSource();
    void passThroughs();
    void lvdsMovesBlackLayer();
    void mixingNoticesRelayed_data();
    void mixingNoticesRelayed();

private:
    // Waits until the source service has answered everything and the answers were delivered.
    void settle();

    CSystemCtrl* m_controller = nullptr;
};

void TestSource::initTestCase()
{
    // Before the controller is fetched, because it loads its settings when it is built.
    clearSettings();
    m_controller = CMultileton<CSystemCtrl>::instance();
    VehicleSim& sim = VehicleSim::instance();
    sim.reset();
    // The service process has to count as running before the controller is told to start working
    // with it.
    sim.setProcessState("app-source", vehiclesim::ProcState::Running);
    m_controller->startSourceAppProcess();
    // Registration happens once, here. If it failed, the tests that wait for an answer from the
    // service would only time out.
    QVERIFY(sim.state().registrations.source);
    settle();
}

void TestSource::init()
{
    // Answers to the previous test's requests must arrive before the reset, or they would change
    // the fresh state.
    settle();
    VehicleSim::instance().reset(true);
    SystemCtrlTestAccess access(m_controller);
    // Acknowledged warning, normal power and no pending ignition off: the plain case for source
    // requests. Tests of the special cases set these themselves.
    access.warningFlag() = false;
    access.powerCheckFlag() = 17;
    access.ignOffPending() = false;
}

void TestSource::settle()
{
    // QVERIFY returns only from this helper. A failure marks the running test as failed, but the
    // caller goes on with its next line.
    QVERIFY(settleVehicle());
}

void TestSource::changeOkNotification_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("enable");
    QTest::addColumn<QString>("notification");
    // Source ids that have a notification of their own. 27 and 32 share srcDummyChangeOK.
    const struct {
        int id;
        const char* signal;
    } table[] = {{0, "srcNonChangeOK"},       {1, "srcRadioChangeOK"},      {2, "srcUSB1ChangeOK"},
                 {6, "srcApplinkChangeOK"},   {7, "srcBTAChangeOK"},        {9, "srcIPODChangeOK"},
                 {11, "srcAirplayChangeOK"},  {12, "srcMirrocastChangeOK"}, {14, "srcPhoneChangeOK"},
                 {15, "srcVRChangeOK"},       {17, "srcCameraVideoChangeOK"}, {18, "srcNaviVideoChangeOK"},
                 {19, "srcUSBVideo1ChangeOK"}, {24, "srcImageUSB1ChangeOK"}, {27, "srcDummyChangeOK"},
                 {30, "srcMirrorlinkVideoChangeOK"}, {31, "srcEnterChangeOK"}, {32, "srcDummyChangeOK"},
                 {36, "srcCarplayMusicChangeOK"}, {37, "srcCarplaySiriChangeOK"}, {39, "srcAndroidAutoMusicChangeOK"}};
    for (const auto& row : table)
        QTest::addRow("%d", row.id) << row.id << 0 << QString::fromLatin1(row.signal);
    // These ids produce only the general srcChangeOK. Together with the table above and the rows
    // for 35, each id from 0 to 40 is covered.
    for (int id : {3, 4, 5, 8, 10, 13, 16, 20, 21, 22, 23, 25, 26, 28, 29, 33, 34, 38, 40})
        QTest::addRow("%d has none", id) << id << 0 << QString();
    // For 35 the enable value selects the signal: 0 is a start, 1 an end, and another value gives
    // just the general notice.
    QTest::newRow("35 start") << 35 << 0 << QStringLiteral("srcAboxStartOK");
    QTest::newRow("35 end") << 35 << 1 << QStringLiteral("srcAboxEndOK");
    QTest::newRow("35 other") << 35 << 2 << QString();
}

void TestSource::changeOkNotification()
{
    QFETCH(int, source);
    QFETCH(int, enable);
    QFETCH(QString, notification);
    SignalRecorder recorder;
    // The empty list records all signals, so an unexpected extra one fails the comparison as well.
    recorder.watch(m_controller, {}, Qt::DirectConnection);
    m_controller->slot_sysLib_src_sourceChanged(0, source, enable);
    // The general notice comes first and carries both values; the one for the source follows
    // without arguments. Source 7 gives srcChangeOK(7,0) and then srcBTAChangeOK().
    QStringList expected{QStringLiteral("srcChangeOK(%1,%2)").arg(source).arg(enable)};
    if (!notification.isEmpty())
        expected << notification + "()";
    QCOMPARE(recorder.records(), expected);
}

void TestSource::otherEvents_data()
{
    QTest::addColumn<int>("eventid");
    QTest::addColumn<QString>("emitted");
    // Only the failed change passes on the source and enable value, here the 7 and 1 given in
    // otherEvents.
    QTest::newRow("1") << 1 << "srcChangeNG(7,1)";
    QTest::newRow("2") << 2 << "srcNaviPlayOK()";
    QTest::newRow("3") << 3 << "srcNaviPlayNG()";
    QTest::newRow("4") << 4 << "srcNaviStopOK()";
    QTest::newRow("5") << 5 << "srcNaviStopNG()";
    QTest::newRow("6") << 6 << "srcRecoverOK()";
    QTest::newRow("7") << 7 << "srcRecoverNG()";
    QTest::newRow("8") << 8 << "srcPowerOn()";
    QTest::newRow("9") << 9 << "srcPowerOff()";
    // Event numbers outside the known range, on either side, must be ignored without a signal.
    QTest::newRow("10") << 10 << QString();
    QTest::newRow("255") << 255 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void TestSource::otherEvents()
{
    QFETCH(int, eventid);
    QFETCH(QString, emitted);
    SignalRecorder recorder;
    recorder.watch(m_controller, {}, Qt::DirectConnection);
    m_controller->slot_sysLib_src_sourceChanged(eventid, 7, 1);
    QCOMPARE(recorder.records(), emitted.isEmpty() ? QStringList() : QStringList{emitted});
}

void TestSource::requestReachesServiceAndComesBack()
{
    SignalRecorder recorder;
    // Listening starts before the request, because the answer comes from another thread and could
    // otherwise be missed.
    recorder.watch(m_controller, {"srcChangeOK", "srcBTAChangeOK", "sysLib_src_sourceChanged_for_AndroidAuto"},
                   Qt::DirectConnection);
    m_controller->reqSource(7, 0, 0);
    QVERIFY(recorder.waitFor("srcBTAChangeOK"));
    QCOMPARE(simRequests("app_source_switch_mode").size(), 1);
    // Fields are separated by spaces and counted from 0 with the request name first, so field 3
    // holds the requested source.
    QCOMPARE(simRequests("app_source_switch_mode").first().section(' ', 3, 3), QStringLiteral("7"));
    QCOMPARE(only(recorder.records(), {"srcChangeOK", "srcBTAChangeOK"}),
             (QStringList{"srcChangeOK(7,0)", "srcBTAChangeOK()"}));
    // Checked apart from the ordered list: it must appear, but neither how often nor where is
    // fixed.
    QVERIFY(recorder.count("sysLib_src_sourceChanged_for_AndroidAuto") >= 1);
    QCOMPARE(m_controller->getBaseSource(), 7);
    QCOMPARE(m_controller->getCurrentSource(), 7);
}

void TestSource::failedChangeReportsNG()
{
    // The failure has to be set up before the request, since the service may answer at once.
    VehicleSim::instance().scriptSourceAnswer({vehiclesim::SourceAnswer::Fail, 0});
    SignalRecorder recorder;
    recorder.watch(m_controller, {"srcChangeOK", "srcChangeNG", "srcRadioChangeOK"}, Qt::DirectConnection);
    m_controller->reqSource(1, 0, 0);
    QVERIFY(recorder.waitFor("srcChangeNG"));
    // The wait above ends at the first srcChangeNG. Settling gives a wrong srcChangeOK the time to
    // arrive and spoil the exact comparison below.
    settle();
    QCOMPARE(recorder.records(), QStringList{"srcChangeNG(1,0)"});
}

// The side signals of an A-box end all come before the request reaches the service.
void TestSource::aboxEndSideSignalsBeforeRequest()
{
    // Read before the request, because the second signal has to name the source that was the base
    // at that time.
    const int base = m_controller->getBaseSource();
    const int before = simRequests("app_source_switch_mode").size();
    SignalRecorder recorder;
    // Adds to each record the number of switch requests sent so far. An unchanged number proves
    // that the signal came before this test's own request.
    recorder.stamp = [] { return QStringLiteral("@%1").arg(simRequests("app_source_switch_mode").size()); };
    recorder.watch(m_controller, {"setIpodModeForSource", "setLVDSRequestToAbox"}, Qt::DirectConnection);
    m_controller->reqSource(35, 1, 0);
    const QString at = QStringLiteral("@%1").arg(before);
    // Order of an A-box end: its iPod mode is ended, the base source's is started, then LVDS is
    // asked for. All three carry the old count.
    QCOMPARE(recorder.records(), (QStringList{QStringLiteral("setIpodModeForSource(35,1)") + at,
                                              QStringLiteral("setIpodModeForSource(%1,0)").arg(base) + at,
                                              QStringLiteral("setLVDSRequestToAbox()") + at}));
    // Checked without waiting, so the request must have gone out by the time reqSource returns.
    QCOMPARE(simRequests("app_source_switch_mode").size(), before + 1);
    settle();
}

void TestSource::phoneWhileAboxInterruptAsksLvds()
{
    // The simulation reports 35 as the interrupting source; this alone makes the phone request
    // also ask for LVDS.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.interruptSource = 35; });
    SignalRecorder recorder;
    recorder.watch(m_controller, {"setIpodModeForSource", "setLVDSRequestToAbox"}, Qt::DirectConnection);
    m_controller->reqSource(14, 0, 0);
    QCOMPARE(recorder.records(), (QStringList{"setIpodModeForSource(14,0)", "setLVDSRequestToAbox()"}));
    settle();

    // Without the A-box as interrupt source, a phone request asks nothing of it.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.interruptSource = 0; });
    recorder.clear();
    m_controller->reqSource(14, 1, 0);
    QCOMPARE(recorder.records(), QStringList{"setIpodModeForSource(14,1)"});
    settle();
}

void TestSource::dummyKeepsAccOffBookkeeping()
{
    SystemCtrlTestAccess access(m_controller);
    m_controller->reqSource(1, 0, 0);
    settle();
    QCOMPARE(access.lastNonDummySource(), 1);
    QCOMPARE(storedValue(kSystem, "system", "m_reqACCOFFsource"), 0);

    // Put recognisable values into the members and the file. A dummy request has to leave all of
    // them alone, while an ordinary one clears them.
    access.reqACCOFFsource() = 9;
    access.reqlastSource() = 5;
    storeValue(kSystem, "system", "m_reqACCOFFsource", 9);
    m_controller->reqSource(27, 0, 0);
    QCOMPARE(access.reqACCOFFsource(), 9);
    QCOMPARE(access.reqlastSource(), 5);
    QCOMPARE(storedValue(kSystem, "system", "m_reqACCOFFsource"), 9);
    QCOMPARE(access.lastNonDummySource(), 1);
    // The dummy is still noted as the latest requested source; only the record of the last
    // non-dummy source skips it.
    QCOMPARE(access.reqSourceId(), 27);
    settle();

    // An ordinary source ends the special state: both members and the stored key go to 0 and 2
    // becomes the last non-dummy source.
    m_controller->reqSource(2, 0, 0);
    QCOMPARE(access.reqACCOFFsource(), 0);
    QCOMPARE(access.reqlastSource(), 0);
    QCOMPARE(storedValue(kSystem, "system", "m_reqACCOFFsource"), 0);
    QCOMPARE(access.lastNonDummySource(), 2);
    settle();
}

// A dummy request with the ignition off or the voltage out of range puts the service's last
// source back after the request.
void TestSource::dummyWhileOutOfRangeKeepsLastSource_data()
{
    QTest::addColumn<int>("powerCheck");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("kept");
    // The last source is put back only when both parts fit: a dummy source (27 or 32) and a flag
    // of 13, 15 or 16. The last row has the flag but an ordinary source.
    QTest::newRow("ign off, 27") << 13 << 27 << true;
    QTest::newRow("high, 32") << 15 << 32 << true;
    QTest::newRow("low, 27") << 16 << 27 << true;
    QTest::newRow("normal, 27") << 17 << 27 << false;
    QTest::newRow("initial, 32") << 14 << 32 << false;
    QTest::newRow("ign off, radio") << 13 << 1 << false;
}

void TestSource::dummyWhileOutOfRangeKeepsLastSource()
{
    QFETCH(int, powerCheck);
    QFETCH(int, source);
    QFETCH(bool, kept);
    VehicleSim::instance().update([](vehiclesim::State& s) { s.lastSource = 9; });
    SystemCtrlTestAccess(m_controller).powerCheckFlag() = powerCheck;
    m_controller->reqSource(source, 0, 0);
    const QStringList setLast = simRequests("app_source_hmi_set_last_source");
    if (kept) {
        QCOMPARE(setLast.size(), 1);
        // The space before the 9 keeps a value such as 19 from matching.
        QVERIFY(setLast.first().endsWith(" 9"));
        // After the switch request, not before it.
        const std::vector<std::string> log = VehicleSim::instance().requests();
        int switchAt = -1, setAt = -1;
        for (int i = 0; i < int(log.size()); ++i) {
            // rfind with position 0 is a test for the prefix. The two indexes then tell which
            // request came first in the log.
            if (log[i].rfind("app_source_switch_mode", 0) == 0)
                switchAt = i;
            if (log[i].rfind("app_source_hmi_set_last_source", 0) == 0)
                setAt = i;
        }
        QVERIFY(switchAt >= 0 && setAt > switchAt);
    } else {
        QVERIFY(setLast.isEmpty());
    }
    settle();
}

void TestSource::accOffSource_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("lastNonDummy");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("lastSource");
    QTest::addColumn<int>("expected");
    // How the source is chosen: a current source that is neither 0 nor a dummy is taken as it is;
    // 0 falls back to the service's last source; a dummy falls back to the last non-dummy source,
    // and if that is 0 too, the old value stays.
    QTest::newRow("current radio") << 1 << 0 << 4 << 9 << 1;
    QTest::newRow("current none: last source") << 0 << 0 << 4 << 9 << 9;
    QTest::newRow("dummy: last non-dummy") << 27 << 7 << 4 << 9 << 7;
    QTest::newRow("dummy, no non-dummy: kept") << 27 << 0 << 4 << 9 << 4;
}

void TestSource::accOffSource()
{
    QFETCH(int, current);
    QFETCH(int, lastNonDummy);
    QFETCH(int, stored);
    QFETCH(int, lastSource);
    QFETCH(int, expected);
    SystemCtrlTestAccess access(m_controller);
    // The current source as the service reports it (interrupt slot), the base source none.
    if (m_controller->getBaseSource() != 0) {
        // Done before the members are set below, because a request can itself rewrite them, as
        // dummyKeepsAccOffBookkeeping shows.
        m_controller->reqSource(0, 0, 0);
        settle();
    }
    VehicleSim::instance().update([current, lastSource](vehiclesim::State& s) {
        s.interruptSource = current;
        s.lastSource = lastSource;
    });
    access.lastNonDummySource() = lastNonDummy;
    access.reqACCOFFsource() = stored;
    m_controller->reqACCOFFSource();
    QCOMPARE(access.reqACCOFFsource(), expected);
    QCOMPARE(storedValue(kSystem, "system", "m_reqACCOFFsource"), expected);
    QCOMPARE(m_controller->getACCOFFSource(), expected);

    // The getter reads the file, not the member.
    storeValue(kSystem, "system", "m_reqACCOFFsource", 33);
    QCOMPARE(m_controller->getACCOFFSource(), 33);
    // Reading also brings the member in line with the file, so it now holds 33 and no longer the
    // expected value from above.
    QCOMPARE(access.reqACCOFFsource(), 33);
    // Later tests would otherwise still see this source as an interruption.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.interruptSource = 0; });
}

void TestSource::lastSource_data()
{
    QTest::addColumn<bool>("warning");
    QTest::addColumn<int>("lastInterrupt");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("ignOff");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<bool>("baseRestored");

    QTest::newRow("warning shown") << true << 14 << 1 << false << QStringList() << false;
    // Without an interruption the last source is simply requested again and no base source is set.
    QTest::newRow("plain last source") << false << 0 << 7 << false << QStringList{"changeSrc(7,true)"} << false;
    // An interrupting source is the one requested again, and the source beneath it is given back
    // to the service as the base in a separate request.
    QTest::newRow("phone interrupted") << false << 14 << 1 << false << QStringList{"changeSrc(14,true)"} << true;
    QTest::newRow("VR interrupted") << false << 15 << 2 << false << QStringList{"changeSrc(15,true)"} << true;
    QTest::newRow("abox interrupted") << false << 35 << 1 << false << QStringList{"changeSrc(35,true)"} << true;
    // With the ignition-off flag pending, the A-box is not resumed. The last source 1 is requested
    // in its place, and after that the A-box is ended with setIpodModeForSource(35,1).
    QTest::newRow("abox at ignition off")
        << false << 35 << 1 << true << QStringList{"changeSrc(1,true)", "setIpodModeForSource(35,1)"} << true;
    QTest::newRow("ignition off, no abox") << false << 0 << 2 << true << QStringList{"changeSrc(2,true)"} << false;
}

void TestSource::lastSource()
{
    QFETCH(bool, warning);
    QFETCH(int, lastInterrupt);
    QFETCH(int, last);
    QFETCH(bool, ignOff);
    QFETCH(QStringList, emitted);
    QFETCH(bool, baseRestored);
    SystemCtrlTestAccess access(m_controller);
    VehicleSim::instance().update([lastInterrupt, last](vehiclesim::State& s) {
        s.lastIntSource = lastInterrupt;
        s.lastSource = last;
    });
    access.warningFlag() = warning;
    access.ignOffPending() = ignOff;
    // A marker that shows whether reqLastSource touched the member at all.
    access.reqlastSource() = -1;

    SignalRecorder recorder;
    recorder.watch(m_controller, {"changeSrc", "setIpodModeForSource"}, Qt::DirectConnection);
    m_controller->reqLastSource();

    // Only the beginning is compared, because ending the A-box sends more setIpodModeForSource
    // signals for the base source.
    QCOMPARE(only(recorder.records(), {"changeSrc", "setIpodModeForSource"}).mid(0, emitted.size()), emitted);
    // Guards the part cut off above: there may be one changeSrc at most, and none while the
    // warning is shown.
    QCOMPARE(recorder.count("changeSrc"), emitted.isEmpty() ? 0 : 1);
    QCOMPARE(simRequests("app_source_power_on_set_base_src").size(), baseRestored ? 1 : 0);
    if (warning) {
        QCOMPARE(access.reqlastSource(), -1);
        QCOMPARE(access.ignOffPending(), ignOff);
        // While the warning is shown the call stops early: the service is not even asked for its
        // last source, and the pending flag keeps its value.
        QVERIFY(simRequests("app_source_get_last_source").isEmpty());
    } else {
        // Ending the A-box is itself a request, which clears the found last source again.
        QCOMPARE(m_controller->getReqLastSource(), ignOff && lastInterrupt == 35 ? 0 : last);
        QCOMPARE(access.ignOffPending(), false);
    }
    if (ignOff && lastInterrupt == 35) {
        // The A-box source is ended.
        const QStringList switches = simRequests("app_source_switch_mode");
        QCOMPARE(switches.size(), 1);
        // Fields 3 and 4 are the source and the enable value, so "35 1" is the end of the A-box.
        QCOMPARE(switches.first().section(' ', 3, 4), QStringLiteral("35 1"));
    }
    settle();
}

void TestSource::passThroughs()
{
    SignalRecorder recorder;
    recorder.watch(m_controller, {"changeAppSrc", "startLastSourceCtrlSignals"}, Qt::DirectConnection);
    VehicleSim::instance().update([](vehiclesim::State& s) { s.lastSource = 6; });
    // Called with one argument, the second value arrives as 0 in the signal.
    m_controller->changeApp(3);
    m_controller->changeApp(4, 2);
    // The signal carries the last source held by the service, the 6 set above.
    m_controller->startLastSourceCtrl();
    QCOMPARE(recorder.records(),
             (QStringList{"changeAppSrc(3,0)", "changeAppSrc(4,2)", "startLastSourceCtrlSignals(6)"}));

    m_controller->setlastsource(12);
    m_controller->sysSetCvbsStatus(1);
    QCOMPARE(simRequests("app_source_hmi_set_last_source").size(), 1);
    QVERIFY(simRequests("app_source_hmi_set_last_source").first().endsWith(" 12"));
    QCOMPARE(VehicleSim::instance().state().cvbsStatus, 1);
}

// The LVDS status from the common service raises the black cover at once and lowers it again
// when the status ends, through the window manager.
void TestSource::lvdsMovesBlackLayer()
{
    VehicleSim& sim = VehicleSim::instance();
    QVERIFY(sim.lvds(1) > 0);
    std::string shown;
    // The zero time-out makes each try a quick look. QTRY_VERIFY runs the event loop between
    // tries, so work queued for this thread can go on, which a blocking wait would prevent.
    QTRY_VERIFY(sim.waitForRequest("ipc 0 ", std::chrono::milliseconds(0), &shown));
    // Removes the first message, or the next search would find it again and take it for the hidden
    // state.
    sim.clearRequests();
    QVERIFY(sim.lvds(0) > 0);
    std::string hidden;
    QTRY_VERIFY(sim.waitForRequest("ipc 0 ", std::chrono::milliseconds(0), &hidden));
    QVERIFY(shown != hidden);
    // Both messages share their third field, so the difference found above lies elsewhere in the
    // text.
    QCOMPARE(QString::fromStdString(shown).section(' ', 2, 2), QString::fromStdString(hidden).section(' ', 2, 2));

    // The black cover is window layer 8: shown on top (5), hidden again (1).
    const std::pair<int, std::string> expected[] = {{5, shown}, {1, hidden}};
    // The message format is not spelled out here. The same layer change is asked for directly, and
    // its message must equal the one that the LVDS status caused.
    for (const auto& [action, message] : expected) {
        // Each direct request has to be matched by its own message, not by one from the round
        // before.
        sim.clearRequests();
        m_controller->changWindowlayer(8, action);
        std::string direct;
        QTRY_VERIFY(sim.waitForRequest("ipc 0 ", std::chrono::milliseconds(0), &direct));
        QCOMPARE(direct, message);
    }
}

// The service's mixing notices reach QML unchanged, each under its own controller signal.
void TestSource::mixingNoticesRelayed_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("relayed");
    QTest::newRow("navi on") << "navi" << 0 << "sysCtrl_src_naviMixStsChanged(0)";
    QTest::newRow("navi off") << "navi" << 1 << "sysCtrl_src_naviMixStsChanged(1)";
    QTest::newRow("carplay") << "carplay" << 0 << "sys_src_carplayNaviMixStsChanged(0)";
    // The 7 shows that the status is handed on as a number and not reduced to on and off.
    QTest::newRow("android auto") << "androidauto" << 7 << "sys_src_androidautoNaviMixStsChanged(7)";
}

void TestSource::mixingNoticesRelayed()
{
    QFETCH(QString, which);
    QFETCH(int, status);
    QFETCH(QString, relayed);
    const QStringList mixSignals{"sysCtrl_src_naviMixStsChanged", "sys_src_carplayNaviMixStsChanged",
                                 "sys_src_androidautoNaviMixStsChanged"};
    SignalRecorder recorder;
    // All three signals are watched, so a notice relayed under a wrong or a second name fails the
    // final comparison.
    recorder.watch(m_controller, mixSignals);
    QVERIFY(VehicleSim::instance().mixNotice(which.toStdString(), status) > 0);
    // Waits for the name only, the part before the bracket; the value is compared after settling.
    QVERIFY(recorder.waitFor(relayed.section('(', 0, 0)));
    settle();
    QCOMPARE(recorder.records(), QStringList{relayed});
    // The flags follow the HMI's own requests only.
    QVERIFY(!m_controller->getNavittsStatus());
    QVERIFY(!m_controller->getCarplayNavittsStatus());
    QVERIFY(!m_controller->getAndroidAutoNavittsStatus());
}

int main(int argc, char** argv)
{
    // The application object comes first, so the controller fetched in initTestCase is created
    // while it exists.
    QGuiApplication app(argc, argv);
    TestSource test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_source.moc"
