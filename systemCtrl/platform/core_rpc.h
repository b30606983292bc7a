#ifndef CORE_RPC_H
#define CORE_RPC_H
/* Core RPC service of the platform: information records by identifier. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct core_rpc_client* core_rpc_handle_t;

/* Information identifier of the vehicle coding record (24 bytes, app_com_coding_number_t). */
enum { CORE_RPC_INFO_CODING_NUMBER = 1388 };

/* All functions return 0 on success, a negative value on failure (for example a null handle). */
int core_rpc_attach(core_rpc_handle_t* handle);
/* Asks target for information infoId. request carries the query (may alias response); response
   receives the record and *length its size in bytes. */
int core_rpc_get_info(core_rpc_handle_t handle, uint8_t target, int infoId, void* request, uint8_t* length,
                      void* response);

#ifdef __cplusplus
}
#endif

#endif
