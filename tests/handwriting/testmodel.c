/* Test fixture implementation. */
#include "testmodel.h"
#include "iHCR.h"

#include <stdlib.h>
#include <string.h>

/* Points beyond the ink's capacity are dropped silently. The loop stops one entry short of
   TM_MAX_INK, so a stroke that fills the ink still gets its pen-up marker. The marker is written
   without a test, so at least one entry must be free on entry. */
void tm_stroke(tm_ink_t *ink, const int32_t *xy, int32_t points)
{
    for (int32_t i = 0; i < points && ink->n < TM_MAX_INK - 1; i++) {
        ink->pt[ink->n].x = xy[2 * i];
        ink->pt[ink->n].y = xy[2 * i + 1];
        ink->pt[ink->n].pen = 1;
        ink->n++;
    }
    ink->pt[ink->n].x = -1;
    ink->pt[ink->n].y = -1;
    ink->pt[ink->n].pen = 0;
    ink->n++;
}

/* The shape depends on k alone, so a test can rebuild the same ink at will. The unsigned
   arithmetic wraps by definition, which keeps the sequence the same everywhere. */
void tm_shape(int k, tm_ink_t *ink)
{
    memset(ink, 0, sizeof(*ink));
    /* a polyline of 3..5 corners on a 8x8 lattice chosen by k, plus a second stroke for odd k */
    int32_t xy[16];
    int corners = 3 + k % 3;
    unsigned s = (unsigned)k * 2654435761u + 12345u;
    for (int i = 0; i < corners; i++) {
        s = s * 1103515245u + 12345u;
        /* The shift takes higher bits of the generator, and the remainder picks one of 8 lattice
           steps, so coordinates run from 20 to 230. */
        xy[2 * i] = 20 + (int32_t)((s >> 16) % 8) * 30;
        s = s * 1103515245u + 12345u;
        xy[2 * i + 1] = 20 + (int32_t)((s >> 16) % 8) * 30;
    }
    /* Overwrites the random first corner, so this must follow the loop. For k = 10 the start is x
       = 20 + 2 * 30 = 80, y = 20 + 1 * 30 = 50; the pair of remainders repeats only after 64
       shapes. */
    xy[0] = 20 + (k % 8) * 30; /* distinct starts */
    xy[1] = 20 + (k / 8 % 8) * 30;
    tm_stroke(ink, xy, corners);
    if (k & 1) {
        /* The two ends drop by different cycles, so the slant varies too: k = 3 gives a bar from
           (20, 190) to (240, 175). */
        int32_t bar[4] = { 20, 250 - (k % 5) * 20, 240, 250 - (k % 7) * 25 };
        tm_stroke(ink, bar, 2);
    }
}

void tm_features(const tm_ink_t *ink, int16_t feat[HWR_FEAT_DIM], int16_t *frames, int32_t *frameCount)
{
    /* Static scratch shared by every call, with the arena set up afresh each time: calls must not
       overlap between threads. */
    static uint8_t arenaMem[65536];
    static hwr_pt16_t piece[HWR_PIECE_MAX];
    hwr_pool_t arena;
    hwr_pool_init(&arena, arenaMem, sizeof arenaMem, 0);
    hwr_inkfeat_t f = { piece, feat, frames, NULL, 0, 0 };
    hwr_ink_features(ink->pt, ink->n, iHCR_RANGE_DEFAULT, iHCR_OPTIONS_DEFAULT, &arena, &f);
    if (frameCount) *frameCount = f.frameCount;
}

/* The caller owns the returned array; both base functions hang it on the record, and
   tm_record_free releases it. Without states the HMM fields stay zero from calloc. */
static hwrw_class_t *class_list(const tm_class_t *cls, int n, const int32_t *states)
{
    hwrw_class_t *classes = calloc((size_t)n, sizeof(hwrw_class_t));
    for (int c = 0; c < n; c++) {
        classes[c].mask = cls[c].mask;
        classes[c].code = cls[c].code;
        classes[c].modPos = c;
        if (states) {
            classes[c].numHMM = 1;
            classes[c].numState = (int16_t)states[c];
        }
    }
    return classes;
}

/* What every record of the test models has: its layout, sizes and class list. */
static void record_head(hwrw_model_t *m, int version, int vecSize, int n, hwrw_class_t *classes)
{
    memset(m, 0, sizeof *m);
    m->version = version;
    m->usePool = 1;
    m->vecSize = vecSize;
    m->scrScale = 1;
    m->numLex = n;
    m->classes = classes;
}

void tm_gmm_base(hwrw_model_t *m, const tm_class_t *cls, int n, int vecSize, int sub)
{
    /* sub must divide vecSize, or the values left over belong to no stream. */
    int streams = vecSize / sub;
    uint8_t *idx = calloc((size_t)n * streams, 1), *gsIndex = calloc((size_t)n * streams, 1);
    uint16_t *groups = calloc((size_t)n, 2);
    int32_t *clusterId = calloc((size_t)n, 4), *pop = calloc((size_t)n, 4);
    for (int c = 0; c < n; c++) {
        /* Prototype numbers are stored in one byte, so more than 256 classes would wrap and share
           prototypes. */
        for (int s = 0; s < streams; s++) idx[c * streams + s] = gsIndex[c * streams + s] = (uint8_t)c;
        groups[c] = (uint16_t)(c + 1);
        clusterId[c] = c;
        pop[c] = 1;
    }
    /* record_head clears the whole record, so it has to run before any other field is set. */
    record_head(m, 3, vecSize, n, class_list(cls, n, NULL));
    m->numSDPdf = n;
    m->subVecDim = sub;
    m->streamNum = streams;
    m->A = 1;
    m->gsFlag = 1;
    m->gsLimit = n; /* every cluster stays selectable: selection only orders them */
    m->gsClustNum = n;
    m->gsIndex = gsIndex;
    m->gsClusterId = clusterId;
    m->gsPopulation = pop;
    m->numPdf = n;
    m->pdfIndex = idx;
    m->numGroups = n;
    m->groupPos = groups;
}

void tm_hmm_base(hwrw_model_t *m, const tm_class_t *cls, int n, const int32_t *states)
{
    uint16_t *ids = calloc((size_t)n, 2);
    for (int c = 0; c < n; c++) ids[c] = (uint16_t)c;
    record_head(m, 4, HWR_HMM_DIM, n, class_list(cls, n, states));
    m->numHMM = n;
    m->numID = n;
    m->hmmId = ids;
}

void tm_record_free(hwrw_model_t *m)
{
    /* The version decides which arrays are freed, so it must not change after the base call.
       Arrays a caller adds itself, such as the prototypes, remain the caller's to free. */
    if (m->version == 3) {
        free((void *)m->pdfIndex);
        free((void *)m->gsIndex);
        free((void *)m->groupPos);
        free((void *)m->gsClusterId);
        free((void *)m->gsPopulation);
    } else {
        free((void *)m->hmmId);
    }
    free((void *)m->classes);
}

void tm_gmm_record(hwrw_buf_t *b, const tm_class_t *cls, int n, int gs, int32_t scrStdDev)
{
    tm_gmm_record_protos(b, cls, n, gs, scrStdDev, n, 0);
}

void tm_gmm_record_protos(hwrw_buf_t *b, const tm_class_t *cls, int n, int gs, int32_t scrStdDev, int protos,
                          int16_t fill)
{
    if (protos < n) protos = n;
    int16_t *proto = calloc((size_t)protos * HWR_FEAT_DIM, 2);
    /* Fills only the surplus; the base's index stays below n, so a changed fill should never reach
       a class's own prototype. */
    for (int i = n * HWR_FEAT_DIM; i < protos * HWR_FEAT_DIM; i++) proto[i] = fill;
    for (int c = 0; c < n; c++) {
        tm_features(cls[c].ink, proto + c * HWR_FEAT_DIM, NULL, NULL);
        for (int d = 0; d < 8; d++) proto[c * HWR_FEAT_DIM + d] = (int16_t)(proto[c * HWR_FEAT_DIM + d] + cls[c].delta[d]);
    }
    hwrw_model_t m;
    tm_gmm_base(&m, cls, n, HWR_FEAT_DIM, 8);
    m.numSDPdf = protos;
    m.proto = proto;
    /* Replaces the base's setting of 1, as numSDPdf above replaces its n, so both must come after
       tm_gmm_base. */
    m.gsFlag = gs;
    m.scrStdDev = scrStdDev;
    hwrw_model_record(b, &m);
    tm_record_free(&m);
    free(proto);
}

void tm_hmm_record(hwrw_buf_t *b, const tm_class_t *cls, int n, const int32_t *offset, int32_t scrStdDev)
{
    tm_hmm_record_streams(b, cls, n, offset, scrStdDev, 1);
}

void tm_hmm_record_streams(hwrw_buf_t *b, const tm_class_t *cls, int n, const int32_t *offset, int32_t scrStdDev,
                           int streams)
{
    tm_hmm_record_protos(b, cls, n, offset, scrStdDev, streams, 0, 0);
}

void tm_hmm_record_protos(hwrw_buf_t *b, const tm_class_t *cls, int n, const int32_t *offset, int32_t scrStdDev,
                          int streams, int protos, int16_t fill)
{
    int16_t frames[HWR_HMM_MAX_FRAMES * 4];
    int total = 0;
    /* One frame count a class, which limits n to 64. */
    int32_t fc[64];
    /* A first pass only counts frames, because the arrays are sized by the total; the second pass
       extracts them again and stores them. */
    for (int c = 0; c < n; c++) {
        tm_features(cls[c].ink, NULL, frames, &fc[c]);
        total += fc[c];
    }
    if (protos < total) protos = total;
    int16_t *proto = calloc((size_t)protos * 4 + 4, 2);
    uint16_t *w = calloc((size_t)protos * 4 + 4, 2);
    int32_t *pc = calloc(((size_t)protos + 1) * (size_t)streams, 4);
    for (int i = total * 4; i < protos * 4; i++) {
        proto[i] = fill;
        w[i] = 2;
    }
    uint8_t *idx = calloc(((size_t)total + 1) * (size_t)streams, 1);
    int32_t *trans = calloc((size_t)total * 4 + 4, 4);
    hwrw_hmm_t *hmm = calloc((size_t)n, sizeof(hwrw_hmm_t));
    int p = 0;
    for (int c = 0; c < n; c++) {
        tm_features(cls[c].ink, NULL, frames, &fc[c]);
        hmm[c].numMix = 1;
        hmm[c].numState = (int16_t)fc[c];
        /* p runs on across classes: if class 0 has 5 frames, class 1 starts at transition and pdf
           5. */
        hmm[c].trans = p;
        hmm[c].pdf = p;
        for (int f = 0; f < fc[c]; f++, p++) {
            for (int d = 0; d < 4; d++) {
                proto[p * 4 + d] = (int16_t)(frames[f * 4 + d] + (offset ? offset[c] : 0));
                w[p * 4 + d] = (uint16_t)(streams == 1 ? 1 : 1 + (d & 1));
            }
            for (int s = 0; s < streams; s++) {
                /* Every stream of state p reads prototype p. The number is kept in one byte, so
                   prototypes stay distinct only up to 256 frames in total. */
                idx[p * streams + s] = (uint8_t)p;
                /* The constant differs by stream and state, so a mix-up of either shows in the
                   score: state 7, stream 2 gets 6 + 2 = 8. */
                if (streams > 1) pc[p * streams + s] = 3 * s + p % 5;
            }
            trans[p * 4] = 2;
            trans[p * 4 + 1] = 10; /* stay */
            trans[p * 4 + 2] = 0;  /* advance */
        }
    }
    hwrw_model_t m;
    tm_hmm_base(&m, cls, n, fc);
    m.numSDPdf = protos;
    m.subVecDim = 4 / streams;
    m.streamNum = streams;
    m.proto = proto;
    m.weight = w;
    m.pconst = pc;
    m.numPdf = total;
    m.pdfIndex = idx;
    m.numTransP = total;
    m.trans = trans;
    m.hmm = hmm;
    m.scrStdDev = scrStdDev;
    hwrw_model_record(b, &m);
    /* Frees the ids and class list only; in this layout pdfIndex was allocated here and is freed
       below. */
    tm_record_free(&m);
    free(proto);
    free(w);
    free(pc);
    free(idx);
    free(trans);
    free(hmm);
}

void tm_chn(hwrw_buf_t *b, const uint16_t *codes, const int8_t *scores, int n, const uint16_t (*pairs)[2],
            const int8_t *pairScores, int npairs)
{
    hwrw_node_t root = { 0, 0, 0, 0 };
    hwrw_node_t *l1 = calloc((size_t)n, sizeof(hwrw_node_t));
    hwrw_node_t *l2 = calloc((size_t)npairs + 1, sizeof(hwrw_node_t));
    int k = 0;
    /* Collects each code's pairs side by side, since a level 1 node refers to its successors as a
       start and a count. With codes A, B and pairs AB, BA, A links to (0, 1) and B to (1, 1).
       Codes must be distinct: a repeat would copy its pairs again and could overrun l2. */
    for (int i = 0; i < n; i++) {
        int first = k;
        for (int j = 0; j < npairs; j++)
            if (pairs[j][0] == codes[i]) {
                l2[k].code = pairs[j][1];
                l2[k].score = pairScores[j];
                /* The state after a pair is the level 1 node of its second code; a second code not
                   in the list falls back to node 0. */
                int s1 = 0;
                for (int q = 0; q < n; q++)
                    if (codes[q] == pairs[j][1]) s1 = q;
                l2[k].link = HWR_LM_STATE(1, s1);
                k++;
            }
        l1[i].code = codes[i];
        l1[i].score = scores[i];
        l1[i].backoff = -2;
        l1[i].link = HWR_LM_LINK(first, k - first);
    }
    /* Uses k rather than npairs, as pairs whose first code is not listed were never copied. */
    int32_t counts[3] = { 1, n, k };
    const hwrw_node_t *levels[3] = { &root, l1, l2 };
    hwrw_ngram(b, 2, 1, 4, counts, levels);
    free(l1);
    free(l2);
}
