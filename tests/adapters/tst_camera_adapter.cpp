// The camera adapter against the simulated V4L service: the state at registration and the
// reverse-status callback.
#include <QtTest>

#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "SystemLib_Camera.h"
#include "Systemlib_Navi.h"

// Puts the camera adapter through a simulated vehicle and checks which of its two signals comes
// out. A test seeds a reverse status in VehicleSim or injects one, registers the adapter's
// callback, lets the recorder settle and compares the signals as text such as "on()". The adapter
// is fetched inside the tests by create, not in init, so that a state or a null handle can be in
// place first. cleanup then takes the adapter down before the recorder and the simulator.
class TestCameraAdapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registrationReportsCurrentState_data();
    void registrationReportsCurrentState();
    void reverseCallback_data();
    void reverseCallback();
    void nullHandleReadsOff();
    void naviAdapterIsASingleton();

private:
    // Must run before registerV4lCallBack: registration already emits on or off, which a recorder
    // connected later would miss.
    void create()
    {
        m_camera = CSystemLib_Camera::instance();
        m_spy = new SignalRecorder;
        m_spy->watch("on", m_camera, &CSystemLib_Camera::cameraReverseStatusOn);
        m_spy->watch("off", m_camera, &CSystemLib_Camera::cameraReverseStatusOff);
    }

    CSystemLib_Camera* m_camera = nullptr;
    SignalRecorder* m_spy = nullptr;
};

void TestCameraAdapter::init()
{
    VehicleSim::instance().reset();
}

void TestCameraAdapter::cleanup()
{
    // naviAdapterIsASingleton never calls create, so this also runs with m_spy null, where delete
    // does nothing.
    CSystemLib_Camera::destroyInstance();
    delete m_spy;
    m_spy = nullptr;
    // Nothing may be pending when the simulator drops its queues.
    VehicleSim::instance().waitIdle(std::chrono::milliseconds(10000));
    VehicleSim::instance().reset();
}

void TestCameraAdapter::registrationReportsCurrentState_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("off") << 0 << QStringList{"off()"};
    QTest::newRow("on 1") << 1 << QStringList{"on()"};
    QTest::newRow("on 2") << 2 << QStringList{"on()"};
    // A 3 read at registration counts as off, while a 3 arriving through the callback emits
    // nothing, as the last row of reverseCallback_data expects.
    QTest::newRow("3 reads off") << 3 << QStringList{"off()"};
}

void TestCameraAdapter::registrationReportsCurrentState()
{
    QFETCH(int, status);
    QFETCH(QStringList, records);
    VehicleSim::instance().update([status](vehiclesim::State& s) { s.reverseStatus = static_cast<unsigned char>(status); });
    create();
    m_camera->registerV4lCallBack();
    m_spy->settle();
    QCOMPARE(m_spy->records(), records);
    QCOMPARE(m_camera->getCameraState(), status == 1 || status == 2);
}

void TestCameraAdapter::reverseCallback_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("0 off") << 0 << QStringList{"off()"};
    QTest::newRow("1 on") << 1 << QStringList{"on()"};
    QTest::newRow("2 on") << 2 << QStringList{"on()"};
    QTest::newRow("3 ignored") << 3 << QStringList{};
}

void TestCameraAdapter::reverseCallback()
{
    QFETCH(int, status);
    QFETCH(QStringList, records);
    create();
    m_camera->registerV4lCallBack();
    m_spy->settle();
    // Drops the off() recorded at registration, leaving only what the callback adds.
    m_spy->clear();
    QCOMPARE(VehicleSim::instance().reverse(status), 1);
    QVERIFY(VehicleSim::instance().waitIdle());
    m_spy->settle();
    QCOMPARE(m_spy->records(), records);
    // Other events are not the reverse status.
    m_camera->notifyAppV4lCallBack(1, 1, nullptr);
    // Status 1 would have added an on() if the event had been APP_V4L_EVENT_REVERSE_STATUS (2).
    m_spy->settle();
    QCOMPARE(m_spy->records(), records);
}

void TestCameraAdapter::nullHandleReadsOff()
{
    VehicleSim::instance().setAttachNull(vehiclesim::Service::V4l, true);
    // With a working handle a 2 would read as on, so the off() below can only come from the
    // null-handle fallback.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.reverseStatus = 2; });
    create();
    m_camera->registerV4lCallBack();
    m_spy->settle();
    QCOMPARE(m_spy->records(), QStringList{"off()"});
    QCOMPARE(VehicleSim::instance().reverse(1), 0);
}

void TestCameraAdapter::naviAdapterIsASingleton()
{
    CSystemLib_Navi* navi = CSystemLib_Navi::instance();
    QCOMPARE(CSystemLib_Navi::instance(), navi);
    QSignalSpy spy(navi, &CSystemLib_Navi::sysLib_navi_ResolutionChangeResult);
    emit navi->sysLib_navi_ResolutionChangeResult(4);
    QCOMPARE(spy.size(), 1);
    CSystemLib_Navi::destroyInstance();
    // instance() has to build a new object after a destroy. The second destroy is needed because
    // cleanup removes only the camera adapter.
    QVERIFY(CSystemLib_Navi::instance() != nullptr);
    CSystemLib_Navi::destroyInstance();
}

QTEST_GUILESS_MAIN(TestCameraAdapter)
#include "tst_camera_adapter.moc"
