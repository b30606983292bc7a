// Gestures from the event filter and from the gesture service, regions and shields, touch checks
// feeding the screen-off timer, the touch-lock attribute and the round-bar angles.
#include <QtTest>

#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "VehicleSim.h"

namespace {
// Sends gestures to the controller by two routes: straight into onGestureSignal, and through the
// simulator's gesture service. The direct route has its effect before the call returns, so it is
// checked at once, while service events arrive through another thread and are awaited with QTRY
// macros. In both, type 1 is one finger, 5 two fingers and 4 the screenshot gesture, and
// directions 1 to 4 are left, right, up and down. The remaining tests cover the screen-off timer,
// the touch lock and the round bar.
GestureInfo gesture(int type, int direction, QList<PointInfo> points)
{
    GestureInfo info;
    info.type = type;
    info.direction = direction;
    info.points = points;
    return info;
}
} // namespace

class TestGesture : public QObject
{
    Q_OBJECT
    CSystemCtrl* ctrl = nullptr;

private slots:
    void initTestCase()
    {
        // The simulator is created before the controller, so it is already there when the
        // controller is set up.
        VehicleSim::instance();
        ctrl = SystemCtrlTestAccess::controller();
        QVERIFY(ctrl);
    }
    // Qt Test calls init before each test function and each data row, so a test may leave gestures
    // shielded or switched off without affecting the next.
    void init()
    {
        SystemCtrlTestAccess().setGestureShields(0, 0);
        ctrl->setGestureState(1);
    }

    // Rows sit on both sides of a limit. A left swipe counts from x 833 but not at 832, a right
    // swipe at 127 but not at 128, and a downward one at y 159 but not at 160. Two fingers count
    // at y 161 but not at 1120, and a single-finger upward swipe is accepted even at y 900.
    void filterRegions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QByteArray>("signal"); // empty: nothing emitted
        QTest::newRow("left at 832 ignored") << 1 << 1 << 832.0 << 300.0 << QByteArray();
        QTest::newRow("left at 833") << 1 << 1 << 833.0 << 300.0 << QByteArray(SIGNAL(singleFingerGestureSignals_Left(double,double)));
        QTest::newRow("right at 127") << 1 << 2 << 127.0 << 300.0 << QByteArray(SIGNAL(singleFingerGestureSignals_Right(double,double)));
        QTest::newRow("right at 128 ignored") << 1 << 2 << 128.0 << 300.0 << QByteArray();
        QTest::newRow("up anywhere") << 1 << 3 << 500.0 << 900.0 << QByteArray(SIGNAL(singleFingerGestureSignals_Up(double,double)));
        QTest::newRow("down from the top") << 1 << 4 << 500.0 << 159.0 << QByteArray(SIGNAL(singleFingerGestureSignals_Down(double,double)));
        QTest::newRow("down below 160 ignored") << 1 << 4 << 500.0 << 160.0 << QByteArray();
        QTest::newRow("two fingers up") << 5 << 3 << 500.0 << 161.0 << QByteArray(SIGNAL(doubleFingerGestureSignals_Up()));
        QTest::newRow("two fingers at 1120 ignored") << 5 << 4 << 500.0 << 1120.0 << QByteArray();
    }
    void filterRegions()
    {
        QFETCH(int, type);
        QFETCH(int, direction);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QByteArray, signal);
        // All six signals are watched, so a wrong one is caught as well as a missing one. An empty
        // expected signal matches none of them and requires every count to be 0.
        const char* all[] = {SIGNAL(singleFingerGestureSignals_Left(double,double)),
                             SIGNAL(singleFingerGestureSignals_Right(double,double)),
                             SIGNAL(singleFingerGestureSignals_Up(double,double)),
                             SIGNAL(singleFingerGestureSignals_Down(double,double)),
                             SIGNAL(doubleFingerGestureSignals_Up()), SIGNAL(doubleFingerGestureSignals_Down())};
        QList<QSignalSpy*> spies;
        for (const char* s : all)
            spies << new QSignalSpy(ctrl, s);
        ctrl->onGestureSignal(gesture(type, direction, {PointInfo{x, y}}));
        for (int i = 0; i < spies.size(); ++i)
            QCOMPARE(spies[i]->count(), signal == QByteArray(all[i]) ? 1 : 0);
        qDeleteAll(spies);
    }

    void shieldsDropFilterAndServiceGesturesButNotScreenshots()
    {
        SystemCtrlTestAccess().setGestureShields(1, 1);
        ctrl->setGestureState(0);
        QSignalSpy left(ctrl, SIGNAL(singleFingerGestureSignals_Left(double,double)));
        QSignalSpy twoUp(ctrl, SIGNAL(doubleFingerGestureSignals_Up()));
        QSignalSpy shot(ctrl, SIGNAL(reqScreenShot()));
        // Without the shields, both of the next gestures lie where they would be reported: x 900
        // is past the left swipe's limit, and y 500 is between the two-finger limits.
        ctrl->onGestureSignal(gesture(1, 1, {PointInfo{900, 300}}));
        ctrl->onGestureSignal(gesture(5, 3, {PointInfo{500, 500}}));
        ctrl->onGestureSignal(gesture(4, 0, {PointInfo{10, 10}, PointInfo{900, 100}}));
        QCOMPARE(shot.count(), 1);
        // Through the real gesture server and its thread.
        std::string error;
        QVERIFY2(VehicleSim::instance().gesture(1, 1, 900, 300, &error), error.c_str());
        // Sent after the left swipe, so waiting for its screenshot gives the swipe time to arrive;
        // a count of 0 read straight after sending would prove nothing. From the service, one
        // point is enough for a screenshot.
        QVERIFY2(VehicleSim::instance().gesture(4, 0, 10, 10, &error), error.c_str());
        QTRY_COMPARE(shot.count(), 2);
        QCOMPARE(left.count(), 0);
        QCOMPARE(twoUp.count(), 0);
    }

    void serviceGesturesReachQmlOnTheGuiThread()
    {
        QSignalSpy right(ctrl, SIGNAL(singleFingerGestureSignals_Right(double,double)));
        QThread* emittedOn = nullptr;
        // A directly connected lambda runs in whichever thread emits, so it records whether the
        // controller moved the event from the service's thread to this one.
        connect(ctrl, &CSystemCtrl::singleFingerGestureSignals_Right, this,
                [&emittedOn] { emittedOn = QThread::currentThread(); }, Qt::DirectConnection);
        std::string error;
        // At x 700 a right swipe from the event filter would be ignored, since that route needs x
        // below 128.
        QVERIFY2(VehicleSim::instance().gesture(1, 2, 700, 40, &error), error.c_str());
        QTRY_COMPARE(right.count(), 1);
        QCOMPARE(right.first(), (QVariantList{700.0, 40.0})); // no region test for service gestures
        QCOMPARE(emittedOn, QThread::currentThread());
    }

    void screenshotCorners_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<int>("shots");
        QTest::newRow("right corner") << 900.0 << 100.0 << 1;
        QTest::newRow("below the corner") << 900.0 << 129.0 << 0;
        QTest::newRow("both left") << 200.0 << 100.0 << 0;
    }
    void screenshotCorners()
    {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(int, shots);
        QSignalSpy shot(ctrl, SIGNAL(reqScreenShot()));
        // The corner pair is sent in both orders and must count either way, hence twice the row's
        // shots. The single point that follows must add nothing.
        ctrl->onGestureSignal(gesture(4, 0, {PointInfo{10, 10}, PointInfo{x1, y1}}));
        ctrl->onGestureSignal(gesture(4, 0, {PointInfo{x1, y1}, PointInfo{10, 10}}));
        ctrl->onGestureSignal(gesture(4, 0, {PointInfo{10, 10}}));
        QCOMPARE(shot.count(), 2 * shots);
    }

    // Touch check 3 starts the timer when both flags are true, and check 1 stops it.
    void touchChecksDriveTheScreenOffTimer()
    {
        QTimer* timer = SystemCtrlTestAccess().autoShutScreenTimer();
        std::string error;
        SystemCtrlTestAccess().setAutoScreenOff(true, false, 60000);
        timer->stop();
        QVERIFY2(VehicleSim::instance().touchCheck(3, &error), error.c_str());
        // Wait until the check has been handled before looking at the timer. Otherwise an inactive
        // timer could just mean that the event is still on its way.
        QTRY_COMPARE(SystemCtrlTestAccess().lastTouchCheckType(), 3);
        QVERIFY(!timer->isActive()); // switched off by the user

        SystemCtrlTestAccess().setAutoScreenOff(true, true, 60000);
        QVERIFY(VehicleSim::instance().touchCheck(1, &error));
        QTRY_COMPARE(SystemCtrlTestAccess().lastTouchCheckType(), 1);
        QVERIFY(!timer->isActive());
        QVERIFY(VehicleSim::instance().touchCheck(3, &error));
        QTRY_VERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(VehicleSim::instance().touchCheck(1, &error));
        QTRY_VERIFY(!timer->isActive());
        // Switches the feature off again, so the 60-second setting does not carry over into later
        // tests.
        SystemCtrlTestAccess().setAutoScreenOff(false, false, 0);
    }

    void rotationAndRelease()
    {
        QSignalSpy rotate(ctrl, SIGNAL(twoFingerDirection(int)));
        QSignalSpy release(ctrl, SIGNAL(touchRelase(double,double)));
        ctrl->onTwoTingerRotating(2);
        ctrl->setGestureState(0);
        ctrl->onTwoTingerRotating(1);
        ctrl->onTouchRelease(3.5, 4.5);
        // The second rotation comes after gestures are switched off and is dropped, while the
        // touch release is still passed on.
        QCOMPARE(rotate.count(), 1);
        QCOMPARE(rotate.first().first().toInt(), 2);
        QCOMPARE(release.first(), (QVariantList{3.5, 4.5}));
    }

    void touchLockAttribute()
    {
        const QString path = QDir(qEnvironmentVariable("HMI_TEST_WORK")).filePath("touch_lock");
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The variable is set after the controller was created, so the path has to be looked up
        // when the lock is requested.
        qputenv("HMI_TOUCH_LOCK_PATH", path.toLocal8Bit());
        ctrl->reqLockTouch();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("lock\n"));
        file.close();
        ctrl->reqUnlockTouch();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Exactly one line is expected, so each request replaces the earlier content and does not
        // append to it.
        QCOMPARE(file.readAll(), QByteArray("unlock\n"));
        // A missing attribute is logged, not fatal.
        qputenv("HMI_TOUCH_LOCK_PATH", QByteArray("/nonexistent/dir/touch_lock"));
        ctrl->reqLockTouch();
        qunsetenv("HMI_TOUCH_LOCK_PATH");
    }

    // Angles run clockwise from the top, and -1 means the point is off the ring. The small bar's
    // centre is (132, 132): x 232 is 100 away and gives 90 degrees, while x 200 is only 68 away
    // and gives -1. The big bar's centre is (193, 193): 150 away is on the ring and 196 is outside
    // it.
    void roundBarAngles_data()
    {
        QTest::addColumn<bool>("big");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("angle");
        QTest::newRow("top") << false << 132 << 40 << 0.0;
        QTest::newRow("right") << false << 232 << 132 << 90.0;
        QTest::newRow("bottom") << false << 132 << 232 << 180.0;
        QTest::newRow("left") << false << 32 << 132 << 270.0;
        QTest::newRow("inside the ring") << false << 200 << 132 << -1.0;
        QTest::newRow("centre") << false << 132 << 132 << -1.0;
        QTest::newRow("big right") << true << 343 << 193 << 90.0;
        QTest::newRow("big outside") << true << 193 << 389 << -1.0;
    }
    void roundBarAngles()
    {
        QFETCH(bool, big);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, angle);
        const double got = big ? ctrl->systemRoundBarAngleBig(x, y) : ctrl->systemRoundBarAngleSmall(x, y);
        // Seventeen significant digits identify a double exactly, so a failure message shows even
        // the smallest deviation. A NaN fails here too, because comparing it gives false.
        QVERIFY2(std::abs(got - angle) < 1e-7, qPrintable(QString::number(got, 'g', 17)));
    }

    void roundBarNeverNaN()
    {
        // Covers every whole-pixel position from 0 to 263, including the centre, where no
        // direction is defined.
        for (int y = 0; y < 264; ++y)
            for (int x = 0; x < 264; ++x)
                QVERIFY(!std::isnan(ctrl->systemRoundBarAngleSmall(x, y)));
    }
};

QTEST_MAIN(TestGesture)
#include "tst_gesture.moc"
