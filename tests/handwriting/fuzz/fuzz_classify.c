/* libFuzzer target: arbitrary ink (and option words) classified against an image with
 * every model: the main record's transform and Gaussian selection, HMM rescoring and
 * fusion, the geometric distance of the best candidates. */
#include "fuzz_image.h"
#include "hwr_classifier.h"

static void write_seeds(void)
{
    static uint8_t buf[4 + 4 * FX_POINTS_MAX];
    static fx_pad_t pad;
    char name[32];
    for (int k = 0; k < FZ_CLASSES; k++) {
        buf[0] = (uint8_t)(k & 1 ? 0x11 : 0x01); /* the HMM stage, with pruning by turns */
        buf[1] = (uint8_t)(k & 2 ? 0x30 : 0x00); /* both fusion corrections */
        buf[2] = (uint8_t)(10 + k);
        buf[3] = (uint8_t)(9 + k);
        pad.n = 0;
        fx_place(&pad, &fz_inks[k], 0, 0, 1, 1);
        snprintf(name, sizeof name, "class-%d", k);
        fz_seed(name, buf, fz_put_ink(buf, 4, sizeof buf, &pad));
    }
}

FZ_INITIALIZE(0, write_seeds)

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4) return 0;
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    uint8_t *inst = hwr_instance();
    hwr_resource_load(inst, fx_image, fx_image_len);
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
    for (int32_t i = 0; i < k && i < 4; i++) {
        int32_t gd;
        hwr_cls_geo_distance(c, geo, codes[i], &gd);
    }
    return 0;
}
