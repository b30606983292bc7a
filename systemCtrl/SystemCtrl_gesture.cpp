// Gestures (placeholders until the area is built).
#include "SystemCtrl.h"

int CSystemCtrl::getGestureState()
{
    return 0;
}

void CSystemCtrl::setGestureState(int)
{
}

void CSystemCtrl::reqLockTouch()
{
}

void CSystemCtrl::reqUnlockTouch()
{
}

double CSystemCtrl::systemRoundBarAngleSmall(int, int)
{
    return 0;
}

double CSystemCtrl::systemRoundBarAngleBig(int, int)
{
    return 0;
}

void CSystemCtrl::onIPCServerFromGestureReceiveData(IPCServiceReceivedInfo, GestureDate)
{
}

void CSystemCtrl::onGestureSignal(GestureInfo)
{
}

void CSystemCtrl::onTwoTingerRotating(int)
{
}

void CSystemCtrl::onTouchRelease(double, double)
{
}
