// The controller's vehicle data against the simulated common service: coding-record decoding,
// voltage checks and their screen-off shield, temperatures, CAN time, line diagnosis and the
// values relayed to QML.
#include <QtTest>

#include <cstring>

#include "VehicleTestSupport.h"
#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "SystemLib_Camera.h"
#include "Systemlib_Navi.h"

using Access = SystemCtrlTestAccess;

// Feeds vehicle data to one shared controller, either as reports from the simulated service or by
// calling its slots directly, and checks what comes out. Results are read from the controller's
// getters, from its inner state through Access, from the requests recorded by the simulation and
// from the signals recorded by m_spy. Signals may be delivered through the event loop, so tests
// settle or wait before they count them. init() gives each test a new recorder and preset flags,
// but it does not call reset() on the simulation, so a test sets the service values it depends on.
class TestVehicle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void codingDecoding_data();
    void codingDecoding();
    void codingFunctionRange();
    void voltageTransitions_data();
    void voltageTransitions();
    void outsideTemperatureRounding_data();
    void outsideTemperatureRounding();
    void canTimeSetsTheClock();
    void highTemperature_data();
    void highTemperature();
    void lineDiagnosisAnswerReplaysPower();
    void relayedVehicleData();
    void sunroofForVoiceControl();
    void reverseCameraAndNavigationRelays();

private:
    CSystemCtrl* m_ctrl = nullptr;
    // Created in init() and deleted in cleanup() for each test, so connections and counts do not
    // carry over.
    SignalRecorder* m_spy = nullptr;
};

void TestVehicle::initTestCase()
{
    m_ctrl = Access::start();
    QVERIFY(m_ctrl);
}

void TestVehicle::init()
{
    setPlatformPower(true);
    // 14 is none of the values the voltage checks expect (15, 16, 17), so a flag that was not
    // updated is noticed.
    Access().powerCheckFlag() = 14;
    Access().powerCheckShielded() = false;
    Access().displayCount() = 0;
    // Starts as false so that true at the end of a voltage test can only come from a release of
    // the shield.
    Access().autoScreenOffEnabled() = false;
    m_spy = new SignalRecorder;
    m_spy->watch("codingChange", m_ctrl, &CSystemCtrl::codingChange);
    m_spy->watch("powercheckNORMAL", m_ctrl, &CSystemCtrl::powercheckNORMAL);
    m_spy->watch("powercheckHIGH", m_ctrl, &CSystemCtrl::powercheckHIGH);
    m_spy->watch("powercheckLOW", m_ctrl, &CSystemCtrl::powercheckLOW);
    m_spy->watch("outsideTempStatusChanged", m_ctrl, &CSystemCtrl::outsideTempStatusChanged);
    m_spy->watch("canTimeChanged", m_ctrl, &CSystemCtrl::canTimeChanged);
    m_spy->watch("highTempStatusChanged", m_ctrl, &CSystemCtrl::highTempStatusChanged);
    m_spy->watch("powerNotice", m_ctrl, &CSystemCtrl::powerNotice);
    m_spy->watch("vehicleModeChanged", m_ctrl, &CSystemCtrl::vehicleModeChanged);
    m_spy->watch("wlcState", m_ctrl, &CSystemCtrl::wlcState);
    m_spy->watch("car_R_StatusChange", m_ctrl, &CSystemCtrl::car_R_StatusChange);
    m_spy->watch("gps", m_ctrl, &CSystemCtrl::sysLib_HdKey_GpsPosition);
    m_spy->watch("linediagwarningoff", m_ctrl, &CSystemCtrl::linediagwarningoff);
    // The recorder is already connected here: late reports from the previous test are drained,
    // recorded and then thrown away by clear().
    VehicleSim::instance().waitIdle();
    m_spy->settle();
    m_spy->clear();
    VehicleSim::instance().clearRequests();
}

// Runs after a failed check as well, so the recorder is freed and its connections end with the
// test.
void TestVehicle::cleanup()
{
    delete m_spy;
    m_spy = nullptr;
}

// The first two bytes are entries of their own. The third is split into high and low half: A3
// gives 10 and 3. The other four are split from the top bit down in widths 3-3-2, 2-2-2-2, 2-2-2-2
// and 3-2-3, which makes 2 + 2 + 3 + 4 + 4 + 3 = 18 entries.
void TestVehicle::codingDecoding_data()
{
    QTest::addColumn<QByteArray>("record"); // the first seven bytes
    QTest::addColumn<QList<int>>("entries"); // entries 0-17
    QTest::newRow("05 01 A3") << QByteArray::fromHex("0501A300000000")
                              << QList<int>{5, 1, 10, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // b3 = 101 110 11, b4 = 10 01 11 00, b5 = 01 10 00 11, b6 = 110 10 101
    QTest::newRow("every field") << QByteArray::fromHex("FF00F0BB9C63D5")
                                 << QList<int>{255, 0, 15, 0, 5, 6, 3, 2, 1, 3, 0, 1, 2, 0, 3, 6, 2, 5};
}

void TestVehicle::codingDecoding()
{
    QFETCH(QByteArray, record);
    QFETCH(QList<int>, entries);
    app_com_coding_number_t coding{};
    std::memcpy(coding.data, record.constData(), size_t(record.size()));
    std::memset(coding.data + 7, 0xEE, sizeof coding.data - 7); // bytes past the seventh are not decoded
    VehicleSim::instance().update([coding](vehiclesim::State& s) { s.coding = coding; });
    m_ctrl->getAppCommCodingData();
    // The answer arrives synchronously, inside the request.
    m_spy->settle();
    QCOMPARE(m_spy->count("codingChange"), 1);
    // The public number is the entry index plus 39, so entries 0 to 17 are read as 39 to 56.
    for (int entry = 0; entry < entries.size(); ++entry)
        QCOMPARE(int(m_ctrl->checkAppCommCodingData(39 + entry)), entries.at(entry));
    // These stay 0 although the bytes past the seventh hold 0xEE. They are read directly because
    // the public call also answers 0 for numbers out of range and could not tell the two apart.
    for (int entry = 18; entry < 40; ++entry)
        QCOMPARE(Access().codingEntry(entry), 0);
}

// Number n reads entry n - 39. 78 is entry 39, in range but not decoded; 79 would be entry 40, and
// 38 and -5 would be negative indexes. Each of them must answer 0.
void TestVehicle::codingFunctionRange()
{
    app_com_coding_number_t coding{};
    std::memset(coding.data, 0x11, sizeof coding.data);
    VehicleSim::instance().update([coding](vehiclesim::State& s) { s.coding = coding; });
    m_ctrl->getCoreRPCCodingData();
    // Shows that the new record was loaded, so the zeros below do not come from an empty table.
    QCOMPARE(int(m_ctrl->checkAppCommCodingData(39)), 0x11);
    QCOMPARE(int(m_ctrl->checkAppCommCodingData(38)), 0);
    QCOMPARE(int(m_ctrl->checkAppCommCodingData(79)), 0);
    QCOMPARE(int(m_ctrl->checkAppCommCodingData(78)), 0);
    QCOMPARE(int(m_ctrl->checkAppCommCodingData(-5)), 0);
}

// Flags and shields are the values expected after each result in turn; the last two columns hold
// for the whole row. High, low, normal gives 15, 16, 17. The shield stays at 1 on the second
// warning instead of counting up, so one normal result releases it, while each warning sends its
// own power-off request.
void TestVehicle::voltageTransitions_data()
{
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QList<int>>("shields");
    QTest::addColumn<int>("powerOffRequests");
    QTest::addColumn<bool>("screenOffEnabled");
    QTest::newRow("high, low, normal") << QList<int>{1, 2, 0} << QList<int>{15, 16, 17} << QList<int>{1, 1, 0} << 2
                                       << true;
    QTest::newRow("low twice") << QList<int>{2, 2} << QList<int>{16, 16} << QList<int>{1, 1} << 2 << false;
    // Nothing to release: the automatic screen-off stays as it was.
    QTest::newRow("normal without warning") << QList<int>{0} << QList<int>{17} << QList<int>{0} << 0 << false;
    // A value outside 0-2 reaches the controller as 0 (normal).
    QTest::newRow("high, then 3") << QList<int>{1, 3} << QList<int>{15, 17} << QList<int>{1, 0} << 1 << true;
}

void TestVehicle::voltageTransitions()
{
    QFETCH(QList<int>, results);
    QFETCH(QList<int>, flags);
    QFETCH(QList<int>, shields);
    QFETCH(int, powerOffRequests);
    QFETCH(bool, screenOffEnabled);
    for (int i = 0; i < results.size(); ++i) {
        QCOMPARE(VehicleSim::instance().voltage(results.at(i)), 1);
        // Anything other than 1 or 2 is expected as normal, which covers the row that reports 3.
        const char* notice = results.at(i) == 1 ? "powercheckHIGH" : results.at(i) == 2 ? "powercheckLOW" : "powercheckNORMAL";
        // Waits for one occurrence more than so far, since a row may repeat the same notice. The
        // count is read after the voltage report, so this relies on the notice being recorded only
        // while waitFor runs the event loop.
        QVERIFY(m_spy->waitFor(notice, m_spy->count(notice) + 1));
        QCOMPARE(m_ctrl->getpowercheckFlag(), flags.at(i));
        QCOMPARE(Access().displayCount(), shields.at(i));
    }
    QCOMPARE(simRequests("app_source_req_power_off").size(), powerOffRequests);
    QCOMPARE(Access().autoScreenOffEnabled(), screenOffEnabled);
}

// Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Adding 0.5 and cutting
// off the fraction would give -2 for -2.5 and 0 for -0.5, which is why the negative rows are here.
void TestVehicle::outsideTemperatureRounding_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<int>("rounded");
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("2.4") << 2.4 << 2;
    QTest::newRow("-2.5") << -2.5 << -3;
    QTest::newRow("-0.4") << -0.4 << 0;
    QTest::newRow("-0.5") << -0.5 << -1;
    QTest::newRow("0.49") << 0.49 << 0;
    QTest::newRow("0") << 0.0 << 0;
}

void TestVehicle::outsideTemperatureRounding()
{
    QFETCH(double, celsius);
    QFETCH(int, rounded);
    VehicleSim::instance().update([celsius](vehiclesim::State& s) { s.outsideTemperature = celsius; });
    // The same value is checked on two paths, first fetched by the getter and then reported by the
    // service; both must round alike.
    QCOMPARE(m_ctrl->getOutsideTemp(), rounded);
    QCOMPARE(VehicleSim::instance().outsideTemperature(celsius), 1);
    QVERIFY(m_spy->waitFor("outsideTempStatusChanged"));
    QCOMPARE(m_spy->argsOf("outsideTempStatusChanged"), (QList<QVariantList>{{rounded}}));
}

void TestVehicle::canTimeSetsTheClock()
{
    app_comm_can_timedate_t time{};
    time.year = 21;
    time.month = 6;
    time.day = 15;
    time.hour = 9;
    time.minute = 30;
    // Only 26 sets the clock; 25 with the same time must send no request.
    m_ctrl->slot_sysLib_HdKey_lineDiagCanTimeChanged(25, time);
    QVERIFY(simRequests("app_common_set_time").isEmpty());
    m_ctrl->slot_sysLib_HdKey_lineDiagCanTimeChanged(26, time);
    // The two-digit year 21 goes out as 2021, and the seconds, which the test does not set, as 0.
    QCOMPARE(simRequestArgs("app_common_set_time", 6), (QList<QList<int>>{{2021, 6, 15, 9, 30, 0}}));
    m_spy->settle();
    QCOMPARE(m_spy->count("canTimeChanged"), 1);
}

void TestVehicle::highTemperature_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("notices");
    QTest::newRow("1 warning") << 1 << 1 << 1;
    QTest::newRow("0 none") << 0 << 0 << 1;
    // The adapter passes 0 or 1 only; another value reaching the slot changes nothing.
    QTest::newRow("2 at the slot") << 2 << 7 << 0;
}

void TestVehicle::highTemperature()
{
    QFETCH(int, value);
    QFETCH(int, status);
    QFETCH(int, notices);
    // 7 is neither of the accepted values, so the row with 2 can show that the status was left
    // untouched.
    Access().highTempStatus() = 7;
    m_ctrl->slot_sysLib_HdKey_lineDiagHighTemperatureChanged(value);
    QCOMPARE(m_ctrl->getHighTempStatus(), status);
    m_spy->settle();
    QCOMPARE(m_spy->count("highTempStatusChanged"), notices);
}

void TestVehicle::lineDiagnosisAnswerReplaysPower()
{
    // The count runs on across tests, so the check below compares against this starting value.
    const int openingEnds = VehicleSim::instance().state().openingEndRequests;
    m_ctrl->lineDiagResponse(2, 1);
    const vehiclesim::State state = VehicleSim::instance().state();
    // The first argument, 2, is sent as id 128; the second is passed on as the type.
    QCOMPARE(state.lineDiagId, 128);
    QCOMPARE(state.lineDiag.type, 1);
    // The power slot ran again and consumed the answer, then ends the opening animation.
    QVERIFY(!Access().lineDiagAnswered());
    m_spy->settle();
    QCOMPARE(m_spy->argsOf("powerNotice"), (QList<QVariantList>{{1}}));
    // The request to end the opening comes later than the answer, so it is waited for; the timer
    // must then be stopped.
    QTRY_COMPARE(VehicleSim::instance().state().openingEndRequests, openingEnds + 1);
    QVERIFY(!Access().openingEndTimer()->isActive());

    m_ctrl->warningOffForLineDiag();
    m_spy->settle();
    QCOMPARE(m_spy->count("linediagwarningoff"), 1);
}

void TestVehicle::relayedVehicleData()
{
    VehicleSim& sim = VehicleSim::instance();
    QCOMPARE(sim.wlc(2), 1);
    QCOMPARE(sim.gearR(1), 1);
    QCOMPARE(sim.gps("3958.500000", "11623.000000"), 1);
    QVERIFY(m_spy->waitFor("gps"));
    // Positions arrive as degrees and minutes and leave as whole units of 1/921600 degree,
    // longitude first. 3958.5 is 39 + 58.5 / 60 = 39.975 degrees, times 921600 = 36840960; 11623
    // is 116 + 23 / 60 degrees, which gives 107258880.
    QCOMPARE(m_spy->records(), (QStringList{"wlcState(2)", "car_R_StatusChange(1)", "gps(107258880,36840960)"}));
    m_ctrl->sendGpsPositionInfoToComm();
    // No new position was reported, so the second signal repeats the one already received.
    QVERIFY(m_spy->waitFor("gps", 2));

    m_ctrl->slot_sysLib_HdKey_lineDiagCommandChanged(28);
    m_ctrl->slot_sysLib_HdKey_lineDiagCommandChanged(27);
    m_ctrl->slot_sysLib_HdKey_lineDiagCommandChanged(29);
    m_spy->settle();
    // Three commands give two notices, so one of them must pass without any.
    QCOMPARE(m_spy->count("vehicleModeChanged"), 2);

    sim.update([](vehiclesim::State& s) {
        s.wlcState = 3;
        s.gearR = 1;
    });
    // 3 differs from the 2 relayed above, so the getter has to ask the service and not return the
    // last report.
    QCOMPARE(m_ctrl->getwlcstate(), 3);
    QCOMPARE(m_ctrl->getBackCar_R_Status(), 1);
    m_ctrl->setSourceIDtoIPC(11);
    QCOMPARE(sim.state().mediaSourceId, 11);
    m_ctrl->sentLatlLonMsgToAppComm(1);
    QCOMPARE(sim.state().gpsHandover, 1);
    QVERIFY(!m_ctrl->getOnlineEnablsts());
}

// State 2 reads back as true and state 4 as false; with 4 set, the answer is false for either
// argument.
void TestVehicle::sunroofForVoiceControl()
{
    m_ctrl->systemForVRSetWindowSts(2);
    QVERIFY(m_ctrl->systemForVRGetWindowSts(true));
    m_ctrl->systemForVRSetWindowSts(4);
    QVERIFY(!m_ctrl->systemForVRGetWindowSts(true));
    QVERIFY(!m_ctrl->systemForVRGetWindowSts(false));
}

// The camera relays invert the property (reverse on reads false) and do not notify it; only
// QML's own write notifies.
void TestVehicle::reverseCameraAndNavigationRelays()
{
    VehicleSim& sim = VehicleSim::instance();
    // A recorder of its own, because the one from init() does not watch these signals and the
    // exact record list below must hold nothing else.
    SignalRecorder spy;
    spy.watch("on", m_ctrl, &CSystemCtrl::reverseStatusOn);
    spy.watch("off", m_ctrl, &CSystemCtrl::reverseStatusOff);
    spy.watch("changed", m_ctrl, &CSystemCtrl::reverseStatusChanged);
    spy.watch("navi", m_ctrl, &CSystemCtrl::navi_ResolutionChangeResult);

    // Registered while reverse gear is already engaged.
    sim.update([](vehiclesim::State& s) { s.reverseStatus = 2; });
    CSystemLib_Camera::instance()->registerV4lCallBack();
    // No reverse() report has been made yet, so this on() comes from registering alone.
    QVERIFY(spy.waitFor("on"));
    spy.settle();
    QCOMPARE(spy.records(), QStringList{"on()"});
    QVERIFY(!m_ctrl->getReverseStatus());
    QVERIFY(m_ctrl->getCameraState());

    // Sets the property to true so that the next relay has something to turn back to false. This
    // write accounts for the single change notice that is still the total at the end, after both
    // relays.
    m_ctrl->setReverseStatus(true);
    spy.settle();
    QCOMPARE(spy.argsOf("changed"), (QList<QVariantList>{{true}}));
    QCOMPARE(sim.reverse(1), 1);
    QVERIFY(spy.waitFor("on", 2));
    QVERIFY(!m_ctrl->getReverseStatus());
    QCOMPARE(sim.reverse(0), 1);
    QVERIFY(spy.waitFor("off"));
    QVERIFY(m_ctrl->getReverseStatus());
    QVERIFY(!m_ctrl->getCameraState());
    spy.settle();
    QCOMPARE(spy.count("changed"), 1);

    // Emitted on the navigation library's own object, so only the controller's connection to it
    // can carry the 4 on to the recorder.
    emit CSystemLib_Navi::instance()->sysLib_navi_ResolutionChangeResult(4);
    spy.settle();
    QCOMPARE(spy.argsOf("navi"), (QList<QVariantList>{{4}}));
}

QTEST_MAIN(TestVehicle)
#include "tst_vehicle.moc"
