// Source requests and change notifications (placeholders until the area is built).
#include "SystemCtrl.h"

void CSystemCtrl::ignoffNoticeSource()
{
}

int CSystemCtrl::getChangingSource()
{
    return 0;
}

void CSystemCtrl::reqSource(int, int, int)
{
}

void CSystemCtrl::reqLastSource()
{
}

int CSystemCtrl::getCurrentSource()
{
    return 0;
}

int CSystemCtrl::getInterruptSource()
{
    return 0;
}

int CSystemCtrl::getBaseSource()
{
    return 0;
}

int CSystemCtrl::getLastsource()
{
    return 0;
}

int CSystemCtrl::getLastInterruptSource()
{
    return 0;
}

void CSystemCtrl::sysRecoverStart()
{
}

void CSystemCtrl::changeApp(int, int)
{
}

bool CSystemCtrl::getSourceChangingStatus()
{
    return false;
}

void CSystemCtrl::setlastsource(int)
{
}

void CSystemCtrl::sysSetCvbsStatus(int)
{
}

void CSystemCtrl::startLastSourceCtrl()
{
}

void CSystemCtrl::reqNaviAudioMix(int)
{
}

int CSystemCtrl::getAboxStatus()
{
    return 0;
}

void CSystemCtrl::reqCarplayNaviAudioMix(int)
{
}

void CSystemCtrl::setCarplayduck(int)
{
}

void CSystemCtrl::setiPodorCarpalyFlag(int)
{
}

int CSystemCtrl::getiPodorCarpalyFlag()
{
    return 0;
}

int CSystemCtrl::getReqLastSource()
{
    return 0;
}

void CSystemCtrl::reqACCOFFSource()
{
}

int CSystemCtrl::getACCOFFSource()
{
    return 0;
}

void CSystemCtrl::reqAndroidAutoNaviAudioMix(int)
{
}

void CSystemCtrl::slot_sysLib_src_sourceChanged(int, int, int)
{
}

void CSystemCtrl::slot_sysLib_src_LvdsStatus(int)
{
}

void CSystemCtrl::slot_sysLib_src_naviMixStsChanged(int)
{
}

void CSystemCtrl::sendSrcChangeOK(int, int)
{
}
