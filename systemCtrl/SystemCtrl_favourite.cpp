// Favourite buttons, media type, unread messages, car image and the update triggers; every change
// is written straight to "hmi_system.conf".
#include "SystemCtrl.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/types.h>

#include "SystemLog.h"

namespace {
constexpr int kFavouriteButtons = 8;
bool isButton(int index) { return index >= 0 && index < kFavouriteButtons; }
} // namespace

void CSystemCtrl::setbtnnumber(int number)
{
    m_btnNumber = number;
}

int CSystemCtrl::getbtnnumber()
{
    return m_btnNumber;
}

void CSystemCtrl::setfavouritenumber(int number)
{
    m_favouriteNumber = number;
}

void CSystemCtrl::getfavouritevalue()
{
    if (!isButton(m_btnNumber))
        return;
    const QString function = QString::number(m_favouriteNumber);
    // A function sits on one button only; 0 (empty) may repeat.
    if (m_favouriteNumber != 0 && m_favoList.contains(function))
        return;
    m_favoList[m_btnNumber] = function;
    emit systemFavoChangeOver();
    setFavoBtnData();
}

int CSystemCtrl::btnumberselect(int index)
{
    return isButton(index) ? m_favoList.value(index).toInt() : index;
}

void CSystemCtrl::systemCtrlFavoIconChange(int index, int changeTo)
{
    if (isButton(index) && isButton(changeTo))
        m_favoList.move(index, changeTo);
    emit systemFavoChangeOver();
    setFavoBtnData();
}

int CSystemCtrl::getMediaType()
{
    m_mediaType = readSystemKey("m_mediaType", m_mediaType);
    return m_mediaType;
}

void CSystemCtrl::setMediaType(int type)
{
    writeSystemKey("m_mediaType", type);
    m_mediaType = type;
    emit mediaTypeChanged(type);
}

int CSystemCtrl::getUnReadMsgNum()
{
    return m_UnReadMsgNum;
}

void CSystemCtrl::changUnReadMsgNum(bool type)
{
    m_UnReadMsgNum = type ? 0 : m_UnReadMsgNum + 1;
    emit unReadMsgNumChanged();
    setFileData("m_UnReadMsgNum", m_UnReadMsgNum);
}

int CSystemCtrl::getCarimgstate()
{
    return m_carimgState;
}

void CSystemCtrl::setCarimgstate(int value)
{
    // Takes effect at the next start: the member keeps its start value.
    writeSystemKey("carimg", value);
}

int CSystemCtrl::getMDUUpdateState()
{
    return m_mduUpdateFlag;
}

int CSystemCtrl::getMinisystempdateState()
{
    return m_minisystemUpdateFlag;
}

void CSystemCtrl::startMDUUpdate()
{
    emit startMDUUpadateSignals();
}

void CSystemCtrl::startMinisystemUpdate()
{
    emit startMinisystemUpadateSignals();
}

void CSystemCtrl::systemCtrlKillgplayPro()
{
    // Same effect as "killall gplay", without a shell: every process whose name is gplay ends.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : pids) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "gplay") {
            SYS_LOG(HMI_LOG_INFO, "systemCtrlKillgplayPro ends process %d\n", static_cast<int>(pid));
            ::kill(pid, SIGTERM);
        }
    }
}
