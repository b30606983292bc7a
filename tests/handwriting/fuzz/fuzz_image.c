/* libFuzzer target: any byte string as the resource image of the whole interface: a line
 * decoded in each continuous mode and a character in the one-character mode (the ink is
 * fixed: three of the seed image's classes side by side), learning into the caller's
 * memories, prediction, and iHCR_Action on the same image. Seeds: images with every
 * section kind, their constants ordinary or at their extremes, with and without models. */
#include "fuzz_image.h"
#include "hwr_resource.h"

static fx_pad_t line, one;

static void write_seeds(void)
{
    static const int32_t slotSets[] = { 0, 1, 3, 5, 2 };
    fz_seed_images("image", slotSets, 5);
}

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    fz_init(-1, write_seeds);
    for (int c = 0; c < 3; c++) fx_place(&line, &fz_inks[c * 3], 280 * c, 0, 1, 1);
    fx_place(&one, &fz_inks[1], 0, 0, 1, 1);
    if (fz_seeding()) write_seeds();
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20)) return 0;
    uint8_t *img = malloc(size ? size : 1); /* exact size: any overrun is seen */
    memcpy(img, data, size);
    if (iHCR_Init(img, (int)size) != 0) {
        if (size > 0) abort(); /* any image of some bytes is taken */
        free(img);
        return 0;
    }
    static uint8_t words[HWR_USERSTORE_MIN], adapt[4 + 4 * HWR_ADAPT_BLOCK];
    memset(words, 0, sizeof words);
    memset(adapt, 0, sizeof adapt);
    iHCR_LoadUserWord(words, (int)sizeof words);
    iHCR_LoadUserDict(adapt, (int)sizeof adapt);
    iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    unsigned short out[64];
    static const unsigned modes[3] = { iHCR_MODE_LINE, iHCR_MODE_FREE, iHCR_MODE_AREA };
    for (int m = 0; m < 3; m++) {
        iHCR_SetParam(iHCR_PARAM_MODE, modes[m]);
        int rc = iHCR_Recognize(line.pt, line.n, out, 64);
        if (rc < 0 || rc > 64 || (rc > 0 && out[rc - 1] == 0)) abort();
    }
    iHCR_SetParam(iHCR_PARAM_MODE, iHCR_MODE_CHAR);
    iHCR_SetParam(iHCR_PARAM_OPTIONS, 0x3013u);
    iHCR_LearnChar(one.pt, one.n, 0x4E8C);
    int rc = iHCR_Recognize(one.pt, one.n, out, 20);
    if (rc < 0 || rc > 20) abort();
    if (rc > 0) {
        iHCR_LearnWord(out, rc > 3 ? 3 : (unsigned)rc < 2 ? 2 : (unsigned)rc);
        int p = iHCR_Predict(out, 1, out + 20, 40);
        if (p < -1 || p > 40) abort();
    }
    iHCR_Exit();
    iHCR_ACTION_T req;
    memset(&req, 0, sizeof req);
    req.action = iHCR_ACTION_RECOGNIZE;
    req.options = 1;
    req.range = iHCR_RANGE_HMI;
    req.valid = 1;
    req.resource = img;
    req.resourceSize = (int)size;
    req.candidates = 10;
    int scores[16];
    rc = iHCR_Action(one.pt, one.n, &req, out, scores, 16);
    if (rc < 0 || rc > 16 || iHCR_GetParam(0) != iHCR_ERR_STATE) abort();
    free(img);
    return 0;
}
