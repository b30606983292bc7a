/* Ink store, normalisation, ink summary, geometric features and the table-driven
 * integer helpers.
 * Owns: the ink-store region.
 * May touch: the caller's points (read only) and output buffers, the constant
 * tables. */
#include <string.h>
#include "iHCR.h"
#include "hwr_ink.h"
#include "hwr_tables.h"

/* The ink region ends exactly where the segmenter region starts (110756 + 146276 = 257032), so a
   store that outgrew its size would overwrite the segmenter; the build stops instead. */
_Static_assert(sizeof(hwr_ink_t) <= HWR_SIZE_INK, "ink store too large");

/* Returns a view into the instance and initialises nothing. The cast relies on the instance being
   4 mod 8: 110756 + 4 = 110760 is a multiple of 8. */
hwr_ink_t *hwr_ink(uint8_t *inst) { return (hwr_ink_t *)(inst + HWR_OFF_INK); }

/* Floor of the square root. Example: n = 1000 gives m = 250, shift = 1, table value 252 and w =
   33; one Newton step gives (33 + 30) / 2 = 31, and since 32 * 32 exceeds 1000 the result is 31. */
uint32_t hwr_isqrt(uint32_t n)
{
    if (n == 0) return 0;
    /* estimate from the 16*sqrt table on the top bits, then correct */
    int shift = 0;
    uint32_t m = n;
    while (m >= 256) {
        m >>= 2;
        shift++;
    }
    /* The added 16 is one whole unit of the root at table scale. It covers both the table's
       rounding down and the bits shifted out of n, so that Newton starts from above. */
    uint64_t w = (((uint64_t)hwr_tab_sqrt16[m] + 16) << shift) >> 4; /* at or above the root */
    while (w * w > n) w = (w + n / w) / 2;                            /* Newton from above */
    while ((w + 1) * (w + 1) <= n) w++;
    return (uint32_t)w;
}

/* Direction in 1/256 turns, with 0 along +x and 64 along +y; a null move also gives 0. Example: dx
   = -10, dy = 10 gives t = 64, a = 32 and 128 - 32 = 96. */
int32_t hwr_direction256(int32_t dx, int32_t dy)
{
    if (dx == 0) return dy > 0 ? 64 : dy < 0 ? 192 : 0;
    int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    int64_t t = (int64_t)ay * 64 / ax;
    /* The table ends at index 1739; steeper moves count as vertical. */
    int32_t a = t > 1739 ? 64 : hwr_tab_atan[t];
    int32_t d;
    if (dx > 0) d = dy >= 0 ? a : 256 - a;
    else d = dy >= 0 ? 128 - a : 128 + a;
    /* Wraps 256 to 0, which arises when dx > 0 and a slightly negative dy rounds to angle 0. */
    return d & 255;
}

/* About 256 * ln(v), v >= 1. */
static int32_t hwr_log256(uint32_t v)
{
    if (v == 0) return 0;
    /* Example: v = 1024 is halved to m = 128 with k = 3, which gives 1242 + 0 + 532 = 1774. Values
       below 128 are doubled instead, making k negative; no bits are lost there, so frac stays 0. */
    int32_t k = 0; /* v = m * 2^k with m in [128, 256) */
    uint64_t m = v;
    while (m >= 256) {
        m >>= 1;
        k++;
    }
    int32_t frac = 0;
    while (m < 128) {
        m <<= 1;
        k--;
    }
    /* interpolate between table entries using the bit below the cut */
    uint32_t rem = k > 0 ? (v & ((1u << k) - 1)) : 0;
    /* i is at most 127, so reading entry i + 1 stays inside the 129-entry table. */
    int32_t i = (int32_t)m - 128;
    int32_t lo = hwr_tab_log[i], hi = hwr_tab_log[i + 1];
    if (k > 0) frac = (int32_t)(((int64_t)(hi - lo) * rem) >> k);
    /* 256 * ln(128) = 1242, 256 * ln 2 = 177.4 */
    return 1242 + lo + frac + (k * 11357) / 64;
}

/* Only the counts are cleared; old points and stroke ranges stay in memory and must not be read
   beyond the counts. */
void hwr_ink_reset(hwr_ink_t *ink)
{
    ink->count = 0;
    ink->strokes = 0;
}

/* Derives the stroke ranges from the pen flags alone: each run of pen-down points is one stroke,
   with first and last both inclusive. Runs of pen-up points produce no empty strokes. */
static void rebuild_strokes(hwr_ink_t *ink)
{
    int32_t n = 0, start = -1;
    for (int32_t i = 0; i < ink->count; i++) {
        if (ink->pt[i].pen) {
            if (start < 0) start = i;
        } else if (start >= 0) {
            ink->first[n] = start;
            ink->last[n++] = i - 1;
            start = -1;
        }
    }
    /* The newest stroke normally has no pen-up behind it, because hwr_ink_add_stroke drops it, so
       the open run is closed here. */
    if (start >= 0) {
        ink->first[n] = start;
        ink->last[n++] = ink->count - 1;
    }
    ink->strokes = n;
}

/* Returns 1 when the stroke was taken and 0 when it was rejected, which leaves the store
   unchanged. If the store fills up midway, the points that fit are kept and the result is still 1. */
int hwr_ink_add_stroke(hwr_ink_t *ink, const hwr_inkpt_t *pts, int32_t count)
{
    if (!pts || count <= 0 || count >= HWR_INK_MAX) return 0;
    if (count == 1 && pts[0].pen == 0) return 0;
    if (ink->count >= HWR_INK_MAX) return 0;
    int32_t n = count;
    /* The trailing pen-up is not stored; the separator is made when the next stroke arrives, since
       its position depends on that stroke's first point. */
    if (pts[n - 1].pen == 0) n--;
    if (ink->count > 0 && n > 0) {
        const hwr_inkpt_t *a = &ink->pt[ink->count - 1];
        /* The separator lies midway between the strokes, with pen 0. The sums are 64-bit because
           two large int32 coordinates could overflow. */
        hwr_inkpt_t up = { (int32_t)(((int64_t)a->x + pts[0].x) / 2), (int32_t)(((int64_t)a->y + pts[0].y) / 2), 0 };
        ink->pt[ink->count++] = up;
    }
    for (int32_t i = 0; i < n && ink->count < HWR_INK_MAX; i++) {
        ink->pt[ink->count] = pts[i];
        ink->pt[ink->count].pen = pts[i].pen ? 1 : 0;
        ink->count++;
    }
    rebuild_strokes(ink);
    return 1;
}

/* ---- normalisation ---- */

typedef struct norm_ctx {
    /* Mapping of one piece: box corner, longer side L, and single for a box without extent. L is 0
       when single is set, so map_point must test single before dividing. */
    int32_t left, top, L, single;
} norm_ctx_t;

/* Both axes are divided by the same L, which keeps the aspect ratio. The shorter side starts at 0
   and is not centred. */
static void map_point(const norm_ctx_t *c, int32_t x, int32_t y, int32_t *ox, int32_t *oy)
{
    if (c->single) {
        *ox = 8191;
        *oy = 8191;
        return;
    }
    *ox = (int32_t)(((int64_t)x - c->left) * HWR_NORM_SIDE / c->L);
    *oy = (int32_t)(((int64_t)y - c->top) * HWR_NORM_SIDE / c->L);
}

/* Source of a piece: points with pen flags. */
typedef struct src {
    const hwr_inkpt_t *pts;
} src_t;
static int32_t src_x(const src_t *s, int32_t i) { return s->pts[i].x; }
static int32_t src_y(const src_t *s, int32_t i) { return s->pts[i].y; }
static int src_pen(const src_t *s, int32_t i) { return s->pts[i].pen != 0; }

/* Resamples (every 255 units of arc length), smooths and deduplicates the stroke
 * i0..i1-1 into out[w..]; returns the new write position. */
static int32_t emit_stroke(const src_t *s, const norm_ctx_t *c, int32_t i0, int32_t i1, hwr_pt16_t *out, int32_t w,
                           int32_t cap)
{
    int32_t room = cap - 1 - w; /* the output never fills its last place */
    /* With too little room the stroke is left out whole and w comes back unchanged. */
    if (room < 2 || i1 <= i0) return w;
    /* Example: cap = 100 and w = 90 give room = 9 and lim = 98, so points end at index 97 at the
       latest, the marker at 98, and place 99 stays free. */
    int32_t lim = w + room - 1; /* one place for the stroke marker */
    int32_t o = w, px, py;
    map_point(c, src_x(s, i0), src_y(s, i0), &px, &py);
    out[o].x = (int16_t)px;
    out[o].y = (int16_t)py;
    o++;
    /* Arc length since the last sample, carried across input points so that the spacing ignores
       how densely the pen was sampled. Example: a segment of 300 emits at 255 and leaves 45, so
       the next sample lies 210 into the following segment. A remainder at the stroke's end emits
       no point. */
    int32_t carry = 0;
    for (int32_t i = i0 + 1; i < i1 && o < lim; i++) {
        int32_t qx, qy;
        map_point(c, src_x(s, i), src_y(s, i), &qx, &qy);
        int32_t dx = qx - px, dy = qy - py;
        int32_t len = (int32_t)hwr_isqrt((uint32_t)(dx * dx + dy * dy));
        /* Repeated points would otherwise divide by zero below. */
        if (len == 0) continue;
        int32_t t = 255 - carry;
        while (t <= len && o < lim) {
            out[o].x = (int16_t)(px + dx * t / len);
            out[o].y = (int16_t)(py + dy * t / len);
            o++;
            t += 255;
        }
        carry = len - (t - 255);
        px = qx;
        py = qy;
    }
    /* 5-tap (1,2,2,2,1)/8 smoothing on the unsmoothed neighbours; ends repeat */
    int32_t m = o - w;
    if (m >= 2) {
        /* Smoothing works in place, so the two previous originals are held here while the
           following ones are still unwritten. Ends are drawn inwards: x values 0, 255, 510 become
           127, 255, 382. */
        int32_t px2 = out[w].x, py2 = out[w].y, px1 = out[w].x, py1 = out[w].y;
        for (int32_t i = 0; i < m; i++) {
            int32_t cx = out[w + i].x, cy = out[w + i].y;
            int32_t nx1 = out[w + (i + 1 < m ? i + 1 : m - 1)].x, ny1 = out[w + (i + 1 < m ? i + 1 : m - 1)].y;
            int32_t nx2 = out[w + (i + 2 < m ? i + 2 : m - 1)].x, ny2 = out[w + (i + 2 < m ? i + 2 : m - 1)].y;
            out[w + i].x = (int16_t)((px2 + 2 * px1 + 2 * cx + 2 * nx1 + nx2) / 8);
            out[w + i].y = (int16_t)((py2 + 2 * py1 + 2 * cy + 2 * ny1 + ny2) / 8);
            px2 = px1;
            py2 = py1;
            px1 = cx;
            py1 = cy;
        }
    }
    /* Integer rounding can make neighbours coincide. The first point is kept regardless, so a dot
       still yields one point and its marker. */
    int32_t d = w + 1; /* drop points equal to their predecessor */
    for (int32_t i = w + 1; i < o; i++)
        if (out[i].x != out[d - 1].x || out[i].y != out[d - 1].y) out[d++] = out[i];
    out[d].x = -1;
    out[d].y = -1;
    return d + 1;
}

static int32_t normalise_core(const src_t *s, int32_t count, hwr_pt16_t *out, int32_t cap)
{
    if (cap > HWR_PIECE_MAX) cap = HWR_PIECE_MAX;
    if (count <= 0 || cap < 3) return 0;
    /* Only pen-down points shape the box; the separators between strokes must not influence the
       scale. */
    int32_t minx = INT32_MAX, miny = INT32_MAX, maxx = INT32_MIN, maxy = INT32_MIN, any = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!src_pen(s, i)) continue;
        int32_t x = src_x(s, i), y = src_y(s, i);
        any = 1;
        if (x < minx) minx = x;
        if (x > maxx) maxx = x;
        if (y < miny) miny = y;
        if (y > maxy) maxy = y;
    }
    if (!any) return 0;
    norm_ctx_t c = { minx, miny, 0, 0 };
    int64_t w = (int64_t)maxx - minx, h = (int64_t)maxy - miny;
    int64_t L = w > h ? w : h;
    if (L == 0) c.single = 1;
    else c.L = L > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)L;
    int32_t o = 0, i = 0;
    /* i1 is exclusive here, unlike the inclusive last of the ink store. */
    while (i < count) {
        while (i < count && !src_pen(s, i)) i++;
        int32_t i0 = i;
        while (i < count && src_pen(s, i)) i++;
        if (i > i0) o = emit_stroke(s, &c, i0, i, out, o, cap);
    }
    return o;
}

/* ---- optional rotation corrections (range bit 31 with option bits 3 and 1) ---- */

static int is_end16(const hwr_pt16_t *p) { return p->x == -1 && p->y == -1; }

/* sin and cos of a in 1/128 of a turn, in 1/64 units: quarter turns plus a remainder from
 * the table (which has 1/256-turn steps). */
static void sincos128(int32_t a, int32_t *s, int32_t *c)
{
    a &= 127;
    /* The angle is split into quarter turns q and a rest r, then recombined with the addition
       formulas. Example: a = 40 gives q = 1, r = 16, sr = 24, cr = 59, hence s = 59 and c = -24. */
    int32_t q = a / 32, r = (a % 32) * 2;
    int32_t sr = hwr_tab_sin64[r], cr = hwr_tab_sin64[64 - r];
    static const int32_t qs[4] = { 0, 1, 0, -1 }, qc[4] = { 1, 0, -1, 0 };
    *s = qs[q] * cr + qc[q] * sr;
    *c = qc[q] * cr - qs[q] * sr;
}

/* Rotates the pen points by a (1/128 turn) about the box centre and scales the result
 * back so that its longer side spans 0..16383. */
static void rotate_piece(hwr_pt16_t *p, int32_t n, int32_t a)
{
    int32_t s, c;
    sincos128(a, &s, &c);
    int32_t minx = INT32_MAX, maxx = INT32_MIN, miny = INT32_MAX, maxy = INT32_MIN;
    for (int32_t i = 0; i < n; i++) {
        if (is_end16(&p[i])) continue;
        int32_t x = p[i].x - 8192, y = p[i].y - 8192;
        int32_t rx = (x * c - y * s) / 64, ry = (x * s + y * c) / 64;
        /* For input within 0..16383 the halving also keeps the coordinates positive, so the second
           pass cannot mistake a rotated point for the (-1, -1) marker. */
        p[i].x = (int16_t)(rx / 2 + 8192); /* halved to stay in range before rescaling */
        p[i].y = (int16_t)(ry / 2 + 8192);
        if (p[i].x < minx) minx = p[i].x;
        if (p[i].x > maxx) maxx = p[i].x;
        if (p[i].y < miny) miny = p[i].y;
        if (p[i].y > maxy) maxy = p[i].y;
    }
    int32_t L = maxx - minx > maxy - miny ? maxx - minx : maxy - miny;
    for (int32_t i = 0; i < n; i++) {
        if (is_end16(&p[i])) continue;
        p[i].x = (int16_t)(L ? (p[i].x - minx) * HWR_NORM_SIDE / L : 8191);
        p[i].y = (int16_t)(L ? (p[i].y - miny) * HWR_NORM_SIDE / L : 8191);
    }
}

/* Writing direction: from the centroid of the first half of the points to that of the
 * second half. Upright writing runs from top left to bottom right (1/8 turn below the
 * x axis); a piece whose direction is off by more than 3/16 turn is turned by whole
 * quarter turns, so that ink from a pad held sideways or upside down reads upright. */
static int32_t direction_correction(const hwr_pt16_t *p, int32_t n)
{
    int64_t sx[2] = { 0, 0 }, sy[2] = { 0, 0 }, k[2] = { 0, 0 };
    int32_t pen = 0;
    for (int32_t i = 0; i < n; i++) pen += !is_end16(&p[i]);
    /* At least four points also guarantees that both halves are non-empty, so the divisions by k
       are defined. */
    if (pen < 4) return 0;
    for (int32_t i = 0, j = 0; i < n; i++) {
        if (is_end16(&p[i])) continue;
        int h = j++ >= pen / 2;
        sx[h] += p[i].x;
        sy[h] += p[i].y;
        k[h]++;
    }
    int32_t dx = (int32_t)(sx[1] / k[1] - sx[0] / k[0]), dy = (int32_t)(sy[1] / k[1] - sy[0] / k[0]);
    if (dx == 0 && dy == 0) return 0;
    int32_t dir = hwr_direction256(dx, dy) / 2; /* 1/128 turn */
    /* Example: writing from top right to bottom left has dir = 48, so off = 32, quarters = 1 and
       the result is 96, three quarter turns forward, which equals one back. */
    int32_t off = (dir - 16 + 128) & 127;      /* against the upright direction */
    if (off < 24 || off > 104) return 0;
    int32_t quarters = ((off + 16) / 32) & 3;
    return (128 - quarters * 32) & 127;
}

/* Small-angle correction: the mean slope of the near-horizontal segments, weighted by
 * length, is turned back to horizontal (at most 1/32 turn). */
static int32_t slant_correction(const hwr_pt16_t *p, int32_t n)
{
    int64_t wsum = 0, asum = 0;
    for (int32_t i = 1; i < n; i++) {
        if (is_end16(&p[i]) || is_end16(&p[i - 1])) continue;
        int32_t dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
        /* A line drawn right to left is flipped so that it counts with the same slope as one drawn
           left to right. */
        if (dx < 0) {
            dx = -dx;
            dy = -dy;
        }
        if (dx == 0 || (dy < 0 ? -dy : dy) * 4 > dx) continue; /* within 1/16 turn of horizontal */
        int32_t d = hwr_direction256(dx, dy);
        /* Makes upward slopes negative; otherwise an angle just below 0 would enter the mean as
           nearly 256. */
        if (d > 128) d -= 256;
        wsum += dx;
        asum += (int64_t)d * dx;
    }
    if (wsum == 0) return 0;
    /* Example: segments with dx = 100, dy = 20 have d = 8, so a = 4 and the result is -4 & 127 =
       124. The steepest accepted slope has d = 10 and is cut from 5 to 4. */
    int32_t a = (int32_t)(asum / wsum) / 2; /* 1/128 turn */
    if (a > 4) a = 4;
    if (a < -4) a = -4;
    return (-a) & 127;
}

/* Quarter turns come first, because the slant is measured on near-horizontal segments and on
   sideways ink those would be the wrong strokes. Points are changed in place and n stays the same. */
static int32_t correct(hwr_pt16_t *out, int32_t n, uint32_t range, uint32_t options)
{
    if (!(range & iHCR_RANGE_INK_OPS) || n <= 0) return n;
    if (options & iHCR_OPT_INK_ROTATE) {
        int32_t a = direction_correction(out, n);
        if (a) rotate_piece(out, n, a);
    }
    if (options & iHCR_OPT_INK_SMALL) {
        int32_t a = slant_correction(out, n);
        if (a) rotate_piece(out, n, a);
    }
    return n;
}

int32_t hwr_normalise(const hwr_inkpt_t *pts, int32_t count, hwr_pt16_t *out, int32_t cap, uint32_t range,
                      uint32_t options)
{
    if (!pts || !out) return 0;
    src_t s = { pts };
    return correct(out, normalise_core(&s, count, out, cap), range, options);
}

/* ---- ink summary ---- */

void hwr_summary_compute(const hwr_pt16_t *piece, int32_t n, hwr_summary_t *s)
{
    /* frames is read before the clearing, so the caller must have set it before the call. */
    int32_t frames = s->frames;
    memset(s, 0, sizeof(*s));
    s->frames = frames;
    for (int k = 0; k < 3; k++) {
        /* These start values remain for strokes the piece does not have, so strokes must be
           checked before a per-stroke box is used. */
        s->bl[k] = s->bt[k] = 32767;
        s->br[k] = s->bb[k] = -32768;
    }
    s->L = s->T = 32767;
    s->R = s->B = -32768;
    int32_t stroke = 0, inStroke = 0;
    for (int32_t i = 0; i < n; i++) {
        int32_t x = piece[i].x, y = piece[i].y;
        if (x == -1 && y == -1) {
            if (inStroke) stroke++;
            inStroke = 0;
            continue;
        }
        if (!inStroke && stroke < 3) {
            s->fx[stroke] = x;
            s->fy[stroke] = y;
        }
        inStroke = 1;
        if (stroke < 3) {
            s->lx[stroke] = x;
            s->ly[stroke] = y;
            if (x < s->bl[stroke]) s->bl[stroke] = x;
            if (x > s->br[stroke]) s->br[stroke] = x;
            if (y < s->bt[stroke]) s->bt[stroke] = y;
            if (y > s->bb[stroke]) s->bb[stroke] = y;
        }
        if (x < s->L) s->L = x;
        if (x > s->R) s->R = x;
        if (y < s->T) s->T = y;
        if (y > s->B) s->B = y;
    }
    /* Counts a last stroke that has no end marker. Strokes after the third add to this count and
       the overall box only. */
    s->strokes = stroke + inStroke;
    if (s->strokes == 0) {
        s->L = s->T = s->R = s->B = 0;
        return;
    }
    int32_t M = s->R - s->L > s->B - s->T ? s->R - s->L : s->B - s->T;
    /* A single dot leaves Gx and Gy at 0. */
    if (M == 0) return;
    uint8_t cols[64], rows[64];
    memset(cols, 0, sizeof cols);
    memset(rows, 0, sizeof rows);
    int32_t px = -1, py = -1, have = 0;
    for (int32_t i = 0; i < n; i++) {
        if (piece[i].x == -1 && piece[i].y == -1) {
            have = 0;
            continue;
        }
        int32_t x = (piece[i].x - s->L) * 63 / M, y = (piece[i].y - s->T) * 63 / M;
        int32_t ax = have ? px : x, ay = have ? py : y;
        /* Fills all cells between consecutive points of a stroke, so that only real gaps in the
           ink stay empty and not the sampling distance. */
        for (int32_t c = ax < x ? ax : x; c <= (ax < x ? x : ax); c++) cols[c] = 1;
        for (int32_t r = ay < y ? ay : y; r <= (ay < y ? y : ay); r++) rows[r] = 1;
        px = x;
        py = y;
        have = 1;
    }
    int32_t mc = 0, mr = 0;
    for (int k = 0; k < 64; k++) {
        mc += cols[k];
        mr += rows[k];
    }
    /* Total empty width between ink, in piece units. Example: width and M of 16000 with 44 of 64
       columns covered give 20 * 16000 / 64 = 5000. An axis without extent still covers one cell
       and so yields -M / 64. */
    s->Gx = ((s->R - s->L) * 64 / M - mc) * M / 64;
    s->Gy = ((s->B - s->T) * 64 / M - mr) * M / 64;
}

/* ---- geometric features ---- */

void hwr_feature_geo(const hwr_inkpt_t *pts, int32_t count, int32_t centre, int32_t size, int16_t out[HWR_GEO_DIM])
{
    memset(out, 0, HWR_GEO_DIM * sizeof(int16_t));
    if (!pts || count <= 0) return;
    if (size < 1) size = 1;
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN, np = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!pts[i].pen) continue;
        np++;
        if (pts[i].x < l) l = pts[i].x;
        if (pts[i].x > r) r = pts[i].x;
        if (pts[i].y < t) t = pts[i].y;
        if (pts[i].y > b) b = pts[i].y;
    }
    if (np == 0) return;
/* Scales a length so that 128 is one character size, saturating to the int16 range. Example:
   centre 500, size 100 and a box from 450 to 550 give out[3] = -64 and out[4] = 64. */
#define SC(v) ((int16_t)(((int64_t)(v) * 128 / size) > 32767 ? 32767 : (((int64_t)(v) * 128 / size) < -32768 ? -32768 : ((int64_t)(v) * 128 / size))))
    int one = (l == r && t == b);
    int32_t h = b - t < 1 ? 1 : b - t, w = r - l < 1 ? 1 : r - l;
    out[2] = SC((t + b) / 2 - centre);
    out[3] = SC(t - centre);
    out[4] = SC(b - centre);
    /* A dot has a position but no extent, so its other features stay 0. */
    if (one) return;
    out[0] = SC(h);
    out[1] = SC(w);
    int32_t lng = h > w ? h : w, sht = h > w ? w : h;
    out[5] = SC(lng + sht / 2);
    /* Cheap estimate of the diagonal: sides 30 and 40 give 40 + 15 = 55, before scaling. */
    out[6] = (int16_t)(hwr_log256((uint32_t)((int64_t)w * 1024 / h) ? (uint32_t)((int64_t)w * 1024 / h) : 1) - 1774);
    /* Logarithm of width over height; 1774 is hwr_log256(1024), so a square gives 0 and double
       width gives 177. A ratio that rounds to 0 is raised to 1 and gives -1774. */
    uint8_t cov[256];
    memset(cov, 0, sizeof cov);
    int32_t have = 0, px = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!pts[i].pen) {
            have = 0;
            continue;
        }
        int32_t x = (int32_t)(((int64_t)pts[i].x - l) * 255 / w);
        int32_t a = have ? px : x;
        for (int32_t c = a < x ? a : x; c <= (a < x ? x : a); c++) cov[c] = 1;
        px = x;
        have = 1;
    }
    int32_t empty = 0;
    for (int k = 0; k < 256; k++) empty += !cov[k];
    /* Uncovered width relative to the character size, used as a table index. Example: w = 200, 64
       empty columns and size = 100 give 50 * 128 / 100 = 64; anything above 255 uses the last
       entry. */
    int64_t v = (int64_t)w * empty / 256 * 128 / size;
    out[7] = (int16_t)hwr_tab_compress256[v > 255 ? 255 : v < 0 ? 0 : v];
#undef SC
}
