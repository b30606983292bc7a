/* Segmenter: groups strokes into segments from their boxes and gaps, approves pieces
 * of 1-3 segments, estimates centre and size, and gives the spacing measures; plus
 * the position rules of the text-line mode. All integer arithmetic on int32. */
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

int32_t hwr_seg_of_stroke(const hwr_segmenter_t *sg, int32_t stroke)
{
    for (int32_t k = 0; k < sg->count; k++)
        if (stroke >= sg->seg[k].first && stroke <= sg->seg[k].last) return k;
    return -1;
}

static void seg_box(hwr_segmenter_t *sg, hwr_segrec_t *s)
{
    s->l = s->t = INT32_MAX;
    s->r = s->b = INT32_MIN;
    for (int32_t i = s->first; i <= s->last; i++) {
        s->l = imin(s->l, sg->box[i][0]);
        s->t = imin(s->t, sg->box[i][1]);
        s->r = imax(s->r, sg->box[i][2]);
        s->b = imax(s->b, sg->box[i][3]);
    }
}

/* Gap between two boxes along x in 1/512 of the character size, 0 when they overlap. */
static int32_t gap_units(const hwr_segmenter_t *sg, int32_t rightOfPrev, int32_t leftOfNext)
{
    int32_t g = leftOfNext - rightOfPrev;
    if (g <= 0) return 0;
    int32_t s = imax(sg->size, 1);
    return (int32_t)imin((int32_t)((int64_t)g * 512 / s), 512);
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

int hwr_seg_add_stroke(hwr_segmenter_t *sg, const hwr_ink_t *ink)
{
    int32_t k = ink->strokes - 1;
    if (k < 0) return 0;
    if (k >= HWR_STROKES_MAX) return -1;
    int32_t *bx = sg->box[k];
    bx[0] = bx[1] = INT32_MAX;
    bx[2] = bx[3] = INT32_MIN;
    for (int32_t i = ink->first[k]; i <= ink->last[k]; i++) {
        if (!ink->pt[i].pen) continue;
        bx[0] = imin(bx[0], ink->pt[i].x);
        bx[1] = imin(bx[1], ink->pt[i].y);
        bx[2] = imax(bx[2], ink->pt[i].x);
        bx[3] = imax(bx[3], ink->pt[i].y);
    }
    if (bx[0] > bx[2]) bx[0] = bx[1] = bx[2] = bx[3] = 0;
    sg->strokes = k + 1;
    if (sg->mode == 0 || sg->count == 0) { /* one character: everything is one segment */
        if (sg->count == 0 || sg->mode != 0) {
            sg->seg[sg->count].first = k;
            sg->seg[sg->count].last = k;
            sg->count++;
        }
        sg->seg[sg->count - 1].last = k;
        seg_box(sg, &sg->seg[sg->count - 1]);
        track_line(sg);
        update_spacing(sg);
        return 0;
    }
    /* A stroke joins the last segment when it overlaps it along x or nearly touches
     * it; a stroke reaching back over earlier segments merges them (a long stroke
     * across the parts of one character). */
    int32_t tol = imax(sg->size / 12, 1);
    hwr_segrec_t *last = &sg->seg[sg->count - 1];
    if (bx[0] <= last->r + tol && bx[2] >= last->l - tol) {
        last->last = k;
    } else {
        hwr_segrec_t *s = &sg->seg[sg->count++];
        s->first = s->last = k;
    }
    seg_box(sg, &sg->seg[sg->count - 1]);
    while (sg->count >= 2) {
        hwr_segrec_t *a = &sg->seg[sg->count - 2], *b = &sg->seg[sg->count - 1];
        int32_t overlap = imin(a->r, b->r) - imax(a->l, b->l);
        int32_t narrow = imin(a->r - a->l, b->r - b->l);
        if (overlap * 2 <= narrow || overlap <= 0) break;
        a->last = b->last;
        sg->count--;
        seg_box(sg, a);
    }
    sg->fixed = imax(0, sg->count - 2);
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
    return (int64_t)(r - l) * 4 <= (int64_t)s * 5; /* at most 1.25 characters wide */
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
    /* the start of the line counts as a full gap */
    int32_t before = a == 0 ? 256 : gap_units(sg, sg->seg[a - 1].r, sg->seg[a].l);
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
