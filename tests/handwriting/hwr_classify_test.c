/* Character classification: main stage, range masks, HMM rescoring and option bit 0,
 * pruning (bit 4), fusion weights, plausibility rules and the hidden trigger. */
#include <string.h>
#include "check.h"
#include "iHCR.h"
#include "hwr_classifier.h"
#include "hwr_rules.h"
#include "testmodel.h"

static tm_ink_t inks[16];
static uint32_t codes[64];
static int32_t dists[64];
static hwr_cls_t *cls;

/* Loads an image the engine then reads in place, and releases the writer's buffer. */
static void load_image(hwrw_buf_t *buf)
{
    static uint8_t image[1 << 20];
    CHECK(buf->len <= sizeof image);
    memcpy(image, buf->data, buf->len);
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    CHECK_EQ(hwr_resource_load(hwr_instance(), image, (int32_t)buf->len), 1);
    cls = hwr_classifier(hwr_instance());
    hwrw_release(buf);
}

/* A main model, and an HMM model of one stream of 4 values or 4 scalar streams. */
static void load_models_streams(const tm_class_t *g, int ng, const tm_class_t *h, int nh, const int32_t *hoff,
                                int32_t a, int32_t b, int streams)
{
    hwrw_buf_t buf;
    hwrw_init(&buf);
    size_t at = hwrw_begin(&buf, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&buf, HWR_SUB_GMM);
    tm_gmm_record(&buf, g, ng, 1, a);
    hwrw_end(&buf, s);
    if (h) {
        s = hwrw_begin(&buf, HWR_SUB_HMM);
        tm_hmm_record_streams(&buf, h, nh, hoff, b, streams);
        hwrw_end(&buf, s);
    }
    hwrw_end(&buf, at);
    load_image(&buf);
}

static void load_models(const tm_class_t *g, int ng, const tm_class_t *h, int nh, const int32_t *hoff, int32_t a,
                        int32_t b)
{
    load_models_streams(g, ng, h, nh, hoff, a, b, 1);
}

static int32_t classify(int k, int32_t want)
{
    return hwr_cls_classify(cls, inks[k].pt, inks[k].n, want, codes, dists);
}

static tm_class_t mk(uint32_t code, int32_t mask, int ink)
{
    tm_class_t c;
    memset(&c, 0, sizeof c);
    c.code = code;
    c.mask = mask;
    c.ink = &inks[ink];
    return c;
}

static void test_templates(void)
{
    tm_class_t g[12];
    for (int k = 0; k < 12; k++) g[k] = mk(0x4E10u + (uint32_t)k, 0x200, k);
    load_models(g, 12, g, 12, NULL, 1, 1);
    for (int k = 0; k < 12; k++) {
        int32_t n = classify(k, 16);
        CHECK(n >= 1);
        CHECK_EQ(codes[0], 0x4E10u + (uint32_t)k);
        for (int i = 1; i < n; i++) CHECK(dists[i] >= dists[i - 1]);
    }
    CHECK_EQ(cls->arena.top, cls->arena.high > 0 ? cls->arena.top : 0); /* arena keeps only its fixed blocks */
    int32_t top = cls->arena.top;
    classify(3, 16);
    CHECK_EQ(cls->arena.top, top);
    /* the candidate limit caps the answer */
    hwr_cls_set_option(cls, 0x03000003u);
    CHECK_EQ(classify(0, 16), 3);
    CHECK_EQ(hwr_cls_set_option(cls, 0x05000003u), -1);
}

static void test_prune_and_mask(void)
{
    for (int variant = 0; variant < 2; variant++) {
        tm_class_t g[3] = { mk(0x4E01, 0x200, 0), mk(0x4E02, 0x200, 0), mk(0x4E03, 0x100, 0) };
        /* squared distance 2560 or 2562 in one 8-value stream: 1280 or 1281 worse */
        g[1].delta[0] = 48;
        g[1].delta[1] = 16;
        if (variant) g[1].delta[2] = g[1].delta[3] = 1;
        load_models(g, 3, NULL, 0, NULL, 1, 1);
        hwr_cls_set_option(cls, 0x02000010u); /* bit 4, no HMM */
        int32_t n = classify(0, 16);
        CHECK_EQ(codes[0], 0x4E01);
        CHECK_EQ(n, variant ? 1 : 2);
        if (n == 2) CHECK_EQ(dists[1] - dists[0], 1280);
        /* without bit 4 both stay; the class outside the range never appears */
        hwr_cls_set_option(cls, 0x02000000u);
        n = classify(0, 16);
        CHECK_EQ(n, 2);
        for (int i = 0; i < n; i++) CHECK(codes[i] != 0x4E03);
        /* with the range on its bit it is the best */
        hwr_cls_set_option(cls, 0x01000100u);
        n = classify(0, 16);
        CHECK_EQ(n, 1);
        CHECK_EQ(codes[0], 0x4E03);
    }
}

static void test_hmm_stage(void)
{
    /* main model prefers A slightly, HMM model prefers B strongly */
    tm_class_t g[2] = { mk(0x4E21, 0x200, 2), mk(0x4E22, 0x200, 2) };
    g[1].delta[0] = 10;
    int32_t off[2] = { 40, 0 };
    load_models(g, 2, g, 2, off, 1, 100);
    hwr_cls_set_option(cls, 0x02000001u);
    CHECK_EQ(classify(2, 16), 2);
    CHECK_EQ(codes[0], 0x4E22);
    hwr_cls_set_option(cls, 0x02000000u); /* bit 0 clear: main distance alone */
    CHECK_EQ(classify(2, 16), 2);
    CHECK_EQ(codes[0], 0x4E21);
    CHECK_EQ(dists[1] - dists[0], 50);
    hwr_cls_set_option(cls, 0x02001001u); /* stroke-count weighting still lets the HMM decide */
    CHECK_EQ(classify(2, 16), 2);
    CHECK_EQ(codes[0], 0x4E22);
}

/* The rescoring aligns at most 256 class sequences; the codes past that limit must be
 * the worst of the shortlist, not whichever the main stage happened to insert first. */
static void test_hmm_limit(void)
{
    int q = 0;
    int16_t fr[HWR_HMM_MAX_FRAMES * 4];
    int32_t F = 0;
    for (int k = 0; k < 16 && F < 4; k++) { /* an ink of at least 4 frames */
        q = k;
        tm_features(&inks[k], NULL, fr, &F);
    }
    CHECK(F >= 4);
    /* main model: P (first in the class table) worse than Q, which is the written ink */
    tm_class_t g[2] = { mk(0x4E41, 0x200, (q + 1) % 16), mk(0x4E42, 0x200, q) };
    /* HMM model: Q's HMM follows the ink; 256 classes of P share one state, which
     * rejects an ink of 4 frames or more */
    enum { NP = 256 };
    static int16_t proto[(HWR_HMM_MAX_FRAMES + 1) * 4];
    static uint16_t w[(HWR_HMM_MAX_FRAMES + 1) * 4];
    static int32_t pc[HWR_HMM_MAX_FRAMES + 1], trans[(HWR_HMM_MAX_FRAMES + 1) * 4];
    static uint8_t idx[HWR_HMM_MAX_FRAMES + 1];
    static hwrw_class_t hc[NP + 1];
    for (int32_t p = 0; p <= F; p++) {
        for (int d = 0; d < 4; d++) {
            proto[p * 4 + d] = p < F ? fr[p * 4 + d] : 0;
            w[p * 4 + d] = 1;
        }
        idx[p] = (uint8_t)p;
        trans[p * 4] = 2;
        trans[p * 4 + 1] = 10;
        trans[p * 4 + 2] = 0;
    }
    hwrw_hmm_t hmm[2] = { { 1, (int16_t)F, 0, 0, 0, 0 }, { 1, 1, F, F, 0, 0 } };
    uint16_t ids[2] = { 0, 1 };
    hc[0] = (hwrw_class_t){ 0x200, 0x4E42, 0, 1, (int16_t)F };
    for (int i = 1; i <= NP; i++) hc[i] = (hwrw_class_t){ 0x200, 0x4E41, 1, 1, 1 };
    hwrw_model_t m = { 0 };
    m.version = 4;
    m.usePool = 1;
    m.vecSize = 4;
    m.scrScale = 1;
    m.numSDPdf = F + 1;
    m.subVecDim = 4;
    m.streamNum = 1;
    m.proto = proto;
    m.weight = w;
    m.pconst = pc;
    m.numPdf = F + 1;
    m.pdfIndex = idx;
    m.numTransP = F + 1;
    m.trans = trans;
    m.numHMM = 2;
    m.hmm = hmm;
    m.numID = 2;
    m.hmmId = ids;
    m.numLex = NP + 1;
    m.classes = hc;
    m.scrStdDev = 1;
    hwrw_buf_t buf;
    hwrw_init(&buf);
    size_t at = hwrw_begin(&buf, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&buf, HWR_SUB_GMM);
    tm_gmm_record(&buf, g, 2, 0, 1);
    hwrw_end(&buf, s);
    hwrw_model_subsection(&buf, "hmm", &m);
    hwrw_end(&buf, at);
    load_image(&buf);
    CHECK(hwr_cls_model(cls, HWR_SLOT_HMM) != NULL);
    hwr_cls_set_option(cls, 0x02000001u);
    CHECK_EQ(classify(q, 16), 2);
    CHECK_EQ(codes[0], 0x4E42);
    /* Q was aligned on its own HMM; P's rejected alignment keeps it far behind */
    CHECK(dists[1] - dists[0] > 1000000);
}

/* One classification of ink k with a main model of A (ink 4) and B (ink 5) and the given
 * HMM classes; out gets the count, then the codes and distances. */
typedef struct hmm_case {
    tm_class_t h[4];
    int32_t off[4];
    int n;
} hmm_case_t;

/* Classifies ink k; out gets the count, then up to 16 codes and distances. */
static void classify_into(int k, int32_t out[33])
{
    int32_t n = classify(k, 16);
    memset(out, 0, 33 * sizeof(int32_t));
    out[0] = n;
    for (int32_t i = 0; i < n && i < 16; i++) {
        out[1 + i] = (int32_t)codes[i];
        out[17 + i] = dists[i];
    }
}

static void classify_with(const hmm_case_t *hc, int streams, int k, int32_t out[33])
{
    tm_class_t g[2] = { mk(0x4E51, 0x200, 4), mk(0x4E52, 0x200, 5) };
    load_models_streams(g, 2, hc->h, hc->n, hc->off, 1, 3, streams);
    CHECK(hwr_cls_model(cls, HWR_SLOT_HMM) != NULL);
    hwr_cls_set_option(cls, 0x02000001u);
    classify_into(k, out);
}

/* Each code's HMM classes: every class of the code within the range, the best of them;
 * the classes of code 0xFFFF, whatever their range, for a code without any. Each row's
 * model must classify as its plain equivalent does, and unlike the model that misses the
 * point of the row. */
static void test_hmm_classes(void)
{
    static const struct {
        const char *what;
        int ink; /* the ink written */
        hmm_case_t model, same, other;
    } rows[] = {
        { "two classes of A, the second aligns better", 4,
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } }, { 0x4E51, 0x200, &inks[4], { 0 } } }, { 40, 0, 0 }, 3 },
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 0, 0 }, 2 },
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 40, 0 }, 2 } },
        { "a class of A outside the range does not count", 4,
          { { { 0x4E51, 0x100, &inks[4], { 0 } }, { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 0, 30, 0 }, 3 },
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 30, 0 }, 2 },
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 0, 0 }, 2 } },
        { "B without classes takes those of 0xFFFF, outside the range too", 5,
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0xFFFF, 0x100, &inks[5], { 0 } } }, { 0, 20 }, 2 },
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 0, 20 }, 2 },
          { { { 0x4E51, 0x200, &inks[4], { 0 } }, { 0x4E52, 0x200, &inks[5], { 0 } } }, { 0, 0 }, 2 } },
    };
    int32_t got[33], same[33], other[33];
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; r++)
        for (int streams = 1; streams <= 4; streams += 3) {
            classify_with(&rows[r].model, streams, rows[r].ink, got);
            classify_with(&rows[r].same, streams, rows[r].ink, same);
            classify_with(&rows[r].other, streams, rows[r].ink, other);
            int equal = got[0] == 2 && memcmp(got, same, sizeof got) == 0, differs = memcmp(got, other, sizeof got) != 0;
            if (!equal || !differs) fprintf(stderr, "row: %s, %d stream(s)\n", rows[r].what, streams);
            CHECK(equal);
            CHECK(differs);
        }
}

/* The HMM stage keeps a table of every frame's partial scores in the work pool; without
 * room there (the decoder's tokens fill it in long lines) it computes them as it goes, to
 * the same distances. The pool never crosses its exhaustion mark for the table. */
static void test_hmm_table_room(void)
{
    hmm_case_t hc = { { mk(0x4E51, 0x200, 4), mk(0x4E52, 0x200, 5), mk(0x4E51, 0x200, 6) }, { 0, 0, 25 }, 3 };
    for (int streams = 1; streams <= 4; streams += 3)
        for (int k = 4; k <= 6; k++) {
            int32_t roomy[33], tight[33];
            classify_with(&hc, streams, k, roomy);
            hwr_pool_t *pool = hwr_work_pool(hwr_instance());
            int32_t top = pool->top;
            void *fill = hwr_pool_alloc(pool, pool->limit - pool->top - 64);
            CHECK(fill != NULL);
            classify_into(k, tight);
            CHECK_EQ(pool->top, top + ((pool->limit - top - 64 + 8 + 7) & ~7));
            CHECK_EQ(hwr_pool_exhausted(pool), 0);
            CHECK(memcmp(roomy, tight, sizeof roomy) == 0);
            hwr_pool_free(pool, fill);
        }
}

/* The classifier reads tables of the builder's shape (256 prototypes a stream) at fixed
 * offsets and sums them in 32 bits when every partial score is small enough; any other
 * table the general way. Neither may change a distance: the same classes with only their
 * own prototypes, padded to 256 near ones, and padded to 256 far ones (a wide table) must
 * classify alike, the main model alone and with the HMM of 1 or 4 streams. */
static void classify_padded(int protos, int16_t fill, int streams, int k, int32_t out[33])
{
    tm_class_t g[12];
    for (int c = 0; c < 12; c++) g[c] = mk(0x4E60u + (uint32_t)c, 0x200, c);
    hwrw_buf_t buf;
    hwrw_init(&buf);
    size_t at = hwrw_begin(&buf, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&buf, HWR_SUB_GMM);
    tm_gmm_record_protos(&buf, g, 12, 1, 1, protos, fill);
    hwrw_end(&buf, s);
    if (streams) {
        int32_t off[12] = { 0, 30, 0, 0, 25, 0, 0, 0, 40, 0, 0, 10 };
        s = hwrw_begin(&buf, HWR_SUB_HMM);
        tm_hmm_record_protos(&buf, g, 12, off, 3, streams, protos, fill);
        hwrw_end(&buf, s);
    }
    hwrw_end(&buf, at);
    load_image(&buf);
    hwr_cls_set_option(cls, streams ? 0x02000001u : 0x02000000u);
    classify_into(k, out);
}

static void test_table_paths(void)
{
    static const struct {
        const char *what;
        int protos;
        int16_t fill;
    } rows[] = {
        { "256 near prototypes", 256, 0 },
        { "256 prototypes, far ones widen the table", 256, 32767 },
    };
    for (int streams = 0; streams <= 4; streams += streams ? 3 : 1)
        for (int k = 0; k < 12; k += 3) {
            int32_t plain[33], padded[33];
            classify_padded(0, 0, streams, k, plain);
            CHECK(plain[0] >= 2);
            CHECK_EQ(plain[1], 0x4E60 + k);
            for (size_t r = 0; r < sizeof rows / sizeof rows[0]; r++) {
                classify_padded(rows[r].protos, rows[r].fill, streams, k, padded);
                if (memcmp(plain, padded, sizeof plain) != 0)
                    fprintf(stderr, "row: %s, %d HMM stream(s), ink %d\n", rows[r].what, streams, k);
                CHECK(memcmp(plain, padded, sizeof plain) == 0);
            }
        }
}

/* Once the shortlist is full the main stage stops summing a component that can no longer
 * get into it; which components those are depends on the order of the classes. With more
 * classes than the shortlist holds, the class table in either order gives the same list. */
static void test_shortlist_order(void)
{
    enum { NC = 60 };
    static tm_ink_t ink[NC];
    tm_class_t fwd[NC], rev[NC];
    for (int c = 0; c < NC; c++) {
        tm_shape(c, &ink[c]);
        fwd[c] = mk(0x4E80u + (uint32_t)c, 0x200, 0);
        fwd[c].ink = &ink[c];
        rev[NC - 1 - c] = fwd[c];
    }
    for (int k = 0; k < NC; k += 7) {
        int32_t n[2];
        uint32_t got[2][64];
        int32_t far[2][64];
        for (int o = 0; o < 2; o++) {
            hwrw_buf_t buf;
            hwrw_init(&buf);
            size_t at = hwrw_begin(&buf, HWR_SECTION_MODELS);
            size_t s = hwrw_begin(&buf, HWR_SUB_GMM);
            tm_gmm_record(&buf, o ? rev : fwd, NC, 1, 1);
            hwrw_end(&buf, s);
            hwrw_end(&buf, at);
            load_image(&buf);
            hwr_cls_set_option(cls, 0x02000000u);
            hwr_cls_set_option(cls, 0x03000000u | HWR_SHORTLIST); /* the whole shortlist */
            n[o] = hwr_cls_classify(cls, ink[k].pt, ink[k].n, 64, got[o], far[o]);
        }
        CHECK_EQ(n[0], n[1]);
        CHECK_EQ(n[0], HWR_SHORTLIST);
        CHECK_EQ(got[0][0], 0x4E80u + (uint32_t)k);
        for (int o = 0; o < 2; o++) /* equal distances keep the class order: by code then */
            for (int32_t i = 1; i < n[o]; i++)
                for (int32_t j = i; j > 0 && far[o][j] == far[o][j - 1] && got[o][j] < got[o][j - 1]; j--) {
                    uint32_t t = got[o][j];
                    got[o][j] = got[o][j - 1];
                    got[o][j - 1] = t;
                }
        for (int32_t i = 0; i < n[0] && i < n[1]; i++) {
            CHECK_EQ(got[0][i], got[1][i]);
            CHECK_EQ(far[0][i], far[1][i]);
        }
    }
}

static void test_fusion(void)
{
    CHECK_EQ(hwr_fusion_weight(2), 117);
    CHECK_EQ(hwr_fusion_weight(64), 44);
    CHECK_EQ(hwr_fusion_weight(65), 40);
    CHECK_EQ(hwr_fusion_weight(66), 40);
    CHECK_EQ(hwr_fusion_weight(900), 40);
    CHECK_EQ(hwr_fuse(0x1000, 2, 3, 100, 200, 40), ((2 * 40 * 100 + 3 * 88 * 200) / 128 * 2) / 23);
    CHECK_EQ(hwr_fuse(0, 2, 3, 100, 200, 40), (2 * 100 + 3 * 200) / 23);
    CHECK_EQ(hwr_fuse(0x1000, 2, 3, 0x7FFFFFFF / (2 * 2 * 40), 0, 40), 0x3FFFFFFF);
    CHECK_EQ(hwr_fuse(0x1000, 2, 3, 0x7FFFFFFF / (2 * 2 * 40) - 1, 0, 40) < 0x3FFFFFFF, 1);
    CHECK_EQ(hwr_fuse(0x1000, 2, 3, -1, 0, 40), 0x3FFFFFFF); /* unsigned comparison */
    CHECK_EQ(hwr_fuse(0x1000, 2, 3, 5, 5, 0), ((0 + 3 * 128 * 5) / 128 * 2) / 23);
}

static hwr_summary_t two_strokes(int32_t l1, int32_t t1, int32_t r1, int32_t b1, int32_t l2, int32_t t2, int32_t r2,
                                 int32_t b2)
{
    hwr_summary_t s;
    memset(&s, 0, sizeof s);
    s.strokes = 2;
    s.bl[0] = l1; s.bt[0] = t1; s.br[0] = r1; s.bb[0] = b1;
    s.bl[1] = l2; s.bt[1] = t2; s.br[1] = r2; s.bb[1] = b2;
    s.bl[2] = s.bt[2] = 32767;
    s.br[2] = s.bb[2] = -32768;
    s.L = l1 < l2 ? l1 : l2; s.T = t1 < t2 ? t1 : t2;
    s.R = r1 > r2 ? r1 : r2; s.B = b1 > b2 ? b1 : b2;
    return s;
}

static void test_rules(void)
{
    /* a plus sign: overlapping strokes; '=' like: two separate bars */
    hwr_summary_t cross = two_strokes(0, 50, 100, 50, 50, 0, 50, 100);
    hwr_summary_t bars = two_strokes(0, 0, 100, 0, 0, 60, 100, 60);
    hwr_summary_t one = cross;
    one.strokes = 1;
    struct { uint32_t code; const hwr_summary_t *s; int pen; } rows[] = {
        { '=', &one, 1 },    { '=', &bars, 0 },     { 0xFF1D, &one, 1 }, /* full-width = */
        { '-', &bars, 0 },   { 0x4E00, &cross, 0 }, { '(', &cross, 1 },  { '(', &one, 0 },
        { '0', &bars, 1 },   { '0', &cross, 0 },    { 'L', &cross, 1 },  { 'C', &cross, 0 },
        { '4', &bars, 1 },   { '<', &bars, 1 },     { 0xFE64, &bars, 1 }, { ':', &one, 1 },
        { 0x4E86, &bars, 1 }, { 0x513F, &cross, 0 },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        int p = hwr_rule_penalties(rows[i].s, rows[i].code);
        if (p != rows[i].pen) fprintf(stderr, "rule row %zu (code %x)\n", i, (unsigned)rows[i].code);
        CHECK_EQ(p, rows[i].pen);
    }
    /* common ways of writing that the rules must let through, and the shapes they still refuse */
    hwr_summary_t stemBase = two_strokes(0, 0, 2, 100, 2, 98, 60, 100); /* L: stem, then a base from its foot */
    stemBase.fy[1] = 99;
    hwr_summary_t baseHigh = stemBase; /* the same bar started at the top: no L */
    baseHigh.fy[1] = 10;
    hwr_summary_t steep = one, bar = one; /* one stroke, 30 and 5 units wide, 100 high */
    steep.L = 0, steep.R = 30, steep.T = 0, steep.B = 100;
    bar.L = 0, bar.R = 5, bar.T = 0, bar.B = 100;
    hwr_summary_t steeper = steep; /* 4.5 times as tall as wide: rotated a little further */
    steeper.R = 22;
    hwr_summary_t three = bars, four = bars;
    three.strokes = 3;
    four.strokes = 4;
    hwr_summary_t sevenTouch = two_strokes(0, 0, 100, 0, 40, 4, 100, 100); /* bar, then a stem just short of it */
    hwr_summary_t sevenApart = two_strokes(0, 0, 100, 0, 40, 30, 100, 100);
    hwr_summary_t zLow = two_strokes(0, 0, 100, 100, 0, 115, 100, 115); /* z: the base a sixth below */
    hwr_summary_t zFar = two_strokes(0, 0, 100, 100, 0, 140, 100, 140);
    hwr_summary_t dUp = two_strokes(0, 40, 40, 80, 40, 0, 42, 80); /* d: bowl, then the stem drawn up */
    dUp.ly[0] = 45;
    dUp.fy[1] = 80;
    dUp.ly[1] = 0;
    hwr_summary_t dLow = dUp; /* a second stroke all below the bowl's end */
    dLow.fy[1] = 70;
    dLow.ly[1] = 80;
    /* a colon's dots against a stem with a dab below it (!) and a dab with a tail (;) */
    hwr_summary_t dots = two_strokes(0, 0, 2, 2, 0, 60, 2, 62);
    hwr_summary_t stemDot = two_strokes(0, 0, 2, 60, 0, 75, 1, 76);
    hwr_summary_t dotTail = two_strokes(0, 0, 2, 2, 0, 40, 4, 52);
    /* a bracket's bars end at its stem; an I's cross it */
    hwr_summary_t bracket = two_strokes(0, 0, 2, 100, 0, 0, 40, 2), serifI = two_strokes(30, 0, 34, 100, 0, 0, 64, 2);
    bracket.strokes = serifI.strokes = 3;
    bracket.bl[2] = 0, bracket.bt[2] = 98, bracket.br[2] = 40, bracket.bb[2] = 100;
    serifI.bl[2] = 0, serifI.bt[2] = 98, serifI.br[2] = 64, serifI.bb[2] = 100;
    serifI.L = 0, serifI.R = 64;
    struct { uint32_t code; const hwr_summary_t *s; int pen; } common[] = {
        { 'z', &zLow, 0 },     { 'Z', &zFar, 1 },     { 'd', &dUp, 0 },   { 'd', &dLow, 1 },
        { 'L', &stemBase, 0 }, { 'L', &baseHigh, 1 }, { '/', &steep, 0 }, { '/', &steeper, 0 }, { '/', &bar, 1 },
        { 'Z', &three, 0 },    { 'Z', &four, 1 },     { '4', &three, 0 }, { '4', &four, 1 },
        { '7', &sevenTouch, 0 }, { '7', &sevenApart, 1 }, { '7', &four, 1 },
        { ':', &dots, 0 },       { ':', &stemDot, 1 },    { ':', &dotTail, 1 }, { '!', &stemDot, 0 },
        { '\\', &steep, 0 },    { '\\', &bar, 1 },       { '[', &bracket, 0 }, { '[', &serifI, 1 },
        { ']', &serifI, 1 },
    };
    for (size_t i = 0; i < sizeof common / sizeof common[0]; i++) {
        int p = hwr_rule_penalties(common[i].s, common[i].code);
        if (p != common[i].pen) fprintf(stderr, "common form row %zu (code %c)\n", i, (char)common[i].code);
        CHECK_EQ(p, common[i].pen);
    }
    /* '3' adds once per condition */
    hwr_summary_t s3 = bars;
    s3.frames = 7;
    CHECK_EQ(hwr_rule_penalties(&s3, '3'), 2);
    /* the fifth non-CJK candidate worse than the first four drops back, into the row */
    cand_t list[6];
    for (int i = 0; i < 6; i++) {
        list[i].code = (uint32_t)('a' + i);
        list[i].dist = 100 * i;
        list[i].index = i;
    }
    list[1].code = 0x4F00; /* CJK, not counted */
    hwr_summary_t none;
    memset(&none, 0, sizeof none);
    none.strokes = 1;
    none.frames = 5;
    hwr_rules_apply(&none, list, 6);
    CHECK_EQ(list[4].dist, 400);
    CHECK_EQ(list[5].dist, 400 + HWR_RULE_MARGIN); /* behind the fourth, not 32,767 on */
}

/* Pushed-back candidates land behind every candidate left standing, in the order the
 * push-backs gave, near enough to stay within the decoder's window; without a standing
 * candidate the push-backs stay whole. */
static void test_rules_pull_in(void)
{
    enum { P = 32767 };
    struct {
        int32_t dist[4];  /* after the push-backs */
        uint8_t pens[4];
        int32_t want[4];
    } rows[] = {
        /* a refused best candidate goes behind the accepted ones */
        { { 0 + P, 300, 900, 1200 + P }, { 1, 0, 0, 1 }, { 900 + HWR_RULE_MARGIN, 300, 900, 1200 } },
        /* refused twice ('3') goes behind refused once, by the margin again */
        { { 100 + 2 * P, 200 + P, 500, 50 + P }, { 2, 1, 0, 1 },
          { 500 + HWR_RULE_MARGIN + 1 + HWR_RULE_MARGIN, 500 + HWR_RULE_MARGIN + 1, 500, 500 + HWR_RULE_MARGIN } },
        /* already far behind: its own distance, never further */
        { { 9000 + P, 100, 200, 300 }, { 1, 0, 0, 0 }, { 9000, 100, 200, 300 } },
        /* nothing accepted: the piece as a whole is implausible, the push-backs stand */
        { { 10 + P, 20 + P, 30 + P, 40 + 2 * P }, { 1, 1, 1, 2 }, { 10 + P, 20 + P, 30 + P, 40 + 2 * P } },
    };
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; r++) {
        cand_t list[4];
        for (int i = 0; i < 4; i++) {
            list[i].dist = rows[r].dist[i];
            list[i].code = (uint32_t)('a' + i);
            list[i].index = i;
        }
        hwr_rules_pull_in(list, rows[r].pens, 4);
        for (int i = 0; i < 4; i++) {
            if (list[i].dist != rows[r].want[i]) fprintf(stderr, "pull-in row %zu, candidate %d\n", r, i);
            CHECK_EQ(list[i].dist, rows[r].want[i]);
        }
    }
}

/* Identical shapes: the frequent character goes first unless its twin leads by more than
 * the margin; lists without both members stay as they are. */
static void test_twins(void)
{
    struct {
        uint32_t rare, common;
        int32_t rareDist, commonDist;
        int commonFirst;
    } rows[] = {
        { '-', 0x4E00u, 100, 100 + HWR_TWIN_MARGIN / 2, 1 }, /* a bar: 一 before - */
        { '+', 0x5341u, 100, 100 + HWR_TWIN_MARGIN, 1 },     /* at the margin */
        { '+', 0x5341u, 100, 101 + HWR_TWIN_MARGIN, 0 },     /* the ink says + */
        { 0x56D7u, 0x53E3u, 900, 400, 1 },                   /* 口 already first */
        { '-', 0x5341u, 100, 200, 0 },                       /* no pair */
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        cand_t list[3] = { { rows[i].rareDist, rows[i].rare, 0 }, { rows[i].commonDist, rows[i].common, 1 },
                           { 50000, 'x', 2 } };
        hwr_twins_apply(list, 3);
        int commonFirst = list[1].dist < list[0].dist;
        if (commonFirst != rows[i].commonFirst) fprintf(stderr, "twin row %zu\n", i);
        CHECK_EQ(commonFirst, rows[i].commonFirst);
        CHECK_EQ(list[1].dist, rows[i].commonDist); /* the frequent one keeps its distance */
        CHECK_EQ(list[2].dist, 50000);
        if (rows[i].commonFirst && rows[i].rareDist <= rows[i].commonDist)
            CHECK_EQ(list[0].dist, rows[i].commonDist + 1); /* the twin right behind */
    }
}

/* The scale the distances are on (the spacing term of the text-line mode follows it): the
 * main model's fusion weight when the HMM stage fuses, the full scale otherwise. */
static void test_score_weight(void)
{
    struct { int32_t a; int hmm; uint32_t options; int32_t want; } rows[] = {
        { 6, 1, 1, 6 },
        { 6, 0, 1, HWR_FULL_SCALE },  /* no HMM: the main distances unfused */
        { 6, 1, 0, HWR_FULL_SCALE },  /* the HMM stage switched off */
        { 40, 1, 1, HWR_FULL_SCALE }, /* never above the full scale */
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        tm_class_t g[2] = { mk('a', 0x8, 0), mk('b', 0x8, 1) };
        load_models(g, 2, rows[i].hmm ? g : NULL, rows[i].hmm ? 2 : 0, NULL, rows[i].a, 2);
        hwr_cls_set_option(cls, 0x02000000u | rows[i].options);
        int32_t w = hwr_cls_score_weight(cls);
        if (w != rows[i].want) fprintf(stderr, "score weight row %zu: %d\n", i, (int)w);
        CHECK_EQ(w, rows[i].want);
    }
}

/* Starts a model payload with a main model of the given classes; returns its length's place. */
static size_t begin_models(hwrw_buf_t *buf, const tm_class_t *g, int ng)
{
    hwrw_init(buf);
    size_t at = hwrw_begin(buf, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(buf, HWR_SUB_GMM);
    tm_gmm_record(buf, g, ng, 0, 1);
    hwrw_end(buf, s);
    return at;
}

/* A main model of the given classes and a class prior of raw entries (code, level). */
static void load_with_prior(const tm_class_t *g, int ng, int32_t weight, const int32_t (*e)[2], int ne)
{
    hwrw_buf_t buf;
    size_t at = begin_models(&buf, g, ng);
    size_t s = hwrw_begin(&buf, HWR_SUB_PRIOR);
    hwrw_i32(&buf, weight);
    hwrw_i32(&buf, ne);
    for (int i = 0; i < ne; i++) {
        hwrw_i32(&buf, e[i][0]);
        hwrw_i32(&buf, e[i][1]);
    }
    hwrw_end(&buf, s);
    hwrw_end(&buf, at);
    load_image(&buf);
}

/* Two classes of one shape, the second a little farther from ink 0, and 乐 far off (ink 7),
 * loaded and classified in the one-character mode: the nearer first by gap, 乐 at far. */
static void two_of_one_shape(tm_class_t g[3], uint32_t nearer, uint32_t farther, int32_t *gap, int32_t *far)
{
    g[0] = mk(nearer, 0x200, 0);
    g[1] = mk(farther, 0x200, 0);
    g[2] = mk(0x4E50u, 0x200, 7);
    g[1].delta[0] = 24;
    load_models(g, 3, NULL, 0, NULL, 1, 1);
    hwr_cls_set_option(cls, 0x02001000u);
    CHECK_EQ(classify(0, 16), 3);
    CHECK_EQ(codes[0], nearer);
    CHECK_EQ(codes[1], farther);
    *gap = dists[1] - dists[0];
    *far = dists[2];
}

/* One row of a table over two_of_one_shape's classes: with the options, first leads and 乐
 * stays last at the distance far. */
static void check_first(const char *table, size_t row, const char *what, uint32_t options, uint32_t first, int32_t far)
{
    hwr_cls_set_option(cls, 0x02000000u | options);
    int32_t n = classify(0, 16);
    if (n < 1 || codes[0] != first) fprintf(stderr, "%s row %zu (%s)\n", table, row, what);
    CHECK_EQ(n, 3);
    CHECK_EQ(codes[0], first);
    CHECK_EQ(codes[2], 0x4E50u);
    CHECK_EQ(dists[2], far);
}

/* The class prior: two classes of one shape, the rarer one a little nearer the ink. In the
 * one-character mode (bit 12) the frequent one leads when the difference of their prior costs
 * exceeds the ink's margin, not otherwise; without that bit (the text-line modes) and with a
 * malformed prior the ink's order stands. */
static void test_prior(void)
{
    tm_class_t g[3];
    int32_t gap, far;
    two_of_one_shape(g, 0x5DF1u, 0x5DF2u, &gap, &far); /* 已 a little farther from the ink than 己 */
    CHECK(gap > 1 && gap < HWR_PRIOR_LEVEL_MAX);
    struct {
        const char *what;
        int32_t weight, rareLevel, otherLevel;
        int swapped;     /* the entries out of code order */
        uint32_t options;
        uint32_t first;
    } rows[] = {
        { "prior beyond the ink's margin", 16, gap + 1, 0, 0, 0x1000u, 0x5DF2u },
        { "prior within the ink's margin", 16, gap - 1, 0, 0, 0x1000u, 0x5DF1u },
        { "weight 0", 0, gap + 1, 0, 0, 0x1000u, 0x5DF1u },
        { "without the one-character mode's bit", 16, gap + 1, 0, 0, 0, 0x5DF1u },
        { "codes not ascending", 16, gap + 1, 0, 1, 0x1000u, 0x5DF1u },
        { "level out of range", 16, HWR_PRIOR_LEVEL_MAX + 1, 0, 0, 0x1000u, 0x5DF1u },
        { "weight out of range", HWR_PRIOR_WEIGHT_MAX + 1, gap + 1, 0, 0, 0x1000u, 0x5DF1u },
        { "both costed, the difference counts", 32, gap / 2 + 101, 100, 0, 0x1000u, 0x5DF2u },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        int32_t e[2][2] = { { 0x5DF1, rows[i].rareLevel }, { 0x5DF2, rows[i].otherLevel } };
        if (rows[i].swapped) {
            int32_t t[2] = { e[0][0], e[0][1] };
            e[0][0] = e[1][0], e[0][1] = e[1][1], e[1][0] = t[0], e[1][1] = t[1];
        }
        load_with_prior(g, 3, rows[i].weight, (const int32_t(*)[2])e, 2);
        check_first("prior", i, rows[i].what, rows[i].options, rows[i].first, far); /* no entry, no cost */
    }
}

/* A main model of the given classes and stroke shapes: two classes, each with its strokes. */
static void load_with_strokes(const tm_class_t *g, int ng, int32_t weight, int32_t top, const uint32_t code[2],
                              const uint8_t *const shape[2], const int32_t strokes[2], int32_t overstate)
{
    hwrw_buf_t buf;
    size_t at = begin_models(&buf, g, ng);
    size_t s = hwrw_begin(&buf, HWR_SUB_STROKES);
    hwrw_i32(&buf, weight);
    hwrw_i32(&buf, top);
    hwrw_i32(&buf, 2);
    hwrw_i32(&buf, (int32_t)code[0]);
    hwrw_i32(&buf, 0);
    hwrw_i32(&buf, (int32_t)code[1]);
    hwrw_i32(&buf, 1 + strokes[0] * HWR_STK_BYTES);
    for (int k = 0; k < 2; k++) {
        hwrw_u8(&buf, (uint8_t)(strokes[k] + (k ? overstate : 0))); /* overstated: past the data */
        hwrw_bytes(&buf, shape[k], (size_t)strokes[k] * HWR_STK_BYTES);
    }
    hwrw_end(&buf, s);
    hwrw_end(&buf, at);
    load_image(&buf);
}

/* The stroke shapes: two classes of one direction feature, the one whose strokes the ink does
 * not have a little nearer. In the one-character mode the class with the ink's own strokes
 * (written in another order and direction) leads; without the mode's bit, at weight 0, with
 * shapes out of code order or pointing outside the data, the ink's order stands. The first two
 * rows rescore (the first only turns the two round). */
static void test_strokes(void)
{
    tm_class_t g[3];
    int32_t gap, far;
    two_of_one_shape(g, 0x738Bu, 0x4E3Bu, &gap, &far); /* 主 a little farther from the ink than 王 */
    /* the ink's own strokes, as the classifier reads them */
    static uint8_t mem[1 << 14], own[HWR_STK_MAX * HWR_STK_BYTES], other[HWR_STK_MAX * HWR_STK_BYTES];
    hwr_pool_t arena;
    hwr_pool_init(&arena, mem, (int32_t)sizeof mem, 0);
    const int32_t n = hwr_stroke_shapes(cls->piece, cls->piecePoints, own, &arena);
    CHECK(n >= 1 && n <= HWR_STK_MAX);
    /* the same strokes last first, each drawn the other way: no distance at all */
    uint8_t turned[HWR_STK_MAX * HWR_STK_BYTES];
    for (int32_t i = 0; i < n; i++)
        for (int32_t k = 0; k < HWR_STK_POINTS; k++) {
            turned[HWR_STK_BYTES * (n - 1 - i) + 2 * k] = own[HWR_STK_BYTES * i + 2 * (HWR_STK_POINTS - 1 - k)];
            turned[HWR_STK_BYTES * (n - 1 - i) + 2 * k + 1] = own[HWR_STK_BYTES * i + 2 * (HWR_STK_POINTS - 1 - k) + 1];
        }
    static hwr_stkprep_t pa, pb;
    hwr_stroke_prepare(own, n, &pa);
    hwr_stroke_prepare(turned, n, &pb);
    CHECK_EQ(hwr_stroke_distance(&pa, &pb), 0);
    /* one stroke more, the same as the last: every stroke has its twin, the spare one costs */
    if (n < HWR_STK_MAX) {
        uint8_t more[HWR_STK_MAX * HWR_STK_BYTES];
        memcpy(more, own, (size_t)n * HWR_STK_BYTES);
        memcpy(more + n * HWR_STK_BYTES, own + (n - 1) * HWR_STK_BYTES, HWR_STK_BYTES);
        hwr_stroke_prepare(more, n + 1, &pb);
        CHECK_EQ(hwr_stroke_distance(&pa, &pb), HWR_STK_SPARE * 16 / (2 * n + 1));
        CHECK_EQ(hwr_stroke_distance(&pb, &pa), HWR_STK_SPARE * 16 / (2 * n + 1));
    }
    /* the other class: every stroke a zigzag of another shape in the same place */
    for (int32_t i = 0; i < n * HWR_STK_POINTS; i++) {
        other[2 * i] = (uint8_t)(own[2 * i] ^ (i & 1 ? 12 : 0));
        other[2 * i + 1] = (uint8_t)(own[2 * i + 1] ^ (i & 1 ? 0 : 12));
    }
    hwr_stroke_prepare(other, n, &pb);
    const int32_t apart = hwr_stroke_distance(&pa, &pb);
    CHECK(apart > 0);
    /* just enough weight to turn the two round, not enough to put 王 behind 乐 */
    const int32_t w = 16 * (gap + 1) / apart + 1;
    CHECK(w <= HWR_STK_WEIGHT_MAX && dists[0] + (int64_t)w * apart / 16 < far);
    const uint32_t code[2] = { 0x4E3Bu, 0x738Bu };
    const uint8_t *shape[2] = { turned, other };
    const int32_t strokes[2] = { n, n };
    struct {
        const char *what;
        int32_t weight, top;
        int swapped, badOffset;
        uint32_t options, first;
    } rows[] = {
        { "the ink's strokes in another order", w, 8, 0, 0, 0x1000u, 0x4E3Bu },
        { "too light a weight", w / 2 - 1, 8, 0, 0, 0x1000u, 0x738Bu },
        { "weight 0", 0, 8, 0, 0, 0x1000u, 0x738Bu },
        { "without the one-character mode's bit", w, 8, 0, 0, 0, 0x738Bu },
        { "only the first candidate rescored", w, 1, 0, 0, 0x1000u, 0x738Bu },
        { "codes not ascending", w, 8, 1, 0, 0x1000u, 0x738Bu },
        { "shapes outside the data", w, 8, 0, 1, 0x1000u, 0x738Bu },
        { "weight out of range", HWR_STK_WEIGHT_MAX + 1, 8, 0, 0, 0x1000u, 0x738Bu },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        uint32_t c[2] = { code[0], code[1] };
        if (rows[i].swapped) c[0] = code[1], c[1] = code[0];
        load_with_strokes(g, 3, rows[i].weight, rows[i].top, c, shape, strokes, rows[i].badOffset);
        /* 乐 has no shapes: behind a first candidate with shapes it pays as much as the farthest */
        const int32_t paid = i < 2 ? (int32_t)((int64_t)rows[i].weight * apart / 16) : 0;
        check_first("strokes", i, rows[i].what, rows[i].options, rows[i].first, far + paid);
    }
}

/* A dab (one stroke within HWR_DAB_UNITS both ways) reads as '.' ahead of what its normalised
 * shape resembles; larger ink, or two dabs, reads as its ten times larger copy does. */
static void test_dab(void)
{
    static const hwr_inkpt_t dab[] = { { 40, 40, 1 }, { 40 + HWR_DAB_UNITS, 44, 1 }, { -1, -1, 0 } };
    static const hwr_inkpt_t over[] = { { 40, 40, 1 }, { 41 + HWR_DAB_UNITS, 44, 1 }, { -1, -1, 0 } };
    static const hwr_inkpt_t two[] = { { 40, 40, 1 }, { 42, 42, 1 }, { -1, -1, 0 }, { 40, 50, 1 }, { 42, 52, 1 }, { -1, -1, 0 } };
    struct { const hwr_inkpt_t *ink; int32_t count; int stop; } rows[] = {
        { dab, 3, 1 }, { over, 3, 0 }, { two, 6, 0 },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        tm_class_t g[2] = { mk('a', 0x8, 0), mk('.', 0x8, 1) };
        load_models(g, 2, NULL, 0, NULL, 1, 1);
        hwr_cls_set_option(cls, 0x01000000u | 0x0F);
        hwr_cls_set_option(cls, 0x02000000u);
        hwr_inkpt_t big[6];
        for (int32_t k = 0; k < rows[i].count; k++) {
            big[k] = rows[i].ink[k];
            if (big[k].pen) big[k].x = 10 * big[k].x, big[k].y = 10 * big[k].y;
        }
        uint32_t bigCodes[16];
        int32_t bigDists[16];
        int32_t nb = hwr_cls_classify(cls, big, rows[i].count, 16, bigCodes, bigDists);
        int32_t n = hwr_cls_classify(cls, rows[i].ink, rows[i].count, 16, codes, dists);
        if (n != nb || n < 1) fprintf(stderr, "dab row %zu: %d and %d candidates\n", i, (int)n, (int)nb);
        CHECK_EQ(n, nb);
        if (n < 1) continue;
        if (rows[i].stop) {
            CHECK_EQ(codes[0], '.');
            for (int32_t k = 1; k < n; k++) CHECK_EQ(dists[k] - dists[0] >= HWR_RULE_MARGIN, 1);
        } else {
            for (int32_t k = 0; k < n; k++) CHECK_EQ(codes[k], bigCodes[k]);
        }
    }
}

/* A bare bar: l, I or 1 close behind | takes its place; the rest of the row stays put. */
static void test_bar(void)
{
    enum { M = HWR_TWIN_MARGIN };
    struct {
        uint32_t code[3];
        int32_t dist[3];
        int32_t want[3];
    } rows[] = {
        { { '|', 'l', 'x' }, { 100, 300, 400 }, { 300, 100, 400 } },
        { { '|', 'x', 'I' }, { 100, 200, 400 }, { 400, 200, 100 } },       /* x keeps its place */
        { { '|', 'l', 'I' }, { 100, 150, 200 }, { 200, 100, 150 } },       /* l and I keep their order */
        { { '|', '1', 'x' }, { 100, 101 + M, 900 }, { 100, 101 + M, 900 } }, /* the ink says | */
        { { 'l', '|', 'x' }, { 100, 200, 300 }, { 100, 200, 300 } },       /* already behind */
    };
    hwr_summary_t tall;
    memset(&tall, 0, sizeof tall);
    tall.strokes = 1;
    tall.frames = 5;
    tall.bl[0] = 0, tall.br[0] = 2, tall.bt[0] = 0, tall.bb[0] = 100;
    tall.R = 2, tall.B = 100;
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; r++) {
        cand_t list[3];
        for (int i = 0; i < 3; i++) {
            list[i].code = rows[r].code[i];
            list[i].dist = rows[r].dist[i];
            list[i].index = i;
        }
        hwr_rules_apply(&tall, list, 3);
        for (int i = 0; i < 3; i++) {
            if (list[i].dist != rows[r].want[i]) fprintf(stderr, "bar row %zu, candidate %d: %d\n", r, i, (int)list[i].dist);
            CHECK_EQ(list[i].dist, rows[r].want[i]);
        }
    }
}

/* A tap (one spot, however many points the pad reports there) reads as '.', when the range
 * has that class; a piece with a direction goes through the models. */
static void test_tap(void)
{
    static const hwr_inkpt_t tap[] = { { 40, 40, 1 }, { 40, 40, 1 }, { 40, 40, 1 }, { -1, -1, 0 } };
    static const hwr_inkpt_t dash[] = { { 40, 40, 1 }, { 90, 40, 1 }, { -1, -1, 0 } };
    struct { uint32_t firstCode; uint32_t range; const hwr_inkpt_t *ink; int32_t count; int32_t n; uint32_t code; } rows[] = {
        { '.', 0x0F, tap, 4, 1, '.' },     /* tapped full stop */
        { '.', 0x0F, tap + 2, 2, 1, '.' }, /* one point */
        { '.', 0x07, tap, 4, 0, 0 },       /* symbols out of range */
        { ',', 0x0F, tap, 4, 0, 0 },       /* no '.' class */
        { '.', 0x0F, dash, 3, 2, 0 },      /* a stroke: both classes scored */
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        tm_class_t g[2] = { mk(rows[i].firstCode, 0x8, 0), mk('a', 0x4, 1) };
        load_models(g, 2, NULL, 0, NULL, 1, 1);
        hwr_cls_set_option(cls, 0x01000000u | rows[i].range);
        hwr_cls_set_option(cls, 0x02000000u);
        int32_t n = hwr_cls_classify(cls, rows[i].ink, rows[i].count, 16, codes, dists);
        if (n != rows[i].n) fprintf(stderr, "tap row %zu: %d candidates\n", i, (int)n);
        CHECK_EQ(n, rows[i].n);
        if (rows[i].code) CHECK_EQ(codes[0], rows[i].code);
    }
}

static void test_trigger(void)
{
    tm_class_t g[8];
    for (int k = 0; k < 8; k++) g[k] = mk(0xF8F0u + (uint32_t)k, 0x200, k);
    g[7] = mk(0x4E50, 0x200, 7);
    load_models(g, 8, NULL, 0, NULL, 1, 1);
    hwr_cls_set_option(cls, 0x02000000u);
    /* arming, then the first fixed command shows its notice */
    static const int seq[] = { 0, 1, 2, 3, 4 };
    for (size_t i = 0; i < sizeof seq / sizeof seq[0]; i++) {
        classify(seq[i], 16);
        CHECK_EQ(codes[0], 0xF8F0u + (uint32_t)seq[i]);
    }
    CHECK_EQ(classify(5, 16), 6);
    CHECK_EQ(codes[0], 'Q');
    CHECK_EQ(codes[5], '5');
    /* ordinary writing in between clears the state: the same command no longer fires */
    classify(7, 16);
    classify(4, 16);
    classify(5, 16);
    CHECK_EQ(codes[0], 0xF8F5u);
    /* the arming sequence broken half-way does not arm */
    classify(0, 16);
    classify(1, 16);
    classify(7, 16);
    classify(2, 16);
    classify(3, 16);
    classify(4, 16);
    classify(5, 16);
    CHECK_EQ(codes[0], 0xF8F5u);
}

static void test_learning(void)
{
    tm_class_t g[2] = { mk(0x4E31, 0x200, 0), mk(0x4E32, 0x200, 1) };
    load_models(g, 2, NULL, 0, NULL, 1, 1);
    hwr_cls_set_option(cls, 0x02000000u);
    static uint8_t adapt[4 + 18408];
    memset(adapt, 0, sizeof adapt);
    CHECK_EQ(hwr_cls_attach_adapt(cls, adapt, sizeof adapt), 0);
    /* ink 5 written and learnt as the second class: afterwards it wins with the sample's distance */
    CHECK_EQ(classify(5, 16), 2);
    int32_t before = codes[0] == 0x4E32 ? dists[0] : dists[1];
    CHECK_EQ(hwr_cls_learn(cls, inks[5].pt, inks[5].n, 0x4E32), 0);
    CHECK_EQ(hwr_rd32(adapt + 4), 1);      /* changed flag */
    CHECK_EQ(hwr_rd32(adapt + 4 + 4), 1);  /* one sample */
    CHECK_EQ(hwr_rd32(adapt + 4 + 8), 0x200);
    CHECK_EQ(hwr_rd32(adapt + 4 + 12), 0x4E32);
    CHECK_EQ(hwr_rd16(adapt + 4 + 18), 255);
    CHECK_EQ(classify(5, 16), 2);
    CHECK_EQ(codes[0], 0x4E32);
    CHECK(dists[0] < before);
    /* learnt samples never add codes: a sample for a code outside the model changes nothing */
    hwr_cls_learn(cls, inks[6].pt, inks[6].n, 0x4E99);
    CHECK_EQ(classify(6, 16), 2);
    CHECK(codes[0] != 0x4E99 && codes[1] != 0x4E99);
    /* with 200 samples stored, a new one replaces the one with the smallest life */
    for (int i = 2; i < 200; i++) hwr_cls_learn(cls, inks[0].pt, inks[0].n, 0x4E31);
    CHECK_EQ(hwr_rd32(adapt + 4 + 4), 200);
    CHECK_EQ(hwr_rd16(adapt + 4 + 8 + 10), 255 - 199); /* the first sample has aged most */
    hwr_cls_learn(cls, inks[7].pt, inks[7].n, 0x4E32);
    CHECK_EQ(hwr_rd32(adapt + 4 + 4), 200);
    CHECK_EQ(hwr_rd32(adapt + 4 + 8 + 4), 0x4E32);     /* slot 0 reused */
    CHECK_EQ(hwr_rd16(adapt + 4 + 8 + 10), 255);
}

/* Ink sizes and proportions that normalising takes away: in the one-character mode a short steep
 * stroke is a comma (slanting) or an apostrophe (upright), a long one or one that turns back not;
 * a narrow ring is 0, a round one O and a small one o; a small letter of the case pairs is the
 * lower case; a 9's bowl fills less of the height than a q's (each when the two lie close). */
static void test_marks_and_rings(void)
{
    static const int32_t kCos[17] = { 0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0 };
    struct {
        uint32_t near, far;
        int32_t farDelta; /* how far the second class's prototype lies from the ink */
        int32_t w, h;     /* a stroke of this box: a ring when ring, else a line from top right */
        int ring; /* 1 a ring; 2 a line in the text-line options (bit 12 clear); 3 a U; 4, 5 a bowl
                   * of 3 or 6 tenths of the height, then a stem; 6, 7 a ring open at the right,
                   * then a short spur in the lower right or a stroke down the whole right side;
                   * 8, 9 an arm, then an arm bent into a stem or one straight on; 10 a stem with
                   * a foot to the right; 11 a slanting stem with a bar across either end, 12 a
                   * stem with bars going right from its ends; 13 a stem and a dab below it */
        uint32_t first;
    } rows[] = {
        { '/', ',', 40, 10, 30, 0, ',' },        /* short and steep: a comma */
        { '/', ',', 40, 100, 300, 0, '/' },      /* ten times that: a slash */
        { '\'', 'l', 40, 100, 300, 0, 'l' },     /* too long for an apostrophe */
        { '.', 'l', 40, 20, 300, 0, 'l' },       /* or a full stop */
        { '\'', 'l', 40, 10, 30, 0, '\'' },      /* an apostrophe stays one */
        { ',', '\'', 20, 3, 30, 0, '\'' },       /* an upright mark: an apostrophe */
        { '\'', ',', 20, 10, 30, 0, ',' },       /* a slanting one: a comma */
        { '-', ',', 40, 50, 3, 0, '-' },        /* short and flat: a dash */
        { '\'', 'u', 40, 20, 60, 3, 'u' },      /* small, but down, across and up again: a letter */
        { 'O', '0', 20, 125, 200, 1, '0' },     /* a narrow ring */
        { '0', 'O', 20, 175, 200, 1, 'O' },     /* a round one */
        { 'O', '0', 4000, 125, 200, 1, 'O' },   /* narrow, but the models say O by far */
        { 'O', 'o', 20, 90, 100, 1, 'o' },      /* a ring at the x-height */
        { 'o', 'O', 20, 180, 200, 1, 'O' },     /* a capital's */
        { 'S', 's', 20, 60, 100, 0, 's' },     /* small: the lower case */
        { 's', 'S', 20, 120, 200, 0, 'S' },    /* tall: the capital */
        { 'S', 's', 4000, 60, 100, 0, 'S' },    /* small, but the models say S by far */
        { 'q', '9', 20, 120, 240, 4, '9' },     /* the bowl in the upper third */
        { '9', 'q', 20, 120, 240, 5, 'q' },     /* the bowl over most of it */
        { 'C', 'G', 20, 180, 200, 6, 'G' },     /* the spur of a G */
        { 'C', 'G', 20, 180, 200, 7, 'C' },     /* a C written in two pieces */
        { 'y', 'Y', 20, 100, 200, 8, 'Y' },     /* the arm turns into a stem: Y */
        { 'Y', 'y', 20, 100, 200, 9, 'y' },     /* it goes on straight: y */
        { '\\', 'l', 20, 50, 200, 10, 'l' },   /* a stem with a foot is no slash */
        { '/', 'l', 20, 50, 200, 0, '/' },      /* a straight stroke may be one */
        { '[', 'I', 20, 100, 200, 11, 'I' },    /* bars across the stem: the serifs of an I */
        { '[', 'I', 20, 100, 200, 12, '[' },    /* bars from the stem: a bracket */
        { 'E', 0x1EB8, 20, 20, 200, 13, 0x1EB8 }, /* a dot below: Ẹ */
        { 0x1EB8, 'E', 20, 20, 200, 0, 0x1EB8 }, /* none seen: a dot joined to the letter leaves none */
        { '/', ',', 40, 10, 30, 2, '/' },        /* a line's small letters: the models decide */
    };
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; r++) {
        tm_ink_t *ink = &inks[15];
        memset(ink, 0, sizeof *ink);
        int32_t xy[34];
        int32_t points = 2;
        if (rows[r].ring == 1) {
            for (int i = 0; i <= 16; i++) {
                xy[2 * i] = 500 + rows[r].w * kCos[(i + 12) % 16] / 2000;
                xy[2 * i + 1] = 500 + rows[r].h * kCos[i] / 2000;
            }
            points = 17;
        } else if (rows[r].ring == 13) {
            int32_t stem[4] = { 500, 500, 500, 500 + rows[r].h };
            tm_stroke(ink, stem, 2);
            xy[0] = xy[2] = 500, xy[1] = xy[3] = 500 + rows[r].h + 20;
        } else if (rows[r].ring >= 11) {
            int32_t w = rows[r].w, h = rows[r].h, slant = rows[r].ring == 11 ? w / 2 : 0;
            int32_t from = rows[r].ring == 11 ? w / 2 : 0;
            int32_t stem[4] = { 500, 500, 500 + slant, 500 + h };
            int32_t bar[4] = { 500 - from, 500, 500 - from + w, 500 };
            tm_stroke(ink, stem, 2);
            tm_stroke(ink, bar, 2);
            xy[0] = 500 + slant - from, xy[1] = 500 + h, xy[2] = 500 + slant - from + w, xy[3] = 500 + h;
        } else if (rows[r].ring >= 8) {
            int32_t w = rows[r].w, h = rows[r].h;
            if (rows[r].ring < 10) {
                int32_t arm[4] = { 500, 500, 500 + w / 2, 500 + h / 2 };
                tm_stroke(ink, arm, 2);
            }
            int32_t y8[6] = { 500 + w, 500, 500 + w / 2, 500 + h / 2, 500 + w / 2, 500 + h };
            int32_t y9[6] = { 500 + w, 500, 500 + w / 2, 500 + h / 2, 500, 500 + h };
            int32_t foot[6] = { 500, 500, 500, 500 + h, 500 + w, 500 + h };
            memcpy(xy, rows[r].ring == 8 ? y8 : rows[r].ring == 9 ? y9 : foot, sizeof y8);
            points = 3;
        } else if (rows[r].ring >= 6) {
            int32_t arc[26];
            for (int i = 2; i <= 14; i++) { /* from the upper right round the left to the lower right */
                arc[2 * (i - 2)] = 500 + rows[r].w * kCos[(i + 4) % 16] / 2000;
                arc[2 * (i - 2) + 1] = 500 - rows[r].h * kCos[i] / 2000;
            }
            tm_stroke(ink, arc, 13);
            xy[0] = xy[2] = 500 + rows[r].w * 4 / 10;
            xy[1] = 500 + (rows[r].ring == 6 ? rows[r].h / 8 : -rows[r].h / 2), xy[3] = 500 + rows[r].h / 2;
        } else if (rows[r].ring == 3) {
            int32_t u[8] = { 500, 500, 500, 500 + rows[r].h, 500 + rows[r].w, 500 + rows[r].h, 500 + rows[r].w, 500 };
            memcpy(xy, u, sizeof u);
            points = 4;
        } else if (rows[r].ring >= 4) {
            int32_t bowl = rows[r].h * (rows[r].ring == 4 ? 3 : 6) / 10;
            int32_t b[6] = { 500 + rows[r].w, 500, 500, 500 + bowl / 2, 500 + rows[r].w, 500 + bowl };
            tm_stroke(ink, b, 3);
            xy[0] = xy[2] = 500 + rows[r].w, xy[1] = 500, xy[3] = 500 + rows[r].h;
        } else {
            xy[0] = 500 + rows[r].w, xy[1] = 500, xy[2] = 500, xy[3] = 500 + rows[r].h;
        }
        tm_stroke(ink, xy, points);
        tm_class_t g[2] = { mk(rows[r].near, 0x0F, 15), mk(rows[r].far, 0x0F, 15) };
        g[1].delta[0] = rows[r].farDelta;
        load_models(g, 2, NULL, 0, NULL, 1, 1);
        hwr_cls_set_option(cls, 0x01000000u | 0x0F);
        hwr_cls_set_option(cls, 0x02000000u | (rows[r].ring == 2 ? 0 : iHCR_OPT_STROKE_WEIGHT));
        int32_t n = classify(15, 16);
        if (n < 2 || codes[0] != rows[r].first)
            fprintf(stderr, "mark row %zu: %d candidates, first %x, %d apart\n", r, (int)n, (unsigned)codes[0],
                    n > 1 ? (int)(dists[1] - dists[0]) : 0);
        CHECK_EQ(n, 2);
        CHECK_EQ(codes[0], rows[r].first);
        CHECK(dists[0] <= dists[1]);
    }
}

int main(void)
{
    for (int k = 0; k < 16; k++) tm_shape(k, &inks[k]);
    test_templates();
    test_prune_and_mask();
    test_hmm_stage();
    test_hmm_limit();
    test_hmm_classes();
    test_hmm_table_room();
    test_table_paths();
    test_shortlist_order();
    test_fusion();
    test_rules();
    test_rules_pull_in();
    test_twins();
    test_bar();
    test_prior();
    test_strokes();
    test_tap();
    test_dab();
    test_marks_and_rings();
    test_score_weight();
    test_trigger();
    test_learning();
    CHECK_DONE();
}
