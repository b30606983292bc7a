/* The 392-value direction feature and the HMM frame sequence of a normalised piece,
 * and the one path from ink to everything the classifier reads.
 * Owns: nothing lasting; results go to the caller's buffers.
 * May touch: the arena it is given (scratch, returned before each function returns)
 * and the constant tables. */
#include <assert.h>
#include <string.h>
#include "hwr_ink.h"
#include "hwr_tables.h"

/* Turns a normalised piece of ink into two descriptions: eight direction totals for each of 49
   zones, and a short sequence of displacements between the corner points of the strokes. For the
   first, points are scaled to a 64 by 64 plane, drawn into a bitmap, shifted by maps that even out
   line density, and then traced step by step into zone accumulators. The second works on the
   normalised points directly and thins candidate corners in several passes. A (-1, -1) entry ends
   a stroke, and each stage tests for it so that the marker is not taken for a position. The last
   function normalises the raw ink first and then runs the parts the caller has given buffers for. */
static int is_end(const hwr_pt16_t *p) { return p->x == -1 && p->y == -1; }

static void set_px(uint8_t *bm, int32_t x, int32_t y)
{
    /* The unsigned casts make negative coordinates fail the range test as well. The low bit of a
       byte is its leftmost pixel, an order density_map relies on. */
    if ((uint32_t)x < 64 && (uint32_t)y < 64) bm[y * 8 + (x >> 3)] |= (uint8_t)(1u << (x & 7));
}

static void raster_line(uint8_t *bm, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    /* dy is kept as minus the absolute height, so err can be compared with both dx and dy without
       separate cases for steep and flat lines. */
    int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        set_px(bm, x0, y0);
        if (x0 == x1 && y0 == y1) break;
        int32_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

static void add_cell(int32_t *acc, int32_t x, int32_t y, int32_t d)
{
    /* Two plane units share a cell in each direction: x = 63, y = 10 gives 5 * 32 + 31 = 191. */
    int32_t cell = ((y >> 1) & 31) * 32 + ((x >> 1) & 31);
    for (int k = 0; k < 4; k++) {
        /* A cell can feed up to four zones, each with its own weight; the accumulator index is
           zone * 8 + direction. */
        int32_t w = hwr_tab_zone_weight[cell * 4 + k];
        if (w) acc[hwr_tab_zone[cell * 4 + k] * 8 + d] += w;
    }
}

/* Walks the Bresenham line and adds every step's direction at its start cell and,
 * unless jump is set, at its end cell. */
static void trace(int32_t *acc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int jump)
{
    int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    while (!(x0 == x1 && y0 == y1)) {
        int32_t nx = x0, ny = y0, e2 = 2 * err;
        if (e2 >= dy) { err += dy; nx += sx; }
        if (e2 <= dx) { err += dx; ny += sy; }
        /* Each step is -1, 0 or 1 on either axis, so the index runs from 0 to 8: a step of (1, 0)
           gives 7, (-1, -1) gives 0. The middle entry 4 is not reached, because dy <= 0 <= dx
           makes at least one of the two tests above succeed. */
        int32_t d = hwr_tab_chain[3 * (nx - x0) + (ny - y0) + 4];
        add_cell(acc, x0, y0, d);
        if (!jump) add_cell(acc, nx, ny, d);
        x0 = nx;
        y0 = ny;
    }
}

/* Lowest set bit of a non-zero word. */
static int32_t lowest_bit(uint64_t v)
{
    /* Whole zero bytes are skipped first, then single bits. A zero argument would never leave the
       first loop. */
    int32_t k = 0;
    while (!(v & 0xFFu)) v >>= 8, k += 8;
    while (!(v & 1u)) v >>= 1, k++;
    return k;
}

/* Line-density equalisation: cumulative density maps along x (scan rows) or y. Each scan line
 * is gathered into one word first, so that its dark pixels are found without a test each. */
static void density_map(const uint8_t *bm, int rows, int32_t *map)
{
    uint64_t line[64]; /* line a: bit k set when pixel k along it is dark */
    memset(line, 0, sizeof line);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t b = 0; b < 8; b++) {
            uint32_t byte = bm[y * 8 + b];
            if (!byte) continue;
            /* For rows a bitmap byte already holds eight neighbouring pixels in order, so it is
               placed whole; for columns each dark bit has to be moved to bit y of its own column. */
            if (rows) line[y] |= (uint64_t)byte << (8 * b);
            else
                for (int32_t x = 8 * b; byte; x++, byte >>= 1)
                    if (byte & 1u) line[x] |= (uint64_t)1 << y;
        }
    int32_t h[64];
    memset(h, 0, sizeof h);
    for (int32_t a = 0; a < 64; a++) {
        uint64_t dark = line[a] & ~(uint64_t)1; /* a gap ends at a dark pixel from 1 on */
        int32_t j = 0;
        while (dark) {
            int32_t k = lowest_bit(dark);
            dark &= dark - 1;
            /* Every position in a gap gets the density value for the gap's length. Dark pixels at
               10 and 20 add entry 10 to positions 0..9 and again to 10..19, and the tail 20..63
               gets entry 43. */
            for (int32_t p = j; p < k; p++) h[p] += hwr_tab_density[k - j];
            j = k;
        }
        if (j != 63)
            for (int32_t p = j; p < 64; p++) h[p] += hwr_tab_density[63 - j];
    }
    int32_t total = 0;
    for (int k = 0; k < 64; k++) total += h[k];
    int32_t cum = 0;
    for (int k = 0; k < 64; k++) {
        cum += h[k];
        /* Positions move in proportion to the density summed up to them, and with a non-zero total
           the last one maps to 63. A zero total leaves the coordinates unchanged. */
        map[k] = total ? (int32_t)((int64_t)63 * cum / total) : k;
    }
}

void hwr_plane_points(const hwr_pt16_t *piece, int32_t n, int16_t *q)
{
    int32_t minx = 32767, miny = 32767, maxx = -32768, maxy = -32768;
    for (int32_t i = 0; i < n; i++) {
        if (is_end(&piece[i])) continue;
        if (piece[i].x < minx) minx = piece[i].x;
        if (piece[i].x > maxx) maxx = piece[i].x;
        if (piece[i].y < miny) miny = piece[i].y;
        if (piece[i].y > maxy) maxy = piece[i].y;
    }
    int32_t wlen = maxx - minx + 1, hlen = maxy - miny + 1;
    int xlong = wlen >= hlen;
    int32_t lng = xlong ? wlen : hlen, sht = xlong ? hlen : wlen;
    /* The short side is at most the long one, so the index stays within 0..64: sides of 4096 and
       16384 give 16. */
    int32_t S = hwr_tab_aspect[64 * sht / lng];
    for (int32_t i = 0; i < n; i++) {
        if (is_end(&piece[i])) {
            q[2 * i] = q[2 * i + 1] = -1;
            continue;
        }
        int32_t c[2] = { piece[i].x - minx, piece[i].y - miny };
        int32_t o[2];
        for (int a = 0; a < 2; a++) {
            int isLong = (a == 0) == xlong;
            /* On a tie xlong is 1, which would send y down the short-side branch; a square box
               must scale both axes alike. */
            if (wlen == hlen) isLong = 1;
            /* Amounts to c * 64 / lng: offset 8192 on a side of 16384 lands on 32. */
            if (isLong) o[a] = (int32_t)(((int64_t)c[a] * 65536 / lng) >> 10);
            else o[a] = (64 - S) / 2 + (int32_t)((((int64_t)c[a] * 1024 * S) / lng) >> 10);
            if (o[a] > 63) o[a] = 63;
        }
        q[2 * i] = (int16_t)o[0];
        q[2 * i + 1] = (int16_t)o[1];
    }
}

int32_t hwr_compress(int32_t v)
{
    if (v < 0) v = 0;
    if (v > 1023) v = 512;
    return hwr_tab_compress[v];
}

int hwr_feature_main(const hwr_pt16_t *piece, int32_t n, int16_t out[HWR_FEAT_DIM], hwr_pool_t *arena)
{
    int32_t pts = 0, minx = 32767, miny = 32767, maxx = -32768, maxy = -32768;
    for (int32_t i = 0; i < n; i++) {
        if (is_end(&piece[i])) continue;
        pts++;
        if (piece[i].x < minx) minx = piece[i].x;
        if (piece[i].x > maxx) maxx = piece[i].x;
        if (piece[i].y < miny) miny = piece[i].y;
        if (piece[i].y > maxy) maxy = piece[i].y;
    }
    if (pts < 2) return -1;
    /* scratch: the 64-plane points, the bitmap and the accumulators */
    int16_t *q = (int16_t *)hwr_pool_alloc(arena, n * 4);
    /* One block holds three parts in turn: the 392 accumulators, the 512-byte bitmap (64 * 64
       bits) and two maps of 64 values. Only the first two are cleared below, since density_map
       writes every map entry. */
    int32_t *acc = (int32_t *)hwr_pool_alloc(arena, HWR_FEAT_DIM * 4 + 512 + 2 * 64 * 4);
    if (!q || !acc) {
        hwr_pool_free(arena, acc);
        hwr_pool_free(arena, q);
        return -1;
    }
    uint8_t *bm = (uint8_t *)(acc + HWR_FEAT_DIM);
    int32_t *mx = (int32_t *)(bm + 512), *my = mx + 64;
    memset(acc, 0, HWR_FEAT_DIM * 4 + 512);
    hwr_plane_points(piece, n, q);
    for (int32_t i = 0; i < n; i++) {
        if (q[2 * i] < 0) continue;
        /* Points are joined only within a stroke. The last point of a stroke is set by itself, so
           a stroke of one point still leaves a pixel. */
        if (i + 1 < n && q[2 * i + 2] >= 0) raster_line(bm, q[2 * i], q[2 * i + 1], q[2 * i + 2], q[2 * i + 3]);
        else set_px(bm, q[2 * i], q[2 * i + 1]);
    }
    /* Both maps must be made from the finished bitmap, before any point is moved through them. */
    density_map(bm, 1, mx);
    density_map(bm, 0, my);
    /* map, drop repeats, decompose directions */
    int32_t px = -1, py = -1, have = 0, pending = 0;
    for (int32_t i = 0; i < n; i++) {
        if (q[2 * i] < 0) {
            if (have) pending = 1; /* the next point starts a new stroke */
            continue;
        }
        int32_t x = mx[q[2 * i]], y = my[q[2 * i + 1]];
        /* A repeat is not skipped while a pen-up is pending. The zero-length trace then adds
           nothing, but pending is cleared; otherwise the first real step of the new stroke would
           count as a jump. */
        if (have && x == px && y == py && !pending) continue;
        /* The pen-up movement between strokes is traced too, but counts at its start cells only. */
        if (have) trace(acc, px, py, x, y, pending);
        pending = 0;
        px = x;
        py = y;
        have = 1;
    }
    for (int k = 0; k < HWR_FEAT_DIM; k++) {
        out[k] = (int16_t)hwr_compress(acc[k]);
    }
    hwr_pool_free(arena, acc);
    hwr_pool_free(arena, q);
    return 0;
}

/* ---- HMM frames ---- */

static int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

int32_t hwr_feature_hmm(const hwr_pt16_t *piece, int32_t n, int16_t *frames, hwr_pool_t *arena)
{
    if (n <= 0) return 0;
    /* pen-down points with their stroke ids */
    int32_t *buf = (int32_t *)hwr_pool_alloc(arena, n * 4 * 5);
    if (!buf) return 0;
    /* Five arrays of n values share the one allocation, so a single free releases them. */
    int32_t *px = buf, *py = buf + n, *sid = buf + 2 * n, *turn = buf + 3 * n, *mark = buf + 4 * n;
    int32_t m = 0, s = 0, open = 0;
    for (int32_t i = 0; i < n; i++) {
        if (is_end(&piece[i])) {
            /* Only a marker that follows a point advances the stroke id, so repeated or leading
               markers make no empty strokes. */
            if (open) s++;
            open = 0;
            continue;
        }
        px[m] = piece[i].x;
        py[m] = piece[i].y;
        sid[m] = s;
        open = 1;
        m++;
    }
    if (m == 0) {
        hwr_pool_free(arena, buf);
        return 0;
    }
    /* signed turning at each point, 0 at stroke ends */
    for (int32_t i = 0; i < m; i++) {
        turn[i] = 0;
        mark[i] = 0;
        if (i == 0 || i == m - 1 || sid[i - 1] != sid[i] || sid[i + 1] != sid[i]) continue;
        int32_t ax = px[i] - px[i - 1], ay = py[i] - py[i - 1], bx = px[i + 1] - px[i], by = py[i + 1] - py[i];
        if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) continue;
        /* Directions are 1/256 of a turn, so the difference is wrapped to the shorter way round:
           from 250 to 10 gives -240, which becomes 16. */
        int32_t d = hwr_direction256(bx, by) - hwr_direction256(ax, ay);
        while (d > 128) d -= 256;
        while (d < -128) d += 256;
        turn[i] = d;
    }
    /* candidate marks */
    int32_t accum = 0;
    for (int32_t i = 0; i < m; i++) {
        int first = i == 0 || sid[i - 1] != sid[i];
        int last = i == m - 1 || sid[i + 1] != sid[i];
        if (first || last) {
            mark[i] = 1;
            accum = 0;
            continue;
        }
        accum += turn[i];
        int32_t t = iabs(turn[i]);
        /* A sharp corner is a local peak above 8/256 of a turn. With >= on one side and > on the
           other, a run of equal turns is marked once, at its last point. */
        if (t > 8 && t >= iabs(turn[i - 1]) && t > iabs(turn[i + 1])) mark[i] = 1;
        /* Gentle curves have no peak, so a mark is also set once the turning since the last mark
           reaches a quarter turn. Steady turns of 7 reach it at the tenth point, with 70. */
        if (iabs(accum) >= 64) mark[i] = 1;
        if (mark[i]) accum = 0;
    }
    /* keep a mark only if it turns most among the marks within 655 units on its stroke */
    for (int32_t i = 0; i < m; i++) {
        if (!mark[i] || turn[i] == 0) continue;
        for (int dir = -1; dir <= 1 && mark[i]; dir += 2) {
            for (int32_t j = i + dir; j >= 0 && j < m && sid[j] == sid[i]; j += dir) {
                int64_t dx = px[j] - px[i], dy = py[j] - py[i];
                /* The walk follows the stroke and stops at the first point out of range, even if
                   the stroke later comes back near. */
                if (dx * dx + dy * dy > 429025) break;
                /* Marks removed earlier in this pass no longer count against others. Stroke ends
                   have turn 0, so they neither remove a mark nor lose theirs, and equal turns both
                   stay. */
                if (mark[j] == 1 && turn[j] != 0 && iabs(turn[j]) > iabs(turn[i])) {
                    mark[i] = 0;
                    break;
                }
            }
        }
    }
    /* same position as the previous mark, adjacent marks */
    int32_t prev = -1;
    for (int32_t i = 0; i < m; i++) {
        int first = i == 0 || sid[i - 1] != sid[i];
        int last = i == m - 1 || sid[i + 1] != sid[i];
        if (first || last) mark[i] = 1;
        if (!mark[i]) continue;
        if (prev >= 0 && !first && !last && px[prev] == px[i] && py[prev] == py[i]) {
            mark[i] = 0;
            continue;
        }
        if (prev == i - 1 && prev >= 0 && sid[prev] == sid[i]) {
            int pe = prev == 0 || sid[prev - 1] != sid[prev];
            /* Of two marks on neighbouring points a stroke end wins over an inner point, and
               between inner points the larger turn wins, the earlier one on a tie. A stroke of two
               points keeps both ends. */
            if (pe && !last) { mark[i] = 0; continue; }
            if (last && !pe) { mark[prev] = 0; }
            else if (!pe && !last) {
                if (iabs(turn[i]) > iabs(turn[prev])) mark[prev] = 0;
                else { mark[i] = 0; continue; }
            }
        }
        prev = i;
    }
    int32_t f = 0, lastMark = -1;
    for (int32_t i = 0; i < m && f < HWR_HMM_MAX_FRAMES; i++) {
        if (!mark[i]) continue;
        if (lastMark >= 0) {
            /* A frame is the move from one mark to the next, across pen-ups too, so k marks give k
               - 1 frames. A move of 8192 becomes 90. */
            frames[4 * f] = (int16_t)((px[i] - px[lastMark]) * 180 / 16384);
            frames[4 * f + 1] = (int16_t)((py[i] - py[lastMark]) * 180 / 16384);
            f++;
        }
        lastMark = i;
    }
    for (int32_t k = 0; k < f; k++) {
        int32_t nk = k + 1 < f ? k + 1 : k;
        /* The second pair spans two moves, from this frame's first mark to the end of the next
           frame, so it needs all first pairs done. Moves of 90 and -30 give 60; the last frame
           repeats its own move. */
        frames[4 * k + 2] = (int16_t)(frames[4 * k] + (k + 1 < f ? frames[4 * nk] : 0));
        frames[4 * k + 3] = (int16_t)(frames[4 * k + 1] + (k + 1 < f ? frames[4 * nk + 1] : 0));
        if (k + 1 == f) {
            frames[4 * k + 2] = frames[4 * k];
            frames[4 * k + 3] = frames[4 * k + 1];
        }
    }
    hwr_pool_free(arena, buf);
    return f;
}

/* ---- ink to features ---- */

int hwr_ink_features(const hwr_inkpt_t *pts, int32_t count, uint32_t range, uint32_t options, hwr_pool_t *arena,
                     hwr_inkfeat_t *f)
{
    f->points = hwr_normalise(pts, count, f->piece, HWR_PIECE_MAX, range, options);
    assert(f->points >= 0 && f->points < HWR_PIECE_MAX); /* the last place stays free */
    /* Set before the direction feature can fail, so an early return reports no frames. */
    f->frameCount = 0;
    if (f->feat && hwr_feature_main(f->piece, f->points, f->feat, arena) != 0) return -1;
    if (f->frames) {
        f->frameCount = hwr_feature_hmm(f->piece, f->points, f->frames, arena);
        assert(f->frameCount >= 0 && f->frameCount <= HWR_HMM_MAX_FRAMES);
        if (f->summary) f->summary->frames = f->frameCount;
    }
    /* The frame count is stored separately above; without a frames buffer the summary keeps the
       count the caller left in it. */
    if (f->summary) hwr_summary_compute(f->piece, f->points, f->summary);
    return 0;
}
