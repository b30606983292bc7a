// Shared by the search tests and benchmark on the built resource: a character's stroke
// templates written on the pad as the caller's 16-bit points.
#ifndef HWR_SEARCH_INK_H
#define HWR_SEARCH_INK_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Ink.h"
#include "TemplateSet.h"
#include "iHCR.h"

// Reads the resource image and checks that the stroke templates are there; says which
// is missing when not.
inline bool loadResourceAndTemplates(const char* file, const char* hanziDir, std::vector<char>& image)
{
    std::ifstream f(file, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    Ink probe;
    if (!image.empty() && CTemplateSet::loadHanzi(hanziDir, CTemplateSet::gb2312Level(1)[0], probe)) return true;
    std::printf("no resource at %s or no templates under %s\n", file, hanziDir);
    return false;
}

// The template scaled to size units at (x0, y0), a point every step units along each
// stroke, each stroke ended by the pen-up point.
inline void placeTemplate(std::vector<iHCR_POINT_T>& pts, const Ink& ink, int x0, int y0, int size, int step)
{
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const Stroke& s : ink.strokes)
        for (const InkPt& p : s) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    const float sc = size / std::max(std::max(r - l, b - t), 1.0f);
    auto add = [&](float x, float y) {
        pts.push_back({ static_cast<short>(x0 + std::lround((x - l) * sc)),
                        static_cast<short>(y0 + std::lround((y - t) * sc)) });
    };
    for (const Stroke& s : ink.strokes) {
        if (s.empty()) continue;
        add(s[0].x, s[0].y);
        for (size_t i = 1; i < s.size(); i++) {
            const float dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
            const int n = std::max(1, static_cast<int>(std::hypot(dx, dy) * sc / step));
            for (int k = 1; k <= n; k++) add(s[i - 1].x + dx * k / n, s[i - 1].y + dy * k / n);
        }
        pts.push_back({ iHCR_PEN_UP, iHCR_PEN_UP });
    }
}

#endif
