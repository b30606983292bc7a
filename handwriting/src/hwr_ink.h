/* Ink store, normalisation of a piece of ink, and the three feature sets (392-value
 * direction feature, HMM frames, geometric features) plus the ink summary.
 * Integer-only; scratch comes from the given arena and is returned before each
 * function returns. Not re-entrant. */
#ifndef HWR_INK_H
#define HWR_INK_H

#include <stdint.h>
#include "hwr_work.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HWR_INK_MAX 1024
#define HWR_PIECE_MAX 1500
#define HWR_FEAT_DIM 392
#define HWR_HMM_MAX_FRAMES 127
#define HWR_HMM_DIM 4
#define HWR_GEO_DIM 8
#define HWR_NORM_SIDE 16383

/* One stored point: pen 1 = pen down, 0 = pen-up marker. Also the API's point store. */
typedef struct hwr_inkpt {
    int32_t x, y, pen;
} hwr_inkpt_t;

/* A normalised point; (-1, -1) ends a stroke. */
typedef struct hwr_pt16 {
    int16_t x, y;
} hwr_pt16_t;

/* The ink store (lives in the ink-store region of the instance). */
typedef struct hwr_ink {
    int32_t count;                     /* points stored */
    int32_t strokes;                   /* entries of the stroke list */
    hwr_inkpt_t pt[HWR_INK_MAX];
    int32_t first[HWR_INK_MAX];        /* first and last point index of each stroke */
    int32_t last[HWR_INK_MAX];
} hwr_ink_t;

hwr_ink_t *hwr_ink(uint8_t *inst); /* the ink-store region */
void hwr_ink_reset(hwr_ink_t *ink);
/* Adds one stroke (its points, optionally ended by a pen-up marker). Returns 0 when
 * rejected (count 0, count >= 1024, a single pen-up point, or the store is full),
 * else 1. Before the stroke a pen-up point at the midpoint of the gap is stored. */
int hwr_ink_add_stroke(hwr_ink_t *ink, const hwr_inkpt_t *pts, int32_t count);

/* Normalises a piece (points with pen flags; pen-up entries separate strokes) into
 * out (capacity cap, at most HWR_PIECE_MAX): longer side 0..16383, resampled every
 * 255 units, smoothed, strokes ended by (-1, -1). range and options select the
 * optional ink operations (range bit 31 with option bits 1 and 3).
 * Returns the number of points written (markers included). */
int32_t hwr_normalise(const hwr_inkpt_t *pts, int32_t count, hwr_pt16_t *out, int32_t cap,
                      uint32_t range, uint32_t options);

/* 392-value direction feature of a normalised piece. Returns 0, or -1 when the piece
 * has fewer than 2 points or scratch memory is short. */
int hwr_feature_main(const hwr_pt16_t *piece, int32_t n, int16_t out[HWR_FEAT_DIM], hwr_pool_t *arena);

/* Steps of the direction feature, for tests: the aspect-adaptive 64-plane
 * coordinates of each point (q holds x, y pairs; -1, -1 for stroke ends), and the
 * square-root compression of one accumulated value. */
void hwr_plane_points(const hwr_pt16_t *piece, int32_t n, int16_t *q);
int32_t hwr_compress(int32_t v);

/* HMM frames of a normalised piece, 4 values a frame; returns the frame count (0..127). */
int32_t hwr_feature_hmm(const hwr_pt16_t *piece, int32_t n, int16_t *frames, hwr_pool_t *arena);

/* Ink summary of a normalised piece, read by the fusion weights and plausibility rules. */
typedef struct hwr_summary {
    int32_t strokes;          /* n */
    int32_t frames;           /* f, HMM frames of the piece */
    int32_t fx[3], fy[3];     /* first point of strokes 1..3 */
    int32_t lx[3], ly[3];     /* last point */
    int32_t bl[3], bt[3], br[3], bb[3]; /* stroke boxes (32767/-32768 when absent) */
    int32_t L, T, R, B;       /* box of the piece */
    int32_t Gx, Gy;           /* empty spans */
} hwr_summary_t;

/* Fills everything but frames (left as it was). */
void hwr_summary_compute(const hwr_pt16_t *piece, int32_t n, hwr_summary_t *s);

/* Everything the classifier reads of a piece of ink. The caller owns the buffers;
 * a NULL feat, frames or summary leaves that part out. */
typedef struct hwr_inkfeat {
    hwr_pt16_t *piece;      /* HWR_PIECE_MAX places: the normalised ink */
    int16_t *feat;          /* HWR_FEAT_DIM places: the direction feature */
    int16_t *frames;        /* HWR_HMM_MAX_FRAMES * HWR_HMM_DIM places: the HMM frames */
    hwr_summary_t *summary; /* the ink summary; its frame count is set when frames are made */
    int32_t points;         /* out: entries of piece, stroke markers included */
    int32_t frameCount;     /* out: frames made (0 without frames) */
} hwr_inkfeat_t;

/* Turns a piece of ink (points with pen flags) into the parts of f: normalises it
 * (range and options select the ink corrections, as in hwr_normalise), then the
 * direction feature, the HMM frames and the summary. Returns 0, or -1 when the
 * direction feature is wanted and cannot be made (fewer than 2 points, scratch short):
 * the frames and the summary are then not made. Scratch comes from arena and is
 * returned. The one path from ink to features: the classifier, the resource builder
 * and the tests' models all go through it. */
int hwr_ink_features(const hwr_inkpt_t *pts, int32_t count, uint32_t range, uint32_t options, hwr_pool_t *arena,
                     hwr_inkfeat_t *f);

/* Geometric features of a raw piece against the line centre c and character size s. */
void hwr_feature_geo(const hwr_inkpt_t *pts, int32_t count, int32_t centre, int32_t size,
                     int16_t out[HWR_GEO_DIM]);

/* Table-driven helpers shared with the classifier and the segmenter. */
uint32_t hwr_isqrt(uint32_t n);            /* largest w with w*w <= n */
int32_t hwr_direction256(int32_t dx, int32_t dy); /* 0..255, 1/256 of a turn */

#ifdef __cplusplus
}
#endif

#endif
