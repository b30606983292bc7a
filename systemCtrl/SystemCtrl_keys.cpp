// Hard keys, encoder, key and gesture shields (placeholders until the area is built).
#include "SystemCtrl.h"

void CSystemCtrl::setHardKeyShieldState(int, int)
{
}

void CSystemCtrl::setGestureShieldState(int, int)
{
}

void CSystemCtrl::auto_Displayoff_Shield()
{
}

void CSystemCtrl::auto_Displayoff_Unshield()
{
}

int CSystemCtrl::getHardKeyShieldState()
{
    return 0;
}

void CSystemCtrl::setStateMaskHardkey(int, bool)
{
}

void CSystemCtrl::lastKey_interrupt_currentKey()
{
}

void CSystemCtrl::keyTestFunction(int, int)
{
}

void CSystemCtrl::setpdcchangehk(int)
{
}

int CSystemCtrl::getpdcchangehk()
{
    return 0;
}

void CSystemCtrl::slot_sysLib_HdKey_keyPressed(int, int, int)
{
}

void CSystemCtrl::slot_sysLib_HdKey_keyRotated(int, int)
{
}

void CSystemCtrl::hardkeyMaskStateInit()
{
}

void CSystemCtrl::getHardKeyMaskState(int*, int*)
{
}

int CSystemCtrl::getCurrentHKMaskState()
{
    return 0;
}

int CSystemCtrl::calculateHardkeyMaskState(int, int, int)
{
    return 0;
}
