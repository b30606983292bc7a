/* The order-free distance of two stroke sets (hwr_strokes.h).
 * Owns: nothing. May touch: the caller's sets. */
#include "hwr_strokes.h"

/* Two consecutive strokes as one, as when written without lifting the pen: the points at
 * equal steps along a's points, the jump, and b's points. */
static void join(const uint8_t *a, const uint8_t *b, uint8_t *out)
{
    enum { P = 2 * HWR_STK_POINTS };
    int32_t x[P], y[P], len[P];
    for (int32_t k = 0; k < P; k++) {
        const uint8_t *q = (k < HWR_STK_POINTS ? a : b) + 2 * (k % HWR_STK_POINTS);
        x[k] = q[0];
        y[k] = q[1];
    }
    len[0] = 0;
    for (int32_t k = 1; k < P; k++) {
        int32_t dx = x[k] - x[k - 1], dy = y[k] - y[k - 1];
        len[k] = len[k - 1] + (int32_t)hwr_isqrt((uint32_t)(dx * dx + dy * dy) * 256);
    }
    for (int32_t k = 0, seg = 0; k < HWR_STK_POINTS; k++) {
        int32_t at = len[P - 1] * k / (HWR_STK_POINTS - 1);
        while (seg + 2 < P && len[seg + 1] < at) seg++;
        int32_t px = x[seg], py = y[seg], L = len[seg + 1] - len[seg];
        if (L > 0) {
            px += (x[seg + 1] - px) * (at - len[seg]) / L;
            py += (y[seg + 1] - py) * (at - len[seg]) / L;
        }
        out[2 * k] = (uint8_t)px;
        out[2 * k + 1] = (uint8_t)py;
    }
}

static void put(hwr_stkprep_t *p, int32_t at, const uint8_t *s)
{
    int32_t c[2] = { 0, 0 };
    for (int32_t k = 0; k < HWR_STK_POINTS; k++) {
        c[0] += s[2 * k];
        c[1] += s[2 * k + 1];
    }
    for (int32_t k = 0; k < HWR_STK_POINTS; k++)
        for (int32_t e = 0; e < 2; e++) {
            p->fwd[at][2 * k + e] = (int16_t)(HWR_STK_POINTS * s[2 * k + e] - c[e]);
            p->rev[at][2 * k + e] = (int16_t)(HWR_STK_POINTS * s[2 * (HWR_STK_POINTS - 1 - k) + e] - c[e]);
        }
    p->cx[at] = (int16_t)c[0];
    p->cy[at] = (int16_t)c[1];
}

void hwr_stroke_prepare(const uint8_t *strokes, int32_t n, hwr_stkprep_t *p)
{
    if (n < 0) n = 0;
    if (n > HWR_STK_MAX) n = HWR_STK_MAX;
    p->n = n;
    p->joined = n > 1 ? n - 1 : 0;
    for (int32_t i = 0; i < n; i++) put(p, i, strokes + HWR_STK_BYTES * i);
    for (int32_t i = 0; i < p->joined; i++) {
        uint8_t j[HWR_STK_BYTES];
        join(strokes + HWR_STK_BYTES * i, strokes + HWR_STK_BYTES * (i + 1), j);
        put(p, n + i, j);
    }
}

static int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

/* Distance of strokes i of a and j of b: their points about their centres, the better of both
 * directions of b, plus half the distance of the centres, per 4 points. */
static int32_t pair(const hwr_stkprep_t *a, int32_t i, const hwr_stkprep_t *b, int32_t j)
{
    const int16_t *u = a->fwd[i], *f = b->fwd[j], *r = b->rev[j];
    int32_t fwd = 0, rev = 0;
    for (int32_t k = 0; k < 2 * HWR_STK_POINTS; k++) {
        fwd += iabs(u[k] - f[k]);
        rev += iabs(u[k] - r[k]);
    }
    int32_t c = iabs(a->cx[i] - b->cx[j]) + iabs(a->cy[i] - b->cy[j]);
    return ((fwd < rev ? fwd : rev) * 16 / HWR_STK_POINTS + 2 * c) / (4 * HWR_STK_POINTS);
}

static void keep_min(int32_t *v, int32_t d)
{
    if (d < *v) *v = d;
}

int32_t hwr_stroke_distance(const hwr_stkprep_t *a, const hwr_stkprep_t *b)
{
    const int32_t na = a->n, nb = b->n;
    if (na <= 0 || nb <= 0) return 0;
    int32_t row[HWR_STK_MAX], col[HWR_STK_MAX];
    for (int32_t i = 0; i < na; i++) row[i] = INT32_MAX;
    for (int32_t j = 0; j < nb; j++) col[j] = INT32_MAX;
    for (int32_t i = 0; i < na; i++)
        for (int32_t j = 0; j < nb; j++) {
            int32_t d = pair(a, i, b, j);
            keep_min(&row[i], d);
            keep_min(&col[j], d);
            if (j + 1 < nb) { /* a stroke for two joined (a join, or a stroke split apart in b) */
                d = pair(a, i, b, nb + j);
                keep_min(&row[i], d);
                keep_min(&col[j], d);
                keep_min(&col[j + 1], d);
            }
            if (i + 1 < na) {
                d = pair(a, na + i, b, j);
                keep_min(&col[j], d);
                keep_min(&row[i], d);
                keep_min(&row[i + 1], d);
            }
        }
    /* a stroke one set has more than the other costs as much as a stroke matched poorly: the
     * nearest strokes alone let a character read as one that holds it (阿 as 啊) */
    int64_t sum = (int64_t)HWR_STK_SPARE * (na > nb ? na - nb : nb - na);
    for (int32_t i = 0; i < na; i++) sum += row[i];
    for (int32_t j = 0; j < nb; j++) sum += col[j];
    return (int32_t)(sum * 16 / (na + nb));
}
