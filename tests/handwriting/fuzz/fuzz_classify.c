/* libFuzzer target: arbitrary ink (and option words) classified against a fixed model. */
#include <stdlib.h>
#include <string.h>
#include "hwr_classifier.h"
#include "testmodel.h"

static uint8_t *image;
static size_t imageLen;

static void build(void)
{
    static tm_ink_t inks[12];
    tm_class_t cls[12];
    for (int k = 0; k < 12; k++) {
        tm_shape(k, &inks[k]);
        memset(&cls[k], 0, sizeof cls[k]);
        cls[k].code = k < 6 ? (uint32_t)"1Cf;:!"[k] : 0x4E00u + (uint32_t)k;
        cls[k].mask = 0x300;
        cls[k].ink = &inks[k];
    }
    hwrw_buf_t b;
    hwrw_init(&b);
    size_t at = hwrw_begin(&b, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&b, HWR_SUB_GMM);
    tm_gmm_record(&b, cls, 12, 1, 3);
    hwrw_end(&b, s);
    s = hwrw_begin(&b, HWR_SUB_HMM);
    tm_hmm_record(&b, cls, 12, NULL, 2);
    hwrw_end(&b, s);
    hwrw_end(&b, at);
    image = b.data;
    imageLen = b.len;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!image) build();
    if (size < 4) return 0;
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    uint8_t *inst = hwr_instance();
    hwr_resource_load(inst, image, (int32_t)imageLen);
    hwr_cls_t *c = hwr_classifier(inst);
    uint32_t opts = (uint32_t)data[0] | (uint32_t)data[1] << 8;
    hwr_cls_set_option(c, 0x02000000u | (opts & 0x3013u));
    hwr_cls_set_option(c, 0x03000000u | (data[2] % 60u));
    size_t n = (size - 4) / 4;
    if (n > 1024) n = 1024;
    static hwr_inkpt_t pts[1024];
    for (size_t i = 0; i < n; i++) {
        int16_t x = (int16_t)(data[4 + 4 * i] | data[5 + 4 * i] << 8);
        int16_t y = (int16_t)(data[6 + 4 * i] | data[7 + 4 * i] << 8);
        pts[i].x = x;
        pts[i].y = y;
        pts[i].pen = !(x == -1 && y == -1);
    }
    uint32_t codes[64];
    int32_t dists[64];
    int32_t want = 1 + data[3] % 60;
    int32_t k = hwr_cls_classify(c, pts, (int32_t)n, want, codes, dists);
    if (k < 0 || k > want) abort();
    for (int32_t i = 1; i < k; i++)
        if (dists[i] < dists[i - 1] && codes[0] < 0xF8F0u) abort(); /* best first */
    static hwr_ink_t ink;
    hwr_ink_reset(&ink);
    hwr_ink_add_stroke(&ink, pts, (int32_t)n);
    int16_t geo[8];
    hwr_feature_geo(pts, (int32_t)n, data[1] * 10, data[2] * 10 - 100, geo);
    return 0;
}
