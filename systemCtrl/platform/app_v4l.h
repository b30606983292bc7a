#ifndef APP_V4L_H
#define APP_V4L_H
/* V4L video-capture service of the platform: the reverse camera. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct app_v4l_client* app_v4l_handle_t;

/* Event of the callback carrying the reverse status: 0 camera off, 1 and 2 camera on. */
enum { APP_V4L_EVENT_REVERSE_STATUS = 2 };

typedef void (*app_v4l_callback_t)(unsigned short event, unsigned char status, void* user_data);

/* All functions return 0 on success, a negative value on failure (for example a null handle). */
int app_v4l_attach(app_v4l_handle_t* handle);
int app_v4l_register_callback(app_v4l_handle_t handle, app_v4l_callback_t callback);
int app_v4l_get_reverse_status(app_v4l_handle_t handle, unsigned char* status);

#ifdef __cplusplus
}
#endif

#endif
