/* Plausibility rules: per-character conditions on the ink summary.
 * Owns: nothing; pure functions of the summary and the candidate list they adjust.
 * May touch: only the candidate list it is given. */
#include <stddef.h>
#include "hwr_rules.h"

#define PEN 32767

static int32_t imax(int32_t a, int32_t b) { return a > b ? a : b; }
static int32_t imin(int32_t a, int32_t b) { return a < b ? a : b; }
static int32_t iabs(int32_t a) { return a < 0 ? -a : a; }

/* Whether a stroke of the first two or three crosses the tallest one, reaching past it by an
 * eighth of the piece's width on both sides: a bracket's bars end at its stem. */
static int bar_crosses_stem(const hwr_summary_t *s)
{
    int32_t k = s->strokes < 3 ? s->strokes : 3, stem = 0, g = (s->R - s->L) / 8;
    for (int32_t i = 1; i < k; i++)
        if (s->bb[i] - s->bt[i] > s->bb[stem] - s->bt[stem]) stem = i;
    for (int32_t i = 0; i < k; i++)
        if (i != stem && s->bl[i] < s->bl[stem] - g && s->br[i] > s->br[stem] + g) return 1;
    return 0;
}

int hwr_rule_penalties(const hwr_summary_t *s, uint32_t code)
{
    uint32_t c = code;
    if (c >= 0xFF01u && c <= 0xFF5Eu) c -= 0xFEE0u; /* full-width forms share the rule */
    else if (c == 0xFE64u) c = '<';
    else if (c == 0xFE65u) c = '>';
    int32_t n = s->strokes, f = s->frames;
    int32_t L1 = s->bl[0], T1 = s->bt[0], R1 = s->br[0], B1 = s->bb[0];
    int32_t L2 = s->bl[1], T2 = s->bt[1], R2 = s->br[1], B2 = s->bb[1];
    int32_t L3 = s->bl[2], R3 = s->br[2];
    int32_t X1 = s->fx[0], X1e = s->lx[0], Y1e = s->ly[0], X2 = s->fx[1], Y2 = s->fy[1];
    int32_t W = s->R - s->L, H = s->B - s->T, Gx = s->Gx, Gy = s->Gy;
    int32_t h1 = B1 - T1 + 1, h2 = B2 - T2 + 1;
    int32_t ox = imin(R1, R2) - imax(L1, L2), oy = imin(B1, B2) - imax(T1, T2);
    int32_t ox23 = imin(R2, R3) - imax(L2, L3);
    int32_t sx = imax(R1, R2) - imin(L1, L2), sy = imax(B1, B2) - imin(T1, T2);
    if (h1 < 1) h1 = 1; /* absent strokes: keep the divisions defined */
    if (h2 < 1) h2 = 1;
    /* a gap between strokes counts when it exceeds an eighth of the piece: strokes written
     * to meet often miss by a little */
    int32_t gx = W / 8, gy = H / 8;
    int p = 0;
    switch (c) {
    case '!': p = n == 1 || (n == 2 && ((h2 < h1 && B2 < T1) || (h2 >= h1 && B1 < T2))); break;
    case '(': case ')': case ',': p = n > 1; break;
    case '-': case '_': case 0x4E00u: p = n == 2 && ox < 0; break;
    case '.': p = n > 2 || (n == 2 && (ox < 0 || oy < 0)); break;
    case '/': case '\\': p = n > 1 || 5 * W < H; break; /* a steep slash is still one */
    case '0': case 'O': case 'o': p = n > 2 || (n == 2 && oy < 0); break;
    case '1':
        p = n > 2 || (n == 1 && (B1 - T1) / (R1 - L1 + 1) < 2) || (n == 2 && (R2 - L2) / h2 < 3);
        break;
    case '2': p = n > 2 || f > 9 || (n == 2 && (oy < -gy || ox < -gx || imax(h1, h2) / imin(h1, h2) <= 2)); break;
    case '3': return (n == 2 && oy < 0) + (n == 2 && f > 6);
    case '4': p = n > 3 || (n == 2 && (oy < 0 || ox < 0)); break; /* three strokes: down, across, down */
    case '5': p = n == 2 ? -ox > sx / 5 : (n > 3 || (n == 1 && f > 9)); break; /* or stem, bowl, bar */
    case '6': p = n > 2 || (n == 2 && ox < 0); break;
    case '7': p = n == 2 ? oy < -gy : (n > 3 || (n == 1 && f > 6)); break; /* bar, stem and a cross bar */
    case '9': p = n > 2 || f > 12; break;
    case ':': /* two dots: neither may be a stem (! i) or a tail (;) of a fifth of the height */
        p = n == 1 || (n == 2 && (oy >= 1 || (h1 > h2 && h2 > 2 && h1 / h2 > 8) || (h2 > h1 && h1 > 2 && h2 / h1 > 8) ||
                                  5 * imax(imax(R1 - L1, h1 - 1), imax(R2 - L2, h2 - 1)) > H));
        break;
    case ';': p = n == 1 || (n >= 2 && ((h2 < h1 && T1 < B2) || (h2 >= h1 && T2 < B1))); break;
    case '<': case '>': p = n >= 2 && (-oy >= B1 - T1 || -oy >= B2 - T2); break;
    case '=': p = n == 1; break;
    case '?':
        p = (n == 1 && f < 5) || (n == 2 && h2 < h1 && (B2 < T1 || h1 < 2 * h2)) ||
            (n == 2 && h2 >= h1 && (B1 < T2 || h2 < 2 * h1));
        break;
    case 'A': p = n > 4; break;
    case 'B': case 'F': p = n > 3; break;
    case 'D': p = n > 3 || ((n == 2 || n == 3) && ox < -gx); break;
    case 'H':
        p = (n == 2 && ox < 0 && sx < 2 * -ox) || (n >= 4 && L1 < R1 && (B1 - T1) / (R1 - L1) < 2);
        break;
    case 'I': p = n == 2 && (R2 - L2) / h2 < 3; break;
    case 'K': case 'k': p = n > 4 || (n == 2 && oy < 0); break;
    case 'L': case 'l': /* two strokes when the second is a base starting low on the first */
        p = n > 2 || (n == 2 && (2 * h2 > h1 || Y2 < B1 - H / 4));
        break;
    case 'M': case 'm':
        p = Gx > W / 8 || n > 4 || (n == 2 && ox < -gx && (R2 - L2) / 3 < -ox) || (n == 3 && ox23 < -gx) ||
            (n == 4 && L1 < R1 && (B1 - T1) / (R1 - L1) < 2);
        break;
    case 'N': p = n >= 4 && L1 < R1 && (B1 - T1) / (R1 - L1) < 2; break;
    case 'P': case 'p': p = n > 1 && W / 8 < Gx; break;
    case 'Q': case 'q': case 'Y': case 'y':
        p = n == 2 && ((-ox > 0 && sx / 4 < -ox) || (-oy > 0 && sy / 4 < -oy));
        break;
    case 'R': case 'r':
        p = (n == 2 && ((-ox > 0 && sx < 3 * -ox) || (-oy >= 1 && sy < 3 * -oy))) || (n == 3 && ox23 < 0);
        break;
    case 'S': case 's': p = n > 3 || ((n == 2 || n == 3) && oy < 0); break;
    case 'T': case 't': p = (n == 1 && f < 3) || n > 3 || ((n == 2 || n == 3) && ox < 0); break;
    case 'U': case 'u': p = n > 3 || (n == 1 && 5 * iabs(X1e - X1) < R1 - L1); break;
    case 'V': case 'v':
        p = n > 2 || (n == 1 && 5 * iabs(X1e - X1) < R1 - L1) || (n == 2 && (W / 4 < Gx || H / 4 < Gy));
        break;
    case 'W': case 'w': p = f >= 12 || (n == 2 && ox < -gx) || (n > 2 && W / 8 < Gx); break;
    case 'Z': case 'z': /* also bar by bar, in three strokes; the base may sit a little apart */
        p = n > 3 || (n == 2 && (oy < -2 * gy || T2 + 2 * gy < T1 || B1 + 2 * gy < B2));
        break;
    case 'a': p = n > 3 || (n == 2 && oy < 0); break;
    case 'b': p = n > 3 || (n == 2 && R2 - L2 < -ox && R1 - L1 < -ox); break;
    case 'd': p = n == 2 && Y2 >= Y1e + gy && s->ly[1] >= Y1e + gy; break; /* a stem drawn up starts low */
    case 'f': p = n > 2; break;
    case 'g': p = n == 2 && ox < 0; break;
    case 'h':
        p = n > 3 || (n == 2 && (oy < -gy || ox < -gx)) || (n == 3 && ox < 0); /* the hump may start on the stem */
        break;
    case 'i': case 'j':
        p = n > 2 || (n == 2 && h2 < h1 && (T1 < B2 || R1 - L1 >= h1 + h1 / 2)) ||
            (n == 2 && h2 >= h1 && (T2 < B1 || R2 - L2 >= h2 + h2 / 2)) ||
            (n == 2 && ((h1 < h2 && h2 / 2 < X2 - X1) || (h2 < h1 && h1 / 2 < X1 - X2)));
        break;
    case 'n': p = n > 3 || ((n == 2 || n == 3) && (W + 1) / 4 < Gx); break;
    case '[': case ']': p = (n == 2 || n == 3) && bar_crosses_stem(s); break; /* that is I or T */
    case '{': case '}': p = n == 2 && sy / 3 < -oy; break;
    case 0x4E86u: p = n == 2 && (sy / 3 < -oy || -ox > 0); break;
    case 0x513Fu: p = n > 2; break;
    default: p = 0;
    }
    /* the full-width mapping must not hand CJK-only rules to other codes */
    if (code != c && (c == 0x4E00u || c == 0x4E86u || c == 0x513Fu)) return 0;
    return p;
}

/* Shapes the normalised ink cannot tell apart: a symbol or a rare character and the frequent
 * Chinese character of the same shape. One character mode knows neither the size nor the
 * place of the ink, so a dash is a 一 unless its strokes say otherwise. */
static const uint32_t kTwins[][2] = {
    { '-', 0x4E00u }, { '_', 0x4E00u }, { 0xFF0Du, 0x4E00u }, { 0xFF3Fu, 0x4E00u }, /* 一 */
    { '+', 0x5341u }, { 0xFF0Bu, 0x5341u },                                         /* 十 */
    { '^', 0x516Bu }, { 0xFF3Eu, 0x516Bu },                                         /* 八 */
    { '=', 0x4E8Cu }, { 0xFF1Du, 0x4E8Cu },                                         /* 二 */
    { 0x56D7u, 0x53E3u },                                                           /* 囗 behind 口 */
};

void hwr_twins_apply(cand_t *list, int32_t n)
{
    for (size_t t = 0; t < sizeof kTwins / sizeof kTwins[0]; t++) {
        int32_t rare = -1, common = -1;
        for (int32_t i = 0; i < n; i++) {
            if (list[i].code == kTwins[t][0]) rare = i;
            if (list[i].code == kTwins[t][1]) common = i;
        }
        if (rare < 0 || common < 0) continue;
        int32_t lead = list[common].dist - list[rare].dist;
        /* within the margin the frequent one goes first; the rare one stays right behind */
        if (lead >= 0 && lead <= HWR_TWIN_MARGIN && list[common].dist < 0x3FFFFFFF)
            list[rare].dist = list[common].dist + 1;
    }
}

/* A bare bar is seldom the vertical line: l, I or 1 within the twin margin behind | takes its
 * place (the two swap distances, so that nothing else moves and l, I, 1 keep their order). */
static void bar_yields(cand_t *list, int32_t n)
{
    static const uint32_t kBars[] = { 'l', 'I', '1' };
    int32_t bar = -1;
    for (int32_t i = 0; i < n && bar < 0; i++)
        if (list[i].code == '|') bar = i;
    if (bar < 0) return;
    for (size_t k = 0; k < sizeof kBars / sizeof kBars[0]; k++)
        for (int32_t i = 0; i < n; i++) {
            int64_t lead = (int64_t)list[i].dist - list[bar].dist;
            if (list[i].code != kBars[k] || lead < 0 || lead > HWR_TWIN_MARGIN) continue;
            int32_t d = list[i].dist;
            list[i].dist = list[bar].dist;
            list[bar].dist = d;
        }
}

void hwr_rules_apply(const hwr_summary_t *s, cand_t *list, int32_t n)
{
    /* pens[i]: how many times candidate i was pushed back by PEN (its rule, then the late
     * non-CJK step); lists longer than the table keep the plain push-backs */
    uint8_t pens[HWR_RULES_LIST];
    int32_t tracked = n < HWR_RULES_LIST ? n : HWR_RULES_LIST;
    for (int32_t i = 0; i < n; i++) {
        int k = hwr_rule_penalties(s, list[i].code & 0x7FFFFFFFu ? list[i].code : 0);
        if (list[i].code & 0x80000000u) k = 0; /* multi-character units have no rule */
        if (i < tracked) pens[i] = (uint8_t)k;
        int64_t d = (int64_t)list[i].dist + (int64_t)PEN * k;
        list[i].dist = d > 0x3FFFFFFF ? 0x3FFFFFFF : (int32_t)d;
    }
    hwr_twins_apply(list, n);
    bar_yields(list, n);
    /* non-CJK candidates: the first four stand, later ones worse than all of them drop back */
    int32_t seen = 0, worst = 0;
    for (int32_t i = 0; i < n; i++) {
        uint32_t c = list[i].code;
        if ((c >= 0x4E00u && c <= 0x9FA5u) || list[i].dist >= PEN) continue;
        if (seen < 4) {
            if (seen == 0 || list[i].dist > worst) worst = list[i].dist;
            seen++;
        } else if (list[i].dist > worst) {
            list[i].dist += PEN;
            if (i < tracked) pens[i]++;
        }
    }
    if (n <= HWR_RULES_LIST) hwr_rules_pull_in(list, pens, n);
}

void hwr_rules_pull_in(cand_t *list, const uint8_t *pens, int32_t n)
{
    int32_t order[HWR_RULES_LIST];
    int accepted = 0;
    if (n > HWR_RULES_LIST) return;
    for (int32_t i = 0; i < n; i++) accepted |= pens[i] == 0;
    if (!accepted) return; /* nothing the ink allows: the piece as a whole is implausible */
    for (int32_t i = 0; i < n; i++) { /* indices by pushed-back distance, ties in list order */
        int32_t j = i;
        while (j > 0 && list[order[j - 1]].dist > list[i].dist) {
            order[j] = order[j - 1];
            j--;
        }
        order[j] = i;
    }
    /* the same order, but each pushed-back candidate only just behind the one before it,
     * by the margin where the push-backs increase */
    int64_t prev = 0;
    int32_t prevPens = 0;
    for (int32_t r = 0; r < n; r++) {
        cand_t *e = &list[order[r]];
        int64_t d = (int64_t)e->dist - (int64_t)PEN * pens[order[r]];
        if (r > 0) {
            int64_t least = prev + (pens[order[r]] > prevPens ? HWR_RULE_MARGIN : 1);
            if (d < least) d = least;
        }
        if (d > e->dist) d = e->dist; /* never further back than the push-backs put it */
        e->dist = (int32_t)d;
        prev = d;
        prevPens = pens[order[r]];
    }
}
