/* iHCR_Recognize: the ink check (signs tested directly, so pad coordinates such as
 * 200 x 200 pass), the 1024-point limit, candidate lists of single characters (at
 * most 8 from a 10-entry classifier list, multi-character units, the iteration
 * mark), the result layout of the continuous modes and an exhausted work pool. */
#include <string.h>
#include "check.h"
#include "api_fixture.h"
#include "hwr_work.h"

enum { A = 0x4E01, B = 0x4E02, C = 0x4E03, UNIT42 = 10, ITER = 11, NCLS = 12 };
static tm_ink_t inks[8];
static unsigned short out[300];

static int recognise_ink(const tm_ink_t *ink, int dx, int dy)
{
    fx_pad_t pad;
    pad.n = 0;
    fx_place(&pad, ink, dx, dy, 1, 1);
    return iHCR_Recognize(pad.pt, pad.n, out, 300);
}

/* Ten classes on the same ink, 0, 50, 200, ... 4050 apart, plus a unit and the mark. */
static int build_image(void)
{
    tm_class_t c[NCLS];
    for (int k = 0; k < 10; k++) {
        c[k] = fx_class(0x4E01u + (uint32_t)k, &inks[k < 3 ? k : 0]);
        if (k >= 3) c[k].delta[0] = 10 * k;
    }
    c[UNIT42] = fx_class(0x80001042u, &inks[4]);
    c[ITER] = fx_class(0x3005u, &inks[5]);
    return fx_build(c, NCLS, NULL);
}

typedef struct ink_row {
    iHCR_POINT_T p[3];
    int n;
    int rc; /* expected: -3, or 0 for ink that passes the check (recognised or not) */
} ink_row_t;

static void test_ink_check(void)
{
    static const ink_row_t rows[] = {
        { { { 10, -5 }, { 20, 20 } }, 2, iHCR_ERR_ARGUMENT },  /* opposite signs */
        { { { -7, 5 }, { 20, 20 } }, 2, iHCR_ERR_ARGUMENT },
        { { { 20, 20 }, { 10, -5 }, { -1, -1 } }, 3, iHCR_ERR_ARGUMENT },
        { { { -1, -1 }, { -1, -1 } }, 2, iHCR_ERR_ARGUMENT },  /* empty stroke */
        { { { 20, 20 }, { -1, -1 }, { -1, -1 } }, 3, iHCR_ERR_ARGUMENT },
        { { { -3, 4 } }, 1, 0 },                               /* the last point is never checked */
        { { { 20, 20 }, { 10, -5 } }, 2, 0 },
        { { { 0, -5 }, { 5, 0 }, { -1, -1 } }, 3, 0 },          /* zero has no sign */
        { { { 200, 200 }, { 230, 260 }, { -1, -1 } }, 3, 0 },   /* a 16-bit product would overflow */
        { { { -200, -300 }, { -250, -260 }, { -1, -1 } }, 3, 0 },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        int rc = iHCR_Recognize(rows[i].p, rows[i].n, out, 8);
        if (rows[i].rc < 0) CHECK_EQ(rc, rows[i].rc);
        else CHECK(rc >= 0);
        if ((rc < 0) != (rows[i].rc < 0)) fprintf(stderr, "ink row %zu gave %d\n", i, rc);
    }
    iHCR_POINT_T p[2] = { { 1, 1 }, { -1, -1 } };
    CHECK_EQ(iHCR_Recognize(p, 0, out, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Recognize(p, -1, out, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Recognize(NULL, 2, out, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Recognize(p, 2, NULL, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Recognize(p, 2, out, 0), iHCR_ERR_ARGUMENT);
    /* whole characters written far out on a large pad */
    CHECK(recognise_ink(&inks[1], 200, 200) >= 1 && out[0] == B);
    CHECK(recognise_ink(&inks[1], 20000, 15000) >= 1 && out[0] == B);
    CHECK(recognise_ink(&inks[1], -15000, -20000) >= 1 && out[0] == B);
}

static void test_point_limit(void)
{
    /* 1500 points: the first 1024 draw ink 1 densely, the rest would fail the check */
    static fx_pad_t pad;
    pad.n = 0;
    const tm_ink_t *ink = &inks[1];
    int32_t stroke_end = 0;
    while (ink->pt[stroke_end].pen) stroke_end++;
    int per = 990 / (stroke_end - 1);
    for (int32_t i = 0; i + 1 < stroke_end; i++)
        for (int s = 0; s < per; s++) {
            const hwr_inkpt_t *a = &ink->pt[i], *b = &ink->pt[i + 1];
            pad.pt[pad.n].x = (short)(a->x + (b->x - a->x) * s / per);
            pad.pt[pad.n].y = (short)(a->y + (b->y - a->y) * s / per);
            pad.n++;
        }
    pad.pt[pad.n].x = pad.pt[pad.n].y = -1; /* a stroke holds fewer than 1024 points */
    pad.n++;
    for (int32_t i = stroke_end + 1; ink->pt[i].pen; i++) { /* the second stroke */
        pad.pt[pad.n].x = (short)ink->pt[i].x;
        pad.pt[pad.n].y = (short)ink->pt[i].y;
        pad.n++;
    }
    while (pad.n < 1024) { /* the pen rests at the end of it */
        pad.pt[pad.n] = pad.pt[pad.n - 1];
        pad.n++;
    }
    while (pad.n < 1500) {
        pad.pt[pad.n].x = 10;
        pad.pt[pad.n].y = -5;
        pad.n++;
    }
    int n = iHCR_Recognize(pad.pt, 1500, out, 300);
    CHECK(n >= 1);
    CHECK(n > 0 && (out[0] == B || out[0] == A));
}

static void test_single_character(void)
{
    /* ten candidates within the score window: only the 8 best reach the output */
    CHECK_EQ(iHCR_SetParam(3, 10), 0);
    int n = recognise_ink(&inks[0], 0, 0);
    CHECK_EQ(n, 8);
    CHECK_EQ(out[0], A);
    for (int i = 1; i < n; i++) CHECK_EQ(out[i], 0x4E01 + 2 + i); /* by distance: 4E04, 4E05, ... */
    CHECK_EQ(iHCR_SetParam(3, 20), 0);
    CHECK_EQ(recognise_ink(&inks[0], 0, 0), 8);
    /* max cuts the list */
    fx_pad_t pad;
    pad.n = 0;
    fx_place(&pad, &inks[0], 0, 0, 1, 1);
    CHECK_EQ(iHCR_Recognize(pad.pt, pad.n, out, 3), 3);
    /* a multi-character unit contributes all of its characters */
    n = recognise_ink(&inks[4], 0, 0);
    CHECK(n >= 2);
    CHECK_EQ(out[0], '4');
    CHECK_EQ(out[1], '2');
    /* an iteration mark with nothing before it stays an iteration mark */
    n = recognise_ink(&inks[5], 0, 0);
    CHECK(n >= 1);
    CHECK_EQ(out[0], 0x3005);
}

static int recognise_line(const int *which, int count, unsigned short *res, int max)
{
    fx_pad_t pad;
    pad.n = 0;
    for (int i = 0; i < count; i++) fx_place(&pad, &inks[which[i]], 400 * i, 0, 1, 1);
    return iHCR_Recognize(pad.pt, pad.n, res, max);
}

static void test_continuous_layout(void)
{
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    int one[1] = { 1 };
    /* max = 1: the first line's only character, without its separator */
    out[1] = 0xBEEF;
    CHECK_EQ(recognise_line(one, 1, out, 1), 1);
    CHECK_EQ(out[0], B);
    CHECK_EQ(out[1], 0xBEEF);
    CHECK_EQ(recognise_line(one, 1, out, 2), 1); /* a separator is never the last code */
    /* whole lines, each ended by a 0 except the last written */
    int abc[3] = { 0, 1, 2 };
    int n = recognise_line(abc, 3, out, 300);
    CHECK(n >= 3);
    CHECK(out[0] == A && out[1] == B && out[2] == C);
    CHECK(n == 3 || out[3] == 0);
    CHECK(out[n - 1] != 0);
    int zeros = 0;
    for (int i = 0; i < n; i++) zeros += out[i] == 0;
    CHECK(zeros <= 9); /* at most 10 lines */
    /* the same line far out on a large pad reads as near the origin, and written eight
     * times as large still decodes: no intermediate of the continuous modes overflows on
     * such coordinates (the free mode merges pieces of these shapes, so only the same
     * result is asked of it there) */
    typedef struct { int dx, dy, num; } far_row_t;
    static const far_row_t far[] = { { 0, 0, 1 }, { 20000, 15000, 1 }, { -31000, -20000, 1 }, { 100, 100, 8 } };
    static unsigned short near[300];
    for (unsigned m = 8193; m <= 8195; m++) {
        CHECK_EQ(iHCR_SetParam(2, m), 0);
        int nearN = 0;
        for (size_t r = 0; r < sizeof far / sizeof far[0]; r++) {
            fx_pad_t pad;
            pad.n = 0;
            for (int i = 0; i < 3; i++)
                fx_place(&pad, &inks[abc[i]], far[r].dx + 400 * far[r].num * i, far[r].dy, far[r].num, 1);
            n = iHCR_Recognize(pad.pt, pad.n, out, 300);
            int right = n >= 3 && out[0] == A && out[1] == B && out[2] == C && (n == 3 || out[3] == 0);
            if (r == 0) {
                nearN = n;
                memcpy(near, out, sizeof near);
            } else if (far[r].num == 1) {
                CHECK(n == nearN && memcmp(near, out, (size_t)n * sizeof out[0]) == 0);
            }
            if (m != 8194) CHECK(right);
            if (m != 8194 && !right) fprintf(stderr, "far line %zu in mode %u: %d codes\n", r, m, n);
        }
    }
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    /* units and the iteration mark inside a line */
    int mixed[3] = { 1, 4, 5 };
    n = recognise_line(mixed, 3, out, 300);
    CHECK(n >= 4);
    CHECK(out[0] == B && out[1] == '4' && out[2] == '2' && out[3] == '2');
    int markFirst[2] = { 5, 1 }; /* a line that starts with the mark keeps it */
    n = recognise_line(markFirst, 2, out, 300);
    CHECK(n >= 2 && out[0] == 0x3005 && out[1] == B);
    CHECK_EQ(iHCR_SetParam(2, 4096), 0);
}

static void test_pool_exhaustion(void)
{
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    int abc[3] = { 0, 1, 2 };
    CHECK(recognise_line(abc, 3, out, 300) >= 3);
    /* the flag rises while the first character is decoded: that line is still returned */
    hwr_pool_t *pool = hwr_work_pool(hwr_instance());
    int32_t saved = pool->limit;
    pool->limit = 8 * 1024;
    int n = recognise_line(abc, 3, out, 300);
    pool->limit = saved;
    CHECK(n >= 1);
    CHECK_EQ(out[0], A);
    CHECK(n == 1 || out[1] == 0); /* the first line holds the first character only */
    CHECK(recognise_line(abc, 3, out, 300) >= 3);
    CHECK_EQ(iHCR_SetParam(2, 4096), 0);
}

/* Classes whose codes would write as 0 (0, 0x10000, a unit without text: only a damaged
 * image has them) are no candidates: in no mode does one read as a line separator. */
static void test_codes_writing_as_zero(void)
{
    static const uint32_t zeros[] = { 0u, 0x10000u, 0x80000000u };
    tm_class_t c[4];
    for (int k = 0; k < 3; k++) c[k] = fx_class(zeros[k], &inks[0]); /* the best match */
    c[3] = fx_class(A, &inks[0]);
    c[3].delta[0] = 40;
    CHECK_EQ(fx_build(c, 4, NULL), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    for (unsigned m = 8192; m <= 8195; m++) {
        CHECK_EQ(iHCR_SetParam(2, m == 8192 ? 4096 : m), 0);
        fx_pad_t pad;
        pad.n = 0;
        for (int i = 0; i < 3; i++) fx_place(&pad, &inks[0], 300 * i, 0, 1, 1);
        int n = iHCR_Recognize(pad.pt, m == 8192 ? pad.n / 3 : pad.n, out, 300);
        CHECK(n >= 1);
        CHECK_EQ(out[0], A);
        int zeros = 0;
        for (int i = 0; i < n; i++) zeros += out[i] == 0;
        CHECK(m != 8192 || zeros == 0);
        CHECK(n < 1 || out[n - 1] != 0);
        for (int i = 1; i < n; i++) CHECK(out[i] != 0 || out[i - 1] != 0); /* no empty line */
    }
    CHECK_EQ(iHCR_Exit(), 0);
}

int main(void)
{
    for (int k = 0; k < 8; k++) tm_shape(k, &inks[k]);
    CHECK_EQ(build_image(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    test_ink_check();
    test_point_limit();
    test_single_character();
    test_continuous_layout();
    test_pool_exhaustion();
    CHECK_EQ(iHCR_Exit(), 0);
    test_codes_writing_as_zero();
    CHECK_DONE();
}
