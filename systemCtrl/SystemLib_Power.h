#ifndef SYSTEMLIB_POWER_H
#define SYSTEMLIB_POWER_H
#include <QObject>
#include <atomic>
#include "app_anim.h"
#include "app_common.h"
#include "kiv_app_service.h"
#include "SystemLib_Singleton.h"

// Power, standby, media-hub and animation callbacks arrive on platform threads. They write the
// power event status and the two animation flags, which the GUI thread reads: all three are
// atomic. Power and standby events are acknowledged on the callback thread.
class CSystemLib_Power : public QObject, public CSystemLib_Singleton<CSystemLib_Power>
{
    Q_OBJECT
public:

    void registerCallBack();
    void notfyPowerCallBack(int result);
    void notfyStdbycallback();
    void notfyMhRestartCallBack();
    void notfyAARestartCallBack();
    void notfyAppCallBack_AppAnimEnd(void* data, int which);
    void powerresult(int power_on, int is_ok);
    void stdbyresult(int stdby_in, int is_ok);
    int getPowerEventStatus();
    int getPowerStatus();
    int getWakeupFactor();
    bool getAppAnimPlayEnd();
    bool getAppAnimWarningEnd();
    void attchAppAnim();
    void appAnimOpeningend();
    void setScreenStatus(int brightness, int daynight, int accStatus);

signals:
    void sysLib_power_powerStatusChanged(int status);
    void sysLib_power_stdbyinStatusChanged();
    void sysLib_power_mh_restart();
    void sysLib_power_AA_restart();
    void appAnimPlayEnd();
    void appAnimWarningEnd();

private:
    friend class CSystemLib_Singleton<CSystemLib_Power>;
    CSystemLib_Power();
    ~CSystemLib_Power() override;

    std::atomic<int> m_powerEventStatus{0};
    std::atomic<app_anim_handle_t> m_AppAnim{nullptr};
    std::atomic<app_common_handle_t> m_AppComm{nullptr};
    std::atomic<bool> m_appAnimPlayEnd{false};
    std::atomic<bool> m_appAnimWarningEnd{false};
};

// Plain C callbacks registered with the process/power and animation services.
// AA_restart_call_back is offered for a service that reports a phone-projection restart; none
// registers it yet.
extern "C" {
void power_call_back(int power_on);
void stdby_call_back(void);
void mh_restart_call_back(void);
void AA_restart_call_back(void);
void appAnimEndCallBack(void* data);
void appAnimWarningEndCallBack(void* data);
}

#endif
