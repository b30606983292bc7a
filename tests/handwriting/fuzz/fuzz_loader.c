/* libFuzzer target: any byte string as a resource image, then the paths that read it. */
#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include "hwr_classifier.h"
#include "testmodel.h"

/* Writes a small valid image (models and a language model) as the first seed. */
static void write_seed(const char *path)
{
    static tm_ink_t inks[3];
    tm_class_t cls[3];
    for (int k = 0; k < 3; k++) {
        tm_shape(k, &inks[k]);
        memset(&cls[k], 0, sizeof cls[k]);
        cls[k].code = 'a' + (uint32_t)k;
        cls[k].mask = 0x200;
        cls[k].ink = &inks[k];
    }
    hwrw_buf_t b;
    hwrw_init(&b);
    size_t at = hwrw_begin(&b, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&b, HWR_SUB_GMM);
    tm_gmm_record(&b, cls, 3, 1, 3);
    hwrw_end(&b, s);
    s = hwrw_begin(&b, HWR_SUB_HMM);
    tm_hmm_record(&b, cls, 3, NULL, 2);
    hwrw_end(&b, s);
    hwrw_end(&b, at);
    static const uint16_t codes[] = { 1, 'a', 'b', 'c' };
    static const int8_t sc[] = { -20, -5, -6, -7 };
    static const uint16_t pairs[][2] = { { 'a', 'b' }, { 'a', 'c' }, { 'b', 'a' } };
    static const int8_t ps[] = { -1, -3, -2 };
    at = hwrw_begin(&b, HWR_SECTION_LM);
    s = hwrw_begin(&b, HWR_SUB_NGRAM);
    tm_chn(&b, codes, sc, 4, pairs, ps, 3);
    hwrw_end(&b, s);
    hwrw_end(&b, at);
    FILE *f = fopen(path, "wb");
    if (f) {
        fwrite(b.data, 1, b.len, f);
        fclose(f);
    }
    hwrw_release(&b);
}

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    const char *seed = getenv("HWR_FUZZ_SEED_OUT");
    if (seed) write_seed(seed);
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20)) return 0;
    uint8_t *img = malloc(size ? size : 1); /* exact size: any overrun is seen */
    memcpy(img, data, size);
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    uint8_t *inst = hwr_instance();
    hwr_resource_load(inst, img, (int32_t)size);
    hwr_cls_t *cls = hwr_classifier(inst);
    static const hwr_inkpt_t ink[] = { { 0, 0, 1 }, { 50, 80, 1 }, { 100, 10, 1 }, { -1, -1, 0 },
                                       { 20, 60, 1 }, { 90, 60, 1 }, { -1, -1, 0 } };
    uint32_t codes[16];
    int32_t dists[16];
    hwr_cls_set_option(cls, 0x02003011u);
    hwr_cls_classify(cls, ink, 7, 16, codes, dists);
    int16_t geo[8] = { 100, 50, 0, -50, 50, 120, 300, 10 };
    int32_t gd;
    hwr_cls_geo_distance(cls, geo, 'a', &gd);
    static uint8_t adapt[4 + 4 * 18408];
    memset(adapt, 0, sizeof adapt);
    if (hwr_cls_attach_adapt(cls, adapt, (int32_t)sizeof adapt) == 0) {
        hwr_cls_learn(cls, ink, 7, 'a');
        hwr_cls_classify(cls, ink, 7, 16, codes, dists);
    }
    hwr_dict_t *d = hwr_dictionary(inst);
    if (d->lm) {
        uint32_t s = 0;
        int32_t sc;
        for (size_t i = 0; i < 8 && i < size; i++) {
            s = hwr_ngram_feed(d->lm, s, (uint16_t)(data[i] * 131u), &sc);
            int32_t first, n;
            hwr_ngram_children(d->lm, s, &first, &n);
        }
    }
    free(img);
    return 0;
}
