/* The C interface's state rules, argument checks and parameter model: what each call
 * returns before and after initialisation, the parameter tables, the option words
 * the engine ends up with, and the one-shot iHCR_Action. */
#include <string.h>
#include "check.h"
#include "api_fixture.h"
#include "hwr_classifier.h"
#include "hwr_search.h"

static tm_ink_t inks[4];

static hwr_cls_t *cls(void) { return hwr_classifier(hwr_instance()); }
static int seg_mode(void) { return hwr_segmenter(hwr_instance())->mode; }

static void test_uninitialised(void)
{
    iHCR_POINT_T p[2] = { { 1, 1 }, { -1, -1 } };
    unsigned short out[8], ctx[2] = { 0x4E00, 0x4E01 };
    static uint8_t buf[8192];
    int a, b, c, d;
    /* every call that needs the engine says so first, before looking at its arguments */
    int rc[] = {
        iHCR_Exit(),
        iHCR_SetParam(0, 0x8000030F),
        iHCR_SetParam(99, 0),
        iHCR_GetParam(0),
        iHCR_GetParam(99),
        iHCR_SetWritingArea(0, 0, 10, 10),
        iHCR_Recognize(p, 2, out, 8),
        iHCR_Recognize(NULL, 0, NULL, 0),
        iHCR_Predict(ctx, 1, out, 8),
        iHCR_Predict(NULL, 0, NULL, 0),
        iHCR_LearnChar(p, 2, 0x4E00),
        iHCR_LearnWord(ctx, 2),
        iHCR_LearnWord(NULL, 1),
        iHCR_LoadUserWord(buf, sizeof buf),
        iHCR_LoadUserDict(NULL, 0),
    };
    for (size_t i = 0; i < sizeof rc / sizeof rc[0]; i++) {
        if (rc[i] != iHCR_ERR_STATE) fprintf(stderr, "uninitialised call %zu\n", i);
        CHECK_EQ(rc[i], iHCR_ERR_STATE);
    }
    /* these need no engine */
    CHECK_EQ(iHCR_GetVersion(&a, &b, &c, &d), 0);
    CHECK(a == 2 && b == 95 && c == 2662400 && d == 10);
    CHECK_EQ(iHCR_GetVersion(NULL, &b, &c, &d), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_GetVersion(&a, NULL, &c, &d), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_GetVersion(&a, &b, NULL, &d), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_GetVersion(&a, &b, &c, NULL), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_GetHomophone(0x4E00, out, 8) > 0, 1);
    CHECK_EQ(iHCR_Simp2Trad(0x4E07), 0x842C);
}

static void test_init_exit(void)
{
    CHECK_EQ(iHCR_Init(NULL, fx_image_len), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Init(fx_image, 0), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Init(fx_image, -5), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), iHCR_ERR_STATE);
    CHECK_EQ(iHCR_SetWritingArea(5, 5, 1, 1), 0);
    CHECK_EQ(iHCR_Exit(), 0);
    CHECK_EQ(iHCR_Exit(), iHCR_ERR_STATE);
    /* any image loads: unknown content only yields an engine without models */
    static const uint8_t junk[] = "zzz\n\x04\x00\x00\x00" "abcd";
    CHECK_EQ(iHCR_Init(junk, (int)sizeof junk - 1), 0);
    unsigned short out[8];
    iHCR_POINT_T p[3] = { { 10, 10 }, { 50, 60 }, { -1, -1 } };
    CHECK_EQ(iHCR_Recognize(p, 3, out, 8), 0);
    CHECK_EQ(iHCR_Exit(), 0);
}

typedef struct param_row {
    int type;
    unsigned value;
    int rc;          /* expected result */
    int get;         /* iHCR_GetParam(type) afterwards (types 0-3) */
} param_row_t;

static void test_param_table(void)
{
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    static const param_row_t rows[] = {
        { 2, 8196, iHCR_ERR_ARGUMENT, 4096 },
        { 2, 4095, iHCR_ERR_ARGUMENT, 4096 },
        { 2, 8193, 0, 8193 },
        { 2, 8194, 0, 8194 },
        { 2, 8195, 0, 8195 },
        { 2, 4096, 0, 4096 },
        { 3, 21, iHCR_ERR_ARGUMENT, 10 },
        { 3, 9, iHCR_ERR_ARGUMENT, 10 },
        { 3, 20, 0, 20 },
        { 3, 10, 0, 10 },
        { 0, 0x8000030F, 0, (int)0x8000030F },
        { 0, 0x81000200, iHCR_ERR_ARGUMENT, (int)0x8000030F }, /* selector bits must be zero */
        { 1, 0x02000001, iHCR_ERR_ARGUMENT, 1 },
        { 1, 0x2000, 0, 0x2000 },
        { 1, 1, 0, 1 },
        { 4, 1, iHCR_ERR_ARGUMENT, 0 },
        { -1, 1, iHCR_ERR_ARGUMENT, 0 },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        int rc = iHCR_SetParam(rows[i].type, rows[i].value);
        if (rc != rows[i].rc) fprintf(stderr, "param row %zu\n", i);
        CHECK_EQ(rc, rows[i].rc);
        if (rows[i].type >= 0 && rows[i].type <= 3) CHECK_EQ(iHCR_GetParam(rows[i].type), rows[i].get);
        else CHECK_EQ(iHCR_GetParam(rows[i].type), iHCR_ERR_ARGUMENT);
    }
    CHECK_EQ(iHCR_Exit(), 0);
}

static void test_option_words(void)
{
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    CHECK_EQ(cls()->range, 0x80000200u);
    CHECK_EQ(cls()->options, 1u);
    CHECK_EQ(cls()->limit, 10u);
    /* writing modes map to segmentation modes 0, 1, 3, 2 */
    static const unsigned modes[4][2] = { { 8193, 1 }, { 8194, 3 }, { 8195, 2 }, { 4096, 0 } };
    for (int i = 0; i < 4; i++) {
        CHECK_EQ(iHCR_SetParam(2, modes[i][0]), 0);
        CHECK_EQ(seg_mode(), (int)modes[i][1]);
    }
    /* one character at a time: stroke weighting on, pruning off */
    CHECK_EQ(iHCR_SetParam(1, 0x10), 0);
    CHECK_EQ(cls()->options, 0x1011u & ~0x10u);
    /* continuous: pruning on, stroke weighting off, a per-segment limit of 16 */
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    CHECK_EQ(cls()->options, 0x11u);
    CHECK_EQ(cls()->limit, 16u);
    CHECK_EQ(iHCR_SetParam(1, 0x1000), 0);
    CHECK_EQ(cls()->options, 0x11u);
    CHECK_EQ(iHCR_SetParam(3, 12), 0);
    CHECK_EQ(cls()->limit, 16u);
    CHECK_EQ(iHCR_GetParam(3), 12);
    /* back to one character: the limit stays until the next candidate-number call */
    CHECK_EQ(iHCR_SetParam(2, 4096), 0);
    CHECK_EQ(cls()->options, 0x1001u);
    CHECK_EQ(cls()->limit, 16u);
    CHECK_EQ(iHCR_SetParam(3, 12), 0);
    CHECK_EQ(cls()->limit, 12u);
    /* range 0 is recorded but leaves the recognition range in force */
    CHECK_EQ(iHCR_SetParam(0, 0x8000030F), 0);
    CHECK_EQ(iHCR_SetParam(0, 0), 0);
    CHECK_EQ(iHCR_GetParam(0), 0);
    CHECK_EQ(cls()->range, 0x8000030Fu);
    /* options bit 3 with a range of bits 0x700 adds 0x80002000 to the range */
    CHECK_EQ(iHCR_SetParam(1, 8), 0);
    CHECK_EQ(cls()->range, 0x8000230Fu);
    CHECK_EQ(cls()->options, 0x1009u);
    CHECK_EQ(iHCR_SetParam(0, 0x100), 0);
    CHECK_EQ(cls()->range, 0x80002100u);
    /* a new engine runs on the defaults while the variables keep what was set */
    CHECK_EQ(iHCR_Exit(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    CHECK_EQ(iHCR_GetParam(0), 0x100);
    CHECK_EQ(iHCR_GetParam(1), 8);
    CHECK_EQ(iHCR_GetParam(2), 4096);
    CHECK_EQ(iHCR_GetParam(3), 12);
    CHECK_EQ(cls()->range, 0x80000200u);
    CHECK_EQ(cls()->options, 1u);
    CHECK_EQ(cls()->limit, 10u);
    CHECK_EQ(seg_mode(), 0);
    CHECK_EQ(iHCR_Exit(), 0);
}

static void test_action(void)
{
    fx_pad_t pad;
    memset(&pad, 0, sizeof pad);
    fx_place(&pad, &inks[1], 0, 0, 1, 1);
    unsigned short out[16];
    int scores[16];
    iHCR_ACTION_T rq;
    memset(&rq, 0, sizeof rq);
    rq.action = 0;
    rq.options = 1;
    rq.range = 0x8000030F;
    rq.valid = 1;
    rq.resource = fx_image;
    rq.resourceSize = fx_image_len;
    rq.candidates = 10;
    /* the checks, in their order */
    iHCR_ACTION_T bad = rq;
    bad.resourceSize = 0;
    bad.valid = 0;
    bad.action = 4;
    CHECK_EQ(iHCR_Action(pad.pt, pad.n, &bad, out, scores, 16), iHCR_ERR_ARGUMENT);
    bad.resourceSize = fx_image_len;
    CHECK_EQ(iHCR_Action(pad.pt, pad.n, &bad, out, scores, 16), iHCR_ERR_ARGUMENT);
    bad.valid = 1;
    CHECK_EQ(iHCR_Action(pad.pt, pad.n, &bad, out, scores, 16), 0);
    CHECK_EQ(iHCR_GetParam(0), iHCR_ERR_STATE); /* "do nothing" did not initialise */
    bad.action = 1;
    CHECK_EQ(iHCR_Action(pad.pt, pad.n, &bad, out, scores, 16), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Action(pad.pt, pad.n, NULL, out, scores, 16), iHCR_ERR_ARGUMENT);
    /* recognition, scores cleared, engine left uninitialised, also when it was before */
    for (int before = 0; before < 2; before++) {
        if (before) CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
        for (int i = 0; i < 16; i++) scores[i] = 77;
        int n = iHCR_Action(pad.pt, pad.n, &rq, out, scores, 16);
        CHECK(n >= 1);
        CHECK_EQ(out[0], 0x4E01);
        for (int i = 0; i < 16; i++) CHECK_EQ(scores[i], 0);
        CHECK_EQ(iHCR_GetParam(0), iHCR_ERR_STATE);
    }
    /* a rejected parameter leaves the engine initialised */
    iHCR_ACTION_T wrong = rq;
    wrong.candidates = 30;
    CHECK_EQ(iHCR_Action(pad.pt, pad.n, &wrong, out, NULL, 16), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_GetParam(0), (int)0x8000030F);
    CHECK_EQ(iHCR_Exit(), 0);
}

int main(void)
{
    tm_class_t c[4];
    for (int k = 0; k < 4; k++) {
        tm_shape(k, &inks[k]);
        c[k] = fx_class(0x4E00u + (uint32_t)k, &inks[k]);
    }
    CHECK_EQ(fx_build(c, 4, NULL), 0);
    test_uninitialised();
    test_init_exit();
    test_param_table();
    test_option_words();
    test_action();
    CHECK_DONE();
}
