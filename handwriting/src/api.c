/* The engine's C interface: argument checks, result codes, the parameter model, the
 * point store and the collection of result lines. One engine per process; not
 * re-entrant.
 * Owns: the parameter variables (as set and as in force), the instance pointer, the
 * API point store and the collected result codes.
 * May touch: the work buffer (hwr_work_init), the classifier's options and adaptation
 * memory, the recogniser and the dictionary, each through its own functions. */
#include <string.h>
#include "iHCR.h"
#include "hwr_classifier.h"
#include "hwr_predict.h"
#include "hwr_scripts.h"
#include "hwr_search.h"
#include "hwr_work.h"

/* Turns the public calls into work on a single engine instance. iHCR_Init sets g_inst, which the
   calls that need the models check first. Parameters are held twice: g_set as the caller gave
   them, for iHCR_GetParam, and g_eff as adjusted to the mode and the ink options. iHCR_Recognize
   copies the ink into the point store, hands it over stroke by stroke, steps the recogniser and
   joins its result lines into one list of codes. */
enum { P_RANGE, P_OPTIONS, P_MODE, P_CANDIDATES, P_TYPES };

/* As set by the caller (survive iHCR_Exit and iHCR_Init) and as the engine works with. */
static unsigned g_set[P_TYPES] = { iHCR_RANGE_DEFAULT, iHCR_OPTIONS_DEFAULT, iHCR_MODE_CHAR, iHCR_CANDIDATES_DEFAULT };
static unsigned g_eff[P_TYPES] = { iHCR_RANGE_DEFAULT, iHCR_OPTIONS_DEFAULT, iHCR_MODE_CHAR, iHCR_CANDIDATES_DEFAULT };
static uint8_t *g_inst; /* NULL = not initialised */
static hwr_inkpt_t g_points[iHCR_MAX_POINTS];

#define SELECTOR_BITS HWR_OPT_SELECTOR_BITS
/* While the writing-direction correction is on, a range that holds any of these
 * categories also gets these bits. */
#define RANGE_ROTATE_CATEGORIES 0x80000700u
#define RANGE_ROTATE_BITS 0x80002000u
/* Candidates the continuous modes ask of the classifier. */
#define CONTINUOUS_CANDIDATES 16u

static int option_call(unsigned selector, unsigned value)
{
    return hwr_cls_set_option(hwr_classifier(g_inst), HWR_OPTION(selector, value));
}

int iHCR_GetVersion(int *a, int *b, int *c, int *d)
{
    if (!a || !b || !c || !d) return iHCR_ERR_ARGUMENT;
    *a = 2;
    *b = 95;
    *c = 2662400;
    *d = 10;
    return iHCR_OK;
}

int iHCR_Init(const void *resource, int size)
{
    if (g_inst) return iHCR_ERR_STATE;
    if (!resource || size <= 0) return iHCR_ERR_ARGUMENT;
    int32_t need = 0;
    /* The first call only asks for the size needed; the second sets up the buffer with it. */
    hwr_work_init(NULL, 0, &need);
    if (hwr_work_init(hwr_work_buffer(), need, NULL) != 0) return iHCR_ERR_FAILED;
    uint8_t *inst = hwr_instance();
    hwr_cls_init(hwr_classifier(inst));
    hwr_resource_load(inst, (const uint8_t *)resource, size);
    /* Set only once the work buffer stands, so a failed start leaves the engine uninitialised, but
       before the option calls, which find the classifier through g_inst. */
    g_inst = inst;
    /* the engine starts on the defaults whatever the parameter variables hold */
    option_call(HWR_OPT_RANGE, iHCR_RANGE_DEFAULT);
    option_call(HWR_OPT_OPTIONS, iHCR_OPTIONS_DEFAULT);
    option_call(HWR_OPT_LIMIT, iHCR_CANDIDATES_DEFAULT);
    /* Only the values in force are reset. After a restart iHCR_GetParam still returns what was set
       before, until the caller sets the parameters again. */
    g_eff[P_RANGE] = iHCR_RANGE_DEFAULT;
    g_eff[P_OPTIONS] = iHCR_OPTIONS_DEFAULT;
    g_eff[P_MODE] = iHCR_MODE_CHAR;
    g_eff[P_CANDIDATES] = iHCR_CANDIDATES_DEFAULT;
    hwr_rec_set_mode(inst, 0);
    return iHCR_OK;
}

int iHCR_Exit(void)
{
    if (!g_inst) return iHCR_ERR_STATE;
    /* Everything reached through g_inst has to be detached before the pointer is cleared. */
    hwr_cls_detach(hwr_classifier(g_inst));
    /* the caller may free its buffers after exit: forget them too */
    hwr_dict_t *dict = hwr_dictionary(g_inst);
    dict->user = NULL;
    dict->lm = NULL;
    g_inst = NULL;
    return iHCR_OK;
}

static int set_range(unsigned v)
{
    /* Zero is only remembered for iHCR_GetParam; the classifier and g_eff keep the previous range. */
    if (v == 0) {
        g_set[P_RANGE] = 0;
        return iHCR_OK;
    }
    /* These bits carry the selector in the word that option_call builds, so a value must leave
       them clear. */
    if (v & SELECTOR_BITS) return iHCR_ERR_ARGUMENT;
    unsigned e = v;
    /* With the correction on, 0x0000030F shares 0x300 with the categories and becomes 0x8000230F
       in force, while iHCR_GetParam still returns 0x0000030F. */
    if ((v & RANGE_ROTATE_CATEGORIES) && (g_eff[P_OPTIONS] & iHCR_OPT_INK_ROTATE)) e = v | RANGE_ROTATE_BITS;
    if (option_call(HWR_OPT_RANGE, e) != 0) return iHCR_ERR_ARGUMENT;
    g_set[P_RANGE] = v;
    g_eff[P_RANGE] = e & ~SELECTOR_BITS;
    return iHCR_OK;
}

static int set_options(unsigned v)
{
    if (v & SELECTOR_BITS) return iHCR_ERR_ARGUMENT;
    unsigned range = g_eff[P_RANGE];
    /* The counterpart of the test in set_range: the extra bits are added whichever of range and
       options is set last. */
    if ((range & RANGE_ROTATE_CATEGORIES) && (v & iHCR_OPT_INK_ROTATE)) {
        range |= RANGE_ROTATE_BITS;
        if (option_call(HWR_OPT_RANGE, range) != 0) return iHCR_ERR_ARGUMENT;
    }
    /* Rescoring is on whatever the caller passes, and the mode decides on pruning and stroke
       weighting. In character mode 0x0010 becomes 0x1001; in the continuous modes 0x1000 becomes
       0x0011. */
    unsigned w = v | iHCR_OPT_HMM_RESCORE;
    if (g_eff[P_MODE] == iHCR_MODE_CHAR) {
        w = (w | iHCR_OPT_STROKE_WEIGHT) & ~iHCR_OPT_PRUNE;
    } else {
        if (option_call(HWR_OPT_LIMIT, CONTINUOUS_CANDIDATES) != 0) return iHCR_ERR_ARGUMENT;
        w = (w | iHCR_OPT_PRUNE) & ~iHCR_OPT_STROKE_WEIGHT;
    }
    if (option_call(HWR_OPT_OPTIONS, w) != 0) return iHCR_ERR_ARGUMENT;
    /* The variables change only after the classifier has accepted every value, so a refusal leaves
       them as they were. */
    g_eff[P_RANGE] = range;
    g_set[P_OPTIONS] = v;
    g_eff[P_OPTIONS] = w;
    return iHCR_OK;
}

static int set_mode(unsigned v)
{
    int32_t seg;
    /* The recogniser numbers its modes differently: FREE is 3 and AREA is 2, against the order of
       the public values. */
    switch (v) {
    case iHCR_MODE_CHAR: seg = 0; break;
    case iHCR_MODE_LINE: seg = 1; break;
    case iHCR_MODE_FREE: seg = 3; break;
    case iHCR_MODE_AREA: seg = 2; break;
    default: return iHCR_ERR_ARGUMENT;
    }
    unsigned o = g_eff[P_OPTIONS];
    /* Swaps the two options that depend on the mode and keeps the rest. From the default 1, line
       mode gives 0x0011 and character mode 0x1001. */
    unsigned t = (o & ~(iHCR_OPT_STROKE_WEIGHT | iHCR_OPT_PRUNE)) |
                 (v == iHCR_MODE_CHAR ? iHCR_OPT_STROKE_WEIGHT : iHCR_OPT_PRUNE);
    if (t != o) {
        if (option_call(HWR_OPT_OPTIONS, t) != 0) return iHCR_ERR_ARGUMENT;
        g_eff[P_OPTIONS] = t;
    }
    if (v != iHCR_MODE_CHAR && option_call(HWR_OPT_LIMIT, CONTINUOUS_CANDIDATES) != 0) return iHCR_ERR_ARGUMENT;
    hwr_rec_set_mode(g_inst, seg);
    g_set[P_MODE] = v;
    g_eff[P_MODE] = v;
    return iHCR_OK;
}

static int set_candidates(unsigned v)
{
    if (v < iHCR_CANDIDATES_MIN || v > iHCR_CANDIDATES_MAX) return iHCR_ERR_ARGUMENT;
    /* In the continuous modes the caller's number does not reach the classifier, which is still
       asked for 16; iHCR_Recognize uses it to limit the result lines. */
    if (option_call(HWR_OPT_LIMIT, g_eff[P_MODE] == iHCR_MODE_CHAR ? v : CONTINUOUS_CANDIDATES) != 0)
        return iHCR_ERR_ARGUMENT;
    g_set[P_CANDIDATES] = v;
    g_eff[P_CANDIDATES] = v;
    return iHCR_OK;
}

int iHCR_SetParam(int type, unsigned value)
{
    if (!g_inst) return iHCR_ERR_STATE;
    switch (type) {
    case iHCR_PARAM_RANGE: return set_range(value);
    case iHCR_PARAM_OPTIONS: return set_options(value);
    case iHCR_PARAM_MODE: return set_mode(value);
    case iHCR_PARAM_CANDIDATES: return set_candidates(value);
    default: return iHCR_ERR_ARGUMENT;
    }
}

int iHCR_GetParam(int type)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (type < 0 || type >= P_TYPES) return iHCR_ERR_ARGUMENT;
    /* Indexing by type works because the P_ values follow the iHCR_PARAM_ numbers 0 to 3. A range
       with bit 31 set comes back negative, so a negative result is not by itself an error. */
    return (int)g_set[type];
}

int iHCR_SetWritingArea(int left, int top, int right, int bottom)
{
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
    return g_inst ? iHCR_OK : iHCR_ERR_STATE;
}

/* Pen-up marker test and ink validation on the caller's 16-bit points. The signs are
 * compared directly: a 16-bit product of ordinary pad coordinates (200 x 200)
 * overflows and would reject valid ink. */
static int opposite_signs(const iHCR_POINT_T *p) { return (p->x < 0 && p->y > 0) || (p->x > 0 && p->y < 0); }
static int is_pen_up(const iHCR_POINT_T *p) { return p->x == -1 && p->y == -1; }

int iHCR_Recognize(const iHCR_POINT_T *points, int count, unsigned short *result, int max)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (count <= 0 || !points || !result || max <= 0) return iHCR_ERR_ARGUMENT;
    if (g_eff[P_OPTIONS] == 0) return 0;
    int n = count < iHCR_MAX_POINTS ? count : iHCR_MAX_POINTS;
    for (int i = 0; i + 1 < n; i++) { /* the last point is not checked */
        if (opposite_signs(&points[i])) return iHCR_ERR_ARGUMENT;
        if (points[i].x == -1 && points[i + 1].x == -1) return iHCR_ERR_ARGUMENT; /* an empty stroke */
    }
    for (int i = 0; i < n; i++) {
        g_points[i].x = points[i].x;
        g_points[i].y = points[i].y;
        g_points[i].pen = !is_pen_up(&points[i]);
    }
    hwr_rec_reset(g_inst);
    int continuous = g_eff[P_MODE] != iHCR_MODE_CHAR;
    if (continuous) {
        int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
        for (int i = 0; i < n; i++) {
            /* Pen-up entries hold (-1, -1) and would pull the left and top edges out to -1. */
            if (!g_points[i].pen) continue;
            if (g_points[i].x < l) l = g_points[i].x;
            if (g_points[i].x > r) r = g_points[i].x;
            if (g_points[i].y < t) t = g_points[i].y;
            if (g_points[i].y > b) b = g_points[i].y;
        }
        /* With pen-up entries only, l is still above r and no area is set. */
        if (l <= r) hwr_rec_set_area(g_inst, l, t, r, b);
    }
    for (int s = 0; s < n;) { /* strokes end at a pen-up entry, which stays with them */
        /* Three points, a pen-up and two points give strokes of 4 and 2 entries: the last stroke
           needs no marker, as the search stops at n - 1. */
        int e = s;
        while (e < n - 1 && g_points[e].pen) e++;
        /* One refused stroke gives up the whole ink, reported as nothing recognised. */
        if (hwr_rec_add_stroke(g_inst, g_points + s, e - s + 1) != 0) return 0;
        s = e + 1;
    }
    /* The count bounds the loop even if the recogniser never reports an end. When its memory runs
       low, the lines it can give are still collected below. */
    for (int guard = 0; guard <= 2 * HWR_STROKES_MAX + 2; guard++) {
        int st = hwr_rec_step(g_inst);
        if (st == HWR_STEP_DONE || st == HWR_STEP_POOL_LOW) break;
    }
    static uint16_t collected[iHCR_MAX_RESULT];
    uint16_t line[iHCR_MAX_RESULT];
    int total = 0, lines = (int)g_eff[P_CANDIDATES];
    if (continuous && lines > 10) lines = 10;
    for (int j = 0; j < lines && total < iHCR_MAX_RESULT; j++) {
        int32_t len = hwr_rec_line(g_inst, j, line, iHCR_MAX_RESULT);
        if (len < 0) break;
        for (int32_t k = 0; k < len && total < iHCR_MAX_RESULT; k++) collected[total++] = line[k];
        /* Lines AB and C are stored as A, B, 0, C, 0; the last 0 is then dropped, which leaves 4
           codes. */
        if (continuous && total < iHCR_MAX_RESULT) collected[total++] = 0;
    }
    if (total > 0 && collected[total - 1] == 0) total--; /* a trailing separator is not counted */
    if (total == 0) return 0;
    if (!continuous) { /* one character: the letter of the range's script before its Latin twin */
        uint32_t row[iHCR_MAX_RESULT];
        for (int k = 0; k < total; k++) row[k] = collected[k];
        const hwr_cls_t *cls = hwr_classifier(g_inst);
        /* Completion may change the number of codes, so it runs before the ordering, which then
           covers the added ones too. */
        total = hwr_script_complete(cls, row, total, iHCR_MAX_RESULT);
        hwr_script_order(row, total, cls->range);
        for (int k = 0; k < total; k++) collected[k] = (uint16_t)row[k];
    }
    int m = total < max ? total : max;
    memcpy(result, collected, (size_t)m * sizeof(unsigned short));
    /* Cutting at max can leave a separator at the end: A, B, 0, C with max 3 returns 2. Both total
       and max are positive here, so m - 1 is a valid index. */
    if (result[m - 1] == 0) m--;
    return m;
}

int iHCR_Predict(const unsigned short *context, int count, unsigned short *result, int max)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (!context || count <= 0 || !result || max <= 0) return iHCR_ERR_ARGUMENT;
    /* A max of 256 or more is cut to HWR_PREDICT_MAX, the size of out. */
    int cap = max > 255 ? HWR_PREDICT_MAX : max;
    static uint16_t out[HWR_PREDICT_MAX];
    int32_t n = hwr_predict(hwr_dictionary(g_inst), hwr_work_pool(g_inst), context, count, out, cap);
    if (n < 0) return iHCR_ERR_FAILED;
    memcpy(result, out, (size_t)n * sizeof(unsigned short));
    return n;
}

int iHCR_GetHomophone(int code, unsigned short *result, int max)
{
    /* Bad arguments count as no homophones here, not as an error. */
    if (!result || max <= 0) return 0;
    return hwr_homophones(code, result, max);
}

int iHCR_Simp2Trad(int code) { return hwr_simp2trad(code); }
int iHCR_Trad2Simp(int code) { return hwr_trad2simp(code); }

int iHCR_LearnChar(const iHCR_POINT_T *points, int count, int code)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (!points || count <= 0) return iHCR_ERR_ARGUMENT;
    /* Uses the same point store as iHCR_Recognize and overwrites its ink. All strokes together are
       learnt as one character. */
    int n = count < iHCR_MAX_POINTS ? count : iHCR_MAX_POINTS;
    for (int i = 0; i < n; i++) {
        g_points[i].x = points[i].x;
        g_points[i].y = points[i].y;
        g_points[i].pen = !is_pen_up(&points[i]);
    }
    return hwr_cls_learn(hwr_classifier(g_inst), g_points, n, (uint32_t)code) == 0 ? iHCR_OK : iHCR_ERR_FAILED;
}

int iHCR_LearnWord(const unsigned short *codes, unsigned length)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (!codes || length < 2 || length > 9) return iHCR_ERR_ARGUMENT;
    hwr_learn_word(hwr_dictionary(g_inst), codes, (int32_t)length);
    return iHCR_OK;
}

int iHCR_LoadUserWord(void *buffer, int size)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (!buffer || size < 1) return iHCR_ERR_ARGUMENT;
    hwr_dict_t *dict = hwr_dictionary(g_inst);
    /* a buffer under the minimum size detaches the store */
    dict->user = hwr_userstore_attach(&dict->userStore, buffer, size) == 0 ? &dict->userStore : NULL;
    return iHCR_OK;
}

int iHCR_LoadUserDict(void *buffer, int size)
{
    if (!g_inst) return iHCR_ERR_STATE;
    if (!buffer) return iHCR_OK;
    if (size < 1) return iHCR_ERR_ARGUMENT;
    /* a buffer too small for the loaded models is refused instead of overrun */
    return hwr_cls_attach_adapt(hwr_classifier(g_inst), buffer, size) == 0 ? iHCR_OK : iHCR_ERR_ARGUMENT;
}

int iHCR_Action(const iHCR_POINT_T *points, int count, const iHCR_ACTION_T *request, unsigned short *result,
                int *scores, int max)
{
    if (!request || request->resourceSize <= 0 || request->valid <= 0) return iHCR_ERR_ARGUMENT;
    if (request->action != iHCR_ACTION_RECOGNIZE) return request->action == iHCR_ACTION_NONE ? iHCR_OK : iHCR_ERR_ARGUMENT;
    /* If the engine is already running, it keeps its loaded image and the request's resource is
       not used. */
    if (!g_inst) {
        int rc = iHCR_Init(request->resource, request->resourceSize);
        if (rc != 0) return rc;
    }
    int rc = iHCR_SetParam(iHCR_PARAM_RANGE, request->range);
    if (rc == 0) rc = iHCR_SetParam(iHCR_PARAM_CANDIDATES, request->candidates);
    /* Mode comes before options because set_options picks pruning or stroke weighting by the mode
       in force, and range comes before both so that the rotation bits are added to the new range. */
    if (rc == 0) rc = iHCR_SetParam(iHCR_PARAM_MODE, iHCR_MODE_CHAR);
    if (rc == 0) rc = iHCR_SetParam(iHCR_PARAM_OPTIONS, request->options);
    if (rc != 0) return rc;
    int n = iHCR_Recognize(points, count, result, max);
    /* No scores are delivered: the array is only cleared, also when recognition returned an error. */
    if (scores)
        for (int i = 0; i < max; i++) scores[i] = 0;
    iHCR_Exit();
    return n;
}
