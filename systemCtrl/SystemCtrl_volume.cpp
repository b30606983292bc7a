// Volume, mute and the volume bar (placeholders until the area is built).
#include "SystemCtrl.h"

int CSystemCtrl::getMuteStatus()
{
    return 0;
}

void CSystemCtrl::setMuteStatus(int)
{
}

void CSystemCtrl::reqMute()
{
}

int CSystemCtrl::getVolumeValue()
{
    return 0;
}

void CSystemCtrl::setVolumeValue(int, int, int)
{
}

void CSystemCtrl::touchBeep(int)
{
}

void CSystemCtrl::reqMuteONforlinediag()
{
}

void CSystemCtrl::reqMuteOFFforlinediag()
{
}

bool CSystemCtrl::getNavittsStatus()
{
    return false;
}

bool CSystemCtrl::getCarplayNavittsStatus()
{
    return false;
}

bool CSystemCtrl::getAndroidAutoNavittsStatus()
{
    return false;
}

int CSystemCtrl::getsoundEntVol()
{
    return 0;
}

int CSystemCtrl::getsoundBTAVol()
{
    return 0;
}

int CSystemCtrl::getsoundABOXVol()
{
    return 0;
}

void CSystemCtrl::setSoundBTAVol(int, int)
{
}

void CSystemCtrl::setSoundEntVol(int, int)
{
}

void CSystemCtrl::setSoundABOXVol(int, int)
{
}

bool CSystemCtrl::getvolumeVisible()
{
    return false;
}

void CSystemCtrl::setvolumeVisible(bool)
{
}

void CSystemCtrl::systemForVRVolumnchange(int, int)
{
}

int CSystemCtrl::systemForVRMediaVolumnFull()
{
    return 0;
}

int CSystemCtrl::systemForVRBTAVolumnFull()
{
    return 0;
}

int CSystemCtrl::systemForVRNaviVolumnFull()
{
    return 0;
}

void CSystemCtrl::volumebarDisplay()
{
}

void CSystemCtrl::setVolPopDisplayStatus(bool)
{
}

bool CSystemCtrl::getVolPopDisplayStatus()
{
    return false;
}

void CSystemCtrl::slot_sysLib_media_soundChanged(int, int)
{
}

void CSystemCtrl::slot_sysLib_HdKey_abox_mute_status(int)
{
}

void CSystemCtrl::slot_volChangeTimer()
{
}

void CSystemCtrl::slot_volumebarDisplayTimer()
{
}
