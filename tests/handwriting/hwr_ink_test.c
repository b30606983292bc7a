/* Ink store, normalisation, resampling, smoothing, the direction feature's plane and
 * compression, HMM frames and the ink summary. */
#include <string.h>
#include "check.h"
#include "hwr_ink.h"
#include "hwr_tables.h"

static hwr_pt16_t out[HWR_PIECE_MAX];
static uint8_t arenaMem[65536];

static void test_store(void)
{
    static hwr_ink_t ink;
    hwr_ink_reset(&ink);
    hwr_inkpt_t s1[] = { { 10, 10, 1 }, { 30, 10, 1 }, { -1, -1, 0 } };
    hwr_inkpt_t s2[] = { { 50, 70, 1 }, { 60, 80, 1 }, { -1, -1, 0 } };
    hwr_inkpt_t up[] = { { -1, -1, 0 } };
    CHECK_EQ(hwr_ink_add_stroke(&ink, s1, 0), 0);
    CHECK_EQ(hwr_ink_add_stroke(&ink, up, 1), 0);
    CHECK_EQ(hwr_ink_add_stroke(&ink, s1, 3), 1);
    CHECK_EQ(ink.count, 2); /* the final pen-up is not stored */
    CHECK_EQ(hwr_ink_add_stroke(&ink, s2, 3), 1);
    CHECK_EQ(ink.count, 5);
    /* the pen-up between the strokes sits at the midpoint of the gap */
    CHECK_EQ(ink.pt[2].pen, 0);
    CHECK_EQ(ink.pt[2].x, 40);
    CHECK_EQ(ink.pt[2].y, 40);
    CHECK_EQ(ink.strokes, 2);
    CHECK_EQ(ink.first[1], 3);
    CHECK_EQ(ink.last[1], 4);
    static hwr_inkpt_t many[1024];
    for (int i = 0; i < 1024; i++) many[i] = (hwr_inkpt_t){ i, i, 1 };
    CHECK_EQ(hwr_ink_add_stroke(&ink, many, 1024), 0);
    CHECK_EQ(hwr_ink_add_stroke(&ink, many, 1023), 1);
    CHECK_EQ(ink.count, 1024); /* filled up to the limit */
    CHECK_EQ(hwr_ink_add_stroke(&ink, s1, 2), 0);
}

static void test_normalise(void)
{
    /* all points at one place: a single point at (8191, 8191) */
    hwr_inkpt_t same[] = { { 7, 9, 1 }, { 7, 9, 1 }, { -1, -1, 0 }, { 7, 9, 1 } };
    int32_t n = hwr_normalise(same, 4, out, HWR_PIECE_MAX, 0, 1);
    CHECK_EQ(n, 4);
    CHECK_EQ(out[0].x, 8191);
    CHECK_EQ(out[0].y, 8191);
    CHECK_EQ(out[1].x, -1);
    CHECK_EQ(out[2].x, 8191);

    /* a 1000-unit stroke in a 16383 box: first point plus one every 255 units, smoothed */
    hwr_inkpt_t two[] = { { 0, 0, 1 }, { 1000, 0, 1 }, { 0, 0, 0 }, { 16383, 16383, 1 } };
    n = hwr_normalise(two, 4, out, HWR_PIECE_MAX, 0, 1);
    CHECK_EQ(n, 4 + 1 + 1 + 1);
    static const int16_t xs[] = { 127, 286, 478, 637 };
    for (int i = 0; i < 4; i++) CHECK_EQ(out[i].x, xs[i]);
    CHECK_EQ(out[4].x, -1);
    CHECK_EQ(out[5].x, 16383);

    /* capacity: never more than capacity - 1 places */
    hwr_inkpt_t line[] = { { 0, 0, 1 }, { 16383, 0, 1 } };
    n = hwr_normalise(line, 2, out, 10, 0, 1);
    CHECK(n <= 9);
    CHECK_EQ(out[n - 1].x, -1);
    n = hwr_normalise(line, 2, out, HWR_PIECE_MAX, 0, 1);
    CHECK_EQ(n, 16383 / 255 + 1 + 1);
}

static void test_feature_plane(void)
{
    /* a horizontal stroke: its height maps to aspect entry 0 (9 units), centred */
    hwr_pt16_t piece[] = { { 0, 100 }, { 16383, 100 }, { -1, -1 } };
    int16_t q[6];
    hwr_plane_points(piece, 3, q);
    CHECK_EQ(hwr_tab_aspect[0], 9);
    CHECK_EQ(q[0], 0);
    CHECK_EQ(q[2], 63);
    CHECK_EQ(q[1], (64 - 9) / 2);
    CHECK_EQ(q[3], (64 - 9) / 2);
    /* a vertical one: x is the short side */
    hwr_pt16_t vert[] = { { 5, 0 }, { 5, 16383 }, { -1, -1 } };
    hwr_plane_points(vert, 3, q);
    CHECK_EQ(q[0], 27);
    CHECK_EQ(q[3], 63);
    /* the zone tables spread a cell over the zones that cover it */
    static const struct { int cx, cy; uint8_t zone[4], weight[4]; } cells[] = {
        { 0, 0, { 0 }, { 2, 0, 0, 0 } },
        { 4, 4, { 0, 1, 7, 8 }, { 4, 1, 1, 1 } },
        { 16, 16, { 24, 25, 31, 32 }, { 4, 1, 1, 1 } },
        { 31, 31, { 48 }, { 2, 0, 0, 0 } },
    };
    for (size_t i = 0; i < sizeof cells / sizeof cells[0]; i++)
        for (int k = 0; k < 4; k++) {
            int at = (cells[i].cy * 32 + cells[i].cx) * 4 + k;
            CHECK_EQ(hwr_tab_zone_weight[at], cells[i].weight[k]);
            if (cells[i].weight[k]) CHECK_EQ(hwr_tab_zone[at], cells[i].zone[k]);
        }
    CHECK_EQ(hwr_compress(1024), 362);
    CHECK_EQ(hwr_compress(1023), 512);
    CHECK_EQ(hwr_compress(-5), 0);

    /* direction feature: a horizontal stroke has all its energy in direction 0 */
    hwr_pool_t arena;
    hwr_pool_init(&arena, arenaMem, sizeof arenaMem, 0);
    int16_t f[HWR_FEAT_DIM];
    CHECK_EQ(hwr_feature_main(piece, 3, f, &arena), 0);
    int32_t other = 0, d0 = 0;
    for (int k = 0; k < HWR_FEAT_DIM; k++) {
        if (k % 8 == 0) d0 += f[k];
        else other += f[k];
    }
    CHECK(d0 > 0);
    CHECK_EQ(other, 0);
    CHECK_EQ(arena.top, 0); /* scratch returned */
    hwr_pt16_t onept[] = { { 5, 5 }, { -1, -1 } };
    CHECK_EQ(hwr_feature_main(onept, 2, f, &arena), -1);
}

static void test_frames_summary(void)
{
    hwr_pool_t arena;
    hwr_pool_init(&arena, arenaMem, sizeof arenaMem, 0);
    /* an L: down then right gives two frames */
    hwr_inkpt_t L[] = { { 0, 0, 1 }, { 0, 1000, 1 }, { 1000, 1000, 1 } };
    int32_t n = hwr_normalise(L, 3, out, HWR_PIECE_MAX, 0, 1);
    int16_t fr[HWR_HMM_MAX_FRAMES * 4];
    int32_t f = hwr_feature_hmm(out, n, fr, &arena);
    CHECK_EQ(f, 2);
    CHECK(fr[0] < 5 && fr[1] > 150);
    CHECK(fr[4] > 150 && fr[5] < 10);
    CHECK_EQ(fr[2], fr[0] + fr[4]);
    CHECK_EQ(fr[6], fr[4]); /* the last frame repeats its own values */
    CHECK_EQ(arena.top, 0);

    hwr_summary_t s;
    memset(&s, 0, sizeof s);
    s.frames = 77;
    /* two strokes: a vertical bar on the left, a dot far right: an empty span between */
    hwr_pt16_t p[] = { { 0, 0 }, { 0, 16000 }, { -1, -1 }, { 16000, 8000 }, { -1, -1 } };
    hwr_summary_compute(p, 5, &s);
    CHECK_EQ(s.strokes, 2);
    CHECK_EQ(s.frames, 77);
    CHECK_EQ(s.bb[0], 16000);
    CHECK_EQ(s.bl[1], 16000);
    CHECK_EQ(s.bl[2], 32767);
    CHECK_EQ(s.br[2], -32768);
    CHECK_EQ(s.Gx, (64 - 2) * 16000 / 64);
    CHECK_EQ(s.Gy, 0);
}

static void test_geo(void)
{
    int16_t g[HWR_GEO_DIM];
    /* a square box 100 units high on a line centred at 150 with character size 128 */
    hwr_inkpt_t sq[] = { { 0, 100, 1 }, { 100, 100, 1 }, { 100, 200, 1 }, { 0, 200, 1 }, { 0, 100, 1 } };
    hwr_feature_geo(sq, 5, 150, 128, g);
    CHECK_EQ(g[0], 100);
    CHECK_EQ(g[1], 100);
    CHECK_EQ(g[2], 0);
    CHECK_EQ(g[3], -50);
    CHECK_EQ(g[4], 50);
    CHECK_EQ(g[5], 150);
    CHECK(g[6] > -8 && g[6] < 8); /* log of an aspect of 1 */
    CHECK_EQ(g[7], 0);            /* every column covered */
    /* twice as wide as high: about 256 ln 2 */
    hwr_inkpt_t wide[] = { { 0, 0, 1 }, { 200, 100, 1 } };
    hwr_feature_geo(wide, 2, 0, 128, g);
    CHECK(g[6] > 170 && g[6] < 185);
    /* two bars with a gap: the empty share shows in feature 7 */
    hwr_inkpt_t gap[] = { { 0, 0, 1 }, { 10, 0, 1 }, { 0, 0, 0 }, { 90, 50, 1 }, { 100, 50, 1 } };
    hwr_feature_geo(gap, 5, 0, 128, g);
    CHECK(g[7] > 0);
    /* one point: 0 for the size features */
    hwr_inkpt_t one[] = { { 5, 5, 1 } };
    hwr_feature_geo(one, 1, 5, 128, g);
    CHECK_EQ(g[0], 0);
    CHECK_EQ(g[1], 0);
    CHECK_EQ(g[5], 0);
    CHECK_EQ(g[6], 0);
    CHECK_EQ(g[7], 0);
    CHECK_EQ(hwr_isqrt(0xFFFFFFFFu), 65535);
    CHECK_EQ(hwr_isqrt(99), 9);
    CHECK_EQ(hwr_direction256(1, 0), 0);
    CHECK_EQ(hwr_direction256(0, 5), 64);
    CHECK_EQ(hwr_direction256(-3, 0), 128);
    CHECK_EQ(hwr_direction256(0, -1), 192);
    CHECK_EQ(hwr_direction256(10, -10), 224);
}

static void test_rotation(void)
{
    /* ink that runs from top left to bottom right, and the same ink turned a quarter turn */
    hwr_inkpt_t z[] = { { 0, 0, 1 }, { 500, 100, 1 }, { 1000, 1000, 1 }, { 900, 1000, 1 } };
    hwr_inkpt_t zr[4];
    for (int i = 0; i < 4; i++) zr[i] = (hwr_inkpt_t){ 2000 - z[i].y, z[i].x, 1 };
    static hwr_pt16_t a[HWR_PIECE_MAX], b[HWR_PIECE_MAX];
    int32_t na = hwr_normalise(z, 4, a, HWR_PIECE_MAX, 0x80000200u, 8);
    int32_t nb = hwr_normalise(zr, 4, b, HWR_PIECE_MAX, 0x80000200u, 8);
    CHECK(na > 10);
    CHECK(nb > 10);
    /* turned back upright: the first point is top left again, the last bottom right */
    CHECK(b[0].x < 2000 && b[0].y < 2000);
    CHECK(b[nb - 2].x > 14000 && b[nb - 2].y > 14000);
    /* without range bit 31 the option does nothing */
    int32_t nc = hwr_normalise(zr, 4, b, HWR_PIECE_MAX, 0x00000200u, 8);
    CHECK(nc > 10);
    CHECK(b[0].x > 14000 && b[0].y < 2000);
    /* upright ink stays as it is */
    hwr_normalise(z, 4, b, HWR_PIECE_MAX, 0x80000200u, 0);
    CHECK_EQ(b[0].x, a[0].x);
    CHECK_EQ(b[na - 2].y, a[na - 2].y);
    /* the small-angle correction levels a slightly sloping line */
    hwr_inkpt_t slope[] = { { 0, 0, 1 }, { 1000, 60, 1 } };
    hwr_normalise(slope, 2, b, HWR_PIECE_MAX, 0x80000200u, 2);
    int32_t n2 = hwr_normalise(slope, 2, a, HWR_PIECE_MAX, 0x80000200u, 0);
    CHECK((b[n2 - 2].y - b[0].y) < (a[n2 - 2].y - a[0].y));
}

int main(void)
{
    test_store();
    test_normalise();
    test_feature_plane();
    test_frames_summary();
    test_geo();
    test_rotation();
    CHECK_DONE();
}
