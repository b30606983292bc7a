// The touch filter: mouse and touch input on the HMI window become swipes, two-point touches,
// two-finger swipes and rotations, touch down/up and release positions.
#include "InstallEventFilter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Cuts off the fraction of a signal's coordinates so they compare with the whole pixels sent:
// 900.7 becomes 900, where QPointF::toPoint would give 901.
QPoint at(double x, double y)
{
    return QPoint(int(x), int(y));
}

} // namespace

// The tests feed synthetic input to a real window and judge the result by the filter's four
// signals alone.
class TestEventFilter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void mouseSwipe_data();
    void mouseSwipe();
    void touchGestures_data();
    void touchGestures();
    void rotation();
    void cancelledTouchEndsTheTouch();
    void quickItemsDoNotCountTwice();
    void cleanupTestCase();

private:
    void drag(const QPoint& from, const QPoint& to);

    QQuickWindow* m_window = nullptr;
    QTouchDevice* m_touch = nullptr;
    QScopedPointer<QSignalSpy> m_gestures;
    QScopedPointer<QSignalSpy> m_types;
    QScopedPointer<QSignalSpy> m_releases;
    QScopedPointer<QSignalSpy> m_rotations;
};

void TestEventFilter::initTestCase()
{
    QVERIFY(InstallEventFilter::instance());
    // The offscreen platform has no OpenGL.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    // The backend has to be chosen before the first QQuickWindow exists; a later call comes too
    // late.
    m_window = new QQuickWindow;
    m_window->resize(960, 1280);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_touch = QTest::createTouchDevice();
}

// Qt Test runs this before each test function and each data row. New spies start at zero, but the
// filter is one instance throughout, so a test has to finish the touch it starts or its state
// could reach the next one.
void TestEventFilter::init()
{
    InstallEventFilter* filter = InstallEventFilter::instance();
    m_gestures.reset(new QSignalSpy(filter, &InstallEventFilter::gestureSignal));
    m_types.reset(new QSignalSpy(filter, &InstallEventFilter::gestureTypeSignal));
    m_releases.reset(new QSignalSpy(filter, &InstallEventFilter::touchRelease));
    m_rotations.reset(new QSignalSpy(filter, &InstallEventFilter::twoTingerRotating));
}

void TestEventFilter::drag(const QPoint& from, const QPoint& to)
{
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
    // Four even moves, the last exactly on `to`: from (900, 400) to (500, 420) the pointer passes
    // (800, 405), (700, 410) and (600, 415).
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(m_window, from + (to - from) * step / 4);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to);
}

void TestEventFilter::mouseSwipe_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Codes as the rows use them: 1 left, 2 right, 3 up, 4 down.
    QTest::addColumn<int>("direction"); // 0: no gesture
    QTest::newRow("left from the right edge") << QPoint(900, 400) << QPoint(500, 420) << 1;
    QTest::newRow("right") << QPoint(50, 400) << QPoint(400, 380) << 2;
    QTest::newRow("up") << QPoint(480, 1000) << QPoint(470, 600) << 3;
    QTest::newRow("down from the top") << QPoint(480, 40) << QPoint(490, 500) << 4;
    // 20 pixels each way must stay a tap, while the shortest swipe above covers 350; the rows
    // leave the exact threshold open between the two.
    QTest::newRow("too short: a tap") << QPoint(480, 400) << QPoint(500, 420) << 0;
}

void TestEventFilter::mouseSwipe()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, direction);
    drag(from, to);
    if (direction == 0) {
        QCOMPARE(m_gestures->count(), 0);
    } else {
        QCOMPARE(m_gestures->count(), 1);
        const auto info = m_gestures->at(0).at(0).value<GestureInfo>();
        QCOMPARE(info.type, 1);
        QCOMPARE(info.direction, direction);
        QCOMPARE(info.points.size(), 1);
        // The swipe is located where it started: the regions of the HMI are start regions.
        QCOMPARE(at(info.points[0].x, info.points[0].y), from);
    }
    // These checks hold for the tap row too: a press and its release give one TouchDown and one
    // TouchUp whether or not a gesture came of it, and the four moves between add none.
    QCOMPARE(m_types->count(), 2);
    QCOMPARE(m_types->at(0).at(0).toInt(), int(InstallEventFilter::TouchDown));
    QCOMPARE(m_types->at(1).at(0).toInt(), int(InstallEventFilter::TouchUp));
    QCOMPARE(m_releases->count(), 1);
    QCOMPARE(at(m_releases->at(0).at(0).toDouble(), m_releases->at(0).at(1).toDouble()), to);
}

void TestEventFilter::touchGestures_data()
{
    QTest::addColumn<QPoint>("p0");
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("move");
    // Type 4 is the two-point touch, 5 the two-finger swipe.
    QTest::addColumn<int>("lastType");
    QTest::addColumn<int>("direction");
    QTest::newRow("two corners held still") << QPoint(10, 10) << QPoint(900, 100) << QPoint(0, 0) << 4 << 0;
    QTest::newRow("two fingers up") << QPoint(300, 900) << QPoint(600, 900) << QPoint(0, -300) << 5 << 3;
    QTest::newRow("two fingers down") << QPoint(300, 300) << QPoint(600, 300) << QPoint(0, 300) << 5 << 4;
}

void TestEventFilter::touchGestures()
{
    QFETCH(QPoint, p0);
    QFETCH(QPoint, p1);
    QFETCH(QPoint, move);
    QFETCH(int, lastType);
    QFETCH(int, direction);
    // Each statement sends one touch event, when its temporary sequence object is destroyed.
    // Finger 0 is therefore listed again as stationary when finger 1 lands; otherwise that event
    // would hold one point only.
    QTest::touchEvent(m_window, m_touch).press(0, p0, m_window);
    QTest::touchEvent(m_window, m_touch).stationary(0).press(1, p1, m_window);
    for (int step = 1; step <= 3; ++step)
        QTest::touchEvent(m_window, m_touch).move(0, p0 + move * step / 3, m_window).move(1, p1 + move * step / 3, m_window);
    QTest::touchEvent(m_window, m_touch).release(0, p0 + move, m_window).release(1, p1 + move, m_window);

    // The two-point touch comes as the second finger lands, a swipe at the release.
    QVERIFY(m_gestures->count() >= 1);
    const auto touch = m_gestures->at(0).at(0).value<GestureInfo>();
    QCOMPARE(touch.type, 4);
    QCOMPARE(touch.points.size(), 2);
    QCOMPARE(at(touch.points[0].x, touch.points[0].y), p0);
    QCOMPARE(at(touch.points[1].x, touch.points[1].y), p1);
    const auto last = m_gestures->last().at(0).value<GestureInfo>();
    QCOMPARE(last.type, lastType);
    QCOMPARE(last.direction, direction);
    QCOMPARE(m_gestures->count(), lastType == 4 ? 1 : 2);
    QCOMPARE(m_rotations->count(), 0);
    // Two fingers, yet one TouchDown and one TouchUp: the touch counts as a whole, not per finger.
    QCOMPARE(m_types->count(), 2);
    // Once each: the mouse events Qt makes from unhandled touch are not counted again.
    QCOMPARE(m_releases->count(), 1);
}

void TestEventFilter::rotation()
{
    const QPoint centre(480, 640);
    QTest::touchEvent(m_window, m_touch).press(0, centre + QPoint(-200, 0), m_window).press(1, centre + QPoint(200, 0), m_window);
    // Turn the two fingers by 45 degrees, clockwise on the screen.
    for (int degrees = 15; degrees <= 45; degrees += 15) {
        // The offset leads from the centre to finger 1, with finger 0 opposite. At 45 degrees it
        // is (141, 141), which puts finger 1 at (621, 781), right of and below the centre. Screen
        // y grows downwards, so a growing angle turns clockwise.
        const double r = qDegreesToRadians(double(degrees));
        const QPoint offset(int(200 * std::cos(r)), int(200 * std::sin(r)));
        QTest::touchEvent(m_window, m_touch).move(0, centre - offset, m_window).move(1, centre + offset, m_window);
    }
    QTest::touchEvent(m_window, m_touch).release(0, centre, m_window).release(1, centre, m_window);
    QCOMPARE(m_rotations->count(), 1);
    QCOMPARE(m_rotations->at(0).at(0).toInt(), int(InstallEventFilter::Clockwise));
    // A rotation is not also a swipe.
    for (const QList<QVariant>& args : qAsConst(*m_gestures))
        QVERIFY(args.at(0).value<GestureInfo>().type != 5);
}

void TestEventFilter::cancelledTouchEndsTheTouch()
{
    QTest::touchEvent(m_window, m_touch).press(0, QPoint(100, 100), m_window);
    QTest::touchEvent(m_window, m_touch).move(0, QPoint(400, 100), m_window);
    // A cancel built this way carries no touch points, so there is no position for touchRelease to
    // report. sendEvent delivers it before returning, so the spies can be read at once.
    QTouchEvent cancel(QEvent::TouchCancel, m_touch);
    QCoreApplication::sendEvent(m_window, &cancel);
    // Touch down then up, so that what waits for the release is not left waiting; no swipe.
    QCOMPARE(m_types->count(), 2);
    QCOMPARE(m_types->at(1).at(0).toInt(), int(InstallEventFilter::TouchUp));
    QCOMPARE(m_gestures->count(), 0);
    QCOMPARE(m_releases->count(), 0);
}

void TestEventFilter::quickItemsDoNotCountTwice()
{
    // Events sent to the items inside the window pass the filter too; they are not windows.
    QQuickItem item(m_window->contentItem());
    // A press without a release is enough, as a counted one would already show as a TouchDown.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&item, &press);
    QCOMPARE(m_types->count(), 0);
}

void TestEventFilter::cleanupTestCase()
{
    // The window goes first, while the filter still exists, and the spies go before the filter
    // they listen to.
    delete m_window;
    m_gestures.reset();
    m_types.reset();
    m_releases.reset();
    m_rotations.reset();
    InstallEventFilter::destroyInstance();
}

QTEST_MAIN(TestEventFilter)
#include "tst_eventfilter.moc"
