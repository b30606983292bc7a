/* Test fixture: synthetic inks and small resource images built with the writer,
 * whose prototypes are the engine's own features of those inks. */
#ifndef HWR_TESTMODEL_H
#define HWR_TESTMODEL_H

#include <stdint.h>
#include "hwrwriter.h"
#include "hwr_ink.h"

#define TM_MAX_INK 512

typedef struct tm_ink {
    hwr_inkpt_t pt[TM_MAX_INK];
    int32_t n;
} tm_ink_t;

/* Ink number k of a family of distinct shapes (k = 0..63). */
void tm_shape(int k, tm_ink_t *ink);
/* Appends a stroke of the given points (pen-down) plus a pen-up marker. */
void tm_stroke(tm_ink_t *ink, const int32_t *xy, int32_t points);

/* Main feature and HMM frames of an ink, computed by the engine's code. */
void tm_features(const tm_ink_t *ink, int16_t feat[HWR_FEAT_DIM], int16_t *frames, int32_t *frameCount);

typedef struct tm_class {
    uint32_t code;
    int32_t mask;
    const tm_ink_t *ink;
    int32_t delta[8];   /* added to the prototype's first 8 values (distance control) */
} tm_class_t;

/* The common part of a layout-3 record with one prototype a class (version, sizes, every
 * stream of class c reading prototype c, one cluster a class of population 1, a group a
 * class, the class list, A = 1, B = 0, Gaussian selection on); the caller adds prototypes
 * and the rest, writes the record and frees it with tm_record_free. */
void tm_gmm_base(hwrw_model_t *m, const tm_class_t *cls, int n, int vecSize, int sub);
/* The common part of a layout-4 record with one HMM a class (states[c] states): version,
 * sizes, HMM ids and the class list. */
void tm_hmm_base(hwrw_model_t *m, const tm_class_t *cls, int n, const int32_t *states);
/* Frees what tm_gmm_base or tm_hmm_base allocated. */
void tm_record_free(hwrw_model_t *m);

/* A layout-3 "gmm" record: one component a class, prototypes = the class's feature,
 * 8-value sub-vectors, A = 1, B = 0; with Gaussian selection when gs is set. */
void tm_gmm_record(hwrw_buf_t *b, const tm_class_t *cls, int n, int gs, int32_t scrStdDev);
/* The same with protos prototypes in all (at least n): those past the classes' own hold fill
 * in every value and no class reads them. */
void tm_gmm_record_protos(hwrw_buf_t *b, const tm_class_t *cls, int n, int gs, int32_t scrStdDev, int protos,
                          int16_t fill);
/* A layout-4 "hmm" record: per class one HMM with a state per frame of its ink
 * (offset adds to every prototype value of that class). */
void tm_hmm_record(hwrw_buf_t *b, const tm_class_t *cls, int n, const int32_t *offset, int32_t scrStdDev);
/* The same in 1 stream of 4 values or 4 streams of one value (streams 1 or 4); the
 * 4 streams weigh odd values double and add small constants. */
void tm_hmm_record_streams(hwrw_buf_t *b, const tm_class_t *cls, int n, const int32_t *offset, int32_t scrStdDev,
                           int streams);
/* The same with protos prototypes in all (at least one a frame of every class), as above. */
void tm_hmm_record_protos(hwrw_buf_t *b, const tm_class_t *cls, int n, const int32_t *offset, int32_t scrStdDev,
                          int streams, int protos, int16_t fill);
/* A "chn" data block of order 2: level 1 = codes (sorted), level 2 = given pairs. */
void tm_chn(hwrw_buf_t *b, const uint16_t *codes, const int8_t *scores, int n, const uint16_t (*pairs)[2],
            const int8_t *pairScores, int npairs);

#endif
