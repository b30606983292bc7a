// The builder's class prior and shape kinds. The prior's levels follow the word list's
// character frequencies (the most frequent class 0, 16 levels a factor e, Latin at the level
// of a fairly common character, unseen characters at the floor) and the engine reads them
// back as written. The shape kinds change what they say: two neighbouring strokes swapped, a
// stroke moved to the end, a water radical's three strokes written as one, the bottom
// component moved away from the top one; templates they do not fit are told apart.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CharLm.h"
#include "InkSynth.h"
#include "check.h"
#include "hwr_prior.h"
#include "hwrwriter.h"

namespace {

void checkPrior()
{
    char dir[] = "/tmp/hwr-prior-XXXXXX";
    CHECK(mkdtemp(dir) != nullptr);
    const std::string words = std::string(dir) + "/dict.txt";
    {
        std::ofstream f(words);
        f << "已经 1000 d\n自己 10 r\n已 10 d\n己 90 n\n巳 1 n\n";
    }
    CCharLm lm;
    CHECK(lm.load(words));
    // counts: 已 1010, 经 1000, 自 10, 己 100, 巳 1
    hwrw_buf_t b;
    hwrw_init(&b);
    const std::vector<uint32_t> codes = { 0x5DF3u /* 巳 */, 'A', 0x5DF2u /* 已 */, 0x5DF1u /* 己 */, 0x4E00u /* 一, unseen */,
                                          0x0416u /* Cyrillic Zhe */, 0x1EA1u /* Vietnamese a with dot below */ };
    size_t weightAt = lm.writePrior(&b, codes, 32);
    CHECK(!b.failed);
    CHECK(b.len > 8 && std::string((const char*)b.data, 4) == "pri\n");
    hwr_prior_t p;
    CHECK_EQ(hwr_prior_parse(&p, b.data + 8, (int32_t)b.len - 8), 0);
    CHECK_EQ(p.weight, 32);
    CHECK_EQ(p.count, 7);
    const double total = 1010 + 100 + 1; // the classes' own counts
    auto level = [&](double prob) { return (int32_t)std::lround(16 * std::log(1010 / total / prob)); };
    const struct {
        uint32_t code;
        int32_t level;
    } rows[] = {
        { 0x5DF2u, 0 },                         // the most frequent class
        { 0x5DF1u, level(100 / total) },        // a factor 10.1: 37
        { 0x5DF3u, level(1 / total) },          // 111
        { 0x4E00u, level(0.5 / total) },        // unseen: half a count
        { 'A', level(1.0 / 3000) },             // Latin as a fairly common character
        { 0x0416u, level(1.0 / 3000) },         // and the other scripts' letters, which the word list lacks
        { 0x1EA1u, level(1.0 / 3000) },
        { 0x4E8Cu, 0 },                         // not a class: no entry, no cost
    };
    for (const auto& r : rows) {
        if (hwr_prior_cost(&p, r.code) != r.level * 2) std::fprintf(stderr, "prior of U+%04X\n", (unsigned)r.code);
        CHECK_EQ(hwr_prior_cost(&p, r.code), r.level * 2); // weight 32: two units a level
    }
    hwrw_patch_i32(&b, weightAt, 0);
    CHECK_EQ(hwr_prior_parse(&p, b.data + 8, (int32_t)b.len - 8), 0);
    CHECK_EQ(hwr_prior_cost(&p, 0x5DF3u), 0);
    hwrw_release(&b);
    unlink(words.c_str());
    rmdir(dir);
}

Stroke line(float x0, float y0, float x1, float y1) { return { { x0, y0 }, { x1, y1 } }; }

bool near(const InkPt& a, const InkPt& b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; }

void checkKinds()
{
    // 汁-like: a water radical (dot, dot, rising tick at the left) and a cross at the right
    Ink water;
    water.strokes = { line(10, 10, 20, 20), line(8, 40, 18, 50), line(5, 90, 25, 60), line(40, 40, 100, 40),
                      line(70, 5, 70, 100) };
    // 二-like over 口-like: a top and a bottom component no stroke crosses between
    Ink stacked;
    stacked.strokes = { line(20, 10, 80, 10), line(10, 35, 90, 35), line(25, 60, 25, 100), line(30, 60, 75, 60),
                        line(75, 65, 75, 100), line(28, 100, 72, 100) };
    // a tall cross: every line through the middle crosses the stem
    Ink cross;
    cross.strokes = { line(10, 50, 90, 50), line(50, 5, 50, 95), line(20, 80, 80, 80) };
    CHECK(CInkSynth::applies(water, kSynthWater));
    CHECK(!CInkSynth::applies(stacked, kSynthWater));
    CHECK(CInkSynth::applies(stacked, kSynthApart));
    CHECK(!CInkSynth::applies(cross, kSynthApart));
    CHECK(!CInkSynth::applies(Ink{ { line(0, 0, 10, 10), line(0, 10, 10, 0) }, 0 }, kSynthLast));

    SynthParams still; // no variation: the kind alone changes the ink (plain ink is the template, centred)
    still.rotate = still.shear = still.scale = still.elastic = still.strokeShift = still.strokeScale = 0;
    still.strokeRotate = still.bend = still.pReverse = 0;
    for (int seed = 0; seed < 8; seed++) {
        CInkSynth synth(seed, still);
        const Ink pw = synth.generate(water, kSynthPlain), ps = synth.generate(stacked, kSynthPlain);
        const Ink pc = synth.generate(cross, kSynthPlain);
        Ink w = synth.generate(water, kSynthWater);
        CHECK_EQ(w.strokes.size(), water.strokes.size() - 2);
        CHECK(near(w.strokes[0].front(), pw.strokes[0].front())); // from the first dot's start
        CHECK(near(w.strokes[0].back(), pw.strokes[2].back()));   // to the tick's end
        CHECK(near(w.strokes[1].front(), pw.strokes[3].front()));
        Ink s = synth.generate(stacked, kSynthApart);
        CHECK_EQ(s.strokes.size(), stacked.strokes.size());
        CHECK(near(s.strokes[1].front(), ps.strokes[1].front())); // the top component stays
        CHECK(s.strokes[3].front().y - ps.strokes[3].front().y >= 0.08f * 90 - 1); // the bottom one moves down
        Ink sw = synth.generate(water, kSynthSwapped);
        int moved = 0;
        for (size_t i = 0; i < sw.strokes.size(); i++) moved += !near(sw.strokes[i].front(), pw.strokes[i].front());
        CHECK_EQ(moved, 2); // two strokes trade places
        Ink last = synth.generate(cross, kSynthLast);
        CHECK_EQ(last.strokes.size(), cross.strokes.size());
        CHECK(near(last.strokes[1].front(), pc.strokes[2].front())); // the third stroke moves up
        CHECK(!near(last.strokes.back().front(), pc.strokes[2].front())); // an earlier one comes last
    }
}

} // namespace

int main()
{
    checkPrior();
    checkKinds();
    CHECK_DONE();
}
