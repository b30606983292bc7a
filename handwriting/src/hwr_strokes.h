/* Stroke shapes ("stk" data of the model payload, layout in hwr_format.h): each Chinese
 * class's template strokes as a few points along each stroke on the 64-plane, and a distance
 * between the input's strokes and a class's that does not depend on the order in which the
 * strokes were written or on their direction. The classifier adds it, weighted, to the fused
 * distances of the first shortlist candidates. */
#ifndef HWR_STROKES_H
#define HWR_STROKES_H

#include <stdint.h>
#include "hwr_ink.h"
#include "hwr_work.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HWR_STK_POINTS 4     /* points a stroke: its start, two inner points, its end */
#define HWR_STK_BYTES (2 * HWR_STK_POINTS)
#define HWR_STK_MAX 40       /* strokes kept of a piece or a template */
#define HWR_STK_SPARE 32     /* cost of a stroke one set has more than the other */

typedef struct hwr_strokes {
    const uint8_t *index; /* count entries of 8 bytes (code, offset into shapes), ascending codes */
    const uint8_t *shapes;
    int32_t count, shapesLen, weight, top;
} hwr_strokes_t;

/* Reads "stk" data of len bytes. Returns 0, or -1 (s cleared) when the head is out of
 * bounds, the codes do not ascend or a class's shapes lie outside the data. */
int hwr_strokes_parse(hwr_strokes_t *s, const uint8_t *data, int32_t len);
/* The shapes of code: its stroke count and *shape (HWR_STK_BYTES a stroke), or 0. */
int32_t hwr_strokes_of(const hwr_strokes_t *s, uint32_t code, const uint8_t **shape);
/* The stroke shapes of a normalised piece into out (HWR_STK_BYTES a stroke, at most
 * HWR_STK_MAX strokes); returns the stroke count, 0 when scratch is short. */
int32_t hwr_stroke_shapes(const hwr_pt16_t *piece, int32_t n, uint8_t *out, hwr_pool_t *arena);
/* A stroke set ready for matching: each stroke (the set's own, then each two consecutive ones
 * joined, as written without lifting the pen) as its points about its centre, both ways, and
 * its centre, in 4 times the 64-plane units. */
typedef struct hwr_stkprep {
    int32_t n, joined;
    int16_t fwd[2 * HWR_STK_MAX - 1][2 * HWR_STK_POINTS], rev[2 * HWR_STK_MAX - 1][2 * HWR_STK_POINTS];
    int16_t cx[2 * HWR_STK_MAX - 1], cy[2 * HWR_STK_MAX - 1];
} hwr_stkprep_t;

/* Prepares n strokes (HWR_STK_BYTES each, at most HWR_STK_MAX are taken). */
void hwr_stroke_prepare(const uint8_t *strokes, int32_t n, hwr_stkprep_t *p);
/* Order-free distance of two stroke sets: every stroke of each set to its nearest stroke of
 * the other, or to two consecutive strokes of the other joined (a join or a split), summed
 * with HWR_STK_SPARE for each stroke one set has more than the other, per stroke of both
 * sets, in 64-plane units x 16. Two strokes differ by their points about
 * their centres (either direction) and, a quarter as much, by where their centres lie: a
 * stroke or a component written a little apart costs little, a stroke of another shape much.
 * 0 when either set is empty. */
int32_t hwr_stroke_distance(const hwr_stkprep_t *a, const hwr_stkprep_t *b);

#ifdef __cplusplus
}
#endif

#endif
