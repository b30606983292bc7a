// The power adapter against the simulated process/power, animation and common services: events,
// their acknowledgements from the callback thread, the status mapping and the animation flags.
#include <QtTest>

#include <atomic>
#include <thread>

#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "SystemLib_Power.h"

using vehiclesim::Service;

// Qt Test runs init() and cleanup() around every data row, so each row gets a reset simulator, a
// new adapter and an empty recorder. The simulator's trigger calls return how many callbacks they
// reached, which tells an event that was never delivered from one the adapter ignored.
class TestPowerAdapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void powerEventAcknowledged_data();
    void powerEventAcknowledged();
    void invalidEventRepeatsTheLastOne();
    void powerStatusMapping_data();
    void powerStatusMapping();
    void standbyAcknowledged();
    void restartsAndAnimationEnds();
    void openingEndNeedsTheAnimationService();
    void screenStatusGoesToTheCommonService();
    void nullHandlesOnlyLog();
    void eventsRacingReaders();

private:
    // The new adapter starts bare: no registerCallBack() has run on it, and m_spy still watches
    // the destroyed one, so tests that use this check the simulator's state instead of recorded
    // signals.
    void recreate()
    {
        CSystemLib_Power::destroyInstance();
        m_power = CSystemLib_Power::instance();
    }

    CSystemLib_Power* m_power = nullptr;
    SignalRecorder* m_spy = nullptr;
};

void TestPowerAdapter::init()
{
    VehicleSim::instance().reset();
    m_power = CSystemLib_Power::instance();
    m_spy = new SignalRecorder;
    m_spy->watch("power", m_power, &CSystemLib_Power::sysLib_power_powerStatusChanged);
    m_spy->watch("standby", m_power, &CSystemLib_Power::sysLib_power_stdbyinStatusChanged);
    m_spy->watch("mhRestart", m_power, &CSystemLib_Power::sysLib_power_mh_restart);
    m_spy->watch("playEnd", m_power, &CSystemLib_Power::appAnimPlayEnd);
    m_spy->watch("warningEnd", m_power, &CSystemLib_Power::appAnimWarningEnd);
    // The recorder is connected before the registration, so no signal that follows from it can be
    // missed. The requests the registration itself makes are then cleared, leaving only those a
    // test causes.
    m_power->registerCallBack();
    VehicleSim::instance().clearRequests();
}

void TestPowerAdapter::cleanup()
{
    // The adapter goes before the recorder that listens to it.
    CSystemLib_Power::destroyInstance();
    delete m_spy;
    m_spy = nullptr;
    // Nothing may be pending when the simulator drops its queues.
    VehicleSim::instance().waitIdle(std::chrono::milliseconds(10000));
    VehicleSim::instance().reset();
}

void TestPowerAdapter::powerEventAcknowledged_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("ackPowerOn");
    QTest::newRow("0 off") << 0 << false;
    QTest::newRow("1 on") << 1 << true;
    QTest::newRow("2 second off counts as on") << 2 << true;
    QTest::newRow("3 second on") << 3 << true;
}

void TestPowerAdapter::powerEventAcknowledged()
{
    QFETCH(int, event);
    QFETCH(bool, ackPowerOn);
    int delivered = 0;
    // Exactly one callback must be reached. For event 2 the acknowledgement carries true, while
    // the signal and getPowerEventStatus() still carry the 2 itself.
    const vehiclesim::Ack ack = VehicleSim::instance().power(event, &delivered);
    QCOMPARE(delivered, 1);
    QVERIFY(ack.received);
    QCOMPARE(ack.value, ackPowerOn);
    QVERIFY(ack.ok);
    QVERIFY(m_spy->waitFor("power"));
    QCOMPARE(m_spy->argsOf("power"), (QList<QVariantList>{{event}}));
    QCOMPARE(m_power->getPowerEventStatus(), event);
}

void TestPowerAdapter::invalidEventRepeatsTheLastOne()
{
    VehicleSim::instance().power(1);
    // 7 lies outside 0 to 3, so the adapter falls back on the stored 1: the acknowledgement is
    // true, a second signal with 1 goes out and the stored status stays 1.
    const vehiclesim::Ack ack = VehicleSim::instance().power(7);
    QVERIFY(ack.received);
    QVERIFY(ack.value);
    QVERIFY(m_spy->waitFor("power", 2));
    QCOMPARE(m_spy->argsOf("power"), (QList<QVariantList>{{1}, {1}}));
    QCOMPARE(m_power->getPowerEventStatus(), 1);
}

void TestPowerAdapter::powerStatusMapping_data()
{
    QTest::addColumn<bool>("platformOn");
    QTest::addColumn<int>("status");
    // The service fills 0 for powered on and 1 for powered off.
    QTest::newRow("service 0 is on") << true << 1;
    QTest::newRow("service 1 is off") << false << 0;
}

void TestPowerAdapter::powerStatusMapping()
{
    QFETCH(bool, platformOn);
    QFETCH(int, status);
    // Only the simulated state changes and no event is sent, so the getter has to ask the service.
    VehicleSim::instance().update([platformOn](vehiclesim::State& s) { s.poweredOn = platformOn; });
    QCOMPARE(m_power->getPowerStatus(), status);
}

void TestPowerAdapter::standbyAcknowledged()
{
    const vehiclesim::Ack ack = VehicleSim::instance().standby();
    QVERIFY(ack.received);
    QVERIFY(ack.value);
    QVERIFY(ack.ok);
    QVERIFY(m_spy->waitFor("standby"));
}

void TestPowerAdapter::restartsAndAnimationEnds()
{
    QVERIFY(!m_power->getAppAnimPlayEnd());
    QVERIFY(!m_power->getAppAnimWarningEnd());
    QCOMPARE(VehicleSim::instance().mediaHubExit(), 1);
    // The warning end comes first, to show that the two flags are separate: anim(1) sets only the
    // warning flag, and anim(0) then sets the play flag.
    QCOMPARE(VehicleSim::instance().anim(1), 1);
    QVERIFY(m_spy->waitFor("warningEnd"));
    QVERIFY(m_power->getAppAnimWarningEnd());
    QVERIFY(!m_power->getAppAnimPlayEnd());
    QCOMPARE(VehicleSim::instance().anim(0), 1);
    QVERIFY(m_spy->waitFor("playEnd"));
    QVERIFY(m_power->getAppAnimPlayEnd());
    // This needs no wait of its own, because the restart was sent before both animation ends that
    // have been waited for.
    QCOMPARE(m_spy->count("mhRestart"), 1);
}

void TestPowerAdapter::openingEndNeedsTheAnimationService()
{
    recreate();
    VehicleSim::instance().clearRequests();
    m_power->appAnimOpeningend();
    QCOMPARE(VehicleSim::instance().state().openingEndRequests, 0);
    m_power->attchAppAnim();
    // The second attach must reuse the first handle, so one attach request is counted below.
    m_power->attchAppAnim();
    m_power->appAnimOpeningend();
    QCOMPARE(VehicleSim::instance().state().openingEndRequests, 1);
    QCOMPARE(simRequests("app_anim_attach").size(), 1);
}

void TestPowerAdapter::screenStatusGoesToTheCommonService()
{
    m_power->setScreenStatus(1, 0, 1);
    const auto lcd = VehicleSim::instance().state().lcd;
    QCOMPARE(lcd[0], 1);
    QCOMPARE(lcd[1], 0);
    QCOMPARE(lcd[2], 1);
}

void TestPowerAdapter::nullHandlesOnlyLog()
{
    // The null attaches are set up between the reset and recreate(), so the new adapter can never
    // obtain a real handle. With no animation handle nothing is registered, and anim(0) reaches 0
    // callbacks.
    VehicleSim::instance().reset();
    VehicleSim::instance().setAttachNull(Service::Anim, true);
    VehicleSim::instance().setAttachNull(Service::Common, true);
    recreate();
    m_power->registerCallBack();
    VehicleSim::instance().clearRequests();
    m_power->setScreenStatus(1, 1, 0);
    m_power->appAnimOpeningend();
    QVERIFY(simRequests("app_common_set_car_lcd_off").isEmpty());
    QVERIFY(simRequests("app_anim_opening_end").isEmpty());
    QCOMPARE(VehicleSim::instance().anim(0), 0);
    // The process service needs no attach: its events still arrive and are acknowledged.
    QVERIFY(VehicleSim::instance().power(0).received);
}

void TestPowerAdapter::eventsRacingReaders()
{
    std::atomic<bool> done{false};
    std::thread platform([&done] {
        for (int i = 0; i < 40; ++i) {
            VehicleSim::instance().power(i % 4);
            VehicleSim::instance().anim(0);
            VehicleSim::instance().anim(1);
        }
        done.store(true);
    });
    // The result is collected here and checked after join(), because a failing QVERIFY returns at
    // once and destroying a thread that is still joinable ends the program.
    bool inRange = true;
    for (int i = 0; !done.load(); ++i) {
        const int status = m_power->getPowerEventStatus();
        inRange = inRange && status >= 0 && status <= 3;
        m_power->getAppAnimPlayEnd();
        m_power->getAppAnimWarningEnd();
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    platform.join();
    QVERIFY(inRange);
    // The last round has i = 39, and 39 % 4 = 3.
    QCOMPARE(m_power->getPowerEventStatus(), 3);
    QVERIFY(m_power->getAppAnimPlayEnd());
    QVERIFY(m_power->getAppAnimWarningEnd());
    QVERIFY(m_spy->waitFor("power", 40));
}

QTEST_GUILESS_MAIN(TestPowerAdapter)
#include "tst_power_adapter.moc"
