/* libFuzzer target: arbitrary caller-owned memories (user word store and adaptation
 * memory, in buffers of exactly the size passed) used by learning, prediction and
 * recognition, with the main and the HMM model loaded (an adaptation memory of
 * 4 + 2 x 18,408 bytes). Input: the word store's size (2 bytes), the adaptation memory's
 * size (3 bytes, at most 4 + 4 x 18,408), a flag byte, then the bytes of the two buffers in
 * turn; what the input leaves out of them is zero (memories are mostly zeros: the seeds stay
 * small). Seeds: memories as the engine leaves them after learning, fresh ones and ones cut
 * short. */
#include "fuzz_image.h"
#include "hwr_resource.h"

#define ADAPT_SIZE (4 + 2 * HWR_ADAPT_BLOCK)

static void learn_some(void)
{
    fx_pad_t pad;
    for (int k = 0; k < FZ_CLASSES; k++) {
        pad.n = 0;
        fx_place(&pad, &fz_inks[k], 0, 0, 1, 1);
        iHCR_LearnChar(pad.pt, pad.n, (int)(fz_cls[(k + 1) % FZ_CLASSES].code & 0xFFFF));
        unsigned short w[3] = { 0x4E00, (unsigned short)(0x4E00 + k), 0x4EBA };
        iHCR_LearnWord(w, 2 + (unsigned)(k & 1));
    }
}

#define HEAD 6

static void seed(const char *name, const uint8_t *words, size_t wlen, const uint8_t *adapt, size_t alen, int flags)
{
    static uint8_t buf[HEAD + HWR_USERSTORE_MIN + ADAPT_SIZE];
    buf[0] = (uint8_t)wlen;
    buf[1] = (uint8_t)(wlen >> 8);
    buf[2] = (uint8_t)alen;
    buf[3] = (uint8_t)(alen >> 8);
    buf[4] = (uint8_t)(alen >> 16);
    buf[5] = (uint8_t)flags;
    memcpy(buf + HEAD, words, wlen);
    memcpy(buf + HEAD + wlen, adapt, alen);
    size_t len = HEAD + wlen + alen;
    while (len > HEAD && buf[len - 1] == 0) len--; /* the zeros at the end are implied */
    fz_seed(name, buf, len);
}

static void write_seeds(void)
{
    static uint8_t words[HWR_USERSTORE_MIN], adapt[ADAPT_SIZE];
    memset(words, 0, sizeof words);
    memset(adapt, 0, sizeof adapt);
    seed("fresh", words, sizeof words, adapt, sizeof adapt, 0);
    if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    iHCR_LoadUserWord(words, (int)sizeof words);
    iHCR_LoadUserDict(adapt, (int)sizeof adapt);
    learn_some();
    iHCR_Exit();
    seed("learnt", words, sizeof words, adapt, sizeof adapt, 1);
    seed("learnt-short-memory", words, sizeof words, adapt, HWR_ADAPT_BLOCK + 4, 2);
    seed("learnt-short-store", words, 4000, adapt, sizeof adapt, 3);
}

FZ_INITIALIZE(3, write_seeds) /* gmm and hmm */

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEAD) return 0;
    size_t wlen = (size_t)(data[0] | data[1] << 8);
    size_t dlen = (size_t)(data[2] | data[3] << 8 | data[4] << 16);
    if (dlen > 4 + 4 * HWR_ADAPT_BLOCK) return 0;
    int flags = data[5];
    if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    uint8_t *words = calloc(wlen ? wlen : 1, 1), *adapt = calloc(dlen ? dlen : 1, 1);
    size_t have = size - HEAD, wcopy = have < wlen ? have : wlen;
    memcpy(words, data + HEAD, wcopy);
    have -= wcopy;
    memcpy(adapt, data + HEAD + wcopy, have < dlen ? have : dlen);
    int wrc = iHCR_LoadUserWord(words, (int)wlen);
    int arc = iHCR_LoadUserDict(adapt, (int)dlen);
    if (wlen >= HWR_USERSTORE_MIN && wrc != 0) abort();
    if (dlen >= ADAPT_SIZE && arc != 0) abort();
    if (dlen > 0 && dlen < ADAPT_SIZE && arc == 0) abort(); /* too small for the two models */
    unsigned short w[3] = { 0x4E00, 0x4E8C, (unsigned short)(flags | 0x4E00) };
    iHCR_LearnWord(w, 2 + (unsigned)(flags & 1));
    unsigned short out[32];
    int p = iHCR_Predict(w, 1 + (flags >> 1 & 1), out, 32);
    if (p < -1 || p > 32) abort();
    fx_pad_t pad;
    pad.n = 0;
    fx_place(&pad, &fz_inks[flags % FZ_CLASSES], 0, 0, 1, 1);
    iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    iHCR_LearnChar(pad.pt, pad.n, (int)(fz_cls[(flags >> 4) % FZ_CLASSES].code & 0xFFFF));
    int rc = iHCR_Recognize(pad.pt, pad.n, out, 16);
    if (rc < 0) abort();
    iHCR_Exit();
    free(adapt);
    free(words);
    return 0;
}
