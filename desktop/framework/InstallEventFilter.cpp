/*
 * Watches the input events of the whole application and reports touches, swipes, two-finger
 * touches and rotations as signals. eventFilter() reduces mouse and touch events to lists of
 * fingers and feeds them to pressed(), moved() and released(); the mouse counts as finger 0. These
 * share the start and last position of each finger, kept from one press to the next, and
 * m_tracking, which is set only between press and release or cancel. Events are observed, not
 * consumed: the filter returns false on every path.
 */
#include "InstallEventFilter.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QtMath>

InstallEventFilter* InstallEventFilter::m_instance = nullptr;

InstallEventFilter* InstallEventFilter::instance()
{
    // Without a QGuiApplication this returns null, and a later call tries again.
    if (!m_instance && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_instance = new InstallEventFilter;
    return m_instance;
}

void InstallEventFilter::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

InstallEventFilter::InstallEventFilter()
{
    qRegisterMetaType<GestureInfo>("GestureInfo");
    QCoreApplication::instance()->installEventFilter(this);
}

InstallEventFilter::~InstallEventFilter()
{
    // The application may already be gone when the filter is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

static double lineAngle(const QPointF& a, const QPointF& b)
{
    return qRadiansToDegrees(qAtan2(b.y() - a.y(), b.x() - a.x()));
}

bool InstallEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Windows only: Qt Quick re-sends the same input to its items, which must not count twice.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        // A move reports no button, which is 0 and passes the test below; buttons above the left
        // one are ignored. Moves without a press are dropped later by m_tracking.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Mouse events made from touch events were seen as touch already.
        if (mouse->source() != Qt::MouseEventNotSynthesized || mouse->button() > Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            pressed({{0, mouse->localPos()}});
        else if (event->type() == QEvent::MouseMove)
            moved({{0, mouse->localPos()}});
        else {
            // The release position counts as a last move, so that the swipe is measured to where
            // the button went up.
            moved({{0, mouse->localPos()}});
            released(mouse->localPos());
        }
        return false;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        QList<Finger> fingers;
        for (const QTouchEvent::TouchPoint& point : touch->touchPoints()) {
            // A finger that has not moved keeps its last position.
            if (point.state() != Qt::TouchPointStationary)
                fingers.append({point.id(), point.pos()});
        }
        if (fingers.isEmpty())
            return false;
        if (event->type() == QEvent::TouchBegin)
            pressed(fingers);
        else
            moved(fingers);
        // moved() has already taken in the final positions, which released() needs for direction
        // and distance.
        if (event->type() == QEvent::TouchEnd)
            released(fingers.first().pos);
        return false;
    }
    case QEvent::TouchCancel:
        // The fingers are gone as far as the HMI is concerned: a touch-up, nothing else.
        if (m_tracking) {
            m_tracking = false;
            emit gestureTypeSignal(TouchUp);
        }
        return false;
    default:
        return false;
    }
}

void InstallEventFilter::pressed(const QList<Finger>& fingers)
{
    m_tracking = true;
    m_fingerIds.clear();
    m_startPos.clear();
    m_lastPos.clear();
    m_rotationReported = false;
    m_clock.start();
    emit gestureTypeSignal(TouchDown);
    // Records the starting positions; if two fingers land in the same event, it reports the
    // two-point touch at once.
    moved(fingers);
}

void InstallEventFilter::moved(const QList<Finger>& fingers)
{
    if (!m_tracking)
        return;
    // The count before this event tells the landing of the second finger, reported once, from
    // later moves of the two.
    const int before = m_fingerIds.size();
    for (const Finger& finger : fingers) {
        // The first position seen for an id is its start. Ids stay listed after a finger lifts, so
        // the final count covers the fingers seen since the press.
        if (!m_startPos.contains(finger.id)) {
            m_fingerIds.append(finger.id);
            m_startPos.insert(finger.id, finger.pos);
        }
        m_lastPos.insert(finger.id, finger.pos);
    }
    if (m_fingerIds.size() < 2)
        return;
    const QPointF p0 = m_lastPos.value(m_fingerIds[0]);
    const QPointF p1 = m_lastPos.value(m_fingerIds[1]);
    if (before < 2) {
        // The second finger has just landed: a two-point touch.
        m_rotationStart = lineAngle(p0, p1);
        GestureInfo info;
        info.type = 4;
        info.points = {{p0.x(), p0.y()}, {p1.x(), p1.y()}};
        info.fingerCount = 2;
        info.durationMs = int(m_clock.elapsed());
        emit gestureSignal(info);
        return;
    }
    if (m_rotationReported)
        return;
    double turn = lineAngle(p0, p1) - m_rotationStart;
    // Brings the difference into the range above -180 up to 180, since angles jump there: from 170
    // to -170 is -340, which becomes 20, a small clockwise turn.
    while (turn > 180)
        turn -= 360;
    while (turn <= -180)
        turn += 360;
    if (qAbs(turn) >= RotationDegrees) {
        // One report per touch; it also keeps released() from calling the same movement a
        // two-finger swipe.
        m_rotationReported = true;
        // Screen y grows downwards, so a growing angle turns clockwise.
        emit twoTingerRotating(turn > 0 ? Clockwise : CounterClockwise);
    }
}

// Gives 0 for too short a way, else 1 left, 2 right, 3 up, 4 down. The longer axis decides and a
// tie goes to the horizontal: a long enough move by (-80, 30) gives 1.
int InstallEventFilter::fingerDirection(int finger) const
{
    const int id = m_fingerIds.value(finger, -1);
    const QPointF delta = m_lastPos.value(id) - m_startPos.value(id);
    if (qMax(qAbs(delta.x()), qAbs(delta.y())) < SwipeDistance)
        return 0;
    if (qAbs(delta.x()) >= qAbs(delta.y()))
        return delta.x() < 0 ? 1 : 2;
    return delta.y() < 0 ? 3 : 4;
}

void InstallEventFilter::released(const QPointF& lastPoint)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    GestureInfo info;
    info.direction = fingerDirection(0);
    info.fingerCount = m_fingerIds.size();
    // The points reported are where the fingers landed, not where they left.
    for (int id : qAsConst(m_fingerIds))
        info.points.append({m_startPos.value(id).x(), m_startPos.value(id).y()});
    const int firstId = m_fingerIds.value(0, -1);
    // Straight-line way of the first finger, cut to whole units: a move by (30, 40) gives 50.
    info.distance = int(QLineF(m_startPos.value(firstId), m_lastPos.value(firstId)).length());
    info.durationMs = int(m_clock.elapsed());
    // One finger gives type 1, two fingers moving the same way give type 5. With three or more
    // only the touch-up signals below go out.
    if (info.direction != 0 && info.fingerCount == 1) {
        info.type = 1;
        emit gestureSignal(info);
    } else if (info.direction != 0 && info.fingerCount == 2 && !m_rotationReported
               && fingerDirection(1) == info.direction) {
        info.type = 5;
        emit gestureSignal(info);
    }
    emit gestureTypeSignal(TouchUp);
    emit touchRelease(lastPoint.x(), lastPoint.y());
}
