// Date, time and status bar (placeholders until the area is built).
#include "SystemCtrl.h"

QObject* CSystemCtrl::getstatebarListmode()
{
    return nullptr;
}

void CSystemCtrl::statebaradd(int)
{
}

void CSystemCtrl::statebardelete(int)
{
}

QString CSystemCtrl::getDataTime()
{
    return QString();
}

void CSystemCtrl::setDataTime(int, int, int, int, int, int)
{
}

QString CSystemCtrl::sysGetWeeksName(int, int, int)
{
    return QString();
}

QString CSystemCtrl::sysGetWeeksText(int)
{
    return QString();
}

int CSystemCtrl::getstatebartime()
{
    return 0;
}

void CSystemCtrl::setstatebartime(int)
{
}
