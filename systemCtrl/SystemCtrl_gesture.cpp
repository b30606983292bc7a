// Gestures from the HMI's own event filter (GUI thread) and from the gesture service (IPC thread),
// filtered by screen region and the gesture shields; touch checks feed the screen-off timer.
#include "SystemCtrl.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "SystemLog.h"

namespace {

// Turns gestures from two sources into the same QML signals. Events from the HMI are checked
// against screen regions and the two shield counts; service records first move to the controller's
// thread and are then either a touch check, which drives the screen-off timer, or a gesture, which
// is checked against m_gestureState instead. The touch lock and the round bar angles are separate
// helpers that share none of this state.
constexpr int kGestureSingle = 1;
constexpr int kGestureCorners = 4;
constexpr int kGestureDouble = 5;
constexpr int kLeft = 1, kRight = 2, kUp = 3, kDown = 4;
constexpr int kTouchDown = 1, kTouchReleased = 3;

const char kTouchLockAttribute[] =
    "/sys/devices/soc0/soc.7/2100000.aips-bus/21a8000.i2c/i2c-1/1-0020/synaptics_dsx.0/inputs/touch_lock";

// Both corner boxes are 250 wide and 128 high, borders included.
bool inLeftCorner(const PointInfo& p) { return p.x >= 0 && p.x <= 250 && p.y >= 0 && p.y <= 128; }
bool inRightCorner(const PointInfo& p) { return p.x >= 710 && p.x <= 960 && p.y >= 0 && p.y <= 128; }

// Angle of (x, y) around centre (c, c) from the top point (c, 0), in degrees; -1 outside the ring.
double roundBarAngle(int x, int y, int centre, int innerRadius, int outerRadius)
{
    const int dx = centre - x, dy = centre - y;
    const double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // Both limits are exclusive. With a positive inner radius this also keeps r above zero, which
    // the division below relies on.
    if (!(r > innerRadius && r < outerRadius))
        return -1.0;
    // a2 is the squared distance from the touch to the top point (c, 0), the side opposite the
    // wanted angle. The law of cosines then uses r and c as the other two sides. For centre 132
    // and touch (232, 132), r is 100, a2 is 27424 and the cosine is 0, giving 90 degrees.
    const int ay = 0 - y;
    const double a2 = static_cast<double>(dx * dx + ay * ay);
    const double b = r, c = centre;
    // Rounding can push the cosine a hair past 1 on the top line; acos would give NaN there.
    const double cosine = std::max(-1.0, std::min(1.0, (b * b + c * c - a2) / (2 * b * c)));
    double angle = std::acos(cosine) * 180 / 3.141592654;
    // acos only covers 0 to 180, so the left half is mirrored: (32, 132) also yields 90 at first
    // and becomes 270.
    if (x < centre)
        angle = 360 - angle;
    return angle;
}

} // namespace

void CSystemCtrl::onGestureSignal(GestureInfo gestureInfo)
{
    if (gestureInfo.points.isEmpty())
        return;
    const PointInfo p = gestureInfo.points.first();
    switch (gestureInfo.type) {
    case kGestureSingle:
        if (m_singleGestureCount != 0)
            return;
        // Left, right and down count only near an edge, while up is taken anywhere. A left swipe
        // at x 900 passes and one at x 800 is dropped.
        if (gestureInfo.direction == kLeft && p.x > 832)
            emit singleFingerGestureSignals_Left(p.x, p.y);
        else if (gestureInfo.direction == kRight && p.x < 128)
            emit singleFingerGestureSignals_Right(p.x, p.y);
        else if (gestureInfo.direction == kUp)
            emit singleFingerGestureSignals_Up(p.x, p.y);
        else if (gestureInfo.direction == kDown && p.y < 160)
            emit singleFingerGestureSignals_Down(p.x, p.y);
        break;
    case kGestureDouble:
        // Both limits are exclusive, so y 160 and y 1120 are dropped.
        if (m_doubleGestureCount != 0 || !(p.y > 160 && p.y < 1120))
            return;
        if (gestureInfo.direction == kUp)
            emit doubleFingerGestureSignals_Up();
        else if (gestureInfo.direction == kDown)
            emit doubleFingerGestureSignals_Down();
        break;
    case kGestureCorners: {
        // The second point is read below, so a record with one point must stop here. The fingers
        // may come in either order, and no shield count is consulted for the screenshot.
        if (gestureInfo.points.size() < 2)
            return;
        const PointInfo p1 = gestureInfo.points.at(1);
        if ((inLeftCorner(p) && inRightCorner(p1)) || (inRightCorner(p) && inLeftCorner(p1)))
            emit reqScreenShot();
        break;
    }
    default:
        break;
    }
}

void CSystemCtrl::onIPCServerFromGestureReceiveData(IPCServiceReceivedInfo, GestureDate gestureDate)
{
    // Runs on the IPC service's thread: the record is handed to the controller's thread, where the
    // gesture state and the screen-off timer live.
    runOnControllerThread([this, gestureDate] { handleServiceGesture(gestureDate); });
}

void CSystemCtrl::handleServiceGesture(const GestureDate& gestureDate)
{
    if (gestureDate.touchCheck)
        gestureCheckFunction(gestureDate.touchCheckType);
    else
        gestureFunction(gestureDate);
}

void CSystemCtrl::gestureFunction(const GestureDate& date)
{
    const double x = date.x, y = date.y;
    switch (date.gestureKind) {
    case kGestureSingle:
        // State 1 means that no gesture shield is held. Any other state drops single and double
        // gestures alike, and no region is checked on this path.
        if (m_gestureState != 1)
            return;
        switch (date.direction) {
        case kLeft: emit singleFingerGestureSignals_Left(x, y); break;
        case kRight: emit singleFingerGestureSignals_Right(x, y); break;
        case kUp: emit singleFingerGestureSignals_Up(x, y); break;
        case kDown: emit singleFingerGestureSignals_Down(x, y); break;
        default: break;
        }
        break;
    case kGestureDouble:
        if (m_gestureState != 1)
            return;
        if (date.direction == kUp)
            emit doubleFingerGestureSignals_Up();
        else if (date.direction == kDown)
            emit doubleFingerGestureSignals_Down();
        break;
    case kGestureCorners:
        // Only direction 0 asks for the screenshot, whatever m_gestureState is.
        if (date.direction == 0)
            emit reqScreenShot();
        break;
    default:
        break;
    }
}

void CSystemCtrl::gestureCheckFunction(int type)
{
    SYS_LOG(HMI_LOG_ERROR, "CSystemCtrl::gestureCheckFunction() type : %d \n", type);
    m_lastTouchCheckType = type;
    if (type == kTouchDown) {
        // A finger on the screen halts the countdown; its release starts the full time again,
        // provided both screen-off flags are on. Other types are recorded but leave the timer
        // alone.
        m_autoShutScreenTimer->stop();
    } else if (type == kTouchReleased && m_autoScreenOffEnabled && m_autoScreenOffSwitch) {
        m_autoShutScreenTimer->start(m_autoShutScreenTime);
    }
}

void CSystemCtrl::onTwoTingerRotating(int direction)
{
    if (m_gestureState == 1)
        emit twoFingerDirection(direction);
}

void CSystemCtrl::onTouchRelease(double x, double y)
{
    emit touchRelase(x, y);
}

int CSystemCtrl::getGestureState()
{
    return m_gestureState;
}

void CSystemCtrl::setGestureState(int state)
{
    // Sets the state without touching the shield counts, so the next setGestureShieldState
    // replaces it with the value derived from them.
    m_gestureState = state;
    emit gestureStateChangedSignal();
}

void CSystemCtrl::writeTouchLock(const char* text)
{
    // An unset or empty variable selects the built-in attribute path. A failed open or write is
    // logged and not reported to the caller.
    const QByteArray overridePath = qgetenv("HMI_TOUCH_LOCK_PATH");
    const QString path = overridePath.isEmpty() ? QString::fromLatin1(kTouchLockAttribute)
                                                : QString::fromLocal8Bit(overridePath);
    QFile attribute(path);
    if (!attribute.open(QIODevice::WriteOnly) || attribute.write(text) < 0)
        SYS_LOG(HMI_LOG_ERROR, "touch lock attribute %s not writable\n", qPrintable(path));
}

void CSystemCtrl::reqLockTouch()
{
    writeTouchLock("lock\n");
}

void CSystemCtrl::reqUnlockTouch()
{
    writeTouchLock("unlock\n");
}

double CSystemCtrl::systemRoundBarAngleSmall(int x, int y)
{
    // Centre 132, ring between radii 70 and 135: (132, 20) lies 112 above the centre and gives 0,
    // while the centre itself gives -1.
    return roundBarAngle(x, y, 132, 70, 135);
}

double CSystemCtrl::systemRoundBarAngleBig(int x, int y)
{
    // Centre 193, ring between radii 110 and 195: (193, 343) lies 150 below the centre and gives
    // about 180.
    return roundBarAngle(x, y, 193, 110, 195);
}
