// Text input: forwarding to the input core (placeholders until the area is built).
#include "SystemCtrl.h"

QObject* CSystemCtrl::pinyinAlternateList()
{
    return nullptr;
}

QObject* CSystemCtrl::pinyinPredictList()
{
    return nullptr;
}

QObject* CSystemCtrl::getHandWriteAlternateList()
{
    return nullptr;
}

QObject* CSystemCtrl::getHandWritePredictList()
{
    return nullptr;
}

void CSystemCtrl::hciInit()
{
}

void CSystemCtrl::sessionStart(QString)
{
}

void CSystemCtrl::sessionEnd()
{
}

void CSystemCtrl::hciStartSession()
{
}

void CSystemCtrl::hciStopSession()
{
}

void CSystemCtrl::hciRelease()
{
}

void CSystemCtrl::pinyinInit()
{
}

void CSystemCtrl::pinyinRelease()
{
}

void CSystemCtrl::setInputPinyin(QString, QString, int)
{
}

void CSystemCtrl::setSelectedPinyinHanzi(QString, QString)
{
}

void CSystemCtrl::getpinyinAlternateList(int, int)
{
}

void CSystemCtrl::getpinyinPredictList(int, int)
{
}

int CSystemCtrl::getPinyinAlternateListSize()
{
    return 0;
}

int CSystemCtrl::getPinyinPredictListSize()
{
    return 0;
}

void CSystemCtrl::handWriteInit(long, long, long, long)
{
}

void CSystemCtrl::handWriteRelease()
{
}

void CSystemCtrl::addHandWritePoint(int, int, bool)
{
}

void CSystemCtrl::clearHandWritePoint()
{
}

void CSystemCtrl::handWriteRecognize()
{
}

void CSystemCtrl::setSelectedHandWriteHanzi(QString, QString)
{
}

int CSystemCtrl::getKeyboardKind()
{
    return 0;
}

void CSystemCtrl::setKeyboardKind(int)
{
}

void CSystemCtrl::setHanZiListModel(QString, QString, int)
{
}

void CSystemCtrl::setSelectedHanZiListModel(QString, QString)
{
}

void CSystemCtrl::setSelectedHanZiIndex(int, QString)
{
}

void CSystemCtrl::setKeyPress(QString, int)
{
}

void CSystemCtrl::setsencodkeypress(int)
{
}

QString CSystemCtrl::getHandWrite_frist()
{
    return QString();
}

QString CSystemCtrl::getKeyBoard_frist()
{
    return QString();
}

void CSystemCtrl::handwriteshuzi()
{
}

void CSystemCtrl::kdRulesVisibleChanged(bool)
{
}

void CSystemCtrl::hdRulesVisibleChanged(bool)
{
}

void CSystemCtrl::doubleClickChooseAll()
{
}

void CSystemCtrl::homelinevisible()
{
}

void CSystemCtrl::pinyinsreachclear()
{
}

void CSystemCtrl::handwritekeypy(int)
{
}

void CSystemCtrl::homelineopen()
{
}

void CSystemCtrl::homelineclose()
{
}

void CSystemCtrl::extendioc()
{
}

void CSystemCtrl::madieextendioc()
{
}

void CSystemCtrl::messagePopupFree()
{
}

void CSystemCtrl::setTextInputHandle(QObject*)
{
}

void CSystemCtrl::clearPinyinSearchInfo()
{
}

QString CSystemCtrl::checkVietWord(QString)
{
    return QString();
}

void CSystemCtrl::processInputEvent(int)
{
}
