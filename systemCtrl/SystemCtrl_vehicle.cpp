// Line diagnosis, coding data and vehicle data (placeholders until the area is built).
#include "SystemCtrl.h"

bool CSystemCtrl::getOnlineEnablsts()
{
    return false;
}

void CSystemCtrl::lineDiagResponse(int, int)
{
}

int CSystemCtrl::getHighTempStatus()
{
    return 0;
}

int CSystemCtrl::getVehicleMode()
{
    return 0;
}

int CSystemCtrl::getCanLanguage()
{
    return 0;
}

int CSystemCtrl::getOutsideTemp()
{
    return 0;
}

void CSystemCtrl::RequestShow(int)
{
}

void CSystemCtrl::RequestHide(int)
{
}

int CSystemCtrl::getwlcstate()
{
    return 0;
}

void CSystemCtrl::setSourceIDtoCan(int)
{
}

void CSystemCtrl::setSourceIDtoIPC(int)
{
}

int CSystemCtrl::getAppCommPowerStatus()
{
    return 0;
}

void CSystemCtrl::getAppCommCodingData()
{
}

void CSystemCtrl::getCoreRPCCodingData()
{
}

uchar CSystemCtrl::checkAppCommCodingData(int)
{
    return 0;
}

void CSystemCtrl::warningOffForLineDiag()
{
}

void CSystemCtrl::sentLatlLonMsgToAppComm(int)
{
}

void CSystemCtrl::systemForVRSetWindowSts(int)
{
}

bool CSystemCtrl::systemForVRGetWindowSts(bool)
{
    return false;
}

int CSystemCtrl::getBackCar_R_Status()
{
    return 0;
}

void CSystemCtrl::slot_sysLib_HdKey_lineDiagCommandChanged(int)
{
}

void CSystemCtrl::slot_sysLib_HdKey_lineDiagCanTimeChanged(int, app_comm_can_timedate_t)
{
}

void CSystemCtrl::slot_sysLib_HdKey_lineDiagHighTemperatureChanged(int)
{
}

void CSystemCtrl::slot_sysLib_HdKey_PowerCheckRes(int)
{
}

void CSystemCtrl::solt_sysLib_HdKey_outsideTemperatureChanged(double)
{
}

void CSystemCtrl::slot_sysLib_HdKey_get_wlc_state(int)
{
}

void CSystemCtrl::slot_sysLib_HdKey_codingchanged(app_com_coding_number_t)
{
}

void CSystemCtrl::slot_sysLib_HdKey_car_r_status(int)
{
}
