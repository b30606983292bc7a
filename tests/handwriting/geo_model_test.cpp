// The builder's geometric model on the reduced resource: written in a line next to a
// capital, a small letter at x-height lies nearer its own class than the tall one of
// the same shape and a tall one the reverse, a comma low on the line nearer the comma
// than the apostrophe and so on (geo distances through the engine, with the line
// centre and size its own segmenter estimates). And the resource with its geo model
// passed over still decodes Chinese lines in the text-line mode.
// Skipped (77) when the resource or the templates are not there.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LineCheck.h"
#include "LineSynth.h"
#include "TemplateSet.h"
#include "hwr_classifier.h"
#include "hwr_work.h"
#include "iHCR.h"

namespace {

int failures = 0;

void fail(const std::string& what)
{
    std::printf("FAILED: %s\n", what.c_str());
    failures++;
}

} // namespace

int main()
{
    std::ifstream f(HWR_RESOURCE_FILE, std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<Ink> font;
    if (image.empty() || !CTemplateSet::loadHershey("/usr/share/hershey-fonts/futural.jhf", font)) {
        std::printf("no resource at %s or no Hershey fonts\n", HWR_RESOURCE_FILE);
        return 77;
    }
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, nullptr);
    hwr_resource_load(hwr_instance(), reinterpret_cast<const uint8_t*>(image.data()), (int32_t)image.size());
    hwr_cls_t* cls = hwr_classifier(hwr_instance());
    if (!hwr_cls_model(cls, HWR_SLOT_GEO)) fail("the reduced resource has no geo model");

    // the character at index 1 of "H?xd", in lines of 10 seeds (size, slant, drift, spacing)
    struct Row {
        char written, nearer, farther;
        const char* what;
    };
    static const Row rows[] = {
        { 'o', 'o', 'O', "a small o" },      { 'O', 'O', 'o', "a tall O" },
        { 'c', 'c', 'C', "a small c" },      { 'C', 'C', 'c', "a tall C" },
        { 'p', 'p', 'P', "p with descender" }, { 'P', 'P', 'p', "P on the baseline" },
        { ',', ',', '\'', "a low comma" },   { '\'', '\'', ',', "a high apostrophe" },
        { '.', '.', '\'', "a low period" },  { '-', '-', '_', "a dash in the middle" },
    };
    for (const Row& r : rows) {
        const char text[] = { 'H', r.written, 'x', 'd' };
        std::vector<LineChar> line;
        for (char c : text) line.push_back({ (uint32_t)(uint8_t)c, &font[(uint8_t)c - 32] });
        int wins = 0, seeds = 0;
        for (uint64_t seed = 1; seed <= 10; seed++) {
            CLineSynth syn(seed * 101);
            std::vector<std::array<int16_t, HWR_GEO_DIM>> feats;
            if (!CLineSynth::geoFeatures(syn.write(line), feats) || feats.size() != 4) continue;
            int32_t near = 0, far = 0;
            if (hwr_cls_geo_distance(cls, feats[1].data(), (uint8_t)r.nearer, &near) != 0 ||
                hwr_cls_geo_distance(cls, feats[1].data(), (uint8_t)r.farther, &far) != 0)
                break;
            seeds++;
            wins += near < far;
        }
        std::printf("%-18s nearer '%c' than '%c' in %d of %d lines\n", r.what, r.nearer, r.farther, wins, seeds);
        if (seeds < 10 || wins < 8) fail(std::string(r.what) + " is not placed by the geo model");
    }

    // Chinese lines of the resource's own characters, with and without the geo model
    std::vector<CharClass> classes;
    const hwr_model_t* main = hwr_cls_model(cls, HWR_SLOT_GMM);
    for (int32_t c = 0; main && c < main->numLex && classes.size() < 200; c++) {
        CharClass cc;
        cc.code = hwr_class_code(main, c);
        Ink ink;
        if (cc.code < 0x80 || !CTemplateSet::loadHanzi(HWR_HANZI_DIR, cc.code, ink)) continue;
        cc.templates.push_back(ink);
        classes.push_back(cc);
    }
    if (classes.size() < 100) {
        std::printf("no templates under %s\n", HWR_HANZI_DIR);
        return 77;
    }
    const std::vector<SynthLine> lines = CLineSynth::lines(classes, classes.size(), kLineChinese, 30, 5151);
    std::vector<char> without = image;
    if (!CLineCheck::dropModel(without, "geo")) fail("no geo model to pass over");
    for (int pass = 0; pass < 2; pass++) {
        const std::vector<char>& img = pass ? without : image;
        if (iHCR_Init(img.data(), (int)img.size()) != iHCR_OK) {
            fail("the resource does not load");
            continue;
        }
        const bool geo = hwr_cls_model(hwr_classifier(hwr_instance()), HWR_SLOT_GEO) != nullptr;
        const LineScore sc = CLineCheck::decode(lines);
        std::printf("%s: %d/%d lines, %d/%d characters\n", pass ? "without the geo model" : "with the geo model",
                    sc.linesRight, sc.lines, sc.charsRight, sc.chars);
        if (geo != (pass == 0)) fail("the geo model is not where it should be");
        if (sc.lines < 30 || sc.linesRight * 100 < sc.lines * 70 || sc.charsRight * 100 < sc.chars * 90)
            fail(std::string("Chinese lines ") + (pass ? "without" : "with") + " the geo model decode badly");
        iHCR_Exit();
    }
    std::printf("%s\n", failures ? "failed" : "passed");
    return failures ? 1 : 0;
}
