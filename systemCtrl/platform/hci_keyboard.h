#ifndef HCI_KEYBOARD_H
#define HCI_KEYBOARD_H
/*
 * The keyboard recognition SDK the input core calls: SDK start-up, the local keyboard
 * recogniser's capability, sessions bound to one language resource, and recognition of the
 * letters typed so far into ranked candidate words.
 *
 * Every function returns an HCI_ERR_CODE, HCI_ERR_NONE (0) on success, except
 * hci_get_error_info. Configurations are C strings of comma-separated key=value pairs; spaces
 * around keys and values are ignored. Texts are UTF-8.
 *
 * Threading: the functions may be called from any thread; the SDK serialises them.
 */
#include <stddef.h>

#ifndef HCI_EXPORT
#define HCI_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    HCI_ERR_NONE = 0,
    HCI_ERR_PARAM_INVALID = 1,           /* a null pointer or a malformed record */
    HCI_ERR_CONFIG_INVALID = 2,          /* a configuration string that does not parse */
    HCI_ERR_CONFIG_UNSUPPORTED = 3,      /* a key or value the SDK does not know */
    HCI_ERR_DEVELOPER_KEY_INVALID = 4,   /* developerKey missing or not 32 hexadecimal digits */
    HCI_ERR_APP_KEY_INVALID = 5,         /* appKey missing or not 8 hexadecimal digits */
    HCI_ERR_CLOUD_URL_INVALID = 6,       /* cloudUrl missing or not an http(s) URL with a host */
    HCI_ERR_PATH_INVALID = 7,            /* authPath or datapath missing or not a folder */
    HCI_ERR_SYS_NOT_INIT = 8,            /* hci_init has not succeeded */
    HCI_ERR_SYS_ALREADY_INIT = 9,        /* hci_init called again before hci_release */
    HCI_ERR_CAPKEY_NOT_SUPPORTED = 10,   /* a capability other than kb.local.recog */
    HCI_ERR_KB_NOT_INIT = 11,            /* hci_kb_init has not succeeded */
    HCI_ERR_KB_ALREADY_INIT = 12,        /* hci_kb_init called again */
    HCI_ERR_RESOURCE_MISSING = 13,       /* no word resource for the session's resPrefix */
    HCI_ERR_RESOURCE_INVALID = 14,       /* a word resource that is damaged */
    HCI_ERR_SESSION_INVALID = 15,        /* no open session has this id */
    HCI_ERR_TOO_MANY_SESSIONS = 16,
    HCI_ERR_OUT_OF_MEMORY = 17
} HCI_ERR_CODE;

/* The letters to recognise. The fields after the text are reserved and must be zero. */
typedef struct {
    char* pszQuery;              /* zero-terminated UTF-8, read during the call only */
    unsigned int uiReserved[4];
} KB_RECOG_QUERY;

/* One candidate: 16 bytes on 64-bit targets, beginning with its text. */
typedef struct {
    char* pszResult;             /* zero-terminated UTF-8, owned by the SDK */
    unsigned int uiScore;        /* ranking weight; the list is ordered by it, highest first */
    unsigned int uiFlags;        /* KB_RESULT_FLAG_ bits */
} KB_RECOG_RESULT_ITEM;

enum {
    KB_RESULT_FLAG_EXACT = 1,      /* the candidate spells exactly the typed letters */
    KB_RESULT_FLAG_CORRECTED = 2   /* the candidate assumes one mistyped neighbouring key */
};

/* Filled by hci_kb_recog; handed back with hci_kb_free_recog_result. */
typedef struct {
    KB_RECOG_RESULT_ITEM* psResultItemList;
    unsigned int uiResultItemCount;
} KB_RECOG_RESULT;

/* "developerKey=...,appKey=...,cloudUrl=...,authPath=...,logFileSize=..,logLevel=..,
 * logFilePath=...,logFileCount=.." */
HCI_EXPORT HCI_ERR_CODE hci_init(const char* pszConfig);
/* Ends the SDK: closes every session and drops the word resources. */
HCI_EXPORT HCI_ERR_CODE hci_release(void);
/* A printable description of an error code; never null. */
HCI_EXPORT const char* hci_get_error_info(HCI_ERR_CODE errCode);

/* "capkey=kb.local.recog,datapath=<folder of the word resources>" */
HCI_EXPORT HCI_ERR_CODE hci_kb_init(const char* pszConfig);
/* "capkey=kb.local.recog,resPrefix=<resource prefix>"; the new id is written to *pnSessionId. */
HCI_EXPORT HCI_ERR_CODE hci_kb_session_start(const char* pszConfig, int* pnSessionId);
HCI_EXPORT HCI_ERR_CODE hci_kb_session_stop(int nSessionId);
/* pszConfig: "inputmode=upper", "inputmode=lower" or "inputmode=auto" (also empty or null). */
HCI_EXPORT HCI_ERR_CODE hci_kb_recog(int nSessionId, const char* pszConfig, KB_RECOG_QUERY* psQuery,
                                     KB_RECOG_RESULT* psResult);
/* Frees the items of a filled result and clears the record; a cleared record is accepted. */
HCI_EXPORT HCI_ERR_CODE hci_kb_free_recog_result(KB_RECOG_RESULT* psResult);

#ifdef __cplusplus
}
#endif

#endif
