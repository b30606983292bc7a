/* Resource-image writer: builds handwriting resource images (sections, model records
 * of layouts 3 and 4, character n-gram models; layouts in hwr_format.h) in a growing
 * memory buffer.
 * Used by the engine's tests and by the resource builder. Not thread-safe per buffer. */
#ifndef HWRWRITER_H
#define HWRWRITER_H

#include <stddef.h>
#include <stdint.h>
#include "hwr_format.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct hwrw_buf {
    uint8_t *data;
    size_t len, cap;
    int failed; /* out of memory: every later write is dropped */
} hwrw_buf_t;

void hwrw_init(hwrw_buf_t *b);
void hwrw_release(hwrw_buf_t *b);
void hwrw_bytes(hwrw_buf_t *b, const void *p, size_t n);
void hwrw_u8(hwrw_buf_t *b, uint8_t v);
void hwrw_i16(hwrw_buf_t *b, int16_t v);
void hwrw_i32(hwrw_buf_t *b, int32_t v);
void hwrw_align4(hwrw_buf_t *b); /* pads with zeros to a multiple of 4 from the buffer start */
void hwrw_patch_i32(hwrw_buf_t *b, size_t at, int32_t v);

/* A section or sub-section: "name\n", int32 length, data. begin returns the position
 * of the length word; end patches it with the bytes written since. */
size_t hwrw_begin(hwrw_buf_t *b, const char *name);
void hwrw_end(hwrw_buf_t *b, size_t lengthAt);

typedef struct hwrw_class {
    int32_t mask;
    uint32_t code;
    int32_t modPos;
    int16_t numHMM, numState; /* layout 4 */
} hwrw_class_t;

typedef struct hwrw_hmm {
    int16_t numMix, numState;
    int32_t trans, pdf, mean, stdv;
} hwrw_hmm_t;

typedef struct hwrw_model {
    int32_t version; /* 3 or 4 */
    int32_t useVari, usePool, vecSize, scrScale, featShift, word7, numState;
    int32_t transform, xdim, ydim, tshift;
    const int16_t *matrix;       /* xdim * ydim */
    int32_t numSDPdf, subVecDim, streamNum; /* protoDim = vecSize */
    int32_t A, B;                /* layout 3 */
    const int16_t *proto;        /* numSDPdf * vecSize */
    const uint16_t *weight;      /* layout 4: numSDPdf * vecSize */
    const int32_t *pconst;       /* layout 4: numSDPdf * streamNum */
    int32_t gsFlag, gsLimit, gsClustNum;
    const uint8_t *gsIndex;      /* gsClustNum * streamNum */
    const int32_t *gsClusterId;  /* numPdf */
    const int32_t *gsPopulation; /* gsClustNum */
    int32_t numPdf;
    const uint8_t *pdfIndex;     /* numPdf * streamNum */
    int32_t numGroups;           /* layout 3 */
    const uint16_t *groupPos;
    int32_t numTransP;           /* layout 4 */
    const int32_t *trans;        /* 4 words a record: count, stay, advance, skip */
    int32_t numHMM;
    const hwrw_hmm_t *hmm;
    int32_t numID;
    const uint16_t *hmmId;
    int32_t numHMMID;            /* header word, carried */
    int32_t numLex;
    const hwrw_class_t *classes;
    int32_t bcode, ecode;
    int32_t scrStdDev;
} hwrw_model_t;

/* Writes one model record (no sub-section header). */
void hwrw_model_record(hwrw_buf_t *b, const hwrw_model_t *m);
/* Writes "name\n", int32 length, record. */
void hwrw_model_subsection(hwrw_buf_t *b, const char *name, const hwrw_model_t *m);

typedef struct hwrw_node {
    uint16_t code;
    int8_t score, backoff;
    uint32_t link;
} hwrw_node_t;
/* link: HWR_LM_LINK(first, count) or HWR_LM_STATE(level, index) (hwr_format.h) */

/* Writes "chn" data (no header): order, scales, counts, levels 0..order. */
void hwrw_ngram(hwrw_buf_t *b, int32_t order, int32_t scaleA, int32_t scaleB, const int32_t *counts,
                const hwrw_node_t *const *levels);

/* Integrity section (hwrseal.c): ends the image with "crc\n", length 8, the bytes before the
 * section and their CRC-32; an existing one at the end is replaced. */
#define HWRW_SEAL_SIZE HWR_SEAL_SIZE
uint32_t hwrw_crc32(const uint8_t *data, size_t n);
void hwrw_seal(hwrw_buf_t *b);

/* Writes the buffer to path atomically (temporary file, fsync, rename). 0 on success. */
int hwrw_save(const hwrw_buf_t *b, const char *path);

#ifdef __cplusplus
}
#endif
#endif
