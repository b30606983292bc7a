/* libFuzzer target: any byte string as a resource image, then the paths that read it. */
#include "fuzz_image.h"
#include "hwr_classifier.h"

/* Seeds: images with every section kind, constants ordinary and at their extremes, and
 * with a few of the models. */
static void write_seeds(void)
{
    static const int32_t slotSets[] = { 0, 1, 2, 4, 8 };
    fz_seed_images("loader", slotSets, 5);
}

FZ_INITIALIZE(-1, write_seeds)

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
