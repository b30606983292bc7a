/* Decoder over the candidate lattice (beam search with the character n-gram model,
 * length normalisation, geometric and spacing terms), the result store and its
 * lines, and the recogniser that drives ink store, segmenter, lattice and decoder.
 * Owns: the decoder region, its tokens and the result blocks (work pool).
 * May touch: the ink store, segmenter and lattice through their functions, the
 * dictionary's n-gram model (read only), the work pool and the component record. */
#include <string.h>
#include "hwr_search.h"
#include "hwr_classifier.h"
#include "hwr_predict.h"
#include "hwr_resource.h"

_Static_assert(sizeof(hwr_decoder_t) <= HWR_SIZE_DECODER, "decoder too large");
_Static_assert(sizeof(hwr_elem_t) == 20, "result element is 20 bytes");
_Static_assert(sizeof(hwr_alt_t) == 648, "alternative is 648 bytes");
_Static_assert(sizeof(hwr_resblock_t) == 6484, "result block is 6,484 bytes");

#define SCORE_LIMIT 1000000000LL
#define NEG_INF INT32_MIN

/* A token: a partial decoding ending before unit pos. Lives in the work pool. */
typedef struct hwr_token {
    int32_t pos;               /* next unit to cover (low 29 bits) */
    int32_t chars;
    uint32_t lm;
    int32_t score;
    int32_t prev;              /* pool offset of the predecessor, 0 = none */
    int32_t node;              /* pool offset of the lattice node it covers */
    uint32_t code;
    int32_t elem;              /* this element's score */
    int32_t next;              /* next active token */
    int32_t refs;              /* successors alive */
    int32_t active;
    int32_t lastChar;          /* last character fed to the language model */
} hwr_token_t;

#define POS_MASK 0x1FFFFFFF

static hwr_decoder_t *hwr_decoder(uint8_t *inst) { return (hwr_decoder_t *)(inst + HWR_OFF_DECODER); }

static hwr_token_t *tok_at(hwr_pool_t *pool, int32_t off) { return off > 0 ? (hwr_token_t *)(pool->base + off) : NULL; }
static int32_t off_of(hwr_pool_t *pool, const void *p) { return (int32_t)((const uint8_t *)p - pool->base); }
static int32_t clamp_score(int64_t v) { return (int32_t)(v < -SCORE_LIMIT ? -SCORE_LIMIT : v > SCORE_LIMIT ? SCORE_LIMIT : v); }
static int32_t norm_score(const hwr_token_t *t) { return t->chars > 0 ? t->score / t->chars : t->score; }

/* Frees an inactive token without successors, then its predecessors as they empty. */
static void tok_release(hwr_pool_t *pool, hwr_token_t *t)
{
    while (t && !t->active && t->refs <= 0) {
        hwr_token_t *p = tok_at(pool, t->prev);
        hwr_pool_free(pool, t);
        if (p) p->refs--;
        t = p;
    }
}

static void tok_deactivate(hwr_decoder_t *dec, hwr_pool_t *pool, hwr_token_t *t, int32_t *prevLink)
{
    *prevLink = t->next;
    t->active = 0;
    t->next = 0;
    dec->tokens--;
    tok_release(pool, t);
}

static void drop_all(hwr_decoder_t *dec, hwr_pool_t *pool)
{
    int32_t *link = &dec->active;
    while (*link) tok_deactivate(dec, pool, tok_at(pool, *link), link);
}

static int start_token(hwr_decoder_t *dec, hwr_pool_t *pool)
{
    hwr_token_t *t = (hwr_token_t *)hwr_pool_calloc(pool, (int32_t)sizeof(hwr_token_t));
    if (!t) return -1;
    t->active = 1;
    dec->active = off_of(pool, t);
    dec->tokens = 1;
    dec->decoded = 0;
    return 0;
}

static void decoder_reset(hwr_decoder_t *dec, hwr_pool_t *pool)
{
    memset(dec, 0, sizeof(*dec));
    dec->beam = HWR_BEAM_TOKENS;
    dec->window = HWR_BEAM_SCORE;
    dec->penalty = HWR_INSERTION_PENALTY;
    dec->lengthNorm = 1;
    dec->useCls = dec->useGeo = dec->useLm = dec->useSpacing = 1;
    start_token(dec, pool);
}

/* ---- language-model scores of a candidate ---- */

static int32_t lm_score(const hwr_ngram_t *lm, uint32_t state, uint32_t code, int32_t prevChar, uint32_t *newState,
                        int32_t *lastChar)
{
    uint16_t text[3];
    int32_t n = hwr_unit_text(code, text);
    if (n == 0) {
        text[0] = (uint16_t)code;
        n = 1;
        if (code == HWR_ITERATION_MARK && prevChar) text[0] = (uint16_t)prevChar; /* a repeat */
    }
    *lastChar = text[n - 1];
    if (!lm) {
        *newState = 0;
        return 0;
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < n; i++) {
        int32_t s = 0;
        state = hwr_ngram_feed(lm, state, text[i], &s);
        sum += s;
    }
    *newState = state;
    return clamp_score(sum / n);
}

/* ---- expansion and pruning ---- */

/* Expands token t into node n. Returns -1 when the pool is nearly exhausted. */
static int expand(uint8_t *inst, hwr_decoder_t *dec, hwr_token_t *t, const hwr_lnode_t *n)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    const hwr_dict_t *dict = hwr_dictionary(inst);
    int32_t total[HWR_NODE_CANDS], lmv[HWR_NODE_CANDS], last[HWR_NODE_CANDS], sorted[HWR_NODE_CANDS];
    uint32_t st[HWR_NODE_CANDS];
    int32_t cnt = n->count;
    for (int32_t k = 0; k < cnt; k++) {
        lmv[k] = lm_score(dec->useLm ? dict->lm : NULL, t->lm, n->code[k], t->lastChar, &st[k], &last[k]);
        total[k] = clamp_score((int64_t)(dec->useCls ? n->score[k] : 0) + (dec->useGeo ? n->geo[k] : 0) + lmv[k]);
        int32_t j = k;
        while (j > 0 && sorted[j - 1] < total[k]) {
            sorted[j] = sorted[j - 1];
            j--;
        }
        sorted[j] = total[k];
    }
    int32_t threshold = cnt > HWR_EXPAND_KEEP ? sorted[HWR_EXPAND_KEEP - 1] : NEG_INF;
    int32_t spacing = dec->useSpacing ? n->spacing : 0;
    for (int32_t k = 0; k < cnt; k++) {
        if (total[k] < threshold) continue;
        if (hwr_pool_exhausted(pool)) return -1;
        hwr_token_t *nt = (hwr_token_t *)hwr_pool_alloc(pool, (int32_t)sizeof(hwr_token_t));
        if (!nt) return -1;
        int64_t add = (int64_t)total[k] + spacing - (dec->lengthNorm ? 0 : dec->penalty);
        nt->pos = (n->last + 1) & POS_MASK;
        nt->chars = t->chars + 1;
        nt->lm = st[k];
        nt->score = clamp_score((int64_t)t->score + add);
        nt->prev = off_of(pool, t);
        nt->node = off_of(pool, n);
        nt->code = n->code[k];
        nt->elem = total[k];
        nt->refs = 0;
        nt->active = 1;
        nt->lastChar = last[k];
        nt->next = dec->active;
        dec->active = off_of(pool, nt);
        dec->tokens++;
        t->refs++;
    }
    return 0;
}

static int32_t rank_value(const hwr_decoder_t *dec, const hwr_token_t *t)
{
    return dec->lengthNorm ? norm_score(t) : t->score;
}

/* Keeps the tokens beyond unit i within the beam and the score window. */
static int prune(uint8_t *inst, hwr_decoder_t *dec, int32_t i)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    int32_t n = 0;
    for (hwr_token_t *t = tok_at(pool, dec->active); t; t = tok_at(pool, t->next))
        if (t->pos > i) n++;
    if (n == 0) return 0;
    int32_t *v = (int32_t *)hwr_pool_alloc(pool, n * 4);
    if (!v) return -1;
    int32_t m = 0;
    for (hwr_token_t *t = tok_at(pool, dec->active); t; t = tok_at(pool, t->next))
        if (t->pos > i) v[m++] = rank_value(dec, t);
    /* the best and the beam-th value by partial selection */
    int32_t keep = m < dec->beam ? m : dec->beam;
    for (int32_t a = 0; a < keep; a++) {
        int32_t b = a;
        for (int32_t c = a + 1; c < m; c++)
            if (v[c] > v[b]) b = c;
        int32_t x = v[a];
        v[a] = v[b];
        v[b] = x;
    }
    int32_t best = v[0], nth = m >= dec->beam ? v[dec->beam - 1] : NEG_INF;
    hwr_pool_free(pool, v);
    int64_t w = (int64_t)best - dec->window;
    int32_t threshold = nth > w ? nth : (int32_t)(w < NEG_INF ? NEG_INF : w);
    int32_t *link = &dec->active;
    while (*link) {
        hwr_token_t *t = tok_at(pool, *link);
        if (t->pos > i && rank_value(dec, t) < threshold) tok_deactivate(dec, pool, t, link);
        else link = &t->next;
    }
    return 0;
}

/* Tokens at or before unit i with no node left to expand into retire. */
static void retire(uint8_t *inst, hwr_decoder_t *dec, int32_t i)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    const hwr_lattice_t *lat = hwr_lattice(inst);
    int32_t *link = &dec->active;
    while (*link) {
        hwr_token_t *t = tok_at(pool, *link);
        int pending = 0;
        if (t->pos <= i && t->pos < HWR_UNITS_MAX) {
            for (int k = 0; k < HWR_NODES_PER_STROKE; k++) {
                const hwr_lnode_t *nd = hwr_lat_node(pool, lat->byStart[t->pos][k]);
                if (nd && nd->valid && nd->last > i) pending = 1;
            }
            if (!pending) {
                tok_deactivate(dec, pool, t, link);
                continue;
            }
        }
        link = &t->next;
    }
}

/* ---- results ---- */

/* The result store: a line longer than one block's 32 elements goes on in the next
 * block, so that line j is the concatenation of alternative j over the blocks. */
typedef struct line_store {
    hwr_resblock_t *blk[HWR_MAX_RESULT_BLOCKS];
    int32_t blocks;
} line_store_t;

static hwr_elem_t *elem_at(line_store_t *ls, int32_t a, int32_t k)
{
    return &ls->blk[k / HWR_ELEMENTS]->alt[a].elem[k % HWR_ELEMENTS];
}

static int32_t alt_len(const line_store_t *ls, int32_t a)
{
    int32_t n = 0;
    for (int32_t b = 0; b < ls->blocks; b++) n += ls->blk[b]->alt[a].count;
    return n;
}

/* Blocks kept from the previous step are reused; new ones come from the pool. */
static int store_open(uint8_t *inst, line_store_t *ls)
{
    hwr_components_t *c = hwr_components(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    ls->blocks = 0;
    for (int32_t b = 0; b < c->result_count && b < HWR_MAX_RESULT_BLOCKS; b++) {
        if (c->result_block[b] <= 0) break;
        ls->blk[ls->blocks] = (hwr_resblock_t *)(pool->base + c->result_block[b]);
        memset(ls->blk[ls->blocks], 0, sizeof(hwr_resblock_t));
        ls->blocks++;
    }
    if (ls->blocks == 0) {
        hwr_resblock_t *b = (hwr_resblock_t *)hwr_pool_calloc(pool, (int32_t)sizeof(hwr_resblock_t));
        if (!b) return -1;
        c->result_block[0] = off_of(pool, b);
        c->result_count = 1;
        ls->blk[0] = b;
        ls->blocks = 1;
    }
    return 0;
}

static int store_grow(uint8_t *inst, line_store_t *ls)
{
    hwr_components_t *c = hwr_components(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    if (ls->blocks >= HWR_MAX_RESULT_BLOCKS) return -1;
    hwr_resblock_t *b = (hwr_resblock_t *)hwr_pool_calloc(pool, (int32_t)sizeof(hwr_resblock_t));
    if (!b) return -1;
    c->result_block[ls->blocks] = off_of(pool, b);
    ls->blk[ls->blocks++] = b;
    c->result_count = ls->blocks;
    return 0;
}

static void drop_results(uint8_t *inst)
{
    hwr_components_t *c = hwr_components(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    for (int32_t k = 0; k < c->result_count && k < HWR_MAX_RESULT_BLOCKS; k++)
        if (c->result_block[k] > 0) hwr_pool_free(pool, pool->base + c->result_block[k]);
    memset(c->result_block, 0, sizeof c->result_block);
    c->result_count = 0;
}

/* Writes alternative a from the token's path, first character first, units expanded
 * and iteration marks resolved. Returns its length (elements beyond the store's
 * 16 x 32 are dropped). */
static int32_t build_alt(uint8_t *inst, line_store_t *ls, const hwr_token_t *t, int32_t a)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    const hwr_token_t *path[HWR_UNITS_MAX];
    int32_t n = 0, len = 0;
    for (const hwr_token_t *p = t; p && p->chars > 0 && n < HWR_UNITS_MAX; p = tok_at(pool, p->prev)) path[n++] = p;
    for (int32_t b = 0; b < ls->blocks; b++) ls->blk[b]->alt[a].count = 0;
    for (int32_t k = n - 1; k >= 0; k--) {
        const hwr_token_t *p = path[k];
        const hwr_lnode_t *nd = hwr_lat_node(pool, p->node);
        uint16_t text[3];
        int32_t tl = hwr_unit_text(p->code, text);
        int unit = tl > 0;
        if (!unit) {
            text[0] = (uint16_t)p->code;
            tl = 1;
        }
        for (int32_t c = 0; c < tl; c++) {
            if (len / HWR_ELEMENTS >= ls->blocks && store_grow(inst, ls) != 0) return len;
            hwr_elem_t *e = elem_at(ls, a, len);
            e->code = text[c];
            if (!unit && p->code == HWR_ITERATION_MARK && len > 0) e->code = elem_at(ls, a, len - 1)->code;
            e->score = p->elem;
            e->first = nd ? nd->first : 0;
            e->last = nd ? nd->last : 0;
            e->flags = unit;
            ls->blk[len / HWR_ELEMENTS]->alt[a].count++;
            len++;
        }
    }
    return len;
}

static int same_text(line_store_t *ls, int32_t a, int32_t b, int32_t len)
{
    if (alt_len(ls, b) != len) return 0;
    for (int32_t k = 0; k < len; k++)
        if (elem_at(ls, a, k)->code != elem_at(ls, b, k)->code) return 0;
    return 1;
}

/* Whether alternative b holds an element equal to e (code and span); elements are in
 * span order, so the search resumes at *from. */
static int holds(line_store_t *ls, int32_t b, int32_t lenB, const hwr_elem_t *e, int32_t *from)
{
    while (*from < lenB && elem_at(ls, b, *from)->first < e->first) (*from)++;
    for (int32_t k = *from; k < lenB && elem_at(ls, b, k)->first == e->first; k++) {
        const hwr_elem_t *f = elem_at(ls, b, k);
        if (f->last == e->last && f->code == e->code) return 1;
    }
    return 0;
}

static int rebuild_results(uint8_t *inst, hwr_decoder_t *dec)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    int32_t nb = 0, score[HWR_ALTERNATIVES], len[HWR_ALTERNATIVES];
    line_store_t ls;
    if (store_open(inst, &ls) != 0) return -1;
    /* covered tokens by normalised score, distinct texts only */
    const hwr_token_t *cand[1024];
    int32_t nc = 0;
    for (const hwr_token_t *t = tok_at(pool, dec->active); t; t = tok_at(pool, t->next)) {
        if (t->pos != dec->decoded || t->chars == 0) continue;
        int32_t v = rank_value(dec, t), j;
        if (nc == 1024) {
            if (rank_value(dec, cand[1023]) >= v) continue;
            j = 1023;
        } else {
            j = nc++;
        }
        while (j > 0 && rank_value(dec, cand[j - 1]) < v) {
            cand[j] = cand[j - 1];
            j--;
        }
        cand[j] = t;
    }
    for (int32_t c = 0; c < nc && nb < HWR_ALTERNATIVES; c++) {
        int32_t l = build_alt(inst, &ls, cand[c], nb);
        int dup = l == 0;
        for (int32_t k = 0; k < nb && !dup; k++) dup = same_text(&ls, nb, k, l);
        if (dup) continue;
        score[nb] = rank_value(dec, cand[c]);
        len[nb] = l;
        nb++;
    }
    for (int32_t b = 0; b < ls.blocks; b++) ls.blk[b]->count = nb;
    if (nb == 0) {
        drop_results(inst);
        return 0;
    }
    /* element confidences: the alternatives sharing the character over the same span
     * against all alternatives (read from codes and spans only, so written in place) */
    int32_t all = score[0];
    for (int32_t a = 1; a < nb; a++) all = hwr_logadd(all, score[a]);
    for (int32_t a = 0; a < nb; a++) {
        int32_t from[HWR_ALTERNATIVES] = { 0 };
        for (int32_t k = 0; k < len[a]; k++) {
            hwr_elem_t *e = elem_at(&ls, a, k);
            int32_t sum = score[a];
            for (int32_t b = 0; b < nb; b++)
                if (b != a && holds(&ls, b, len[b], e, &from[b])) sum = hwr_logadd(sum, score[b]);
            e->score = clamp_score((int64_t)sum - all);
        }
    }
    return 0;
}

/* ---- the recogniser ---- */

void hwr_rec_reset(uint8_t *inst)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    hwr_pool_reset(pool);
    hwr_ink_reset(hwr_ink(inst));
    hwr_seg_reset(hwr_segmenter(inst));
    hwr_lat_reset(hwr_lattice(inst));
    hwr_components_t *c = hwr_components(inst);
    memset(c->result_block, 0, sizeof c->result_block);
    c->result_count = 0;
    decoder_reset(hwr_decoder(inst), pool);
}

void hwr_rec_set_mode(uint8_t *inst, int32_t mode)
{
    hwr_seg_set_mode(hwr_segmenter(inst), mode);
    hwr_rec_reset(inst);
}

void hwr_rec_set_area(uint8_t *inst, int32_t l, int32_t t, int32_t r, int32_t b)
{
    hwr_seg_set_area(hwr_segmenter(inst), l, t, r, b);
}

/* Drops the tokens whose path crosses an invalid node; 1 when any was dropped. */
static int drop_invalid(uint8_t *inst, hwr_decoder_t *dec)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    int dropped = 0;
    int32_t *link = &dec->active;
    while (*link) {
        hwr_token_t *t = tok_at(pool, *link);
        int bad = 0;
        for (const hwr_token_t *p = t; p && !bad; p = tok_at(pool, p->prev)) {
            const hwr_lnode_t *nd = hwr_lat_node(pool, p->node);
            bad = nd && !nd->valid;
        }
        if (bad) {
            dropped = 1;
            tok_deactivate(dec, pool, t, link);
        } else {
            link = &t->next;
        }
    }
    return dropped;
}

int hwr_rec_add_stroke(uint8_t *inst, const hwr_inkpt_t *pts, int32_t count)
{
    hwr_ink_t *ink = hwr_ink(inst);
    hwr_decoder_t *dec = hwr_decoder(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    int32_t before = ink->strokes;
    if (!hwr_ink_add_stroke(ink, pts, count)) return -1;
    if (ink->strokes != before + 1) return -1; /* the store took no new stroke */
    if (hwr_seg_add_stroke(hwr_segmenter(inst), ink) < 0) return -1;
    if (hwr_lat_update(inst) < 0) return -1;
    if (drop_invalid(inst, dec) && dec->decoded > 0) {
        /* segments changed behind the decoded units: decode again from the start
         * (nodes keep their candidates, so nothing is classified twice) */
        drop_all(dec, pool);
        drop_results(inst);
        start_token(dec, pool);
    }
    hwr_lat_collect(inst);
    return 0;
}

int hwr_rec_step(uint8_t *inst)
{
    hwr_pool_t *pool = hwr_work_pool(inst);
    hwr_decoder_t *dec = hwr_decoder(inst);
    const hwr_segmenter_t *sg = hwr_segmenter(inst);
    hwr_lattice_t *lat = hwr_lattice(inst);
    if (hwr_pool_exhausted(pool) || dec->stopped) return HWR_STEP_POOL_LOW;
    int32_t units = sg->units;
    if (dec->decoded >= units) return HWR_STEP_DONE;
    int32_t from = dec->decoded, seg = hwr_seg_of_unit(sg, from);
    int32_t to = seg >= 0 ? sg->seg[seg].last : from;
    if (to > lat->maxLast) to = lat->maxLast;
    if (to < from) return HWR_STEP_DONE; /* no node covers the rest: nothing more to decode */
    for (int32_t i = from; i <= to; i++) {
        for (int32_t s = 0; s <= i; s++)
            for (int k = 0; k < HWR_NODES_PER_STROKE; k++) {
                hwr_lnode_t *nd = hwr_lat_node(pool, lat->byStart[s][k]);
                if (!nd || !nd->valid || nd->last != i) continue;
                hwr_lat_classify(inst, nd);
                for (hwr_token_t *t = tok_at(pool, dec->active); t; t = tok_at(pool, t->next)) {
                    if (t->pos != nd->first) continue;
                    if (expand(inst, dec, t, nd) < 0) {
                        dec->stopped = 1;
                        return HWR_STEP_POOL_LOW;
                    }
                }
            }
        if (prune(inst, dec, i) < 0) {
            dec->stopped = 1;
            return HWR_STEP_POOL_LOW;
        }
        retire(inst, dec, i);
        dec->decoded = i + 1;
    }
    if (rebuild_results(inst, dec) < 0) {
        dec->stopped = 1;
        return HWR_STEP_POOL_LOW;
    }
    return dec->decoded >= units ? HWR_STEP_DONE : HWR_STEP_MORE;
}

int32_t hwr_rec_line(uint8_t *inst, int32_t j, uint16_t *out, int32_t cap)
{
    const hwr_components_t *c = hwr_components(inst);
    hwr_pool_t *pool = hwr_work_pool(inst);
    int32_t n = 0, within = 0;
    for (int32_t b = 0; b < c->result_count && b < HWR_MAX_RESULT_BLOCKS; b++) {
        if (c->result_block[b] <= 0) continue;
        const hwr_resblock_t *blk = (const hwr_resblock_t *)(pool->base + c->result_block[b]);
        if (blk->count <= 0) continue;
        if (j < blk->count) within = 1;
        const hwr_alt_t *alt = &blk->alt[j < blk->count ? j : blk->count - 1];
        for (int32_t k = 0; k < alt->count && n < cap; k++)
            if (alt->elem[k].code) out[n++] = (uint16_t)alt->elem[k].code;
    }
    return within ? n : -1;
}
