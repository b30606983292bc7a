/* Resource image: bounds-checked reader, section framing, model records, the
 * character n-gram model, the user word store and the loader of a whole image.
 * Nothing read from the image is trusted: every array must lie inside it and every
 * count must fit.
 * Owns: the dictionary region and the model descriptors' parsing.
 * May touch: the image (read only, in place), the classifier through its loading
 * and option functions, the header of the caller's user word store. */
#include <string.h>
#include "iHCR.h"
#include "hwr_resource.h"
#include "hwr_classifier.h"
#include "hwr_work.h"
#include "hwr_ink.h"

/* The dictionary sits at a fixed offset in the instance block, so a struct larger than its
   reserved size would run into the memory after it. */
_Static_assert(sizeof(hwr_dict_t) <= HWR_SIZE_DICT, "dictionary too large");

hwr_dict_t *hwr_dictionary(uint8_t *inst) { return (hwr_dict_t *)(inst + HWR_OFF_DICT); }

/* One bounds-checked reader over a byte range. Every read checks the bytes left;
 * a failed read sets fail and returns 0 / NULL, and later reads keep failing. */
typedef struct hwr_reader {
    const uint8_t *base; /* start of the image (alignment is measured from here) */
    int32_t size;        /* bytes of the range from base */
    int32_t pos;         /* offset of the next read */
    int32_t fail;
} hwr_reader_t;

static void hwr_reader_init(hwr_reader_t *r, const uint8_t *base, int32_t size, int32_t pos)
{
    r->base = base;
    /* A negative size becomes an empty range, and a start outside the range fails at once, so no
       pointer outside the image is formed. Starting exactly at the end is valid, but only reads of
       zero bytes succeed there. */
    r->size = size < 0 ? 0 : size;
    r->pos = pos;
    r->fail = pos < 0 || pos > r->size;
}

static int32_t hwr_reader_left(const hwr_reader_t *r) { return r->fail ? 0 : r->size - r->pos; }

/* Returns a pointer to count * elem bytes and advances past them; NULL (and fail)
 * when count < 0, the product overflows or the bytes are not there. */
static const uint8_t *hwr_reader_array(hwr_reader_t *r, int32_t count, int32_t elem)
{
    if (r->fail || count < 0 || elem < 0) {
        r->fail = 1;
        return NULL;
    }
    /* The product is taken in 64 bits: 70000 elements of 40000 bytes would wrap in 32. As pos
       never passes size, the subtraction cannot go negative. */
    int64_t bytes = (int64_t)count * elem;
    if (bytes > (int64_t)(r->size - r->pos)) {
        r->fail = 1;
        return NULL;
    }
    const uint8_t *p = r->base + r->pos;
    r->pos += (int32_t)bytes;
    return p;
}

/* A returned 0 can be a stored zero or a failed read, so callers have to test fail before relying
   on a value that may be 0. */
static int32_t hwr_reader_i32(hwr_reader_t *r)
{
    const uint8_t *p = hwr_reader_array(r, 1, 4);
    return p ? hwr_rd32(p) : 0;
}

static void hwr_reader_align4(hwr_reader_t *r)
{
    /* Padding is counted from the start of the range, not from the memory address: pos 10 skips 2
       bytes, pos 12 none. */
    int32_t pad = (4 - (r->pos & 3)) & 3;
    hwr_reader_array(r, pad, 1);
}

/* Scans a section name at pos: letters up to a line feed, at most maxlen characters.
 * Returns the offset after the name (and its line feed); name gets 3 letters. */
static int32_t scan_name(const uint8_t *image, int32_t size, int32_t pos, int32_t maxlen, char name[4])
{
    int32_t i = pos, n = 0;
    memset(name, 0, 4);
    /* A maxlen of 0 means no limit, which is how hwr_lm_load calls it. Letters beyond the third
       are stepped over but not kept, so name_is tells names apart by their first three letters
       only. */
    while (i < size && image[i] != 0x0A && (maxlen <= 0 || n < maxlen)) {
        if (n < 3) name[n] = (char)image[i];
        i++;
        n++;
    }
    if (i < size && image[i] == 0x0A) i++;
    return i;
}

static int name_is(const char name[4], const char *a) { return memcmp(name, a, 3) == 0; }

/* Classifies what starts at pos and reports its range. An outer section yields the bytes after its
   length word; a bare inner part yields a range starting at pos itself, so that the next parser
   reads the name again. On HWR_SEC_STOP the range is empty and lies at the end of the image. */
int hwr_section_read(const uint8_t *image, int32_t size, int32_t pos, int32_t *data_start, int32_t *data_len)
{
    char name[4];
    *data_start = size;
    *data_len = 0;
    if (!image || pos < 0 || pos >= size) return HWR_SEC_STOP;
    int32_t after = scan_name(image, size, pos, HWR_NAME_MAX, name);
    if (size - after < 4) return HWR_SEC_STOP;
    int32_t len = hwr_rd32(image + after);
    int32_t data = after + 4;
    /* Written as a subtraction so that a huge len cannot overflow; data is at most size here
       because the four length bytes were just checked. */
    int fits = len >= 0 && len <= size - data;
    if (name_is(name, HWR_SECTION_MODELS) || name_is(name, HWR_SECTION_LM) || name_is(name, "csv") || name_is(name, "wts") ||
        name_is(name, "tbl") || name_is(name, "dct")) {
        if (!fits) { /* a section that runs past the image is skipped to the end */
            *data_start = data;
            *data_len = size - data;
            return HWR_SEC_SKIP;
        }
        *data_start = data;
        *data_len = len;
        if (name_is(name, HWR_SECTION_MODELS)) return HWR_SEC_MODEL;
        if (name_is(name, HWR_SECTION_LM)) return HWR_SEC_LM;
        return HWR_SEC_SKIP;
    }
    /* A model part without an enclosing section has no outer length, so the rest of the image is
       handed over as model data. */
    if (name_is(name, HWR_SUB_GMM) || name_is(name, HWR_SUB_HMM) || name_is(name, HWR_SUB_GEO) || name_is(name, HWR_SUB_QIK)) {
        *data_start = pos;
        *data_len = size - pos;
        return HWR_SEC_MODEL;
    }
    /* A bare language part whose length fits is handed out alone, with its name and length word.
       At pos 100 with a 4-byte name, data starts at 108, and a len of 50 gives a range of 58
       bytes. */
    if (name_is(name, HWR_SUB_NGRAM) || name_is(name, "nam") || name_is(name, "tim") || name_is(name, "tel")) {
        *data_start = pos;
        *data_len = fits ? data + len - pos : size - pos;
        return HWR_SEC_LM;
    }
    *data_start = pos;
    *data_len = size - pos;
    /* An unknown name sends the rest of the image to hwr_lm_load, which steps over parts it does
       not recognise. */
    return HWR_SEC_LM;
}

/* ---- model records ---- */

#define MAX_DIM 4096

/* Needs m in scope. A plain return of -1 leaves reject empty, and hwr_model_parse then supplies a
   general reason. The do-while makes the macro a single statement, so it works under an if without
   braces. */
#define REJECT(why)                                                                                 \
    do {                                                                                            \
        m->reject = why;                                                                            \
        return -1;                                                                                  \
    } while (0)

/* Reads one record in its stored order; the reader's position is the only link between fields, so
   moving a read changes the meaning of all that follow. Returns the bytes used, 0 for an unknown
   layout or -1 on failure. The arrays in m point into the image, which must outlive it. */
static int32_t parse_record(hwr_model_t *m, const uint8_t *image, int32_t size, int32_t pos)
{
    hwr_reader_t r;
    hwr_reader_init(&r, image, size, pos);
    memset(m, 0, sizeof(*m));
    if (hwr_reader_left(&r) < 4) return -1;
    /* The version is read without moving the reader, because the header taken below starts again
       at pos and its length depends on this value. */
    int32_t version = hwr_rd32(image + pos + HWR_HEAD_VERSION);
    if (version != HWR_LAYOUT_MIXTURE && version != HWR_LAYOUT_HMM) return 0;
    int v3 = version == HWR_LAYOUT_MIXTURE;
    const uint8_t *h = hwr_reader_array(&r, v3 ? HWR_HEAD_WORDS_V3 : HWR_HEAD_WORDS_V4, 4);
    if (!h) return -1;
    m->version = version;
    m->useVari = hwr_rd32(h + HWR_HEAD_USEVARI);
    m->usePool = hwr_rd32(h + HWR_HEAD_USEPOOL);
    /* The same header word counts groups in the mixture layout and HMMs in the other; the count
       that does not apply stays 0 from the memset. */
    if (v3) m->numGroups = hwr_rd32(h + HWR_HEAD_GROUPS);
    else m->numHMM = hwr_rd32(h + HWR_HEAD_GROUPS);
    m->vecSize = hwr_rd32(h + HWR_HEAD_VECSIZE);
    m->scrScale = hwr_rd32(h + HWR_HEAD_SCRSCALE);
    m->featShift = hwr_rd32(h + HWR_HEAD_FEATSHIFT);
    m->word7 = hwr_rd32(h + HWR_HEAD_WORD7);
    m->numState = hwr_rd32(h + HWR_HEAD_NUMSTATE);
    if (!v3) m->numTransP = hwr_rd32(h + HWR_HEAD_NUMTRANSP_V4);
    const uint8_t *tail = h + (v3 ? HWR_HEAD_TAIL_V3 : HWR_HEAD_TAIL_V4);
    m->numPdf = hwr_rd32(tail + HWR_TAIL_NUMPDF);
    m->numHMMID = hwr_rd32(tail + HWR_TAIL_NUMHMMID);
    m->numLex = hwr_rd32(tail + HWR_TAIL_NUMLEX);
    m->transform = hwr_rd32(tail + HWR_TAIL_TRANSFORM);
    /* These limits also protect later arithmetic: with dimensions of at most 4096, the element
       sizes passed to the reader stay far below the 32-bit limit. */
    if (m->vecSize <= 0 || m->vecSize > MAX_DIM || m->numPdf < 0 || m->numLex < 0 || m->numGroups < 0 ||
        m->numHMM < 0 || m->numTransP < 0)
        REJECT("a header count is out of range");
    if (m->featShift < 0 || m->featShift > HWR_SHIFT_MAX) REJECT("featShift is outside 0..31");
    if (m->transform) {
        m->xdim = hwr_reader_i32(&r);
        m->ydim = hwr_reader_i32(&r);
        m->tshift = hwr_reader_i32(&r);
        if (m->xdim != m->vecSize || m->ydim <= 0 || m->ydim > MAX_DIM) REJECT("the transform's dimensions do not match");
        if (m->tshift < 0 || m->tshift > HWR_SHIFT_MAX) REJECT("the transform's shift is outside 0..31");
        m->matrix = hwr_reader_array(&r, m->xdim, m->ydim * 2);
    }
    m->numSDPdf = hwr_reader_i32(&r);
    m->protoDim = hwr_reader_i32(&r);
    m->subVecDim = hwr_reader_i32(&r);
    m->streamNum = hwr_reader_i32(&r);
    /* At most 256 prototypes, because gsIndex and pdfIndex name them with single bytes. The
       streams must divide the vector exactly: 8 streams of 2 values need protoDim and vecSize to
       be 16. The fail test here also covers the transform's matrix. */
    if (r.fail || m->numSDPdf <= 0 || m->numSDPdf > 256 || m->subVecDim <= 0 || m->subVecDim > MAX_DIM || m->streamNum <= 0 ||
        m->streamNum > MAX_DIM || m->protoDim != m->subVecDim * m->streamNum || m->vecSize != m->protoDim)
        return -1;
    if (v3) {
        m->A = hwr_reader_i32(&r);
        m->B = hwr_reader_i32(&r);
        if (!r.fail && (m->A < 0 || m->A > HWR_WEIGHT_MAX)) REJECT("A is outside 0..65535");
    }
    m->proto = hwr_reader_array(&r, m->numSDPdf, m->protoDim * 2);
    if (!v3) {
        m->weight = hwr_reader_array(&r, m->numSDPdf, m->protoDim * 2);
        m->pconst = hwr_reader_array(&r, m->numSDPdf, m->streamNum * 4);
    }
    m->gsFlag = hwr_reader_i32(&r);
    if (r.fail) return -1;
    /* The cluster tables are optional. When present they give one cluster id for each pdf, hence
       gsProtoNum must equal numPdf. */
    if (m->gsFlag) {
        m->gsLimit = hwr_reader_i32(&r);
        m->gsProtoNum = hwr_reader_i32(&r);
        m->gsProtoDim = hwr_reader_i32(&r);
        m->gsClustNum = hwr_reader_i32(&r);
        if (r.fail || m->gsProtoNum != m->numPdf || m->gsClustNum <= 0 || m->gsClustNum > 65536) return -1;
        m->gsIndex = hwr_reader_array(&r, m->gsClustNum, m->streamNum);
        m->gsClusterId = hwr_reader_array(&r, m->gsProtoNum, 4);
        m->gsPopulation = hwr_reader_array(&r, m->gsClustNum, 4);
        if (r.fail) return -1;
        /* With at most 65536 clusters and 4096 streams this product is at most 2^28, so an int32_t
           is enough. */
        for (int32_t i = 0; i < m->gsClustNum * m->streamNum; i++)
            if (m->gsIndex[i] >= m->numSDPdf) return -1;
        for (int32_t i = 0; i < m->gsProtoNum; i++) {
            int32_t c = hwr_rd32(m->gsClusterId + 4 * i);
            if (c < 0 || c >= m->gsClustNum) return -1;
        }
    }
    m->pdfIndex = hwr_reader_array(&r, m->numPdf, m->streamNum);
    if (r.fail) return -1;
    /* The array is known to lie in the image by now; this pass makes sure that no byte in it names
       a prototype beyond numSDPdf. */
    for (int64_t i = 0; i < (int64_t)m->numPdf * m->streamNum; i++)
        if (m->pdfIndex[i] >= m->numSDPdf) return -1;
    /* An array of single bytes can end at any offset, while the next one starts on a multiple of
       four; without this step all later fields would be read shifted. */
    hwr_reader_align4(&r);
    if (v3) {
        m->groupPos = hwr_reader_array(&r, m->numGroups, 2);
        hwr_reader_align4(&r);
        if (r.fail) return -1;
        for (int32_t i = 0; i < m->numGroups; i++)
            if (hwr_rdu16(m->groupPos + 2 * i) > m->numPdf) return -1;
    } else {
        m->trans = hwr_reader_array(&r, m->numTransP, HWR_TRANS_REC);
        m->hmm = hwr_reader_array(&r, m->numHMM, HWR_HMM_REC);
        if (r.fail) return -1;
        for (int32_t i = 0; i < m->numTransP; i++) {
            int32_t n = hwr_rd32(m->trans + i * HWR_TRANS_REC + HWR_TRANS_COUNT);
            if (n < 2 || n > HWR_TRANS_WITH_SKIP) return -1;
        }
        for (int32_t i = 0; i < m->numHMM; i++) {
            const uint8_t *p = m->hmm + i * HWR_HMM_REC;
            int32_t mix = hwr_rd16(p + HWR_HMM_MIX), st = hwr_rd16(p + HWR_HMM_STATES);
            int32_t tr = hwr_rd32(p + HWR_HMM_TRANS), di = hwr_rd32(p + HWR_HMM_PDF);
            /* An HMM uses one transition record per state and mix pdfs per state. Three states of
               two mixtures starting at pdf 10 need numPdf to be at least 16. The sums are in 64
               bits so that a large start cannot wrap past the check. */
            if (mix < 1 || st < 1 || tr < 0 || di < 0 || (int64_t)tr + st > m->numTransP ||
                (int64_t)di + (int64_t)st * mix > m->numPdf)
                return -1;
        }
    }
    m->lexNum = hwr_reader_i32(&r);
    m->numID = hwr_reader_i32(&r);
    m->bcode = hwr_reader_i32(&r);
    m->ecode = hwr_reader_i32(&r);
    if (r.fail || m->lexNum != m->numLex || m->numID < 0) return -1;
    if (!v3) {
        m->hmmId = hwr_reader_array(&r, m->numID, 2);
        hwr_reader_align4(&r);
        if (r.fail) return -1;
        /* These ids have to be verified before the class loop, which follows them into the HMM
           records to add up states. */
        for (int32_t i = 0; i < m->numID; i++)
            if (hwr_rdu16(m->hmmId + 2 * i) >= m->numHMM) return -1;
    }
    m->classSize = v3 ? HWR_CLASS_REC_V3 : HWR_CLASS_REC_V4;
    m->classes = hwr_reader_array(&r, m->numLex, m->classSize);
    if (r.fail) return -1;
    for (int32_t c = 0; c < m->numLex; c++) {
        /* In the mixture layout a class names one group; in the other it names a run of nh entries
           in hmmId, which must end within numID. */
        int32_t mp = hwr_class_modpos(m, c);
        if (v3) {
            if (mp < 0 || mp >= m->numGroups) return -1;
        } else {
            int32_t nh = hwr_class_numhmm(m, c);
            if (mp < 0 || nh < 0 || (int64_t)mp + nh > m->numID) return -1;
            int32_t states = 0;
            for (int32_t k = 0; k < nh; k++)
                states += hwr_rd16(m->hmm + hwr_rdu16(m->hmmId + 2 * (mp + k)) * HWR_HMM_REC + HWR_HMM_STATES);
            /* The limit applies to the class as a whole, not to one HMM: two models of 5 states
               count as 10. */
            if (states > HWR_HMM_MAX_STATES) return -1;
        }
    }
    m->scrStdDev = hwr_reader_i32(&r);
    if (r.fail) return -1;
    if (m->scrStdDev < 0 || m->scrStdDev > HWR_WEIGHT_MAX) REJECT("scrStdDev is outside 0..65535");
    /* The length is where the reader stopped, including alignment bytes, so a field added to the
       record must be read before this point. */
    m->length = r.pos - pos;
    return m->length;
}

int32_t hwr_model_parse(hwr_model_t *m, const uint8_t *image, int32_t size, int32_t pos)
{
    int32_t used = parse_record(m, image, size, pos);
    /* After this a result of -1 comes with a reason in m->reject, while an unknown layout returns
       0 without one. */
    if (used < 0 && !m->reject) m->reject = "the record does not fit the image or its counts disagree";
    return used;
}

/* ---- character n-gram model ---- */

/* Parses "chn" data; 0 on success, -1 when it does not fit (the model is unusable:
 * every link and child range of the levels is checked against the next level). */
static int hwr_ngram_parse(hwr_ngram_t *lm, const uint8_t *data, int32_t len)
{
    hwr_reader_t r;
    hwr_reader_init(&r, data, len, 0);
    memset(lm, 0, sizeof(*lm));
    lm->order = hwr_reader_i32(&r);
    lm->scaleA = hwr_reader_i32(&r);
    lm->scaleB = hwr_reader_i32(&r);
    if (r.fail || lm->order < 1 || lm->order > HWR_LM_MAX_ORDER) return -1;
    for (int i = 0; i <= lm->order; i++) {
        /* The counts of all levels, level 0 included, precede the first node array, so they need a
           loop of their own. A failed read gives 0 and passes here; r.fail catches it after the
           arrays are taken. */
        lm->count[i] = hwr_reader_i32(&r);
        if (lm->count[i] < 0 || lm->count[i] > 0xFFFFF) return -1;
    }
    for (int i = 0; i <= lm->order; i++) lm->level[i] = hwr_reader_array(&r, lm->count[i], HWR_NODE_SIZE);
    if (r.fail) return -1;
    /* links: child ranges inside the next level (level 1 contiguous), top-level states shorter */
    for (int lv = 1; lv <= lm->order; lv++) {
        int32_t expect = 0;
        for (int32_t i = 0; i < lm->count[lv]; i++) {
            uint32_t link = hwr_node_link(lm->level[lv] + HWR_NODE_SIZE * i);
            /* Nodes of the highest level have no children, so their link is a state to fall back
               to. It must lie on a lower level, which is what lets the walks in hwr_ngram_feed and
               ngram_successors come to an end. */
            if (lv == lm->order) {
                int32_t sl = HWR_LM_LEVEL(link), si = HWR_LM_INDEX(link);
                if (sl >= lv || (sl > 0 && si >= lm->count[sl])) return -1;
                continue;
            }
            int32_t first = HWR_LINK_FIRST(link), n = HWR_LINK_COUNT(link);
            if (n == 0) {
                int32_t sl = HWR_LM_LEVEL(link), si = HWR_LM_INDEX(link);
                /* Level 1 is exempt because hwr_ngram_feed does not follow its links, and
                   ngram_successors accepts only a lower level, where hwr_ngram_node returns NULL. */
                if (lv >= 2 && (sl >= lv || (sl > 0 && si >= lm->count[sl]))) return -1;
                continue;
            }
            /* Child ranges of level 1 must adjoin: nodes with 3, 0 and 2 children have ranges
               starting at 0 and 3, the childless one being skipped. Deeper ranges only have to
               stay inside the next level. */
            if (lv == 1 && first != expect) return -1;
            if ((int64_t)first + n > lm->count[lv + 1]) return -1;
            expect = first + n;
        }
    }
    return 0;
}

const uint8_t *hwr_ngram_node(const hwr_ngram_t *lm, uint32_t state)
{
    int32_t lv = HWR_LM_LEVEL(state), idx = HWR_LM_INDEX(state);
    /* The level is tested before it is used as an index into count. State 0, the empty history,
       has level 0 and so yields NULL. */
    if (!lm || lv < 1 || lv > lm->order || idx >= lm->count[lv]) return NULL;
    return lm->level[lv] + HWR_NODE_SIZE * idx;
}

void hwr_ngram_children(const hwr_ngram_t *lm, uint32_t state, int32_t *first, int32_t *count)
{
    *first = 0;
    *count = 0;
    const uint8_t *n = hwr_ngram_node(lm, state);
    int32_t lv = HWR_LM_LEVEL(state);
    /* On the highest level the link word is a state; read as a range it would invent children, so
       the count stays 0 there. */
    if (!n || lv >= lm->order) return;
    uint32_t link = hwr_node_link(n);
    *first = HWR_LINK_FIRST(link);
    *count = HWR_LINK_COUNT(link); /* checked against the next level at load */
}

/* Needs ascending codes within the range. The result is an index into the whole level, not
   relative to first, so it can go straight into HWR_LM_STATE; an empty range gives -1. */
static int32_t find_code(const uint8_t *nodes, int32_t first, int32_t count, uint16_t c)
{
    int32_t lo = first, hi = first + count - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        uint16_t mc = hwr_node_code(nodes + HWR_NODE_SIZE * mid);
        if (mc == c) return mid;
        if (mc < c) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

/* A score times the model's scale (scaleB / 2), in 64 bits and clamped: the scale comes
 * from the image and may be anything. */
static int32_t lm_scaled(int64_t v, int32_t scaleB)
{
    /* The halving is an integer division, so a scaleB of 5 multiplies by 2. The lower clamp is
       -INT32_MAX so that the result can be negated without overflow. */
    int64_t r = v * (int64_t)(scaleB / 2);
    return r > INT32_MAX ? INT32_MAX : r < -INT32_MAX ? -INT32_MAX : (int32_t)r;
}

/* Advances state s by c and returns the new state, with the scaled score of the step in score. A
   child match goes one level deeper; otherwise back-off weights add up in acc on the way to
   shorter histories. If neither AB nor B is followed by c, both back-offs are charged and c is
   scored alone. */
uint32_t hwr_ngram_feed(const hwr_ngram_t *lm, uint32_t s, uint16_t c, int32_t *score)
{
    int32_t acc = 0;
    *score = 0;
    if (!lm || lm->order < 1) return 0;
    for (int guard = 0; guard < 4 * HWR_LM_MAX_ORDER && HWR_LM_LEVEL(s) >= 1; guard++) {
        const uint8_t *node = hwr_ngram_node(lm, s);
        int32_t lv = HWR_LM_LEVEL(s);
        if (!node) break;
        int32_t first, n;
        hwr_ngram_children(lm, s, &first, &n);
        /* Swapping a childless state for the one its link names charges no back-off; the charge
           falls on the state where c is then looked up and missed. */
        if (lv >= 2 && n == 0) {
            uint32_t next = hwr_node_link(node);
            if (HWR_LM_LEVEL(next) >= lv) break; /* a state never leads upwards (checked at load) */
            s = next;
            continue;
        }
        int32_t k = n > 0 ? find_code(lm->level[lv + 1], first, n, c) : -1;
        if (k >= 0) {
            *score = lm_scaled((int64_t)hwr_node_score(lm->level[lv + 1] + HWR_NODE_SIZE * k) + acc, lm->scaleB);
            return HWR_LM_STATE(lv + 1, k);
        }
        acc += hwr_node_backoff(node);
        if (lv == 1) break;
        /* The node's own code is the last character of the history, so backing off goes directly
           to level 1, even from level 3. */
        int32_t one = find_code(lm->level[1], 0, lm->count[1], hwr_node_code(node));
        if (one < 0) break;
        s = HWR_LM_STATE(1, one);
    }
    int32_t k = find_code(lm->level[1], 0, lm->count[1], c);
    /* A character missing from the model is scored as the node with code 1. Without that node only
       the back-off is charged and the history restarts at state 0. */
    if (k < 0) k = find_code(lm->level[1], 0, lm->count[1], 1);
    if (k < 0) {
        *score = lm_scaled(acc, lm->scaleB);
        return 0;
    }
    *score = lm_scaled((int64_t)hwr_node_score(lm->level[1] + HWR_NODE_SIZE * k) + acc, lm->scaleB);
    return HWR_LM_STATE(1, k);
}

/* Walks the named parts of a language section and loads those named HWR_SUB_NGRAM; other parts are
   passed over by their length. If several parse, the last one stays in use. */
void hwr_lm_load(hwr_dict_t *dict, const uint8_t *image, int32_t size, int32_t pos, int32_t len)
{
    int32_t end = (len < 0 || len > size - pos) ? size : pos + len;
    int32_t p = pos;
    char name[4];
    while (p < end) {
        int32_t after = scan_name(image, end, p, 0, name);
        if (end - after < 4) break;
        int32_t l = hwr_rd32(image + after);
        int32_t data = after + 4;
        if (l < 0 || l > end - data) break; /* does not fit: nothing more to read */
        if (name_is(name, HWR_SUB_NGRAM)) {
            /* Parsed into a local first, so a damaged part leaves a model loaded earlier in place.
               dict->lm then points into dict itself, so the struct cannot be copied or moved
               without setting that pointer again. */
            hwr_ngram_t lm;
            if (hwr_ngram_parse(&lm, image + data, l) == 0) {
                dict->lmDesc = lm;
                dict->lm = &dict->lmDesc;
            }
        }
        p = data + l;
    }
}

/* ---- the whole image ---- */

int hwr_resource_load(uint8_t *inst, const uint8_t *image, int32_t size)
{
    hwr_cls_t *cls = hwr_classifier(inst);
    hwr_dict_t *dict = hwr_dictionary(inst);
    int payloads = 0;
    /* Runs before the image is tested, so a call without an image still initialises the classifier
       and returns 0. */
    hwr_cls_init(cls);
    if (!image || size <= 0) return 0;
    int32_t p = 0;
    while (size - p > 0) {
        int32_t ds, dl;
        int kind = hwr_section_read(image, size, p, &ds, &dl);
        if (kind == HWR_SEC_STOP) break;
        if (kind == HWR_SEC_MODEL) {
            hwr_cls_load_models(cls, image, size, ds, dl);
            /* Range, options and candidate limit are set to their defaults after each model
               section, so a caller wanting other values must set them after loading. */
            hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_RANGE, iHCR_RANGE_DEFAULT));
            hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_OPTIONS, iHCR_OPTIONS_DEFAULT));
            hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_LIMIT, iHCR_CANDIDATES_DEFAULT));
            payloads++;
        } else if (kind == HWR_SEC_LM) {
            hwr_lm_load(dict, image, size, ds, dl);
        }
        if (ds + dl <= p) break; /* never stands still */
        p = ds + dl;
    }
    /* Counts the model sections met, not the records accepted; language sections are not included. */
    return payloads;
}

/* ---- user word store ---- */

int hwr_userstore_attach(hwr_userstore_t *us, void *buffer, int32_t size)
{
    /* Cleared first, so a refused buffer leaves buf NULL, which user_successors and hwr_learn_word
       take as having no store. */
    memset(us, 0, sizeof(*us));
    if (!buffer || size < HWR_USERSTORE_MIN) return -1;
    uint8_t *b = (uint8_t *)buffer;
    int32_t cap = hwr_rd32(b + 4);
    if (cap <= 0) { /* 0 (new) or a corrupt negative capacity: initialise */
        memset(b, 0, 16);
        /* 1000 is 0x3E8, stored low byte first as 0xE8 and 0x03. Old entries need no clearing
           because the count in the header is now 0. */
        b[4] = 1000 & 0xFF;
        b[5] = 1000 >> 8;
        cap = 1000;
    }
    int32_t fit = (size - 16) / 8;
    /* Only the capacity in use is reduced; the header keeps its own. A buffer of 816 bytes with a
       stored capacity of 1000 works with (816 - 16) / 8 = 100 pairs. */
    if (cap > fit) cap = fit;
    int32_t count = hwr_rd32(b + 8);
    if (count < 0 || count > cap) { /* keep the entries that lie inside the buffer */
        count = count < 0 ? 0 : cap;
        /* The corrected count goes back into the buffer because user_successors and hwr_learn_word
           read it from there. */
        b[8] = (uint8_t)count;
        b[9] = (uint8_t)(count >> 8);
        b[10] = (uint8_t)(count >> 16);
        b[11] = (uint8_t)(count >> 24);
    }
    us->buf = b;
    us->size = size;
    us->capacity = cap;
    return 0;
}
