#ifndef APP_SOURCE_H
#define APP_SOURCE_H
/* Source service of the vehicle platform: switching audio/video sources, navigation-audio
   mixing and the last-source bookkeeping of the service. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct app_source_client* app_source_handle_t;

/* Values of the source callback. Kept as 32-bit integers: the service may report values outside
   the named ones (for example an option of 12), which the client must be able to receive. */
typedef int32_t source_option_t;   /* result of a request: 0 change OK, 1 change NG, 2..9 below */
typedef int32_t source_specific_t; /* source identifier 0..40 */
typedef int32_t source_enable_t;   /* 0 start, 1 end */

enum {
    SOURCE_OPTION_CHANGE_OK = 0,
    SOURCE_OPTION_CHANGE_NG = 1,
    SOURCE_OPTION_NAVI_PLAY_OK = 2,
    SOURCE_OPTION_NAVI_PLAY_NG = 3,
    SOURCE_OPTION_NAVI_STOP_OK = 4,
    SOURCE_OPTION_NAVI_STOP_NG = 5,
    SOURCE_OPTION_RECOVER_OK = 6,
    SOURCE_OPTION_RECOVER_NG = 7,
    SOURCE_OPTION_POWER_ON = 8,
    SOURCE_OPTION_POWER_OFF = 9
};

/* Source types of app_source_switch_mode. */
enum {
    Source_Base = 0,
    Source_Interrupt = 1,
    Source_Video = 2
};

enum {
    SOURCE_ENABLE_START = 0,
    SOURCE_ENABLE_END = 1
};

typedef void (*source_call_back_t)(source_option_t result, source_specific_t source, source_enable_t start_end);
/* One-integer mixing notifications (mix status as the service reports it). */
typedef void (*source_navi_mix_notice_hmi)(int mix_status);
typedef void (*source_carplay_mix_notice_hmi)(int mix_status);
typedef void (*source_androidauto_mix_notice_hmi)(int mix_status);

/* All functions return 0 on success, a negative value on failure (for example a null handle). */
int app_source_attach(app_source_handle_t* handle);
int app_source_dettach(app_source_handle_t handle);

int app_source_register_callback(app_source_handle_t handle, source_call_back_t callback);
int app_source_register_callback_for_navi_mix(app_source_handle_t handle, source_navi_mix_notice_hmi callback);
int app_source_register_callback_for_carplay_mix(app_source_handle_t handle, source_carplay_mix_notice_hmi callback);
int app_source_register_callback_for_android_auto_mix(app_source_handle_t handle,
                                                      source_androidauto_mix_notice_hmi callback);

/* sourceType: Source_Base, Source_Interrupt or Source_Video; enable: 0 start, 1 end;
   frontBack: 0, 1 or 2. The result arrives later through the source callback. */
int app_source_switch_mode(app_source_handle_t handle, int sourceType, int appSource, int enable, int frontBack);
int app_source_req_camera_on_off(app_source_handle_t handle, int enable);
int app_source_hmi_set_last_source(app_source_handle_t handle, int srcId);
int app_source_hmi_set_cvbs_status(app_source_handle_t handle, int status);
int app_source_factory_reset(app_source_handle_t handle);
int app_source_req_power_on(app_source_handle_t handle);
int app_source_req_power_off(app_source_handle_t handle);

/* Mixing and ducking: 0 starts mixing, 1 stops it; duck 1 on, 0 off. */
int app_source_req_navi_audio_mix(app_source_handle_t handle, int mix);
int app_source_req_carplay_mix(app_source_handle_t handle, int mix);
int app_source_req_android_auto_mix(app_source_handle_t handle, int mix);
int app_source_req_carplay_duck(app_source_handle_t handle, int duck);

/* Handle-free queries and settings. */
int app_source_get_current_source(int* base, int* interrupt);
int app_source_get_last_source(int* srcId);
int app_source_get_last_int_source(int* srcId);
int app_source_hmi_get_abox_status(int* status);
int app_source_power_on_set_base_src(int srcId);

#ifdef __cplusplus
}
#endif

#endif
