#ifndef APP_SOUND_H
#define APP_SOUND_H
/* Sound service of the vehicle platform: mute, per-channel volumes and the key beep.
   Addressed without a handle. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Values of the response callback; 32-bit integers because the service may report any value. */
typedef int32_t snd_response_t;
typedef int32_t snd_result_t;

/* Responses the HMI acts on; the others are numbered 0..26 and 30 by the service. */
enum {
    SND_RESPONSE_MUTE = 0,
    SND_RESPONSE_UNMUTE = 1,
    SND_RESPONSE_BEEP = 10,
    SND_RESPONSE_VOLUME = 13,
    SND_RESPONSE_ECALL = 21,
    SND_RESPONSE_NAVI = 23
};

/* Client id under which the HMI registers its response callback. */
enum { SND_CLIENT_HMI = 12 };

/* Parameters of app_sound_set_param_value. */
enum {
    SND_PARAM_NAVI_TTS_VOL = 9,
    SND_PARAM_AUDIO_TTS_VOL = 10,
    SND_PARAM_HFT_TALK_VOL = 12,
    SND_PARAM_ENT_VOL = 13,
    SND_PARAM_ICALL_ECALL_VOL = 21,
    SND_PARAM_BTA_VOL = 25,
    SND_PARAM_CARPLAY_VR_VOL = 31
};

typedef void (*snd_call_back_t)(snd_response_t response, snd_result_t result);

void app_sound_attach(void);
int app_sound_register_callback(int clientId, snd_call_back_t callback);

int app_sound_mute(int muteId, int mutePart, int muteType);
/* Fills 1 when the HMI mute is on. */
int app_sound_get_hmi_mute(int* mute);
/* value 0 or 1: one encoder step clockwise / anticlockwise; otherwise the absolute volume. */
int app_sound_set_param_value(int parameter, int value);

int app_sound_get_ent_vol(int* volume);
int app_sound_get_hft_talk_vol(int* volume);
int app_sound_get_audiotts_vol(int* volume);
int app_sound_get_icallecall_vol(int* volume);
int app_sound_get_navitts_vol(int* volume);
int app_sound_get_bta_vol(int* volume);
int app_sound_get_carplay_vr_vol(int* volume);

int app_sound_skey_beep(bool beep);

#ifdef __cplusplus
}
#endif

#endif
