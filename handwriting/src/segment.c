/* Segmenter: groups strokes into segments from their boxes and gaps, approves pieces
 * of 1-3 segments, estimates centre and size, and gives the spacing measures; plus
 * the position rules of the text-line mode. All integer arithmetic on int32.
 * Owns: the segmenter region.
 * May touch: the ink store (read only). */
#include <string.h>
#include "hwr_search.h"

_Static_assert(sizeof(hwr_segmenter_t) <= HWR_SIZE_SEGMENTER, "segmenter too large");

hwr_segmenter_t *hwr_segmenter(uint8_t *inst) { return (hwr_segmenter_t *)(inst + HWR_OFF_SEGMENTER); }

static int32_t imax(int32_t a, int32_t b) { return a > b ? a : b; }
static int32_t imin(int32_t a, int32_t b) { return a < b ? a : b; }

/* Character size and line centre the area gives before any ink is seen. */
static void area_estimates(hwr_segmenter_t *sg)
{
    int32_t w = imax(sg->area[2] - sg->area[0], 0), h = imax(sg->area[3] - sg->area[1], 0);
    sg->centre = sg->area[1] + h / 2;
    switch (sg->mode) {
    case 1: sg->size = 2 * h / 3 + 1; break;   /* the area is one text line */
    case 2: sg->size = h + 1; break;           /* the area is the frame of the characters */
    default: sg->size = imin(w, h) + 1; break; /* only width and height count */
    }
}

void hwr_seg_reset(hwr_segmenter_t *sg)
{
    int32_t mode = sg->mode, area[4];
    memcpy(area, sg->area, sizeof area);
    memset(sg, 0, sizeof(*sg));
    sg->mode = mode;
    memcpy(sg->area, area, sizeof area);
    area_estimates(sg);
}

void hwr_seg_set_mode(hwr_segmenter_t *sg, int32_t mode)
{
    sg->mode = mode < 0 || mode > 3 ? 0 : mode;
    hwr_seg_reset(sg);
}

void hwr_seg_set_area(hwr_segmenter_t *sg, int32_t l, int32_t t, int32_t r, int32_t b)
{
    sg->area[0] = l;
    sg->area[1] = t;
    sg->area[2] = r;
    sg->area[3] = b;
    area_estimates(sg);
}

int32_t hwr_seg_of_unit(const hwr_segmenter_t *sg, int32_t unit)
{
    for (int32_t k = 0; k < sg->count; k++)
        if (unit >= sg->seg[k].first && unit <= sg->seg[k].last) return k;
    return -1;
}

static void seg_box(hwr_segmenter_t *sg, hwr_segrec_t *s)
{
    s->l = s->t = INT32_MAX;
    s->r = s->b = INT32_MIN;
    for (int32_t i = s->first; i <= s->last; i++) {
        s->l = imin(s->l, sg->unit[i].l);
        s->t = imin(s->t, sg->unit[i].t);
        s->r = imax(s->r, sg->unit[i].r);
        s->b = imax(s->b, sg->unit[i].b);
    }
}

/* Gap between two boxes along x in 1/4096 of the character size (at most one size),
 * 0 when they overlap. On this scale a gap of a quarter character outweighs the
 * classifier's doubt between a whole character and its two halves (a left-right
 * compound read as radical plus component), while the length normalisation of the
 * search divides every per-character advantage by the length of the line. */
#define GAP_SCALE 4096
static int32_t gap_units(const hwr_segmenter_t *sg, int32_t rightOfPrev, int32_t leftOfNext)
{
    int32_t g = leftOfNext - rightOfPrev;
    if (g <= 0) return 0;
    int32_t s = imax(sg->size, 1);
    return (int32_t)imin((int32_t)((int64_t)g * GAP_SCALE / s), GAP_SCALE);
}

/* Mode 1 keeps the character size in step with the segments of full height. */
static void track_line(hwr_segmenter_t *sg)
{
    if (sg->mode != 1 || sg->count == 0) return;
    int32_t h = imax(sg->area[3] - sg->area[1], 0), sum = 0, n = 0, csum = 0;
    for (int32_t k = 0; k < sg->count; k++) {
        int32_t side = imax(sg->seg[k].r - sg->seg[k].l, sg->seg[k].b - sg->seg[k].t);
        if (side * 2 >= h) {
            sum += side;
            csum += (sg->seg[k].t + sg->seg[k].b) / 2;
            n++;
        }
    }
    int32_t base = 2 * h / 3 + 1;
    sg->size = n ? imax(base, sum / n + 1) : base;
    if (n) sg->centre = csum / n;
}

static void update_spacing(hwr_segmenter_t *sg)
{
    for (int32_t k = 0; k < sg->count; k++) {
        hwr_segrec_t *s = &sg->seg[k];
        /* how much of a character's height the segment fills, 1..512 */
        int32_t h = s->b - s->t + 1;
        s->spacing = imax(1, imin(512, (int32_t)((int64_t)h * 512 / imax(sg->size, 1))));
    }
}

/* ---- building blocks ---- */

static int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

int32_t hwr_seg_distance(int32_t dx, int32_t dy)
{
    int32_t a = iabs(dx) + 1, b = iabs(dy) + 1;
    return imax(a, b) + imin(a, b) / 2;
}

int32_t hwr_seg_sector(int32_t dx, int32_t dy)
{
    static const int32_t slope[5] = { 274, 590, 1024, 1774, 3822 }; /* 1024 tan 15..75 degrees */
    int32_t ax = iabs(dx) ? iabs(dx) : 1;
    int64_t q = (int64_t)iabs(dy) * 1024 / ax;
    int32_t k = 0;
    while (k < 5 && q >= slope[k]) k++;
    int right = dx >= 0, down = dy >= 0; /* dx = 0 counts as dx = 1 */
    if (right && down) return k;
    if (!right && down) return 11 - k;
    if (!right) return 12 + k;
    return 23 - k;
}

int32_t hwr_seg_sector_diff(int32_t a, int32_t b)
{
    int32_t d = iabs(a - b) % 24;
    return d > 12 ? 24 - d : d;
}

/* Index of the first move from point i on (points i..e), -1 when the pen stays. */
static int32_t next_move(const hwr_inkpt_t *p, int32_t i, int32_t e)
{
    for (; i < e; i++)
        if (p[i + 1].x != p[i].x || p[i + 1].y != p[i].y) return i;
    return -1;
}

int32_t hwr_seg_turn_point(const hwr_inkpt_t *p, int32_t s, int32_t e)
{
    int32_t m = next_move(p, s, e);
    if (m < 0) return -1;
    int32_t d0 = hwr_seg_sector(p[m + 1].x - p[m].x, p[m + 1].y - p[m].y);
    for (int32_t j = m + 1; j < e; j++) {
        if (p[j + 1].x == p[j].x && p[j + 1].y == p[j].y) continue;
        if (hwr_seg_sector_diff(hwr_seg_sector(p[j + 1].x - p[j].x, p[j + 1].y - p[j].y), d0) > 3) return j;
    }
    return -1;
}

/* Cut points of the stroke at points a..b (ascending, strictly inside). Mode 1 cuts
 * where a downward move turns into an up-right one (sign of dx - dy flips from - to
 * +, as joined-up letters do); modes 2 and 3 cut at a turn once the piece since the
 * last cut is long enough. */
static int32_t find_cuts(const hwr_segmenter_t *sg, const hwr_inkpt_t *p, int32_t a, int32_t b, int32_t *cut)
{
    int32_t n = 0;
    if (sg->mode == 0 || b - a < 2) return 0;
    int32_t len = hwr_seg_distance(p[b].x - p[a].x, p[b].y - p[a].y), thr = 0;
    if (sg->mode == 2) {
        int32_t s = imax(imin(sg->area[2] - sg->area[0], sg->area[3] - sg->area[1]), 1);
        thr = imax(imin(len, s) / 4, s / 16);
    } else if (sg->mode == 3) {
        int32_t s = imax(sg->size, 1);
        thr = imax(imin(len, s) / 2, s / 4);
    }
    int32_t last = a;
    for (int32_t s = a; n < HWR_CUTS_MAX;) {
        int32_t t = hwr_seg_turn_point(p, s, b);
        if (t < 0) break;
        int take;
        if (sg->mode == 1) {
            int32_t i = t - 1;
            while (i > a && p[i].x == p[t].x && p[i].y == p[t].y) i--;
            int32_t bx = p[t].x - p[i].x, by = p[t].y - p[i].y;
            int32_t j = next_move(p, t, b);
            int32_t ax = j < 0 ? 0 : p[j + 1].x - p[j].x, ay = j < 0 ? 0 : p[j + 1].y - p[j].y;
            take = by > 0 && bx - by < 0 && ax > 0 && ay < 0 && ax - ay > 0;
        } else {
            take = hwr_seg_distance(p[t].x - p[last].x, p[t].y - p[last].y) >= thr;
        }
        if (take) {
            cut[n++] = t;
            last = t;
        }
        s = t;
    }
    return n;
}

/* Puts unit u into the segments. In the text-line mode a unit continuing a cut
 * stroke starts a segment of its own only when it runs on from the segment's right
 * edge to the right (the next letter of joined-up writing; the spacing term then
 * weighs the two readings). Otherwise units join the last segment when they overlap
 * it along x or nearly touch it (a continuation always touches), and a stroke
 * reaching back over earlier segments merges them (a long stroke across the parts of
 * one character). */
static void place_unit(hwr_segmenter_t *sg, int32_t u, int continuation)
{
    const hwr_subunit_t *un = &sg->unit[u];
    int fresh = sg->count == 0;
    if (!fresh && sg->mode != 0) {
        const hwr_segrec_t *last = &sg->seg[sg->count - 1];
        int32_t tol = imax(sg->size / 12, 1);
        if (continuation && sg->mode == 1) /* from the segment's right edge on to the right */
            fresh = un->l >= last->r - tol && un->r - last->r >= imax(sg->size / 4, 1);
        else
            fresh = !(un->l <= last->r + tol && un->r >= last->l - tol);
    }
    if (fresh) {
        hwr_segrec_t *s = &sg->seg[sg->count++];
        s->first = u;
    }
    sg->seg[sg->count - 1].last = u;
    seg_box(sg, &sg->seg[sg->count - 1]);
    while (sg->mode != 0 && sg->count >= 2 && !continuation) {
        hwr_segrec_t *a = &sg->seg[sg->count - 2], *b = &sg->seg[sg->count - 1];
        int32_t overlap = imin(a->r, b->r) - imax(a->l, b->l);
        int32_t narrow = imin(a->r - a->l, b->r - b->l);
        if (overlap * 2 <= narrow || overlap <= 0) break;
        a->last = b->last;
        sg->count--;
        seg_box(sg, a);
        }
}

static void unit_box(hwr_subunit_t *u, const hwr_ink_t *ink)
{
    u->l = u->t = INT32_MAX;
    u->r = u->b = INT32_MIN;
    for (int32_t i = u->p0; i <= u->p1; i++) {
        if (!ink->pt[i].pen) continue;
        u->l = imin(u->l, ink->pt[i].x);
        u->t = imin(u->t, ink->pt[i].y);
        u->r = imax(u->r, ink->pt[i].x);
        u->b = imax(u->b, ink->pt[i].y);
    }
    if (u->l > u->r) u->l = u->t = u->r = u->b = 0;
}

int hwr_seg_add_stroke(hwr_segmenter_t *sg, const hwr_ink_t *ink)
{
    int32_t k = ink->strokes - 1;
    if (k < 0) return 0;
    if (sg->units >= HWR_UNITS_MAX) return -1;
    int32_t a = ink->first[k], b = ink->last[k];
    int32_t cut[HWR_CUTS_MAX];
    int32_t n = find_cuts(sg, ink->pt, a, b, cut);
    if (sg->units + n + 1 > HWR_UNITS_MAX) n = 0; /* no room: the stroke stays whole */
    sg->strokes = k + 1;
    int32_t from = a;
    for (int32_t c = 0; c <= n; c++) {
        hwr_subunit_t *u = &sg->unit[sg->units];
        u->stroke = k;
        u->p0 = from;
        u->p1 = c < n ? cut[c] : b;
        unit_box(u, ink);
        place_unit(sg, sg->units++, c > 0);
        from = u->p1;
    }
    track_line(sg);
    update_spacing(sg);
    return 0;
}

int hwr_seg_approve(const hwr_segmenter_t *sg, int32_t a, int32_t b)
{
    if (a == b || sg->mode == 3 || sg->mode == 0) return 1;
    if (a < 0 || b >= sg->count || b - a > 2) return 0;
    int32_t s = imax(sg->size, 1);
    int32_t l = sg->seg[a].l, r = sg->seg[a].r;
    for (int32_t k = a + 1; k <= b; k++) {
        int32_t gap = sg->seg[k].l - sg->seg[k - 1].r;
        if (gap * 3 > s) return 0; /* a wide gap separates characters */
        l = imin(l, sg->seg[k].l);
        r = imax(r, sg->seg[k].r);
    }
    return (int64_t)(r - l) * 2 <= (int64_t)s * 3; /* at most 1.5 characters wide */
}

void hwr_seg_estimate(const hwr_segmenter_t *sg, int32_t first, int32_t last, int32_t *centre, int32_t *size)
{
    (void)first;
    (void)last;
    *centre = sg->centre;
    *size = imax(sg->size, 1);
}

int32_t hwr_seg_spacing_term(const hwr_segmenter_t *sg, int32_t a, int32_t b)
{
    if (sg->mode != 1 || a < 0 || b >= sg->count || a > b) return 0;
    /* the start of the line counts as half a character's gap */
    int32_t before = a == 0 ? GAP_SCALE / 2 : gap_units(sg, sg->seg[a - 1].r, sg->seg[a].l);
    int32_t sum = 0;
    for (int32_t k = a; k <= b; k++) sum += 3 * imax(sg->seg[k].spacing, 1);
    return 3 * before + sum / (b - a + 1);
}

/* ---- position rules of the text-line mode ---- */

static uint32_t halfwidth(uint32_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFEE0 : c; }

int32_t hwr_position_penalty(uint32_t code, int32_t l, int32_t t, int32_t r, int32_t b, int32_t c, int32_t s)
{
    int32_t h = b - t, w = r - l, mid = (t + b + 1) / 2;
    int broken = 0;
    switch (code) {
    case 0x22: case 0x27: case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0xFF02:
        broken = h >= 2 * s / 3 || mid > c;
        break;
    case 0x2C: case 0xFF0C: broken = h >= 9 * s / 10 || mid < c - s / 6; break;
    case 0x2D: case 0x5F: case 0xFF0D: case 0xFF3F: broken = w + 1 < s / 3; break;
    case 0x2E: case 0xFF0E: broken = !(h < s / 3 && w < s / 3 && mid >= c); break;
    case 0x2F: case 0xFF0F: broken = h + 1 < s / 2; break;
    case 0x3A: case 0xFF1A: broken = b < c; break;
    case 0x3B: case 0xFF1B: broken = h >= 2 * s / 3 || b < c; break;
    case 0x3C: case 0x3E: case 0x300A: case 0x300B: case 0xFF1C: case 0xFF1E: case 0xFF64: case 0xFF65:
        broken = h + 1 < s / 3 && w + 1 < s / 3;
        break;
    case 0x3002: broken = !(h < 9 * s / 10 && mid >= c); break;
    case 0x4E00: case 0x4E8C: broken = w + 1 < s / 5; break;
    default: {
        uint32_t a = halfwidth(code);
        if (a > 0x7F) break;
        if (a == '(' || a == ')' || a == '+' || (a >= '1' && a <= '9') || (a >= 'A' && a <= 'Z') || a == '[' ||
            a == '\\' || a == ']' || (a && strchr("bdfghijklpqy", (int)a)))
            broken = h + 1 < s / 2;
        else if (a && strchr("acemnorstuvwxz", (int)a))
            broken = h + 1 < s / 4;
        break;
    }
    }
    return broken ? 32767 : 0;
}
