/* Continuous writing: the segmenter's grouping and approval, lines of several
 * characters decoded into the right string (also a character made of two separate
 * parts), the language model steering the choice in both single-character and
 * continuous writing, and the decoder's steps over the internal interface. */
#include <string.h>
#include "check.h"
#include "api_fixture.h"
#include "hwr_search.h"

enum { A = 0x4E01, B = 0x4E02, C = 0x4E03, D = 0x4E04, E = 0x4E05, H = 0x4E0A, P = 0x4E10, Q = 0x4E11 };
static tm_ink_t inks[8], twoPart, ambiguous;
static unsigned short out[300];

/* A character of two parts side by side with a narrow gap (like a left-right compound). */
static void make_two_part(tm_ink_t *ink)
{
    memset(ink, 0, sizeof(*ink));
    int32_t left[8] = { 30, 20, 90, 60, 30, 150, 100, 260 };
    int32_t right[8] = { 150, 30, 240, 40, 170, 160, 250, 250 };
    tm_stroke(ink, left, 4);
    tm_stroke(ink, right, 4);
}

static int build(void)
{
    tm_class_t c[9];
    for (int k = 0; k < 5; k++) c[k] = fx_class(0x4E01u + (uint32_t)k, &inks[k]);
    c[5] = fx_class(H, &twoPart);
    c[6] = fx_class(P, &ambiguous);
    c[7] = fx_class(Q, &ambiguous);
    c[7].delta[0] = 10; /* Q is 50 worse than P on this ink */
    /* unigrams equal for P and Q; after B the pair (B, Q) is likely */
    static const uint16_t codes[] = { 1, A, B, C, D, E, H, P, Q };
    static const int8_t scores[] = { -30, -10, -10, -10, -10, -10, -10, -10, -10 };
    static const uint16_t pairs[][2] = { { B, Q } };
    static const int8_t pairScores[] = { 40 };
    fx_lm_t lm = { codes, scores, 9, pairs, pairScores, 1 };
    return fx_build(c, 8, &lm);
}

static int recognise(const tm_ink_t *const *which, int count)
{
    fx_pad_t pad;
    pad.n = 0;
    for (int i = 0; i < count; i++) fx_place(&pad, which[i], 400 * i, 30, 1, 1);
    return iHCR_Recognize(pad.pt, pad.n, out, 300);
}

static int first_line_is(const uint16_t *want, int n, int got)
{
    if (got < n) return 0;
    for (int i = 0; i < n; i++)
        if (out[i] != want[i]) return 0;
    return got == n || out[n] == 0;
}

static void test_lines(void)
{
    const tm_ink_t *five[5] = { &inks[0], &inks[1], &inks[2], &inks[3], &inks[4] };
    static const uint16_t abcde[5] = { A, B, C, D, E };
    const tm_ink_t *compound[3] = { &inks[0], &twoPart, &inks[1] };
    static const uint16_t ahb[3] = { A, H, B };
    static const unsigned modes[2] = { 8193, 8195 }; /* text line, frame */
    for (int m = 0; m < 2; m++) {
        CHECK_EQ(iHCR_SetParam(2, modes[m]), 0);
        CHECK(first_line_is(abcde, 3, recognise(five, 3)));
        CHECK(first_line_is(abcde, 5, recognise(five, 5)));
        int n = recognise(compound, 3);
        if (!first_line_is(ahb, 3, n)) fprintf(stderr, "mode %u compound: %d codes, %04X %04X %04X %04X\n", modes[m], n, out[0], out[1], out[2], out[3]);
        CHECK(first_line_is(ahb, 3, n));
    }
    /* a line longer than one result block's 32 elements comes out whole */
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    static const tm_ink_t *forty[40];
    static uint16_t want40[40];
    for (int i = 0; i < 40; i++) {
        forty[i] = &inks[i % 5];
        want40[i] = abcde[i % 5];
    }
    CHECK(first_line_is(want40, 40, recognise(forty, 40)));
    /* the free mode approves every piece: the line still covers all the ink */
    CHECK_EQ(iHCR_SetParam(2, 8194), 0);
    CHECK(recognise(five, 3) >= 1);
    CHECK_EQ(iHCR_SetParam(2, 4096), 0);
}

static void test_language_model(void)
{
    /* one character: classifier score plus the score without context, P first */
    const tm_ink_t *alone[1] = { &ambiguous };
    CHECK(recognise(alone, 1) >= 2);
    CHECK_EQ(out[0], P);
    CHECK_EQ(out[1], Q);
    /* after B the bigram outweighs the 50 the classifier prefers P by */
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    const tm_ink_t *pair[2] = { &inks[1], &ambiguous };
    static const uint16_t bq[2] = { B, Q }, bp[2] = { B, P };
    int n = recognise(pair, 2);
    CHECK(first_line_is(bq, 2, n));
    /* the runner-up line follows the separator */
    CHECK(n >= 5 && out[2] == 0 && out[3] == bp[0] && out[4] == bp[1]);
    CHECK_EQ(iHCR_SetParam(2, 4096), 0);
}

static void add_ink(uint8_t *inst, const tm_ink_t *ink, int dx)
{
    hwr_inkpt_t pts[TM_MAX_INK];
    for (int s = 0; s < ink->n;) {
        int e = s;
        while (e < ink->n - 1 && ink->pt[e].pen) e++;
        for (int i = s; i <= e; i++) {
            pts[i - s] = ink->pt[i];
            if (pts[i - s].pen) pts[i - s].x += dx;
        }
        CHECK_EQ(hwr_rec_add_stroke(inst, pts, e - s + 1), 0);
        s = e + 1;
    }
}

static void test_segmenter_and_steps(void)
{
    uint8_t *inst = hwr_instance();
    hwr_segmenter_t *sg = hwr_segmenter(inst);
    /* one character at a time: all strokes are one segment */
    hwr_rec_set_mode(inst, 0);
    add_ink(inst, &inks[1], 0);
    add_ink(inst, &inks[3], 400);
    CHECK_EQ(sg->count, 1);
    CHECK_EQ(sg->seg[0].last, 3);
    /* text line: strokes overlapping along x group, separated ones do not */
    hwr_rec_set_mode(inst, 1);
    hwr_rec_set_area(inst, 20, 20, 1300, 270);
    add_ink(inst, &inks[1], 0);   /* two strokes */
    add_ink(inst, &twoPart, 400); /* two parts */
    add_ink(inst, &inks[3], 800); /* two strokes */
    CHECK_EQ(sg->count, 4);
    static const int32_t strokes[4][2] = { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 4, 5 } };
    for (int k = 0; k < 4 && k < sg->count; k++) {
        CHECK_EQ(sg->unit[sg->seg[k].first].stroke, strokes[k][0]);
        CHECK_EQ(sg->unit[sg->seg[k].last].stroke, strokes[k][1]);
    }
    CHECK(hwr_seg_approve(sg, 1, 2));  /* the two parts may form one character */
    CHECK(!hwr_seg_approve(sg, 0, 1)); /* a wide gap separates characters */
    CHECK(!hwr_seg_approve(sg, 2, 3));
    /* one step per segment, done once the last stroke is decoded, lines until the end */
    int st, steps = 0;
    while ((st = hwr_rec_step(inst)) == HWR_STEP_MORE) steps++;
    CHECK_EQ(st, HWR_STEP_DONE);
    CHECK_EQ(steps, 3);
    uint16_t line[64];
    CHECK_EQ(hwr_rec_line(inst, 0, line, 64), 3);
    CHECK(line[0] == B && line[1] == H && line[2] == D);
    int j = 0;
    while (hwr_rec_line(inst, j, line, 64) >= 0) j++;
    CHECK(j >= 1 && j <= HWR_ALTERNATIVES);
    CHECK_EQ(hwr_rec_line(inst, HWR_ALTERNATIVES, line, 64), -1);
    /* a later stroke reaching back over a segment merges it */
    hwr_rec_reset(inst);
    add_ink(inst, &inks[0], 0);
    int32_t bar[4] = { 60, 300, 520, 300 };
    tm_ink_t wide;
    memset(&wide, 0, sizeof wide);
    tm_stroke(&wide, bar, 2);
    add_ink(inst, &inks[2], 380);
    CHECK_EQ(sg->count, 2);
    add_ink(inst, &wide, 0);
    CHECK_EQ(sg->count, 1);
    CHECK_EQ(hwr_lattice(inst)->nodes, 1); /* nodes off the new boundaries are gone */
    hwr_rec_set_mode(inst, 0);
}

static void test_building_blocks(void)
{
    CHECK_EQ(hwr_seg_distance(3, -4), 7);
    CHECK_EQ(hwr_seg_distance(0, 0), 1);
    typedef struct { int dx, dy, sector; } dir_row_t;
    static const dir_row_t dirs[] = {
        { 10, 0, 0 }, { 10, 2, 0 }, { 10, 3, 1 }, { 10, 10, 3 }, { 0, 10, 5 }, { -10, 0, 11 },
        { -10, 10, 8 }, { -10, -10, 15 }, { 0, -10, 18 }, { 10, -10, 20 }, { 10, -1, 23 },
    };
    for (size_t i = 0; i < sizeof dirs / sizeof dirs[0]; i++) {
        int got = hwr_seg_sector(dirs[i].dx, dirs[i].dy);
        if (got != dirs[i].sector) fprintf(stderr, "sector row %zu: %d\n", i, got);
        CHECK_EQ(got, dirs[i].sector);
    }
    CHECK_EQ(hwr_seg_sector_diff(0, 23), 1);
    CHECK_EQ(hwr_seg_sector_diff(0, 12), 12);
    CHECK_EQ(hwr_seg_sector_diff(3, 20), 7);
    /* right, right, then down: the turn is where the move turns by more than 45 degrees */
    hwr_inkpt_t p[6] = { { 0, 0, 1 }, { 10, 0, 1 }, { 20, 1, 1 }, { 20, 1, 1 }, { 21, 12, 1 }, { 22, 30, 1 } };
    CHECK_EQ(hwr_seg_turn_point(p, 0, 5), 3);
    CHECK_EQ(hwr_seg_turn_point(p, 3, 5), -1);

    /* joined-up writing: a downstroke turning up-right into the next letter is cut in
     * the text-line mode, and the part running on to the right is a segment of its own;
     * the other continuous modes cut at long turns and keep the parts together */
    uint8_t *inst = hwr_instance();
    hwr_segmenter_t *sg = hwr_segmenter(inst);
    tm_ink_t joined;
    memset(&joined, 0, sizeof joined);
    int32_t xy[10] = { 0, 0, 0, 100, 60, 0, 60, 100, 60, 100 };
    tm_stroke(&joined, xy, 5);
    for (int mode = 0; mode < 4; mode++) {
        hwr_rec_set_mode(inst, mode);
        hwr_rec_set_area(inst, 0, 0, 60, 100);
        add_ink(inst, &joined, 0);
        static const int32_t units[4] = { 1, 2, 3, 3 }; /* 2, 3: cut at both long turns */
        CHECK_EQ(sg->units, units[mode]);
        CHECK_EQ(sg->count, mode == 1 ? 2 : 1);
        if (mode > 0) CHECK(sg->unit[0].p1 == 1 && sg->unit[1].p0 == 1 && sg->unit[1].stroke == 0);
    }
    /* a right-then-down corner stays in one segment in every mode */
    tm_ink_t corner;
    memset(&corner, 0, sizeof corner);
    int32_t c[6] = { 0, 0, 100, 0, 100, 100 };
    tm_stroke(&corner, c, 3);
    for (int mode = 0; mode < 4; mode++) {
        hwr_rec_set_mode(inst, mode);
        hwr_rec_set_area(inst, 0, 0, 100, 100);
        add_ink(inst, &corner, 0);
        CHECK_EQ(sg->count, 1);
        CHECK_EQ(sg->units, mode >= 2 ? 2 : 1); /* cut where the pieces are long enough */
    }
    hwr_rec_set_mode(inst, 0);
}

typedef struct rule_row {
    uint32_t code;
    int32_t l, t, r, b; /* the piece's box; line centre 100, character size 90 */
    int broken;
} rule_row_t;

static void test_position_rules(void)
{
    /* each rule just kept and just broken (s/2 = 45, s/3 = 30, s/4 = 22, s/5 = 18, 2s/3 = 60,
     * 9s/10 = 81, c - s/6 = 85) */
    static const rule_row_t rows[] = {
        { '.', 10, 120, 20, 130, 0 },
        { '.', 10, 60, 20, 70, 1 },       /* above the centre */
        { '.', 10, 100, 40, 110, 1 },     /* too wide */
        { 0xFF0E, 10, 60, 20, 70, 1 },
        { '\'', 10, 60, 20, 80, 0 },
        { '\'', 10, 110, 20, 130, 1 },   /* below the centre */
        { 0x201C, 10, 30, 20, 90, 1 },    /* as tall as 2s/3 */
        { 0x201C, 10, 31, 20, 90, 0 },
        { 'b', 10, 80, 40, 100, 1 },      /* too short */
        { 0xFF42, 10, 80, 40, 100, 1 },   /* full-width b */
        { 'b', 10, 56, 40, 100, 0 },      /* height + 1 = s/2 */
        { '7', 10, 57, 40, 100, 1 },
        { 0xFF08, 10, 57, 40, 100, 1 },   /* full-width ( */
        { 'a', 10, 80, 40, 110, 0 },
        { 'a', 10, 80, 40, 100, 1 },      /* under a quarter */
        { 'A', 10, 80, 40, 110, 1 },      /* capitals need half a size */
        { ',', 10, 90, 20, 120, 0 },
        { ',', 10, 40, 20, 121, 1 },      /* as tall as 9s/10 */
        { 0xFF0C, 10, 60, 20, 80, 1 },    /* centre above c - s/6 */
        { '-', 10, 100, 39, 102, 0 },
        { '-', 10, 100, 38, 102, 1 },     /* narrower than s/3 */
        { 0xFF3F, 10, 100, 38, 102, 1 },
        { '/', 10, 56, 20, 100, 0 },
        { '/', 10, 57, 20, 100, 1 },
        { ':', 10, 90, 20, 100, 0 },
        { ':', 10, 80, 20, 99, 1 },       /* ends above the centre */
        { ';', 10, 90, 20, 140, 0 },
        { ';', 10, 80, 20, 140, 1 },      /* as tall as 2s/3 */
        { 0xFF1B, 10, 70, 20, 99, 1 },
        { '<', 10, 90, 20, 100, 1 },      /* small both ways */
        { '<', 10, 90, 40, 100, 0 },
        { 0x300A, 10, 60, 20, 100, 0 },
        { 0x3002, 10, 100, 20, 110, 0 },
        { 0x3002, 10, 80, 20, 90, 1 },    /* above the centre */
        { 0x3002, 10, 40, 20, 121, 1 },   /* too tall */
        { 0x4E00, 10, 100, 15, 102, 1 },  /* too narrow */
        { 0x4E8C, 10, 100, 27, 102, 0 },
        { 0x4E01, 10, 100, 15, 102, 0 },  /* no rule */
        { '?', 10, 100, 12, 102, 0 },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        const rule_row_t *w = &rows[i];
        int32_t got = hwr_position_penalty(w->code, w->l, w->t, w->r, w->b, 100, 90);
        if (got != (w->broken ? 32767 : 0)) fprintf(stderr, "rule row %zu (%04X): %d\n", i, w->code, got);
        CHECK_EQ(got, w->broken ? 32767 : 0);
    }
}

/* A short tick that the classifier reads as an apostrophe a little before a full stop:
 * in the text-line mode the position rules decide by where it sits on the line, in the
 * frame mode the classifier alone does. */
static void test_position_rules_in_line(void)
{
    tm_ink_t tick;
    memset(&tick, 0, sizeof tick);
    int32_t xy[6] = { 100, 20, 120, 120, 110, 240 };
    tm_stroke(&tick, xy, 3);
    tm_class_t c[3] = { fx_class(A, &inks[0]), fx_class('.', &tick), fx_class('\'', &tick) };
    c[1].delta[0] = 10; /* the full stop is 50 worse */
    CHECK_EQ(fx_build(c, 3, NULL), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    typedef struct { unsigned mode; int dy; uint16_t want; } row_t;
    static const row_t rows[] = {
        { 8193, 220, '.' },  /* on the base line: an apostrophe there breaks its rule */
        { 8193, 20, '\'' },  /* at the top */
        { 8195, 220, '\'' }, /* no position rules outside the text-line mode */
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        CHECK_EQ(iHCR_SetParam(2, rows[i].mode), 0);
        fx_pad_t pad;
        pad.n = 0;
        fx_place(&pad, &inks[0], 0, 0, 1, 1);
        fx_place(&pad, &tick, 300, rows[i].dy, 1, 8);
        int n = iHCR_Recognize(pad.pt, pad.n, out, 300);
        const uint16_t want[2] = { A, rows[i].want };
        if (!first_line_is(want, 2, n)) fprintf(stderr, "tick row %zu: %d codes, %04X %04X\n", i, n, out[0], out[1]);
        CHECK(first_line_is(want, 2, n));
    }
    CHECK_EQ(iHCR_Exit(), 0);
}

/* A "geo" model over the 8 geometric features: P's position model lies far off, Q's
 * near, so that in the text-line mode Q wins although the classifier prefers P. */
static int build_with_geo(void)
{
    tm_class_t c[3] = { fx_class(A, &inks[0]), fx_class(P, &ambiguous), fx_class(Q, &ambiguous) };
    c[2].delta[0] = 10;
    static int16_t proto[3 * 8];
    for (int d = 0; d < 8; d++) {
        proto[d] = 0;
        proto[8 + d] = 2000;
        proto[16 + d] = 0;
    }
    static const uint8_t idx[3] = { 0, 1, 2 };
    static const uint16_t groups[3] = { 1, 2, 3 };
    hwrw_class_t classes[3] = { { 0x200, A, 0, 0, 0 }, { 0x200, P, 1, 0, 0 }, { 0x200, Q, 2, 0, 0 } };
    hwrw_model_t g;
    memset(&g, 0, sizeof g);
    g.version = 3;
    g.usePool = 1;
    g.vecSize = 8;
    g.scrScale = 1;
    g.numSDPdf = 3;
    g.subVecDim = 8;
    g.streamNum = 1;
    g.A = 1;
    g.proto = proto;
    g.numPdf = 3;
    g.pdfIndex = idx;
    g.numGroups = 3;
    g.groupPos = groups;
    g.numLex = 3;
    g.classes = classes;
    g.scrStdDev = 16;
    hwrw_buf_t b;
    hwrw_init(&b);
    size_t at = hwrw_begin(&b, HWR_SECTION_MODELS);
    size_t sub = hwrw_begin(&b, HWR_SUB_GMM);
    tm_gmm_record(&b, c, 3, 0, 64);
    hwrw_end(&b, sub);
    sub = hwrw_begin(&b, HWR_SUB_GEO);
    hwrw_model_record(&b, &g);
    hwrw_end(&b, sub);
    hwrw_end(&b, at);
    memcpy(fx_image, b.data, b.len);
    fx_image_len = (int)b.len;
    int failed = b.failed;
    hwrw_release(&b);
    return failed ? -1 : 0;
}

static void test_geometry(void)
{
    CHECK_EQ(build_with_geo(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    const tm_ink_t *alone[1] = { &ambiguous };
    CHECK(recognise(alone, 1) >= 2 && out[0] == P); /* one character at a time: no geometry */
    CHECK_EQ(iHCR_SetParam(2, 8193), 0);
    const tm_ink_t *line[2] = { &inks[0], &ambiguous };
    static const uint16_t aq[2] = { A, Q };
    CHECK(first_line_is(aq, 2, recognise(line, 2)));
    CHECK_EQ(iHCR_SetParam(2, 8195), 0); /* the geometric model serves the text-line mode only */
    static const uint16_t ap[2] = { A, P };
    CHECK(first_line_is(ap, 2, recognise(line, 2)));
    CHECK_EQ(iHCR_Exit(), 0);
}

int main(void)
{
    for (int k = 0; k < 8; k++) tm_shape(k, &inks[k]);
    make_two_part(&twoPart);
    tm_shape(9, &ambiguous);
    CHECK_EQ(build(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    test_lines();
    test_language_model();
    test_segmenter_and_steps();
    test_position_rules();
    test_building_blocks();
    CHECK_EQ(iHCR_Exit(), 0);
    test_geometry();
    test_position_rules_in_line();
    CHECK_DONE();
}
