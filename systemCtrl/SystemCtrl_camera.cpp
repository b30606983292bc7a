// Reverse camera and navigation resolution (placeholders until the area is built).
#include "SystemCtrl.h"

bool CSystemCtrl::getReverseStatus()
{
    return false;
}

void CSystemCtrl::setReverseStatus(bool)
{
}

bool CSystemCtrl::getCameraState()
{
    return false;
}

void CSystemCtrl::solt_cameraReverseOn()
{
}

void CSystemCtrl::solt_cameraReverseOff()
{
}

void CSystemCtrl::slot_sysLib_navi_ResolutionChangeResult(int)
{
}
