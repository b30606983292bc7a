/* Candidate lattice: one node per approved piece of 1-3 consecutive segments, keyed
 * by its unit range, classified once before the decoder reaches its last unit.
 * Owns: the lattice region and its nodes (work pool).
 * May touch: the segmenter and the ink store (read only), the classifier (one
 * classification a node), the work pool. */
#include <string.h>
#include "hwr_search.h"
#include "hwr_classifier.h"
#include "hwr_predict.h"

_Static_assert(sizeof(hwr_lattice_t) <= HWR_SIZE_LATTICE, "lattice too large");

hwr_lattice_t *hwr_lattice(uint8_t *inst) { return (hwr_lattice_t *)(inst + HWR_OFF_LATTICE); }

void hwr_lat_reset(hwr_lattice_t *lat) { memset(lat, 0, sizeof(*lat)); }

hwr_lnode_t *hwr_lat_node(hwr_pool_t *pool, int32_t off) { return off > 0 ? (hwr_lnode_t *)(pool->base + off) : NULL; }

static int32_t *find_slot(hwr_lattice_t *lat, hwr_pool_t *pool, int32_t first, int32_t last)
{
    if (first < 0 || first >= HWR_UNITS_MAX) return NULL;
    for (int i = 0; i < HWR_NODES_PER_STROKE; i++) {
        hwr_lnode_t *n = hwr_lat_node(pool, lat->byStart[first][i]);
        if (n && n->last == last) return &lat->byStart[first][i];
    }
    return NULL;
}

/* The spacing term of pieces a..b, on the scale of the classifier's distances. Its factors
 * are set for distances at the full-scale fusion weight; a resource that fuses at a smaller
 * weight w gets the term at sqrt(w / full scale), halfway (in ratio) between the two scales:
 * in proportion (w / full scale) Chinese lines lost characters, unscaled Latin lines split. */
static int32_t spacing_of(uint8_t *inst, int32_t a, int32_t b)
{
    int64_t t = hwr_seg_spacing_term(hwr_segmenter(inst), a, b);
    int64_t k = hwr_isqrt((uint32_t)(hwr_cls_score_weight(hwr_classifier(inst)) * HWR_FULL_SCALE * 256));
    return (int32_t)(t * k / (HWR_FULL_SCALE * 16));
}

/* Adds or refreshes the node of segments a..b; marks it invalid when not approved. */
static int put_piece(uint8_t *inst, int32_t a, int32_t b)
{
    hwr_lattice_t *lat = hwr_lattice(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    const hwr_segmenter_t *sg = hwr_segmenter(inst);
    int32_t first = sg->seg[a].first, last = sg->seg[b].last;
    int32_t *slot = find_slot(lat, pool, first, last);
    int ok = hwr_seg_approve(sg, a, b);
    if (slot) {
        hwr_lnode_t *n = hwr_lat_node(pool, *slot);
        n->valid = ok;
        n->segFirst = a;
        n->segLast = b;
        n->spacing = spacing_of(inst, a, b);
        return 0;
    }
    if (!ok) return 0;
    int free_i = -1;
    for (int i = 0; i < HWR_NODES_PER_STROKE && free_i < 0; i++)
        if (!lat->byStart[first][i]) free_i = i;
    if (free_i < 0) return 0; /* never more than three pieces start at one unit */
    hwr_lnode_t *n = (hwr_lnode_t *)hwr_pool_alloc(pool, (int32_t)sizeof(hwr_lnode_t));
    if (!n) return -1;
    memset(n, 0, sizeof(*n));
    n->first = first;
    n->last = last;
    n->segFirst = a;
    n->segLast = b;
    n->valid = 1;
    n->spacing = spacing_of(inst, a, b);
    lat->byStart[first][free_i] = (int32_t)((uint8_t *)n - pool->base);
    lat->nodes++;
    if (first >= lat->starts) lat->starts = first + 1;
    if (last > lat->maxLast) lat->maxLast = last;
    return 0;
}

int hwr_lat_update(uint8_t *inst)
{
    hwr_lattice_t *lat = hwr_lattice(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    const hwr_segmenter_t *sg = hwr_segmenter(inst);
    /* nodes whose range no longer starts and ends on segment boundaries */
    int32_t segOf[HWR_UNITS_MAX];
    for (int32_t u = 0; u < HWR_UNITS_MAX; u++) segOf[u] = -1;
    for (int32_t k = 0; k < sg->count; k++)
        for (int32_t u = sg->seg[k].first; u <= sg->seg[k].last && u < HWR_UNITS_MAX; u++) segOf[u] = k;
    for (int32_t s = 0; s < HWR_UNITS_MAX && s < sg->units; s++)
        for (int i = 0; i < HWR_NODES_PER_STROKE; i++) {
            hwr_lnode_t *n = hwr_lat_node(pool, lat->byStart[s][i]);
            if (!n) continue;
            int32_t a = n->first >= 0 && n->first < HWR_UNITS_MAX ? segOf[n->first] : -1;
            int32_t b = n->last >= 0 && n->last < HWR_UNITS_MAX ? segOf[n->last] : -1;
            if (a < 0 || b < 0 || sg->seg[a].first != n->first || sg->seg[b].last != n->last || b - a > 2)
                n->valid = 0;
        }
    /* every piece is judged again: the character size the approval depends on moves
     * with the ink (nodes keep their candidates, so this costs no classification) */
    for (int32_t e = 0; e < sg->count; e++)
        for (int32_t a = e - 2; a <= e; a++) {
            if (a < 0) continue;
            if (put_piece(inst, a, e) < 0) return -1;
        }
    return 0;
}

void hwr_lat_collect(uint8_t *inst)
{
    hwr_lattice_t *lat = hwr_lattice(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    lat->maxLast = -1;
    for (int32_t s = 0; s < lat->starts; s++)
        for (int i = 0; i < HWR_NODES_PER_STROKE; i++) {
            hwr_lnode_t *n = hwr_lat_node(pool, lat->byStart[s][i]);
            if (!n) continue;
            if (!n->valid) {
                hwr_pool_free(pool, n);
                lat->byStart[s][i] = 0;
                lat->nodes--;
            } else if (n->last > lat->maxLast) {
                lat->maxLast = n->last;
            }
        }
}

void hwr_lat_classify(uint8_t *inst, hwr_lnode_t *n)
{
    if (n->classified) return;
    n->classified = 1;
    const hwr_ink_t *ink = hwr_ink(inst);
    hwr_cls_t *cls = hwr_classifier(inst);
    const hwr_segmenter_t *sg = hwr_segmenter(inst);
    if (n->first < 0 || n->first > n->last || n->last >= sg->units) return;
    int32_t p0 = sg->unit[n->first].p0, p1 = sg->unit[n->last].p1;
    int32_t want = HWR_LATTICE_ASK;
    if (sg->mode == 0 && cls->limit < (uint32_t)want) want = (int32_t)cls->limit;
    uint32_t codes[HWR_NODE_CANDS];
    int32_t dists[HWR_NODE_CANDS];
    int32_t got = hwr_cls_classify(cls, ink->pt + p0, p1 - p0 + 1, want, codes, dists);
    if (got > HWR_NODE_CANDS) got = HWR_NODE_CANDS;
    hwr_seg_estimate(sg, n->first, n->last, &n->centre, &n->size);
    int16_t feats[HWR_GEO_DIM];
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    if (sg->mode == 1) {
        hwr_feature_geo(ink->pt + p0, p1 - p0 + 1, n->centre, n->size, feats);
        for (int32_t i = p0; i <= p1; i++) {
            if (!ink->pt[i].pen) continue;
            if (ink->pt[i].x < l) l = ink->pt[i].x;
            if (ink->pt[i].x > r) r = ink->pt[i].x;
            if (ink->pt[i].y < t) t = ink->pt[i].y;
            if (ink->pt[i].y > b) b = ink->pt[i].y;
        }
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < got; i++) {
        /* a class whose code writes as 0 (0, or above 0xFFFF without a unit's text: only a
         * damaged image has one) would read as the separator between line alternatives */
        uint16_t unitText[3];
        if ((uint16_t)codes[i] == 0 && hwr_unit_text(codes[i], unitText) == 0) continue;
        int32_t k = kept++;
        codes[k] = codes[i];
        n->code[k] = codes[k];
        n->score[k] = dists[i] <= -INT32_MAX ? INT32_MAX : -dists[i];
        n->geo[k] = 0;
        if (sg->mode == 1 && l <= r) {
            int32_t d = 0;
            if (hwr_cls_geo_distance(cls, feats, codes[k], &d) != 0) d = 0;
            int64_t v = (int64_t)d + hwr_position_penalty(codes[k], l, t, r, b, n->centre, n->size);
            n->geo[k] = (int32_t)(v / -16);
        }
    }
    n->count = kept;
}
