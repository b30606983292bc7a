/* Benchmark: classification time of one character against main models of 3,755 and
 * 7,000 classes (random prototypes of the builder's shape: 128-dimensional transform,
 * 64 streams of 256 sub-vector prototypes, 2 components a class, Gaussian selection),
 * with and without an HMM rescoring model, and the memory the engine uses. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "bench_util.h"

#include "hwr_classifier.h"
#include "hwrwriter.h"
#include "testmodel.h"

/* Builds random models in memory, loads them into the engine and times its classifier on the test
   shapes. main_model and hmm_model each append one sub-section to a buffer; run wraps them in a
   models section, loads the finished image and measures 60 calls. main repeats this for two class
   counts and three settings. The random state is shared by the whole file and no run reseeds it,
   so a model's contents depend on what was drawn before it. */
static uint32_t rng = 12345;
static int32_t rnd(int32_t m) { return bench_rand(&rng, m); }

static void main_model(hwrw_buf_t *b, int classes, int gsOn)
{
    const int D = 128, S = 64, comps = 2;
    /* Two components a class: 3755 classes give 7510 and 7000 give 14000, which still fits the
       uint16_t group ends below. */
    int numPdf = classes * comps;
    int16_t *matrix = malloc(sizeof(int16_t) * D * 392), *proto = malloc(sizeof(int16_t) * 256 * D);
    uint8_t *idx = malloc((size_t)numPdf * S), *gsIndex = malloc(256 * S);
    uint16_t *groups = malloc(sizeof(uint16_t) * classes);
    int32_t *cid = malloc(sizeof(int32_t) * numPdf), *pop = calloc(256, sizeof(int32_t));
    hwrw_class_t *cls = malloc(sizeof(hwrw_class_t) * classes);
    for (int i = 0; i < D * 392; i++) matrix[i] = (int16_t)(rnd(2001) - 1000);
    for (int i = 0; i < 256 * D; i++) proto[i] = (int16_t)(rnd(600) - 300);
    for (int i = 0; i < numPdf * S; i++) idx[i] = (uint8_t)rnd(256);
    for (int i = 0; i < 256 * S; i++) gsIndex[i] = (uint8_t)rnd(256);
    /* Each component joins one random cluster and is counted there, so the 256 populations add up
       to numPdf. */
    for (int p = 0; p < numPdf; p++) {
        cid[p] = rnd(256);
        pop[cid[p]]++;
    }
    for (int c = 0; c < classes; c++) {
        /* Holds the end of the class's components, one past the last: class 0 ends at 2, class 1
           at 4. A class starts where the previous one ends. */
        groups[c] = (uint16_t)((c + 1) * comps);
        cls[c].mask = 0x200;
        cls[c].code = 0x4E00u + (uint32_t)c;
        cls[c].modPos = c;
    }
    hwrw_model_t m;
    memset(&m, 0, sizeof m);
    m.version = 3;
    m.usePool = 1;
    m.vecSize = D;
    m.transform = 1;
    m.xdim = D;
    m.ydim = 392;
    m.tshift = 14;
    m.matrix = matrix;
    m.numSDPdf = 256;
    m.subVecDim = D / S;
    m.streamNum = S;
    m.A = 1;
    m.proto = proto;
    m.gsFlag = gsOn;
    /* Multiplied before dividing, to keep integer precision: 7510 components give 2628, 14000 give
       4900. It is filled in even when gsOn is 0. */
    m.gsLimit = numPdf * 35 / 100;
    m.gsClustNum = 256;
    m.gsIndex = gsIndex;
    m.gsClusterId = cid;
    m.gsPopulation = pop;
    m.numPdf = numPdf;
    m.pdfIndex = idx;
    m.numGroups = classes;
    m.groupPos = groups;
    m.numLex = classes;
    m.classes = cls;
    m.scrStdDev = 8;
    /* The returned position has to reach the matching hwrw_end, and the arrays must stay allocated
       until the record is written. */
    size_t at = hwrw_begin(b, HWR_SUB_GMM);
    hwrw_model_record(b, &m);
    hwrw_end(b, at);
    free(matrix); free(proto); free(idx); free(gsIndex); free(groups); free(cid); free(pop); free(cls);
}

/* An HMM model with 4 states a class over the 4-value frames. */
static void hmm_model(hwrw_buf_t *b, int classes)
{
    const int st = 4, mix = 2, protos = 256;
    /* Eight mixture components a class (4 states of 2), so 7000 classes need 56000 indices. */
    int numPdf = classes * st * mix;
    int16_t *proto = malloc(sizeof(int16_t) * protos * 4);
    uint16_t *w = malloc(sizeof(uint16_t) * protos * 4);
    int32_t *pc = calloc(protos, sizeof(int32_t)), *trans = malloc(sizeof(int32_t) * 4 * classes * st);
    uint8_t *idx = malloc((size_t)numPdf);
    hwrw_hmm_t *hmm = malloc(sizeof(hwrw_hmm_t) * classes);
    uint16_t *ids = malloc(sizeof(uint16_t) * classes);
    hwrw_class_t *cls = malloc(sizeof(hwrw_class_t) * classes);
    for (int i = 0; i < protos * 4; i++) {
        proto[i] = (int16_t)(rnd(300) - 150);
        w[i] = 1;
    }
    for (int i = 0; i < numPdf; i++) idx[i] = (uint8_t)rnd(protos);
    /* Every state gets the same four transition values, so the class models differ only in their
       randomly drawn prototype indices. */
    for (int i = 0; i < classes * st; i++) {
        trans[4 * i] = 3;
        trans[4 * i + 1] = 20;
        trans[4 * i + 2] = 10;
        trans[4 * i + 3] = 60;
    }
    for (int c = 0; c < classes; c++) {
        /* The offsets count different things: c * st steps through states and c * st * mix through
           components. Class 2 starts at state 8 and component 16. */
        hmm[c] = (hwrw_hmm_t){ mix, st, c * st, c * st * mix, 0, 0 };
        ids[c] = (uint16_t)c;
        /* The codes match those of main_model, so both models name the same characters. */
        cls[c] = (hwrw_class_t){ 0x200, 0x4E00u + (uint32_t)c, c, 1, st };
    }
    hwrw_model_t m;
    memset(&m, 0, sizeof m);
    m.version = 4;
    m.usePool = 1;
    m.vecSize = 4;
    m.numSDPdf = protos;
    m.subVecDim = 4;
    m.streamNum = 1;
    m.proto = proto;
    m.weight = w;
    m.pconst = pc;
    m.numPdf = numPdf;
    m.pdfIndex = idx;
    m.numTransP = classes * st;
    m.trans = trans;
    m.numHMM = classes;
    m.hmm = hmm;
    m.numID = classes;
    m.hmmId = ids;
    m.numLex = classes;
    m.classes = cls;
    m.scrStdDev = 2;
    size_t at = hwrw_begin(b, HWR_SUB_HMM);
    hwrw_model_record(b, &m);
    hwrw_end(b, at);
    free(proto); free(w); free(pc); free(trans); free(idx); free(hmm); free(ids); free(cls);
}

static int cmp(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    /* Compares instead of returning the difference, which would lose fractions of a microsecond
       when cut to int. */
    return x < y ? -1 : x > y;
}

static void run(int classes, int withHmm, int gs)
{
    hwrw_buf_t b;
    hwrw_init(&b);
    size_t at = hwrw_begin(&b, HWR_SECTION_MODELS);
    main_model(&b, classes, gs);
    if (withHmm) hmm_model(&b, classes);
    hwrw_end(&b, at);
    /* The order matters: the work buffer is set up first, then the image is loaded, and only then
       is the classifier fetched and configured. */
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    hwr_resource_load(hwr_instance(), b.data, (int32_t)b.len);
    hwr_cls_t *cls = hwr_classifier(hwr_instance());
    hwr_cls_set_option(cls, withHmm ? 0x02001001u : 0x02001000u);
    hwr_cls_set_option(cls, 0x03000010u);
    enum { RUNS = 60 };
    double t[RUNS];
    tm_ink_t ink;
    uint32_t codes[16];
    int32_t dists[16];
    for (int r = 0; r < RUNS; r++) {
        /* The shape is made before the clock starts, so only classification is timed. 60 runs over
           24 shapes use shapes 0 to 11 three times and the others twice. */
        tm_shape(r % 24, &ink);
        double t0 = bench_now_us();
        hwr_cls_classify(cls, ink.pt, ink.n, 16, codes, dists);
        t[r] = bench_now_us() - t0;
    }
    qsort(t, RUNS, sizeof t[0], cmp);
    /* After sorting, the median is t[30] and p90 is t[54]. The arena peak has the arena's offset
       added, so it compares with the size of the whole area. */
    printf("classes %5d  %-18s  median %7.0f us  p90 %7.0f us  image %7zu bytes  arena peak %6d of %d bytes\n",
           classes, withHmm ? "main + HMM" : (gs ? "main, selection" : "main, no selection"), t[RUNS / 2],
           t[RUNS * 9 / 10], b.len, cls->arena.high + HWR_CLS_ARENA_OFFSET, HWR_CLS_AREA_SIZE);
    /* Released last, because the engine was given b.data and the line above prints b.len. */
    hwrw_release(&b);
}

int main(void)
{
    printf("engine work buffer (all state, static): %d bytes; work pool %d bytes\n", HWR_WORK_SIZE, HWR_SIZE_POOL);
    for (int k = 0; k < 2; k++) {
        int classes = k ? 7000 : 3755;
        run(classes, 0, 0);
        run(classes, 0, 1);
        run(classes, 1, 1);
    }
    return 0;
}
