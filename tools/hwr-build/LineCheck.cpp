/*
 * Scores line recognition against the text the ink was written from, and can disable one model
 * inside a resource image so that its contribution can be measured. Decoding turns each synthetic
 * line into API points, keeps the first line of the answer and compares it by edit distance.
 */
#include "LineCheck.h"

#include <algorithm>
#include <cstring>

#include "iHCR.h"

// Edit distance over two rolling rows. Want "abc" and got "axc" differ by 1, so 2 are right; got
// "abcdefg" costs 4 insertions, and 3 - 4 is raised to 0.
int CLineCheck::charsRight(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got)
{
    std::vector<int> prev(got.size() + 1), cur(got.size() + 1);
    for (size_t j = 0; j <= got.size(); j++) prev[j] = (int)j;
    for (size_t i = 1; i <= want.size(); i++) {
        cur[0] = (int)i;
        for (size_t j = 1; j <= got.size(); j++)
            cur[j] = std::min({ prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (want[i - 1] != got[j - 1]) });
        std::swap(prev, cur);
    }
    return std::max(0, (int)want.size() - prev[got.size()]);
}

// Sets the engine's range and mode and leaves them set for later calls.
LineScore CLineCheck::decode(const std::vector<SynthLine>& lines)
{
    LineScore sc;
    iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    iHCR_SetParam(iHCR_PARAM_MODE, iHCR_MODE_LINE);
    std::vector<iHCR_POINT_T> pts;
    for (const SynthLine& l : lines) {
        if (l.codes.empty()) continue;
        pts.clear();
        for (const hwr_inkpt_t& p : l.pts)
            pts.push_back(p.pen ? iHCR_POINT_T{ (short)p.x, (short)p.y } : iHCR_POINT_T{ iHCR_PEN_UP, iHCR_PEN_UP });
        unsigned short out[iHCR_MAX_RESULT];
        const int n = iHCR_Recognize(pts.data(), (int)pts.size(), out, iHCR_MAX_RESULT);
        std::vector<uint32_t> got;
        for (int i = 0; i < n && out[i]; i++) got.push_back(out[i]); // the first line
        sc.lines++;
        sc.linesRight += got == l.codes;
        sc.chars += (int)l.codes.size();
        sc.charsRight += charsRight(l.codes, got);
    }
    return sc;
}

// Only one byte of the name changes, so all lengths and offsets in the image still hold.
bool CLineCheck::dropModel(std::vector<char>& image, const char* name)
{
    // sections and sub-sections alike: "name\n", int32 length, data
    auto frame = [&](size_t p, size_t end, size_t& nameEnd, size_t& data, size_t& next) {
        nameEnd = p;
        while (nameEnd < end && image[nameEnd] != '\n') nameEnd++;
        // The newline and the four length bytes must fit before end.
        if (nameEnd + 5 > end) return false;
        int32_t len;
        std::memcpy(&len, &image[nameEnd + 1], 4);
        data = nameEnd + 5;
        // Compared with the room left, which avoids an overflowing sum.
        if (len < 0 || (size_t)len > end - data) return false;
        next = data + (size_t)len;
        return true;
    };
    const size_t nameLen = std::strlen(name);
    bool dropped = false;
    size_t p = 0, nameEnd, data, next;
    while (p < image.size() && frame(p, image.size(), nameEnd, data, next)) {
        if (nameEnd - p == 3 && std::memcmp(&image[p], "hwr", 3) == 0) {
            size_t q = data, qn, qd, qnext;
            while (q < next && frame(q, next, qn, qd, qnext)) {
                if (qn - q == nameLen && nameLen >= 3 && std::memcmp(&image[q], name, nameLen) == 0) {
                    image[q + 2] = '~'; // no model slot is named so: passed over by its length
                    dropped = true;
                }
                q = qnext;
            }
        }
        p = next;
    }
    return dropped;
}
