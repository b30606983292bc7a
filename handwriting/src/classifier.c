/* Character classifier: option words, model loading into the classifier area, the
 * main stage (layouts 3 and 4, Gaussian selection, normaliser), HMM rescoring,
 * fusion, stroke-shape rescoring, pruning, plausibility rules, hidden trigger, adaptation memory.
 * Owns: the classifier manager region (head, model slots, options, feature buffers
 * and its private arena) and the blocks of the caller's adaptation memory.
 * May touch: the resource image (read only), the caller's ink (read only); nothing
 * of the work pool or the other regions. */
#include <assert.h>
#include <string.h>
#include "iHCR.h"
#include "hwr_classifier.h"
#include "hwr_rules.h"
#include "hwr_tables.h"

_Static_assert(sizeof(hwr_cls_t) <= HWR_CLS_ARENA_OFFSET, "classifier head must end before its arena");
_Static_assert(sizeof(hwr_clsmgr_t) <= HWR_SIZE_CLSMGR, "classifier manager too large");

#define REJECT (-100000000)
#define SCORE_MIN (-1000000000LL)
#define SCORE_MAX (1000000000LL)

static const int32_t kInputDim[HWR_SLOTS] = { HWR_FEAT_DIM, HWR_HMM_DIM, HWR_GEO_DIM, HWR_FEAT_DIM };

hwr_cls_t *hwr_classifier(uint8_t *inst)
{
    hwr_clsmgr_t *mgr = (hwr_clsmgr_t *)(inst + HWR_OFF_CLSMGR);
    return (hwr_cls_t *)mgr->area;
}

static int32_t clamp32(int64_t v)
{
    return v < SCORE_MIN ? (int32_t)SCORE_MIN : v > SCORE_MAX ? (int32_t)SCORE_MAX : (int32_t)v;
}

int32_t hwr_logadd(int32_t a, int32_t b)
{
    int64_t d = (int64_t)a - b;
    if (d < 0) d = -d;
    int32_t m = a > b ? a : b;
    int64_t i = d >> 3;
    return i <= 4095 ? clamp32((int64_t)m + hwr_tab_logadd[i]) : m;
}

/* Log-add with the table indexed by |a-b|/4. */
static int32_t hwr_logadd4(int32_t a, int32_t b)
{
    int64_t d = (int64_t)a - b;
    if (d < 0) d = -d;
    int32_t m = a > b ? a : b;
    int64_t i = d / 4;
    return i <= 4095 ? clamp32((int64_t)m + hwr_tab_logadd4[i]) : m;
}

/* ---- set-up and loading ---- */

static void reset_options(hwr_cls_t *cls)
{
    cls->range = iHCR_RANGE_DEFAULT;
    cls->options = iHCR_OPTIONS_DEFAULT;
    cls->limit = HWR_SHORTLIST;
    memset(&cls->trigger, 0, sizeof cls->trigger);
}

void hwr_cls_init(hwr_cls_t *cls)
{
    hwr_clsmgr_t *mgr = (hwr_clsmgr_t *)((uint8_t *)cls - offsetof(hwr_clsmgr_t, area));
    memset(mgr->area, 0, HWR_CLS_AREA_SIZE);
    mgr->areaSize = HWR_CLS_AREA_SIZE;
    mgr->clsOffset = 0;
    hwr_pool_init(&cls->arena, mgr->area + HWR_CLS_ARENA_OFFSET, HWR_CLS_AREA_SIZE - HWR_CLS_ARENA_OFFSET, 0);
    cls->piece = (hwr_pt16_t *)hwr_pool_alloc(&cls->arena, HWR_PIECE_MAX * 4);
    cls->feat = (int16_t *)hwr_pool_alloc(&cls->arena, HWR_FEAT_DIM * 2);
    cls->frames = (int16_t *)hwr_pool_alloc(&cls->arena, HWR_HMM_MAX_FRAMES * HWR_HMM_DIM * 2);
    for (int s = 0; s < HWR_SLOTS; s++) cls->adaptBlock[s] = -1;
    reset_options(cls);
}

static int slot_of(const char *name, int32_t n)
{
    static const char *names[HWR_SLOTS] = { "gmm", "hmm", "geo", "qik" };
    if (n < 3) return -1;
    for (int s = 0; s < HWR_SLOTS; s++)
        if (memcmp(name, names[s], 3) == 0) return s;
    return -1;
}

int hwr_cls_load_models(hwr_cls_t *cls, const uint8_t *image, int32_t size, int32_t pos, int32_t len)
{
    hwr_cls_init(cls);
    int32_t end = (len < 0 || pos < 0 || pos > size || len > size - pos) ? size : pos + len;
    int32_t p = pos < 0 ? end : pos;
    while (p < end) {
        int32_t q = p;
        while (q < end && image[q] != 0x0A) q++;
        if (q >= end) break;
        int slot = slot_of((const char *)image + p, q - p);
        int32_t after = q + 1;
        if (end - after < 4) break;
        int32_t lenField = hwr_rd32(image + after);
        int32_t rec = after + 4;
        int lenFits = lenField >= 0 && lenField <= end - rec;
        if (slot < 0) { /* no slot for this name: pass it over by its length */
            if (!lenFits) break;
            if (q - p == 3 && memcmp(image + p, HWR_SUB_PRIOR, 3) == 0)
                hwr_prior_parse(&cls->prior, image + rec, lenField); /* a bad one leaves no prior */
            if (q - p == 3 && memcmp(image + p, HWR_SUB_STROKES, 3) == 0)
                hwr_strokes_parse(&cls->strokes, image + rec, lenField); /* a bad one leaves none */
            p = rec + lenField;
            continue;
        }
        hwr_model_t *m = cls->slot[slot];
        if (!m) m = (hwr_model_t *)hwr_pool_alloc(&cls->arena, (int32_t)sizeof(hwr_model_t));
        if (!m) break;
        cls->slot[slot] = NULL;
        int32_t used = hwr_model_parse(m, image, end, rec);
        cls->reject[slot] = m->reject;
        if (used > 0) {
            int32_t in = m->transform ? m->ydim : m->vecSize;
            if (in == kInputDim[slot]) cls->slot[slot] = m;
            else cls->reject[slot] = "its input dimension is not the slot's";
            p = rec + used;
        } else if (used == 0) {
            p = rec; /* unknown layout version: moves on past the header */
        } else { /* does not fit: skip it by its length, or give up on the payload */
            if (!lenFits) break;
            p = rec + lenField;
        }
    }
    int loaded = 0;
    for (int s = 0; s < HWR_SLOTS; s++) loaded += cls->slot[s] != NULL;
    reset_options(cls);
    return loaded;
}

void hwr_cls_detach(hwr_cls_t *cls)
{
    for (int s = 0; s < HWR_SLOTS; s++) {
        cls->slot[s] = NULL;
        cls->adaptBlock[s] = -1;
    }
    cls->adapt = NULL;
    memset(&cls->prior, 0, sizeof cls->prior); /* both point into the image */
    memset(&cls->strokes, 0, sizeof cls->strokes);
}

const hwr_model_t *hwr_cls_model(const hwr_cls_t *cls, int slot)
{
    return slot >= 0 && slot < HWR_SLOTS ? cls->slot[slot] : NULL;
}

int hwr_cls_set_option(hwr_cls_t *cls, uint32_t value)
{
    uint32_t sel = (value & HWR_OPT_SELECTOR_BITS) >> 24, v = value & ~HWR_OPT_SELECTOR_BITS;
    switch (sel) {
    case HWR_OPT_RANGE: cls->range = v; return 0;
    case HWR_OPT_OPTIONS: cls->options = v; return 0;
    case HWR_OPT_LIMIT: cls->limit = v; return 0;
    default: return -1;
    }
}

/* ---- scoring ---- */

/* Partial score of sub-vector prototype p on stream s for vector x. */
static int32_t partial(const hwr_model_t *m, const int32_t *x, int32_t p, int32_t s)
{
    int32_t d0 = s * m->subVecDim;
    const uint8_t *mu = m->proto + ((int64_t)p * m->protoDim + d0) * 2;
    int64_t sum = 0;
    if (m->version == 4) {
        const uint8_t *w = m->weight + ((int64_t)p * m->protoDim + d0) * 2;
        for (int32_t d = 0; d < m->subVecDim; d++) {
            int64_t diff = (int64_t)x[d0 + d] - hwr_rd16(mu + 2 * d);
            sum += (int64_t)hwr_rdu16(w + 2 * d) * diff * diff;
        }
        sum += hwr_rd32(m->pconst + ((int64_t)p * m->streamNum + s) * 4);
        return clamp32(-sum / 2);
    }
    for (int32_t d = 0; d < m->subVecDim; d++) {
        int64_t diff = (int64_t)x[d0 + d] - hwr_rd16(mu + 2 * d);
        sum += diff * diff;
    }
    /* A <= 65535 (checked at load) and sum < 2^44: the product stays below 2^60 */
    return clamp32((-(int64_t)m->B - (int64_t)m->A * sum) / 2);
}

/* Per-frame context: the vector, and the partial table when it could be built (by frame,
 * then stream, then prototype: T[(frame * streamNum + s) * numSDPdf + p]). */
typedef struct frame_ctx {
    const hwr_model_t *m;
    const int32_t *x;  /* frames * vecSize values */
    int32_t frames;
    const int32_t *T;  /* numSDPdf * streamNum a frame, for the first tframes frames, or NULL */
    int32_t tframes;
    int narrow;        /* streamNum of T's values add up within 32 bits (table_is_narrow) */
} frame_ctx_t;

/* The builder's prototype count a stream: with it a constant, every look-up of a stream's
 * partial score is one load at a fixed offset. */
enum { PROTOS = 256 };

/* The bits of a table value's magnitude, or-ed into span as the table is built: at least the
 * largest magnitude, less than twice it. */
static uint32_t span_of(int32_t v) { return (uint32_t)(v ^ (v >> 31)); }

/* Whether streamNum values of a table of that span, whatever their choice, add up within 32
 * bits (the models' partial scores are a few ten thousands, the bound about 16 million). */
static int span_is_narrow(uint32_t span, int32_t streamNum)
{
    return streamNum > 0 && ((int64_t)span + 1) * streamNum <= INT32_MAX;
}

static int64_t pdf_score(const frame_ctx_t *fc, int32_t pdf, int32_t frame)
{
    const hwr_model_t *m = fc->m;
    const uint8_t *idx = m->pdfIndex + (int64_t)pdf * m->streamNum;
    int64_t sum = 0;
    if (fc->T && frame < fc->tframes) {
        const int32_t S = m->streamNum, P = m->numSDPdf;
        const int32_t *T = fc->T + (int64_t)frame * P * S;
        int64_t odd = 0; /* two sums, so that the loads overlap */
        int32_t s = 0;
        for (; s + 3 < S; s += 4, T += 4 * P) {
            sum += (int64_t)T[idx[s]] + T[2 * P + idx[s + 2]];
            odd += (int64_t)T[P + idx[s + 1]] + T[3 * P + idx[s + 3]];
        }
        for (; s < S; s++, T += P) sum += T[idx[s]];
        sum += odd;
    } else {
        const int32_t *x = fc->x + (int64_t)frame * m->vecSize;
        for (int32_t s = 0; s < m->streamNum; s++) sum += partial(m, x, idx[s], s);
    }
    return sum;
}

/* A main-stage component's score from the partial table, or INT64_MIN as soon as the streams
 * left cannot lift it above th: rest[s] bounds what streams s.. can still add. A component
 * that cannot pass th changes nothing (main_stage), so the answer is the same as in full. */
static int64_t pdf_score_above(const frame_ctx_t *fc, int32_t pdf, const int64_t *rest, int64_t th)
{
    const hwr_model_t *m = fc->m;
    const int32_t S = m->streamNum, P = m->numSDPdf;
    const uint8_t *idx = m->pdfIndex + (int64_t)pdf * S;
    const int32_t *T = fc->T;
    int64_t sum = 0, odd = 0;
    int32_t s = 0;
    for (; s + 7 < S; s += 8, idx += 8, T += 8 * P) {
        sum += (int64_t)T[idx[0]] + T[2 * P + idx[2]] + T[4 * P + idx[4]] + T[6 * P + idx[6]];
        odd += (int64_t)T[P + idx[1]] + T[3 * P + idx[3]] + T[5 * P + idx[5]] + T[7 * P + idx[7]];
        if (sum + odd + rest[s + 8] <= th) return INT64_MIN;
    }
    for (; s < S; s++, idx++, T += P) sum += T[idx[0]];
    return sum + odd;
}

/* pdf_score_above for a narrow table of PROTOS prototypes a stream (fc->narrow, numSDPdf). */
static int64_t pdf_score_above_narrow(const frame_ctx_t *fc, int32_t pdf, const int64_t *rest, int64_t th)
{
    const int32_t S = fc->m->streamNum;
    const uint8_t *idx = fc->m->pdfIndex + (int64_t)pdf * S;
    const int32_t *T = fc->T;
    int32_t acc = 0, s = 0;
    for (; s + 7 < S; s += 8, idx += 8, T += 8 * PROTOS) {
        acc += T[idx[0]] + T[PROTOS + idx[1]] + T[2 * PROTOS + idx[2]] + T[3 * PROTOS + idx[3]] +
               T[4 * PROTOS + idx[4]] + T[5 * PROTOS + idx[5]] + T[6 * PROTOS + idx[6]] + T[7 * PROTOS + idx[7]];
        if (acc + rest[s + 8] <= th) return INT64_MIN;
    }
    for (; s < S; s++, idx++, T += PROTOS) acc += T[idx[0]];
    return acc;
}

/* Every partial score of vector x, row[s * numSDPdf + p] = partial(m, x, p, s); returns their
 * span (span_of of each, or-ed). */
static uint32_t partials_of(const hwr_model_t *m, const int32_t *x, int32_t *row)
{
    const int32_t S = m->streamNum, P = m->numSDPdf;
    uint32_t span = 0;
    for (int32_t p = 0; p < P; p++)
        for (int32_t s = 0; s < S; s++) {
            row[s * P + p] = partial(m, x, p, s);
            span |= span_of(row[s * P + p]);
        }
    return span;
}

/* The main stage's partial table T[s * numSDPdf + p] for vector x (partial() written out
 * for layout 3), and in rest[s] (streamNum + 1 entries) the sum over streams s.. of each
 * stream's largest partial score. Returns whether the table is narrow. */
static int partial_table(const hwr_model_t *m, const int32_t *x, int32_t *T, int64_t *rest)
{
    const int32_t S = m->streamNum, P = m->numSDPdf, D = m->subVecDim;
    uint32_t span = 0;
    if (m->version == 3) {
        const int64_t A = m->A, B = m->B;
        for (int32_t s = 0; s < S; s++) {
            const int32_t *xs = x + s * D;
            const uint8_t *mu = m->proto + (int64_t)s * D * 2;
            int32_t *row = T + (int64_t)s * P;
            const int64_t step = (int64_t)m->protoDim * 2;
            if (D == 2) { /* the builder's sub-vectors */
                const int64_t x0 = xs[0], x1 = xs[1];
                for (int32_t p = 0; p < P; p++, mu += step) {
                    int64_t d0 = x0 - hwr_rd16(mu), d1 = x1 - hwr_rd16(mu + 2);
                    row[p] = clamp32((-B - A * (d0 * d0 + d1 * d1)) / 2);
                    span |= span_of(row[p]);
                }
                continue;
            }
            for (int32_t p = 0; p < P; p++, mu += step) {
                int64_t sum = 0;
                for (int32_t d = 0; d < D; d++) {
                    int64_t diff = (int64_t)xs[d] - hwr_rd16(mu + 2 * d);
                    sum += diff * diff;
                }
                row[p] = clamp32((-B - A * sum) / 2);
                span |= span_of(row[p]);
            }
        }
    } else {
        span = partials_of(m, x, T);
    }
    if (rest) {
        rest[S] = 0;
        for (int32_t s = S - 1; s >= 0; s--) {
            int32_t top = T[(int64_t)s * P];
            for (int32_t p = 1; p < P; p++)
                if (T[(int64_t)s * P + p] > top) top = T[(int64_t)s * P + p];
            rest[s] = rest[s + 1] + top;
        }
    }
    return span_is_narrow(span, S);
}

/* Builds the model input: transform, or the raw values widened. */
static void model_input(const hwr_model_t *m, const int16_t *in, int32_t *out)
{
    if (!m->transform) {
        for (int32_t k = 0; k < m->vecSize; k++) out[k] = in[k];
        return;
    }
    int32_t sh = m->tshift - m->featShift; /* both 0..31 (checked at load) */
    if (sh < 0) sh = 0;
    for (int32_t k = 0; k < m->xdim; k++) {
        const uint8_t *row = m->matrix + (int64_t)k * m->ydim * 2;
        int64_t acc = 0;
        for (int32_t l = 0; l < m->ydim; l++) acc += (int64_t)hwr_rd16(row + 2 * l) * in[l];
        acc >>= sh;
        out[k] = acc > 32767 ? 32767 : acc < -32768 ? -32768 : (int32_t)acc;
    }
}

int hwr_hmm_accepts(int32_t states, int32_t frames)
{
    /* the last condition: a start state that cannot reach the end in time drops out */
    return states > 0 && states <= HWR_HMM_MAX_STATES && frames >= (states + 1) / 2 && frames < 2 * (states + 1) &&
           states / 2 <= frames - 1;
}

/* Best emission score of a state (its mixtures from pdf on) at frame t. */
static int64_t emission(const frame_ctx_t *fc, int32_t pdf, int32_t mix, int32_t t)
{
    const hwr_model_t *m = fc->m;
    int64_t e = INT64_MIN;
    if (fc->T && t < fc->tframes) {
        const int32_t S = m->streamNum, P = m->numSDPdf;
        const int32_t *T = fc->T + (int64_t)t * P * S;
        if (S == 4) { /* one scalar stream a frame value */
            const uint8_t *idx = m->pdfIndex + (int64_t)pdf * 4;
            for (int32_t k = 0; k < mix; k++, idx += 4) {
                int64_t v = (int64_t)T[idx[0]] + T[P + idx[1]] + T[2 * P + idx[2]] + T[3 * P + idx[3]];
                if (v > e) e = v;
            }
            return e;
        }
        for (int32_t k = 0; k < mix; k++) {
            const uint8_t *idx = m->pdfIndex + (int64_t)(pdf + k) * S;
            int64_t v = 0;
            for (int32_t s = 0; s < S; s++) v += T[s * P + idx[s]];
            if (v > e) e = v;
        }
        return e;
    }
    for (int32_t k = 0; k < mix; k++) {
        int64_t v = pdf_score(fc, pdf + k, t);
        if (v > e) e = v;
    }
    return e;
}

/* HMM alignment of one class over the frames; REJECT when it cannot align.
 * a is a score row of 4096 entries; the per-state table comes from the arena. */
static int32_t align_class(hwr_pool_t *ar, const frame_ctx_t *fc, int32_t cls, int32_t *a)
{
    const hwr_model_t *m = fc->m;
    int32_t mp = hwr_class_modpos(m, cls), nh = hwr_class_numhmm(m, cls);
    int32_t st = 0;
    for (int32_t k = 0; k < nh; k++)
        st += hwr_rd16(m->hmm + hwr_rdu16(m->hmmId + 2 * (mp + k)) * HWR_HMM_REC + HWR_HMM_STATES);
    int32_t F = fc->frames;
    if (!hwr_hmm_accepts(st, F)) return REJECT;
    assert(st <= HWR_HMM_MAX_STATES); /* the two score rows hold that many states */
    /* a state's pdf and mixtures, and from its transition record the costs of staying, of
     * the step to the next state and of the skip over it, and whether it may skip */
    enum { PDF, MIX, STAY, STEP, SKIP, SKIPS, INFO };
    int32_t *info = (int32_t *)hwr_pool_alloc(ar, st * INFO * 4);
    if (!info) return REJECT;
    for (int32_t k = 0, s = 0; k < nh; k++) {
        const uint8_t *h = m->hmm + hwr_rdu16(m->hmmId + 2 * (mp + k)) * HWR_HMM_REC;
        int32_t mix = hwr_rd16(h + HWR_HMM_MIX), ns = hwr_rd16(h + HWR_HMM_STATES), tr = hwr_rd32(h + HWR_HMM_TRANS),
                pdf = hwr_rd32(h + HWR_HMM_PDF);
        for (int32_t j = 0; j < ns; j++, s++) {
            const uint8_t *rec = m->trans + (int64_t)(tr + j) * HWR_TRANS_REC;
            int32_t *in = info + INFO * s;
            in[PDF] = pdf + j * mix;
            in[MIX] = mix;
            in[STAY] = hwr_rd32(rec + HWR_TRANS_STAY);
            in[STEP] = hwr_rd32(rec + HWR_TRANS_ADVANCE);
            in[SKIP] = hwr_rd32(rec + HWR_TRANS_SKIP);
            in[SKIPS] = hwr_rd32(rec + HWR_TRANS_COUNT) == HWR_TRANS_WITH_SKIP;
        }
    }
    /* One score row, updated in place from the last state down (a state reads itself and the
     * two before it). Only states lo..hi can be reached at a frame: the others stay SCORE_MIN,
     * which is what the full recurrence gives them, so the row is computed there only. */
    for (int32_t s = 0; s < st; s++) a[s] = (int32_t)SCORE_MIN;
    /* the builder's HMM: one scalar stream a frame value, its prototypes in a narrow table */
    const int fast = fc->T && F <= fc->tframes && m->streamNum == 4 && m->numSDPdf == PROTOS && fc->narrow;
    int32_t lo = 0, hi = -1;
    if (st / 2 <= F - 1) { /* states that cannot reach the last state in time drop out */
        int64_t v = emission(fc, info[PDF], info[MIX], 0);
        a[0] = v <= SCORE_MIN ? (int32_t)SCORE_MIN + 1 : clamp32(v);
        hi = 0;
    }
    for (int32_t t = 1; t < F && hi >= lo; t++) {
        /* states up to dead cannot reach the last state in the frames left ((st - s) / 2 > left) */
        const int32_t left = F - 1 - t, dead = st - 2 * left - 2;
        const int32_t top = hi + 2 < st - 1 ? hi + 2 : st - 1, bottom = lo > dead + 1 ? lo : dead + 1;
        const int32_t *T = fast ? fc->T + (int64_t)t * PROTOS * 4 : NULL;
        int32_t nlo = st, nhi = -1;
        for (int32_t s = top; s >= bottom; s--) {
            const int32_t *in = info + INFO * s;
            int64_t best = SCORE_MIN;
            if (a[s] > SCORE_MIN) best = (int64_t)a[s] - in[STAY];
            if (s >= 1 && a[s - 1] > SCORE_MIN) {
                int64_t v = (int64_t)a[s - 1] - in[STEP - INFO];
                if (v > best) best = v;
            }
            if (s >= 2 && a[s - 2] > SCORE_MIN && in[SKIPS - 2 * INFO]) {
                int64_t v = (int64_t)a[s - 2] - in[SKIP - 2 * INFO];
                if (v > best) best = v;
            }
            if (best > SCORE_MIN) {
                if (T && in[MIX] > 0) { /* emission() written out for that model */
                    const uint8_t *idx = m->pdfIndex + (int64_t)in[PDF] * 4;
                    int32_t e = INT32_MIN;
                    for (int32_t k = 0; k < in[MIX]; k++, idx += 4) {
                        int32_t v = T[idx[0]] + T[PROTOS + idx[1]] + T[2 * PROTOS + idx[2]] + T[3 * PROTOS + idx[3]];
                        if (v > e) e = v;
                    }
                    best += e;
                } else {
                    best += emission(fc, in[PDF], in[MIX], t);
                }
                if (best <= SCORE_MIN) best = SCORE_MIN + 1;
            }
            a[s] = best <= SCORE_MIN ? (int32_t)SCORE_MIN : clamp32(best);
            if (a[s] > SCORE_MIN) {
                if (s < nlo) nlo = s;
                if (s > nhi) nhi = s;
            }
        }
        for (int32_t s = lo; s < bottom; s++) a[s] = (int32_t)SCORE_MIN;
        lo = nlo;
        hi = nhi;
    }
    int64_t fin = SCORE_MIN;
    const int32_t *last = info + INFO * (st - 1);
    if (a[st - 1] > SCORE_MIN) fin = (int64_t)a[st - 1] - last[STEP];
    if (st >= 2 && a[st - 2] > SCORE_MIN && last[SKIPS - INFO]) {
        int64_t v = (int64_t)a[st - 2] - last[SKIP - INFO];
        if (v > fin) fin = v;
    }
    hwr_pool_free(ar, info);
    if (fin < -99999999) return REJECT;
    return clamp32(fin);
}

/* ---- N-best list (best distance per code, capacity N) ---- */

typedef struct nbest {
    cand_t *e;
    int32_t n, cap, worst; /* worst: index of the largest distance when full */
} nbest_t;

static void nb_insert(nbest_t *nb, int32_t dist, uint32_t code, int32_t index)
{
    assert(nb->n >= 0 && nb->n <= nb->cap && (nb->n < nb->cap || nb->worst < nb->n));
    if (nb->n == nb->cap && dist >= nb->e[nb->worst].dist) return;
    for (int32_t i = 0; i < nb->n; i++)
        if (nb->e[i].code == code) {
            if (dist < nb->e[i].dist) {
                nb->e[i].dist = dist;
                nb->e[i].index = index;
            } else return;
            goto rescan;
        }
    if (nb->n < nb->cap) {
        nb->e[nb->n].dist = dist;
        nb->e[nb->n].code = code;
        nb->e[nb->n].index = index;
        nb->n++;
    } else {
        nb->e[nb->worst].dist = dist;
        nb->e[nb->worst].code = code;
        nb->e[nb->worst].index = index;
    }
rescan:
    if (nb->n == nb->cap) {
        int32_t w = 0;
        for (int32_t i = 1; i < nb->n; i++)
            if (nb->e[i].dist > nb->e[w].dist) w = i;
        nb->worst = w;
    }
}

/* stable insertion sorts */
static void sort_by_dist(cand_t *e, int32_t n)
{
    for (int32_t i = 1; i < n; i++) {
        cand_t v = e[i];
        int32_t j = i - 1;
        while (j >= 0 && e[j].dist > v.dist) {
            e[j + 1] = e[j];
            j--;
        }
        e[j + 1] = v;
    }
}

static int32_t normaliser(const cand_t *e, int32_t n, int32_t f)
{
    /* the three smallest distances */
    int32_t d[3] = { 0, 0, 0 }, k = 0;
    int32_t used[3] = { -1, -1, -1 };
    for (; k < 3 && k < n; k++) {
        int32_t bi = -1;
        for (int32_t i = 0; i < n; i++) {
            if (i == used[0] || i == used[1] || i == used[2]) continue;
            if (bi < 0 || e[i].dist < e[bi].dist) bi = i;
        }
        used[k] = bi;
        d[k] = e[bi].dist;
    }
    if (k == 0 || f <= 0) return 0;
    int32_t acc = clamp32(-(int64_t)d[0] * f);
    for (int32_t i = 1; i < k; i++) acc = hwr_logadd4(acc, clamp32(-(int64_t)d[i] * f));
    return (int32_t)(-(int64_t)acc / f);
}

/* ---- adaptation memory ---- */

static int loaded_models(const hwr_cls_t *cls)
{
    int n = 0;
    for (int s = 0; s < HWR_SLOTS; s++) n += cls->slot[s] != NULL;
    return n;
}

_Static_assert(HWR_ADAPT_VECS + HWR_ADAPT_SAMPLES * HWR_ADAPT_VEC == HWR_ADAPT_BLOCK, "adaptation block layout");

/* Entry i of a model's block of the adaptation memory. */
static uint8_t *adapt_entry(uint8_t *blk, int32_t i) { return blk + HWR_ADAPT_ENTRIES + HWR_ADAPT_ENTRY * i; }

int hwr_cls_attach_adapt(hwr_cls_t *cls, void *buffer, int32_t size)
{
    cls->adapt = NULL;
    for (int s = 0; s < HWR_SLOTS; s++) cls->adaptBlock[s] = -1;
    if (!buffer) return 0;
    int n = loaded_models(cls);
    if (size < 4 || (int64_t)size < 4 + (int64_t)HWR_ADAPT_BLOCK * n) return -1;
    uint8_t *b = (uint8_t *)buffer;
    int init = hwr_rd32(b) != HWR_ADAPT_TAG;
    if (init) {
        uint32_t tag = HWR_ADAPT_TAG;
        for (int i = 0; i < 4; i++) b[i] = (uint8_t)(tag >> (8 * i));
    }
    int k = 0;
    for (int s = 0; s < HWR_SLOTS; s++) {
        if (!cls->slot[s]) continue;
        uint8_t *blk = b + 4 + HWR_ADAPT_BLOCK * k;
        if (init) {
            memset(blk, 0, HWR_ADAPT_ENTRIES);
            for (int i = 0; i < HWR_ADAPT_SAMPLES; i++) memset(adapt_entry(blk, i) + HWR_ADAPT_E_CODE, 0, 8);
        } else {
            int32_t cnt = hwr_rd32(blk + HWR_ADAPT_COUNT);
            if (cnt < 0 || cnt > HWR_ADAPT_SAMPLES) { /* corrupt count: keep what fits */
                cnt = cnt < 0 ? 0 : HWR_ADAPT_SAMPLES;
                memcpy(blk + HWR_ADAPT_COUNT, &cnt, 4);
            }
        }
        cls->adaptBlock[s] = k++;
    }
    cls->adapt = b + 4;
    return 0;
}

static uint8_t *adapt_block(hwr_cls_t *cls, int slot)
{
    if (!cls->adapt || cls->adaptBlock[slot] < 0) return NULL;
    return cls->adapt + HWR_ADAPT_BLOCK * cls->adaptBlock[slot];
}

/* Learnt samples may lower a shortlist candidate's distance. */
static void apply_samples(hwr_cls_t *cls, const hwr_model_t *m, const frame_ctx_t *fc, cand_t *e, int32_t n)
{
    uint8_t *blk = adapt_block(cls, HWR_SLOT_GMM);
    if (!blk) return;
    int32_t cnt = hwr_rd32(blk + HWR_ADAPT_COUNT);
    uint32_t r = cls->range & HWR_RANGE_CLASSES;
    for (int32_t i = 0; i < cnt && i < HWR_ADAPT_SAMPLES; i++) {
        const uint8_t *se = adapt_entry(blk, i);
        uint32_t mask = (uint32_t)hwr_rd32(se + HWR_ADAPT_E_MASK), code = hwr_rdu32(se + HWR_ADAPT_E_CODE);
        int32_t len = hwr_rd16(se + HWR_ADAPT_E_LEN);
        if (!(mask & r) || len < 1 || (int64_t)len * m->streamNum > HWR_ADAPT_VEC) continue;
        const uint8_t *vec = blk + HWR_ADAPT_VECS + HWR_ADAPT_VEC * i;
        int64_t sum = 0;
        int ok = 1;
        for (int32_t s = 0; s < m->streamNum; s++) {
            int32_t p = vec[s];
            if (p >= m->numSDPdf) { ok = 0; break; }
            sum += fc->T ? fc->T[s * m->numSDPdf + p] : partial(m, fc->x, p, s);
        }
        if (!ok) continue;
        int32_t dist = clamp32(-sum);
        for (int32_t k = 0; k < n; k++)
            if (e[k].code == code && dist < e[k].dist) {
                e[k].dist = dist;
                e[k].index = m->numLex + i;
            }
    }
}

/* ---- the classification ---- */

static int32_t main_stage(hwr_cls_t *cls, const hwr_model_t *m, cand_t *list, int32_t N, frame_ctx_t *fc,
                          const int64_t *rest)
{
    nbest_t nb = { list, 0, N, 0 };
    uint32_t r = cls->range & HWR_RANGE_CLASSES;
    uint8_t *marked = NULL;
    int32_t *cscore = NULL, *corder = NULL;
    if (m->gsFlag) {
        int32_t C = m->gsClustNum;
        cscore = (int32_t *)hwr_pool_alloc(&cls->arena, C * 8);
        marked = (uint8_t *)hwr_pool_alloc(&cls->arena, C);
        if (cscore && marked) {
            corder = cscore + C;
            for (int32_t c = 0; c < C; c++) {
                int64_t sum = 0;
                const uint8_t *gi = m->gsIndex + c * m->streamNum;
                if (fc->T) {
                    const int32_t *t = fc->T;
                    for (int32_t s = 0; s < m->streamNum; s++, t += m->numSDPdf) sum += t[gi[s]];
                } else {
                    for (int32_t s = 0; s < m->streamNum; s++) sum += partial(m, fc->x, gi[s], s);
                }
                cscore[c] = clamp32(-sum);
                corder[c] = c;
                marked[c] = 0;
            }
            /* order clusters by ascending distance (insertion into a sorted run) */
            for (int32_t i = 1; i < C; i++) {
                int32_t v = corder[i], j = i - 1;
                while (j >= 0 && cscore[corder[j]] > cscore[v]) {
                    corder[j + 1] = corder[j];
                    j--;
                }
                corder[j + 1] = v;
            }
            int64_t pop = 0;
            for (int32_t i = 0; i < C && pop < m->gsLimit; i++) {
                marked[corder[i]] = 1;
                pop += hwr_rd32(m->gsPopulation + 4 * corder[i]);
            }
        } else {
            hwr_pool_free(&cls->arena, marked);
            hwr_pool_free(&cls->arena, cscore);
            marked = NULL;
            cscore = NULL;
        }
    }
    int32_t *a = NULL;
    if (m->version == 4) a = (int32_t *)hwr_pool_alloc(&cls->arena, 4096 * 4);
    /* 0: every stream in 64 bits, 1: cut short, 2: cut short, narrow table of PROTOS */
    const int way = !rest || !fc->T ? 0 : m->numSDPdf == PROTOS && fc->narrow ? 2 : 1;
    for (int32_t c = 0; c < m->numLex; c++) {
        if (!((uint32_t)hwr_class_mask(m, c) & r)) continue;
        int64_t best = REJECT;
        if (m->version == 3) {
            int32_t mp = hwr_class_modpos(m, c);
            int32_t hi = hwr_rdu16(m->groupPos + 2 * mp), lo = mp > 0 ? hwr_rdu16(m->groupPos + 2 * (mp - 1)) : 0;
            /* a component at or below th changes nothing: not above the class's best, or
             * (the list full) not nearer than its farthest entry, which nb_insert refuses */
            int64_t th = best;
            if (nb.n == nb.cap && -(int64_t)nb.e[nb.worst].dist > th) th = -(int64_t)nb.e[nb.worst].dist;
            for (int32_t k = lo; k < hi; k++) {
                if (marked && !marked[hwr_rd32(m->gsClusterId + 4 * k)]) continue;
                int64_t v = way == 2   ? pdf_score_above_narrow(fc, k, rest, th)
                            : way == 1 ? pdf_score_above(fc, k, rest, th)
                                       : pdf_score(fc, k, 0);
                if (v > best) {
                    best = v;
                    if (v > th) th = v;
                }
            }
        } else if (a) {
            best = align_class(&cls->arena, fc, c, a);
        }
        int32_t dist = best <= REJECT ? HWR_DIST_MAX : clamp32(-best);
        nb_insert(&nb, dist, hwr_class_code(m, c), c);
    }
    hwr_pool_free(&cls->arena, a);
    hwr_pool_free(&cls->arena, marked);
    hwr_pool_free(&cls->arena, cscore);
    return nb.n;
}

/* The instance's work pool, which lends the HMM stage room for its frame table (the
 * classifier area holds the classifier at the instance's start). */
static hwr_pool_t *work_pool_of(hwr_cls_t *cls)
{
    return hwr_work_pool((uint8_t *)cls - offsetof(hwr_clsmgr_t, area) - HWR_OFF_CLSMGR);
}

/* Partial scores of every frame: numSDPdf * streamNum a frame, from the work pool, below the
 * pool's exhaustion mark so that the decoder's budget is not touched; NULL when there is no
 * room (the scores are then computed as they are needed, to the same values). *narrow tells
 * whether the table is narrow (span_is_narrow). */
static int32_t *frame_table(hwr_pool_t *pool, const hwr_model_t *hm, const int32_t *x, int32_t F, int *narrow)
{
    uint32_t span = 0;
    *narrow = 0;
    int64_t per = (int64_t)hm->numSDPdf * hm->streamNum, bytes = per * F * 4;
    if (F <= 0 || bytes > pool->size - pool->top - 16 || (pool->limit && pool->top + bytes + 16 >= pool->limit))
        return NULL;
    int32_t *T = (int32_t *)hwr_pool_alloc(pool, (int32_t)bytes);
    if (!T) return NULL;
    const int32_t S = hm->streamNum, P = hm->numSDPdf;
    if (hm->version != 4 || hm->subVecDim != 1) {
        for (int32_t f = 0; f < F; f++) span |= partials_of(hm, x + (int64_t)f * hm->vecSize, T + f * per);
    } else { /* scalar prototypes: partial() of one value, written out, each prototype read once */
        for (int32_t p = 0; p < P; p++) {
            const uint8_t *mu = hm->proto + (int64_t)p * S * 2, *w = hm->weight + (int64_t)p * S * 2;
            const uint8_t *pc = hm->pconst + (int64_t)p * S * 4;
            for (int32_t s = 0; s < S; s++) {
                const int64_t m = hwr_rd16(mu + 2 * s), wt = hwr_rdu16(w + 2 * s), c = hwr_rd32(pc + 4 * s);
                const int32_t *xs = x + s;
                int32_t *out = T + s * P + p;
                for (int32_t f = 0; f < F; f++, xs += hm->vecSize, out += per) {
                    int64_t diff = (int64_t)*xs - m;
                    *out = clamp32(-(wt * diff * diff + c) / 2);
                    span |= span_of(*out);
                }
            }
        }
    }
    *narrow = span_is_narrow(span, S);
    return T;
}

/* The HMM classes of each shortlist code, in class order, from one pass over the classes:
 * those of the code within the range (first[i], chained by next), and those of code 0xFFFF
 * whatever their range (wild), which stand in for a code without classes of its own. */
#define HMM_LINKS 1024
typedef struct hmm_lookup {
    int32_t first[HWR_SHORTLIST], last[HWR_SHORTLIST], wild, wildLast;
    int32_t cls[HMM_LINKS], next[HMM_LINKS];
    int32_t used;
} hmm_lookup_t;

static int lookup_add(hmm_lookup_t *lk, int32_t *first, int32_t *last, int32_t c)
{
    if (lk->used >= HMM_LINKS) return -1;
    int32_t e = lk->used++;
    lk->cls[e] = c;
    lk->next[e] = -1;
    if (*last >= 0) lk->next[*last] = e;
    else *first = e;
    *last = e;
    return 0;
}

/* 0, or -1 when more classes match than the lookup holds. */
static int lookup_build(hmm_lookup_t *lk, const hwr_model_t *hm, const cand_t *list, int32_t n, uint32_t r)
{
    enum { SLOTS = 128 }; /* open addressing over the shortlist codes (at most 50) */
    int8_t slot[SLOTS];
    memset(slot, -1, sizeof slot);
    for (int32_t i = 0; i < n; i++) {
        lk->first[i] = lk->last[i] = -1;
        uint32_t h = (list[i].code * 2654435761u) >> 25;
        while (slot[h] >= 0) h = (h + 1) & (SLOTS - 1);
        slot[h] = (int8_t)i;
    }
    lk->wild = lk->wildLast = -1;
    lk->used = 0;
    for (int32_t c = 0; c < hm->numLex; c++) {
        uint32_t code = hwr_class_code(hm, c);
        if (code == 0xFFFFu && lookup_add(lk, &lk->wild, &lk->wildLast, c) != 0) return -1;
        for (uint32_t h = (code * 2654435761u) >> 25; slot[h] >= 0; h = (h + 1) & (SLOTS - 1)) {
            int32_t i = slot[h];
            if (list[i].code == code && ((uint32_t)hwr_class_mask(hm, c) & r) &&
                lookup_add(lk, &lk->first[i], &lk->last[i], c) != 0)
                return -1;
        }
    }
    return 0;
}

/* HMM distances of the shortlist codes (list order); returns 0, or -1 if no memory. */
static int hmm_stage(hwr_cls_t *cls, const hwr_model_t *hm, const cand_t *list, int32_t n, int32_t *hdist)
{
    int32_t F = cls->frameCount;
    int32_t *x = (int32_t *)hwr_pool_alloc(&cls->arena, (F > 0 ? F : 1) * hm->vecSize * 4);
    int32_t *a = (int32_t *)hwr_pool_alloc(&cls->arena, 4096 * 4);
    hmm_lookup_t *lk = (hmm_lookup_t *)hwr_pool_alloc(&cls->arena, (int32_t)sizeof(hmm_lookup_t));
    if (!x || !a) {
        hwr_pool_free(&cls->arena, lk);
        hwr_pool_free(&cls->arena, a);
        hwr_pool_free(&cls->arena, x);
        return -1;
    }
    for (int32_t f = 0; f < F; f++) model_input(hm, cls->frames + 4 * f, x + f * hm->vecSize);
    hwr_pool_t *pool = work_pool_of(cls);
    int narrow = 0;
    int32_t *T = frame_table(pool, hm, x, F, &narrow);
    frame_ctx_t fc = { hm, x, F, T, T ? F : 0, T && narrow };
    uint32_t r = cls->range & HWR_RANGE_CLASSES;
    /* without room for the lookup, every code scans the classes */
    if (lk && lookup_build(lk, hm, list, n, r) != 0) {
        hwr_pool_free(&cls->arena, lk);
        lk = NULL;
    }
    int32_t sequences = 0, states = 0, last = HWR_DIST_MAX;
    for (int32_t i = 0; i < n; i++) {
        if (sequences >= 256 || states >= 4096) {
            hdist[i] = last;
            continue;
        }
        int64_t best = REJECT;
        int found = 0;
        for (int pass = 0; pass < 2 && !found; pass++) {
            uint32_t code = pass == 0 ? list[i].code : 0xFFFFu;
            for (int32_t c = -1, e = -1;;) {
                if (lk) { /* the next class of the code's chain */
                    e = c < 0 ? (pass == 0 ? lk->first[i] : lk->wild) : lk->next[e];
                    if (e < 0) break;
                    c = lk->cls[e];
                } else { /* the next class of the code, scanning */
                    for (c++; c < hm->numLex; c++)
                        if (hwr_class_code(hm, c) == code && (pass || ((uint32_t)hwr_class_mask(hm, c) & r))) break;
                    if (c >= hm->numLex) break;
                }
                found = 1;
                sequences++;
                int32_t mp = hwr_class_modpos(hm, c), nh = hwr_class_numhmm(hm, c);
                for (int32_t k = 0; k < nh; k++)
                    states += hwr_rd16(hm->hmm + hwr_rdu16(hm->hmmId + 2 * (mp + k)) * HWR_HMM_REC + 2);
                int32_t v = F > 0 ? align_class(&cls->arena, &fc, c, a) : REJECT;
                if (v > best) best = v;
            }
        }
        if (best < -49999999) hdist[i] = clamp32(-best);
        else hdist[i] = (int32_t)(-best / (F > 0 ? F : 1) / HWR_HMM_DIM);
        last = hdist[i];
    }
    hwr_pool_free(pool, T);
    hwr_pool_free(&cls->arena, lk);
    hwr_pool_free(&cls->arena, a);
    hwr_pool_free(&cls->arena, x);
    return 0;
}

int32_t hwr_fusion_weight(int32_t strokesPlusFrames)
{
    return hwr_tab_fusion[strokesPlusFrames > 65 ? 65 : strokesPlusFrames < 0 ? 0 : strokesPlusFrames];
}

int32_t hwr_fuse(uint32_t options, int64_t a, int64_t b, int64_t g, int64_t h, int32_t l)
{
    if (options & iHCR_OPT_STROKE_WEIGHT) {
        uint64_t ta = 2 * (uint64_t)a * (uint64_t)l, tb = 2 * (uint64_t)b * (uint64_t)(128 - l);
        if ((ta && (uint64_t)g >= 0x7FFFFFFFu / ta) || (tb && (uint64_t)h >= 0x7FFFFFFFu / tb)) return 0x3FFFFFFF;
        return clamp32(((a * l * g + b * (128 - l) * h) / 128 * 2) / 23);
    }
    return clamp32((a * g + b * h) / 23);
}

/* The one-character mode's stroke-shape rescoring: the first candidates with stroke shapes
 * get weight x (their stroke distance - the least of theirs) / 16 more. The main model and
 * the HMM read the strokes in the order written; this reads them in any order, so a stroke
 * written out of turn or a component written apart costs far less here than a stroke of
 * another shape. Codes without shapes (Latin, symbols) keep their distances, unless the
 * first candidate has shapes: they then pay as much as the farthest, so that a symbol never
 * gets ahead of a Chinese character by the Chinese characters' strokes alone. Candidates past
 * the rescored ones keep theirs: they fill the row where the stroke costs push the rescored
 * ones out of the decoder's window. */
static void stroke_stage(hwr_cls_t *cls, cand_t *list, int32_t n)
{
    const hwr_strokes_t *st = &cls->strokes;
    int32_t top = n < st->top ? n : st->top;
    if (!st->index || st->weight == 0 || top < 2) return;
    uint8_t *in = (uint8_t *)hwr_pool_alloc(&cls->arena, HWR_STK_MAX * HWR_STK_BYTES);
    hwr_stkprep_t *pi = (hwr_stkprep_t *)hwr_pool_alloc(&cls->arena, (int32_t)sizeof(hwr_stkprep_t));
    hwr_stkprep_t *pt = (hwr_stkprep_t *)hwr_pool_alloc(&cls->arena, (int32_t)sizeof(hwr_stkprep_t));
    int32_t sd[HWR_STK_TOP_MAX], least = INT32_MAX, most = 0, ni = 0, lead = -1;
    if (in && pi && pt) {
        ni = hwr_stroke_shapes(cls->piece, cls->piecePoints, in, &cls->arena);
        hwr_stroke_prepare(in, ni, pi);
    }
    for (int32_t i = 0; i < top; i++) {
        const uint8_t *shape = NULL;
        int32_t nt = ni > 0 ? hwr_strokes_of(st, list[i].code, &shape) : 0;
        sd[i] = -1;
        if (nt <= 0) continue;
        hwr_stroke_prepare(shape, nt, pt);
        sd[i] = hwr_stroke_distance(pi, pt);
        if (sd[i] < least) least = sd[i];
        if (sd[i] > most) most = sd[i];
        if (lead < 0) lead = nt; /* the stroke count of the first candidate with shapes */
    }
    hwr_pool_free(&cls->arena, pt);
    hwr_pool_free(&cls->arena, pi);
    hwr_pool_free(&cls->arena, in);
    if (lead < 0) return;
    /* ink of fewer strokes than the leading candidate's was joined up: its strokes say less, by
     * the square of the ratio (16 = all) */
    int32_t f16 = ni < lead ? 16 * ni * ni / (lead * lead) : 16;
    for (int32_t i = 0; i < top; i++) {
        int32_t d = sd[i] >= 0 ? sd[i] : sd[0] >= 0 ? most : least;
        list[i].dist = clamp32((int64_t)list[i].dist + (int64_t)st->weight * (d - least) * f16 / 256);
    }
    sort_by_dist(list, n);
}

/* Steps 1-9 into list; returns the candidate count. Scratch is freed in reverse order
 * so that the arena folds back to where it was. */
static int32_t classify_core(hwr_cls_t *cls, const hwr_model_t *m, const hwr_model_t *hm, cand_t *list,
                             int32_t want)
{
    int32_t n = 0;
    hwr_pool_t *ar = &cls->arena;
    int32_t *x = (int32_t *)hwr_pool_alloc(ar, m->vecSize * 4);
    int32_t *hd = (int32_t *)hwr_pool_alloc(ar, HWR_SHORTLIST * 4);
    int32_t *T = NULL;
    int64_t *rest = NULL;
    if (x && hd && (int64_t)m->numSDPdf * m->streamNum * 4 <= ar->size)
        T = (int32_t *)hwr_pool_alloc(ar, m->numSDPdf * m->streamNum * 4);
    if (T) rest = (int64_t *)hwr_pool_alloc(ar, (m->streamNum + 1) * 8);
    if (!x || !hd) goto out;
    model_input(m, cls->feat, x);
    int narrow = 0;
    if (T) /* without room for the table the partial scores are computed on demand */
        narrow = partial_table(m, x, T, rest);
    frame_ctx_t fc = { m, x, 1, T, T ? 1 : 0, narrow };
    n = main_stage(cls, m, list, HWR_SHORTLIST, &fc, rest);
    apply_samples(cls, m, &fc, list, n);
    /* the partial-score table is done with: its room goes to the HMM stage */
    hwr_pool_free(ar, rest);
    rest = NULL;
    hwr_pool_free(ar, T);
    T = NULL;
    int32_t norm = normaliser(list, n, 1);
    for (int32_t i = 0; i < n; i++) list[i].dist = clamp32((int64_t)list[i].dist - norm);
    /* the shortlist is read best first: codes past the HMM stage's alignment limit are
     * then the worst ones */
    sort_by_dist(list, n);

    int32_t l = hwr_fusion_weight(cls->summary.strokes + cls->summary.frames);
    if ((cls->options & iHCR_OPT_HMM_RESCORE) && hm && n > 0 && hmm_stage(cls, hm, list, n, hd) == 0) {
        cand_t hl[HWR_SHORTLIST];
        for (int32_t i = 0; i < n; i++) {
            hl[i] = list[i];
            hl[i].dist = hd[i];
        }
        int32_t hn = normaliser(hl, n, 1);
        int64_t a = m->scrStdDev, b = hm->scrStdDev;
        int64_t g0 = INT32_MAX, h0 = INT32_MAX;
        for (int32_t i = 0; i < n; i++) {
            int64_t g = list[i].dist, h = (int64_t)hd[i] - hn;
            if (g < g0) g0 = g;
            if (h < h0) h0 = h;
            list[i].dist = hwr_fuse(cls->options, a, b, g, h, l);
        }
        sort_by_dist(list, n);
        if (cls->options & iHCR_OPT_FUSED_CORRECT) {
            int64_t raise = (a * g0 + b * h0) / 23 - (a * g0 * l + b * h0 * (128 - l)) / 1472;
            for (int32_t i = 0; i < n; i++) list[i].dist = clamp32(list[i].dist + raise);
        }
    } else {
        sort_by_dist(list, n);
    }
    if (cls->options & iHCR_OPT_STROKE_WEIGHT) stroke_stage(cls, list, n);
    /* the one-character mode (bit 12): of shapes the ink cannot tell apart the frequent one
     * leads; the text-line modes weigh their language model instead */
    if ((cls->options & iHCR_OPT_STROKE_WEIGHT) && cls->prior.entries) {
        for (int32_t i = 0; i < n; i++) list[i].dist = clamp32((int64_t)list[i].dist + hwr_prior_cost(&cls->prior, list[i].code));
        sort_by_dist(list, n);
    }
    if ((cls->options & iHCR_OPT_PRUNE) && n > 1) {
        int32_t k = 1;
        while (k < n && (int64_t)list[k].dist - list[0].dist <= 1280) k++;
        n = k;
    }
    if ((uint32_t)n > cls->limit) n = (int32_t)cls->limit;
    if (n > want) n = want;
    hwr_rules_apply(&cls->summary, list, n);
    sort_by_dist(list, n);
out:
    hwr_pool_free(ar, rest);
    hwr_pool_free(ar, T);
    hwr_pool_free(ar, hd);
    hwr_pool_free(ar, x);
    return n;
}

/* Whether the range holds the full stop's class. */
static int range_has_stop(const hwr_cls_t *cls, const hwr_model_t *m)
{
    uint32_t r = cls->range & HWR_RANGE_CLASSES;
    for (int32_t c = 0; c < m->numLex; c++)
        if (hwr_class_code(m, c) == '.' && ((uint32_t)hwr_class_mask(m, c) & r)) return 1;
    return 0;
}

/* A tap: the pen touched and lifted on one spot, so the piece has one point and no direction
 * to read. It is how a full stop is written: the answer is '.' when the range has that class. */
static int32_t tap_candidate(const hwr_cls_t *cls, const hwr_model_t *m, const hwr_pt16_t *piece, int32_t np,
                             uint32_t *codes, int32_t *dists)
{
    int32_t pen = 0;
    for (int32_t i = 0; i < np; i++) pen += !(piece[i].x == -1 && piece[i].y == -1);
    if (pen != 1 || !range_has_stop(cls, m)) return 0;
    codes[0] = '.';
    dists[0] = 0;
    return 1;
}

/* Stroke count and box of the caller's ink (caller units: the size normalising takes away). */
typedef struct ink_extent {
    int32_t strokes;
    int64_t w, h;
    int64_t path;   /* the pen's way, in steps of step_of */
    int64_t h1;     /* the first stroke's height */
} ink_extent_t;

/* A pen step counted by its larger coordinate difference. */
static int64_t step_of(const hwr_inkpt_t *a, const hwr_inkpt_t *b)
{
    int64_t dx = (int64_t)b->x - a->x, dy = (int64_t)b->y - a->y;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    return dx > dy ? dx : dy;
}

static ink_extent_t ink_extent(const hwr_inkpt_t *pts, int32_t count)
{
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN, down = 0, t1 = 0, b1 = 0;
    ink_extent_t e = { 0, 0, 0, 0, 0 };
    for (int32_t i = 0; i < count; i++) {
        if (!pts[i].pen) {
            down = 0;
            continue;
        }
        if (down) e.path += step_of(&pts[i - 1], &pts[i]);
        e.strokes += !down;
        if (e.strokes == 1) {
            if (!down || pts[i].y < t1) t1 = pts[i].y;
            if (!down || pts[i].y > b1) b1 = pts[i].y;
        }
        down = 1;
        if (pts[i].x < l) l = pts[i].x;
        if (pts[i].x > r) r = pts[i].x;
        if (pts[i].y < t) t = pts[i].y;
        if (pts[i].y > b) b = pts[i].y;
    }
    if (e.strokes > 0) {
        e.w = (int64_t)r - l;
        e.h = (int64_t)b - t;
        e.h1 = (int64_t)b1 - t1;
    }
    return e;
}

/* A dab: one stroke whose points all lie within HWR_DAB_UNITS of each other both ways. The
 * normalised ink of a dab is a bar or a slash like any other; a pen that hardly moved wrote
 * a full stop. */
static int is_dab(const ink_extent_t *e)
{
    return e->strokes == 1 && e->w <= HWR_DAB_UNITS && e->h <= HWR_DAB_UNITS;
}

/* The candidate `named` goes first when it lies at most `margin` behind the first: the two swap
 * distances, nothing else in the row moves. */
static void name_first(cand_t *list, int32_t n, uint32_t named, int64_t margin)
{
    if (n < 2 || list[0].code == named) return;
    for (int32_t i = 1; i < n; i++)
        if (list[i].code == named && (int64_t)list[i].dist - list[0].dist <= margin) {
            cand_t first = list[0];
            int32_t d = list[i].dist;
            list[0] = list[i];
            list[0].dist = first.dist;
            list[i] = first;
            list[i].dist = d;
            return;
        }
}

/* Candidate `at` goes first with the first one's distance, the others a rule's margin behind. */
static void to_front(cand_t *list, int32_t n, int32_t at)
{
    if (at <= 0 || at >= n) return;
    cand_t moved = list[at];
    int32_t d = list[0].dist;
    for (int32_t i = at; i > 0; i--) list[i] = list[i - 1];
    list[0] = moved;
    list[0].dist = d;
    for (int32_t i = 1; i < n; i++) list[i].dist = clamp32((int64_t)list[i].dist + HWR_RULE_MARGIN);
}

static int is_mark_code(uint32_t c) { return c == ',' || c == '\''; }

/* Normalised, a comma or an apostrophe is a bar or a slash: only the size in the caller's
 * units tells them apart (in the one-character mode, where a character fills the pad). A short
 * steep stroke puts the better of ',' and '\'' first (the others a rule's margin behind, as for a
 * dab), the slanting comma before the upright apostrophe; a stroke longer than a mark can be puts
 * the first other candidate before them. */
static void mark_order(const ink_extent_t *e, cand_t *list, int32_t n)
{
    if (e->strokes != 1 || n < 2 || is_dab(e)) return;
    /* a mark goes one way: a small stroke that turns back on itself (a small u) is a letter */
    int shortMark = e->w <= HWR_MARK_UNITS && e->h <= HWR_MARK_UNITS && e->path <= 2 * (e->w > e->h ? e->w : e->h);
    if (shortMark && e->h < e->w) return; /* short and flat: a dash */
    int32_t at = 0; /* a full stop is no longer than a mark either */
    while (at < n && (shortMark ? !is_mark_code(list[at].code) : is_mark_code(list[at].code) || list[at].code == '.')) at++;
    if (at == n) return;
    to_front(list, n, at);
    /* of the two marks, a comma's tail slants, an apostrophe stands about upright */
    if (shortMark) name_first(list, n, e->w * 100 >= e->h * HWR_COMMA_SLANT ? ',' : '\'', HWR_CASE_MARGIN);
}

/* Puts '.' first in the list of a dab (taking it from further down, or in front of the rest),
 * the others a rule's margin behind. */
static int32_t dab_first(cand_t *list, int32_t n, int32_t want)
{
    int32_t at = 0, d = n > 0 ? list[0].dist : 0;
    while (at < n && list[at].code != '.') at++;
    if (at == n) {
        if (n < want && n < HWR_SHORTLIST) n++;
        at = n - 1;
    }
    for (int32_t i = at; i > 0; i--) list[i] = list[i - 1];
    for (int32_t i = 1; i < n; i++) /* far enough behind that the language model keeps '.' first */
        list[i].dist = clamp32((int64_t)list[i].dist + HWR_RULE_MARGIN);
    list[0].code = '.';
    list[0].dist = d;
    list[0].index = -1;
    return n;
}

/* One character: a ring of one stroke is 0, O or o to the normalised ink. A written o stands at
 * the x-height; a written 0 is narrower (about 5:8) than an O (7:10). Of the three, when it lies
 * within the twin margin, the one the ink's size and proportions in the caller's units name goes
 * first. */
static void ring_order(const ink_extent_t *e, cand_t *list, int32_t n)
{
    uint32_t c = n > 0 ? list[0].code : 0;
    if (e->strokes != 1 || (c != '0' && c != 'O' && c != 'o')) return;
    uint32_t named = e->h < HWR_CASE_UNITS ? 'o' : e->w * 100 < e->h * HWR_RING_ASPECT ? '0' : 'O';
    name_first(list, n, named, HWR_TWIN_MARGIN);
}

/* One character: the letters whose lower case is the capital made smaller are one shape to the
 * normalised ink; the height in the caller's units names the case. */
static void case_order(const ink_extent_t *e, cand_t *list, int32_t n)
{
    static const char kTwins[] = "cosuvwxzCOSUVWXZ";
    uint32_t c = n > 0 ? list[0].code : 0;
    const char *at = NULL;
    for (const char *k = kTwins; *k && !at; k++)
        if ((uint32_t)(unsigned char)*k == c) at = k;
    if (!at) return;
    int lower = at < kTwins + 8;
    if ((e->h < HWR_CASE_UNITS) == lower) return;
    name_first(list, n, (uint32_t)(unsigned char)(lower ? at[8] : at[-8]), HWR_CASE_MARGIN);
}

/* One character: a 9 and a q written bowl then stem are one shape but for where the bowl sits:
 * a 9's bowl fills the upper part of a digit's height (about 45% of it), a q's bowl the
 * x-height over a descender (about 60%). */
static void bowl_order(const ink_extent_t *e, cand_t *list, int32_t n)
{
    uint32_t c = n > 0 ? list[0].code : 0;
    if (e->strokes != 2 || (c != '9' && c != 'q') || e->h <= 0) return;
    name_first(list, n, e->h1 * 2 < e->h ? '9' : 'q', HWR_TWIN_MARGIN);
}

/* Whether stroke k of the caller's ink turns by more than about 18 degrees at the middle of
 * its way (between the lines from its start to that point and from there to its end). */
static int stroke_bent(const hwr_inkpt_t *pts, int32_t count, int32_t k)
{
    int32_t first = -1, last = -1, s = -1;
    int64_t way = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!pts[i].pen) continue;
        if (i == 0 || !pts[i - 1].pen) s++;
        if (s > k) break;
        if (s < k) continue;
        if (first < 0) first = i;
        else way += step_of(&pts[i - 1], &pts[i]);
        last = i;
    }
    if (first < 0 || last - first < 2) return 0;
    int32_t mid = first;
    for (int64_t went = 0; mid < last && 2 * went < way; mid++) went += step_of(&pts[mid], &pts[mid + 1]);
    int64_t ax = (int64_t)pts[mid].x - pts[first].x, ay = (int64_t)pts[mid].y - pts[first].y;
    int64_t bx = (int64_t)pts[last].x - pts[mid].x, by = (int64_t)pts[last].y - pts[mid].y;
    while (ax > 4096 || ax < -4096 || ay > 4096 || ay < -4096 || bx > 4096 || bx < -4096 || by > 4096 || by < -4096)
        ax /= 2, ay /= 2, bx /= 2, by /= 2; /* keeps the products below 2^57 */
    int64_t dot = ax * bx + ay * by, aa = ax * ax + ay * ay, bb = bx * bx + by * by;
    if (aa == 0 || bb == 0) return 0;
    return dot <= 0 || 100 * dot * dot < 90 * aa * bb; /* cos^2 below 0.9 */
}

/* One character: Y and y written arm by arm are one shape but for the stem: the Y's turns down
 * where the arms meet, the y's tail goes on along its arm. */
static void arm_order(const hwr_inkpt_t *pts, int32_t count, const ink_extent_t *e, cand_t *list, int32_t n)
{
    uint32_t c = n > 0 ? list[0].code : 0;
    if (e->strokes != 2 || (c != 'Y' && c != 'y')) return;
    int b0 = stroke_bent(pts, count, 0), b1 = stroke_bent(pts, count, 1);
    if (b0 && b1) return; /* no straight arm: written another way */
    name_first(list, n, b0 || b1 ? 'Y' : 'y', HWR_TWIN_MARGIN);
}

/* One character: a slash is a straight line. A single stroke with a point more than an eighth
 * of its length off the line from its start to its end (the hook of an l) is no / or \: the first
 * candidate that is no slash or mark goes before them. */
static void slash_order(const hwr_inkpt_t *pts, int32_t count, const ink_extent_t *e, cand_t *list, int32_t n)
{
    uint32_t c = n > 0 ? list[0].code : 0;
    if (e->strokes != 1 || (c != '/' && c != '\\')) return;
    int32_t a = 0, b = count - 1;
    while (a < count && !pts[a].pen) a++;
    while (b > a && !pts[b].pen) b--;
    int64_t cx = (int64_t)pts[b].x - pts[a].x, cy = (int64_t)pts[b].y - pts[a].y, ll = cx * cx + cy * cy;
    int bent = 0;
    for (int32_t i = a; i <= b && ll > 0 && !bent; i++) {
        int64_t cross = ((int64_t)pts[i].x - pts[a].x) * cy - ((int64_t)pts[i].y - pts[a].y) * cx;
        bent = 8 * (cross < 0 ? -cross : cross) > ll;
    }
    if (!bent) return;
    int32_t at = 1; /* nor a mark: a bent stroke that long is a letter's */
    while (at < n && (list[at].code == '/' || list[at].code == '\\' || list[at].code == '.' || is_mark_code(list[at].code)))
        at++;
    to_front(list, n, at);
}

/* One character: a bracket's bars end at its stem. Of two or three strokes, a bar that reaches an
 * eighth of the width past the tallest stroke's end on both sides (the serifs of an I, where a
 * slanting stem's box hides that from the plausibility rule) makes the first candidate that is
 * no bracket go before them. */
static void bracket_order(const hwr_summary_t *s, cand_t *list, int32_t n)
{
    uint32_t c = n > 0 ? list[0].code : 0;
    if ((s->strokes != 2 && s->strokes != 3) || (c != '[' && c != ']')) return;
    int32_t k = s->strokes, stem = 0, g = (s->R - s->L) / 8, crossed = 0;
    for (int32_t i = 1; i < k; i++)
        if (s->bb[i] - s->bt[i] > s->bb[stem] - s->bt[stem]) stem = i;
    int32_t top = s->fy[stem] < s->ly[stem] ? s->fx[stem] : s->lx[stem];
    int32_t bottom = s->fy[stem] < s->ly[stem] ? s->lx[stem] : s->fx[stem];
    for (int32_t i = 0; i < k; i++) {
        if (i == stem) continue;
        int32_t x = s->bt[i] + s->bb[i] < s->bt[stem] + s->bb[stem] ? top : bottom;
        crossed |= s->bl[i] < x - g && s->br[i] > x + g;
    }
    if (!crossed) return;
    int32_t at = 1;
    while (at < n && (list[at].code == '[' || list[at].code == ']')) at++;
    to_front(list, n, at);
}

/* Whether a dab (a stroke within HWR_DAB_UNITS both ways) lies below every other stroke of the
 * caller's ink: a dot below the letter. */
static int dot_below(const hwr_inkpt_t *pts, int32_t count)
{
    int32_t rest = INT32_MIN, dot = INT32_MIN, i = 0;
    while (i < count) {
        while (i < count && !pts[i].pen) i++;
        if (i == count) break;
        int32_t l = pts[i].x, r = pts[i].x, t = pts[i].y, b = pts[i].y;
        for (; i < count && pts[i].pen; i++) {
            if (pts[i].x < l) l = pts[i].x;
            if (pts[i].x > r) r = pts[i].x;
            if (pts[i].y < t) t = pts[i].y;
            if (pts[i].y > b) b = pts[i].y;
        }
        if ((int64_t)r - l <= HWR_DAB_UNITS && (int64_t)b - t <= HWR_DAB_UNITS) {
            if (t > dot) dot = t;
        } else if (b > rest) {
            rest = b;
        }
    }
    return dot > INT32_MIN && rest > INT32_MIN && dot > rest;
}

/* One character: a Vietnamese letter with the dot below and the letter without it (Ẹ E, ỵ y)
 * differ by a dab under the letter, which the normalised ink makes small: a dab below every other
 * stroke names the dotted letter. */
static void dot_order(const hwr_inkpt_t *pts, int32_t count, cand_t *list, int32_t n)
{
    static const uint16_t kDotted[][2] = {
        { 'A', 0x1EA0 },    { 'a', 0x1EA1 },    { 0x102, 0x1EB6 }, { 0x103, 0x1EB7 }, { 0xC2, 0x1EAC },
        { 0xE2, 0x1EAD },   { 'E', 0x1EB8 },    { 'e', 0x1EB9 },   { 0xCA, 0x1EC6 },  { 0xEA, 0x1EC7 },
        { 'I', 0x1ECA },    { 'i', 0x1ECB },    { 'l', 0x1ECB },   { 'O', 0x1ECC },   { 'o', 0x1ECD },
        { 0xD4, 0x1ED8 },   { 0xF4, 0x1ED9 },   { 0x1A0, 0x1EE2 }, { 0x1A1, 0x1EE3 }, { 'U', 0x1EE4 },
        { 'u', 0x1EE5 },    { 0x1AF, 0x1EF0 },  { 0x1B0, 0x1EF1 }, { 'Y', 0x1EF4 },   { 'y', 0x1EF5 },
    };
    uint32_t c = n > 1 ? list[0].code : 0;
    for (size_t k = 0; c && k < sizeof kDotted / sizeof kDotted[0]; k++) {
        if (c != kDotted[k][0] && c != kDotted[k][1]) continue;
        /* only the dab says so: a dot joined to the letter leaves none, and proves nothing */
        if (c == kDotted[k][0] && dot_below(pts, count)) name_first(list, n, kDotted[k][1], HWR_CASE_MARGIN);
        return;
    }
}

/* One character: a C with a short stroke of its own in the lower right quarter (the bar or the
 * spur of a G, written after the arc) is a G. */
static void spur_order(const hwr_summary_t *s, cand_t *list, int32_t n)
{
    uint32_t c = n > 0 ? list[0].code : 0;
    if ((s->strokes != 2 && s->strokes != 3) || (c != 'C' && c != 'c')) return;
    int32_t k = s->strokes - 1, W = s->R - s->L, H = s->B - s->T;
    if (2 * (s->br[k] - s->bl[k]) > W || 2 * (s->bb[k] - s->bt[k]) > H || 2 * s->bl[k] < s->L + s->R ||
        4 * (s->bt[k] - s->T) < H)
        return;
    name_first(list, n, 'G', HWR_CASE_MARGIN);
}

int32_t hwr_cls_classify(hwr_cls_t *cls, const hwr_inkpt_t *pts, int32_t count, int32_t want, uint32_t *codes,
                         int32_t *dists)
{
    const hwr_model_t *m = cls->slot[HWR_SLOT_GMM];
    const hwr_model_t *hm = cls->slot[HWR_SLOT_HMM];
    int32_t n = 0;
    cls->lastCount = 0;
    if (want <= 0 || !codes || !dists) return 0;
    if (m && cls->piece && pts && count > 0) {
        /* frames only with an HMM model: without one the summary keeps no frame count */
        hwr_inkfeat_t f = { cls->piece, cls->feat, hm ? cls->frames : NULL, &cls->summary, 0, 0 };
        if (hwr_ink_features(pts, count, cls->range, cls->options, &cls->arena, &f) == 0) {
            if (hm) cls->frameCount = f.frameCount;
            cls->piecePoints = f.points;
            cand_t list[HWR_SHORTLIST];
            n = classify_core(cls, m, hm, list, want);
            ink_extent_t e = ink_extent(pts, count);
            if (is_dab(&e) && range_has_stop(cls, m)) n = dab_first(list, n, want);
            else if (cls->options & iHCR_OPT_STROKE_WEIGHT) { /* a line's letters may be that small */
                mark_order(&e, list, n);
                ring_order(&e, list, n);
                case_order(&e, list, n);
                bowl_order(&e, list, n);
                spur_order(&cls->summary, list, n);
                arm_order(pts, count, &e, list, n);
                slash_order(pts, count, &e, list, n);
                bracket_order(&cls->summary, list, n);
                dot_order(pts, count, list, n);
            }
            for (int32_t i = 0; i < n; i++) {
                codes[i] = list[i].code;
                dists[i] = list[i].dist;
            }
        } else {
            n = tap_candidate(cls, m, cls->piece, f.points, codes, dists); /* too few points: a tap */
        }
    }
    n = hwr_trigger_step(cls, codes, dists, n, want);
    cls->lastCount = n;
    return n;
}

int32_t hwr_cls_score_weight(const hwr_cls_t *cls)
{
    const hwr_model_t *m = cls->slot[HWR_SLOT_GMM], *hm = cls->slot[HWR_SLOT_HMM];
    if (!m || !hm || !(cls->options & 1u) || m->scrStdDev < 1) return HWR_FULL_SCALE;
    return m->scrStdDev < HWR_FULL_SCALE ? m->scrStdDev : HWR_FULL_SCALE;
}

int hwr_cls_geo_distance(hwr_cls_t *cls, const int16_t feats[HWR_GEO_DIM], uint32_t code, int32_t *dist)
{
    const hwr_model_t *g = cls->slot[HWR_SLOT_GEO];
    if (!g || !dist) return -1;
    int32_t x[HWR_GEO_DIM * 8];
    if (g->vecSize > (int32_t)(sizeof x / sizeof x[0])) return -1;
    model_input(g, feats, x);
    frame_ctx_t fc = { g, x, 1, NULL, 0, 0 };
    int32_t *a = NULL;
    if (g->version == 4) {
        a = (int32_t *)hwr_pool_alloc(&cls->arena, 4096 * 4);
        if (!a) return -1;
    }
    int64_t best = REJECT, mean = 0;
    int found = 0;
    for (int32_t c = 0; c < g->numLex; c++) {
        if (hwr_class_code(g, c) != code) continue;
        int64_t v = REJECT, mu = 0;
        if (g->version == 3) {
            int32_t mp = hwr_class_modpos(g, c);
            int32_t hi = hwr_rdu16(g->groupPos + 2 * mp), lo = mp > 0 ? hwr_rdu16(g->groupPos + 2 * (mp - 1)) : 0;
            for (int32_t k = lo; k < hi; k++) {
                int64_t s = pdf_score(&fc, k, 0);
                if (s > v) v = s;
            }
        } else {
            v = align_class(&cls->arena, &fc, c, a);
            int32_t mp = hwr_class_modpos(g, c), nh = hwr_class_numhmm(g, c);
            for (int32_t k = 0; k < nh; k++) mu += hwr_hmm_mean(g, hwr_rdu16(g->hmmId + 2 * (mp + k)));
        }
        if (!found || v > best) {
            best = v;
            mean = mu;
        }
        found = 1;
    }
    hwr_pool_free(&cls->arena, a);
    if (!found) return -1;
    *dist = clamp32(-best + mean);
    return 0;
}

/* ---- learning ---- */

static void learn_into(hwr_cls_t *cls, int slot, const int16_t *in, int32_t frames, int32_t inDim, uint32_t code)
{
    const hwr_model_t *m = cls->slot[slot];
    uint8_t *blk = adapt_block(cls, slot);
    if (!m || !blk || frames <= 0) return;
    int32_t n = frames < HWR_ADAPT_VEC / m->streamNum ? frames : HWR_ADAPT_VEC / m->streamNum;
    int32_t *x = (int32_t *)hwr_pool_alloc(&cls->arena, m->vecSize * 4);
    if (!x) return;
    int32_t one = 1;
    memcpy(blk + HWR_ADAPT_USED, &one, 4);
    int32_t cnt = hwr_rd32(blk + HWR_ADAPT_COUNT);
    for (int32_t i = 0; i < cnt; i++) {
        uint8_t *se = adapt_entry(blk, i);
        int16_t life = hwr_rd16(se + HWR_ADAPT_E_LIFE);
        if (life > 0) life--;
        memcpy(se + HWR_ADAPT_E_LIFE, &life, 2);
    }
    int32_t slotIdx;
    if (cnt < HWR_ADAPT_SAMPLES) {
        slotIdx = cnt++;
        memcpy(blk + HWR_ADAPT_COUNT, &cnt, 4);
    } else {
        slotIdx = 0;
        for (int32_t i = 1; i < HWR_ADAPT_SAMPLES; i++)
            if (hwr_rd16(adapt_entry(blk, i) + HWR_ADAPT_E_LIFE) < hwr_rd16(adapt_entry(blk, slotIdx) + HWR_ADAPT_E_LIFE))
                slotIdx = i;
    }
    uint32_t r = cls->range & HWR_RANGE_CLASSES;
    int32_t mask = 0;
    for (int32_t c = 0; c < m->numLex; c++)
        if (hwr_class_code(m, c) == code && ((uint32_t)hwr_class_mask(m, c) & r)) {
            mask = hwr_class_mask(m, c);
            break;
        }
    uint8_t *se = adapt_entry(blk, slotIdx);
    int16_t len = (int16_t)n, life = 255;
    memcpy(se + HWR_ADAPT_E_MASK, &mask, 4);
    memcpy(se + HWR_ADAPT_E_CODE, &code, 4);
    memcpy(se + HWR_ADAPT_E_LEN, &len, 2);
    memcpy(se + HWR_ADAPT_E_LIFE, &life, 2);
    uint8_t *vec = blk + HWR_ADAPT_VECS + HWR_ADAPT_VEC * slotIdx;
    memset(vec, 0, HWR_ADAPT_VEC);
    for (int32_t f = 0; f < n; f++) {
        model_input(m, in + f * inDim, x);
        for (int32_t s = 0; s < m->streamNum; s++) {
            int32_t bp = 0, bs = 0;
            for (int32_t p = 0; p < m->numSDPdf; p++) {
                int32_t v = partial(m, x, p, s);
                if (p == 0 || v > bs) {
                    bs = v;
                    bp = p;
                }
            }
            vec[f * m->streamNum + s] = (uint8_t)bp;
        }
    }
    hwr_pool_free(&cls->arena, x);
}

int hwr_cls_learn(hwr_cls_t *cls, const hwr_inkpt_t *pts, int32_t count, uint32_t code)
{
    if (!pts || count <= 0 || !cls->piece) return -1;
    hwr_inkfeat_t f = { cls->piece, cls->feat, cls->frames, NULL, 0, 0 };
    if (hwr_ink_features(pts, count, cls->range, cls->options, &cls->arena, &f) != 0) return 0;
    cls->frameCount = f.frameCount;
    learn_into(cls, HWR_SLOT_GMM, cls->feat, 1, HWR_FEAT_DIM, code);
    learn_into(cls, HWR_SLOT_HMM, cls->frames, cls->frameCount, HWR_HMM_DIM, code);
    return 0;
}
