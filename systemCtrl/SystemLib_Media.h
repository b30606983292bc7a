#ifndef SYSTEMLIB_MEDIA_H
#define SYSTEMLIB_MEDIA_H
#include <QObject>
#include "app_sound.h"
#include "SystemLib_Singleton.h"

// The sound service's response callback arrives on its own thread; the adapter holds no state,
// it only emits sysLib_media_soundChanged, which automatic connections deliver queued.
class CSystemLib_Media : public QObject, public CSystemLib_Singleton<CSystemLib_Media>
{
    Q_OBJECT
public:

    void registerCallBack();
    void reqMute(int mute_id, int mute_part, int mute_type);
    int getMuteStatus();
    void setSoundEntVol(int type, int vol);
    void setSoundPhoneVol(int type, int keyValue);
    void setSoundttsVol(int keyDir, int vol);
    void setSoundEcallVol(int type, int vol);
    void setSoundNaviTTSVol(int type, int vol);
    void setSoundBTAVol(int type, int vol);
    void setSoundCarplySiriVol(int type, int vol);
    void setSoundABOXVol(int type, int vol);
    int getsoundEntVol();
    int getsoundPhoneVol();
    int getsoundttsVol();
    int getsoundEcallVol();
    int getsoundNaviTTsVol();
    int getsoundBTAVol();
    int getSoundCarplySiriVol();
    int getsoundABOXVol();
    void touchBeep(int beeptype);

    void notfyAppCallBack(int response, int result);

signals:
    void sysLib_media_soundChanged(int eventid, int result);

private:
    friend class CSystemLib_Singleton<CSystemLib_Media>;
    CSystemLib_Media();
    ~CSystemLib_Media() override;

};

// Plain C callback registered with the sound service.
extern "C" void sound_hmi_call_back(snd_response_t response, snd_result_t result);

#endif
