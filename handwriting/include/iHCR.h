/* Public C interface of the handwriting recognition engine.
 *
 * One engine per process, no handle: all state lives in a static work buffer and a few
 * process-wide parameter variables. Not re-entrant: every call must come from one
 * thread (the HMI calls it from its GUI thread only).
 *
 * Usual order: iHCR_Init once, iHCR_LoadUserDict(NULL, 0), iHCR_SetParam(2, 4096),
 * iHCR_SetParam(0, 0x8000030F); then iHCR_Recognize / iHCR_Predict as often as
 * needed; iHCR_Exit before the resource image is freed (the image is read in place). */
#ifndef IHCR_H
#define IHCR_H

#ifdef __cplusplus
extern "C" {
#endif

/* One ink point in the caller's screen units. (-1, -1) ends a stroke. */
typedef struct iHCR_POINT_T {
    short x;
    short y;
} iHCR_POINT_T;

#define iHCR_PEN_UP (-1)

/* Status values. Counting functions return a non-negative count on success. */
#define iHCR_OK 0
#define iHCR_ERR_FAILED (-1)      /* an inner step failed */
#define iHCR_ERR_STATE (-2)       /* not initialised (iHCR_Init: already initialised) */
#define iHCR_ERR_ARGUMENT (-3)    /* bad argument or rejected parameter */

/* Parameter types of iHCR_SetParam / iHCR_GetParam. */
#define iHCR_PARAM_RANGE 0        /* recognition range */
#define iHCR_PARAM_OPTIONS 1      /* recognition options */
#define iHCR_PARAM_MODE 2         /* writing mode */
#define iHCR_PARAM_CANDIDATES 3   /* candidate number, 10..20 */

/* Recognition range (type 0): bits 0-23 category mask (the categories are those of the
 * resource's class table), bits 24-27 must be zero, bit 31 enables the optional ink
 * operations of the options word. */
#define iHCR_RANGE_DEFAULT 0x80000200u
#define iHCR_RANGE_HMI 0x8000030Fu
#define iHCR_RANGE_INK_OPS 0x80000000u
/* Categories of the built resource's class table beyond the HMI's range: the Cyrillic letters
 * (added with the Russian UI) and the Vietnamese letters with marks (the Vietnamese UI). */
#define iHCR_CATEGORY_CYRILLIC 0x00000010u
#define iHCR_CATEGORY_VIETNAMESE 0x00000020u

/* Recognition options (type 1). Bits 24-27 must be zero. */
#define iHCR_OPT_HMM_RESCORE 0x0001u  /* rescore the shortlist with the HMM model */
#define iHCR_OPT_INK_SMALL 0x0002u    /* small-angle ink correction (with range bit 31) */
#define iHCR_OPT_INK_ROTATE 0x0008u   /* writing-direction correction (with range bit 31) */
#define iHCR_OPT_PRUNE 0x0010u        /* drop candidates more than 1280 worse than the best */
#define iHCR_OPT_STROKE_WEIGHT 0x1000u /* stroke-count dependent model weighting */
#define iHCR_OPT_FUSED_CORRECT 0x2000u /* additional fused-score correction */
#define iHCR_OPTIONS_DEFAULT 1u

/* Writing modes (type 2). */
#define iHCR_MODE_CHAR 4096u          /* one character at a time */
#define iHCR_MODE_LINE 8193u          /* continuous writing on one text line */
#define iHCR_MODE_FREE 8194u          /* continuous writing, sizes only from the area */
#define iHCR_MODE_AREA 8195u          /* continuous writing, the whole area as the frame */

#define iHCR_CANDIDATES_MIN 10
#define iHCR_CANDIDATES_MAX 20
#define iHCR_CANDIDATES_DEFAULT 10

#define iHCR_MAX_POINTS 1024          /* points past this are ignored */
#define iHCR_MAX_RESULT 256           /* result codes per call */

/* Request record of iHCR_Action. */
#define iHCR_ACTION_RECOGNIZE 0
#define iHCR_ACTION_NONE 4
typedef struct iHCR_ACTION_T {
    int action;          /* iHCR_ACTION_RECOGNIZE or iHCR_ACTION_NONE */
    unsigned options;    /* type-1 value */
    unsigned range;      /* type-0 value */
    int reserved1;       /* not read */
    int reserved2;       /* not read */
    int valid;           /* must be positive */
    const void *resource; /* resource image */
    int resourceSize;    /* bytes, must be positive */
    int reserved3;       /* not read */
    int reserved4;       /* not read */
    unsigned candidates; /* type-3 value */
} iHCR_ACTION_T;

/* Engine life. The image stays owned by the caller and must stay valid and unchanged
 * until iHCR_Exit. */
int iHCR_Init(const void *resource, int size);
int iHCR_Exit(void);

int iHCR_SetParam(int type, unsigned value);
int iHCR_GetParam(int type);
int iHCR_SetWritingArea(int left, int top, int right, int bottom); /* arguments ignored */
int iHCR_GetVersion(int *a, int *b, int *c, int *d);

/* Recognises the ink (strokes ended by (-1, -1); at most 1024 points are used) and
 * writes up to max UCS-2 codes: in iHCR_MODE_CHAR the candidates best first, in the
 * continuous modes whole-line alternatives each ended by a 0 except the last written.
 * Returns the number of codes written (0 = nothing recognised), -2 or -3. */
int iHCR_Recognize(const iHCR_POINT_T *points, int count, unsigned short *result, int max);

/* Characters likely to follow the context (at most 256). Returns their count, -1 when
 * the work memory runs short, -2 or -3. */
int iHCR_Predict(const unsigned short *context, int count, unsigned short *result, int max);

/* Characters sharing a reading with code (no initialisation needed). */
int iHCR_GetHomophone(int code, unsigned short *result, int max);
int iHCR_Simp2Trad(int code);
int iHCR_Trad2Simp(int code);

/* Learning. */
int iHCR_LearnChar(const iHCR_POINT_T *points, int count, int code);
int iHCR_LearnWord(const unsigned short *codes, unsigned length); /* 2..9 codes */
int iHCR_LoadUserWord(void *buffer, int size);  /* user word store, >= 8016 bytes */
int iHCR_LoadUserDict(void *buffer, int size);  /* adaptation memory; NULL = no change */

/* One-shot recognition: initialises when needed, sets the parameters, recognises,
 * clears scores[0..max-1] and always leaves the engine uninitialised. */
int iHCR_Action(const iHCR_POINT_T *points, int count, const iHCR_ACTION_T *request, unsigned short *result,
                int *scores, int max);

#ifdef __cplusplus
}
#endif

#endif
