#ifndef MEDIA_HUB_CLIENT_H
#define MEDIA_HUB_CLIENT_H
/* Client of the platform's media hub. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mh_ipc_connection mh_ipc_connection_t;

/* Returns a connection, or null when the media hub cannot be reached. */
mh_ipc_connection_t* mh_ipc_connection_create(void);
int mh_ipc_media_client_init(mh_ipc_connection_t* connection);
int mh_core_start(void);

#ifdef __cplusplus
}
#endif

#endif
