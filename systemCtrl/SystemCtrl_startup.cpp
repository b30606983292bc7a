// Service process start-up and callback registration (placeholders until the area is built).
#include "SystemCtrl.h"

bool CSystemCtrl::getAppProcesState()
{
    return false;
}

void CSystemCtrl::systemCtrlCreatMHClient()
{
}

int CSystemCtrl::getAppSoundProcesState()
{
    return 0;
}

void CSystemCtrl::startAllAppProcess()
{
}

void CSystemCtrl::startHmiDashboardProcess()
{
}

void CSystemCtrl::startServiceAppProcess()
{
}

void CSystemCtrl::startCommonAppProcess()
{
}

void CSystemCtrl::startSoundAppProcess()
{
}

void CSystemCtrl::startSourceAppProcess()
{
}

void CSystemCtrl::startV4lAppProcess()
{
}

void CSystemCtrl::startHmiGestureProcess()
{
}

void CSystemCtrl::checkAppProcessStartState(int)
{
}

bool CSystemCtrl::startSystemSipcClient()
{
    return false;
}

void CSystemCtrl::ctrlStartFinish(int)
{
}

void CSystemCtrl::setProcessPriority(int)
{
}

void CSystemCtrl::registerServiceCallBack()
{
}

void CSystemCtrl::registerSoundCallBack()
{
}

void CSystemCtrl::registerSourceCallBack()
{
}

void CSystemCtrl::registerCommonCallBack()
{
}

void CSystemCtrl::registerV4lCallBack()
{
}

void CSystemCtrl::hmiDashboardStartOK()
{
}

void on_service_app_start(kiv_cas_int)
{
}

void on_sound_app_start(kiv_cas_int)
{
}

void on_source_app_start(kiv_cas_int)
{
}

void on_common_app_start(kiv_cas_int)
{
}

void on_hmi_dashboard_start(kiv_cas_int)
{
}
