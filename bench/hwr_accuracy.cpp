// ./hmi bench hwr_accuracy: accuracy and speed of the built resource through the engine's C
// interface with the HMI's settings, on held-out synthetic handwriting made with other
// seeds and other variation settings than the builder's; Debian's zinnia recogniser
// with its Simplified Chinese model on the same Chinese ink, side by side.
// Writes its figures into docs/benchmarks.md.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "InkSynth.h"
#include "LatinCheck.h"
#include "ScriptCheck.h"
#include "TemplateSet.h"
#include "hwr_classifier.h"
#include "hwr_ink.h"
#include "hwr_work.h"
#include "iHCR.h"

namespace {

// A reading of the steady clock, which has no fixed start. Only the difference of two readings
// means something.
double nowUs()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Sample {
    uint32_t code;
    Ink ink;
};

// Hits and times of one set. Figures of an empty set are 0, so callers look at n before they print
// or compare.
struct Score {
    size_t n = 0, top1 = 0, top8 = 0;
    std::vector<double> us;
    // rank is the position of the right answer counted from 0, and -1 when it was not returned.
    // Rank 0 adds to both counters, ranks 1 to 7 to top8 only, and a miss to n alone.
    void add(int rank, double t)
    {
        n++;
        if (rank == 0) top1++;
        if (rank >= 0 && rank < 8) top8++;
        us.push_back(t);
    }
    double p1() const { return n ? 100.0 * top1 / n : 0; }
    double p8() const { return n ? 100.0 * top8 / n : 0; }
    // Sorts a copy, so it can be const and leaves the order of arrival alone. The index is q times
    // the number of values, held to the last one: 100 values give index 50 for q = 0.5 and 99 for
    // q = 0.99.
    double pct(double q) const
    {
        if (us.empty()) return 0;
        std::vector<double> v = us;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, (size_t)(q * v.size()))];
    }
};

// zinnia through its C interface, loaded at run time so that the bench builds without it.
struct Zinnia {
    // The members below are filled by load(). Nothing here may be called unless load() has
    // returned true, which the caller keeps in haveZinnia.
    void* lib = nullptr;
    void* rec = nullptr;
    void* (*recognizerNew)() = nullptr;
    int (*open)(void*, const char*) = nullptr;
    void* (*charNew)() = nullptr;
    void (*charDestroy)(void*) = nullptr;
    void (*setWidth)(void*, size_t) = nullptr;
    void (*setHeight)(void*, size_t) = nullptr;
    int (*add)(void*, size_t, int, int) = nullptr;
    void* (*classify)(void*, void*, size_t) = nullptr;
    const char* (*value)(void*, size_t) = nullptr;
    size_t (*size)(void*) = nullptr;
    void (*resultDestroy)(void*) = nullptr;
    bool load(const char* model)
    {
        // False here means the library is not installed. The bench then runs on and prints its own
        // figures without a peer.
        lib = dlopen("libzinnia.so.0", RTLD_NOW);
        if (!lib) return false;
        auto sym = [&](const char* n) { return dlsym(lib, n); };
        recognizerNew = (void* (*)())sym("zinnia_recognizer_new");
        open = (int (*)(void*, const char*))sym("zinnia_recognizer_open");
        charNew = (void* (*)())sym("zinnia_character_new");
        charDestroy = (void (*)(void*))sym("zinnia_character_destroy");
        setWidth = (void (*)(void*, size_t))sym("zinnia_character_set_width");
        setHeight = (void (*)(void*, size_t))sym("zinnia_character_set_height");
        add = (int (*)(void*, size_t, int, int))sym("zinnia_character_add");
        classify = (void* (*)(void*, void*, size_t))sym("zinnia_recognizer_classify");
        value = (const char* (*)(void*, size_t))sym("zinnia_result_value");
        size = (size_t (*)(void*))sym("zinnia_result_size");
        resultDestroy = (void (*)(void*))sym("zinnia_result_destroy");
        if (!recognizerNew || !open || !charNew || !classify || !value || !size) return false;
        rec = recognizerNew();
        // zinnia reports success as a non-zero value, the reverse of the iHCR and hwr_ink calls
        // here, where 0 is success.
        return open(rec, model) != 0;
    }
};

// Decodes the first character of one to three bytes, enough for the GB2312 codes it is compared
// with. For the bytes E4 B8 AD the parts are 4, 38 and 2D in hex, which join to 4E2D.
uint32_t utf8First(const char* s)
{
    const unsigned char* u = (const unsigned char*)s;
    if (u[0] < 0x80) return u[0];
    if ((u[0] >> 5) == 6) return (uint32_t)(u[0] & 31) << 6 | (u[1] & 63);
    return (uint32_t)(u[0] & 15) << 12 | (uint32_t)(u[1] & 63) << 6 | (u[2] & 63);
}

// The engine's direction feature of a glyph written plainly, to tell identical shapes.
std::vector<int> plainFeature(const Ink& ink)
{
    // Kept between calls to save the allocation. As the buffers are shared by every call, the
    // function must not run on two threads at once.
    static std::vector<uint8_t> mem(1 << 16);
    static std::vector<hwr_pt16_t> piece(HWR_PIECE_MAX);
    std::vector<int> f;
    if (ink.strokes.empty()) return f;
    // A fixed seed, so that the same glyph gives the same points each time and two features can be
    // compared for equality.
    CInkSynth syn(1);
    auto pts = syn.toPoints(ink);
    hwr_pool_t arena;
    hwr_pool_init(&arena, mem.data(), (int32_t)mem.size(), 0);
    // The engine writes the feature into this local array, and the vector returned gets a copy. It
    // stays empty if the glyph has no strokes or the extraction fails, and the comparison in main
    // skips an empty feature.
    int16_t v[HWR_FEAT_DIM];
    hwr_inkfeat_t inkf = { piece.data(), v, nullptr, nullptr, 0, 0 };
    if (hwr_ink_features(pts.data(), (int32_t)pts.size(), iHCR_RANGE_HMI, iHCR_OPTIONS_DEFAULT, &arena, &inkf) == 0)
        f.assign(v, v + HWR_FEAT_DIM);
    return f;
}

// Passes three doubles whatever the format uses, since printf ignores surplus arguments. The
// format may therefore hold only floating-point conversions, at most three, and counts have to be
// cast to double first. Text beyond 255 characters is cut.
std::string fmt(const char* f, double a, double b = 0, double c = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// Strokes of the C interface's points (pen-up markers).
int strokeCount(const std::vector<int16_t>& pts)
{
    // Counts the (-1, -1) pairs, so a stroke is counted when its end marker is there. The points
    // (10,10) (20,20) (-1,-1) (30,5) (-1,-1) give 2. A single -1 in a pair is an ordinary
    // coordinate.
    int n = 0;
    for (size_t i = 0; i + 1 < pts.size(); i += 2) n += pts[i] == -1 && pts[i + 1] == -1;
    return n;
}

// What a driver meets on the pad: how many candidates a call returns and how long it takes,
// by set, and for characters of 15 strokes or more against the peer on the same ink.
struct CallStats {
    // Keyed by the set's name. full counts the calls that returned exactly 8 candidates, single
    // those that returned exactly one.
    std::map<std::string, size_t> calls, full, single;
    // Filled with rank 0 as a filler, so only n and the times of these two scores mean anything.
    Score longOurs, longTheirs; // times of the characters of 15 strokes or more (Chinese sets)
    void add(const std::string& set, int n)
    {
        calls[set]++;
        full[set] += n == 8;
        single[set] += n == 1;
    }
    // The share in percent of a set's calls that m counts. A set that was not called gives 0 and
    // not a division by zero.
    double share(const std::map<std::string, size_t>& m, const std::string& set) const
    {
        auto c = calls.find(set), k = m.find(set);
        return c == calls.end() || !c->second || k == m.end() ? 0 : 100.0 * k->second / c->second;
    }
};

// One line per call into the dump file: set, written code, the candidates returned.
void dumpCall(std::FILE* f, const std::string& set, uint32_t code, const unsigned short* out, int n)
{
    // Without --dump, or when the file could not be opened, there is no file and the call does
    // nothing.
    if (!f) return;
    std::fprintf(f, "%s\t%04X\t%d", set.c_str(), code, n);
    for (int i = 0; i < n; i++) std::fprintf(f, " %04X", out[i]);
    std::fprintf(f, "\n");
}

// Instructions a character: this bench again under callgrind, counting only inside
// iHCR_Recognize, on `chars` plain Chinese characters (--icount mode). 0 when valgrind fails.
double instructionsPerChar(const char* self, const std::string& resource, int chars)
{
    // The process number keeps two benches running side by side from writing the same file.
    std::string out = "/tmp/hwr-bench-callgrind." + std::to_string(getpid());
    // The child gets --icount, which makes its main return before it could reach this function, so
    // the bench does not start itself again and again. Its output is thrown away, and the figure
    // comes from callgrind's file.
    std::string cmd = "valgrind --tool=callgrind --toggle-collect=iHCR_Recognize --callgrind-out-file=" + out + " '" +
                      self + "' --resource '" + resource + "' --icount " + std::to_string(chars) + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return 0;
    std::ifstream in(out);
    std::string line;
    double total = 0;
    // Either of the two lines gives the total, and the last one found wins. The number is what
    // follows the colon. If neither is there the total stays 0, which the report treats as no
    // figure.
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) total = std::atof(line.c_str() + line.find(':') + 1);
    std::remove(out.c_str());
    return total / chars;
}

// The --icount run: the first sample of every n-th level-1 character, nothing printed.
int recogniseForCount(const std::string& hanzi, int chars, const SynthParams& plain)
{
    std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    // Spreads the characters over the whole level. With 3755 characters and 300 wanted the step is
    // 12, which visits up to 313 places and so leaves room for some without a template. Both
    // limits to 1 keep the division and the loop from a zero.
    size_t step = std::max<size_t>(1, level1.size() / (size_t)std::max(1, chars));
    int done = 0;
    for (size_t i = 0; i < level1.size() && done < chars; i += step) {
        Ink tmpl;
        if (!CTemplateSet::loadHanzi(hanzi, level1[i], tmpl)) continue;
        // The seed depends on the character's index alone, so repeated runs count the same ink.
        CInkSynth syn(0xBE7C4000ull + i * 31, plain);
        std::vector<int16_t> pts = CInkSynth::toApiPoints(syn.toPoints(syn.generate(tmpl, kSynthPlain)));
        unsigned short out[16];
        iHCR_Recognize((const iHCR_POINT_T*)pts.data(), (int)(pts.size() / 2), out, 8);
        done++;
    }
    // main turns a count of 0 into a failing exit code, which instructionsPerChar sees as a failed
    // run.
    return done;
}

// A kept sample for the table of models: its group (as the option-bit table's) and its points.
struct ModelInk {
    // Index from 0 to 3 into the arrays of four in ModelRow and modelRows.
    int group;
    uint32_t code;
    std::vector<int16_t> points;
};

// Result of one engine variant in percent: top-1 and top-8 by group, and the share of calls over
// all groups that filled the row of 8.
struct ModelRow {
    std::string what;
    double top1[4], top8[4], full;
};

// Top-1, top-8 and the share of full candidate rows through the C interface with every model
// of the resource, and with each model taken out of the loaded engine (its slot emptied, or
// the language model detached) on the same ink. The geometric model only serves the text-line
// mode: in the one-character mode its row equals the first.
std::vector<ModelRow> modelRows(const std::vector<char>& image, const std::vector<ModelInk>& inks)
{
    static const char* const what[] = { "every model", "without the HMM", "without the language model",
                                        "without the geometric model" };
    std::vector<ModelRow> rows;
    for (int v = 0; v < 4; v++) {
        // Loads the engine afresh for each variant, because taking a model out changes the loaded
        // engine and the next variant needs it whole again. If loading fails, the rows gathered so
        // far are returned.
        if (iHCR_Init(image.data(), (int)image.size()) != 0) break;
        iHCR_LoadUserDict(nullptr, 0);
        // The same settings as in main, so the first row can be compared with the other tables.
        iHCR_SetParam(2, 4096);
        iHCR_SetParam(0, 0x8000030F);
        hwr_cls_t* cls = hwr_classifier(hwr_instance());
        // The models can be taken out only after iHCR_Init, which sets up the instance these
        // pointers belong to. Variant 0 changes nothing and is the row to compare with.
        if (v == 1) cls->slot[HWR_SLOT_HMM] = nullptr;
        if (v == 2) hwr_dictionary(hwr_instance())->lm = nullptr;
        if (v == 3) cls->slot[HWR_SLOT_GEO] = nullptr;
        size_t n[4] = {}, t1[4] = {}, t8[4] = {}, full = 0;
        for (const ModelInk& k : inks) {
            unsigned short out[16];
            int got = iHCR_Recognize((const iHCR_POINT_T*)k.points.data(), (int)(k.points.size() / 2), out, 8);
            n[k.group]++;
            full += got == 8;
            // Looks for the first candidate of the written shape and stops there, so a sample
            // counts once. Only 8 candidates were asked for, so any place found is a top-8 hit,
            // and place 0 is a top-1 hit too.
            for (int i = 0; i < got; i++)
                if (sameShape(out[i], k.code)) {
                    t1[k.group] += i == 0;
                    t8[k.group]++;
                    break;
                }
        }
        // Ends this variant's session before the next iHCR_Init.
        iHCR_Exit();
        ModelRow r;
        r.what = what[v];
        for (int g = 0; g < 4; g++) {
            r.top1[g] = n[g] ? 100.0 * t1[g] / n[g] : 0;
            r.top8[g] = n[g] ? 100.0 * t8[g] / n[g] : 0;
        }
        r.full = inks.empty() ? 0 : 100.0 * full / inks.size();
        rows.push_back(r);
    }
    return rows;
}

// The candidate row, time and instruction figures, and the table of models, for the docs.
void writeRowSection(std::ostringstream& md, const std::vector<std::string>& order, const std::map<std::string, Score>& ours,
                     const std::map<std::string, Score>& theirs, const CallStats& calls, double instr, int instrChars,
                     const std::vector<ModelRow>& models)
{
    md << "\nCandidate row and time per call, by set (at most 8 candidates asked; times on a shared machine\n"
       << "are noisy, the ratios against zinnia in the same run less so):\n\n"
       << "| Set | 8 candidates | 1 candidate | median | p99 | zinnia median | zinnia p99 | ratio of medians |\n"
       << "|---|---|---|---|---|---|---|---|\n";
    size_t all = 0, full = 0;
    // Follows the order given and leaves out sets without samples, such as the Chinese ones after
    // --latin-only.
    for (const auto& k : order) {
        auto o = ours.find(k);
        if (o == ours.end() || !o->second.n) continue;
        // at() would throw for an unknown set. It holds because recognise() in main counts the
        // call before it adds to the set's score.
        all += calls.calls.at(k);
        full += calls.full.count(k) ? calls.full.at(k) : 0;
        md << "| " << k << " | " << fmt("%.1f%%", calls.share(calls.full, k)) << " | "
           << fmt("%.1f%%", calls.share(calls.single, k)) << " | " << fmt("%.0f us | %.0f us", o->second.pct(0.5), o->second.pct(0.99));
        // The digits and letters are not given to zinnia, so their rows end in dashes.
        auto t = theirs.find(k);
        if (t != theirs.end() && t->second.n)
            md << " | " << fmt("%.0f us | %.0f us", t->second.pct(0.5), t->second.pct(0.99)) << " | "
               << fmt("%.2f", o->second.pct(0.5) / t->second.pct(0.5)) << " |\n";
        else
            md << " | - | - | - |\n";
    }
    md << "\nCalls with 8 candidates over every set: " << fmt("%.1f%%", all ? 100.0 * full / all : 0) << ".";
    if (calls.longOurs.n && calls.longTheirs.n)
        md << " Characters of 15 strokes or more (Chinese sets, " << calls.longOurs.n << " calls): median "
           << fmt("%.0f us against zinnia's %.0f us, ratio %.2f", calls.longOurs.pct(0.5), calls.longTheirs.pct(0.5),
                  calls.longOurs.pct(0.5) / calls.longTheirs.pct(0.5))
           << ".";
    // 0 means that callgrind did not run or was not asked for, and the sentence is left out.
    if (instr > 0)
        md << " Instructions per character: " << fmt("%.1f M", instr / 1e6) << " (callgrind, inside `iHCR_Recognize`, "
           << instrChars << " plain Chinese characters).";
    md << "\n\nModels, through the C interface on the ink of the option-bit table (top-1 / top-8; a model\n"
       << "taken out of the loaded engine; the geometric model serves the text-line mode only):\n\n"
       << "| models | Chinese | joined | reordered | digits and letters | 8 candidates |\n|---|---|---|---|---|---|\n";
    // One row for each variant that modelRows could load, four at most.
    for (const ModelRow& r : models) {
        md << "| " << r.what;
        for (int g = 0; g < 4; g++) md << " | " << fmt("%.2f%% / %.2f%%", r.top1[g], r.top8[g]);
        md << " | " << fmt("%.1f%%", r.full) << " |\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The resource path is relative, so the bench expects to be started from build/bin unless
    // --resource says otherwise.
    std::string resource = "../lib/quorvex/Quorvex.dat", hanzi = HWR_HANZI_DIR, docs = HWR_DOCS_FILE;
    int perChar = 2, perForm = 20; // samples a written form
    int perScript = 4;             // --per-script N: samples a template of the Cyrillic and Vietnamese letters
    std::string words = "/usr/lib/python3/dist-packages/jieba/dict.txt";
    int icount = 0, icountChars = 300;           // --icount N: the callgrind run itself; --instr-chars N
    unsigned icountRange = 0x8000030F;           // --range R: the range of the --icount run (another UI's)
    std::string dumpPath;                        // --dump FILE: every call's candidates, to compare engines
    bool misses = false, latinOnly = false, noZinnia = false; // --misses lists the wrong first candidates of digits and letters
    // Switches without a value are tested first. The test for a last argument then stands before
    // the options that read argv[++i], so these do not read past the end. An option that lacks its
    // value ends the parsing, and an unknown word is passed over.
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--misses")) misses = true;
        else if (!std::strcmp(argv[i], "--latin-only")) latinOnly = true; // quick looks, docs left alone
        else if (!std::strcmp(argv[i], "--no-zinnia")) noZinnia = true;
        else if (i + 1 >= argc) break;
        else if (!std::strcmp(argv[i], "--resource")) resource = argv[++i];
        else if (!std::strcmp(argv[i], "--per-char")) perChar = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--docs")) docs = argv[++i];
        else if (!std::strcmp(argv[i], "--words")) words = argv[++i];
        else if (!std::strcmp(argv[i], "--forms")) perForm = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--per-script")) perScript = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--icount")) icount = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--instr-chars")) icountChars = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--range")) icountRange = (unsigned)std::strtoul(argv[++i], nullptr, 0);
        else if (!std::strcmp(argv[i], "--dump")) dumpPath = argv[++i];
    }
    std::ifstream f(resource, std::ios::binary);
    if (!f) {
        std::printf("hwr bench: no resource at %s (build the hwr-resource target)\n", resource.c_str());
        return 1;
    }
    std::vector<char> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Looks for the four bytes in the raw image, without the terminating zero. The result only
    // decides a remark in the option table.
    const char hmmName[] = "hmm\n";
    const bool hasHmm = std::search(image.begin(), image.end(), hmmName, hmmName + 4) != image.end();
    if (iHCR_Init(image.data(), (int)image.size()) != 0) {
        std::printf("hwr bench: iHCR_Init failed\n");
        return 1;
    }
    iHCR_LoadUserDict(nullptr, 0);
    iHCR_SetParam(2, 4096);
    iHCR_SetParam(0, 0x8000030F);

    // held-out sets: other seeds and other variation settings than the builder's
    SynthParams plain; // every field set here: the builder's defaults may change
    plain.scale = 0.12f;
    plain.strokeScale = 0.08f;
    plain.strokeRotate = 0.06f;
    plain.bend = 0.025f;
    plain.component = 0.0f;
    plain.pSplit = 0.03f;
    plain.pReverse = 0.06f;
    plain.jitter = 0.8f;
    plain.rotate = 0.10f;
    plain.shear = 0.12f;
    plain.elastic = 0.035f;
    plain.strokeShift = 0.025f;
    plain.pJoin = 0.1f;
    plain.pReorder = 0.2f;
    // Stands after the engine and the plain parameters are set up and before any set is made, so a
    // counting run does nothing but the recognition it is meant to count.
    if (icount > 0) {
        iHCR_SetParam(0, icountRange);
        return recogniseForCount(hanzi, icount, plain) > 0 ? 0 : 1;
    }
    std::FILE* dump = dumpPath.empty() ? nullptr : std::fopen(dumpPath.c_str(), "w");
    CallStats calls;
    // Starts from the plain settings and raises six of them, so the fields not named here stay
    // equal in both.
    SynthParams hard = plain;
    hard.strokeShift = 0.06f;
    hard.strokeScale = 0.25f;
    hard.strokeRotate = 0.2f;
    hard.bend = 0.08f;
    hard.component = 0.2f;
    hard.elastic = 0.05f;
    std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    std::map<std::string, Score> ours, theirs;
    std::vector<std::string> order = { "Chinese (GB2312 level 1)", "Chinese, joined", "Chinese, split",
                                       "Chinese, reordered", "Chinese, harder shapes", "digits", "letters" };
    std::string missTag;
    std::map<std::string, Score> strict;  // letters and digits: only the written code or its case twin
    // One feature for each printable ASCII character, at index code - 32. The table is refilled
    // for each font, so it is valid only for samples of the font in hand.
    std::vector<std::vector<int>> fontFeatures(95);
    Zinnia z;
    // With --no-zinnia the library is not even loaded.
    bool haveZinnia = !noZinnia && z.load("/usr/share/tegaki/models/zinnia/handwriting-zh_CN.model");
    // Ink kept for the option-bit table: its group (0 Chinese, 1 joined, 2 reordered, 3 digits
    // and letters), the written code and the points.
    struct KeptInk {
        int group;
        uint32_t code;
        std::vector<hwr_inkpt_t> points;
    };
    std::vector<KeptInk> optionInk;
    // Runs one sample through the engine, and for Chinese ink through zinnia, and books it under
    // its set. The written code, the scores, the dump and the kept ink are handled here, so a
    // caller only makes the ink. keepAs is the group for the later tables, or -1 to keep nothing.
    auto recognise = [&](const std::string& set, uint32_t code, CInkSynth& syn, const Ink& ink, bool cjk,
                         int keepAs = -1) {
        std::vector<hwr_inkpt_t> points = syn.toPoints(ink);
        std::vector<int16_t> pts = CInkSynth::toApiPoints(points);
        if (keepAs >= 0) optionInk.push_back({ keepAs, code, points });
        unsigned short out[16];
        // The clock covers the engine call alone. Making the points and converting them is done
        // before it starts.
        double t0 = nowUs();
        int n = iHCR_Recognize((const iHCR_POINT_T*)pts.data(), (int)(pts.size() / 2), out, 8);
        double t = nowUs() - t0;
        calls.add(set, n);
        dumpCall(dump, set, code, out, n);
        const int strokes = strokeCount(pts);
        // Rank 0 is a filler here: only the time is wanted.
        if (cjk && strokes >= 15) calls.longOurs.add(0, t);
        int rank = -1;
        for (int i = 0; i < n; i++)
            if (sameShape(out[i], code)) {
                rank = i;
                break;
            }
        if (!cjk) {
            strict[set].add(rank, t);
            // in some fonts I, l and | are one and the same bar: an answer whose own glyph in
            // the written font has the very same shape counts as the written character
            if (rank != 0 && n > 0 && out[0] > 32 && out[0] < 127 && !fontFeatures[out[0] - 32].empty() &&
                fontFeatures[out[0] - 32] == fontFeatures[code - 32])
                rank = 0;
        }
        ours[set].add(rank, t);
        if (misses && !cjk && rank != 0)
        {
            std::fprintf(stderr, "miss %s %s: %c rank %d, read", set.c_str(), missTag.c_str(), (char)code, rank);
            for (int i = 0; i < n; i++) std::fprintf(stderr, out[i] < 128 ? " %c" : " U+%04X", out[i]);
            std::fprintf(stderr, "\n");
        }
        // From here on the sample is zinnia's, and its Chinese model is asked about Chinese
        // characters only.
        if (!cjk || !haveZinnia) return;
        // zinnia takes the ink on a square writing box of the given size: centre it there
        int l = 32767, t2 = 32767, rr = -32768, b = -32768;
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
            // The markers are no coordinates. Counting them would pull the left and top edge to
            // -1.
            if (pts[i] == -1 && pts[i + 1] == -1) continue;
            l = std::min<int>(l, pts[i]);
            rr = std::max<int>(rr, pts[i]);
            t2 = std::min<int>(t2, pts[i + 1]);
            b = std::max<int>(b, pts[i + 1]);
        }
        // The longer side plus a fifth, so the ink has a margin. Ink 200 wide and 100 high gives a
        // side of 241 and offsets of 20 and 70 from its left and top edge, which puts it in the
        // middle. The + 1 keeps the side above 0 for a single dot.
        int side = std::max(rr - l, b - t2) * 12 / 10 + 1;
        int ox = (side - (rr - l)) / 2 - l, oy = (side - (b - t2)) / 2 - t2;
        void* ch = z.charNew();
        z.setWidth(ch, (size_t)side);
        z.setHeight(ch, (size_t)side);
        // zinnia takes points with the number of their stroke, so a marker turns into a step of
        // this number and is not passed on.
        size_t stroke = 0;
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
            if (pts[i] == -1 && pts[i + 1] == -1) {
                stroke++;
                continue;
            }
            z.add(ch, stroke, pts[i] + ox, pts[i + 1] + oy);
        }
        // Like ours, the time leaves out the building of the character and covers the
        // classification alone.
        t0 = nowUs();
        void* r = z.classify(z.rec, ch, 8);
        t = nowUs() - t0;
        int zr = -1;
        // A null result counts as no candidates, and the rank stays -1.
        for (size_t i = 0; r && i < z.size(r); i++)
            if (utf8First(z.value(r, i)) == code) {
                zr = (int)i;
                break;
            }
        theirs[set].add(zr, t);
        if (strokes >= 15) calls.longTheirs.add(0, t);
        // The result and the character both belong to this code and are destroyed for each sample.
        if (r) z.resultDestroy(r);
        z.charDestroy(ch);
    };
    // Shape-varied writing by kind: the harder shapes' variation and one change of how the
    // character is written (only characters the kind fits: a water radical, a top and a bottom
    // component). Not counted in the candidate-row figures.
    static const SynthKind shapeKinds[] = { kSynthSwapped, kSynthLast, kSynthWater, kSynthApart };
    // In the same order as shapeKinds. The index into both is also the key of byKind, so a new
    // kind needs an entry in each list and a larger bound in the loop that calls recogniseKind.
    static const char* const shapeKindName[] = { "a swapped stroke pair", "a stroke written last", "cursive 氵",
                                                 "top and bottom apart" };
    std::map<int, Score> byKind;
    // Like recognise(), but it demands the very code that was written and not just its shape, does
    // not ask zinnia and stays out of the dump. The time is passed as 0, so the times in byKind
    // mean nothing.
    auto recogniseKind = [&](int k, uint32_t code, const Ink& tmpl, uint64_t seed) {
        CInkSynth syn(seed, hard);
        std::vector<int16_t> pts = CInkSynth::toApiPoints(syn.toPoints(syn.generate(tmpl, shapeKinds[k])));
        unsigned short out[16];
        int n = iHCR_Recognize((const iHCR_POINT_T*)pts.data(), (int)(pts.size() / 2), out, 8);
        int rank = -1;
        for (int j = 0; j < n && rank < 0; j++)
            if (out[j] == code) rank = j;
        byKind[k].add(rank, 0);
    };
    size_t missing = 0;
    for (size_t i = 0; i < level1.size() && !latinOnly; i++) {
        Ink tmpl;
        // Characters without stroke data are left out of every Chinese set, and their number is
        // reported at the end.
        if (!CTemplateSet::loadHanzi(hanzi, level1[i], tmpl)) {
            missing++;
            continue;
        }
        uint32_t c = level1[i];
        for (int s = 0; s < perChar; s++) {
            // The factor 31 gives different seeds to all samples as long as there are at most 31
            // for a character. Only the first sample of every fourth character is kept for the
            // option and model tables.
            CInkSynth syn(0xBE7C4000ull + i * 31 + (uint64_t)s, plain);
            recognise(order[0], c, syn, syn.generate(tmpl, kSynthPlain), true, i % 4 == 0 && s == 0 ? 0 : -1);
        }
        { // every character once in each kind: about 3,700 samples a set, for figures within +-0.3%
            CInkSynth syn(0x5EED0000ull + i, plain);
            recognise(order[1], c, syn, syn.generate(tmpl, kSynthJoined), true, i % 4 == 0 ? 1 : -1);
            recognise(order[2], c, syn, syn.generate(tmpl, kSynthSplit), true);
            recognise(order[3], c, syn, syn.generate(tmpl, kSynthReordered), true, i % 4 == 0 ? 2 : -1);
            // A generator of its own, because the harder settings are given when it is
            // constructed.
            CInkSynth hs(0x4A4D0000ull + i, hard);
            recognise(order[4], c, hs, hs.generate(tmpl), true);
            // A kind is skipped where it does not fit the character, so the kinds have different
            // numbers of samples.
            for (int k = 0; k < 4; k++)
                if (CInkSynth::applies(tmpl, shapeKinds[k])) recogniseKind(k, c, tmpl, 0x5A4B0000ull + i * 8 + (uint64_t)k);
        }
    }
    static const char* fonts[] = { "futural.jhf", "timesr.jhf", "cursive.jhf" };
    size_t leftOut = 0;
    for (const char* fn : fonts) {
        std::vector<Ink> g;
        // A font that is not installed is passed over, and the sets get smaller by its samples.
        if (!CTemplateSet::loadHershey(std::string("/usr/share/hershey-fonts/") + fn, g)) continue;
        // Must be refilled before the font's first sample, since recognise() compares against the
        // glyphs of the font being written.
        for (size_t k = 0; k < 95 && k < g.size(); k++) fontFeatures[k] = plainFeature(g[k]);
        // The range from 0 to z also contains punctuation, which the test below skips.
        for (uint32_t c = '0'; c <= 'z'; c++) {
            bool digit = c <= '9', letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!digit && !letter) continue;
            if (g[c - 32].strokes.empty()) { // a glyph no one writes so: the template set leaves it out
                leftOut++;
                continue;
            }
            for (int s = 0; s < 10; s++) {
                // s * 7 reaches 63 at most and stays below the step of 131 between characters, so
                // within a font no two samples share a seed.
                CInkSynth syn(0x1A7100ull + c * 131 + (uint64_t)s * 7 + (uint64_t)(fn[0]), plain);
                // Names the font and sample in the list of misses, so it has to be set before the
                // call.
                missTag = std::string(fn) + "#" + std::to_string(s);
                // Samples 0, 3, 6 and 9 go into group 3, four of the ten.
                recognise(digit ? "digits" : "letters", c, syn, syn.generate(g[c - 32]), false, s % 3 == 0 ? 3 : -1);
            }
        }
    }
    // the common ways of writing, the rules against them, frequent characters first
    CLatinCheck::Figures formFig[3];
    std::string formsMd = CLatinCheck::formSets(perForm, misses, formFig);
    std::string rulesMd = CLatinCheck::ruleRefusals(perForm, misses);
    // Stays 0 with --latin-only, where the check is not run and the matching target is not judged
    // either.
    size_t frequentLost = 0;
    std::string frequentMd = latinOnly ? "" : CLatinCheck::frequentFirst(hanzi, words, 500, 4, &frequentLost);
    // the letters of the Russian and Vietnamese UI, with their ranges
    const CScriptCheck::Result scripts = CScriptCheck::run("/usr/share/hershey-fonts", perScript, misses, plain);
    // modelRows opens and closes a session of its own for each variant, so this one ends first.
    iHCR_Exit();
    if (dump) std::fclose(dump);
    // The kept ink is stored in the classifier's own point type. The C interface takes pairs of
    // 16-bit numbers with markers, so it is converted here.
    std::vector<ModelInk> modelInk;
    for (const auto& k : optionInk) modelInk.push_back({ k.group, k.code, CInkSynth::toApiPoints(k.points) });
    const std::vector<ModelRow> models = modelRows(image, modelInk);
    const double instr = icountChars > 0 ? instructionsPerChar(argv[0], resource, icountChars) : 0;
    // The HMM rescoring stage (options bit 0) and its fusion weighting by ink length (bit 12),
    // each on and off, through the engine's classifier itself: the C interface always sets
    // bit 0 and the character mode bit 12. On the ink kept above: every 4th character of the
    // Chinese sets, every 3rd sample of the digits and letters.
    const unsigned optionRows[] = { 0x1001u, 0x0001u, 0x1000u, 0x0000u };
    std::vector<std::vector<double>> optionTop1;
    // modelRows has closed the engine, so its working memory and models are set up again by hand,
    // without the C interface that would force the option bits.
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, nullptr);
    const bool classifierUp =
        hwr_resource_load(hwr_instance(), (const uint8_t*)image.data(), (int32_t)image.size()) > 0; // models loaded
    hwr_cls_t* cls = hwr_classifier(hwr_instance());
    for (unsigned opt : optionRows) {
        // Without a loaded classifier the table gets no rows, and the loop that prints it follows
        // the number of rows.
        if (!classifierUp || !cls) break;
        // The top byte names the setting and the lower bits carry its value, so the second call
        // sets the option bits of this row.
        hwr_cls_set_option(cls, 0x01000000u | 0x0000030Fu);
        hwr_cls_set_option(cls, 0x02000000u | opt);
        hwr_cls_set_option(cls, 0x03000000u | 16u);
        size_t n[4] = { 0, 0, 0, 0 }, ok[4] = { 0, 0, 0, 0 };
        for (const KeptInk& k : optionInk) {
            uint32_t out[16];
            int32_t dist[16];
            int32_t got = hwr_cls_classify(cls, k.points.data(), (int32_t)k.points.size(), 16, out, dist);
            n[k.group]++;
            // Short-circuits when nothing was returned, as out[0] is not filled then.
            ok[k.group] += got > 0 && sameShape(out[0], k.code);
        }
        std::vector<double> row;
        for (int k = 0; k < 4; k++) row.push_back(n[k] ? 100.0 * ok[k] / n[k] : 0);
        optionTop1.push_back(row);
    }

    std::ostringstream md;
    // The heading has to stay equal to head further down, or the next run would not find its
    // section and would append a second one.
    md << "## Handwriting recognition accuracy (`hwr_accuracy`)\n\n"
       << "`./hmi bench hwr_accuracy`. The built resource (" << image.size()
       << " bytes) through\n`iHCR_Recognize` with the HMI's settings (mode 4096, range 0x8000030F, options 1), on\n"
       << "held-out synthetic handwriting made from the same templates with other seeds and other\n"
       << "variation settings than the builder's (every set has some reversed stroke directions, about\n"
       << "6% of the strokes). Rank = position of the written character in the answer (at most 8 codes);\n"
       << "letters count case-insensitively where the shapes coincide (c k o p s u v w x z, 0/o/O).\n"
       << "zinnia: Debian's zinnia with tegaki's Simplified Chinese model (26.8 MB) on the same ink in the\n"
       << "same run; it follows stroke order and direction, which the joined, split and reordered sets\n"
       << "break on purpose.\n"
       << "Targets: Chinese top-1 >= 99% and top-8 >= 99.9%, joined or reordered >= 97% top-1, digits\n"
       << "and letters >= 97% top-1, median time <= 1/3 of zinnia's, resource <= 8 MB.\n\n"
       << "| Set | samples | top-1 | top-8 | zinnia top-1 | zinnia top-8 |\n|---|---|---|---|---|---|\n";
    for (const auto& k : order) {
        // operator[] creates an empty score for a set that was not run, and the test on n then
        // drops it from the table.
        const Score& s = ours[k];
        if (!s.n) continue;
        md << "| " << k << " | " << s.n << " | " << fmt("%.2f%%", s.p1()) << " | " << fmt("%.2f%%", s.p8());
        auto it = theirs.find(k);
        if (it != theirs.end() && it->second.n)
            md << " | " << fmt("%.2f%%", it->second.p1()) << " | " << fmt("%.2f%%", it->second.p8()) << " |\n";
        else
            md << " | - | - |\n";
    }
    if (!byKind.empty()) {
        md << "\nShape-varied writing by kind (the harder shapes' variation and one change of how the\n"
           << "character is written; each level-1 character the kind fits, once):\n\n"
           << "| Kind | samples | top-1 | top-8 |\n|---|---|---|---|\n";
        for (const auto& e : byKind)
            md << "| " << shapeKindName[e.first] << " | " << e.second.n << " | " << fmt("%.2f%%", e.second.p1())
               << " | " << fmt("%.2f%%", e.second.p8()) << " |\n";
    }
    md << "\nDigits and letters count an answer as right when its own glyph in the written font has exactly the\n"
       << "written glyph's shape (the engine's direction features are equal: I, l and | in the sans and serif\n"
       << "fonts). Counting only the written code and its case twin: digits "
       << fmt("%.2f%%, letters %.2f%%.\n", strict["digits"].p1(), strict["letters"].p1());
    md << scripts.markdown;
    md << "\n" << formsMd << "\n" << frequentMd;
    md << "\nOption bits, through the engine's classifier (the C interface always sets bit 0, and the\n"
       << "character mode bit 12); top-1 on every 4th character of the plain, joined and reordered sets and\n"
       << "every 3rd sample of the digits and letters, strictly counted"
       << (hasHmm ? "" : "; this resource has no HMM model, so bits 0 and 12 change nothing") << ":\n\n"
       << "| options | HMM stage (bit 0) | fusion by ink length (bit 12) | Chinese | joined | reordered | digits and letters |\n"
       << "|---|---|---|---|---|---|---|\n";
    // Row r belongs to optionRows[r], since the rows were added in that order. The options column
    // prints in decimal: 4097, 1, 4096 and 0.
    for (size_t r = 0; r < optionTop1.size(); r++)
        md << "| " << optionRows[r] << " | " << ((optionRows[r] & 1) ? "on" : "off") << " | "
           << ((optionRows[r] & 0x1000) ? "on" : "off") << " | " << fmt("%.2f%%", optionTop1[r][0]) << " | "
           << fmt("%.2f%%", optionTop1[r][1]) << " | " << fmt("%.2f%%", optionTop1[r][2]) << " | "
           << fmt("%.2f%%", optionTop1[r][3]) << " |\n";
    // A reference into the map. Later lookups may insert sets, but std::map keeps references to
    // its elements valid.
    const Score& cs = ours[order[0]];
    md << "\nTime per character (Chinese set): median " << fmt("%.0f us, p99 %.0f us", cs.pct(0.5), cs.pct(0.99));
    if (haveZinnia && theirs[order[0]].n) {
        const Score& zs = theirs[order[0]];
        md << "; zinnia median " << fmt("%.0f us, p99 %.0f us", zs.pct(0.5), zs.pct(0.99))
           << "; ratio of medians (ours / zinnia) " << fmt("%.2f", cs.pct(0.5) / zs.pct(0.5));
    } else {
        md << "; zinnia not available";
    }
    md << ".\n";
    writeRowSection(md, order, ours, theirs, calls, instr, icountChars, models);
    // the targets, reached or not
    std::vector<std::string> yes, no;
    // Sorts a target into one of the two lists with its measured figure. It changes neither the
    // flow nor the exit code.
    auto judge = [&](bool ok, const std::string& what) { (ok ? yes : no).push_back(what); };
    judge(cs.p1() >= 99.0, fmt("Chinese top-1 (%.2f%%)", cs.p1()));
    judge(cs.p8() >= 99.9, fmt("Chinese top-8 (%.2f%%)", cs.p8()));
    judge(ours[order[1]].p1() >= 97.0, fmt("joined top-1 (%.2f%%)", ours[order[1]].p1()));
    judge(ours[order[3]].p1() >= 97.0, fmt("reordered top-1 (%.2f%%)", ours[order[3]].p1()));
    // Not judged with --latin-only, where this set has no samples.
    if (!latinOnly) {
        judge(ours[order[4]].p1() >= 98.0, fmt("harder shapes top-1 (%.2f%%)", ours[order[4]].p1()));
        judge(ours[order[4]].p8() >= 99.9, fmt("harder shapes top-8 (%.2f%%)", ours[order[4]].p8()));
    }
    judge(ours["digits"].p1() >= 97.0, fmt("digits top-1 (%.2f%%)", ours["digits"].p1()));
    judge(ours["letters"].p1() >= 97.0, fmt("letters top-1 (%.2f%%)", ours["letters"].p1()));
    judge(formFig[0].pStrict() >= 97.0, fmt("written letters strict top-1 (%.2f%%)", formFig[0].pStrict()));
    judge(formFig[1].pStrict() >= 99.0, fmt("written digits top-1 (%.2f%%)", formFig[1].pStrict()));
    judge(formFig[2].pShape() >= 95.0, fmt("written punctuation top-1 (%.2f%%)", formFig[2].pShape()));
    if (!latinOnly)
        judge(frequentLost == 0, fmt("no frequent character losing first place to a symbol or a rare character (%.0f)", (double)frequentLost));
    judge(scripts.cyrillic.p1() >= 97.0, fmt("Cyrillic top-1 (%.2f%%)", scripts.cyrillic.p1()));
    judge(scripts.cyrillic.p8() >= 99.5, fmt("Cyrillic top-8 (%.2f%%)", scripts.cyrillic.p8()));
    judge(scripts.twinsRussian.p1() >= 99.0, fmt("Cyrillic first on same-shape pairs (%.2f%%)", scripts.twinsRussian.p1()));
    judge(scripts.vietnamese.p1() >= 95.0, fmt("Vietnamese top-1 (%.2f%%)", scripts.vietnamese.p1()));
    judge(scripts.vietnamese.p8() >= 99.0, fmt("Vietnamese top-8 (%.2f%%)", scripts.vietnamese.p8()));
    judge(scripts.foreignInHmi == 0, fmt("no Cyrillic or Vietnamese letter with the HMI's range (%.0f)", (double)scripts.foreignInHmi));
    if (haveZinnia && theirs[order[0]].n)
        judge(cs.pct(0.5) * 3 <= theirs[order[0]].pct(0.5), "median time against zinnia");
    {
        size_t all = 0, full = 0;
        // Sums over every set that went through recognise(). The shape kinds are not among them.
        for (const auto& e : calls.calls) all += e.second;
        for (const auto& e : calls.full) full += e.second;
        // Whole numbers keep the limit exact: 950 of 1000 gives 95000 on both sides and passes.
        judge(full * 100 >= all * 95, fmt("8 candidates in 95%% of the calls (%.1f%%)", all ? 100.0 * full / all : 0));
        if (instr > 0) judge(instr <= 12e6, fmt("instructions per character <= 12 M (%.1f M)", instr / 1e6));
        if (haveZinnia && theirs[order[0]].n)
            judge(cs.pct(0.5) * 5 <= theirs[order[0]].pct(0.5), "median time <= 1/5 of zinnia's");
        if (calls.longOurs.n && calls.longTheirs.n)
            judge(calls.longOurs.pct(0.5) * 3 <= calls.longTheirs.pct(0.5), "15 strokes or more <= 1/3 of zinnia's");
    }
    // The limit is 8388608 bytes, and the figure is printed in units of 1048576 bytes to match.
    judge(image.size() <= 8u * 1024 * 1024, fmt("resource size (%.1f MB)", image.size() / 1048576.0));
    // Puts a comma before each entry but the first, and gives "none" for an empty list so that the
    // sentence stays whole.
    auto join = [](const std::vector<std::string>& v) {
        std::string r;
        for (size_t i = 0; i < v.size(); i++) r += (i ? ", " : "") + v[i];
        return r.empty() ? std::string("none") : r;
    };
    md << "\nTargets reached: " << join(yes) << ". Not reached: " << join(no) << ".\n";
    if (leftOut)
        md << "\n" << leftOut << (leftOut == 1 ? " glyph" : " glyphs") << " of these fonts (letters and digits) "
           << (leftOut == 1 ? "is" : "are") << " drawn in a way the plausibility rules\nrefuse even after joining "
           << "strokes; the template set leaves " << (leftOut == 1 ? "it" : "them")
           << " out of the model and the sets.\n";
    if (missing) md << "\n" << missing << " level-1 characters have no stroke data and are not in the sets.\n";
    md << "\n" << rulesMd;
    std::string text = md.str();
    std::printf("%s", text.c_str());

    // replace this bench's section of docs/benchmarks.md (or append it)
    std::ifstream in(docs);
    std::stringstream cur;
    // A docs file that does not exist gives an empty text, and the section is then written into a
    // new file.
    if (in) cur << in.rdbuf();
    std::string all = cur.str(), head = "## Handwriting recognition accuracy (`hwr_accuracy`)";
    size_t a = all.find(head);
    if (a == std::string::npos) {
        if (!all.empty() && all.back() != '\n') all += "\n";
        all += "\n" + text;
    } else {
        // The section ends where the next heading of the same level starts. "\n## " needs the
        // space, so a "###" heading inside the section does not end it. substr(b) keeps the line
        // break before the next heading, and without a next heading the section runs to the end.
        size_t b = all.find("\n## ", a + head.size());
        all = all.substr(0, a) + text + (b == std::string::npos ? "" : all.substr(b));
    }
    // Quick runs lack some of the figures, so they print their text and leave the file alone. An
    // empty --docs does the same.
    if (!docs.empty() && !latinOnly && !noZinnia) {
        // Written beside the target and then renamed over it, so a reader sees the old text or the
        // new one and no half. The stream is checked after close, when buffered data has been
        // written out, and after a failure the old file stays.
        std::string tmp = docs + ".tmp";
        std::ofstream o(tmp);
        o << all;
        o.close();
        if (o) std::rename(tmp.c_str(), docs.c_str());
    }
    return 0;
}
