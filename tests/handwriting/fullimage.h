/* Test fixture: an image with every section kind the loader knows ("hwr" with the four
 * model slots, the class prior and the stroke shapes, layout-3 records with a transform and Gaussian selection,
 * a layout-4 HMM record with a transform, "lms" with a "chn" model, the skipped kinds and a trailing
 * unknown one), its model constants either ordinary (the classes recognise their own
 * inks) or at the extremes the loader allows. */
#ifndef HWR_FULLIMAGE_H
#define HWR_FULLIMAGE_H

#include "testmodel.h"

typedef struct tm_consts {
    int32_t featShift, tshift; /* layout-3 records */
    int32_t A, B, scrStdDev;
    int32_t hmmShift;          /* the HMM record's transform shift */
    int extreme;               /* prototypes, matrices, weights and penalties at their limits */
    int32_t scaleB;            /* of the "chn" model */
    int32_t outDim;            /* the main records' transform output (multiple of 4), 0 = 64 */
    int32_t slots;             /* a bit per model slot written (gmm, hmm, geo, qik), 0 = all */
} tm_consts_t;

/* Ordinary constants. */
tm_consts_t tm_consts_default(void);
/* Every constant at an end of its allowed range (upper ends when high, else lower). */
tm_consts_t tm_consts_extreme(int high);

/* Writes the image for n classes (n <= 64, codes and inks from cls). */
void tm_full_image(hwrw_buf_t *b, const tm_class_t *cls, int n, const tm_consts_t *k);

#endif
