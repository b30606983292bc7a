// Line diagnostics, coding data and vehicle data: small slots that keep a value and tell QML, and
// QML requests forwarded to the common-service adapter. GUI thread only.
#include "SystemCtrl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SystemLib_HdKey.h"
#include "SystemLib_Power.h"
#include "SystemLog.h"

namespace {

// Coding functions 39 to 78 map to entries 0 to 39 of m_codingDataArray, which needs at least 40
// entries.
const int kCodingFirstFunction = 39;
const int kCodingLastFunction = 78;
// This is an array index, not a function number: entry 36 belongs to function 36 + 39 = 75.
const int kCodingOnlineEntry = 36;
const int kCanTimeEvent = 26;

// Half away from zero: 2.5 gives 3, -2.5 gives -3. A value no int can hold gives 0.
int roundTemperature(double value)
{
    // NaN would pass the size comparison, since comparing with it is false, hence the separate
    // finite test. Converting a double outside the int range is undefined, so both tests come
    // before the cast. The limit also leaves room for the 0.5 added below.
    if (!std::isfinite(value) || std::fabs(value) >= static_cast<double>(std::numeric_limits<int>::max())) {
        SYS_LOG(HMI_LOG_ERROR, "outside temperature %f out of range \n", value);
        return 0;
    }
    // The cast cuts towards zero, so the half is added in the direction of the sign: 21.5 becomes
    // 22.0 and gives 22, -3.4 becomes -3.9 and gives -3.
    return value >= 0 ? static_cast<int>(value + 0.5) : static_cast<int>(value - 0.5);
}

} // namespace

bool CSystemCtrl::getOnlineEnablsts()
{
    return m_onlineEnableSts;
}

// Takes no value: the flag is derived from the coding array as it stands now and is true only for
// an entry of exactly 1. Later changes of the array do not reach getOnlineEnablsts until this is
// called again.
void CSystemCtrl::setOnlineEnablsts()
{
    m_onlineEnableSts = m_codingDataArray[kCodingOnlineEntry] == 1;
}

void CSystemCtrl::sendGpsPositionInfoToComm()
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->sysSendGpsPositionInfo();
}

// The answer is sent, then the power status replayed so that the power slot runs again now that
// the diagnosis has been answered.
void CSystemCtrl::lineDiagResponse(int eventid, int result)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::lineDiagResponse(), eventid = %d, result = %d \n", eventid, result);
    // Set before the replay, because a directly connected power slot runs inside the emit and has
    // to find the answer already recorded.
    m_lineDiagAnswered = true;
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->lineDiagFunResponse(eventid, result);
    // The adapter's own signal is emitted with its current status, so everything connected to that
    // signal runs again although the status has not changed.
    if (m_systemLib_power)
        emit m_systemLib_power->sysLib_power_powerStatusChanged(m_systemLib_power->getPowerStatus());
}

void CSystemCtrl::warningOffForLineDiag()
{
    emit linediagwarningoff();
}

// The last accepted value, 0 or 1, as stored by slot_sysLib_HdKey_lineDiagHighTemperatureChanged.
int CSystemCtrl::getHighTempStatus()
{
    return m_highTempStatus;
}

// Without an adapter the result is 0, which a caller cannot tell from a real 0. The other int
// getters that forward to this adapter behave the same way.
int CSystemCtrl::getVehicleMode()
{
    return m_systemLib_hdkey ? m_systemLib_hdkey->getVehicleMode() : 0;
}

int CSystemCtrl::getCanLanguage()
{
    return m_systemLib_hdkey ? m_systemLib_hdkey->getCanLanguage() : 0;
}

// Uses the same rounding as the change slot, so a polled value and a signalled one agree for the
// same reading.
int CSystemCtrl::getOutsideTemp()
{
    return m_systemLib_hdkey ? roundTemperature(m_systemLib_hdkey->getOutsideTempStatus()) : 0;
}

// Telop requests are accepted and have no effect in this system.
void CSystemCtrl::RequestShow(int Telopid)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::RequestShow(), Telopid = %d \n", Telopid);
}

void CSystemCtrl::RequestHide(int Telopid)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::RequestHide(), Telopid = %d \n", Telopid);
}

int CSystemCtrl::getwlcstate()
{
    return m_systemLib_hdkey ? m_systemLib_hdkey->getChargeState() : 0;
}

void CSystemCtrl::setSourceIDtoCan(int sourceID)
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->setSourceIDtoCAN(sourceID);
}

void CSystemCtrl::setSourceIDtoIPC(int sourceID)
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->setSourceIDtoIPC(sourceID);
}

int CSystemCtrl::getAppCommPowerStatus()
{
    return m_systemLib_hdkey ? m_systemLib_hdkey->getAppCommPowerStatus() : 0;
}

// The adapter answers synchronously through slot_sysLib_HdKey_codingchanged.
void CSystemCtrl::getAppCommCodingData()
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->getAppCommCodingData();
}

void CSystemCtrl::getCoreRPCCodingData()
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->getCoreRPCCodingData();
}

uchar CSystemCtrl::checkAppCommCodingData(int funcID)
{
    // Function 39 reads entry 0 and function 78 reads entry 39; anything outside gives 0, the same
    // as an entry holding 0. The test keeps the subtraction from producing an index outside the
    // array.
    if (funcID < kCodingFirstFunction || funcID > kCodingLastFunction)
        return 0;
    return m_codingDataArray[funcID - kCodingFirstFunction];
}

void CSystemCtrl::sentLatlLonMsgToAppComm(int flag)
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->sentlLatlLonToAppComm(flag);
}

void CSystemCtrl::systemForVRSetWindowSts(int sts)
{
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->setWindowState(sts);
}

// False when there is no adapter, whatever openState is.
bool CSystemCtrl::systemForVRGetWindowSts(bool openState)
{
    return m_systemLib_hdkey && m_systemLib_hdkey->getWindowState(openState);
}

int CSystemCtrl::getBackCar_R_Status()
{
    return m_systemLib_hdkey ? m_systemLib_hdkey->getBackCar_R_Status() : 0;
}

void CSystemCtrl::slot_sysLib_HdKey_lineDiagCommandChanged(int eventid)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_HdKey_lineDiagCommandChanged(), eventid = %d \n", eventid);
    // Events other than these two are only logged. The signal carries no value; getVehicleMode
    // fetches the mode from the adapter.
    if (eventid == 28 || eventid == 29)
        emit vehicleModeChanged();
}

void CSystemCtrl::slot_sysLib_HdKey_lineDiagCanTimeChanged(int eventId, app_comm_can_timedate_t can_time_info)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_HdKey_lineDiagCanTimeChanged(), eventId = %d \n", eventId);
    if (eventId != kCanTimeEvent)
        return;
    // The record's year counts from 2000, so 24 is passed as 2024. The clock is set before
    // canTimeChanged goes out, and the signal is sent even when there is no adapter to set it.
    if (m_systemLib_hdkey)
        m_systemLib_hdkey->setDatetime(can_time_info.year + 2000, can_time_info.month, can_time_info.day,
                                       can_time_info.hour, can_time_info.minute);
    emit canTimeChanged();
}

void CSystemCtrl::slot_sysLib_HdKey_lineDiagHighTemperatureChanged(int eventId)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_HdKey_lineDiagHighTemperatureChanged(), eventId = %d \n", eventId);
    if (eventId != 0 && eventId != 1)
        return;
    // Stored before the signal, so a receiver calling getHighTempStatus gets the same value as the
    // argument.
    m_highTempStatus = eventId;
    emit highTempStatusChanged(m_highTempStatus);
}

// A voltage warning keeps the screen on with exactly one shield, however many warnings arrive.
void CSystemCtrl::slot_sysLib_HdKey_PowerCheckRes(int eventId)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemCtrl::slot_sysLib_HdKey_PowerCheckRes(), eventId = %d \n", eventId);
    switch (eventId) {
    case 0:
        // The flag records the last result: 17 for event 0, 15 for event 1 and 16 for event 2.
        m_powerCheckFlag = 17;
        emit powercheckNORMAL();
        // The shield is given back only if one was taken here, so a normal result without a
        // preceding warning leaves other users' shields alone.
        if (m_powerCheckShielded) {
            auto_Displayoff_Unshield();
            m_powerCheckShielded = false;
        }
        break;
    case 1:
    case 2:
        m_powerCheckFlag = eventId == 1 ? 15 : 16;
        // The source is sent power status 0 before the warning signal goes out.
        sendPowerStatusToSource(0);
        if (eventId == 1)
            emit powercheckHIGH();
        else
            emit powercheckLOW();
        // For the events 1, 2, 1, 0 the shield is taken at the first warning, skipped for the next
        // two and released once at the end.
        if (!m_powerCheckShielded) {
            auto_Displayoff_Shield();
            m_powerCheckShielded = true;
        }
        break;
    default:
        break;
    }
}

void CSystemCtrl::solt_sysLib_HdKey_outsideTemperatureChanged(double event)
{
    emit outsideTempStatusChanged(roundTemperature(event));
}

void CSystemCtrl::slot_sysLib_HdKey_get_wlc_state(int wlc_state)
{
    emit wlcState(wlc_state);
}

// Entry i holds coding function i + 39, decoded from the first seven bytes of the record.
void CSystemCtrl::slot_sysLib_HdKey_codingchanged(app_com_coding_number_t coding_t)
{
    // A byte holding several functions is split from its high bits down. For b[3] = 0xAE, binary
    // 101 011 10, entries 4, 5 and 6 become 5, 3 and 2, that is functions 43, 44 and 45.
    const uint8_t* b = coding_t.data;
    const unsigned char decoded[] = {
        b[0],
        b[1],
        static_cast<unsigned char>(b[2] >> 4),
        static_cast<unsigned char>(b[2] & 0x0F),
        static_cast<unsigned char>(b[3] >> 5),
        static_cast<unsigned char>((b[3] & 0x1C) >> 2),
        static_cast<unsigned char>(b[3] & 0x03),
        static_cast<unsigned char>(b[4] >> 6),
        static_cast<unsigned char>((b[4] & 0x30) >> 4),
        static_cast<unsigned char>((b[4] & 0x0C) >> 2),
        static_cast<unsigned char>(b[4] & 0x03),
        static_cast<unsigned char>(b[5] >> 6),
        static_cast<unsigned char>((b[5] & 0x30) >> 4),
        static_cast<unsigned char>((b[5] & 0x0C) >> 2),
        static_cast<unsigned char>(b[5] & 0x03),
        static_cast<unsigned char>(b[6] >> 5),
        static_cast<unsigned char>((b[6] & 0x18) >> 3),
        static_cast<unsigned char>(b[6] & 0x07),
    };
    // Writes 18 entries, functions 39 to 56, and leaves the later ones as they were. The array is
    // filled before codingChange, so receivers can read the new values through
    // checkAppCommCodingData.
    std::copy(std::begin(decoded), std::end(decoded), m_codingDataArray);
    emit codingChange();
}

void CSystemCtrl::slot_sysLib_HdKey_car_r_status(int car_r_status)
{
    emit car_R_StatusChange(car_r_status);
}
