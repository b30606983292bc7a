/* Resource loading: section kinds, model records, the n-gram model, the caller
 * memories, and images truncated or corrupted at every offset. */
#include <string.h>
#include "check.h"
#include "hwr_classifier.h"
#include "testmodel.h"

static uint8_t *inst;
static hwr_cls_t *cls;
static hwr_dict_t *dict;

static int load(const hwrw_buf_t *b)
{
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    inst = hwr_instance();
    cls = hwr_classifier(inst);
    dict = hwr_dictionary(inst);
    return hwr_resource_load(inst, b->data, (int32_t)b->len);
}

static tm_ink_t inks[4];
static tm_class_t classes[4];

static void gmm_sub(hwrw_buf_t *b)
{
    size_t at = hwrw_begin(b, HWR_SUB_GMM);
    tm_gmm_record(b, classes, 4, 1, 10);
    hwrw_end(b, at);
}

static void chn_section(hwrw_buf_t *b, const char *outer)
{
    static const uint16_t codes[] = { 1, 'a', 'b', 'c' };
    static const int8_t sc[] = { -20, -5, -6, -7 };
    static const uint16_t pairs[][2] = { { 'a', 'b' }, { 'a', 'c' } };
    static const int8_t ps[] = { -1, -3 };
    size_t o = outer ? hwrw_begin(b, outer) : 0;
    size_t at = hwrw_begin(b, HWR_SUB_NGRAM);
    tm_chn(b, codes, sc, 4, pairs, ps, 2);
    hwrw_end(b, at);
    if (outer) hwrw_end(b, o);
}

/* An image of one "hwr" section (the layout-3 "gmm" model, and with hmm set also a
 * layout-4 "hmm" model) and one "lms" section. */
static void image_of(hwrw_buf_t *b, int hmm)
{
    hwrw_init(b);
    size_t at = hwrw_begin(b, HWR_SECTION_MODELS);
    gmm_sub(b);
    if (hmm) {
        size_t h = hwrw_begin(b, HWR_SUB_HMM);
        tm_hmm_record(b, classes, 4, NULL, 10);
        hwrw_end(b, h);
    }
    hwrw_end(b, at);
    chn_section(b, "lms");
}

static void full_image(hwrw_buf_t *b) { image_of(b, 0); }

static void test_sections(void)
{
    hwrw_buf_t b;
    /* bare "gmm": a model payload running to the end of the image */
    hwrw_init(&b);
    gmm_sub(&b);
    CHECK_EQ(load(&b), 1);
    CHECK(hwr_cls_model(cls, HWR_SLOT_GMM) != NULL);
    CHECK_EQ(hwr_cls_model(cls, HWR_SLOT_GMM)->numLex, 4);
    CHECK_EQ(cls->range, 0x80000200u & ~0x0F000000u);
    CHECK_EQ(cls->options, 1);
    CHECK_EQ(cls->limit, 10);
    hwrw_release(&b);

    /* "csv" before "hwr": ignored */
    hwrw_init(&b);
    size_t c = hwrw_begin(&b, "csv");
    hwrw_bytes(&b, "gmm\nxxxx", 8);
    hwrw_end(&b, c);
    size_t h = hwrw_begin(&b, HWR_SECTION_MODELS);
    gmm_sub(&b);
    hwrw_end(&b, h);
    CHECK_EQ(load(&b), 1);
    CHECK(hwr_cls_model(cls, HWR_SLOT_GMM) != NULL);
    hwrw_release(&b);

    /* unknown first section: everything goes to the language-model loader */
    hwrw_init(&b);
    size_t u = hwrw_begin(&b, "xyz");
    hwrw_i32(&b, 0);
    hwrw_end(&b, u);
    chn_section(&b, NULL);
    gmm_sub(&b);
    CHECK_EQ(load(&b), 0);
    CHECK(hwr_cls_model(cls, HWR_SLOT_GMM) == NULL);
    CHECK(dict->lm != NULL);
    CHECK_EQ(dict->lm ? dict->lm->order : -1, 2);
    CHECK_EQ(dict->lm ? dict->lm->count[2] : -1, 2);
    hwrw_release(&b);

    /* unknown name without any chn: nothing loaded, no failure */
    hwrw_init(&b);
    hwrw_bytes(&b, "nothing here at all\n\0\0\0\0", 24);
    CHECK_EQ(load(&b), 0);
    CHECK(dict->lm == NULL);
    hwrw_release(&b);

    /* unknown layout version: consumes nothing, the slot stays empty, the others load */
    hwrw_init(&b);
    h = hwrw_begin(&b, HWR_SECTION_MODELS);
    gmm_sub(&b);
    size_t q = hwrw_begin(&b, HWR_SUB_HMM);
    hwrw_i32(&b, 7);
    hwrw_end(&b, q);
    hwrw_end(&b, h);
    CHECK_EQ(load(&b), 1);
    CHECK(hwr_cls_model(cls, HWR_SLOT_GMM) != NULL);
    CHECK(hwr_cls_model(cls, HWR_SLOT_HMM) == NULL);
    hwrw_release(&b);
}

static void test_ngram(void)
{
    hwrw_buf_t b;
    full_image(&b);
    load(&b);
    CHECK(dict->lm != NULL);
    const hwr_ngram_t *lm = dict->lm;
    int32_t sc;
    uint32_t s = hwr_ngram_feed(lm, 0, 'a', &sc);
    CHECK_EQ(HWR_LM_LEVEL(s), 1);
    CHECK_EQ(sc, -5 * 2);
    uint32_t s2 = hwr_ngram_feed(lm, s, 'c', &sc); /* bigram a c */
    CHECK_EQ(HWR_LM_LEVEL(s2), 2);
    CHECK_EQ(sc, -3 * 2);
    hwr_ngram_feed(lm, s, 'a', &sc); /* no bigram a a: back-off -2 plus unigram -5 */
    CHECK_EQ(sc, (-2 - 5) * 2);
    hwr_ngram_feed(lm, s2, 'b', &sc); /* top level: shorter context c, which has no b */
    CHECK_EQ(sc, (-2 - 6) * 2);
    hwr_ngram_feed(lm, 0, 0x4E00, &sc); /* unknown character scores as code 1 */
    CHECK_EQ(sc, -20 * 2);
    /* the scale comes from the image: a huge one saturates instead of overflowing */
    hwr_ngram_t wild = *lm;
    wild.scaleB = INT32_MAX;
    hwr_ngram_feed(&wild, 0, 'a', &sc);
    CHECK_EQ(sc, -INT32_MAX);
    wild.scaleB = INT32_MIN;
    hwr_ngram_feed(&wild, s, 'c', &sc);
    CHECK_EQ(sc, INT32_MAX);
    hwrw_release(&b);
}

static void test_memories(void)
{
    hwrw_buf_t b;
    full_image(&b);
    load(&b);
    static uint8_t adapt[4 + 18408];
    memset(adapt, 0xAB, sizeof adapt);
    CHECK_EQ(hwr_cls_attach_adapt(cls, adapt, 100), -1); /* too small for one model */
    CHECK_EQ(hwr_cls_attach_adapt(cls, adapt, sizeof adapt), 0);
    CHECK_EQ(hwr_rd32(adapt), 0x12345678);
    CHECK_EQ(hwr_rd32(adapt + 8), 0);
    /* a tagged buffer is used as it is */
    adapt[8] = 3;
    adapt[16] = 0x42;
    CHECK_EQ(hwr_cls_attach_adapt(cls, adapt, sizeof adapt), 0);
    CHECK_EQ(hwr_rd32(adapt + 8), 3);
    CHECK_EQ(adapt[16], 0x42);
    /* a corrupt sample count is cut to the 200 slots */
    adapt[8] = 0xFF; adapt[9] = 0x7F;
    CHECK_EQ(hwr_cls_attach_adapt(cls, adapt, sizeof adapt), 0);
    CHECK_EQ(hwr_rd32(adapt + 8), 200);

    static uint8_t store[8016 + 80];
    hwr_userstore_t us;
    memset(store, 0, sizeof store);
    CHECK_EQ(hwr_userstore_attach(&us, store, 8015), -1);
    CHECK(us.buf == NULL);
    CHECK_EQ(hwr_userstore_attach(&us, store, 8016), 0);
    CHECK_EQ(hwr_rd32(store + 4), 1000);
    CHECK_EQ(us.capacity, 1000);
    /* a capacity beyond the buffer is limited to what the buffer holds */
    store[4] = 0x10; store[5] = 0x27; /* 10000 */
    store[8] = 0x10; store[9] = 0x27;
    CHECK_EQ(hwr_userstore_attach(&us, store, 8016), 0);
    CHECK_EQ(us.capacity, 1000);
    CHECK_EQ(hwr_rd32(store + 8), 1000);
    hwrw_release(&b);
}

/* Every truncation and every single-byte corruption of a valid image must load
 * without reading outside it (ASan watches) and leave only well-formed models. */
static void test_damage(void)
{
    hwrw_buf_t b;
    image_of(&b, 1); /* both layouts */
    size_t n = b.len;
    uint8_t *copy = malloc(n);
    int loadedWhole = 0;
    for (size_t cut = 0; cut <= n; cut++) {
        uint8_t *img = malloc(cut ? cut : 1); /* exact size, so ASan sees any overrun */
        memcpy(img, b.data, cut);
        hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
        inst = hwr_instance();
        hwr_resource_load(inst, img, (int32_t)cut);
        const hwr_model_t *m = hwr_cls_model(hwr_classifier(inst), HWR_SLOT_GMM);
        const hwr_model_t *hm = hwr_cls_model(hwr_classifier(inst), HWR_SLOT_HMM);
        if (m) {
            CHECK(m->classes + m->numLex * m->classSize <= img + cut);
            loadedWhole += cut == n;
        }
        if (hm) CHECK(hm->classes + hm->numLex * hm->classSize <= img + cut);
        if (cut == n) CHECK(hm != NULL);
        free(img);
    }
    CHECK_EQ(loadedWhole, 1);
    static const uint8_t values[] = { 0x00, 0xFF, 0x80, 0x7F, 0x0A, 0x01 };
    int32_t codes[16], dists[16];
    for (size_t off = 0; off < n; off++) {
        for (size_t v = 0; v < sizeof values; v++) {
            memcpy(copy, b.data, n);
            copy[off] = values[v];
            hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
            inst = hwr_instance();
            hwr_resource_load(inst, copy, (int32_t)n);
            if (off % 97 == 0 && v == 1) { /* classification over a damaged model stays in bounds */
                hwr_cls_classify(hwr_classifier(inst), inks[0].pt, inks[0].n, 16, (uint32_t *)codes, dists);
                int32_t sc;
                hwr_dict_t *d = hwr_dictionary(inst);
                if (d->lm) hwr_ngram_feed(d->lm, hwr_ngram_feed(d->lm, 0, 'a', &sc), 'b', &sc);
            }
        }
    }
    free(copy);
    hwrw_release(&b);
}

/* The integrity section at the end is passed over: a sealed image loads as the plain one. */
static void test_sealed(void)
{
    hwrw_buf_t b;
    image_of(&b, 1);
    int plain = load(&b);
    const hwr_model_t *m = hwr_cls_model(cls, HWR_SLOT_GMM);
    int32_t gmmLen = m ? m->length : -1;
    int lm = dict->lm != NULL;
    hwrw_seal(&b);
    CHECK_EQ(hwrw_crc32((const uint8_t *)"123456789", 9), 0xCBF43926u);
    CHECK_EQ(load(&b), plain);
    CHECK(hwr_cls_model(cls, HWR_SLOT_GMM) && hwr_cls_model(cls, HWR_SLOT_GMM)->length == gmmLen);
    CHECK(hwr_cls_model(cls, HWR_SLOT_HMM) != NULL);
    CHECK_EQ(dict->lm != NULL, lm);
    CHECK(lm);
    hwrw_release(&b);
}

int main(void)
{
    for (int k = 0; k < 4; k++) {
        tm_shape(k, &inks[k]);
        memset(&classes[k], 0, sizeof classes[k]);
        classes[k].code = 'A' + (uint32_t)k;
        classes[k].mask = 0x200;
        classes[k].ink = &inks[k];
    }
    test_sections();
    test_ngram();
    test_memories();
    test_damage();
    test_sealed();
    CHECK_DONE();
}
