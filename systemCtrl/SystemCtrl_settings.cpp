// Settings files (placeholders until the area is built).
#include "SystemCtrl.h"

void CSystemCtrl::setFileData(const char*, int)
{
}

void CSystemCtrl::setFavoBtnData()
{
}

void CSystemCtrl::getFileData()
{
}

int CSystemCtrl::readSystemKey(const char*, int)
{
    return 0;
}
