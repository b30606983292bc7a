/* Resource image: section framing, model records (layouts 3 and 4), the character
 * n-gram language model, and the two caller-owned memories (adaptation memory, user
 * word store). Every array is checked to lie inside the image and every count to fit
 * before it is used; descriptors point into the image (nothing is copied).
 * Multi-byte values are little-endian and may sit at any address: read them with
 * hwr_rd16/hwr_rd32. Not re-entrant. */
#ifndef HWR_RESOURCE_H
#define HWR_RESOURCE_H

#include <stdint.h>
#include <string.h>
#include "hwr_format.h"

#ifdef __cplusplus
extern "C" {
#endif

static inline int32_t hwr_rd32(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}
static inline uint32_t hwr_rdu32(const uint8_t *p) { return (uint32_t)hwr_rd32(p); }
static inline int16_t hwr_rd16(const uint8_t *p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
static inline uint16_t hwr_rdu16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

/* Reads the section header at offset pos of an image of size bytes. Returns the kind
 * and the data start and length (data lies inside the image; a section whose length
 * runs past the end is clipped to the image and reported as SKIP). */
int hwr_section_read(const uint8_t *image, int32_t size, int32_t pos, int32_t *data_start, int32_t *data_len);

/* Model slots. */
enum { HWR_SLOT_GMM = 0, HWR_SLOT_HMM = 1, HWR_SLOT_GEO = 2, HWR_SLOT_QIK = 3, HWR_SLOTS = 4 };

/* The bounds on the model constants the loader checks are in hwr_format.h. */

/* A model descriptor: the header words and pointers into the image. */
typedef struct hwr_model {
    int32_t version;   /* 3 or 4 */
    int32_t useVari, usePool;
    int32_t numGroups; /* v3: entries of the group-position table */
    int32_t numHMM;    /* v4: number of HMM records */
    int32_t vecSize, scrScale, featShift, word7, numState;
    int32_t numTransP; /* v4 only */
    int32_t numPdf, numHMMID, numLex, transform;
    /* transform block */
    int32_t xdim, ydim, tshift;
    const uint8_t *matrix;   /* xdim * ydim i16, row-major */
    /* sub-distribution block */
    int32_t numSDPdf, protoDim, subVecDim, streamNum;
    int32_t A, B;            /* v3 */
    const uint8_t *proto;    /* numSDPdf * protoDim i16 */
    const uint8_t *weight;   /* v4: numSDPdf * protoDim u16 */
    const uint8_t *pconst;   /* v4: numSDPdf * streamNum int32 */
    /* Gaussian selection */
    int32_t gsFlag, gsLimit, gsProtoNum, gsProtoDim, gsClustNum;
    const uint8_t *gsIndex;  /* clust_num * streamNum bytes */
    const uint8_t *gsClusterId; /* proto_num int32 */
    const uint8_t *gsPopulation; /* clust_num int32 */
    const uint8_t *pdfIndex; /* numPdf * streamNum bytes */
    const uint8_t *groupPos; /* v3: numGroups u16 */
    const uint8_t *trans;    /* v4: numTransP records of 16 bytes */
    const uint8_t *hmm;      /* v4: numHMM records of 20 bytes */
    int32_t lexNum, numID, bcode, ecode;
    const uint8_t *hmmId;    /* v4: numID u16 */
    const uint8_t *classes;  /* v3: 12 bytes a class, v4: 16 bytes a class */
    int32_t classSize;       /* 12 or 16 */
    int32_t scrStdDev;
    int32_t length;          /* bytes of the record */
    const char *reject;      /* why the record was not loaded, NULL when it was */
} hwr_model_t;

/* Fields of the class and HMM records (layouts in hwr_format.h). */
static inline int32_t hwr_class_mask(const hwr_model_t *m, int32_t c) { return hwr_rd32(m->classes + c * m->classSize + HWR_CLASS_MASK); }
static inline uint32_t hwr_class_code(const hwr_model_t *m, int32_t c) { return hwr_rdu32(m->classes + c * m->classSize + HWR_CLASS_CODE); }
static inline int32_t hwr_class_modpos(const hwr_model_t *m, int32_t c) { return hwr_rd32(m->classes + c * m->classSize + HWR_CLASS_MODPOS); }
static inline int32_t hwr_class_numhmm(const hwr_model_t *m, int32_t c) { return hwr_rd16(m->classes + c * HWR_CLASS_REC_V4 + HWR_CLASS_NUMHMM); }
static inline int32_t hwr_hmm_mean(const hwr_model_t *m, int32_t h) { return hwr_rd32(m->hmm + h * HWR_HMM_REC + HWR_HMM_MEAN); }

/* Parses one model record at offset pos of the image (bounded by size). Returns the
 * bytes consumed: 0 when the version word is not 3 or 4, -1 when the record does not
 * fit the image, its counts are inconsistent or a constant is out of its bounds (the
 * descriptor is then unusable; m->reject names the reason). */
int32_t hwr_model_parse(hwr_model_t *m, const uint8_t *image, int32_t size, int32_t pos);

/* Character n-gram model ("chn" data). */
typedef struct hwr_ngram {
    int32_t order;
    int32_t scaleA, scaleB;
    int32_t count[HWR_LM_MAX_ORDER + 1];
    const uint8_t *level[HWR_LM_MAX_ORDER + 1]; /* nodes of 8 bytes */
} hwr_ngram_t;

/* Node fields (layout in hwr_format.h). */
static inline uint16_t hwr_node_code(const uint8_t *n) { return hwr_rdu16(n + HWR_NODE_CODE); }
static inline int32_t hwr_node_score(const uint8_t *n) { return (int8_t)n[HWR_NODE_SCORE]; }
static inline int32_t hwr_node_backoff(const uint8_t *n) { return (int8_t)n[HWR_NODE_BACKOFF]; }
static inline uint32_t hwr_node_link(const uint8_t *n) { return hwr_rdu32(n + HWR_NODE_LINK); }

/* Node of a state (NULL for level 0 or a state outside the model). */
const uint8_t *hwr_ngram_node(const hwr_ngram_t *lm, uint32_t state);
/* Children range of the node of state: first index on level+1 and count (count 0 on
 * the top level or for level 0). On level 1 the range starts where the previous
 * node's children end, as the format says. */
void hwr_ngram_children(const hwr_ngram_t *lm, uint32_t state, int32_t *first, int32_t *count);
/* Feeds code c from state s: returns the new state, *score = result * (scaleB / 2). */
uint32_t hwr_ngram_feed(const hwr_ngram_t *lm, uint32_t s, uint16_t c, int32_t *score);

/* User word store (caller-owned buffer). */
#define HWR_USERSTORE_MIN 8016
typedef struct hwr_userstore {
    uint8_t *buf;      /* NULL = detached */
    int32_t size;
    int32_t capacity;  /* entries that fit both the capacity word and the buffer */
} hwr_userstore_t;
/* Entry i at buf + 16 + 8 i: u16 first, u16 following, i16 age, i16 use count. */
int hwr_userstore_attach(hwr_userstore_t *us, void *buffer, int32_t size);

/* Word dictionary (the dictionary region of the instance). */
typedef struct hwr_dict {
    hwr_ngram_t *lm;       /* points at lmDesc when a "chn" model is in force, else NULL */
    hwr_userstore_t *user; /* points at userStore when attached, else NULL */
    int32_t source;        /* always 0, the n-gram model */
    int32_t lastChar;      /* last context character fed */
    hwr_ngram_t lmDesc;
    hwr_userstore_t userStore;
} hwr_dict_t;

hwr_dict_t *hwr_dictionary(uint8_t *inst); /* the dictionary region */

/* Language-model payload: installs the last usable "chn" sub-section into dict. */
void hwr_lm_load(hwr_dict_t *dict, const uint8_t *image, int32_t size, int32_t pos, int32_t len);

/* Loads a whole image into the instance (after hwr_work_init): sets up the classifier
 * area, then loads model payloads into the classifier, language-model payloads into
 * the dictionary. After each model payload the classifier options are set to their
 * defaults. Returns the number of model payloads loaded. Does not reset the
 * recogniser (the caller does). The image is read in place and must outlive its use. */
int hwr_resource_load(uint8_t *inst, const uint8_t *image, int32_t size);

/* Adaptation memory: its layout is in hwr_format.h. */

#ifdef __cplusplus
}
#endif

#endif
