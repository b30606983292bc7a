// Power state, ignition, screen-off and warning timers (placeholders until the area is built).
#include "SystemCtrl.h"

int CSystemCtrl::getWakeupFactor()
{
    return 0;
}

void CSystemCtrl::setPowerEnable(int)
{
}

int CSystemCtrl::getPowerEnable()
{
    return 0;
}

int CSystemCtrl::getPowerStatus()
{
    return 0;
}

void CSystemCtrl::setAppAnimOpeningend()
{
}

void CSystemCtrl::attchAppAnim()
{
}

void CSystemCtrl::setPowerState(int, int)
{
}

void CSystemCtrl::setPowerStateForVR(int)
{
}

void CSystemCtrl::setScreenStatus(int)
{
}

void CSystemCtrl::setWarningFlag(bool)
{
}

bool CSystemCtrl::getWarningFlag()
{
    return false;
}

int CSystemCtrl::getpowercheckFlag()
{
    return 0;
}

void CSystemCtrl::setAutoScreenOffTime(bool, int)
{
}

int CSystemCtrl::getAutoScreenOffTime()
{
    return 0;
}

bool CSystemCtrl::getScreenDisplayStatus()
{
    return false;
}

bool CSystemCtrl::getAppAnimPlayEnd()
{
    return false;
}

bool CSystemCtrl::getAppAnimWarningEnd()
{
    return false;
}

void CSystemCtrl::setWarningScreenTimerStart()
{
}

void CSystemCtrl::setWarningScreenTimerStop()
{
}

void CSystemCtrl::slot_sysLib_power_powerStatusChanged(int)
{
}

void CSystemCtrl::slot_sysLib_power_stdbyinStatusChanged()
{
}

void CSystemCtrl::slot_sysLib_HdKey_psleepout()
{
}

void CSystemCtrl::slot_sysLib_HdKey_powerignoff()
{
}

void CSystemCtrl::slot_powerTimerOut()
{
}

void CSystemCtrl::slot_appAnimOpeningendTimer()
{
}

void CSystemCtrl::slot_sysLib_power_mh_restart()
{
}

void CSystemCtrl::slot_sysLib_power_aa_restart()
{
}

void CSystemCtrl::onGestureTypsSignal(int)
{
}

void CSystemCtrl::slot_autoShutScreenTimer()
{
}

void CSystemCtrl::noticeIgnitionStatus(int)
{
}

void CSystemCtrl::slot_warningScreenTimerOut()
{
}

void CSystemCtrl::sendPowerStatusToSource(int)
{
}

void CSystemCtrl::setAutoScreenOffState(bool)
{
}

void CSystemCtrl::autoShutScreenDateInit()
{
}

void CSystemCtrl::gestureCheckFunction(int)
{
}
