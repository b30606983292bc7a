// The controller's key dispatch under the shield word, the 14 mask states, the screen-off
// shields of held keys, the encoder burst, the gesture shields and the test key injection.
#include <QtTest>

#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "SignalRecorder.h"

using Access = SystemCtrlTestAccess;

// One controller lives through the whole run, while init resets its state and builds a new
// recorder before each test or data row. A test drives the controller through the simulated
// vehicle or by direct calls, lets pending signals arrive, then compares the recorded signal
// texts, so both the arguments and the order of signals count.
class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyDispatch_data();
    void keyDispatch();
    void maskStates_data();
    void maskStates();
    void maskStateOutOfRangeReapplies();
    void shieldWordStyles_data();
    void shieldWordStyles();
    void heldSteeringWheelKeyTakesOneShield();
    void pressedKeyLeavesNoShield();
    void screenOffShieldCount();
    void encoderBurst();
    void gestureShields_data();
    void gestureShields();
    void keyTestInjection_data();
    void keyTestInjection();

private:
    CSystemCtrl* m_ctrl = nullptr;
    // Owned here: init creates it and cleanup deletes it, so no record passes from one data row to
    // the next.
    SignalRecorder* m_spy = nullptr;
};

// When the check on the controller fails here, Qt Test runs none of the test functions, so they
// can use m_ctrl without testing it again.
void TestKeys::initTestCase()
{
    m_ctrl = Access::start();
    QVERIFY(m_ctrl);
}

void TestKeys::init()
{
    setPlatformPower(true);
    // The mask states and the shield word are reset separately, because a direct write to the word
    // does not touch the states. With style 1 the word lists the shielded keys, so 0 shields none.
    Access().resetMaskStates();
    m_ctrl->setHardKeyShieldState(0, 1);
    Access().warningFlag() = false;
    // The held-key test expects the first held report to raise this count from 0 to 1, so a count
    // left by an earlier test must go.
    Access().displayCount() = 0;
    Access().hkDisplayShielded() = false;
    Access().volVal() = 0;
    // With the flag still false, the first encoder step of a row would only be added up instead of
    // being signalled at once. The timer is stopped too, so that a burst from an earlier row
    // cannot end in the middle of this one.
    Access().volChangeReady() = true;
    Access().volChangeTimer()->stop();
    Access().singleGestureCount() = 0;
    Access().doubleGestureCount() = 0;
    m_spy = new SignalRecorder;
    m_spy->watch("hkMflMutePressed", m_ctrl, &CSystemCtrl::hkMflMutePressed);
    m_spy->watch("hkMflVolUpPressed", m_ctrl, &CSystemCtrl::hkMflVolUpPressed);
    m_spy->watch("hkMflVolDownPressed", m_ctrl, &CSystemCtrl::hkMflVolDownPressed);
    m_spy->watch("hkMflModPressed", m_ctrl, &CSystemCtrl::hkMflModPressed);
    m_spy->watch("hkMflPrePressed", m_ctrl, &CSystemCtrl::hkMflPrePressed);
    m_spy->watch("hkMflNextPressed", m_ctrl, &CSystemCtrl::hkMflNextPressed);
    m_spy->watch("hkMflDialPressed", m_ctrl, &CSystemCtrl::hkMflDialPressed);
    m_spy->watch("hkMflVRPressed", m_ctrl, &CSystemCtrl::hkMflVRPressed);
    m_spy->watch("hkMflCarplay_VRPressed", m_ctrl, &CSystemCtrl::hkMflCarplay_VRPressed);
    m_spy->watch("hkNoseEncoderRotated", m_ctrl, &CSystemCtrl::hkNoseEncoderRotated);
    m_spy->watch("diagHardKeyPressed", m_ctrl, &CSystemCtrl::diagHardKeyPressed);
    m_spy->watch("stopVolBar", m_ctrl, &CSystemCtrl::stopVolBar);
    m_spy->watch("gestureStateChangedSignal", m_ctrl, &CSystemCtrl::gestureStateChangedSignal);
    m_spy->watch("powerNotice", m_ctrl, &CSystemCtrl::powerNotice);
    m_spy->watch("powerIGNOff", m_ctrl, &CSystemCtrl::powerIGNOff);
    m_spy->watch("pSleepout", m_ctrl, &CSystemCtrl::pSleepout);
    // Signals set off by the resets above are delivered first and then dropped, so each row starts
    // with an empty record.
    m_spy->settle();
    m_spy->clear();
}

void TestKeys::cleanup()
{
    delete m_spy;
    m_spy = nullptr;
}

void TestKeys::keyDispatch_data()
{
    QTest::addColumn<bool>("powered");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("style");
    // The rows use 1 for a press, 2 for a held key and 0 for a release.
    QTest::addColumn<int>("state");
    // One bit for each shield, in the style 1 sense where a set bit blocks. Volume up, for
    // example, has separate bits for the wheel press (0x0004), the encoder and panel (0x0200) and
    // the wheel key held or released (0x0800).
    QTest::addColumn<int>("shields");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QStringList>("emitted");

    // Powered off: only the steering-wheel voice key, and no diagnosis signal.
    QTest::newRow("off: wheel voice") << false << 1 << 7 << 1 << 0 << false << QStringList{"hkMflVRPressed(1)"};
    QTest::newRow("off: wheel voice shielded") << false << 1 << 7 << 1 << 0x0100 << false << QStringList{};
    QTest::newRow("off: wheel mute") << false << 1 << 0 << 1 << 0 << false << QStringList{};
    QTest::newRow("off: panel style 7") << false << 0 << 7 << 1 << 0 << false << QStringList{};

    // Chained arg calls fill the lowest free place first, so the values must come in the order
    // style, state, type. Wheel volume up held gives diagHardKeyPressed(1,2,2,1).
    const QString diag = QStringLiteral("diagHardKeyPressed(%1,%2,2,%3)");
    // Builds a row for the powered state. An empty key text means that the key signal is held
    // back, while the diagnosis signal is still expected.
    auto on = [&](const char* name, int type, int style, int state, int shields, bool warning, const QString& key) {
        QStringList emitted;
        if (!key.isEmpty())
            emitted << key;
        emitted << diag.arg(style).arg(state).arg(type);
        QTest::newRow(name) << true << type << style << state << shields << warning << emitted;
    };
    on("panel mute", 0, 0, 1, 0, false, "hkMflMutePressed(1)");
    on("panel mute shielded", 0, 0, 1, 0x0002, false, "");
    on("panel volume up", 0, 1, 1, 0, false, "hkMflVolUpPressed(1)");
    // Panel volume keys answer to the encoder bits, here 0x0200. The wheel bit 0x0004 in the next
    // row leaves them alone.
    on("panel volume up by encoder shield", 0, 1, 1, 0x0200, false, "");
    on("panel volume up ignores wheel shield", 0, 1, 1, 0x0004, false, "hkMflVolUpPressed(1)");
    on("panel volume down by encoder shield", 0, 2, 2, 0x0400, false, "");
    on("panel style 3 has no key", 0, 3, 1, 0, false, "");
    on("wheel mute", 1, 0, 2, 0, false, "hkMflMutePressed(2)");
    on("wheel volume up press", 1, 1, 1, 0, false, "hkMflVolUpPressed(1)");
    on("wheel volume up press shielded", 1, 1, 1, 0x0004, false, "");
    // The short bit 0x0004 blocks state 1 only. States 2 and 0 are blocked by the long bit, as the
    // next two rows show for both volume keys.
    on("wheel volume up held passes short shield", 1, 1, 2, 0x0004, false, "hkMflVolUpPressed(2)");
    on("wheel volume up held shielded long", 1, 1, 2, 0x0800, false, "");
    on("wheel volume down released shielded long", 1, 2, 0, 0x1000, false, "");
    on("wheel mode", 1, 3, 1, 0, false, "hkMflModPressed(1)");
    // Mode is blocked in the held state by the same bit that its row of keys uses for a press,
    // unlike volume, previous and next with their separate long bits.
    on("wheel mode shielded", 1, 3, 2, 0x0010, false, "");
    on("wheel previous press shielded", 1, 4, 1, 0x0020, false, "");
    on("wheel previous released passes short shield", 1, 4, 0, 0x0020, false, "hkMflPrePressed(0)");
    on("wheel next held shielded long", 1, 5, 2, 0x4000, false, "");
    on("wheel next", 1, 5, 1, 0x4000, false, "hkMflNextPressed(1)");
    on("wheel dial", 1, 6, 1, 0, false, "hkMflDialPressed(1)");
    // The warning flag blocks the dial key without any shield bit being set.
    on("wheel dial during warning", 1, 6, 1, 0, true, "");
    on("wheel dial shielded", 1, 6, 1, 0x0080, false, "");
    // The same wheel key sends hkMflVRPressed when the platform is off and the CarPlay signal when
    // it is on.
    on("wheel voice is CarPlay voice", 1, 7, 1, 0, false, "hkMflCarplay_VRPressed(1)");
    on("wheel voice shielded", 1, 7, 1, 0x0100, false, "");
    on("wheel style 9 has no key", 1, 9, 1, 0, false, "");
}

void TestKeys::keyDispatch()
{
    QFETCH(bool, powered);
    QFETCH(int, type);
    QFETCH(int, style);
    QFETCH(int, state);
    QFETCH(int, shields);
    QFETCH(bool, warning);
    QFETCH(QStringList, emitted);
    setPlatformPower(powered);
    m_ctrl->setHardKeyShieldState(shields, 1);
    Access().warningFlag() = warning;
    // Setting the shields can itself emit: a word of 0x0004 sends stopVolBar. That signal has to
    // be dropped before the key is sent, or it would stand first in the record.
    m_spy->settle();
    m_spy->clear();

    // From the common service's thread, as a real key arrives.
    QCOMPARE(VehicleSim::instance().key(type, style, state), 1);
    // The key is handled on another thread, so its signals may still have to reach this one.
    // QTRY_COMPARE keeps the event loop running until the lists match or its time runs out.
    QVERIFY(VehicleSim::instance().waitIdle());
    QTRY_COMPARE(m_spy->records(), emitted);
}

void TestKeys::maskStates_data()
{
    QTest::addColumn<QList<int>>("active");
    QTest::addColumn<int>("shieldWord");
    // The shield word expected for each state when it is the only active one, indexed by state
    // number.
    const int masks[14] = {0x7FFF, 0x1E0C, 0x7FFE, 0x6173, 0x6171, 0x7E7E, 0x61F3,
                           0x7FFF, 0x7FFF, 0x7FFF, 0,      0x1E0E, 0,      0x0001};
    for (int state = 0; state < 14; ++state)
        QTest::addRow("state %d alone", state) << QList<int>{state} << masks[state];
    // Active states are joined bit by bit, but state 11 shrinks to 0x0002 when 3, 10 or 12 is
    // active with it. A plain join would give 0x1E0E | 0x6173 = 0x7F7F; the narrowed one gives
    // 0x0002 | 0x6173 = 0x6173.
    QTest::newRow("11 with 3 narrows to mute") << QList<int>{11, 3} << 0x6173;
    QTest::newRow("11 with navigation mix 10") << QList<int>{11, 10} << 0x0002;
    QTest::newRow("11 with 12") << QList<int>{11, 12} << 0x0002;
    QTest::newRow("6 overrides") << QList<int>{11, 3, 6} << 0x61F3;
    // This row tells overriding from joining: state 0 alone shields 0x7FFF, and a join with state
    // 6 would keep that value.
    QTest::newRow("6 overrides all") << QList<int>{0, 6} << 0x61F3;
    // An ordinary join without a special case: 0x1E0C | 0x0001 = 0x1E0D.
    QTest::newRow("volume keys and power") << QList<int>{1, 13} << 0x1E0D;
}

void TestKeys::maskStates()
{
    QFETCH(QList<int>, active);
    QFETCH(int, shieldWord);
    for (int state : active)
        m_ctrl->setStateMaskHardkey(state, true);
    QCOMPARE(m_ctrl->getHardKeyShieldState(), shieldWord);
    // Switching them off again makes every key active.
    for (int state : active)
        m_ctrl->setStateMaskHardkey(state, false);
    QCOMPARE(m_ctrl->getHardKeyShieldState(), 0);
}

void TestKeys::maskStateOutOfRangeReapplies()
{
    m_ctrl->setStateMaskHardkey(13, true);
    // Writes the word past the mask states, so it now disagrees with state 13, which asks for
    // 0x0001. Only a new calculation from the states can bring 0x0001 back.
    m_ctrl->setHardKeyShieldState(0x0004, 1);
    // No flag changes, but the shields are worked out from the active states again.
    m_ctrl->setStateMaskHardkey(14, true);
    QCOMPARE(m_ctrl->getHardKeyShieldState(), 0x0001);
    m_ctrl->setStateMaskHardkey(-1, true);
    QCOMPARE(m_ctrl->getHardKeyShieldState(), 0x0001);
    // Switching state 1 on and off must remove its own bits only and leave the shield of state 13
    // in place.
    m_ctrl->setStateMaskHardkey(1, true);
    m_ctrl->setStateMaskHardkey(1, false);
    QCOMPARE(m_ctrl->getHardKeyShieldState(), 0x0001);
}

void TestKeys::shieldWordStyles_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("shieldWord");
    // The status expected at the common service, where -1 means that the call sent none.
    QTest::addColumn<int>("powerKeySts");
    QTest::addColumn<bool>("stopVolBar");
    QTest::newRow("style 1 lists the shielded keys") << 0x0012 << 1 << 0x0012 << 1 << false;
    QTest::newRow("style 1 volume up stops the bar") << 0x0004 << 1 << 0x0004 << 1 << true;
    QTest::newRow("style 1 power key") << 0x0001 << 1 << 0x0001 << 0 << true;
    // Style 0 lists the active keys, so the word is inverted within 15 bits: 0x7FFF without 0x0001
    // is 0x7FFE. Bit 0 ends up clear, which leaves the power key enabled.
    QTest::newRow("style 0 lists the active keys") << 0x0001 << 0 << 0x7FFE << 1 << true;
    QTest::newRow("style 0 all active") << 0x7FFF << 0 << 0 << 1 << false;
    QTest::newRow("style 2 changes nothing") << 0x7FFF << 2 << 0 << -1 << false;
}

void TestKeys::shieldWordStyles()
{
    QFETCH(int, word);
    QFETCH(int, style);
    QFETCH(int, shieldWord);
    QFETCH(int, powerKeySts);
    QFETCH(bool, stopVolBar);
    // The reset in init has already sent a status, so a marker is written first. Without it the
    // style 2 row could not show that nothing was sent.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.powerKeySts = -1; });
    m_ctrl->setHardKeyShieldState(word, style);
    QCOMPARE(m_ctrl->getHardKeyShieldState(), shieldWord);
    // The common service's power-key status: 1 enabled, 0 disabled while the power key is shielded.
    QCOMPARE(VehicleSim::instance().state().powerKeySts, powerKeySts);
    m_spy->settle();
    QCOMPARE(m_spy->count("stopVolBar"), stopVolBar ? 1 : 0);
}

void TestKeys::heldSteeringWheelKeyTakesOneShield()
{
    // The count is 0 after init, and a release at 0 keeps it there, so this call only brings
    // automatic screen-off to its enabled state.
    m_ctrl->auto_Displayoff_Unshield();
    QVERIFY(Access().autoScreenOffEnabled());
    VehicleSim& sim = VehicleSim::instance();
    sim.key(1, 4, 2);
    sim.key(1, 4, 2);
    sim.key(1, 4, 2);
    // Each key report ends in a diagnosis signal even if the key itself is blocked, which makes it
    // the mark for a report that has been handled.
    QVERIFY(m_spy->waitFor("diagHardKeyPressed", 3));
    // Three held reports take one shield between them, so a single release is enough to return it.
    QCOMPARE(Access().displayCount(), 1);
    QVERIFY(!Access().autoScreenOffEnabled());
    sim.key(1, 4, 0);
    QVERIFY(m_spy->waitFor("diagHardKeyPressed", 4));
    QCOMPARE(Access().displayCount(), 0);
    QVERIFY(Access().autoScreenOffEnabled());
    // A second release has no shield left to give back.
    Access().displayCount() = 1;
    // The count of 1 set above stands for a shield taken by someone else. A release with no held
    // key before it must not use that one up.
    sim.key(1, 4, 0);
    QVERIFY(m_spy->waitFor("diagHardKeyPressed", 5));
    QCOMPARE(Access().displayCount(), 1);
}

void TestKeys::pressedKeyLeavesNoShield()
{
    VehicleSim::instance().key(1, 3, 1);
    QVERIFY(m_spy->waitFor("diagHardKeyPressed"));
    QCOMPARE(Access().displayCount(), 0);
    QVERIFY(Access().autoScreenOffEnabled());
    // A panel key does not touch the screen-off shields.
    Access().displayCount() = 2;
    // State 2 would take a shield on a wheel key, so the unchanged count shows that the key type
    // decides.
    VehicleSim::instance().key(0, 0, 2);
    QVERIFY(m_spy->waitFor("diagHardKeyPressed", 2));
    QCOMPARE(Access().displayCount(), 2);
}

void TestKeys::screenOffShieldCount()
{
    m_ctrl->auto_Displayoff_Shield();
    m_ctrl->auto_Displayoff_Shield();
    QCOMPARE(Access().displayCount(), 2);
    QVERIFY(!Access().autoScreenOffEnabled());
    m_ctrl->auto_Displayoff_Unshield();
    // One of the two shields is still held, so screen-off has to stay disabled until the count
    // reaches 0.
    QVERIFY(!Access().autoScreenOffEnabled());
    m_ctrl->auto_Displayoff_Unshield();
    QVERIFY(Access().autoScreenOffEnabled());
    // One release too many: the count stops at 0, since a negative one would swallow a later
    // shield.
    m_ctrl->auto_Displayoff_Unshield();
    QCOMPARE(Access().displayCount(), 0);
    QVERIFY(Access().autoScreenOffEnabled());
}

void TestKeys::encoderBurst()
{
    VehicleSim& sim = VehicleSim::instance();
    sim.rotate(0, 1);
    sim.rotate(0, 1);
    QVERIFY(m_spy->waitFor("diagHardKeyPressed", 2));
    // The first step is signalled at once. The second arrives before the burst timer has run out,
    // so it raises the total to 2 without a rotation signal of its own.
    QCOMPARE(m_spy->records(), (QStringList{"hkNoseEncoderRotated(1,0)", "diagHardKeyPressed(1,255,0,0)",
                                            "diagHardKeyPressed(1,255,0,0)"}));
    QCOMPARE(Access().volVal(), 2);
    QVERIFY(!Access().volChangeReady());
    QVERIFY(Access().volChangeTimer()->isActive());
    QCOMPARE(Access().volChangeTimer()->interval(), 200);

    // A shielded direction and an unknown one change nothing but still reach the diagnosis.
    m_ctrl->setHardKeyShieldState(0x0400, 1);
    // Bit 0x0400 blocks direction 1, and direction 2 is not known. Had the two turns of 3 steps
    // counted, the total would be 8 and not 2.
    sim.rotate(1, 3);
    sim.rotate(2, 3);
    QVERIFY(m_spy->waitFor("diagHardKeyPressed", 4));
    QCOMPARE(Access().volVal(), 2);
    QCOMPARE(m_spy->count("hkNoseEncoderRotated"), 1);
    // The first three records belong to the burst above. Only the two diagnosis signals may
    // follow, with the direction as their third value.
    QCOMPARE(m_spy->records().mid(3), (QStringList{"diagHardKeyPressed(1,255,1,0)", "diagHardKeyPressed(1,255,2,0)"}));
}

// Status 0 takes a shield and status 1 gives one back. The expected gesture state is 0 while a
// shield is held and 1 when none is.
void TestKeys::gestureShields_data()
{
    QTest::addColumn<QList<QPoint>>("calls"); // (module, status)
    QTest::addColumn<int>("single");
    QTest::addColumn<int>("gestureState");
    QTest::newRow("one shield") << QList<QPoint>{{0, 0}} << 1 << 0;
    QTest::newRow("two modules") << QList<QPoint>{{0, 0}, {5, 0}} << 2 << 0;
    QTest::newRow("shield and release") << QList<QPoint>{{3, 0}, {3, 1}} << 0 << 1;
    QTest::newRow("release at zero") << QList<QPoint>{{0, 1}} << 0 << 1;
    QTest::newRow("module 6 ignored") << QList<QPoint>{{6, 0}} << 0 << 1;
}

void TestKeys::gestureShields()
{
    QFETCH(QList<QPoint>, calls);
    QFETCH(int, single);
    QFETCH(int, gestureState);
    for (const QPoint& call : calls)
        m_ctrl->setGestureShieldState(call.x(), call.y());
    QCOMPARE(Access().singleGestureCount(), single);
    // Both counters must move together, so one expected value serves for the two.
    QCOMPARE(Access().doubleGestureCount(), single);
    QCOMPARE(m_ctrl->getGestureState(), gestureState);
    m_spy->settle();
    // The signal comes once for each call, even for a release at zero or an ignored module that
    // changes no counter.
    QCOMPARE(m_spy->count("gestureStateChangedSignal"), calls.size());
}

void TestKeys::keyTestInjection_data()
{
    QTest::addColumn<int>("keyValue");
    QTest::addColumn<int>("keyStat");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("3 wheel mode") << 3 << 1 << QStringList{"hkMflModPressed(1)", "diagHardKeyPressed(3,1,2,1)"};
    // A wheel key state outside the known ones is passed on as 0: 5 goes in and a release comes
    // out.
    QTest::newRow("7 wheel voice, state 5 is 0")
        << 7 << 5 << QStringList{"hkMflCarplay_VRPressed(0)", "diagHardKeyPressed(7,0,2,1)"};
    QTest::newRow("8 panel mute pressed") << 8 << 0 << QStringList{"hkMflMutePressed(1)", "diagHardKeyPressed(0,1,2,0)"};
    QTest::newRow("11 encoder clockwise")
        << 11 << 1 << QStringList{"hkNoseEncoderRotated(1,0)", "diagHardKeyPressed(1,255,0,0)"};
    // Both directions give the same rotation signal. Only the third value of the diagnosis signal,
    // 0 or 1, tells them apart.
    QTest::newRow("12 encoder anticlockwise")
        << 12 << 1 << QStringList{"hkNoseEncoderRotated(1,0)", "diagHardKeyPressed(1,255,1,0)"};
    QTest::newRow("9 power on") << 9 << 0 << QStringList{"powerNotice(1)"};
    QTest::newRow("13 ignition off") << 13 << 0 << QStringList{"powerIGNOff()", "powerNotice(0)"};
    QTest::newRow("14 sleep out") << 14 << 0 << QStringList{"pSleepout()", "powerNotice(1)"};
    // A value without a case of its own ends as panel mute and keeps the given state 2.
    QTest::newRow("99 panel mute") << 99 << 2 << QStringList{"hkMflMutePressed(2)", "diagHardKeyPressed(0,2,2,0)"};
}

void TestKeys::keyTestInjection()
{
    QFETCH(int, keyValue);
    QFETCH(int, keyStat);
    QFETCH(QStringList, emitted);
    VehicleSim::instance().clearRequests();
    m_ctrl->keyTestFunction(keyValue, keyStat);
    m_spy->settle();
    QCOMPARE(m_spy->records(), emitted);
    // Injected power events are acknowledged like real ones.
    if (emitted.last().startsWith("powerNotice")) {
        // In the power rows powerNotice comes last, so its argument also tells which
        // acknowledgement the vehicle must have received.
        const bool on = emitted.last() == "powerNotice(1)";
        QCOMPARE(VehicleSim::instance().state().powerAck.value, on);
    }
    // init does not set this flag, so each row that gets this far writes it here.
    Access().powerCheckFlag() = 14;
}

// The moc include below has to stay, because a Q_OBJECT class declared in a source file needs its
// generated code compiled into that same file.
QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
