#ifndef SYSTEMLIB_SOURCE_H
#define SYSTEMLIB_SOURCE_H
#include <QObject>
#include <atomic>
#include <mutex>
#include "app_common.h"
#include "app_source.h"
#include "SystemLib_Singleton.h"

class QTimer;

// Source-service callbacks arrive on the service's thread. The four change-state members
// (m_baseSource, m_changingSource, m_pre_interruptSource, m_bSourceChangingStatus) are guarded
// by m_lock; the guard timer is operated only on the adapter's own thread, through its stop and
// start signals. Platform calls and emissions are made outside the lock.
class CSystemLib_Source : public QObject, public CSystemLib_Singleton<CSystemLib_Source>
{
    Q_OBJECT
public:

    void registerCallBack();
    void reqSource(int srcid, int enable, int frontback);
    void setlastsource(int srcId);
    void setCvbsStatus(int status);
    int getCurrentSource();
    int getInterruptSource();
    int getBaseSource();
    int getLastSource();
    int getLastIntSource();
    int getChangingSource();
    bool getSourceChangingStatus();
    int getAboxSourceStatus();
    void systemRecoverStart();
    void reqSourcePowerOn();
    void reqSourcePowerOff();
    void SetPoweronBaseSrc();
    void reqNaviAudioMix(int status);
    void reqCarplayNaviAudioMix(int status);
    void reqAndroidAutoNaviAudioMix(int status);
    bool getNavittssource();
    bool getCarplayNavittssource();
    bool getAndroidAutoNavittssource();
    void setCarplayduck(int status);
    void setAndroidAutoduck(int status);

    // Service-callback members (called by the plain C callbacks).
    void notfyAppCallBack(int result, int source, int start_end);
    void notfyNaviMixCallBack(int mix_status);
    void notfyCarplayNaviMixCallBack(int mix_status);
    void notfyAndroidAutoNaviMixCallBack(int mix_status);
    void notifyLvdsStatusCallBack(int status);

    bool getPreInterruptSource();
    // Test hook: the guard interval (3000 ms in service).
    void setSourceGuardInterval(int ms);
    int sourceGuardInterval() const;
    bool sourceGuardActive() const;

signals:
    void sysLib_src_sourceChanged(int eventid, int sourcetype, int source_enable);
    void sysLib_src_naviMixStsChanged(int sts);
    void sysLib_src_carplayNaviMixStsChanged(int sts);
    void sysLib_src_androidautoNaviMixStsChanged(int mix_status);
    void sysLib_src_LvdsStatus(int lvdsStatus);
    void sysLib_src_sourceChanged_for_stopTimer();
    void sysLib_src_sourceChanged_for_startTimer();
    void sysLib_src_sourcePhoneChgOK();

public slots:
    void slot_sourceTimerOut();
    void stop_sourceTimerOut();
    void start_sourceTimerOut();

private:
    // What a request decided under the lock, carried out after it is released.
    struct SwitchRequest {
        bool restartTimer = false;
        bool camera = false;
        bool call = false;
        int type = 0;
        int id = 0;
        int enable = 0;
        int frontback = 0;
    };

    friend class CSystemLib_Singleton<CSystemLib_Source>;
    CSystemLib_Source();
    ~CSystemLib_Source() override;
    SwitchRequest decideRequest(int srcid, int enable, int frontback);
    void carryOut(const SwitchRequest& request);
    void readCurrentSource(const char* operation);
    void requestMix(const char* operation, const char* serviceCall, int (*request)(app_source_handle_t, int),
                    std::atomic<bool>& flag, bool mixOn);

    std::atomic<app_source_handle_t> m_appSource{nullptr};
    std::atomic<app_common_handle_t> m_lvdsCommonHandle{nullptr};
    std::atomic<int> m_lastSource{0};
    int m_baseSource = 0;
    std::atomic<int> m_interruptSource{0};
    bool m_pre_interruptSource = false;
    int m_changingSource = 0;
    bool m_bSourceChangingStatus = false;
    // The base source the vehicle plays while a base change is pending: what a refused change
    // leaves playing (guarded by m_lock).
    int m_sourceBeforeChange = 0;
    std::atomic<bool> m_navittsvol{false};
    std::atomic<bool> m_carplayNaviVol{false};
    std::atomic<bool> m_androidautoNaviVol{false};
    QTimer* m_sourceTimer = nullptr;
    mutable std::mutex m_lock;
};

// Plain C callbacks registered with the source and common services.
extern "C" {
void source_call_back(source_option_t result, source_specific_t source, source_enable_t start_end);
void source_call_back_for_navi_mix(int mix_status);
void source_call_back_for_carplay_navi_mix(int mix_status);
void source_call_back_for_androidauto_navi_mix(int mix_status);
void appComm_callback_for_lvds_status(int status, void* userData);
}

#endif
