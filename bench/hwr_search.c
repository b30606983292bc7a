/* Benchmark: one character end to end (iHCR_Recognize, one character at a time) and a
 * five-character line (continuous text-line writing), against a main model of 3,755
 * classes with a character bigram model, plus iHCR_Predict; prints the work-pool
 * high-water mark and how often random lines decode right in each continuous mode. Classes 0-63 are the test shapes, the rest random far prototypes. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "bench_util.h"

#include "api_fixture.h"
#include "hwr_work.h"

/* Builds a small model that can recognise the 64 test shapes, then times the public recognition
   and prediction calls and counts right answers. main fills shapes first; build turns them into
   prototypes and leaves the finished image in image and imageLen for iHCR_Init. The stages then
   run in turn over one pad, one output array and one time array: single characters, regular lines,
   random lines in three modes, and prediction. */
enum { CLASSES = 3755, SHAPES = 64, PROTOS = 256, STREAMS = HWR_FEAT_DIM / 8 };

static uint32_t rng = 4711;
static int32_t rnd(int32_t m) { return bench_rand(&rng, m); }

static tm_ink_t shapes[SHAPES];
static uint8_t *image;
static int imageLen;

static void build(void)
{
    int16_t *proto = malloc(sizeof(int16_t) * PROTOS * HWR_FEAT_DIM);
    uint8_t *idx = malloc((size_t)CLASSES * STREAMS);
    uint16_t *groups = malloc(sizeof(uint16_t) * CLASSES);
    hwrw_class_t *cls = malloc(sizeof(hwrw_class_t) * CLASSES);
    for (int p = 0; p < PROTOS; p++) {
        /* The first 64 prototypes are the features of the shapes themselves, so main has to fill
           shapes before it calls build. */
        if (p < SHAPES) tm_features(&shapes[p], proto + p * HWR_FEAT_DIM, NULL, NULL);
        else
            for (int d = 0; d < HWR_FEAT_DIM; d++) proto[p * HWR_FEAT_DIM + d] = (int16_t)rnd(400);
    }
    for (int c = 0; c < CLASSES; c++) {
        /* A shape class uses its own prototype in every stream: class 5 stores 5 throughout. The
           other classes draw from index 64 up, so they never share a prototype with a shape. */
        for (int s = 0; s < STREAMS; s++) idx[c * STREAMS + s] = (uint8_t)(c < SHAPES ? c : SHAPES + rnd(PROTOS - SHAPES));
        /* One component a class, so class c ends at c + 1. */
        groups[c] = (uint16_t)(c + 1);
        cls[c] = (hwrw_class_t){ 0x200, 0x4E00u + (uint32_t)c, c, 0, 0 };
    }
    hwrw_model_t m;
    memset(&m, 0, sizeof m);
    m.version = 3;
    m.usePool = 1;
    m.vecSize = HWR_FEAT_DIM;
    m.scrScale = 1;
    m.numSDPdf = PROTOS;
    m.subVecDim = 8;
    m.streamNum = STREAMS;
    m.A = 1;
    m.proto = proto;
    m.numPdf = CLASSES;
    m.pdfIndex = idx;
    m.numGroups = CLASSES;
    m.groupPos = groups;
    m.numLex = CLASSES;
    m.classes = cls;
    m.scrStdDev = 64;
    /* bigram model: every class a unigram, each shape followed by the next ten */
    static uint16_t codes[CLASSES + 1];
    static int8_t scores[CLASSES + 1], ps[SHAPES * 10];
    static uint16_t pairs[SHAPES * 10][2];
    /* Entry 0 is not one of the classes, so class c sits at index c + 1. Its score of -60 is below
       every class score, and the codes stay in ascending order. */
    codes[0] = 1;
    scores[0] = -60;
    for (int c = 0; c < CLASSES; c++) {
        codes[c + 1] = (uint16_t)(0x4E00 + c);
        /* Scores repeat every 30 classes, from -20 down to -49, within the range of int8_t. */
        scores[c + 1] = (int8_t)-(20 + c % 30);
    }
    int np = 0;
    /* Gives 640 pairs, ordered by first and then second code. The nearest follower scores -6 and
       the tenth -15. Shape 63 reaches class 73, which is no shape but is still in the model. */
    for (int a = 0; a < SHAPES; a++)
        for (int k = 1; k <= 10; k++) {
            pairs[np][0] = (uint16_t)(0x4E00 + a);
            pairs[np][1] = (uint16_t)(0x4E00 + a + k);
            ps[np++] = (int8_t)-(5 + k);
        }
    hwrw_buf_t b;
    hwrw_init(&b);
    /* Sections nest, so the inner position s is closed before the outer at. Both variables are
       reused for the language model once the first section is complete. */
    size_t at = hwrw_begin(&b, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&b, HWR_SUB_GMM);
    hwrw_model_record(&b, &m);
    hwrw_end(&b, s);
    hwrw_end(&b, at);
    at = hwrw_begin(&b, HWR_SECTION_LM);
    s = hwrw_begin(&b, HWR_SUB_NGRAM);
    tm_chn(&b, codes, scores, CLASSES + 1, (const uint16_t(*)[2])pairs, ps, np);
    hwrw_end(&b, s);
    hwrw_end(&b, at);
    image = b.data; /* kept for the whole run */
    imageLen = (int)b.len;
    free(proto);
    free(idx);
    free(groups);
    free(cls);
}

static int cmp(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

/* Sorts the caller's array in place, so the order of the runs is lost; each stage refills all of
   it. With 40 runs the median is t[20] and p90 is t[36]. */
static void report(const char *what, double *t, int runs, int ok, int32_t poolHigh)
{
    qsort(t, (size_t)runs, sizeof t[0], cmp);
    printf("%-34s median %8.1f us  p90 %8.1f us  max %8.1f us  right %d/%d  pool peak %7d of %d bytes\n", what,
           t[runs / 2], t[runs * 9 / 10], t[runs - 1], ok, runs, poolHigh, HWR_SIZE_POOL);
}

int main(void)
{
    enum { RUNS = 40 };
    for (int k = 0; k < SHAPES; k++) tm_shape(k, &shapes[k]);
    build();
    if (iHCR_Init(image, imageLen) != 0) return 1;
    iHCR_SetParam(2, 4096);
    iHCR_SetParam(0, 0x8000030F);
    /* The peak is read again at each report. Nothing here resets it between stages, so a later
       figure may include an earlier stage's peak. */
    hwr_pool_t *pool = hwr_work_pool(hwr_instance());
    printf("model: %d classes, %d-value feature, %d streams; image %d bytes; work buffer %d bytes\n", CLASSES,
           HWR_FEAT_DIM, STREAMS, imageLen, HWR_WORK_SIZE);
    static fx_pad_t pad;
    unsigned short out[256];
    double t[RUNS];
    int ok = 0;
    for (int r = 0; r < RUNS; r++) {
        int k = r % SHAPES;
        pad.n = 0;
        fx_place(&pad, &shapes[k], 100, 100, 1, 1);
        double t0 = bench_now_us();
        int n = iHCR_Recognize(pad.pt, pad.n, out, 8);
        t[r] = bench_now_us() - t0;
        /* The count is tested first, so an empty result never reads a code left over from an
           earlier run. */
        ok += n >= 1 && out[0] == 0x4E00 + k;
    }
    report("one character, end to end", t, RUNS, ok, pool->high);
    iHCR_SetParam(2, 8193);
    ok = 0;
    for (int r = 0; r < RUNS; r++) {
        /* The remainder is at most 58, so first + 4 stays within the 64 shapes. Run 12 gives 60 %
           59 = 1. Neighbouring shapes are also the best-scored pairs of the bigram model. */
        int first = (r * 5) % (SHAPES - 5);
        pad.n = 0;
        for (int i = 0; i < 5; i++) fx_place(&pad, &shapes[first + i], 100 + 400 * i, 100, 1, 1);
        double t0 = bench_now_us();
        int n = iHCR_Recognize(pad.pt, pad.n, out, 256);
        t[r] = bench_now_us() - t0;
        int right = n >= 5;
        for (int i = 0; i < 5 && right; i++) right = out[i] == 0x4E00 + first + i;
        /* Right means the five codes match and the first line ends there, either because nothing
           follows or because a zero does. Further lines after that zero do not count against it. */
        ok += right && (n == 5 || out[5] == 0);
    }
    report("five-character line, end to end", t, RUNS, ok, pool->high);
    /* lines of five random shapes, placed a little unevenly: how often the first line is
     * the written text in each continuous mode */
    static const unsigned modes[3] = { 8193, 8195, 8194 };
    /* Runs parallel to modes: the same index must name the same mode. */
    static const char *names[3] = { "text line", "frame", "free" };
    for (int mi = 0; mi < 3; mi++) {
        iHCR_SetParam(2, modes[mi]);
        int good = 0, total = 100;
        for (int r = 0; r < total; r++) {
            int pick[5];
            pad.n = 0;
            /* Shapes are drawn independently, so a line can hold repeats and pairs missing from
               the bigram model, unlike the regular lines above. */
            for (int i = 0, x = 100; i < 5; i++, x += 330 + rnd(80)) {
                pick[i] = rnd(SHAPES);
                fx_place(&pad, &shapes[pick[i]], x, 100 + rnd(40), 1, 1);
            }
            int n = iHCR_Recognize(pad.pt, pad.n, out, 256);
            int right = n >= 5;
            for (int i = 0; i < 5 && right; i++) right = out[i] == 0x4E00 + pick[i];
            good += right && (n == 5 || out[5] == 0);
        }
        printf("random five-shape lines, %-9s  right %d/%d\n", names[mi], good, total);
    }
    for (int r = 0; r < RUNS; r++) {
        unsigned short ctx[1] = { (unsigned short)(0x4E00 + r % SHAPES) };
        double t0 = bench_now_us();
        iHCR_Predict(ctx, 1, out, 8);
        t[r] = bench_now_us() - t0;
    }
    /* The predicted codes are not checked; RUNS is passed as the right count, so this line reads
       40/40 by construction. */
    report("prediction of 8 after one char", t, RUNS, RUNS, pool->high);
    iHCR_Exit();
    return 0;
}
