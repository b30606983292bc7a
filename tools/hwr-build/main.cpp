// hwr-build: builds the handwriting engine's resource image from public stroke data.
//   hwr-build --out FILE [--reduced] [--hanzi DIR] [--hershey DIR] [--words FILE]
//             [--threads N] [--samples N] [--eval N] [--seed N] [--no-hmm] [--hmm-samples N] [--no-geo]
//             [--dim N] [--components N] [--subvec N] [--cjk N] [--ascii-factor N]
//             [--strong N] [--strong-scale X] [--reverse X] [--refine N] [--refine-rate X]
//             [--main-weight N] [--no-prior] [--no-strokes]
// Chinese characters come from hanzi-writer-data's stroke centre lines, Latin letters,
// digits and symbols from Hershey fonts; synthetic handwriting with variation is
// turned into features by the engine's own code and trained into a "gmm" model; the
// character language model comes from word frequencies.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "CharLm.h"
#include "GeoTrainer.h"
#include "GmmTrainer.h"
#include "HmmTrainer.h"
#include "InkSynth.h"
#include "LatinForms.h"
#include "Parallel.h"
#include "ScriptClasses.h"
#include "StrokeShapes.h"
#include "TemplateSet.h"

#include "hwr_classifier.h"
#include "hwr_scripts.h"
#include "iHCR.h"

namespace {

// The weight of the main model in the fusion sets the score scale of the resource: the engine
// divides the fused sum by 23, and its decoder keeps the candidates within 5000 units of the
// best. At 23 (the main model's own scale) the eighth candidate of a plainly written Chinese
// character lies a median 8,800 units behind the first (95% within 13,100), so most calls
// returned one candidate; at 6 the row of 8 falls inside the window. The HMM's weight is
// searched on the same scale, so that the ranking stays as it was.
const int32_t kFullScaleWeight = 23;

struct Options {
    std::string out, hanzi, hershey = "/usr/share/hershey-fonts", words = "/usr/lib/python3/dist-packages/jieba/dict.txt";
    bool reduced = false, hmm = true, geo = true, prior = true, strokes = true;
    int threads = 2, samples = 0, eval = 2, cjkLimit = 0, dim = 128, subvec = 2, components = 4, strongEvery = 2, asciiFactor = 6;
    uint64_t seed = 20240601;
    float reverse = 0.16f; // share of strokes written backwards
    float strongScale = 1.0f;
    int hmmSamples = 90; // samples a Chinese class whose frames train the HMM (Latin: times the factor)
    int refine = 4;
    float refineRate = 0.01f;
    int mainWeight = 6; // the fusion weight of the main model: the score scale (see above)
};

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void progress(const char* what, size_t done, size_t total)
{
    static const bool tty = isatty(2);
    static int last = -1;
    if (!tty) { // logs get the start and the end only
        if (done == 0 || done == total) std::fprintf(stderr, "%-10s %s\n", what, done ? "done" : "...");
        return;
    }
    int pct = total ? (int)(100 * done / total) : 100;
    if (pct == last && done != total) return;
    last = pct;
    char bar[41];
    int fill = pct * 40 / 100;
    for (int i = 0; i < 40; i++) bar[i] = i < fill ? '#' : '.';
    bar[40] = 0;
    std::fprintf(stderr, "\r%-10s [%s] %3d%%", what, bar, pct);
    if (done == total) {
        std::fprintf(stderr, "\n");
        last = -1;
    }
}

bool features(const std::vector<hwr_inkpt_t>& pts, float* out, std::vector<uint8_t>& arenaMem,
              std::vector<hwr_pt16_t>& piece, std::vector<int16_t>* frames = nullptr)
{
    hwr_pool_t arena;
    hwr_pool_init(&arena, arenaMem.data(), (int32_t)arenaMem.size(), 0);
    int16_t f[HWR_FEAT_DIM], fr[HWR_HMM_MAX_FRAMES * HWR_HMM_DIM];
    hwr_inkfeat_t inkf = { piece.data(), f, frames ? fr : nullptr, nullptr, 0, 0 };
    if (hwr_ink_features(pts.data(), (int32_t)pts.size(), iHCR_RANGE_DEFAULT, iHCR_OPTIONS_DEFAULT, &arena, &inkf) != 0)
        return false;
    for (int k = 0; k < HWR_FEAT_DIM; k++) out[k] = f[k];
    if (frames) frames->assign(fr, fr + inkf.frameCount * HWR_HMM_DIM);
    return true;
}

// The classifier's settings in the builder's checks: the HMI's categories without the ink
// operations, 16 candidates.
const uint32_t kCheckRange = iHCR_RANGE_HMI & ~iHCR_RANGE_INK_OPS;
const uint32_t kCheckCandidates = 16;
// Candidates the stroke shapes rescore: as many as the row shows (16 gained 0.1 point on the
// harder shapes for 0.3 M instructions a character and fewer full rows).
const int32_t kStrokeTop = 8;

// Loads an image into the engine and sets the classifier up for the checks.
hwr_cls_t* loadForCheck(const hwrw_buf_t& img)
{
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, nullptr);
    hwr_resource_load(hwr_instance(), img.data, (int32_t)img.len);
    hwr_cls_t* cls = hwr_classifier(hwr_instance());
    hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_RANGE, kCheckRange));
    hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_LIMIT, kCheckCandidates));
    return cls;
}

// Top-1 share over validation inks with the given options (engine's classifier).
double validate(hwr_cls_t* cls, uint32_t options, const std::vector<std::vector<hwr_inkpt_t>>& inks,
                const std::vector<uint32_t>& truth)
{
    hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_OPTIONS, options));
    size_t ok = 0;
    for (size_t i = 0; i < inks.size(); i++) {
        uint32_t out[16];
        int32_t dist[16];
        int32_t k = hwr_cls_classify(cls, inks[i].data(), (int32_t)inks[i].size(), 16, out, dist);
        ok += k > 0 && sameShape(out[0], truth[i]);
    }
    return inks.empty() ? 0 : 100.0 * ok / inks.size();
}

// Returns false (after the message) on a bad command line.
bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") o.out = next();
        else if (a == "--reduced") o.reduced = true;
        else if (a == "--hanzi") o.hanzi = next();
        else if (a == "--hershey") o.hershey = next();
        else if (a == "--words") o.words = next();
        else if (a == "--threads") o.threads = std::atoi(next().c_str());
        else if (a == "--samples") o.samples = std::atoi(next().c_str());
        else if (a == "--eval") o.eval = std::atoi(next().c_str());
        else if (a == "--cjk") o.cjkLimit = std::atoi(next().c_str());
        else if (a == "--seed") o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--dim") o.dim = std::atoi(next().c_str());
        else if (a == "--components") o.components = std::atoi(next().c_str());
        else if (a == "--hmm") o.hmm = true;
        else if (a == "--no-hmm") o.hmm = false;
        else if (a == "--hmm-samples") o.hmmSamples = std::max(1, std::atoi(next().c_str()));
        else if (a == "--no-geo") o.geo = false;
        else if (a == "--no-prior") o.prior = false;
        else if (a == "--no-strokes") o.strokes = false;
        else if (a == "--main-weight") o.mainWeight = std::max(1, std::min(kFullScaleWeight, std::atoi(next().c_str())));
        else if (a == "--ascii-factor") o.asciiFactor = std::max(1, std::atoi(next().c_str()));
        else if (a == "--refine") o.refine = std::atoi(next().c_str());
        else if (a == "--refine-rate") o.refineRate = (float)std::atof(next().c_str());
        else if (a == "--strong-scale") o.strongScale = (float)std::atof(next().c_str());
        else if (a == "--reverse") o.reverse = (float)std::atof(next().c_str());
        else if (a == "--strong") o.strongEvery = std::atoi(next().c_str());
        else if (a == "--subvec") o.subvec = std::atoi(next().c_str());
        else {
            std::fprintf(stderr, "hwr-build: unknown option %s\n", a.c_str());
            return false;
        }
    }
    if (o.out.empty() || o.hanzi.empty()) {
        std::fprintf(stderr, "usage: hwr-build --out FILE --hanzi DIR [--reduced] [--threads N]\n");
        return false;
    }
    return true;
}

// The classes of the resource: the first numCjk Chinese, then numAscii ASCII, then the
// letters of the other scripts (Cyrillic, Vietnamese).
struct Classes {
    std::vector<CharClass> all;
    size_t numCjk = 0, numAscii = 0;
    std::vector<uint32_t> codes;
    std::vector<int32_t> masks;
};

// Step 1, the classes: Chinese characters (by frequency in a reduced build), then ASCII
// from the font styles found.
Classes makeClasses(const Options& o, const CCharLm& lm, bool haveLm)
{
    Classes cl;
    std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1), level2 = CTemplateSet::gb2312Level(2);
    std::vector<uint32_t> cjk;
    if (o.reduced) {
        std::map<uint32_t, bool> inL1;
        for (uint32_t c : level1) inL1[c] = true;
        int limit = o.cjkLimit ? o.cjkLimit : 400;
        for (uint32_t c : lm.byFrequency())
            if (inL1.count(c) && (int)cjk.size() < limit) cjk.push_back(c);
        if (cjk.empty()) cjk.assign(level1.begin(), level1.begin() + std::min<size_t>(level1.size(), (size_t)limit));
    } else {
        cjk = level1;
        cjk.insert(cjk.end(), level2.begin(), level2.end());
        if (o.cjkLimit && (size_t)o.cjkLimit < cjk.size()) cjk.resize((size_t)o.cjkLimit);
    }
    for (uint32_t c : cjk) {
        CharClass cc;
        cc.code = c;
        cc.mask = kMaskGb2312;
        Ink ink;
        if (!CTemplateSet::loadHanzi(o.hanzi, c, ink)) continue;
        cc.templates.push_back(ink);
        cl.all.push_back(cc);
    }
    cl.numCjk = cl.all.size();
    size_t styles = 0;
    std::vector<CharClass> asciiClasses = CTemplateSet::asciiClasses(o.hershey, 33, 126, &styles);
    cl.all.insert(cl.all.end(), asciiClasses.begin(), asciiClasses.end());
    cl.numAscii = cl.all.size() - cl.numCjk;
    // the letters of the HMI's other languages, after ASCII (the Vietnamese ones are built on it)
    std::vector<CharClass> ascii(cl.all.begin() + (long)cl.numCjk, cl.all.end());
    std::vector<CharClass> cyrillic = CScriptClasses::cyrillic(o.hershey, ascii);
    std::vector<CharClass> vietnamese = CScriptClasses::vietnamese(ascii);
    cl.all.insert(cl.all.end(), cyrillic.begin(), cyrillic.end());
    cl.all.insert(cl.all.end(), vietnamese.begin(), vietnamese.end());
    std::fprintf(stderr, "hwr-build: %zu classes (%zu Chinese, %zu Cyrillic, %zu Vietnamese), %zu font styles, word list %s\n",
                 cl.all.size(), cl.numCjk, cyrillic.size(), vietnamese.size(), styles, haveLm ? "loaded" : "missing");
    for (const auto& cc : cl.all) {
        cl.codes.push_back(cc.code);
        cl.masks.push_back(cc.mask);
    }
    return cl;
}

// The synthetic training samples: the main model's features of every sample, and the
// HMM frames of the first samples of each class.
struct Samples {
    TrainSet set;
    std::vector<FrameSample> frames;
};

// Step 2, the samples: synthetic handwriting, features by the engine's own code.
Samples makeSamples(const Options& o, const Classes& cl)
{
    const std::vector<CharClass>& classes = cl.all;
    const size_t numCjk = cl.numCjk;
    Samples out;
    TrainSet& set = out.set;
    int perCjk = o.samples ? o.samples : (o.reduced ? 24 : 200);
    int perAscii = perCjk * o.asciiFactor;
    std::vector<std::pair<int, int>> jobs; // (class, sample)
    // the letters of the other scripts differ by their marks and small strokes: twice the samples
    const size_t numLatin = numCjk + cl.numAscii;
    for (size_t c = 0; c < classes.size(); c++) {
        int n = c < numCjk ? perCjk : c < numLatin ? perAscii : 2 * perAscii;
        for (int s = 0; s < n; s++) jobs.push_back({ (int)c, s });
    }
    set.x.assign(jobs.size() * HWR_FEAT_DIM, 0.f);
    set.label.assign(jobs.size(), -1);
    std::vector<int> ok(jobs.size(), 0);
    // frames of the first samples of each class (all kinds are among them): enough for the
    // HMM, and the build stays within its time on two cores
    const int hmmPerCjk = o.hmm ? o.hmmSamples : 0, hmmPerAscii = hmmPerCjk * o.asciiFactor;
    std::vector<FrameSample>& frameSamples = out.frames;
    frameSamples.resize(jobs.size());
    size_t doneCount = 0;
    std::vector<std::vector<uint8_t>> arenas(o.threads, std::vector<uint8_t>(1 << 16));
    std::vector<std::vector<hwr_pt16_t>> pieces(o.threads, std::vector<hwr_pt16_t>(HWR_PIECE_MAX));
    parallelFor(o.threads, jobs.size(), [&](size_t i, int t) {
        const CharClass& cc = classes[jobs[i].first];
        int s = jobs[i].second;
        SynthParams sp;
        sp.pReorder = 0.35f;
        sp.pReverse = o.reverse;
        sp.pJoin = 0.2f;
        if (s % o.strongEvery == o.strongEvery - 1) { // strong per-stroke and per-component shape variation
            // of a strength that varies from sample to sample, as writers differ
            float k = o.strongScale * (0.6f + 0.8f * (float)((uint64_t)s * 2654435761ull % 1000) / 1000.f);
            sp.strokeShift = 0.05f * k;
            sp.strokeScale = 0.2f * k;
            sp.strokeRotate = 0.16f * k;
            sp.bend = 0.06f * k;
            sp.component = 0.15f * k;
        }
        CInkSynth syn(o.seed * 1000003ull + (uint64_t)jobs[i].first * 7919ull + (uint64_t)s, sp);
        const Ink& tmpl = cc.templates[(size_t)s % cc.templates.size()];
        // besides the mixed samples, some wholly joined up and some in another stroke order:
        // the two ways of writing that users find failing most
        SynthKind kind = s % 6 == 1 ? kSynthJoined : s % 6 == 4 ? kSynthReordered : kSynthAny;
        // and, in one of four Chinese samples (half the strongly varied ones), the shape kinds
        // read worst: a swapped stroke pair, a stroke written last, a cursive water radical,
        // components apart (a water radical in a cursive hand read worst of them, 66%: its
        // characters get it in place of the swapped pair, which the reordered samples also
        // teach). At one in six samples cursive water radicals read 79%, at one in four 86%.
        static const SynthKind kShapeKinds[4] = { kSynthSwapped, kSynthLast, kSynthWater, kSynthApart };
        if (kind == kSynthAny && (size_t)jobs[i].first < numCjk && (s % 4 == 3 || s % 8 == 1)) {
            SynthKind k = kShapeKinds[s / 4 % 4];
            if (k == kSynthSwapped && CInkSynth::applies(tmpl, kSynthWater)) k = kSynthWater;
            if (CInkSynth::applies(tmpl, k)) kind = k;
        }
        Ink ink = s == 0 ? tmpl : syn.generate(tmpl, kind);
        auto pts = syn.toPoints(ink);
        bool wantFrames = s < ((size_t)jobs[i].first < numCjk ? hmmPerCjk : hmmPerAscii);
        frameSamples[i].cls = wantFrames ? jobs[i].first : -1;
        if (features(pts, &set.x[i * HWR_FEAT_DIM], arenas[t], pieces[t], wantFrames ? &frameSamples[i].frames : nullptr)) {
            set.label[i] = jobs[i].first;
            ok[i] = 1;
        }
        if (t == 0) progress("samples", (doneCount += (size_t)o.threads), jobs.size());
    });
    progress("samples", jobs.size(), jobs.size());
    // drop the samples without features
    size_t w = 0;
    for (size_t i = 0; i < jobs.size(); i++)
        if (ok[i]) {
            if (w != i) std::memmove(&set.x[w * HWR_FEAT_DIM], &set.x[i * HWR_FEAT_DIM], sizeof(float) * HWR_FEAT_DIM);
            set.label[w++] = set.label[i];
        }
    set.x.resize(w * HWR_FEAT_DIM);
    set.label.resize(w);

    set.classWeight.assign(classes.size(), 1.0f);
    set.classComponents.assign(classes.size(), 0);
    for (size_t c = numCjk; c < classes.size(); c++) {
        set.classWeight[c] = 20.0f;
        set.classComponents[c] = 12;
    }
    // a letter of another script and the ASCII character of its shape (А and A, ị and !) are
    // one shape: the refinement must not push them apart (it cost ! a tenth of its written forms)
    set.shapeGroup.assign(classes.size(), -1);
    for (const auto& pair : CScriptClasses::sameShapePairs()) {
        int a = -1, b = -1;
        for (size_t c = numCjk; c < classes.size(); c++) {
            if (classes[c].code == pair.first) a = (int)c;
            if (classes[c].code == pair.second) b = (int)c;
        }
        if (a < 0 || b < 0) continue;
        int& ga = set.shapeGroup[(size_t)a];
        if (ga < 0) ga = a;
        set.shapeGroup[(size_t)b] = ga;
    }
    return out;
}

GmmConfig mainModelConfig(const Options& o)
{
    GmmConfig gc;
    gc.threads = o.threads;
    gc.outDim = o.dim;
    gc.subVecDim = o.subvec;
    gc.seed = o.seed;
    gc.maxComponents = o.reduced ? 3 : o.components;
    gc.refineEpochs = o.refine;
    gc.refineRate = o.refineRate;
    return gc;
}

// Step 3, the main model.
bool trainMainModel(const TrainSet& set, const Classes& cl, CGmmTrainer& gmm, std::string& log)
{
    std::fprintf(stderr, "hwr-build: training on %zu samples\n", set.size());
    if (!gmm.train(set, (int)cl.all.size(), log)) {
        std::fprintf(stderr, "hwr-build: training failed\n");
        return false;
    }
    std::fprintf(stderr, "%s", log.c_str());
    return true;
}

// The shape-varied validation samples' variation: stronger per-stroke and component changes.
SynthParams variedValidation()
{
    SynthParams varied;
    varied.strokeShift = 0.05f;
    varied.strokeScale = 0.2f;
    varied.strokeRotate = 0.16f;
    varied.bend = 0.06f;
    varied.component = 0.15f;
    varied.elastic = 0.045f;
    return varied;
}

// Step 4, the HMM and its weight: trained on the samples' frames, weighted from a
// validation set of another seed: the best top-1 that loses nothing against the main model
// alone, neither on Chinese nor on Latin classes, nor on Chinese written with joined strokes or
// in another stroke order (they change the frames). Returns the weight, 0 when the HMM is
// left out.
int32_t trainHmm(const Options& o, const Classes& cl, const CGmmTrainer& gmm, std::vector<FrameSample>& frameSamples,
                 CHmmTrainer& hmm, std::string& log)
{
    const std::vector<CharClass>& classes = cl.all;
    const size_t numCjk = cl.numCjk;
    bool haveHmm = o.hmm && hmm.train(frameSamples, (int)classes.size(), o.threads, o.seed, log);
    frameSamples.clear();
    frameSamples.shrink_to_fit();
    if (!haveHmm) return 0;
    std::fprintf(stderr, "%s", log.substr(log.rfind("hmm:")).c_str());
    int32_t hmmWeight = 0;
    // the HMM carries the shape-varied writing most: a group of it keeps a lighter HMM from
    // winning on the plain groups alone (harder shapes read 93.5% at the lighter weight)
    const int G = 5;
    static const char* const gname[G] = { "Chinese", "Latin", "joined", "reordered", "shape-varied" };
    const SynthParams varied = variedValidation();
    std::vector<std::vector<hwr_inkpt_t>> vinks[G];
    std::vector<uint32_t> vtruth[G];
    for (size_t c = 0; c < numCjk + cl.numAscii; c++) {
        int g = c < numCjk ? 0 : 1;
        if (g == 0 && !o.reduced && c % 4) continue;
        const auto& cc = classes[c];
        for (int k = 0; k < (g ? 3 : 1); k++) {
            CInkSynth syn(o.seed * 3331ull + 17ull * c + 5 + (uint64_t)k);
            vinks[g].push_back(syn.toPoints(syn.generate(cc.templates[(c + (size_t)k) % cc.templates.size()])));
            vtruth[g].push_back(cc.code);
        }
        if (g == 0 && (o.reduced || c % 8 == 0))
            for (int j = 2; j < G; j++) {
                CInkSynth syn(o.seed * 3331ull + 17ull * c + 11 + (uint64_t)j, j == 4 ? varied : SynthParams());
                const SynthKind kind = j == 2 ? kSynthJoined : j == 3 ? kSynthReordered : kSynthAny;
                vinks[j].push_back(syn.toPoints(syn.generate(cc.templates[0], kind)));
                vtruth[j].push_back(cc.code);
            }
    }
    // the main model alone is an image without the HMM: with one loaded the plausibility
    // rules also read the frame count
    hwrw_buf_t v, v0;
    hwrw_init(&v);
    hwrw_init(&v0);
    size_t vat = hwrw_begin(&v, HWR_SECTION_MODELS), v0at = hwrw_begin(&v0, HWR_SECTION_MODELS);
    gmm.write(&v, cl.codes, cl.masks, o.mainWeight);
    gmm.write(&v0, cl.codes, cl.masks, o.mainWeight);
    size_t wAt = hmm.write(&v, cl.codes, cl.masks, 1);
    hwrw_end(&v, vat);
    hwrw_end(&v0, v0at);
    const uint32_t kHmm = iHCR_OPT_HMM_RESCORE, kStrokes = iHCR_OPT_STROKE_WEIGHT;
    hwr_cls_t* cls = loadForCheck(v0);
    double base[G], best = 0;
    std::string line;
    for (int g = 0; g < G; g++) {
        base[g] = validate(cls, kStrokes, vinks[g], vtruth[g]);
        best += base[g];
        char t[64];
        std::snprintf(t, sizeof t, "%s%s %.2f%% of %zu", g ? ", " : "", gname[g], base[g], vinks[g].size());
        line += t;
    }
    std::fprintf(stderr, "hwr-build: validation top-1, main model alone: %s\n", line.c_str());
    // the weights 2, 4, 8 and 16 of the full scale, on the resource's scale
    std::vector<int32_t> weights;
    for (int32_t full : { 2, 4, 8, 16 }) {
        int32_t w = std::max<int32_t>(1, (full * o.mainWeight + kFullScaleWeight / 2) / kFullScaleWeight);
        if (std::find(weights.begin(), weights.end(), w) == weights.end()) weights.push_back(w);
    }
    for (int32_t w : weights) {
        hwrw_patch_i32(&v, wAt, w);
        cls = loadForCheck(v);
        double r[G], r0[G], sum = 0;
        bool loses = false;
        line.clear();
        for (int g = 0; g < G; g++) {
            r[g] = validate(cls, kStrokes | kHmm, vinks[g], vtruth[g]);
            r0[g] = validate(cls, kHmm, vinks[g], vtruth[g]);
            sum += r[g];
            loses = loses || r[g] < base[g];
            char t[80];
            std::snprintf(t, sizeof t, "%s%s %.2f%% (without bit 12: %.2f%%)", g ? ", " : "", gname[g], r[g], r0[g]);
            line += t;
        }
        std::fprintf(stderr, "hwr-build: validation top-1 with the HMM at weight %d: %s\n", w, line.c_str());
        // a tie goes to the heavier HMM: it carries the shape-varied ink. Sums within a quarter
        // point (less than one Latin sample) are a tie: at 0.05 apart the lighter one won and
        // the held-out harder shapes fell from 95.4% to 93.5%.
        if (!loses && sum > best - 0.25) {
            best = sum;
            hmmWeight = w;
        }
    }
    hwrw_release(&v);
    hwrw_release(&v0);
    if (!hmmWeight) std::fprintf(stderr, "hwr-build: the HMM does not help: left out\n");
    else std::fprintf(stderr, "hwr-build: the HMM is kept at weight %d\n", hmmWeight);
    return hmmWeight;
}

// the geometric model's weights are tried on the resource's score scale, which the HMM's presence sets
GeoConfig geoModelConfig(const Options& o, int32_t hmmWeight)
{
    GeoConfig geoCfg;
    geoCfg.threads = o.threads;
    geoCfg.seed = o.seed;
    geoCfg.scoreScale = hmmWeight ? o.mainWeight : kFullScaleWeight;
    if (o.reduced) geoCfg.latinLines /= 4, geoCfg.mixedLines /= 4, geoCfg.cjkLines /= 4, geoCfg.validationLines /= 2;
    return geoCfg;
}

// The models a resource is written from.
struct Models {
    const CGmmTrainer& gmm;
    const CHmmTrainer& hmm;
    int32_t hmmWeight;
    const CGeoTrainer& geo;
    const CCharLm& lm;
    bool haveLm;
    const CStrokeShapes* strokes = nullptr; // the Chinese classes' stroke shapes, when made
};

// Step 6, the image: the models' payload (with the class prior at its weight, none at 0), then
// the language model's. Returns the position of the prior's weight word (0 without one).
size_t writeImage(hwrw_buf_t* b, const Options& o, const Classes& cl, const Models& m, int32_t geoWeight,
                  int32_t priorWeight = 0, int32_t strokeWeight = 0, size_t* strokeAt = nullptr)
{
    size_t at = hwrw_begin(b, HWR_SECTION_MODELS);
    m.gmm.write(b, cl.codes, cl.masks, m.hmmWeight ? o.mainWeight : kFullScaleWeight);
    if (m.hmmWeight) m.hmm.write(b, cl.codes, cl.masks, m.hmmWeight);
    if (geoWeight) { // the geometric model knows the classes its lines are written from
        const size_t n = cl.numCjk + cl.numAscii;
        m.geo.write(b, std::vector<uint32_t>(cl.codes.begin(), cl.codes.begin() + (long)n),
                    std::vector<int32_t>(cl.masks.begin(), cl.masks.begin() + (long)n), geoWeight);
    }
    size_t priorAt = priorWeight && m.haveLm ? m.lm.writePrior(b, cl.codes, priorWeight) : 0;
    if (strokeWeight && m.strokes) {
        size_t w = m.strokes->write(b, strokeWeight, kStrokeTop);
        if (strokeAt) *strokeAt = w;
    }
    hwrw_end(b, at);
    if (m.haveLm) {
        at = hwrw_begin(b, HWR_SECTION_LM);
        m.lm.write(b, cl.codes, o.reduced ? 32 : 40);
        hwrw_end(b, at);
    }
    return priorAt;
}

// Step 5, the geometric model of the text-line mode, kept only when lines decode no worse
// with it. Returns its weight, 0 when it is left out.
int32_t trainGeoModel(const Options& o, const Classes& cl, const Models& m, CGeoTrainer& geo)
{
    std::string geoLog;
    // its lines are Chinese and ASCII (the HMI's range): the other scripts' letters have no
    // geometric model
    const std::vector<CharClass> lineClasses(cl.all.begin(), cl.all.begin() + (long)(cl.numCjk + cl.numAscii));
    if (!o.geo || !geo.train(lineClasses, cl.numCjk, geoLog)) return 0;
    std::fprintf(stderr, "hwr-build: %s", geoLog.c_str());
    return geo.chooseWeight(lineClasses, cl.numCjk, [&](hwrw_buf_t* b, int32_t w) { writeImage(b, o, cl, m, w); });
}

// Validation groups of a weight search: inks and the written codes, the last group the one
// the weighted part is for.
struct WeightGroups {
    std::vector<const char*> name;
    std::vector<std::vector<std::vector<hwr_inkpt_t>>> inks;
    std::vector<std::vector<uint32_t>> truth;
    explicit WeightGroups(std::vector<const char*> names) : name(names), inks(names.size()), truth(names.size()) {}
    void add(const Classes& cl, int g, size_t c, uint64_t seed, const SynthParams& sp, SynthKind kind = kSynthAny)
    {
        const CharClass& cc = cl.all[c];
        CInkSynth syn(seed, sp);
        inks[(size_t)g].push_back(syn.toPoints(syn.generate(cc.templates[seed % cc.templates.size()], kind)));
        truth[(size_t)g].push_back(cc.code);
    }
};

// Tries the weights (0 first) in the image's weight word at wAt, in the one-character mode.
// Returns the lightest weight of the largest gain of the last group with which no other group
// loses more than `guard` points against weight 0; 0 (left out) when none gains.
int32_t searchWeight(const char* what, hwrw_buf_t* v, size_t wAt, std::initializer_list<int32_t> weights,
                     const WeightGroups& vg, double guard)
{
    const uint32_t options = iHCR_OPT_STROKE_WEIGHT | iHCR_OPT_HMM_RESCORE;
    const size_t G = vg.name.size();
    int32_t chosen = 0;
    std::vector<double> base(G), r(G);
    double bestGain = 0;
    for (int32_t w : weights) {
        hwrw_patch_i32(v, wAt, w);
        hwr_cls_t* cls = loadForCheck(*v);
        bool loses = false;
        std::string line;
        for (size_t g = 0; g < G; g++) {
            r[g] = validate(cls, options, vg.inks[g], vg.truth[g]);
            if (w == 0) base[g] = r[g];
            loses = loses || (g + 1 < G && r[g] < base[g] - guard);
            char t[80];
            std::snprintf(t, sizeof t, "%s%s %.2f%% of %zu", g ? ", " : "", vg.name[g], r[g], vg.inks[g].size());
            line += t;
        }
        std::fprintf(stderr, "hwr-build: validation top-1 with %s at weight %d: %s\n", what, w, line.c_str());
        if (w > 0 && !loses && r[G - 1] - base[G - 1] > bestGain + 1e-9) {
            bestGain = r[G - 1] - base[G - 1];
            chosen = w;
        }
    }
    if (!chosen) std::fprintf(stderr, "hwr-build: no weight of %s helps: left out\n", what);
    else std::fprintf(stderr, "hwr-build: %s: kept at weight %d\n", what, chosen);
    return chosen;
}

// Step 6a, the stroke-shape rescoring's weight, on validation samples of another seed in the
// one-character mode: the largest gain on shape-varied Chinese (half of it written in one of
// the shape kinds) with which no other group (Chinese, Latin, reordered, joined) loses more
// than a third of a point against none. On the full set it took 128 (of the resource's
// scale 6): the accuracy bench's harder shapes went from 94.9% to 96.5% top-1, reordered ink
// from 99.0% to 99.8%, joined and split ink level or higher.
int32_t chooseStrokeWeight(const Options& o, const Classes& cl, const Models& m, int32_t geoWeight)
{
    if (!o.strokes || !m.strokes || !m.strokes->classes()) return 0;
    static const SynthKind kinds[] = { kSynthSwapped, kSynthLast, kSynthWater, kSynthApart };
    const SynthParams varied = variedValidation();
    WeightGroups vg({ "Chinese", "Latin", "reordered", "joined", "shape-varied" });
    for (size_t c = 0; c < cl.numCjk + cl.numAscii; c++) { // the HMI's range
        const uint64_t seed = o.seed * 7919ull + 43ull * c;
        if (c >= cl.numCjk) {
            for (uint64_t k = 0; k < 3; k++) vg.add(cl, 1, c, seed + k, SynthParams());
            continue;
        }
        if (o.reduced || c % 4 == 1) vg.add(cl, 0, c, seed, SynthParams());
        if (o.reduced || c % 8 == 5) vg.add(cl, 2, c, seed + 2, SynthParams(), kSynthReordered);
        if (o.reduced || c % 8 == 7) vg.add(cl, 3, c, seed + 3, SynthParams(), kSynthJoined);
        if (o.reduced || c % 4 == 3) vg.add(cl, 4, c, seed + 1, varied);
        const SynthKind kind = kinds[(c / 4) % 4];
        if ((o.reduced || c % 4 == 0) && CInkSynth::applies(cl.all[c].templates[0], kind))
            vg.add(cl, 4, c, seed + 4, varied, kind);
    }
    hwrw_buf_t v;
    hwrw_init(&v);
    size_t wAt = 0;
    writeImage(&v, o, cl, m, geoWeight, 0, 1, &wAt);
    int32_t chosen = searchWeight("the stroke shapes", &v, wAt, { 0, 32, 48, 64, 80, 96, 128, 160, 192 }, vg, 0.34);
    hwrw_release(&v);
    return chosen;
}

// Step 6b, the class prior's weight, on validation samples of another seed in the
// one-character mode: Chinese and Latin classes, reordered and shape-varied Chinese, and the
// 500 most frequent characters (four samples each), whose rarer look-alikes (巳 for 已, 攴 for 支) the prior is for.
// The prior serves text as it is written, where a frequent character comes far more often than
// a rare one; the other groups are uniform over the classes, where it can only cost. So: the
// lightest weight of the largest gain on the frequent characters with which no other group
// loses more than half a point (two standard errors of a group of 845 at 99%) against no prior
// (weight 0: left out). On the full set weight 32 gave the frequent characters +0.3 points,
// Chinese -0.1 and reordered -0.5; the accuracy bench, whose decoder adds the language model's
// unigram at the line start, read its sets within three samples of no prior.
int32_t choosePriorWeight(const Options& o, const Classes& cl, const Models& m, int32_t geoWeight, int32_t strokeWeight)
{
    if (!o.prior || !m.haveLm) return 0;
    const SynthParams varied = variedValidation();
    std::map<uint32_t, size_t> classOf;
    for (size_t c = 0; c < cl.all.size(); c++) classOf[cl.all[c].code] = c;
    std::vector<size_t> frequent;
    for (uint32_t code : m.lm.byFrequency()) {
        auto it = classOf.find(code);
        if (it != classOf.end() && it->second < cl.numCjk && frequent.size() < 500) frequent.push_back(it->second);
    }
    WeightGroups vg({ "Chinese", "Latin", "reordered", "shape-varied", "500 most frequent" });
    for (size_t c = 0; c < cl.numCjk + cl.numAscii; c++) { // the HMI's range
        const uint64_t seed = o.seed * 5557ull + 31ull * c;
        if (c >= cl.numCjk) {
            for (uint64_t k = 0; k < 3; k++) vg.add(cl, 1, c, seed + k, SynthParams());
        } else {
            if (o.reduced || c % 4 == 1) vg.add(cl, 0, c, seed, SynthParams());
            if (o.reduced || c % 8 == 5) vg.add(cl, 2, c, seed + 2, SynthParams(), kSynthReordered);
            if (o.reduced || c % 8 == 3) vg.add(cl, 3, c, seed + 1, varied);
        }
    }
    // four samples each: with two, the gains of the weights were one to five samples and the
    // weight taken moved from 8 to 48 between builds
    for (size_t c : frequent)
        for (uint64_t k = 0; k < 4; k++) vg.add(cl, 4, c, o.seed * 6661ull + 37ull * c + k, SynthParams());
    hwrw_buf_t v;
    hwrw_init(&v);
    size_t wAt = writeImage(&v, o, cl, m, geoWeight, 1, strokeWeight);
    int32_t chosen = searchWeight("the class prior", &v, wAt, { 0, 8, 16, 24, 32, 48, 64 }, vg, 0.5);
    hwrw_release(&v);
    return chosen;
}

// Step 7, the held-out check through the engine's own classifier (another seed): Chinese and
// Latin with the HMI's range, the Cyrillic and Vietnamese letters with their UI's range.
void heldOutCheck(const Options& o, const Classes& cl, const hwrw_buf_t& img)
{
    const std::vector<CharClass>& classes = cl.all;
    hwr_cls_t* cls = loadForCheck(img);
    hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_OPTIONS, iHCR_OPT_STROKE_WEIGHT | iHCR_OPT_HMM_RESCORE));
    const int G = 4;
    static const char* const gname[G] = { "Chinese", "Latin/digits/symbols", "Cyrillic", "Vietnamese" };
    size_t n[G] = {}, top1[G] = {}, top8[G] = {};
    std::map<std::pair<uint32_t, uint32_t>, int> confused[G]; // (written, read first) of the scripts' misses
    SynthParams hp;
    hp.rotate = 0.15f;
    hp.elastic = 0.04f;
    for (size_t c = 0; c < classes.size(); c++) {
        const auto& cc = classes[c];
        const int g = c < cl.numCjk ? 0 : c < cl.numCjk + cl.numAscii ? 1 : cc.mask == kMaskCyrillic ? 2 : 3;
        hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_RANGE, kCheckRange | (g >= 2 ? (uint32_t)cc.mask : 0u)));
        // Latin classes: every template (font glyphs and written forms) at least once
        int samples = c < cl.numCjk ? o.eval : std::max(o.eval, (int)classes[c].templates.size());
        for (int s = 0; s < samples; s++) {
            CInkSynth syn(o.seed * 7777ull + 99991ull * c + (uint64_t)s, hp);
            auto pts = syn.toPoints(syn.generate(cc.templates[(size_t)s % cc.templates.size()]));
            uint32_t out[16];
            int32_t dist[16];
            int32_t k = hwr_cls_classify(cls, pts.data(), (int32_t)pts.size(), 16, out, dist);
            k = hwr_script_complete(cls, out, k, 16); // as the engine's row does
            hwr_script_order(out, k, kCheckRange | (g >= 2 ? (uint32_t)cc.mask : 0u));
            n[g]++;
            auto right = [&](uint32_t got) {
                // the UI's script first: a Latin letter of the same shape counts as a miss
                bool latinLetter = (got | 32) >= 'a' && (got | 32) <= 'z';
                return g < 2 ? sameShape(got, cc.code) : CScriptClasses::sameWrittenShape(got, cc.code) && !latinLetter;
            };
            for (int32_t j = 0; j < k && j < 8; j++)
                if (right(out[j])) {
                    top8[g]++;
                    if (j == 0) top1[g]++;
                    break;
                }
            if (g >= 2 && (k == 0 || !right(out[0]))) confused[g][{ cc.code, k ? out[0] : 0 }]++;
        }
        progress("check", c + 1, classes.size());
    }
    for (int g = 0; g < G; g++)
        if (n[g])
        {
            std::fprintf(stderr, "hwr-build: held-out %s: top-1 %.2f%%, top-8 %.2f%% of %zu\n", gname[g],
                         100.0 * top1[g] / n[g], 100.0 * top8[g] / n[g], n[g]);
            std::vector<std::pair<int, std::pair<uint32_t, uint32_t>>> worst;
            for (const auto& kv : confused[g]) worst.push_back({ -kv.second, kv.first });
            std::sort(worst.begin(), worst.end());
            std::string line;
            for (size_t i = 0; i < worst.size() && i < 12; i++) {
                char t[48];
                std::snprintf(t, sizeof t, " U+%04X->U+%04X x%d", worst[i].second.first, worst[i].second.second, -worst[i].first);
                line += t;
            }
            if (!line.empty()) std::fprintf(stderr, "hwr-build: held-out %s, most frequent misses:%s\n", gname[g], line.c_str());
        }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parseOptions(argc, argv, o)) return 2;
    double t0 = now();
    std::string log;
    CCharLm lm;
    bool haveLm = lm.load(o.words);

    Classes cl = makeClasses(o, lm, haveLm);
    if (cl.all.empty()) {
        std::fprintf(stderr, "hwr-build: no templates found under %s\n", o.hanzi.c_str());
        return 1;
    }
    Samples samples = makeSamples(o, cl);
    CGmmTrainer gmm(mainModelConfig(o));
    if (!trainMainModel(samples.set, cl, gmm, log)) return 1;
    samples.set = TrainSet(); // the features are done with: their memory goes to the later steps
    CHmmTrainer hmm;
    int32_t hmmWeight = trainHmm(o, cl, gmm, samples.frames, hmm, log);
    CGeoTrainer geo(geoModelConfig(o, hmmWeight));
    CStrokeShapes shapes;
    shapes.make(cl.all, cl.numCjk);
    const Models models = { gmm, hmm, hmmWeight, geo, lm, haveLm, &shapes };
    int32_t geoWeight = trainGeoModel(o, cl, models, geo);
    int32_t strokeWeight = chooseStrokeWeight(o, cl, models, geoWeight);
    int32_t priorWeight = choosePriorWeight(o, cl, models, geoWeight, strokeWeight);

    hwrw_buf_t img;
    hwrw_init(&img);
    writeImage(&img, o, cl, models, geoWeight, priorWeight, strokeWeight);
    if (img.failed) {
        std::fprintf(stderr, "hwr-build: out of memory writing the image\n");
        return 1;
    }
    if (o.eval > 0) heldOutCheck(o, cl, img);
    if (hwrw_save(&img, o.out.c_str()) != 0) {
        std::fprintf(stderr, "hwr-build: cannot write %s\n", o.out.c_str());
        return 1;
    }
    std::fprintf(stderr, "hwr-build: wrote %s (%zu bytes) in %.1f s\n", o.out.c_str(), img.len, now() - t0);
    hwrw_release(&img);
    return 0;
}
