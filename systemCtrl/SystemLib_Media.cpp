/*
 * Carries volume, mute and beep requests to the sound service and turns the service's responses
 * into a Qt signal. registerCallBack attaches to the service and registers a C callback, which
 * hands each response to the live adapter; notfyAppCallBack reduces it to an event id and a value
 * and emits the signal for selected responses. The setters and getters go through two small
 * helpers that add the logging. No volume is cached here: a getter asks the service again on each
 * call, except for the A-box volume, which has no channel behind it.
 */
#include "SystemLib_Media.h"

#include "SystemLog.h"

// forwardCallback returns false before the adapter has been created and after it has been
// destroyed. The response is then lost, not kept for later, and the error line is its only trace.
extern "C" void sound_hmi_call_back(snd_response_t response, snd_result_t result)
{
    SYS_LOG(HMI_LOG_CALLBACK, "%s, response = %d,result = %d \n", __FUNCTION__, response, result);
    if (!CSystemLib_Media::forwardCallback(&CSystemLib_Media::notfyAppCallBack, response, result))
        SYS_LOG(HMI_LOG_ERROR, "%s, no sound adapter, response = %d dropped \n", __FUNCTION__, response);
}

namespace {

// Each getter logs the value the service wrote into its out-parameter.
int readSoundValue(int (*getter)(int*), const char* format)
{
    // The getter's return value is not examined, so 0 is also what the caller sees when the getter
    // writes nothing.
    int volume = 0;
    getter(&volume);
    SYS_LOG(HMI_LOG_INFO, format, volume);
    return volume;
}

// Each setter logs its name, type and volume before the one service call.
void setSoundParam(const char* setter, int parameter, int type, int vol, int value)
{
    // The log shows the caller's arguments, while the service gets value, which can differ:
    // setSoundPhoneVol(2, 10) logs vol = 10 and sends 12.
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Media::%s , type = %d,vol = %d \n", setter, type, vol);
    app_sound_set_param_value(parameter, value);
}

} // namespace

CSystemLib_Media::CSystemLib_Media() = default;
CSystemLib_Media::~CSystemLib_Media() = default;

void CSystemLib_Media::registerCallBack()
{
    SYS_LOG(HMI_LOG_CALLBACK, "CSystemLib_Media::registerCallBack() app_sound_attach \n");
    app_sound_attach();
    SYS_LOG(HMI_LOG_CALLBACK, "CSystemLib_Media::registerCallBack() app_sound_register_callback \n");
    // The service takes a plain function pointer without an object, so the callback looks the
    // adapter up on each response. Responses may arrive from here on, even before this method
    // returns.
    app_sound_register_callback(SND_CLIENT_HMI, sound_hmi_call_back);
}

// Runs with the shared lifetime lock held by forwardCallback. A slot connected directly to the
// signal runs under it too and must not call destroyInstance, which needs the same lock
// exclusively.
void CSystemLib_Media::notfyAppCallBack(int response, int result)
{
    SYS_LOG(HMI_LOG_START, "%s, response = %d, result = %d \n", __FUNCTION__, response, result);
    // The result is cut down to 0 or 1 unless a case below passes the number itself. A volume
    // result of 18 goes out as 18, while 18 from a response without such a case goes out as 1.
    int value = result != 0 ? 1 : 0;
    if (response == 11 || response == 12)
        value = result;
    else if (response == SND_RESPONSE_VOLUME && result >= 1 && result <= 31)
        value = result;
    // Responses 0 to 26 and 30 keep their number, and others, such as 27, become 255. The switch
    // below still tests the original response.
    const int eventid = ((response >= 0 && response <= 26) || response == 30) ? response : 255;

    switch (response) {
    case SND_RESPONSE_MUTE:
    case SND_RESPONSE_UNMUTE:
    case SND_RESPONSE_BEEP:
    case SND_RESPONSE_VOLUME:
    case SND_RESPONSE_ECALL:
    case SND_RESPONSE_NAVI:
        emit sysLib_media_soundChanged(eventid, value);
        break;
    default:
        break;
    }
}

void CSystemLib_Media::reqMute(int mute_id, int mute_part, int mute_type)
{
    app_sound_mute(mute_id, mute_part, mute_type);
    SYS_LOG(HMI_LOG_END, "%s, mute_id = %d, mute_part = %d, mute_type = %d \n", __FUNCTION__, mute_id, mute_part,
            mute_type);
}

int CSystemLib_Media::getMuteStatus()
{
    return readSoundValue(app_sound_get_hmi_mute, "CSystemLib_Media::getMuteStatus() _mutestatus = %d \n");
}

// type 0 or 1 is one encoder step in that direction and goes out unchanged; 2 is an absolute volume.
void CSystemLib_Media::setSoundEntVol(int type, int vol)
{
    setSoundParam("setSoundEntVol", SND_PARAM_ENT_VOL, type, vol, type <= 1 ? type : vol);
}

// An absolute value is sent two higher than given: type 2 with keyValue 5 sends 7. Types 0 and 1
// are sent as they are, without the added 2.
void CSystemLib_Media::setSoundPhoneVol(int type, int keyValue)
{
    setSoundParam("setSoundPhoneVol", SND_PARAM_HFT_TALK_VOL, type, keyValue, type <= 1 ? type : keyValue + 2);
}

void CSystemLib_Media::setSoundttsVol(int keyDir, int vol)
{
    setSoundParam("setSoundttsVol", SND_PARAM_AUDIO_TTS_VOL, keyDir, vol, keyDir <= 1 ? keyDir : vol);
}

// Adds 2 to an absolute volume, as setSoundPhoneVol does, so type 2 with vol 10 sends 12.
void CSystemLib_Media::setSoundEcallVol(int type, int vol)
{
    setSoundParam("setSoundEcallVol", SND_PARAM_ICALL_ECALL_VOL, type, vol, type <= 1 ? type : vol + 2);
}

void CSystemLib_Media::setSoundNaviTTSVol(int type, int vol)
{
    setSoundParam("setSoundNaviTTSVol", SND_PARAM_NAVI_TTS_VOL, type, vol, type <= 1 ? type : vol);
}

void CSystemLib_Media::setSoundBTAVol(int type, int vol)
{
    setSoundParam("setSoundBTAVol", SND_PARAM_BTA_VOL, type, vol, type <= 1 ? type : vol);
}

// Has no step form: vol is sent whatever type says, and type reaches only the log.
void CSystemLib_Media::setSoundCarplySiriVol(int type, int vol)
{
    setSoundParam("setSoundCarplySiriVol", SND_PARAM_CARPLAY_VR_VOL, type, vol, vol);
}

// The A-box volume is not a sound-service channel.
void CSystemLib_Media::setSoundABOXVol(int type, int vol)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Media::setSoundABOXVol , type = %d,vol = %d \n", type, vol);
}

int CSystemLib_Media::getsoundEntVol()
{
    return readSoundValue(app_sound_get_ent_vol, "CSystemLib_Media::getsoundEntVol(), entcurr = %d \n");
}

int CSystemLib_Media::getsoundPhoneVol()
{
    return readSoundValue(app_sound_get_hft_talk_vol, "CSystemLib_Media::getsoundPhoneVol(), phonecurr = %d \n");
}

int CSystemLib_Media::getsoundttsVol()
{
    return readSoundValue(app_sound_get_audiotts_vol, "CSystemLib_Media::getsoundttsVol(), ttscurr = %d \n");
}

int CSystemLib_Media::getsoundEcallVol()
{
    return readSoundValue(app_sound_get_icallecall_vol, "CSystemLib_Media::getsoundEcallVol(), ecallcurr = %d \n");
}

int CSystemLib_Media::getsoundNaviTTsVol()
{
    return readSoundValue(app_sound_get_navitts_vol, "CSystemLib_Media::getsoundNaviTTsVol(), navicurr = %d \n");
}

int CSystemLib_Media::getsoundBTAVol()
{
    return readSoundValue(app_sound_get_bta_vol, "CSystemLib_Media::getsoundBTAVol(), btacurr = %d \n");
}

int CSystemLib_Media::getSoundCarplySiriVol()
{
    return readSoundValue(app_sound_get_carplay_vr_vol, "CSystemLib_Media::getSoundCarplySiriVol(), siricurr = %d \n");
}

// Answers a constant 0, since setSoundABOXVol stores nothing that could be read back.
int CSystemLib_Media::getsoundABOXVol()
{
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Media::getsoundABOXVol(), aboxcurr = %d \n", 0);
    return 0;
}

// Only a beeptype of 1 passes true to the service; 0, 2 or any other number passes false.
void CSystemLib_Media::touchBeep(int beeptype)
{
    SYS_LOG(HMI_LOG_INFO, "CSystemLib_Media::touchBeep(), beeptype = %d \n", beeptype);
    app_sound_skey_beep(beeptype == 1);
}
