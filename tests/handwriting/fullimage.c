/* Test fixture: images with every section kind (see fullimage.h). */
#include "fullimage.h"
#include "hwr_strokes.h"

#include <stdlib.h>
#include <string.h>


tm_consts_t tm_consts_default(void)
{
    tm_consts_t k = { 0, 4, 1, 0, 64, 3, 0, 4, 0, 0 };
    return k;
}

tm_consts_t tm_consts_extreme(int high)
{
    tm_consts_t k;
    k.featShift = high ? 0 : 31;
    k.tshift = high ? 31 : 0;
    k.A = high ? 65535 : 0;
    k.B = high ? INT32_MAX : INT32_MIN;
    k.scrStdDev = high ? 65535 : 0;
    k.hmmShift = high ? 31 : 0;
    k.extreme = 1;
    k.scaleB = high ? INT32_MAX : INT32_MIN;
    k.outDim = 0;
    k.slots = 0;
    return k;
}

static int16_t edge16(int i) { return (int16_t)(i & 1 ? 32767 : -32768); }
static int32_t edge32(int i) { return i & 1 ? INT32_MAX : INT32_MIN; }

/* A layout-3 record: one component a class; the transform maps in-dimension k * step to
 * out-dimension k, scaled by 2^tshift, so the prototypes are the classes' own values. */
static void layout3(hwrw_buf_t *b, const char *name, const tm_class_t *cls, int n, int inDim, int outDim, int sub,
                    const int16_t *vals, const tm_consts_t *k, int geo)
{
    int step = inDim / outDim;
    int16_t *matrix = calloc((size_t)outDim * inDim, 2);
    int16_t *proto = calloc((size_t)n * outDim, 2);
    int64_t sh = (int64_t)k->tshift - k->featShift; /* rows may hold any constants */
    if (sh < 0) sh = 0;
    for (int r = 0; r < outDim; r++) {
        for (int c = 0; c < inDim; c++) matrix[r * inDim + c] = k->extreme ? edge16(r + c) : 0;
        if (!k->extreme) matrix[r * inDim + r * step] = (int16_t)(sh < 14 ? 1 << sh : 1);
    }
    for (int c = 0; c < n; c++)
        for (int d = 0; d < outDim; d++)
            proto[c * outDim + d] = k->extreme ? edge16(c + d) : geo ? 0 : vals[c * inDim + d * step];
    hwrw_model_t m;
    tm_gmm_base(&m, cls, n, outDim, sub);
    if (k->extreme)
        for (int c = 0; c < n; c++) ((int32_t *)m.gsPopulation)[c] = INT32_MAX;
    m.featShift = k->featShift;
    m.transform = 1;
    m.xdim = outDim;
    m.ydim = inDim;
    m.tshift = k->tshift;
    m.matrix = matrix;
    m.A = k->A;
    m.B = k->B;
    m.proto = proto;
    m.gsFlag = !geo;
    m.gsLimit = k->extreme ? INT32_MAX : n;
    m.scrStdDev = k->scrStdDev;
    hwrw_model_subsection(b, name, &m);
    tm_record_free(&m);
    free(matrix);
    free(proto);
}

/* A layout-4 record with a transform: a left-to-right HMM a class, a state a frame of its
 * ink, two mixtures a state, stay/advance/skip transitions. */
static void layout4(hwrw_buf_t *b, const tm_class_t *cls, int n, const tm_consts_t *k)
{
    int16_t frames[HWR_HMM_MAX_FRAMES * HWR_HMM_DIM];
    int32_t fc[64], total = 0;
    for (int c = 0; c < n; c++) {
        tm_features(cls[c].ink, NULL, frames, &fc[c]);
        if (fc[c] < 1) fc[c] = 1;
        total += fc[c];
    }
    int16_t matrix[HWR_HMM_DIM * HWR_HMM_DIM];
    for (int r = 0; r < HWR_HMM_DIM; r++)
        for (int c = 0; c < HWR_HMM_DIM; c++)
            matrix[r * HWR_HMM_DIM + c] = k->extreme ? edge16(r + c) : (int16_t)(r == c && k->hmmShift >= 0 && k->hmmShift < 14 ? 1 << k->hmmShift : 0);
    int sdp = 2 * total > 256 ? 256 : 2 * total;
    int16_t *proto = calloc((size_t)sdp * HWR_HMM_DIM, 2);
    uint16_t *w = calloc((size_t)sdp * HWR_HMM_DIM, 2);
    int32_t *pc = calloc((size_t)sdp, 4);
    uint8_t *idx = calloc((size_t)total * 2, 1);
    int32_t *trans = calloc((size_t)total * 4, 4);
    hwrw_hmm_t *hmm = calloc((size_t)n, sizeof(hwrw_hmm_t));
    int p = 0;
    for (int c = 0; c < n; c++) {
        int32_t f0 = 0;
        tm_features(cls[c].ink, NULL, frames, &f0);
        hmm[c].numMix = 2;
        hmm[c].numState = (int16_t)fc[c];
        hmm[c].trans = p;
        hmm[c].pdf = 2 * p;
        hmm[c].mean = k->extreme ? edge32(c) : 0;
        for (int f = 0; f < fc[c]; f++, p++) {
            for (int j = 0; j < 2; j++) {
                int pdf = 2 * p + j, sd = pdf % sdp;
                idx[pdf] = (uint8_t)sd;
                for (int d = 0; d < HWR_HMM_DIM; d++) {
                    proto[sd * HWR_HMM_DIM + d] = k->extreme ? edge16(sd + d) : f < f0 ? frames[f * 4 + d] : 0;
                    w[sd * HWR_HMM_DIM + d] = (uint16_t)(k->extreme ? 65535 : 1 + j);
                }
                pc[sd] = k->extreme ? edge32(sd) : 0;
            }
            trans[p * 4] = f % 2 ? 3 : 2; /* every other state may skip */
            trans[p * 4 + 1] = k->extreme ? edge32(p) : 10;
            trans[p * 4 + 2] = k->extreme ? edge32(p + 1) : 0;
            trans[p * 4 + 3] = k->extreme ? edge32(p) : 30;
        }
    }
    hwrw_model_t m;
    tm_hmm_base(&m, cls, n, fc);
    m.featShift = k->featShift;
    m.transform = 1;
    m.xdim = HWR_HMM_DIM;
    m.ydim = HWR_HMM_DIM;
    m.tshift = k->hmmShift;
    m.matrix = matrix;
    m.numSDPdf = sdp;
    m.subVecDim = HWR_HMM_DIM;
    m.streamNum = 1;
    m.proto = proto;
    m.weight = w;
    m.pconst = pc;
    m.numPdf = 2 * total;
    m.pdfIndex = idx;
    m.numTransP = total;
    m.trans = trans;
    m.hmm = hmm;
    m.scrStdDev = k->scrStdDev;
    hwrw_model_subsection(b, "hmm", &m);
    tm_record_free(&m);
    free(proto);
    free(w);
    free(pc);
    free(idx);
    free(trans);
    free(hmm);
}

void tm_full_image(hwrw_buf_t *b, const tm_class_t *cls, int n, const tm_consts_t *k)
{
    int16_t *feat = calloc((size_t)n * HWR_FEAT_DIM, 2);
    for (int c = 0; c < n; c++) tm_features(cls[c].ink, feat + c * HWR_FEAT_DIM, NULL, NULL);
    int out = k->outDim > 0 ? k->outDim : 64, sub = out % 8 == 0 ? 8 : 4;
    size_t at = hwrw_begin(b, "hwr");
    int slots = k->slots ? k->slots : 0xF;
    if (slots & 1) layout3(b, "gmm", cls, n, HWR_FEAT_DIM, out, sub, feat, k, 0);
    if (slots & 2) layout4(b, cls, n, k);
    if (slots & 4) layout3(b, "geo", cls, n, HWR_GEO_DIM, HWR_GEO_DIM, 1, NULL, k, 1);
    if (slots & 8) layout3(b, "qik", cls, n, HWR_FEAT_DIM, out, sub, feat, k, 0);
    /* the class prior over the class codes in ascending order: small levels, or at the extremes
     * the largest weight (or none) and every other level at its bound */
    uint32_t sorted[64];
    int ns = 0;
    for (int c = 0; c < n && c < 64; c++) {
        int j = ns;
        while (j > 0 && sorted[j - 1] > cls[c].code) {
            sorted[j] = sorted[j - 1];
            j--;
        }
        if (j > 0 && sorted[j - 1] == cls[c].code) { /* a repeated code has one entry */
            for (; j < ns; j++) sorted[j] = sorted[j + 1];
            continue;
        }
        sorted[j] = cls[c].code;
        ns++;
    }
    size_t pri = hwrw_begin(b, HWR_SUB_PRIOR);
    hwrw_i32(b, k->extreme ? (k->A ? HWR_PRIOR_WEIGHT_MAX : 0) : 16);
    hwrw_i32(b, ns);
    for (int i = 0; i < ns; i++) {
        hwrw_i32(b, (int32_t)sorted[i]);
        hwrw_i32(b, k->extreme ? (i & 1 ? HWR_PRIOR_LEVEL_MAX : 0) : i % 4);
    }
    hwrw_end(b, pri);
    /* stroke shapes of the Chinese classes: one set shared by all (so that the rescoring puts no
     * class above another), at the extremes the most strokes, weight and candidates allowed */
    int nk = 0;
    for (int i = 0; i < ns; i++) nk += sorted[i] >= 0x3000u && sorted[i] < 0xA000u;
    if (nk > 0) {
        const int strokes = k->extreme ? HWR_STK_MAX : 2;
        size_t stk = hwrw_begin(b, HWR_SUB_STROKES);
        hwrw_i32(b, k->extreme ? HWR_STK_WEIGHT_MAX : 64);
        hwrw_i32(b, k->extreme ? HWR_STK_TOP_MAX : 8);
        hwrw_i32(b, nk);
        for (int i = 0; i < ns; i++)
            if (sorted[i] >= 0x3000u && sorted[i] < 0xA000u) {
                hwrw_i32(b, (int32_t)sorted[i]);
                hwrw_i32(b, 0);
            }
        hwrw_u8(b, (uint8_t)strokes);
        for (int st = 0; st < strokes; st++) /* a bar and a stem; at the extremes the plane's corners */
            for (int p = 0; p < HWR_STK_POINTS; p++) {
                hwrw_u8(b, (uint8_t)(k->extreme ? ((st + p) & 1) * 63 : st ? 32 : 8 + 16 * p));
                hwrw_u8(b, (uint8_t)(k->extreme ? ((st + p) >> 1 & 1) * 63 : st ? 4 + 18 * p : 8));
            }
        hwrw_end(b, stk);
    }
    hwrw_end(b, at);
    free(feat);
    /* the language model over the class codes (below 0x10000), every pair of neighbours */
    uint16_t codes[65];
    int8_t scores[65], ps[64];
    uint16_t pairs[64][2];
    int nc = 0, np = 0;
    codes[nc] = 1;
    scores[nc++] = -30;
    for (int c = 0; c < n; c++)
        if (cls[c].code > 1 && cls[c].code < 0x10000u) {
            int j = nc++;
            while (j > 1 && codes[j - 1] > cls[c].code) {
                codes[j] = codes[j - 1];
                scores[j] = scores[j - 1];
                j--;
            }
            codes[j] = (uint16_t)cls[c].code;
            scores[j] = (int8_t)(k->extreme ? -128 : -5 - c % 7);
        }
    for (int i = 1; i + 1 < nc; i++) {
        pairs[np][0] = codes[i];
        pairs[np][1] = codes[i + 1];
        ps[np++] = (int8_t)(k->extreme ? 127 : -1);
    }
    at = hwrw_begin(b, "lms");
    size_t s = hwrw_begin(b, "chn");
    size_t data = b->len;
    tm_chn(b, codes, scores, nc, (const uint16_t(*)[2])pairs, ps, np);
    hwrw_patch_i32(b, data + 8, k->scaleB);
    hwrw_end(b, s);
    hwrw_end(b, at);
    /* the kinds the loader passes over, then one it does not know */
    static const char *skipped[] = { "csv", "wts", "tbl", "dct", "zzz" };
    for (int i = 0; i < 5; i++) {
        at = hwrw_begin(b, skipped[i]);
        hwrw_i32(b, 0x0A0A0A0A);
        hwrw_end(b, at);
    }
}
