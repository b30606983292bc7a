/* libFuzzer target: arbitrary caller-owned memories (user word store and adaptation
 * memory, in buffers of exactly the size passed) used by learning, prediction and
 * recognition. */
#include <stdlib.h>
#include <string.h>
#include "api_fixture.h"

static int ready;
static tm_ink_t inks[4];

static void build(void)
{
    tm_class_t c[4];
    for (int k = 0; k < 4; k++) {
        tm_shape(k, &inks[k]);
        c[k] = fx_class(0x4E00u + (uint32_t)k, &inks[k]);
    }
    static const uint16_t codes[] = { 1, 0x4E00, 0x4E01 };
    static const int8_t scores[] = { -30, -5, -9 };
    static const uint16_t pairs[][2] = { { 0x4E00, 0x4E01 } };
    static const int8_t ps[] = { -1 };
    fx_lm_t lm = { codes, scores, 3, pairs, ps, 1 };
    if (fx_build(c, 4, &lm) != 0) abort();
    ready = 1;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ready) build();
    if (size < 2) return 0;
    if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    /* the first byte splits the input between the two memories */
    size_t split = 1 + (size - 1) * data[0] / 256;
    size_t wlen = split - 1, dlen = size - split;
    uint8_t *words = malloc(wlen ? wlen : 1), *adapt = malloc(dlen ? dlen : 1);
    memcpy(words, data + 1, wlen);
    memcpy(adapt, data + split, dlen);
    iHCR_LoadUserWord(words, (int)wlen);
    iHCR_LoadUserDict(adapt, (int)dlen);
    unsigned short w[3] = { 0x4E00, 0x4E01, (unsigned short)(data[size - 1] | 0x4E00) };
    iHCR_LearnWord(w, 3);
    unsigned short out[16];
    iHCR_Predict(w, 1, out, 16);
    fx_pad_t pad;
    pad.n = 0;
    fx_place(&pad, &inks[data[0] & 3], 0, 0, 1, 1);
    iHCR_LearnChar(pad.pt, pad.n, 0x4E00 + (data[size - 1] & 3));
    int rc = iHCR_Recognize(pad.pt, pad.n, out, 16);
    if (rc < 0) abort();
    iHCR_Exit();
    free(adapt);
    free(words);
    return 0;
}
