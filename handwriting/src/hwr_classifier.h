/* Character classifier: the classifier manager region, its 98,304-byte area (head,
 * model slots, options, feature buffers) and private arena, the option words, the
 * main stage, HMM rescoring, fusion, pruning, plausibility rules and the hidden
 * trigger; adaptation memory and learnt samples. Not re-entrant. */
#ifndef HWR_CLASSIFIER_H
#define HWR_CLASSIFIER_H

#include <stdint.h>
#include "hwr_work.h"
#include "hwr_resource.h"
#include "hwr_ink.h"
#include "hwr_prior.h"
#include "hwr_strokes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HWR_SHORTLIST 50
/* A piece of one stroke within this many caller units both ways is a dab: a full stop. */
#define HWR_DAB_UNITS 5
/* A piece of one stroke at most this many caller units tall and wide, and steeper than wide,
 * is a comma or an apostrophe rather than a bar or a slash; a longer one is not a mark. */
#define HWR_MARK_UNITS 96
/* A mark at least this many hundredths as wide as tall slants: a comma, else an apostrophe. */
#define HWR_COMMA_SLANT 16
/* A ring of one stroke narrower than this many hundredths of its height is a 0, else an O.
 * Written 0s are about 5:8, Os about 7:10, and hands overlap them; where they do, a ring
 * alone on the pad is more often a number's: the line lies on the O's side of the middle. */
#define HWR_RING_ASPECT 74
/* A letter whose lower case is its capital made smaller (c o s u v w x z) is the lower case
 * when lower than this many caller units: on a pad of a few hundred units a character, a
 * capital stands about twice as tall as the x-height. The twin moves up from at most
 * HWR_CASE_MARGIN behind. */
#define HWR_CASE_UNITS 148
#define HWR_CASE_MARGIN 1024
#define HWR_DIST_MAX 100000000
#define HWR_PENALTY 32767

/* Option selectors (bits 24-27 of an option value) and an option value of a selector;
 * the range and options words are those of iHCR.h. */
#define HWR_OPT_RANGE 1
#define HWR_RANGE_CLASSES 0x0FFFFFFFu /* the range's class-mask bits; the top four are flags */
#define HWR_OPT_OPTIONS 2
#define HWR_OPT_LIMIT 3
#define HWR_OPT_SELECTOR_BITS 0x0F000000u
#define HWR_OPTION(selector, value) (((uint32_t)(selector) << 24) | ((uint32_t)(value) & ~HWR_OPT_SELECTOR_BITS))

/* Trigger state (see classifier.c). */
typedef struct hwr_trigger {
    int32_t armed;      /* matches of the arming sequence, 4 = armed */
    int32_t fixedPos[4];
    int32_t tablePos[21];
} hwr_trigger_t;

typedef struct hwr_cls {
    hwr_model_t *slot[HWR_SLOTS];  /* NULL = empty slot */
    uint32_t range, options, limit;
    hwr_pool_t arena;
    uint8_t *adapt;                /* adaptation memory (after the tag), NULL when none */
    int32_t adaptBlock[HWR_SLOTS]; /* block index of each loaded slot, -1 none */
    hwr_pt16_t *piece;             /* 1500 points */
    int16_t *feat;                 /* 392 values */
    int16_t *frames;               /* 127 * 4 values */
    int32_t frameCount;
    hwr_summary_t summary;
    hwr_trigger_t trigger;
    int32_t lastCount;             /* candidates of the last classification */
    const char *reject[HWR_SLOTS]; /* why the last record for a slot was not loaded, or NULL */
    hwr_prior_t prior;             /* class prior of the one-character mode (no entries: none) */
    hwr_strokes_t strokes;         /* stroke shapes of the one-character mode (no index: none) */
    int32_t piecePoints;           /* entries of piece of the classification under way */
} hwr_cls_t;

/* The manager region: classifier pointer (as an offset), area size, the area. */
typedef struct hwr_clsmgr {
    int32_t areaSize;
    uint8_t area[HWR_CLS_AREA_SIZE]; /* hwr_cls_t at its start, arena from byte 700 */
    int32_t clsOffset;               /* offset of the classifier in the area, -1 none */
} hwr_clsmgr_t;

hwr_cls_t *hwr_classifier(uint8_t *inst);

/* Clears the area, sets up the arena and the feature buffers; slots empty. */
void hwr_cls_init(hwr_cls_t *cls);
/* Loads a model payload (sub-sections "gmm", "hmm", "geo", "qik", the class prior "pri" and the
 * stroke shapes "stk") lying at
 * image[pos .. pos+len). Clears the area first. Afterwards range 0x80000200,
 * options 1, limit 50, trigger cleared. Returns the number of models loaded. */
int hwr_cls_load_models(hwr_cls_t *cls, const uint8_t *image, int32_t size, int32_t pos, int32_t len);
/* Detaches every model (iHCR_Exit). */
void hwr_cls_detach(hwr_cls_t *cls);
const hwr_model_t *hwr_cls_model(const hwr_cls_t *cls, int slot);

/* Option call: selector in bits 24-27, value stored without them. 0, or -1 for an
 * unknown selector. */
int hwr_cls_set_option(hwr_cls_t *cls, uint32_t value);

/* Classifies one piece (points with pen flags as in the ink store). Writes up to
 * want (code, distance) pairs best first; returns their count (0 = no candidates). */
int32_t hwr_cls_classify(hwr_cls_t *cls, const hwr_inkpt_t *pts, int32_t count, int32_t want,
                         uint32_t *codes, int32_t *dists);

/* The fusion weight of the main model that the distances are on: its own (the resource's
 * choice) when the HMM stage runs, else the full scale, HWR_FULL_SCALE. */
#define HWR_FULL_SCALE 23
int32_t hwr_cls_score_weight(const hwr_cls_t *cls);

/* Geometric distance of code against the "geo" model on the 8 features:
 * -(best alignment score of the code's classes) + the summed `mean` of its HMMs.
 * Returns 0 and the distance, or -1 when there is no geo model or no class of code. */
int hwr_cls_geo_distance(hwr_cls_t *cls, const int16_t feats[HWR_GEO_DIM], uint32_t code, int32_t *dist);

/* Adaptation memory (iHCR_LoadUserDict): tag check / initialisation as the format
 * says. size is checked: -1 when the buffer cannot hold 4 + 18,408 bytes per loaded
 * model (nothing is attached then); 0 on success. NULL detaches. */
int hwr_cls_attach_adapt(hwr_cls_t *cls, void *buffer, int32_t size);
/* Learns one sample of code for this ink (iHCR_LearnChar). 0, or -1 on failure. */
int hwr_cls_learn(hwr_cls_t *cls, const hwr_inkpt_t *pts, int32_t count, uint32_t code);

/* Whether a class's HMMs of states states together can align frames frames: the
 * frame count lies in [(states + 1) / 2, 2 (states + 1)) and the first state can still
 * reach the last. The alignment rejects every other pair; the trainer sizes its HMMs
 * by the same rule. */
int hwr_hmm_accepts(int32_t states, int32_t frames);

/* Fusion of a main distance g and an HMM distance h with model weights a, b and the
 * stroke-count weight l (used with option bit 12). */
int32_t hwr_fusion_weight(int32_t strokesPlusFrames);
int32_t hwr_fuse(uint32_t options, int64_t a, int64_t b, int64_t g, int64_t h, int32_t l);

/* Log-add, the table indexed by |a-b|>>3. */
int32_t hwr_logadd(int32_t a, int32_t b);

#ifdef __cplusplus
}
#endif

#endif
