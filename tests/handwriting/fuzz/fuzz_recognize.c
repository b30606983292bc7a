/* libFuzzer target: arbitrary caller ink through iHCR_Recognize in every writing mode,
 * against an image with every model (transform, Gaussian selection, HMM rescoring, the
 * geometric model of the line modes), units, the iteration mark and a language model.
 * Input: mode, options, candidates, max, then 4 bytes a point. */
#include "fuzz_image.h"

static const unsigned modes[4] = { iHCR_MODE_CHAR, iHCR_MODE_LINE, iHCR_MODE_FREE, iHCR_MODE_AREA };

static void write_seeds(void)
{
    static uint8_t buf[4 + 4 * FX_POINTS_MAX];
    static fx_pad_t pad;
    char name[32];
    for (int m = 0; m < 4; m++)
        for (int k = 0; k < FZ_CLASSES; k += m == 0 ? 1 : 3) {
            pad.n = 0;
            int chars = m == 0 ? 1 : 3;
            for (int c = 0; c < chars; c++) fx_place(&pad, &fz_inks[(k + c) % FZ_CLASSES], 280 * c, 0, 1, 1);
            buf[0] = (uint8_t)m;
            buf[1] = (uint8_t)(k & 1); /* both ranges */
            buf[2] = (uint8_t)k;
            buf[3] = 63;
            size_t len = fz_put_ink(buf, 4, sizeof buf, &pad);
            snprintf(name, sizeof name, "mode%d-%d", m, k);
            fz_seed(name, buf, len);
        }
}

FZ_INITIALIZE(0, write_seeds)

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4) return 0;
    if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    iHCR_SetParam(iHCR_PARAM_MODE, modes[data[0] & 3]);
    iHCR_SetParam(iHCR_PARAM_RANGE, data[1] & 1 ? iHCR_RANGE_HMI : iHCR_RANGE_DEFAULT);
    /* the HMM stage, pruning and both fusion corrections by turns */
    static const unsigned options[4] = { 1u, 0x1011u, 0x2001u, 0x3013u };
    iHCR_SetParam(iHCR_PARAM_OPTIONS, options[(data[1] >> 1) & 3]);
    iHCR_SetParam(iHCR_PARAM_CANDIDATES, 10u + data[2] % 11u);
    int max = 1 + data[3];
    size_t n = (size - 4) / 4;
    iHCR_POINT_T *pts = malloc((n ? n : 1) * sizeof *pts); /* exact size: overreads are caught */
    fz_get_ink(data + 4, size - 4, pts, (int)n);
    unsigned short *out = malloc((size_t)max * sizeof *out);
    int rc = iHCR_Recognize(pts, (int)n, out, max);
    if (n == 0 && rc != -3) abort();
    if (rc > max || rc < -3 || rc == -1 || rc == -2) abort();
    if (rc > 0 && out[rc - 1] == 0) abort(); /* never ends on a separator */
    if (rc > 0 && (data[0] & 3) == 0)
        for (int i = 0; i < rc; i++)
            if (out[i] == 0) abort(); /* no separators for single characters */
    free(out);
    free(pts);
    iHCR_Exit();
    return 0;
}
