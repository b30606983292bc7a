/* libFuzzer target: arbitrary caller ink through iHCR_Recognize in every writing mode,
 * against a fixed image with models, units, the iteration mark and a language model. */
#include <stdlib.h>
#include <string.h>
#include "api_fixture.h"

static int ready;

static void build(void)
{
    static tm_ink_t inks[10];
    tm_class_t c[10];
    for (int k = 0; k < 10; k++) {
        tm_shape(k, &inks[k]);
        c[k] = fx_class(k < 6 ? 0x4E00u + (uint32_t)k : (uint32_t)".,1o"[k - 6], &inks[k]);
    }
    c[3].code = 0x80001042u;
    c[4].code = 0x3005u;
    c[5].code = 0x80001109u;
    static const uint16_t codes[] = { 1, 0x4E00, 0x4E01, 0x4E02 };
    static const int8_t scores[] = { -30, -5, -9, -12 };
    static const uint16_t pairs[][2] = { { 0x4E00, 0x4E01 }, { 0x4E01, 0x4E02 } };
    static const int8_t ps[] = { -1, -2 };
    fx_lm_t lm = { codes, scores, 4, pairs, ps, 2 };
    if (fx_build(c, 10, &lm) != 0) abort();
    ready = 1;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ready) build();
    if (size < 4) return 0;
    static const unsigned modes[4] = { 4096, 8193, 8194, 8195 };
    if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    iHCR_SetParam(2, modes[data[0] & 3]);
    iHCR_SetParam(0, data[1] & 1 ? 0x8000030Fu : 0x80000200u);
    iHCR_SetParam(3, 10u + data[2] % 11u);
    int max = 1 + data[3];
    size_t n = (size - 4) / 4;
    iHCR_POINT_T *pts = malloc((n ? n : 1) * sizeof *pts); /* exact size: overreads are caught */
    for (size_t i = 0; i < n; i++) {
        pts[i].x = (short)(data[4 + 4 * i] | data[5 + 4 * i] << 8);
        pts[i].y = (short)(data[6 + 4 * i] | data[7 + 4 * i] << 8);
    }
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
