/* libFuzzer target: arbitrary contexts and capacities through iHCR_Predict, with and
 * without learnt word pairs, plus homophones and conversion of arbitrary codes. */
#include <stdlib.h>
#include <string.h>
#include "api_fixture.h"

/* Keeps the image across calls, since libFuzzer runs the target many times in one process. */
static int ready;

static void build(void)
{
    static uint16_t codes[64];
    static int8_t scores[64], ps[200];
    static uint16_t pairs[200][2];
    int np = 0;
    codes[0] = 1;
    for (int i = 1; i < 64; i++) {
        /* Codes come out strictly ascending: 1, then 0x3001 to 0x3007, then 0x4E18 (i = 8) upwards
           in steps of 3. */
        codes[i] = (uint16_t)(i < 8 ? 0x3000 + i : 0x4E00 + i * 3); /* some punctuation too */
        scores[i] = (int8_t)-(i % 40);
    }
    /* Each a yields 13 values of b, so the 200 slots fill during the sixteenth, a = 46; pairs stay
       ordered by first code, then second. */
    for (int a = 1; a < 64 && np < 200; a += 3)
        for (int b = 1; b < 64 && np < 200; b += 5) {
            pairs[np][0] = codes[a];
            pairs[np][1] = codes[b];
            ps[np++] = (int8_t)-((a * b) % 50);
        }
    fx_lm_t lm = { codes, scores, 64, (const uint16_t(*)[2])pairs, ps, np };
    if (fx_build(NULL, 0, &lm) != 0) abort();
    ready = 1;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ready) build();
    if (size < 3) return 0;
    if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    static uint8_t store[8016];
    /* Cleared on every run so that words learnt from one input cannot influence the next and a
       failure reproduces alone. */
    memset(store, 0, sizeof store);
    int learn = data[0] & 1;
    if (learn) iHCR_LoadUserWord(store, sizeof store);
    /* Ranges from 0 to 1023, so capacities above the 256-result ceiling checked below occur too. */
    int max = data[1] | (data[2] & 3) << 8;
    size_t n = (size - 3) / 2;
    unsigned short *ctx = malloc((n ? n : 1) * sizeof *ctx);
    for (size_t i = 0; i < n; i++) ctx[i] = (unsigned short)(data[3 + 2 * i] | data[4 + 2 * i] << 8);
    if (learn && n >= 2) iHCR_LearnWord(ctx, (unsigned)(n > 9 ? 9 : n));
    unsigned short *out = malloc((size_t)(max > 0 ? max : 1) * sizeof *out);
    int rc = iHCR_Predict(ctx, (int)n, out, max);
    if (n == 0 || max == 0) {
        if (rc != -3) abort();
    } else {
        if (rc < 0 || rc > max || rc > 256) abort();
        for (int i = 0; i < rc; i++)
            for (int j = i + 1; j < rc; j++)
                if (out[i] == out[j]) abort();
    }
    /* Reuses out, whose allocation holds at least one entry, hence the capacity of 1 passed when
       max is 0. */
    for (size_t i = 0; i < n && i < 4; i++) {
        iHCR_Simp2Trad(ctx[i]);
        iHCR_Trad2Simp(ctx[i]);
        int h = iHCR_GetHomophone(ctx[i], out, max > 0 ? max : 1);
        if (h < 1 || h > (max > 0 ? max : 1)) abort();
    }
    free(out);
    free(ctx);
    iHCR_Exit();
    return 0;
}
