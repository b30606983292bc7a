/*
 * Bridges the app_common C service and Qt. C callbacks log and forward to the notfyAppCallBack
 * methods, which check or convert the values and emit signals; in the other direction, methods
 * pass requests to the service through the handle in m_AppCommon. registerCommonCallBack has to
 * run first, because it attaches that handle and reads the vehicle mode and CAN language that are
 * later served from atomics. The latest GPS record is kept under m_gpsLock, so its position can be
 * sent again on request. Coding data can also come over a separate core RPC handle, attached on
 * first use.
 */
#include "SystemLib_HdKey.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "SystemLog.h"

namespace {

const int kLineDiagAnswerEvent = 2;
const int kLineDiagAnswerId = 0x80;
// Year, month, day, hour, minute and a sixth entry that stays 0: the length of the array
// getIPCDataTime fills.
const int kIpcTimeFields = 6;

#define COMMON_ERROR(...) app_errorlog_output("HMI", "LOG_ERR", __VA_ARGS__)

// Decimal text as the platform's position text carries it; text that does not parse gives 0.
// Parsed without the process locale, which may use a decimal comma.
double parseDecimal(const char* text)
{
    // std::from_chars skips neither blanks nor a plus sign, so both are stepped over here; a minus
    // sign it accepts itself.
    while (*text == ' ' || *text == '+')
        ++text;
    double value = 0.0;
    const auto parsed = std::from_chars(text, text + std::strlen(text), value);
    // The finite check is needed because std::from_chars also accepts "inf" and "nan". Trailing
    // text is no error: "12x" gives 12.
    if (parsed.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

} // namespace

// This callback and those below are registered with a null user_data, so the receiving object is
// found through forwardCallback and not from the argument.
extern "C" void hmi_press_call_back(app_key_press_t key, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, type = %d, style = %d, state = %d \n", __FUNCTION__, key.key_type, key.key_style,
            key.key_state);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_PressKey, key);
}

extern "C" void hmi_rorate_call_back(app_key_rotate_t rotate, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, direction = %d, value = %d \n", __FUNCTION__, rotate.direction, rotate.value);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_RotateKey, rotate);
}

extern "C" void hmi_high_temperature_call_back(app_comm_waring_t warning, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, waring = %d \n", __FUNCTION__, warning);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_HighTemperature, warning);
}

extern "C" void hmi_check_power_call_back(app_comm_power_check_callback_t check, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, power_check = %d \n", __FUNCTION__, check);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_PowerCheck, check);
}

extern "C" void hmi_outside_temperature_call_back(double temperature, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, temperature = %f \n", __FUNCTION__, temperature);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_OutsideTemperature, temperature);
}

extern "C" void hmi_psleep_out_call_back(void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s \n", __FUNCTION__);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_psleepout);
}

extern "C" void hmi_power_ign_off_call_back(void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s \n", __FUNCTION__);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_powerignoff);
}

extern "C" void hmi_get_wlc_relevance_information_call_back(app_com_wlc_st_sysinfo_sts_t state, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, wlc_state = %d \n", __FUNCTION__, state);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_get_wlc_relevance_information, state);
}

extern "C" void hmi_get_lLatlLon_relevance_information_call_back(app_comm_gps_date_position_t* position,
                                                                  void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s \n", __FUNCTION__);
    // Hands on the service's own pointer; the receiving method checks it for null and copies the
    // record.
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_get_lLatlLon_relevance_information, position);
}

extern "C" void hmi_app_common_car_r_status_call_back(app_com_back_car_r_status_t status, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, car_r_status = %d \n", __FUNCTION__, status);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_car_r_status, status);
}

extern "C" void hmi_app_common_abox_mute_call_back(app_com_abox_mute_t info, void* user_data)
{
    Q_UNUSED(user_data);
    SYS_LOG(HMI_LOG_CALLBACK, "%s, abox_mute_info = %d \n", __FUNCTION__, info);
    CSystemLib_HdKey::forwardCallback(&CSystemLib_HdKey::notfyAppCallBack_abox_mute_status, info);
}

CSystemLib_HdKey::CSystemLib_HdKey()
{
    // Qt needs these types registered by name before a queued connection can carry them as signal
    // arguments.
    qRegisterMetaType<app_comm_can_timedate_t>("app_comm_can_timedate_t");
    qRegisterMetaType<app_com_coding_number_t>("app_com_coding_number_t");
    // The trailing parentheses zero the six entries.
    m_ipcTime = new int[kIpcTimeFields]();
}

CSystemLib_HdKey::~CSystemLib_HdKey()
{
    delete[] m_ipcTime;
    // Makes the release wait for a position copy or conversion that is still running on another
    // thread.
    std::lock_guard<std::mutex> locker(m_gpsLock);
    delete m_gpsPosition;
    m_gpsPosition = nullptr;
}

// Loads the atomic handle once and returns it, so the caller tests and uses the same value.
// Methods that go through here log a missing handle; those that load m_AppCommon themselves pass
// over it without a log entry from this helper.
app_common_handle_t CSystemLib_HdKey::handleOrReport(const char* operation) const
{
    app_common_handle_t handle = m_AppCommon.load();
    if (!handle)
        COMMON_ERROR("%s,m_AppCommon = %d\n", operation, 0);
    return handle;
}

void CSystemLib_HdKey::registerCommonCallBack()
{
    SYS_LOG(HMI_LOG_START, "CSystemLib_HdKey::registerCommonCallBack() app_common_attach start \n");
    app_common_handle_t handle = nullptr;
    app_common_attach(&handle);
    // Stored before any callback is registered, so a callback that fires at once finds the handle
    // in place for calls back into this class.
    m_AppCommon.store(handle);
    if (handle) {
        // The casts remove type checking: each kind must stand beside the function whose
        // parameters the service uses for it, since a wrong pair would still compile.
        const struct {
            int kind;
            app_common_callback_t callback;
        } callbacks[] = {
            {APP_COMMON_CALLBACK_KEY_PRESS, reinterpret_cast<app_common_callback_t>(hmi_press_call_back)},
            {APP_COMMON_CALLBACK_KEY_ROTATE, reinterpret_cast<app_common_callback_t>(hmi_rorate_call_back)},
            {APP_COMMON_CALLBACK_HIGH_TEMPERATURE,
             reinterpret_cast<app_common_callback_t>(hmi_high_temperature_call_back)},
            {APP_COMMON_CALLBACK_POWER_CHECK, reinterpret_cast<app_common_callback_t>(hmi_check_power_call_back)},
            {APP_COMMON_CALLBACK_OUTSIDE_TEMPERATURE,
             reinterpret_cast<app_common_callback_t>(hmi_outside_temperature_call_back)},
            {APP_COMMON_CALLBACK_PSLEEP_OUT_INFORM, reinterpret_cast<app_common_callback_t>(hmi_psleep_out_call_back)},
            {APP_COMMON_CALLBACK_POWER_IGN_OFF, reinterpret_cast<app_common_callback_t>(hmi_power_ign_off_call_back)},
            {APP_COMMON_CALLBACK_WLC_RELEVANCE_INFORMATION,
             reinterpret_cast<app_common_callback_t>(hmi_get_wlc_relevance_information_call_back)},
            {APP_COMMON_CALLBACK_LLATLLON_RELEVANCE_INFORMATION,
             reinterpret_cast<app_common_callback_t>(hmi_get_lLatlLon_relevance_information_call_back)},
            {APP_COMMON_CALLBACK_BACK_CAR_R_STATUS,
             reinterpret_cast<app_common_callback_t>(hmi_app_common_car_r_status_call_back)},
            {APP_COMMON_CALLBACK_ABOX_MUTE, reinterpret_cast<app_common_callback_t>(hmi_app_common_abox_mute_call_back)},
        };
        for (const auto& entry : callbacks)
            app_common_register_callback(handle, entry.kind, entry.callback, nullptr);
    } else {
        COMMON_ERROR("%s,m_AppCommon = %d\n", __FUNCTION__, 0);
    }

    // Mode 0 and language 1 are what the getters report when there is no handle or the query
    // writes nothing.
    int mode = 0;
    int language = 1;
    if (handle)
        app_common_get_can_info(handle, &mode, &language);
    m_vehicleMode.store(mode);
    m_canLanguage.store(language);
    SYS_LOG(HMI_LOG_END, "CSystemLib_HdKey::registerCommonCallBack() end, vehicleMode = %d, canLanguage = %d \n", mode,
            language);
}

void CSystemLib_HdKey::notfyAppCallBack_PressKey(app_key_press_t key)
{
    // The signal's order is style, state, type, which differs from the order in the log line of
    // the C callback.
    emit sysLib_HdKey_keyPressed(key.key_style, key.key_state, key.key_type);
}

void CSystemLib_HdKey::notfyAppCallBack_RotateKey(app_key_rotate_t rotate)
{
    emit sysLib_HdKey_keyRotated(rotate.direction, static_cast<int>(rotate.value));
}

void CSystemLib_HdKey::notfyAppCallBack_HighTemperature(app_comm_waring_t warning)
{
    // An unexpected value is logged but still signalled, as 0: a warning of 3 emits 0, just as a
    // normal 0 does.
    if (warning != 0 && warning != 1)
        COMMON_ERROR("%s,waring = %d\n", __FUNCTION__, warning);
    emit sysLib_HdKey_lineDiagHighTemperatureChanged(warning == 1 ? 1 : 0);
}

void CSystemLib_HdKey::notfyAppCallBack_PowerCheck(app_comm_power_check_callback_t check)
{
    int result = check;
    // Results 0 to 2 pass unchanged. Anything else, such as 5, is logged and becomes 0, so the
    // signal goes out in every case.
    if (check < 0 || check > 2) {
        COMMON_ERROR("%s,power_check = %d\n", __FUNCTION__, check);
        result = 0;
    }
    emit sysLib_HdKey_PowerCheckRes(result);
}

void CSystemLib_HdKey::notfyAppCallBack_OutsideTemperature(double temperature)
{
    emit sysLib_HdKey_outsideTemperatureChanged(temperature);
}

void CSystemLib_HdKey::notfyAppCallBack_psleepout()
{
    emit sysLib_HdKey_psleepout();
}

void CSystemLib_HdKey::notfyAppCallBack_powerignoff()
{
    emit sysLib_HdKey_powerignoff();
}

void CSystemLib_HdKey::notfyAppCallBack_get_wlc_relevance_information(app_com_wlc_st_sysinfo_sts_t state)
{
    emit sysLib_HdKey_get_wlc_state(state);
}

void CSystemLib_HdKey::notfyAppCallBack_get_lLatlLon_relevance_information(
    const app_comm_gps_date_position_t* position)
{
    if (!position) {
        SYS_LOG(HMI_LOG_ERROR, "%s, no position record \n", __FUNCTION__);
        return;
    }
    {
        // The inner block ends the lock before sysSendGpsPositionInfo is called. That method takes
        // the same mutex, which is not recursive, so calling it with the lock held would deadlock.
        std::lock_guard<std::mutex> locker(m_gpsLock);
        if (!m_gpsPosition)
            m_gpsPosition = new app_comm_gps_date_position_t;
        // The record is allocated once, then overwritten by each new position, so only the latest
        // is kept.
        std::memcpy(m_gpsPosition, position, sizeof(app_comm_gps_date_position_t));
    }
    sysSendGpsPositionInfo();
}

void CSystemLib_HdKey::notfyAppCallBack_car_r_status(app_com_back_car_r_status_t status)
{
    emit sysLib_HdKey_car_r_status(status);
}

void CSystemLib_HdKey::notfyAppCallBack_abox_mute_status(app_com_abox_mute_t info)
{
    emit sysLib_HdKey_abox_mute_status(info);
}

// Before the first position arrived there is nothing to hand over.
void CSystemLib_HdKey::sysSendGpsPositionInfo()
{
    int eastLongitude = 0;
    int northLatitude = 0;
    {
        // Both coordinates are converted under one lock, so they come from the same record. The
        // signal is emitted after the lock is released, which lets a directly connected slot call
        // this method again.
        std::lock_guard<std::mutex> locker(m_gpsLock);
        if (!m_gpsPosition) {
            SYS_LOG(HMI_LOG_INFO, "%s, no GPS position yet \n", __FUNCTION__);
            return;
        }
        eastLongitude = gpsInfoTolLatlLon(1, m_gpsPosition);
        northLatitude = gpsInfoTolLatlLon(0, m_gpsPosition);
    }
    emit sysLib_HdKey_GpsPosition(eastLongitude, northLatitude);
}

// One coordinate in 1/256 arc-second: (degrees * 60 + minutes) * 60 * 256, truncated.
int CSystemLib_HdKey::gpsInfoTolLatlLon(int flag, app_comm_gps_date_position_t* pos)
{
    if (!pos)
        return 0;
    const char* text = flag == 0 ? pos->latitude : pos->longitude;
    const size_t degreeDigits = flag == 0 ? 2 : 3;
    // Both arrays are zeroed and one byte longer than the longest copy, so the text is terminated
    // for parseDecimal, which calls strlen.
    char degrees[4] = {};
    char minutes[10] = {};
    std::memcpy(degrees, text, degreeDigits);
    // Copies nine characters whatever the text length, so the source field must hold at least 11
    // bytes for latitude and 12 for longitude.
    std::memcpy(minutes, text + degreeDigits, 9);
    const double value = (parseDecimal(degrees) * 60.0 + parseDecimal(minutes)) * 60.0 * 256.0;
    // Converting a double whose truncated value does not fit an int32_t is undefined, so it is
    // stopped here. The limits are one beyond the type's range because 2147483647.9 still
    // truncates to a valid value.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0
        || value <= static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0) {
        SYS_LOG(HMI_LOG_ERROR, "%s, flag = %d, position out of range \n", __FUNCTION__, flag);
        return 0;
    }
    return static_cast<int32_t>(value);
}

// The controller passes the power key's shield field: shielded (1) sends status 0, the key
// disabled; active (0) sends status 1, the key enabled.
void CSystemLib_HdKey::setPowerKeyEnable(int enable)
{
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__))
        app_common_set_powerkey_sts(handle, enable == 0 ? 1 : 0);
}

int CSystemLib_HdKey::getVehicleMode()
{
    return m_vehicleMode.load();
}

int CSystemLib_HdKey::getCanLanguage()
{
    return m_canLanguage.load();
}

double CSystemLib_HdKey::getOutsideTempStatus()
{
    // Also the answer when there is no handle, so callers cannot tell that case from a real 0
    // degrees.
    double temperature = 0.0;
    if (app_common_handle_t handle = m_AppCommon.load())
        app_common_get_can_temperature(handle, &temperature);
    SYS_LOG(HMI_LOG_INFO, "%s, temperature = %f \n", __FUNCTION__, temperature);
    return temperature;
}

// A negative field is taken from the current local date and time; seconds are not sent.
void CSystemLib_HdKey::setDatetime(int year, int month, int day, int hour, int minute)
{
    // Read once, so all the filled-in fields belong to the same instant, even around midnight.
    // With -1 for year, month and day, 8 for hour and 30 for minute, today's date is sent with
    // 08:30.
    const QDateTime now = QDateTime::currentDateTime();
    app_comm_time_t clock{};
    // The casts do not check ranges, so non-negative arguments must already be valid calendar
    // values.
    clock.year = static_cast<uint16_t>(year < 0 ? now.date().year() : year);
    clock.month = static_cast<uint8_t>(month < 0 ? now.date().month() : month);
    clock.day = static_cast<uint8_t>(day < 0 ? now.date().day() : day);
    clock.hour = static_cast<uint8_t>(hour < 0 ? now.time().hour() : hour);
    clock.minute = static_cast<uint8_t>(minute < 0 ? now.time().minute() : minute);
    SYS_LOG(HMI_LOG_INFO, "%s, %d-%d-%d %d:%d \n", __FUNCTION__, clock.year, clock.month, clock.day, clock.hour,
            clock.minute);
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__))
        app_common_set_time(handle, clock, 0);
}

void CSystemLib_HdKey::setSourceIDtoCAN(int sourceID)
{
    SYS_LOG(HMI_LOG_INFO, "%s,sourceID = %d\n", __FUNCTION__, sourceID);
}

void CSystemLib_HdKey::setSourceIDtoIPC(int sourceID)
{
    // Other source numbers are logged and nothing is sent.
    if (sourceID != 0 && sourceID != 11 && sourceID != 12 && sourceID != 13) {
        COMMON_ERROR("%s,sourceID = %d\n", __FUNCTION__, sourceID);
        return;
    }
    app_comm_media_information_t info;
    // Bytes that are not set below go out as 0xFF.
    std::memset(&info, 0xFF, sizeof(info));
    info.source_id = static_cast<uint8_t>(sourceID);
    // Must equal the number of payload bytes copied below.
    info.length = 6;
    const uint8_t payload[6] = {1, 0, 1, 0, 1, 0};
    std::memcpy(info.payload, payload, sizeof(payload));
    if (app_common_handle_t handle = m_AppCommon.load())
        app_comm_set_media_information(handle, &info);
}

// Only event 2 is answered (identifier 0x80); any other is reported and sent as identifier 0 with
// all-zero data, so that the service still gets an answer.
void CSystemLib_HdKey::lineDiagFunResponse(int eventid, app_comm_mdu_info value)
{
    int lineDiagID = 0;
    app_comm_line_diag_data_t data{};
    if (eventid == kLineDiagAnswerEvent) {
        lineDiagID = kLineDiagAnswerId;
        // Only the type is taken from the caller; the status and result fields keep the zeros from
        // the initialisation.
        data.type = value;
    } else {
        COMMON_ERROR("%s,eventid = %d\n", __FUNCTION__, eventid);
    }
    SYS_LOG(HMI_LOG_INFO, "%s, lineDiagID = %d, type = %d, sts = %d, result = %d \n", __FUNCTION__, lineDiagID, data.type,
            data.sts, data.result);
    if (app_common_handle_t handle = m_AppCommon.load())
        app_common_line_diag_func(handle, lineDiagID, data);
}

void CSystemLib_HdKey::setLanguageTypeToCAN(int languageType)
{
    // Cleared first, so a call that finds no handle leaves getLanguageTypeToIPCStatus at false,
    // even after an earlier success.
    m_languageSentToCan.store(false);
    app_common_handle_t handle = m_AppCommon.load();
    if (!handle)
        return;
    if (languageType >= 0 && languageType <= 3)
        app_common_set_language(handle, languageType);
    else
        COMMON_ERROR("%s,languageType = %d\n", __FUNCTION__, languageType);
    m_languageSentToCan.store(true);
}

bool CSystemLib_HdKey::getLanguageTypeToIPCStatus()
{
    return m_languageSentToCan.load();
}

int CSystemLib_HdKey::getAppCommPowerStatus()
{
    // Returned as 0 when there is no handle.
    uint8_t status = 0;
    if (app_common_handle_t handle = m_AppCommon.load())
        app_common_get_power_status(handle, &status);
    return status;
}

// The RPC handle is attached once and kept: each query reuses it.
void CSystemLib_HdKey::getCoreRPCCodingData()
{
    // Clears the four data bytes of the previous answer, so a failed attach signals zeros and not
    // an old number.
    std::memset(m_codingNumber.data, 0, 4);
    if (!m_rpc_info)
        core_rpc_attach(&m_rpc_info);
    if (m_rpc_info) {
        uint8_t length = 0;
        core_rpc_get_info(m_rpc_info, m_rpcTarget, CORE_RPC_INFO_CODING_NUMBER, &m_codingNumber, &length,
                          &m_codingNumber);
    } else {
        COMMON_ERROR("%s,m_rpc_info = %d\n", __FUNCTION__, 0);
    }
    // Emitted on failure too, so a receiver waiting for the coding number gets a reply.
    emit sysLib_HdKey_codingchanged(m_codingNumber);
}

// Uses the same signal as getCoreRPCCodingData, so receivers cannot tell the two sources apart.
// Without a handle the zeroed local record is sent.
void CSystemLib_HdKey::getAppCommCodingData()
{
    app_com_coding_number_t coding{};
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__))
        app_common_get_coding_number(handle, &coding);
    emit sysLib_HdKey_codingchanged(coding);
}

// Returns the object's own array: the caller must not free it, and the next call overwrites it, so
// values to be kept must be copied. Without a handle all six entries are 0.
int* CSystemLib_HdKey::getIPCDataTime()
{
    app_comm_time_t clock{};
    if (app_common_handle_t handle = m_AppCommon.load())
        app_common_get_ipc_time(handle, &clock);
    m_ipcTime[0] = clock.year;
    m_ipcTime[1] = clock.month;
    m_ipcTime[2] = clock.day;
    m_ipcTime[3] = clock.hour;
    m_ipcTime[4] = clock.minute;
    m_ipcTime[5] = 0;
    return m_ipcTime;
}

void CSystemLib_HdKey::setPowerState(int powerState)
{
    // Only 0 and 1 reach the service; other values are logged and dropped.
    if (powerState != 0 && powerState != 1) {
        COMMON_ERROR("%s,powerState = %d\n", __FUNCTION__, powerState);
        return;
    }
    if (app_common_handle_t handle = m_AppCommon.load())
        app_common_set_power_on_off(handle, powerState);
}

void CSystemLib_HdKey::setWindowState(int sts)
{
    // Accepts 2 and 4 only, and sends the value in both words of the request.
    if (sts != 2 && sts != 4) {
        COMMON_ERROR("%s,sts = %d\n", __FUNCTION__, sts);
        return;
    }
    if (app_common_handle_t handle = m_AppCommon.load())
        app_common_set_voice_control_skylight(handle, app_comm_sky_light_t{sts, sts});
}

// Asked whether open: both words 5. Asked whether not closed: anything but both words 1.
bool CSystemLib_HdKey::getWindowState(bool openState)
{
    // A missing handle answers false to either question, so false does not prove that the window
    // is closed.
    app_common_handle_t handle = handleOrReport(__FUNCTION__);
    if (!handle)
        return false;
    app_comm_sky_light_t status{};
    app_common_get_sky_light_status(handle, &status);
    // With words 5 and 1 the first question gives false and the second true: partly open is
    // neither fully open nor closed. A query that leaves the zeroed words as they are also counts
    // as not closed.
    if (openState)
        return status.sts1 == 5 && status.sts2 == 5;
    return !(status.sts1 == 1 && status.sts2 == 1);
}

void CSystemLib_HdKey::setHourMode(int mode)
{
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__))
        app_common_set_time_form(handle, mode);
}

int CSystemLib_HdKey::getChargeState()
{
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__)) {
        // Reset before the query, so one that writes nothing gives 0 and not the previous state.
        // Without a handle the reset is skipped and the last known state is returned.
        m_chargeState = 0;
        app_common_get_wlc_relevance_information(handle, &m_chargeState);
    }
    return m_chargeState;
}

int CSystemLib_HdKey::getBackCar_R_Status()
{
    // Stays 0 when there is no handle.
    app_com_back_car_r_status_t status = 0;
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__))
        app_common_get_back_car_r_status(handle, &status);
    else
        SYS_LOG(HMI_LOG_ERROR, "%s is NULL \n", __FUNCTION__);
    return status;
}

void CSystemLib_HdKey::sentlLatlLonToAppComm(int flag)
{
    // Any flag other than 1 is sent as 0.
    if (app_common_handle_t handle = handleOrReport(__FUNCTION__))
        app_common_set_longitude_and_latitude_get_from_gps(handle, flag == 1 ? 1 : 0);
    else
        SYS_LOG(HMI_LOG_ERROR, "%s is NULL \n", __FUNCTION__);
}
