// Reverse camera and navigation relays. The camera slots set the property without notifying it:
// QML follows reverseStatusOn()/reverseStatusOff(), and reverseStatusChanged is QML's own write.
#include "SystemCtrl.h"

#include "SystemLib_Camera.h"

void CSystemCtrl::solt_cameraReverseOn()
{
    m_reverseStatus = false;
    emit reverseStatusOn();
}

void CSystemCtrl::solt_cameraReverseOff()
{
    m_reverseStatus = true;
    emit reverseStatusOff();
}

void CSystemCtrl::slot_sysLib_navi_ResolutionChangeResult(int result)
{
    emit navi_ResolutionChangeResult(result);
}

bool CSystemCtrl::getCameraState()
{
    return m_systemLib_camera && m_systemLib_camera->getCameraState();
}

bool CSystemCtrl::getReverseStatus()
{
    return m_reverseStatus;
}

void CSystemCtrl::setReverseStatus(bool reverseStatus)
{
    m_reverseStatus = reverseStatus;
    emit reverseStatusChanged(reverseStatus);
}
