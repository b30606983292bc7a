/*
 * Declares the singleton QObject that stands between the common service and the HMI. Plain C
 * callbacks take the service's records, the notfyAppCallBack members pass them on as Qt signals,
 * and the set and get members carry requests and queries from the GUI. Registration has to come
 * first, because the service handle stays null until then.
 */
#ifndef SYSTEMLIB_HDKEY_H
#define SYSTEMLIB_HDKEY_H
#include <QMetaType>
#include <QObject>
#include <atomic>
#include <mutex>
#include "app_common.h"
#include "core_rpc.h"
#include "SystemLib_Singleton.h"

// Both structs are passed by value in signals. A queued connection stores a copy of the argument
// in the posted event and needs its meta type for that, as when a signal leaves the service's
// thread for a GUI receiver.
Q_DECLARE_METATYPE(app_comm_can_timedate_t)
Q_DECLARE_METATYPE(app_com_coding_number_t)

// Common-service callbacks arrive on the service's thread and only copy their record and emit;
// requests and queries come from the GUI thread. The handle is written at registration (on the
// process service's thread when the process had to be started) and is atomic; the GPS copy is
// replaced and read under m_gpsLock.
class CSystemLib_HdKey : public QObject, public CSystemLib_Singleton<CSystemLib_HdKey>
{
    Q_OBJECT
public:

    void registerCommonCallBack();

    void setPowerKeyEnable(int enable);
    int getVehicleMode();
    int getCanLanguage();
    double getOutsideTempStatus();
    void setDatetime(int year, int month, int day, int hour, int minute);
    void setSourceIDtoCAN(int sourceID);
    void setSourceIDtoIPC(int sourceID);
    void lineDiagFunResponse(int eventid, app_comm_mdu_info value);
    void setLanguageTypeToCAN(int languageType);
    bool getLanguageTypeToIPCStatus();
    int getAppCommPowerStatus();
    void getCoreRPCCodingData();
    void getAppCommCodingData();
    int* getIPCDataTime();
    void setPowerState(int powerState);
    void setWindowState(int sts);
    bool getWindowState(bool openState);
    void setHourMode(int mode);
    int getChargeState();
    int getBackCar_R_Status();
    void sentlLatlLonToAppComm(int flag);
    void sysSendGpsPositionInfo();
    int gpsInfoTolLatlLon(int flag, app_comm_gps_date_position_t* pos);

    // Service-callback members (called by the plain C callbacks).
    void notfyAppCallBack_PressKey(app_key_press_t key);
    void notfyAppCallBack_RotateKey(app_key_rotate_t rotate);
    void notfyAppCallBack_HighTemperature(app_comm_waring_t warning);
    void notfyAppCallBack_PowerCheck(app_comm_power_check_callback_t check);
    void notfyAppCallBack_OutsideTemperature(double temperature);
    void notfyAppCallBack_psleepout();
    void notfyAppCallBack_powerignoff();
    void notfyAppCallBack_get_wlc_relevance_information(app_com_wlc_st_sysinfo_sts_t state);
    void notfyAppCallBack_get_lLatlLon_relevance_information(const app_comm_gps_date_position_t* position);
    void notfyAppCallBack_car_r_status(app_com_back_car_r_status_t status);
    void notfyAppCallBack_abox_mute_status(app_com_abox_mute_t info);

signals:
    // With Qt's automatic connection type a receiver living on the GUI thread gets these queued
    // when the emit runs on the service's thread; a direct connection would run the slot on that
    // thread instead.
    void sysLib_HdKey_keyPressed(int keyStyle, int keyStat, int keyType);
    void sysLib_HdKey_keyRotated(int keyDir, int keyValue);
    void sysLib_HdKey_lineDiagCommandChanged(int eventid);
    void sysLib_HdKey_lineDiagCanTimeChanged(int eventid, app_comm_can_timedate_t time);
    void sysLib_HdKey_lineDiagHighTemperatureChanged(int eventid);
    void sysLib_HdKey_PowerCheckRes(int eventId);
    void sysLib_HdKey_outsideTemperatureChanged(double event);
    void sysLib_HdKey_psleepout();
    void sysLib_HdKey_powerignoff();
    void sysLib_HdKey_get_wlc_state(int wlc_state);
    void sysLib_HdKey_codingchanged(app_com_coding_number_t coding_t);
    void sysLib_HdKey_car_r_status(int car_r_status);
    void sysLib_HdKey_abox_mute_status(int abox_mute_info);
    void sysLib_HdKey_GpsPosition(int eastLongitude, int northLatitude);

private:
    // Constructor and destructor are private, so the singleton template needs friendship to reach
    // them.
    friend class CSystemLib_Singleton<CSystemLib_HdKey>;
    CSystemLib_HdKey();
    ~CSystemLib_HdKey() override;
    // The common-service handle; when there is none, the operation's error-log line is written.
    app_common_handle_t handleOrReport(const char* operation) const;

    std::atomic<app_common_handle_t> m_AppCommon{nullptr};
    core_rpc_handle_t m_rpc_info = nullptr;
    int m_chargeState = 0;
    // Null until a position has been stored, so the null test and the read belong under one hold
    // of m_gpsLock.
    app_comm_gps_date_position_t* m_gpsPosition = nullptr;
    // Each atomic stands alone: a reader may see a new vehicle mode beside an older language.
    std::atomic<int> m_vehicleMode{0};
    std::atomic<int> m_canLanguage{0};
    int* m_ipcTime = nullptr;
    app_com_coding_number_t m_codingNumber{};
    uint8_t m_rpcTarget = 0;
    std::atomic<bool> m_languageSentToCan{false};
    // Mutable so that a const member can lock it too.
    mutable std::mutex m_gpsLock;
};

// Plain C callbacks registered with the common service, one per callback kind.
extern "C" {
// C linkage rules out overloading, so each callback needs a name that is unique in the whole
// program.
void hmi_press_call_back(app_key_press_t key, void* user_data);
void hmi_rorate_call_back(app_key_rotate_t rotate, void* user_data);
void hmi_high_temperature_call_back(app_comm_waring_t warning, void* user_data);
void hmi_check_power_call_back(app_comm_power_check_callback_t check, void* user_data);
void hmi_outside_temperature_call_back(double temperature, void* user_data);
void hmi_psleep_out_call_back(void* user_data);
void hmi_power_ign_off_call_back(void* user_data);
void hmi_get_wlc_relevance_information_call_back(app_com_wlc_st_sysinfo_sts_t state, void* user_data);
// The position arrives by pointer while the other records come by value, so whatever is needed
// after the return has to be copied during the call.
void hmi_get_lLatlLon_relevance_information_call_back(app_comm_gps_date_position_t* position, void* user_data);
void hmi_app_common_car_r_status_call_back(app_com_back_car_r_status_t status, void* user_data);
void hmi_app_common_abox_mute_call_back(app_com_abox_mute_t info, void* user_data);
}

#endif
