#ifndef IPCRECORDS_H
#define IPCRECORDS_H
/* Records exchanged between the HMI's IPC classes and their peers (window manager, AC service,
   gesture service). Plain C with fixed-width fields, so that peers written in C share them.

   Desktop transport: one local stream socket per receiving service. A frame is an
   IpcFrameHeader (four little-endian int32) followed by payloadLength bytes.
     client -> service N            : $HMI_IPC_DIR/ipc-service-N.sock
     gesture service -> HMI server  : $HMI_IPC_DIR/GESTURE_TO_HMI_SERVICE.sock
   A frame to the HMI server whose messageId is HMI_IPC_MSG_GESTURE_DATE and whose payload is
   exactly one GestureDate record is a gesture; every other frame is general data. */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Receiving services of the client's messages. */
enum {
    HMI_IPC_SERVICE_WINDOW_MANAGER = 0,
    HMI_IPC_SERVICE_AC = 1,
    HMI_IPC_SERVICE_GESTURE = 2
};

/* The constant second word of every send header. */
#define HMI_IPC_KIND_SEND 1
/* Message identifier of a gesture record sent to the HMI's gesture server. */
#define HMI_IPC_MSG_GESTURE_DATE 1
/* Name of the HMI's IPC server that receives gesture records. */
#define HMI_IPC_GESTURE_SERVER_NAME "GESTURE_TO_HMI_SERVICE"
/* Largest payload a receiver accepts; a longer frame is a protocol error and closes the link. */
#define HMI_IPC_MAX_PAYLOAD 65536

/* Header of a message sent through IPCClient_Com::sendData: receiving service, 1, message id. */
typedef struct IPCClientSendInfo {
    int32_t service;
    int32_t kind;
    int32_t messageId;
} IPCClientSendInfo;

/* Header of a message received by CIPCService_Com: the three words the sender put in its frame. */
typedef struct IPCServiceReceivedInfo {
    int32_t service;
    int32_t kind;
    int32_t messageId;
} IPCServiceReceivedInfo;

/* Wire header of one frame (little-endian on the wire). */
typedef struct IpcFrameHeader {
    int32_t service;
    int32_t kind;
    int32_t messageId;
    int32_t payloadLength;
} IpcFrameHeader;

/* One gesture seen by the gesture service: 40 bytes, 8-byte aligned.
   gestureKind 1 single finger, 4 two-point corner touch, 5 two fingers;
   direction 1 left, 2 right, 3 up, 4 down (0 for the corner touch);
   touchCheck set: the record is a touch check of touchCheckType (1 down, 3 released). */
typedef struct GestureDate {
    int32_t gestureKind;  /* 0 */
    int32_t reserved0;    /* 4 */
    int32_t direction;    /* 8 */
    int32_t reserved1;    /* 12 */
    int64_t timestamp;    /* 16: milliseconds, informative only */
    int32_t x;            /* 24 */
    int32_t y;            /* 28 */
    bool touchCheck;      /* 32 */
    int32_t touchCheckType; /* 36 */
} GestureDate;

#ifdef __cplusplus
}
static_assert(sizeof(GestureDate) == 40 && alignof(GestureDate) == 8, "GestureDate layout");
static_assert(offsetof(GestureDate, x) == 24 && offsetof(GestureDate, touchCheck) == 32
              && offsetof(GestureDate, touchCheckType) == 36, "GestureDate offsets");
static_assert(sizeof(IpcFrameHeader) == 16, "frame header layout");
#else
_Static_assert(sizeof(GestureDate) == 40 && _Alignof(GestureDate) == 8, "GestureDate layout");
_Static_assert(offsetof(GestureDate, x) == 24 && offsetof(GestureDate, touchCheck) == 32
               && offsetof(GestureDate, touchCheckType) == 36, "GestureDate offsets");
_Static_assert(sizeof(IpcFrameHeader) == 16, "frame header layout");
#endif

#endif
