/* Layout of the handwriting resource image: section names and kinds, the model record
 * layouts (header words, record sizes and field offsets) and the character n-gram's
 * nodes, links and states. The one description shared by the engine's reader, the
 * image writer and the tests; it holds no code. Multi-byte values are little-endian
 * and may sit at any address. */
#ifndef HWR_FORMAT_H
#define HWR_FORMAT_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- sections ----
 * A section is "name\n", an int32 length and that many bytes of data. The image is a
 * run of top-level sections; a model or language-model payload is a run of
 * sub-sections of the same framing. */
#define HWR_SECTION_MODELS "hwr" /* model payload: "gmm", "hmm", "geo", "qik", "pri", "stk" sub-sections */
#define HWR_SECTION_LM "lms"     /* language-model payload: "chn" sub-sections */
#define HWR_SUB_GMM "gmm"        /* main model (392-value direction feature) */
#define HWR_SUB_HMM "hmm"        /* HMM rescoring model (4-value frames) */
#define HWR_SUB_GEO "geo"        /* geometric model of the text-line mode (8 values) */
#define HWR_SUB_QIK "qik"        /* quick model (392 values) */
#define HWR_SUB_PRIOR "pri"      /* class prior of the one-character mode */
#define HWR_SUB_STROKES "stk"    /* stroke shapes of the Chinese classes */
#define HWR_SUB_NGRAM "chn"      /* character n-gram model */
#define HWR_NAME_MAX 15          /* letters of a top-level section name that are read */

/* Section kinds of the section reader. */
enum { HWR_SEC_MODEL = 0, HWR_SEC_LM = 1, HWR_SEC_SKIP = 2, HWR_SEC_STOP = 3 };

/* ---- model records ----
 * Layout 3 (Gaussian mixtures a class) and layout 4 (HMMs a class). The header is 13
 * (layout 3) or 14 (layout 4) int32 words; layout 4 has numTransP after numState. */
#define HWR_LAYOUT_MIXTURE 3
#define HWR_LAYOUT_HMM 4
#define HWR_HEAD_WORDS_V3 13
#define HWR_HEAD_WORDS_V4 14
/* Byte offsets of the header words both layouts share. */
#define HWR_HEAD_VERSION 0
#define HWR_HEAD_USEVARI 4
#define HWR_HEAD_USEPOOL 8
#define HWR_HEAD_GROUPS 12 /* layout 3: group positions; layout 4: HMM records */
#define HWR_HEAD_VECSIZE 16
#define HWR_HEAD_SCRSCALE 20
#define HWR_HEAD_FEATSHIFT 24
#define HWR_HEAD_WORD7 28
#define HWR_HEAD_NUMSTATE 32
/* The four words after numState (layout 4 has numTransP first, and them one word on). */
#define HWR_HEAD_NUMTRANSP_V4 36
#define HWR_HEAD_TAIL_V3 36
#define HWR_HEAD_TAIL_V4 40
#define HWR_TAIL_NUMPDF 0
#define HWR_TAIL_NUMHMMID 4
#define HWR_TAIL_NUMLEX 8
#define HWR_TAIL_TRANSFORM 12

/* Transition record (layout 4): int32 count (2 or 3), stay, advance and skip costs. */
#define HWR_TRANS_REC 16
#define HWR_TRANS_COUNT 0
#define HWR_TRANS_STAY 4
#define HWR_TRANS_ADVANCE 8
#define HWR_TRANS_SKIP 12
#define HWR_TRANS_WITH_SKIP 3 /* count of a record whose state may be skipped */

/* HMM record (layout 4): int16 mixtures, int16 states, int32 first transition record,
 * first distribution, mean and spread of the HMM's scores. */
#define HWR_HMM_REC 20
#define HWR_HMM_MIX 0
#define HWR_HMM_STATES 2
#define HWR_HMM_TRANS 4
#define HWR_HMM_PDF 8
#define HWR_HMM_MEAN 12
#define HWR_HMM_STDV 16

/* States of all the HMMs of one class together, at most. */
#define HWR_HMM_MAX_STATES 4096

/* Class record: int32 category mask, uint32 code, int32 model position; layout 4 adds
 * int16 HMM count and int16 state count. */
#define HWR_CLASS_REC_V3 12
#define HWR_CLASS_REC_V4 16
#define HWR_CLASS_MASK 0
#define HWR_CLASS_CODE 4
#define HWR_CLASS_MODPOS 8
#define HWR_CLASS_NUMHMM 12
#define HWR_CLASS_NUMSTATE 14

/* Bounds the loader checks on a model's constants (a record outside them is not loaded,
 * and its descriptor's reject says why). With them every score fits 64 bits:
 *  - featShift and tshift 0..31, so their difference (the transform's right shift) is too;
 *  - A (layout 3, the weight of the squared differences) 0..65535: a partial score is then
 *    below 2^16 * 4096 * 2^32 = 2^60 (sub-vectors of at most 4096 values, differences of two
 *    16-bit values); B, the layout-4 constants and weights, transition penalties and HMM
 *    means may be any 32-bit value and are added in 64 bits;
 *  - scrStdDev (the fusion weight) 0..65535.
 * Scores are saturated to +-10^9 where they return to 32 bits. */
#define HWR_SHIFT_MAX 31
#define HWR_WEIGHT_MAX 65535

/* ---- class prior ("pri" data, in the model payload) ----
 * int32 weight, int32 count, then count entries of 8 bytes in ascending code order:
 * uint32 code, int32 level (0..HWR_PRIOR_LEVEL_MAX; 16 levels are a factor e less frequent
 * than the most frequent class). In the one-character mode the classifier adds
 * weight * level / 16 to a candidate's fused distance, so that between shapes the ink
 * cannot tell apart the frequent character comes first. A code without an entry has
 * level 0. Engines that do not know the sub-section pass it over by its length. */
#define HWR_PRIOR_HEAD 8
#define HWR_PRIOR_ENTRY 8
#define HWR_PRIOR_LEVEL_MAX 1024
#define HWR_PRIOR_WEIGHT_MAX 4096

/* ---- stroke shapes ("stk" data, in the model payload) ----
 * int32 weight (0..HWR_STK_WEIGHT_MAX: distance units x 16 per 64-plane unit of the stroke
 * distance), int32 top (candidates rescored, 0..HWR_STK_TOP_MAX), int32 count, then count
 * entries of uint32 code (ascending) and uint32 offset into the shapes that follow; a class's
 * shapes are a stroke count (one byte, at most 40) and that many strokes of 4 points (x, y
 * bytes on the 64-plane) from the stroke's start to its end. */
#define HWR_STK_HEAD 12
#define HWR_STK_ENTRY 8
#define HWR_STK_WEIGHT_MAX 4096
#define HWR_STK_TOP_MAX 50

/* ---- character n-gram ("chn" data) ----
 * int32 order, scaleA, scaleB, order + 1 level counts, then the levels 0..order of
 * 8-byte nodes: uint16 code, int8 score, int8 back-off, uint32 link. Below the top
 * level the link holds the node's children on the next level (first index, count);
 * on the top level, and for a childless node above level 1, it holds the back-off
 * state. */
#define HWR_LM_MAX_ORDER 6
#define HWR_NODE_SIZE 8
#define HWR_NODE_CODE 0
#define HWR_NODE_SCORE 2
#define HWR_NODE_BACKOFF 3
#define HWR_NODE_LINK 4
#define HWR_LINK_FIRST_MASK 0xFFFFFu
#define HWR_LINK_COUNT_SHIFT 20
#define HWR_LINK_COUNT_MASK 0x1FFu
#define HWR_STATE_LEVEL_SHIFT 29
#define HWR_LM_LINK(first, count) \
    (((uint32_t)(first) & HWR_LINK_FIRST_MASK) | (((uint32_t)(count) & HWR_LINK_COUNT_MASK) << HWR_LINK_COUNT_SHIFT))
#define HWR_LINK_FIRST(link) ((int32_t)((uint32_t)(link) & HWR_LINK_FIRST_MASK))
#define HWR_LINK_COUNT(link) ((int32_t)(((uint32_t)(link) >> HWR_LINK_COUNT_SHIFT) & HWR_LINK_COUNT_MASK))
#define HWR_LM_STATE(level, index) \
    (((uint32_t)(level) << HWR_STATE_LEVEL_SHIFT) | ((uint32_t)(index) & HWR_LINK_FIRST_MASK))
#define HWR_LM_LEVEL(state) ((int32_t)((uint32_t)(state) >> HWR_STATE_LEVEL_SHIFT))
#define HWR_LM_INDEX(state) ((int32_t)((uint32_t)(state) & HWR_LINK_FIRST_MASK))

/* ---- integrity section ----
 * The image the HMI reads ends with "crc\n", int32 8, uint32 the bytes before the section,
 * uint32 their CRC-32 (IEEE). The engine passes it over as a section it does not know; the
 * HMI checks it before loading (tools/hwrwriter/hwrseal.c writes it). */
#define HWR_SECTION_SEAL "crc"
#define HWR_SEAL_SIZE 16

/* ---- adaptation memory (the caller's buffer, kept by the caller between runs) ----
 * uint32 tag, then a block a loaded model in slot order (gmm, hmm, geo, qik): int32 used (1
 * once learnt into), int32 count of entries, HWR_ADAPT_SAMPLES entries (int32 class mask,
 * uint32 code, int16 vector length in frames, int16 life: 255 when learnt, one less at each
 * later learning, the lowest replaced once all are taken), then a vector of HWR_ADAPT_VEC
 * prototype indexes an entry (frame by frame, a byte a stream). */
#define HWR_ADAPT_TAG 0x12345678
#define HWR_ADAPT_BLOCK 18408
#define HWR_ADAPT_SAMPLES 200
#define HWR_ADAPT_VEC 80
#define HWR_ADAPT_USED 0
#define HWR_ADAPT_COUNT 4
#define HWR_ADAPT_ENTRIES 8
#define HWR_ADAPT_ENTRY 12
#define HWR_ADAPT_E_MASK 0
#define HWR_ADAPT_E_CODE 4
#define HWR_ADAPT_E_LEN 8
#define HWR_ADAPT_E_LIFE 10
#define HWR_ADAPT_VECS (HWR_ADAPT_ENTRIES + HWR_ADAPT_SAMPLES * HWR_ADAPT_ENTRY)

#ifdef __cplusplus
}
#endif

#endif
