/* Model constants against the loader's bounds: a record with a constant outside them is
 * not loaded and says why; an image with every constant at an end of its range loads
 * and recognises in every mode without an overflow (the ASan+UBSan build aborts on one). */
#include <stdio.h>
#include "check.h"
#include "api_fixture.h"
#include "fullimage.h"
#include "hwr_classifier.h"

/* main fills both arrays before the tests run. Each class keeps a pointer to its entry in inks, so
   the inks must stay in place and unchanged for as long as images are built from cls. */
static tm_ink_t inks[8];
static tm_class_t cls[8];

/* Returns 1 once the finished image is in fx_image, or 0 if the buffer failed or the image exceeds
   FX_IMAGE_MAX. On 0, fx_image still holds the previous image, so a caller must not load it as the
   new one. */
static int build(const tm_consts_t *k)
{
    hwrw_buf_t b;
    hwrw_init(&b);
    tm_full_image(&b, cls, 8, k);
    int ok = !b.failed && b.len <= FX_IMAGE_MAX;
    if (ok) {
        memcpy(fx_image, b.data, b.len);
        fx_image_len = (int)b.len;
    }
    /* The image has been copied by now, so the buffer is released on success and failure alike. */
    hwrw_release(&b);
    return ok;
}

/* Loads the image into a fresh instance; returns its classifier. */
static hwr_cls_t *load(void)
{
    /* The work buffer is set up anew for each load, so a classifier from an earlier call must not
       be used afterwards. */
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    uint8_t *inst = hwr_instance();
    hwr_resource_load(inst, fx_image, fx_image_len);
    return hwr_classifier(inst);
}

static void test_out_of_range(void)
{
    /* The rows sit on both sides of each limit: 31 loads and 32 does not for the shifts, 65535
       loads and 65536 does not for A and scrStdDev. Zero is accepted for all but scrStdDev, whose
       lower side is tested with -1. */
    static const struct {
        const char *what;
        int32_t featShift, tshift, A, scrStdDev;
        int loads;
    } rows[] = {
        { "in range", 0, 4, 1, 64, 1 },
        { "featShift 31", 31, 4, 1, 64, 1 },
        { "tshift 31", 0, 31, 1, 64, 1 },
        { "A 0", 0, 4, 0, 64, 1 },
        { "A 65535", 0, 4, 65535, 64, 1 },
        { "scrStdDev 65535", 0, 4, 1, 65535, 1 },
        { "featShift -1", -1, 4, 1, 64, 0 },
        { "featShift 32", 32, 4, 1, 64, 0 },
        { "featShift INT_MIN", INT32_MIN, 17, 1, 64, 0 },
        { "tshift -1", 0, -1, 1, 64, 0 },
        { "tshift 32", 0, 32, 1, 64, 0 },
        { "tshift INT_MAX", 0, INT32_MAX, 1, 64, 0 },
        { "A -1", 0, 4, -1, 64, 0 },
        { "A 65536", 0, 4, 65536, 64, 0 },
        { "A INT_MIN", 0, 4, INT32_MIN, 64, 0 },
        { "scrStdDev -1", 0, 4, 1, -1, 0 },
        { "scrStdDev 65536", 0, 4, 1, 65536, 0 },
    };
    /* Matching is case-sensitive, so "shift" is not found inside "featShift". The blank in "A "
       keeps it from matching a word that merely starts with A. */
    static const char *names[] = { "featShift", "shift", "A ", "scrStdDev" };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        tm_consts_t k = tm_consts_default();
        k.featShift = rows[i].featShift;
        k.tshift = rows[i].tshift;
        k.A = rows[i].A;
        k.scrStdDev = rows[i].scrStdDev;
        if (!build(&k)) {
            /* A negated string literal is 0, so this check fails; the continue then keeps the row
               from testing the previous row's image. */
            CHECK(!"image built");
            continue;
        }
        hwr_cls_t *c = load();
        /* gmm, geo and qik carry the layout-3 constants */
        const int slots[] = { HWR_SLOT_GMM, HWR_SLOT_GEO, HWR_SLOT_QIK };
        for (int s = 0; s < 3; s++) {
            int loaded = hwr_cls_model(c, slots[s]) != NULL;
            if (loaded != rows[i].loads) fprintf(stderr, "row '%s', slot %d\n", rows[i].what, slots[s]);
            CHECK_EQ(loaded, rows[i].loads);
            /* A reject reason must be present exactly when the model is absent, so a loaded slot
               may not carry one. */
            CHECK_EQ(c->reject[slots[s]] != NULL, !rows[i].loads);
        }
        if (!rows[i].loads) {
            /* the reason names the constant */
            const char *why = c->reject[HWR_SLOT_GMM] ? c->reject[HWR_SLOT_GMM] : "";
            int named = 0;
            for (int n = 0; n < 4; n++) named |= strstr(why, names[n]) != NULL;
            if (!named) fprintf(stderr, "row '%s': reason '%s'\n", rows[i].what, why);
            CHECK(named);
        }
    }
}

/* Expects a built image in fx_image and no initialised engine; it leaves the engine closed again,
   so calls can follow one another. */
static void recognise_all_modes(const char *what)
{
    static const unsigned modes[] = { iHCR_MODE_CHAR, iHCR_MODE_LINE, iHCR_MODE_FREE, iHCR_MODE_AREA };
    static const unsigned options[] = { 1u, 0x1011u, 0x2001u, 0x3013u };
    fx_pad_t pad;
    pad.n = 0;
    for (int k = 0; k < 3; k++) fx_place(&pad, &inks[k], 300 * k, 0, 1, 1);
    static uint8_t adapt[4 + 4 * HWR_ADAPT_BLOCK];
    /* The buffer is static, so it is cleared to start each call from the same empty state. */
    memset(adapt, 0, sizeof adapt);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    CHECK_EQ(iHCR_LoadUserDict(adapt, (int)sizeof adapt), 0);
    fx_pad_t one;
    one.n = 0;
    fx_place(&one, &inks[1], 0, 0, 1, 1);
    CHECK_EQ(iHCR_LearnChar(one.pt, one.n, (int)cls[1].code), 0);
    for (size_t m = 0; m < sizeof modes / sizeof modes[0]; m++)
        for (size_t o = 0; o < sizeof options / sizeof options[0]; o++) {
            CHECK_EQ(iHCR_SetParam(iHCR_PARAM_MODE, modes[m]), 0);
            CHECK_EQ(iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI), 0);
            CHECK_EQ(iHCR_SetParam(iHCR_PARAM_OPTIONS, options[o]), 0);
            unsigned short out[64];
            /* The character mode gets a single ink, the other modes three inks set 300 units
               apart. */
            const fx_pad_t *ink = modes[m] == iHCR_MODE_CHAR ? &one : &pad;
            int rc = iHCR_Recognize(ink->pt, ink->n, out, 64);
            if (rc < 1) fprintf(stderr, "%s: mode %u options 0x%x: %d\n", what, modes[m], options[o], rc);
            CHECK(rc >= 1 && rc <= 64);
        }
    unsigned short ctx[2] = { (unsigned short)cls[0].code, (unsigned short)cls[1].code }, out[16];
    CHECK(iHCR_Predict(ctx, 2, out, 16) >= 0);
    /* A second iHCR_Init without this exit would return iHCR_ERR_STATE. */
    CHECK_EQ(iHCR_Exit(), 0);
}

static void test_extremes(void)
{
    for (int high = 0; high < 2; high++) {
        tm_consts_t k = tm_consts_extreme(high);
        CHECK(build(&k));
        hwr_cls_t *c = load();
        /* Unlike the range test, this one demands a model in every slot, since one refused slot
           would leave its arithmetic untested. */
        for (int s = 0; s < HWR_SLOTS; s++) {
            if (!hwr_cls_model(c, s)) fprintf(stderr, "extreme %d: slot %d refused: %s\n", high, s, c->reject[s]);
            CHECK(hwr_cls_model(c, s) != NULL);
        }
        CHECK(c->prior.entries != NULL); /* the class prior's bounds hold their ends too */
        recognise_all_modes(high ? "upper extremes" : "lower extremes");
    }
}

/* The ordinary image recognises its own inks first: the fixture the fuzz seeds use works. */
static void test_ordinary(void)
{
    tm_consts_t k = tm_consts_default();
    CHECK(build(&k));
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    /* A new engine starts with range 0x80000200, which shares no bit with the 0x00F mask of
       classes 4 to 7. */
    iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    int right = 0;
    for (int i = 0; i < 8; i++) {
        fx_pad_t one;
        one.n = 0;
        fx_place(&one, &inks[i], 0, 0, 1, 1);
        unsigned short out[16];
        int rc = iHCR_Recognize(one.pt, one.n, out, 16);
        /* Only the first candidate counts, and rc is tested first because out is not initialised. */
        right += rc > 0 && out[0] == cls[i].code;
    }
    CHECK_EQ(right, 8);
    iHCR_Exit();
    recognise_all_modes("ordinary");
}

int main(void)
{
    for (int k = 0; k < 8; k++) {
        tm_shape(k, &inks[k]);
        /* The first four codes are 7 apart, so k = 2 gives 0x4E0E; the rest come from the string,
           so k = 5 gives 'Z'. */
        cls[k] = fx_class(k < 4 ? 0x4E00u + (uint32_t)k * 7 : (uint32_t)"aZ3?"[k - 4], &inks[k]);
        cls[k].mask = k < 4 ? 0x200 : 0x00F;
    }
    test_out_of_range();
    test_extremes();
    test_ordinary();
    CHECK_DONE();
}
