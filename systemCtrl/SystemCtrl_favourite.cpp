// Favourites, media type, unread messages and small flags (placeholders until the area is built).
#include "SystemCtrl.h"

int CSystemCtrl::getUnReadMsgNum()
{
    return 0;
}

int CSystemCtrl::getCarimgstate()
{
    return 0;
}

int CSystemCtrl::getMediaType()
{
    return 0;
}

void CSystemCtrl::setMediaType(int)
{
}

void CSystemCtrl::setbtnnumber(int)
{
}

void CSystemCtrl::setfavouritenumber(int)
{
}

void CSystemCtrl::getfavouritevalue()
{
}

int CSystemCtrl::btnumberselect(int)
{
    return 0;
}

int CSystemCtrl::getbtnnumber()
{
    return 0;
}

int CSystemCtrl::getMDUUpdateState()
{
    return 0;
}

int CSystemCtrl::getMinisystempdateState()
{
    return 0;
}

void CSystemCtrl::systemCtrlFavoIconChange(int, int)
{
}

void CSystemCtrl::systemCtrlKillgplayPro()
{
}

void CSystemCtrl::changUnReadMsgNum(bool)
{
}

void CSystemCtrl::setCarimgstate(int)
{
}
