/* libFuzzer target: the plausibility rules on arbitrary ink. The ink's summary (strokes,
 * frames, stroke boxes and ends) is judged by the rule of every code that has one (ASCII,
 * its full-width forms, the CJK ones) and applied to a candidate list of those codes.
 * Input: a frame count byte, then 4 bytes a point. Seeds: the fixture's inks. */
#include "fuzz_image.h"
#include "hwr_rules.h"

static void write_seeds(void)
{
    static uint8_t buf[1 + 4 * FX_POINTS_MAX];
    static fx_pad_t pad;
    char name[32];
    for (int k = 0; k < FZ_CLASSES; k++) {
        pad.n = 0;
        fx_place(&pad, &fz_inks[k], 0, 0, 1, 1);
        buf[0] = (uint8_t)(3 * k);
        snprintf(name, sizeof name, "rules-%d", k);
        fz_seed(name, buf, fz_put_ink(buf, 1, sizeof buf, &pad));
    }
}

FZ_INITIALIZE(-1, write_seeds)

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    static iHCR_POINT_T raw[FX_POINTS_MAX];
    static hwr_inkpt_t pts[FX_POINTS_MAX];
    static hwr_pt16_t piece[HWR_PIECE_MAX];
    int n = fz_get_ink(data + 1, size - 1, raw, FX_POINTS_MAX);
    for (int i = 0; i < n; i++) {
        pts[i].pen = !(raw[i].x == -1 && raw[i].y == -1);
        pts[i].x = pts[i].pen ? raw[i].x : -1;
        pts[i].y = pts[i].pen ? raw[i].y : -1;
    }
    int32_t np = hwr_normalise(pts, n, piece, HWR_PIECE_MAX, 0x8000030Fu, 1);
    hwr_summary_t s;
    hwr_summary_compute(piece, np, &s);
    s.frames = data[0];
    static cand_t list[128];
    int32_t k = 0;
    static const uint32_t cjk[] = { 0x4E00u, 0x4E86u, 0x513Fu, 0xFE64u, 0xFE65u, 0xFF01u, 0xFF0Fu, 0xFF1Fu,
                                    0xFF41u, 0xFF5Eu, 0x80001042u };
    for (uint32_t c = 33; c < 127 && k < 128; c++, k++) {
        list[k].code = c;
        list[k].dist = (int32_t)(c * 97 % 5000);
        list[k].index = k;
        if (hwr_rule_penalties(&s, c) < 0) abort();
    }
    for (size_t i = 0; i < sizeof cjk / sizeof cjk[0] && k < 128; i++, k++) {
        list[k].code = cjk[i];
        list[k].dist = (int32_t)(i * 1000);
        list[k].index = k;
    }
    hwr_rules_apply(&s, list, k);
    for (int32_t i = 0; i < k; i++)
        if (list[i].dist < 0 || list[i].dist > 0x3FFFFFFF) abort();
    return 0;
}
