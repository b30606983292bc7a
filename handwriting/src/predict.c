/* Prediction from the character n-gram model and the user word store, homophones,
 * simplified/traditional conversion, word learning, multi-character unit texts.
 * Owns: the entries of the caller's user word store.
 * May touch: the dictionary's n-gram model (read only), scratch from the work pool
 * (returned), the generated tables. */
#include <string.h>
#include "hwr_predict.h"

/* Finds a flagged code by binary search in the generated unit table, which must stay sorted by
   code, and writes its characters to out. Returns how many were written; 0 means the code has no
   flag, is not listed or has an empty text, and out is then untouched, so callers must test the
   result before reading out. */
int32_t hwr_unit_text(uint32_t code, uint16_t out[3])
{
    if (!(code & HWR_UNIT_FLAG)) return 0;
    uint16_t key = (uint16_t)(code & 0xFFFFu);
    int32_t lo = 0, hi = HWR_UNITS - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (hwr_units[mid].code == key) {
            int32_t n = 0;
            /* A zero ends a short text, and the bound on n keeps the writes inside the three
               places of out. No terminator is stored; the returned count is the only length. */
            while (n < 3 && hwr_units[mid].text[n]) {
                out[n] = (uint8_t)hwr_units[mid].text[n];
                n++;
            }
            return n;
        }
        if (hwr_units[mid].code < key) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

/* ---- prediction ---- */

static int kept_successor(uint16_t c)
{
    /* Passes the full stop, the enumeration comma, double angle brackets, ASCII digits and
       ideographs 0x4E00 to 0x9FA5. Only characters from the n-gram model are filtered here; pairs
       from the user word store are not. */
    return c == 0x3002 || c == 0x3001 || c == 0x300A || c == 0x300B || (c >= '0' && c <= '9') ||
           (c >= 0x4E00 && c <= 0x9FA5);
}

/* Appends c unless out already holds it; returns the new count. */
static int32_t put_unique(uint16_t *out, int32_t n, int32_t cap, uint16_t c)
{
    /* Zero is refused because hwr_predict clears its output to zeros, so a stored zero would look
       like an unused place. */
    if (n >= cap || c == 0) return n;
    for (int32_t i = 0; i < n; i++)
        if (out[i] == c) return n;
    out[n] = c;
    return n + 1;
}

/* Successors of the last context character in the user word store, youngest first. */
static int32_t user_successors(const hwr_dict_t *dict, uint16_t last, uint16_t *out, int32_t n, int32_t cap)
{
    /* The store has a 16-byte header with the pair count at offset 8, then entries of 8 bytes:
       first character, second character, age and use count, 16 bits each. */
    const hwr_userstore_t *us = dict->user;
    if (!us || !us->buf) return n;
    int32_t count = hwr_rd32(us->buf + 8);
    if (count > us->capacity) count = us->capacity;
    /* repeated selection of the youngest remaining pair keeps the store untouched */
    int32_t prevAge = -1, prevIdx = -1;
    /* Each round takes the smallest (age, index) above the one taken last. Matching pairs with
       ages 2, 0, 0 come out as indexes 1, 2, 0; the next round finds nothing and returns. */
    for (;;) {
        int32_t best = -1, bestAge = 0;
        for (int32_t i = 0; i < count; i++) {
            const uint8_t *e = us->buf + 16 + 8 * i;
            if (hwr_rdu16(e) != last) continue;
            int32_t age = hwr_rd16(e + 4);
            if (age < prevAge || (age == prevAge && i <= prevIdx)) continue;
            if (best < 0 || age < bestAge) {
                best = i;
                bestAge = age;
            }
        }
        if (best < 0 || n >= cap) return n;
        n = put_unique(out, n, cap, hwr_rdu16(us->buf + 16 + 8 * best + 2));
        prevAge = bestAge;
        prevIdx = best;
    }
}

/* N-gram successors of state s, best score first, filtered to the kept characters. */
static int32_t ngram_successors(const hwr_ngram_t *lm, hwr_pool_t *pool, uint32_t s, uint16_t *out, int32_t n,
                                int32_t cap)
{
    /* A state without successors is swapped for the shorter one its link names. Each hop must
       lower the level, so the loop ends; state 0 has no node and adds nothing. */
    for (int guard = 0; guard <= HWR_LM_MAX_ORDER; guard++) {
        int32_t lv = HWR_LM_LEVEL(s);
        const uint8_t *node = hwr_ngram_node(lm, s);
        if (lv < 1 || !node) return n;
        int32_t first, count;
        hwr_ngram_children(lm, s, &first, &count);
        if (count == 0) {
            uint32_t next = hwr_node_link(node);
            if (HWR_LM_LEVEL(next) >= lv) return n;
            s = next;
            continue;
        }
        const uint8_t *kids = lm->level[lv + 1] + 8 * first;
        /* Indexes are sorted instead of nodes because the model is read only. If the pool is
           exhausted the -1 makes the whole prediction fail, even when user pairs are already in
           out. */
        int32_t *order = (int32_t *)hwr_pool_alloc(pool, count * 4);
        if (!order) return -1;
        for (int32_t i = 0; i < count; i++) { /* insertion sort by score, best first */
            int32_t j = i, sc = hwr_node_score(kids + 8 * i);
            while (j > 0 && hwr_node_score(kids + 8 * order[j - 1]) < sc) {
                order[j] = order[j - 1];
                j--;
            }
            order[j] = i;
        }
        /* The cut comes before the filter: with 10 places left and 12 children the ten best are
           examined, and those filtered out or already present are not replaced by the other two. */
        int32_t take = count < cap - n ? count : cap - n;
        for (int32_t i = 0; i < take; i++) {
            uint16_t c = hwr_node_code(kids + 8 * order[i]);
            if (kept_successor(c)) n = put_unique(out, n, cap, c);
        }
        hwr_pool_free(pool, order);
        return n;
    }
    return n;
}

int32_t hwr_predict(hwr_dict_t *dict, hwr_pool_t *pool, const uint16_t *context, int32_t count, uint16_t *out,
                    int32_t cap)
{
    const hwr_ngram_t *lm = dict->lm;
    if (!context || count < 1 || cap <= 0 || !out) return 0;
    if (cap > HWR_PREDICT_MAX) cap = HWR_PREDICT_MAX;
    /* Cleared before the model is tested, so a caller finds zeros in out even when no model is
       loaded. */
    memset(out, 0, (size_t)cap * sizeof(uint16_t));
    if (!lm) return 0;
    /* A state covers at most `order` characters, so older context cannot change the
     * answer: only the last ones are fed (keeps long contexts cheap). */
    if (count > lm->order) {
        context += count - lm->order;
        count = lm->order;
    }
    uint16_t last = context[count - 1];
    dict->lastChar = last;
    int32_t n = 0;
    /* With a context of A B C the passes look up the successors of ABC, then BC, then C, until out
       is full. User pairs depend on the last character alone, so the first pass puts them ahead of
       the model's and later passes add none. */
    for (int32_t start = 0; start < count && n < cap; start++) { /* back-off: drop the oldest */
        uint32_t s = 0;
        int32_t score;
        for (int32_t i = start; i < count; i++) s = hwr_ngram_feed(lm, s, context[i], &score);
        n = user_successors(dict, last, out, n, cap);
        n = ngram_successors(lm, pool, s, out, n, cap);
        if (n < 0) return -1;
    }
    return n;
}

/* ---- homophones and conversion ---- */

int32_t hwr_homophones(int32_t code, uint16_t *out, int32_t cap)
{
    /* The index holds (code, reading) pairs sorted by code, so a character with several readings
       has adjacent pairs. Their character lists are appended in turn without removing duplicates. */
    if (!out || cap <= 0) return 0;
    int32_t lo = 0, hi = hwr_reading_pairs - 1, at = -1;
    while (lo <= hi) { /* first pair of the code */
        int32_t mid = lo + (hi - lo) / 2;
        int32_t c = hwr_reading_index[2 * mid];
        if (c < code) lo = mid + 1;
        else {
            /* A hit does not end the search: hi still moves down, so at finishes on the lowest
               matching pair, where the walk over readings must begin. */
            if (c == code) at = mid;
            hi = mid - 1;
        }
    }
    if (at < 0) {
        out[0] = (uint16_t)code;
        return 1;
    }
    int32_t n = 0;
    for (int32_t p = at; p < hwr_reading_pairs && hwr_reading_index[2 * p] == code && n < cap; p++) {
        int32_t r = hwr_reading_index[2 * p + 1];
        int32_t from = hwr_reading_start[r];
        /* The start table has no closing entry, so the last reading runs to the end of the
           character list, which is as long as the pair index. */
        int32_t to = r + 1 < hwr_reading_count ? hwr_reading_start[r + 1] : hwr_reading_pairs;
        for (int32_t i = from; i < to && n < cap; i++) out[n++] = hwr_reading_chars[i];
    }
    return n;
}

/* Searches (from, to) pairs sorted by their first member. A code without a pair comes back
   unchanged, so mixed text can be passed through character by character. */
static int32_t convert(const uint16_t *pairs, int32_t count, int32_t code)
{
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int32_t c = pairs[2 * mid];
        if (c == code) return pairs[2 * mid + 1];
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return code;
}

int32_t hwr_simp2trad(int32_t code) { return code == 0 ? 0 : convert(hwr_s2t, hwr_s2t_count, code); }
int32_t hwr_trad2simp(int32_t code) { return code == 0 ? 0 : convert(hwr_t2s, hwr_t2s_count, code); }

/* ---- word learning ---- */

static void wr16(uint8_t *p, int32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
static void wr32(uint8_t *p, int32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)((uint32_t)v >> (8 * i));
}

/* Learns each adjacent pair of codes: four characters give three pairs, fewer than two give none.
   The store must have been set up by hwr_userstore_attach, which provides buf and capacity. */
void hwr_learn_word(hwr_dict_t *dict, const uint16_t *codes, int32_t length)
{
    hwr_userstore_t *us = dict->user;
    if (!us || !us->buf || !codes) return;
    uint8_t *b = us->buf;
    for (int32_t k = 0; k + 1 < length; k++) {
        uint16_t a = codes[k], c = codes[k + 1];
        int32_t count = hwr_rd32(b + 8);
        if (count < 0) count = 0;
        if (count > us->capacity) count = us->capacity;
        wr32(b + 12, 1);
        int32_t found = -1;
        for (int32_t i = 0; i < count && found < 0; i++)
            if (hwr_rdu16(b + 16 + 8 * i) == a && hwr_rdu16(b + 16 + 8 * i + 2) == c) found = i;
        if (found >= 0) {
            uint8_t *e = b + 16 + 8 * found;
            int32_t use = hwr_rd16(e + 6);
            /* A known pair becomes youngest again while its siblings keep their ages, so two pairs
               can share age 0; user_successors then goes by index. The use count stops at 32767,
               the largest value a signed 16-bit read returns. */
            wr16(e + 4, 0);
            wr16(e + 6, use < 32767 ? use + 1 : use);
            continue;
        }
        for (int32_t i = 0; i < count; i++) { /* older with every newer pair; ages saturate */
            uint8_t *e = b + 16 + 8 * i;
            int32_t age = hwr_rd16(e + 4);
            /* Only pairs with the same first character age. Learning A B and then A C leaves A B
               at age 1 and A C at 0, with the pairs of other characters unchanged. */
            if (hwr_rdu16(e) == a && age < 32767) wr16(e + 4, age + 1);
        }
        int32_t slot;
        if (count < us->capacity) {
            slot = count;
            wr32(b + 8, count + 1);
        } else {
            if (count == 0) return;
            slot = 0;
            /* A full store gives up its oldest pair whatever its first character, the lowest index
               among equals. Use counts play no part. */
            for (int32_t i = 1; i < count; i++)
                if (hwr_rd16(b + 16 + 8 * i + 4) > hwr_rd16(b + 16 + 8 * slot + 4)) slot = i;
        }
        uint8_t *e = b + 16 + 8 * slot;
        wr16(e, a);
        wr16(e + 2, c);
        wr16(e + 4, 0);
        wr16(e + 6, 1);
    }
}
