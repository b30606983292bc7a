#ifndef APP_COMMON_H
#define APP_COMMON_H
/* Common vehicle service of the platform: keys and encoder, CAN vehicle data, ignition and sleep
   events, clock, wireless charger, reverse gear, GPS hand-over, sunroof, power requests, line
   diagnosis and the display-off request. */

#include <assert.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct app_common_client* app_common_handle_t;

/* Callback kinds of app_common_register_callback. */
enum {
    APP_COMMON_CALLBACK_KEY_PRESS = 0,
    APP_COMMON_CALLBACK_KEY_ROTATE = 1,
    APP_COMMON_CALLBACK_HIGH_TEMPERATURE = 9,
    APP_COMMON_CALLBACK_OUTSIDE_TEMPERATURE = 15,
    APP_COMMON_CALLBACK_POWER_IGN_OFF = 19,
    APP_COMMON_CALLBACK_PSLEEP_OUT_INFORM = 20,
    APP_COMMON_CALLBACK_POWER_CHECK = 29,
    APP_COMMON_CALLBACK_LVDS_STATUS = 49,
    APP_COMMON_CALLBACK_WLC_RELEVANCE_INFORMATION = 56,
    APP_COMMON_CALLBACK_BACK_CAR_R_STATUS = 58,
    APP_COMMON_CALLBACK_LLATLLON_RELEVANCE_INFORMATION = 59,
    APP_COMMON_CALLBACK_ABOX_MUTE = 67
};

/* Key press, passed by value. */
typedef struct app_key_press {
    int32_t key_type;
    int32_t key_style;
    int32_t key_state;
} app_key_press_t;

/* Encoder turn, passed by value: direction, then a one-byte step count. */
typedef struct app_key_rotate {
    int32_t direction;
    uint8_t value;
    uint8_t reserved[3];
} app_key_rotate_t;

/* Scalar event values, passed by value. */
typedef int32_t app_comm_waring_t;               /* high-temperature warning: 1 warning, 0 none */
typedef int32_t app_comm_power_check_callback_t; /* supply voltage: 0 normal, 1 high, 2 low */
typedef int32_t app_com_wlc_st_sysinfo_sts_t;    /* wireless-charger state */
typedef int32_t app_com_back_car_r_status_t;     /* reverse gear (R) status */
typedef int32_t app_com_abox_mute_t;             /* A-box mute request: 0 unmute, 1 mute */
typedef int32_t app_comm_mdu_info;               /* value answered in a line-diagnosis response */

/* GPS position text: latitude 2 degree digits + 9 characters of minutes, longitude 3 degree digits
   + 9 characters of minutes; neither is zero-terminated. 27 bytes. */
typedef struct app_comm_gps_date_position {
    char latitude[13];
    char longitude[14];
} app_comm_gps_date_position_t;

/* Clock record of app_common_set_time and app_common_get_ipc_time (8 bytes). */
typedef struct app_comm_time {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t reserved[2];
} app_comm_time_t;

/* Clock carried by the CAN time message: year as offset from 2000. */
typedef struct app_comm_can_timedate {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
} app_comm_can_timedate_t;

/* Media information for the instrument cluster (188 bytes). */
typedef struct app_comm_media_information {
    uint8_t source_id;
    uint8_t length;
    uint8_t payload[186];
} app_comm_media_information_t;

/* Line-diagnosis response data (32 bytes, passed by value). */
typedef struct app_comm_line_diag_data {
    int32_t type;
    int32_t sts;
    int32_t result;
    int32_t reserved[5];
} app_comm_line_diag_data_t;

/* Sunroof record: for a request both words carry the requested state; the status query fills both. */
typedef struct app_comm_sky_light {
    int32_t sts1;
    int32_t sts2;
} app_comm_sky_light_t;

/* Vehicle coding record (24 bytes), opaque to the HMI beyond its decoding. */
typedef struct app_com_coding_number {
    uint8_t data[24];
} app_com_coding_number_t;

/* Callback signatures per kind; every callback ends with the user-data pointer given at
   registration. They are registered through the generic app_common_callback_t. */
typedef void (*app_common_callback_t)(void);
typedef void (*app_common_key_press_cb_t)(app_key_press_t key, void* user_data);
typedef void (*app_common_key_rotate_cb_t)(app_key_rotate_t rotate, void* user_data);
typedef void (*app_common_high_temperature_cb_t)(app_comm_waring_t warning, void* user_data);
typedef void (*app_common_power_check_cb_t)(app_comm_power_check_callback_t check, void* user_data);
typedef void (*app_common_outside_temperature_cb_t)(double celsius, void* user_data);
typedef void (*app_common_event_cb_t)(void* user_data); /* ignition off, sleep-out */
typedef void (*app_common_lvds_status_cb_t)(int status, void* user_data);
typedef void (*app_common_wlc_cb_t)(app_com_wlc_st_sysinfo_sts_t state, void* user_data);
typedef void (*app_common_gps_cb_t)(app_comm_gps_date_position_t* position, void* user_data);
typedef void (*app_common_car_r_status_cb_t)(app_com_back_car_r_status_t status, void* user_data);
typedef void (*app_common_abox_mute_cb_t)(app_com_abox_mute_t info, void* user_data);

/* Layouts the service and the HMI agree on. */
static_assert(sizeof(app_key_press_t) == 12, "key press record");
static_assert(sizeof(app_key_rotate_t) == 8, "key rotate record");
static_assert(sizeof(app_comm_gps_date_position_t) == 27, "GPS position record");
static_assert(sizeof(app_comm_time_t) == 8, "clock record");
static_assert(sizeof(app_comm_media_information_t) == 188, "media information record");
static_assert(sizeof(app_comm_line_diag_data_t) == 32, "line-diagnosis data");
static_assert(sizeof(app_comm_sky_light_t) == 8, "sunroof record");
static_assert(sizeof(app_com_coding_number_t) == 24, "coding record");

/* All functions return 0 on success, a negative value on failure (for example a null handle). */
int app_common_attach(app_common_handle_t* handle);
/* callback: one of the signatures above for the kind, cast to app_common_callback_t. */
int app_common_register_callback(app_common_handle_t handle, int kind, app_common_callback_t callback,
                                 void* user_data);

/* Display off/on with the brightness, day/night and ACC states. */
int app_common_set_car_lcd_off(app_common_handle_t handle, int brightness, int daynight, int accStatus);
/* sts 1 enables the power key, 0 disables it (sent while the HMI shields the key). */
int app_common_set_powerkey_sts(app_common_handle_t handle, int sts);
int app_common_get_can_temperature(app_common_handle_t handle, double* celsius);
int app_common_get_can_info(app_common_handle_t handle, int* vehicleMode, int* canLanguage);
int app_common_set_time(app_common_handle_t handle, app_comm_time_t time, int flag);
int app_common_get_ipc_time(app_common_handle_t handle, app_comm_time_t* time);
int app_common_set_time_form(app_common_handle_t handle, int mode);
int app_comm_set_media_information(app_common_handle_t handle, app_comm_media_information_t* info);
int app_common_line_diag_func(app_common_handle_t handle, int lineDiagId, app_comm_line_diag_data_t data);
int app_common_set_language(app_common_handle_t handle, int languageType);
int app_common_get_power_status(app_common_handle_t handle, uint8_t* status);
int app_common_get_coding_number(app_common_handle_t handle, app_com_coding_number_t* coding);
/* 0 power off, 1 power on. */
int app_common_set_power_on_off(app_common_handle_t handle, int onOff);
int app_common_set_voice_control_skylight(app_common_handle_t handle, app_comm_sky_light_t request);
int app_common_get_sky_light_status(app_common_handle_t handle, app_comm_sky_light_t* status);
int app_common_get_wlc_relevance_information(app_common_handle_t handle, app_com_wlc_st_sysinfo_sts_t* state);
int app_common_get_back_car_r_status(app_common_handle_t handle, app_com_back_car_r_status_t* status);
/* flag 1 asks the service to hand GPS positions over (callback kind 59), 0 stops it. */
int app_common_set_longitude_and_latitude_get_from_gps(app_common_handle_t handle, int flag);

#ifdef __cplusplus
}
#endif

#endif
