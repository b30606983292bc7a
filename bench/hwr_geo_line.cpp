// Benchmark of the geometric model in the text-line mode (iHCR mode 8193): held-out
// synthetic lines (a seed of their own) of Chinese characters, and of Latin letters,
// digits and punctuation weighted to the pairs told apart by position (o/O/0, c/C, p/P,
// comma/apostrophe, ...), decoded with the built resource as it is and with its geo
// model passed over. Prints lines and characters right (strict: o for O is wrong).
// Usage: hwr_geo_line [resource file] [lines per group]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "LineCheck.h"
#include "LineSynth.h"
#include "TemplateSet.h"
#include "iHCR.h"

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : HWR_RESOURCE_FILE;
    const int count = argc > 2 ? std::atoi(argv[2]) : 300;
    std::ifstream f(file, std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // every third character of GB2312 level 1, then ASCII from the builder's five font styles
    std::vector<CharClass> classes;
    const std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    for (size_t i = 0; i < level1.size(); i += 3) {
        CharClass cc;
        cc.code = level1[i];
        Ink ink;
        if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, cc.code, ink)) continue;
        cc.templates.push_back(ink);
        classes.push_back(cc);
    }
    const size_t numCjk = classes.size();
    std::vector<std::vector<Ink>> fonts;
    for (const char* name : { "futural.jhf", "timesr.jhf", "cursive.jhf", "scripts.jhf", "rowmans.jhf" }) {
        std::vector<Ink> g;
        if (CTemplateSet::loadHershey(std::string("/usr/share/hershey-fonts/") + name, g)) fonts.push_back(g);
    }
    for (uint32_t c = 33; c <= 126 && !fonts.empty(); c++) {
        CharClass cc;
        cc.code = c;
        for (const auto& g : fonts)
            if (!g[c - 32].strokes.empty()) cc.templates.push_back(g[c - 32]);
        if (!cc.templates.empty()) classes.push_back(cc);
    }
    if (image.empty() || numCjk == 0 || classes.size() == numCjk) {
        std::printf("no resource at %s, or no templates under %s or the Hershey fonts\n", file, HWR_HANZI_DIR);
        return 1;
    }
    static const char* const groupName[2] = { "Chinese", "Latin, digits, punctuation" };
    std::vector<SynthLine> lines[2] = { CLineSynth::lines(classes, numCjk, kLineChinese, count, 424242),
                                        CLineSynth::lines(classes, numCjk, kLineLatin, count, 424243) };
    std::vector<char> without = image;
    const bool hadGeo = CLineCheck::dropModel(without, "geo");
    std::printf("resource %s (%s geo model), %d held-out lines a group\n", file, hadGeo ? "with a" : "without a", count);
    for (int pass = 0; pass < 2; pass++) {
        const std::vector<char>& img = pass ? image : without;
        if (pass && !hadGeo) break;
        if (iHCR_Init(img.data(), static_cast<int>(img.size())) != iHCR_OK) return 1;
        for (int g = 0; g < 2; g++) {
            const double t0 = nowMs();
            const LineScore sc = CLineCheck::decode(lines[g]);
            const double ms = (nowMs() - t0) / std::max(1, sc.lines);
            std::printf("%-28s %-13s lines right %5.1f%% of %d, characters right %5.1f%% of %d, %.1f ms a line\n",
                        groupName[g], pass ? "geo model" : "no geo model", sc.linePercent(), sc.lines,
                        sc.charPercent(), sc.chars, ms);
        }
        iHCR_Exit();
    }
    return 0;
}
