// Language and style switching (placeholders until the area is built).
#include "SystemCtrl.h"

QString CSystemCtrl::getStyle()
{
    return QString();
}

QString CSystemCtrl::getStyleOld()
{
    return QString();
}

int CSystemCtrl::getColor()
{
    return 0;
}

int CSystemCtrl::getLanguage()
{
    return 0;
}

bool CSystemCtrl::getlistLanguage()
{
    return false;
}

void CSystemCtrl::changStyle(int)
{
}

void CSystemCtrl::changLanguage(int, bool)
{
}

void CSystemCtrl::slot_languageChangedTimer()
{
}
