#ifndef APP_ANIM_H
#define APP_ANIM_H
/* Animation service of the platform: the opening and warning animations shown at start-up. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct app_anim_client* app_anim_handle_t;

/* Signal ids of app_anim_reg_callback_signal. */
enum {
    APP_ANIM_SIGNAL_OPENING_END = 0,
    APP_ANIM_SIGNAL_WARNING_END = 1
};

typedef void (*app_anim_callback_t)(void* user_data);

/* All functions return 0 on success, a negative value on failure (for example a null handle). */
int app_anim_attach(app_anim_handle_t* handle);
int app_anim_reg_callback_signal(app_anim_handle_t handle, app_anim_callback_t callback, int signalId, void* user_data);
/* Asks the service to end the opening animation. */
int app_anim_opening_end(app_anim_handle_t handle);

#ifdef __cplusplus
}
#endif

#endif
