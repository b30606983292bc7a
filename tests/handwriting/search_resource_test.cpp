// Continuous writing on the built resource: lines of four real characters (GB2312 level 1,
// written from the stroke templates the builder reads, unevenly spaced and raised) decode into
// the written string in each continuous mode; each character alone is its own first candidate.
// Skipped (77) when the resource or the templates are not there.
#include <cstdio>
#include <vector>

#include "search_ink.h"

int main()
{
    std::vector<char> image;
    if (!loadResourceAndTemplates(HWR_RESOURCE_FILE, HWR_HANZI_DIR, image)) return 77; /* skipped */
    const std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    if (iHCR_Init(image.data(), static_cast<int>(image.size())) != 0) return 1;
    iHCR_SetParam(0, 0x8000030F);
    int failures = 0;

    /* a whole line right in at least 9 of 10 in the text-line mode (one left-right compound
     * read as two is the usual miss) and hardly a character out of place; the other
     * continuous modes have no spacing term to keep compounds whole, so more of them split */
    struct ModeRow {
        unsigned mode;
        const char* name;
        int linesPercent, charsPercent;
    };
    static const ModeRow modes[] = { { 8193, "text line", 90, 97 }, { 8195, "frame", 80, 90 }, { 8194, "free", 80, 90 } };
    for (const ModeRow& m : modes) {
        iHCR_SetParam(2, m.mode);
        int lines = 0, linesRight = 0, chars = 0, charsRight = 0;
        for (int r = 0; r < 40; r++) {
            std::vector<iHCR_POINT_T> pts;
            std::vector<uint32_t> want;
            for (int i = 0, x = 20; i < 4; i++) {
                const uint32_t c = level1[(r * 4 + i) * 13 % level1.size()];
                Ink ink;
                if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, c, ink)) continue;
                placeTemplate(pts, ink, x, 40 + (r * 7 + i * 13) % 30, 200, 14);
                want.push_back(c);
                x += 200 + 30 + (r * 11 + i * 17) % 60; /* gaps of 30 to 90 units */
            }
            if (pts.size() > iHCR_MAX_POINTS) continue;
            unsigned short out[iHCR_MAX_RESULT];
            const int n = iHCR_Recognize(pts.data(), static_cast<int>(pts.size()), out, iHCR_MAX_RESULT);
            int k = 0;
            while (k < n && out[k]) k++; /* the first line */
            bool right = k == static_cast<int>(want.size());
            for (size_t i = 0; i < want.size(); i++) {
                const bool same = static_cast<int>(i) < k && out[i] == want[i];
                charsRight += same;
                right = right && same;
            }
            chars += static_cast<int>(want.size());
            lines++;
            linesRight += right;
            if (!right) {
                std::printf("%s line %d: wrote", m.name, r);
                for (uint32_t c : want) std::printf(" %04X", c);
                std::printf(", read");
                for (int i = 0; i < k; i++) std::printf(" %04X", out[i]);
                std::printf("\n");
            }
        }
        std::printf("%s: %d/%d lines, %d/%d characters in place\n", m.name, linesRight, lines, charsRight, chars);
        if (lines < 30 || linesRight * 100 < lines * m.linesPercent || charsRight * 100 < chars * m.charsPercent) {
            std::printf("FAILED: %s decoding below %d%% of the lines or %d%% of the characters\n", m.name,
                        m.linesPercent, m.charsPercent);
            failures++;
        }
    }

    iHCR_SetParam(2, 4096);
    int single = 0, singleRight = 0;
    for (int r = 0; r < 60; r++) {
        const uint32_t c = level1[r * 61 % level1.size()];
        Ink ink;
        if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, c, ink)) continue;
        std::vector<iHCR_POINT_T> pts;
        placeTemplate(pts, ink, 40, 60, 300, 6);
        if (pts.size() > iHCR_MAX_POINTS) continue;
        unsigned short out[8];
        const int n = iHCR_Recognize(pts.data(), static_cast<int>(pts.size()), out, 8);
        single++;
        singleRight += n > 0 && out[0] == c;
        if (n > 8) failures++;
    }
    std::printf("one character: %d/%d first candidates right\n", singleRight, single);
    if (single < 50 || singleRight < single) {
        std::printf("FAILED: a template character alone is not its own first candidate\n");
        failures++;
    }
    iHCR_Exit();
    std::printf("%s\n", failures ? "failed" : "passed");
    return failures ? 1 : 0;
}
