// Clock and status bar: which clock to trust (vehicle, GPS from QML, head unit), weekday names
// through the translator, and the status-icon list with its exclusion groups.
#include "SystemCtrl.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "ListModel.h"
#include "SystemLib_HdKey.h"
#include "SystemLog.h"

namespace {

// Holds one shared SystemDataTime that getDataTime refills on each call: from the vehicle first,
// then, if that date is implausible, from what QML writes through setDataTime, and last from the
// head unit's own clock. The text is formatted from the shared value, so formatting has to come
// after the fallbacks. Status icons are rows of three text fields with the state number in the
// second; adding a state puts its row on top and then removes the rows it displaces.
constexpr int kStateRole = CListModel::FirstFieldRole + 1; // 258: the state number of a row

const QStringList& groupA()
{
    static const QStringList group{"5", "6", "7", "8", "9", "10"};
    return group;
}

const QStringList& groupB()
{
    static const QStringList group{"17", "18", "19", "20"};
    return group;
}

void pushText(CListItem* item, const QString& text)
{
    // The length is in bytes and includes the terminating zero: two bytes for each UTF-16 unit, so
    // "5" pushes 4 bytes and an empty text 2.
    item->pushData(DATA_TYPE_STRING, text.utf16(), (text.size() + 1) * 2);
}

QString twoDigits(int value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

} // namespace

void CSystemCtrl::getIPCDataTime()
{
    if (!m_systemLib_hdkey)
        return;
    const int* vehicleTime = m_systemLib_hdkey->getIPCDataTime();
    if (!vehicleTime)
        return;
    // The order is year, month, day, hour, minute, so the array must hold at least five values.
    // Seconds are set to 0.
    m_dataTime->year = vehicleTime[0];
    m_dataTime->month = vehicleTime[1];
    m_dataTime->day = vehicleTime[2];
    m_dataTime->hour = vehicleTime[3];
    m_dataTime->minute = vehicleTime[4];
    m_dataTime->second = 0;
}

QString CSystemCtrl::getDataTime()
{
    SystemDataTime& t = *m_dataTime;
    // Drops the time left by the previous call; otherwise an early return in getIPCDataTime would
    // let it pass as a fresh vehicle reading.
    t = SystemDataTime();
    getIPCDataTime();
    auto monthDayImplausible = [&t] { return t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31; };
    if (t.year < 2018 || t.year > 2037 || monthDayImplausible()) {
        // QML may answer inside the emission by calling setDataTime with a GPS time.
        emit getGPSDataTime();
        if (monthDayImplausible()) {
            const QDateTime now = QDateTime::currentDateTime();
            setDataTime(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                        now.time().minute(), now.time().second());
        }
    }
    return getDataTimeIntToStr();
}

QString CSystemCtrl::getDataTimeIntToStr()
{
    const SystemDataTime& t = *m_dataTime;
    return QString::number(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " + twoDigits(t.hour)
           + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

void CSystemCtrl::setDataTime(int year, int month, int day, int hour, int minute, int second)
{
    *m_dataTime = SystemDataTime{year, month, day, hour, minute, second};
}

void CSystemCtrl::setHourMode()
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->setHourMode(m_hourMode);
}

QString CSystemCtrl::sysGetWeeksName(int year, int month, int day)
{
    // An invalid date such as 30 February gives day 0, which sysGetWeeksText turns into an empty
    // text.
    return sysGetWeeksText(QDate(year, month, day).dayOfWeek());
}

QString CSystemCtrl::sysGetWeeksText(int weekNumber)
{
    switch (weekNumber) {
    case 1: return tr("Monday");
    case 2: return tr("Tuesday");
    case 3: return tr("Wednesday");
    case 4: return tr("Thursday");
    case 5: return tr("Friday");
    case 6: return tr("Saturday");
    case 7: return tr("Sunday");
    default: return QString();
    }
}

void CSystemCtrl::removeStatebarRows(const QString& state, const QStringList& group, int keepRow)
{
    const bool inGroup = group.contains(state);
    // Runs from the last row to the first, so a removal does not shift rows still to be visited or
    // change keepRow's index.
    for (int row = m_statebarListmode->rowCount() - 1; row >= 0; --row) {
        if (row == keepRow)
            continue;
        const QString rowState = m_statebarListmode->data(m_statebarListmode->index(row), kStateRole).toString();
        if (inGroup ? group.contains(rowState) : rowState == state)
            m_statebarListmode->removeItem(row);
    }
}

void CSystemCtrl::statebaradd(int statechange)
{
    const QString state = QString::number(statechange);
    auto* item = new CListItem;
    pushText(item, QString());
    pushText(item, state);
    pushText(item, QString());
    m_statebarListmode->insertItem(0, item);
    // The new row sits at 0, the row both passes keep. State 7 clears the other rows of 5 to 10 in
    // the first pass; state 18 loses its duplicates there and the rest of 17 to 20 in the second;
    // state 3, in neither group, only loses duplicates.
    removeStatebarRows(state, groupA(), 0);
    removeStatebarRows(state, groupB(), 0);
    emit statebarListmodeChanged();
}

void CSystemCtrl::statebardelete(int statechange)
{
    // The empty group limits removal to rows with this very state, and -1 matches no row, so none
    // is kept.
    removeStatebarRows(QString::number(statechange), QStringList(), -1);
    emit statebarListmodeChanged();
}

QObject* CSystemCtrl::getstatebarListmode()
{
    return m_statebarListmode;
}

int CSystemCtrl::getstatebartime()
{
    return m_statebarTime == 1 ? 1 : 0;
}

void CSystemCtrl::setstatebartime(int timevent)
{
    m_statebarTime = timevent;
    emit statebartimeChanged();
}
