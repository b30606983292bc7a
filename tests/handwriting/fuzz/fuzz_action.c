/* libFuzzer target: iHCR_Action with arbitrary request records and ink, the engine
 * initialised by the call or before it. A recognising call leaves the engine uninitialised
 * unless it refused a parameter. Input: 20 bytes of request (action, options, range, valid, candidates,
 * whether to initialise first, max), then 4 bytes a point. */
#include "fuzz_image.h"

static uint32_t rd32(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

static void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

static void write_seeds(void)
{
    static uint8_t buf[20 + 4 * FX_POINTS_MAX];
    static fx_pad_t pad;
    char name[32];
    for (int k = 0; k < FZ_CLASSES; k++) {
        pad.n = 0;
        fx_place(&pad, &fz_inks[k], 0, 0, 1, 1);
        memset(buf, 0, 20);
        put32(buf, k == 9 ? iHCR_ACTION_NONE : iHCR_ACTION_RECOGNIZE);
        put32(buf + 4, k % 3 ? 1u : 0x3013u);
        put32(buf + 8, k & 1 ? iHCR_RANGE_HMI : iHCR_RANGE_DEFAULT);
        buf[12] = 1;                       /* valid */
        buf[16] = (uint8_t)(10 + k);       /* candidates (k = 0: 10 .. 9: 19) */
        buf[17] = (uint8_t)(k == 4);       /* initialised before the call */
        buf[18] = 20;
        size_t len = fz_put_ink(buf, 20, sizeof buf, &pad);
        snprintf(name, sizeof name, "action-%d", k);
        fz_seed(name, buf, len);
    }
}

FZ_INITIALIZE(0, write_seeds)

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 20) return 0;
    iHCR_ACTION_T req;
    memset(&req, 0, sizeof req);
    req.action = (int)rd32(data);
    req.options = rd32(data + 4);
    req.range = rd32(data + 8);
    req.valid = (int8_t)data[12];
    req.candidates = data[16];
    req.resource = fx_image;
    req.resourceSize = data[13] & 0x80 ? (int8_t)data[14] : fx_image_len; /* now and then a bad size */
    if (data[17] & 1) {
        if (iHCR_Init(fx_image, fx_image_len) != 0) abort();
    }
    int max = (int8_t)data[18];
    size_t n = (size - 20) / 4;
    iHCR_POINT_T *pts = malloc((n ? n : 1) * sizeof *pts);
    fz_get_ink(data + 20, size - 20, pts, (int)n);
    unsigned short *out = malloc((size_t)(max > 0 ? max : 1) * sizeof *out);
    int *scores = malloc((size_t)(max > 0 ? max : 1) * sizeof *scores);
    int rc = iHCR_Action(pts, (int)n, &req, out, data[19] & 1 ? NULL : scores, max);
    int refused = req.resourceSize <= 0 || req.valid <= 0 ||
                  (req.action != iHCR_ACTION_RECOGNIZE && req.action != iHCR_ACTION_NONE);
    if (refused && rc != iHCR_ERR_ARGUMENT) abort();
    if (rc > 0 && (rc > max || rc > iHCR_MAX_RESULT)) abort();
    if (rc >= 0 && req.action == iHCR_ACTION_RECOGNIZE && !(data[19] & 1))
        for (int i = 0; i < max; i++)
            if (scores[i] != 0) abort(); /* scores are cleared */
    /* a recognising call leaves the engine down; only a refused parameter (-3) keeps it up,
     * for the caller to end */
    if (!refused && req.action == iHCR_ACTION_RECOGNIZE && rc != iHCR_ERR_ARGUMENT &&
        iHCR_GetParam(0) != iHCR_ERR_STATE)
        abort();
    iHCR_Exit();
    free(scores);
    free(out);
    free(pts);
    return 0;
}
