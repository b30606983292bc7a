/* Segmentation, candidate lattice, decoder and result store: turns the strokes of one
 * recognition call into ranked lines of characters. Scores here are larger-is-better.
 * The segmenter, lattice and decoder live in their instance regions; lattice nodes,
 * tokens and result blocks come from the work pool. Not re-entrant. */
#ifndef HWR_SEARCH_H
#define HWR_SEARCH_H

#include <stdint.h>
#include "hwr_work.h"
#include "hwr_ink.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every stroke after the first costs at least two ink-store points (the point and
 * the pen-up before it), so 1024 points hold at most 512 strokes. */
#define HWR_STROKES_MAX 512
#define HWR_NODE_CANDS 50
#define HWR_LATTICE_ASK 16
#define HWR_NODES_PER_STROKE 4
#define HWR_BEAM_TOKENS 200
#define HWR_BEAM_SCORE 5000
#define HWR_INSERTION_PENALTY 5000
#define HWR_EXPAND_KEEP 8
#define HWR_ALTERNATIVES 10
#define HWR_ELEMENTS 32

/* ---- segmenter ---- */
/* Positions of the lattice and the decoder are units: the sub-strokes the segmenter
 * cuts strokes into (whole strokes in mode 0), in writing order. */
#define HWR_UNITS_MAX HWR_STROKES_MAX
#define HWR_CUTS_MAX 64             /* cuts of one stroke */

typedef struct hwr_subunit {
    int32_t stroke;            /* ink-store stroke it belongs to */
    int32_t p0, p1;            /* ink-store points (the cut point is shared) */
    int32_t l, t, r, b;        /* box of its points */
} hwr_subunit_t;

typedef struct hwr_segrec {
    int32_t first, last;       /* unit range */
    int32_t l, t, r, b;        /* box of its ink */
    int32_t spacing;           /* spacing measure (mode 1) */
} hwr_segrec_t;

typedef struct hwr_segmenter {
    int32_t mode;              /* 0 one character, 1 text line, 2 frame, 3 free */
    int32_t area[4];           /* writing area: left, top, right, bottom */
    int32_t centre, size;      /* line centre and character size estimates */
    int32_t strokes;           /* strokes seen */
    int32_t units;             /* units made */
    int32_t count;             /* segments */
    hwr_subunit_t unit[HWR_UNITS_MAX];
    hwr_segrec_t seg[HWR_UNITS_MAX];
} hwr_segmenter_t;

hwr_segmenter_t *hwr_segmenter(uint8_t *inst);
void hwr_seg_reset(hwr_segmenter_t *sg);                 /* keeps mode and area */
void hwr_seg_set_mode(hwr_segmenter_t *sg, int32_t mode); /* resets the segmenter */
void hwr_seg_set_area(hwr_segmenter_t *sg, int32_t l, int32_t t, int32_t r, int32_t b);
/* Takes the ink store's newest stroke, cut into units. 0, or -1 when there are too
 * many units. */
int hwr_seg_add_stroke(hwr_segmenter_t *sg, const hwr_ink_t *ink);
/* Segment index containing unit, -1 if none. */
int32_t hwr_seg_of_unit(const hwr_segmenter_t *sg, int32_t unit);
/* Building blocks: distance of two points, move direction in 24 sectors of 15 degrees,
 * circular sector difference, and the turn point after point s of points[s..e]
 * (-1 when there is none). */
int32_t hwr_seg_distance(int32_t dx, int32_t dy);
int32_t hwr_seg_sector(int32_t dx, int32_t dy);
int32_t hwr_seg_sector_diff(int32_t a, int32_t b);
int32_t hwr_seg_turn_point(const hwr_inkpt_t *pts, int32_t s, int32_t e);
/* Approval of the piece made of segments a..b (b - a <= 2). */
int hwr_seg_approve(const hwr_segmenter_t *sg, int32_t a, int32_t b);
/* Centre and size estimates for the piece of units first..last. */
void hwr_seg_estimate(const hwr_segmenter_t *sg, int32_t first, int32_t last, int32_t *centre, int32_t *size);
/* Spacing term (mode 1) of the piece of segments a..b; 0 in the other modes. */
int32_t hwr_seg_spacing_term(const hwr_segmenter_t *sg, int32_t a, int32_t b);
/* Position rule of mode 1: 32,767 when the piece's box breaks the rule of code. */
int32_t hwr_position_penalty(uint32_t code, int32_t l, int32_t t, int32_t r, int32_t b, int32_t c, int32_t s);

/* ---- lattice ---- */
typedef struct hwr_lnode {
    int32_t first, last;       /* unit range */
    int32_t segFirst, segLast;
    int32_t valid, classified;
    int32_t centre, size;      /* estimates from the segmenter */
    int32_t spacing;           /* spacing term */
    int32_t count;             /* candidates */
    uint32_t code[HWR_NODE_CANDS];
    int32_t score[HWR_NODE_CANDS]; /* negated classifier distances */
    int32_t geo[HWR_NODE_CANDS];   /* geometric scores (mode 1) */
} hwr_lnode_t;

typedef struct hwr_lattice {
    int32_t nodes;                                   /* nodes alive */
    int32_t maxLast;                                 /* furthest last unit of any node */
    int32_t starts;                                  /* no node starts at this unit or later */
    int32_t byStart[HWR_UNITS_MAX][HWR_NODES_PER_STROKE]; /* pool offsets, 0 = empty */
} hwr_lattice_t;

hwr_lattice_t *hwr_lattice(uint8_t *inst);
void hwr_lat_reset(hwr_lattice_t *lat);
hwr_lnode_t *hwr_lat_node(hwr_pool_t *pool, int32_t off);
/* Brings the lattice up to date with the segments after a stroke. -1 when the pool
 * cannot hold a new node. */
int hwr_lat_update(uint8_t *inst);
/* Frees nodes marked invalid (after the decoder dropped its tokens on them). */
void hwr_lat_collect(uint8_t *inst);
/* Classifies the node (once). */
void hwr_lat_classify(uint8_t *inst, hwr_lnode_t *node);

/* ---- decoder and results ---- */
typedef struct hwr_decoder {
    int32_t active;            /* pool offset of the first active token, 0 = none */
    int32_t tokens;            /* active tokens */
    int32_t decoded;           /* units decoded so far */
    int32_t beam, window, penalty, lengthNorm;
    int32_t useCls, useGeo, useLm, useSpacing;
    int32_t stopped;           /* pool exhausted during a step */
} hwr_decoder_t;


/* One result element (20 bytes) and alternative (648 bytes), block of 6,484 bytes. */
typedef struct hwr_elem {
    uint32_t code;
    int32_t score;
    int32_t first, last;       /* span in units */
    int32_t flags;             /* 1 = part of a multi-character unit */
} hwr_elem_t;
typedef struct hwr_alt {
    int32_t count;
    hwr_elem_t elem[HWR_ELEMENTS];
    int32_t pad;
} hwr_alt_t;
typedef struct hwr_resblock {
    int32_t count;
    hwr_alt_t alt[HWR_ALTERNATIVES];
} hwr_resblock_t;

/* The recogniser: reset, mode, area, strokes, steps and lines. */
void hwr_rec_reset(uint8_t *inst);
void hwr_rec_set_mode(uint8_t *inst, int32_t mode);
void hwr_rec_set_area(uint8_t *inst, int32_t l, int32_t t, int32_t r, int32_t b);
/* One stroke (points up to and including the pen-up). 0, or -1 when rejected. */
int hwr_rec_add_stroke(uint8_t *inst, const hwr_inkpt_t *pts, int32_t count);
/* Results of one step (one segment a step). */
enum { HWR_STEP_MORE = 0, HWR_STEP_DONE = 1, HWR_STEP_POOL_LOW = 2 };
/* HWR_STEP_POOL_LOW pool nearly exhausted, HWR_STEP_DONE all ink decoded, HWR_STEP_MORE more to do. */
int hwr_rec_step(uint8_t *inst);
/* Line j into out (at most cap codes): its length, or -1 when j lies beyond every
 * block's alternatives. */
int32_t hwr_rec_line(uint8_t *inst, int32_t j, uint16_t *out, int32_t cap);

#ifdef __cplusplus
}
#endif

#endif
