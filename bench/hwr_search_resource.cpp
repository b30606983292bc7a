// Benchmark on the built resource: one character end to end (iHCR_Recognize, one character
// at a time, up to 8 codes, as the HMI asks) and a five-character line (the text-line mode,
// all lines), the characters written from the stroke templates the builder reads; plus
// iHCR_Predict of 8 codes after one character. Prints median, p90 and max per call, how
// many first candidates (first lines) are the written text, and the work-pool peak.
// Usage: hwr_search_resource [resource file]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "search_ink.h"
#include "hwr_work.h"

namespace {

double nowUs()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// right: how many of the runs gave the written text (prediction: gave any codes)
void report(const char* what, std::vector<double> t, const char* rightWord, int right, int runs, size_t points)
{
    std::sort(t.begin(), t.end());
    const hwr_pool_t* pool = hwr_work_pool(hwr_instance());
    std::printf("%-34s median %8.1f us  p90 %8.1f us  max %8.1f us  %s %d/%d  ", what, t[t.size() / 2],
                t[t.size() * 9 / 10], t.back(), rightWord, right, runs);
    if (points) std::printf("%zu points a call  ", points);
    std::printf("pool peak %d of %d bytes\n", pool->high, HWR_SIZE_POOL);
}

} // namespace

int main(int argc, char** argv)
{
    const char* file = argc > 1 ? argv[1] : HWR_RESOURCE_FILE;
    std::vector<char> image;
    if (!loadResourceAndTemplates(file, HWR_HANZI_DIR, image)) return 1;
    const std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    if (iHCR_Init(image.data(), static_cast<int>(image.size())) != 0) return 1;
    iHCR_LoadUserDict(nullptr, 0);
    iHCR_SetParam(iHCR_PARAM_MODE, iHCR_MODE_CHAR);
    iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    std::printf("resource %s, %zu bytes\n", file, image.size());

    // one character: every 19th of level 1 on a 300-unit pad, a point every 4 units
    std::vector<std::vector<iHCR_POINT_T>> chars;
    std::vector<uint32_t> charCodes;
    size_t points = 0;
    for (size_t i = 0; i < level1.size() && chars.size() < 150; i += 19) {
        Ink ink;
        if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, level1[i], ink)) continue;
        std::vector<iHCR_POINT_T> pts;
        placeTemplate(pts, ink, 40, 60, 300, 4);
        if (pts.size() > iHCR_MAX_POINTS) continue;
        points += pts.size();
        chars.push_back(pts);
        charCodes.push_back(level1[i]);
    }
    std::vector<double> t;
    int right = 0;
    unsigned short out[iHCR_MAX_RESULT];
    for (int pass = 0; pass < 3; pass++)
        for (size_t i = 0; i < chars.size(); i++) {
            const double t0 = nowUs();
            const int n = iHCR_Recognize(chars[i].data(), static_cast<int>(chars[i].size()), out, 8);
            t.push_back(nowUs() - t0);
            right += pass == 0 && n > 0 && out[0] == charCodes[i];
        }
    report("one character, end to end", t, "right", right, static_cast<int>(chars.size()), points / chars.size());

    // five-character line: 200-unit characters, gaps of 30 to 90 units, raised unevenly,
    // a point every 8 units (a line stays within the 1024 points)
    iHCR_SetParam(iHCR_PARAM_MODE, iHCR_MODE_LINE);
    std::vector<std::vector<iHCR_POINT_T>> lines;
    std::vector<std::vector<uint32_t>> lineCodes;
    points = 0;
    for (int r = 0; lines.size() < 60 && r < 200; r++) {
        std::vector<iHCR_POINT_T> pts;
        std::vector<uint32_t> want;
        for (int i = 0, x = 20; i < 5; i++) {
            const uint32_t c = level1[(r * 5 + i) * 37 % level1.size()];
            Ink ink;
            if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, c, ink)) continue;
            placeTemplate(pts, ink, x, 40 + (r * 7 + i * 13) % 30, 200, 8);
            want.push_back(c);
            x += 200 + 30 + (r * 11 + i * 17) % 60;
        }
        if (want.size() != 5 || pts.size() > iHCR_MAX_POINTS) continue;
        points += pts.size();
        lines.push_back(pts);
        lineCodes.push_back(want);
    }
    t.clear();
    right = 0;
    for (int pass = 0; pass < 3; pass++)
        for (size_t j = 0; j < lines.size(); j++) {
            const double t0 = nowUs();
            const int n = iHCR_Recognize(lines[j].data(), static_cast<int>(lines[j].size()), out, iHCR_MAX_RESULT);
            t.push_back(nowUs() - t0);
            if (pass) continue;
            bool same = n >= 5 && (n == 5 || out[5] == 0);
            for (int i = 0; same && i < 5; i++) same = out[i] == lineCodes[j][i];
            right += same;
            if (!same) {
                std::printf("missed line %zu: wrote", j);
                for (uint32_t c : lineCodes[j]) std::printf(" %04X", c);
                std::printf(", read");
                for (int i = 0; i < n && out[i]; i++) std::printf(" %04X", out[i]);
                std::printf("\n");
            }
        }
    report("five-character line, end to end", t, "right", right, static_cast<int>(lines.size()), points / lines.size());

    // prediction after each of the characters above
    t.clear();
    int found = 0;
    for (int pass = 0; pass < 3; pass++)
        for (uint32_t c : charCodes) {
            const unsigned short ctx = static_cast<unsigned short>(c);
            const double t0 = nowUs();
            const int n = iHCR_Predict(&ctx, 1, out, 8);
            t.push_back(nowUs() - t0);
            found += pass == 0 && n > 0;
        }
    report("prediction of 8 after one char", t, "with codes", found, static_cast<int>(charCodes.size()), 0);
    iHCR_Exit();
    return 0;
}
