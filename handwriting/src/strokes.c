/* Stroke shapes: parsing the "stk" data and the shapes of a piece (what the builder stores).
 * Owns: nothing lasting. May touch: the arena it is given (scratch, returned). */
#include "hwr_strokes.h"

#include <string.h>
#include "hwr_format.h"
#include "hwr_resource.h"

/* Checks the whole table once, so that hwr_strokes_of can follow its offsets without further
   checks. The table is cleared first and filled in only at the end, so a refused input leaves it
   empty and every lookup gives 0. The pointers stored in s point into data, which must outlive it. */
int hwr_strokes_parse(hwr_strokes_t *s, const uint8_t *data, int32_t len)
{
    memset(s, 0, sizeof *s);
    if (!data || len < HWR_STK_HEAD) return -1;
    int32_t weight = hwr_rd32(data), top = hwr_rd32(data + 4), count = hwr_rd32(data + 8);
    if (weight < 0 || weight > HWR_STK_WEIGHT_MAX || top < 0 || top > HWR_STK_TOP_MAX) return -1;
    /* Dividing the room left, rather than multiplying count, keeps a huge count from overflowing. */
    if (count < 0 || count > (len - HWR_STK_HEAD) / HWR_STK_ENTRY) return -1;
    const uint8_t *e = data + HWR_STK_HEAD;
    const int32_t shapesLen = len - HWR_STK_HEAD - count * HWR_STK_ENTRY;
    const uint8_t *shapes = e + count * HWR_STK_ENTRY;
    for (int32_t i = 0; i < count; i++) {
        uint32_t off = hwr_rdu32(e + i * HWR_STK_ENTRY + 4);
        /* Codes must rise strictly, since the lookup is a binary search; a duplicate is refused
           too. */
        if (i > 0 && hwr_rdu32(e + i * HWR_STK_ENTRY) <= hwr_rdu32(e + (i - 1) * HWR_STK_ENTRY)) return -1;
        /* Compared in 64 bits, so an offset above INT32_MAX cannot turn negative and pass. */
        if ((int64_t)off >= shapesLen) return -1;
        int32_t k = shapes[off];
        if (k > HWR_STK_MAX || (int64_t)off + 1 + (int64_t)k * HWR_STK_BYTES > shapesLen) return -1;
    }
    s->index = count > 0 ? e : NULL;
    s->shapes = shapes;
    s->count = count;
    s->shapesLen = shapesLen;
    s->weight = weight;
    s->top = top;
    return 0;
}

/* Returns the stroke count and points *shape just past the count byte. For an unknown code it
   returns 0 and leaves *shape untouched. */
int32_t hwr_strokes_of(const hwr_strokes_t *s, uint32_t code, const uint8_t **shape)
{
    if (!s->index) return 0;
    int32_t lo = 0, hi = s->count - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        uint32_t c = hwr_rdu32(s->index + mid * HWR_STK_ENTRY);
        if (c == code) {
            const uint8_t *p = s->shapes + hwr_rdu32(s->index + mid * HWR_STK_ENTRY + 4);
            *shape = p + 1;
            return p[0];
        }
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

/* Points of one stroke (q[2 * from] .. q[2 * to - 1]) at equal steps of its length. */
static void resample(const int16_t *q, int32_t from, int32_t to, int32_t *len, uint8_t *out)
{
    int32_t total = 0;
    for (int32_t i = from + 1; i < to; i++) {
        int32_t dx = q[2 * i] - q[2 * i - 2], dy = q[2 * i + 1] - q[2 * i - 1];
        /* The factor 256 under the root gives lengths in sixteenths: a step of 3 by 4 gives the
           root of 6400, which is 80, or 5 * 16. */
        len[i - from] = (total += (int32_t)hwr_isqrt((uint32_t)(dx * dx + dy * dy) * 256));
    }
    len[0] = 0;
    int32_t i = from;
    for (int32_t k = 0; k < HWR_STK_POINTS; k++) {
        int32_t at = total * k / (HWR_STK_POINTS - 1);
        while (i + 1 < to && len[i + 1 - from] < at) i++;
        int32_t x = q[2 * i], y = q[2 * i + 1];
        if (i + 1 < to) {
            int32_t seg = len[i + 1 - from] - len[i - from], part = at - len[i - from];
            /* Repeated points make a segment of length 0, which must not be divided by. Otherwise
               x from 10 to 20 with part 40 of seg 160 gives 10 + 400 / 160 = 12. */
            if (seg > 0) {
                x += (q[2 * i + 2] - x) * part / seg;
                y += (q[2 * i + 3] - y) * part / seg;
            }
        }
        out[2 * k] = (uint8_t)x;
        out[2 * k + 1] = (uint8_t)y;
    }
}

int32_t hwr_stroke_shapes(const hwr_pt16_t *piece, int32_t n, uint8_t *out, hwr_pool_t *arena)
{
    int16_t *q = (int16_t *)hwr_pool_alloc(arena, (n > 0 ? n : 1) * 4);
    int32_t *len = (int32_t *)hwr_pool_alloc(arena, (n > 0 ? n : 1) * 4);
    int32_t strokes = 0;
    if (q && len && n > 0) {
        hwr_plane_points(piece, n, q);
        /* A negative x in q separates strokes. Strokes after the first HWR_STK_MAX are dropped, so
           out needs room for that many shapes. */
        for (int32_t i = 0; i < n && strokes < HWR_STK_MAX;) {
            while (i < n && q[2 * i] < 0) i++;
            int32_t from = i;
            while (i < n && q[2 * i] >= 0) i++;
            if (i > from) resample(q, from, i, len, out + HWR_STK_BYTES * strokes++);
        }
    }
    /* Freed in reverse order of allocation, so that both blocks can fold back into the top of the
       pool. */
    hwr_pool_free(arena, len);
    hwr_pool_free(arena, q);
    return strokes;
}
