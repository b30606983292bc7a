// Window layers of other processes (placeholders until the area is built).
#include "SystemCtrl.h"

void CSystemCtrl::changWindowlayer(int, int)
{
}

void CSystemCtrl::changWindowlayerState(int, int)
{
}

void CSystemCtrl::hmiSendToACServiceMessage(int)
{
}

void CSystemCtrl::setHmiWorkStateToMini()
{
}

void CSystemCtrl::hmiSendToGestureServiceMessage(int)
{
}

void CSystemCtrl::hmiDashboardOverLay(int, int)
{
}

void CSystemCtrl::closeOverLay()
{
}

int CSystemCtrl::getvideoBlackFlag()
{
    return 0;
}

void CSystemCtrl::setvideoBlackFlag(int)
{
}

void CSystemCtrl::menuBarVisibleCtrl(bool, int)
{
}

bool CSystemCtrl::getActionFlagForCarPlay()
{
    return false;
}

void CSystemCtrl::setActionFlagForCarPlay(bool)
{
}

bool CSystemCtrl::getHmiMiniExitState()
{
    return false;
}

void CSystemCtrl::onIPCServerReceiveData(IPCServiceReceivedInfo, void*, int)
{
}
