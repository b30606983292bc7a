/*
 * Composes random lines of text, writes them as pen input with natural variation in size, slant,
 * spacing and baseline, and derives per-character geometry features from the result. A line goes
 * from chosen templates through the single-character synthesiser into line coordinates, and is
 * then resampled to fit a point budget. Each character's stroke range is kept along the way, which
 * is what the feature step needs to find its ink again.
 */
#include "LineSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "InkSynth.h"
extern "C" {
#include "hwr_search.h" // the segmenter (a C header without C++ guards)
}

namespace {

// Pairs and groups that look alike and differ in size or height on the line.
const char kByPosition[] = "oO0cCsSpPxXvVwW,'.-lI1kKuUzZ";

// Classes without templates are passed over, so a null result also covers a character that is
// listed but cannot be drawn.
const CharClass* findAscii(const std::vector<CharClass>& classes, size_t numCjk, uint32_t code)
{
    for (size_t c = numCjk; c < classes.size(); c++)
        if (classes[c].code == code && !classes[c].templates.empty()) return &classes[c];
    return nullptr;
}

} // namespace

// Expects the Chinese classes first, numCjk of them with at least one template each, and the ASCII
// classes after them. The result points into classes, which must therefore outlive it. Three to
// six characters are drawn, but a draw without a usable class adds nothing, so the text can be
// shorter or empty.
std::vector<LineChar> CLineSynth::text(LineKind kind, const std::vector<CharClass>& classes, size_t numCjk)
{
    std::vector<LineChar> out;
    const size_t numAscii = classes.size() - numCjk;
    const int n = 3 + (int)pick(4);
    for (int i = 0; i < n; i++) {
        bool latin = kind == kLineLatin || (kind == kLineMixed && u01() < 0.4f) || numCjk == 0;
        if (!latin) {
            const CharClass& cc = classes[pick(numCjk)];
            out.push_back({ cc.code, &cc.templates[0] });
            continue;
        }
        if (numAscii == 0) continue;
        // Latin lines favour characters that only size or height tells apart. If the chosen one
        // has no class, the even draw below takes over.
        if (kind == kLineLatin && u01() < 0.6f) {
            // The size is reduced by one to leave out the string's terminating zero.
            uint32_t code = (uint8_t)kByPosition[pick(sizeof kByPosition - 1)];
            if (const CharClass* cc = findAscii(classes, numCjk, code)) {
                out.push_back({ code, &cc->templates[pick(cc->templates.size())] });
                continue;
            }
        }
        const CharClass& cc = classes[numCjk + pick(numAscii)];
        if (!cc.templates.empty()) out.push_back({ cc.code, &cc.templates[pick(cc.templates.size())] });
    }
    return out;
}

// Places the characters left to right in pad units with y growing downwards, then resamples all
// strokes at one step. The order of codes and strokes in the result matches, one stroke range for
// each code.
SynthLine CLineSynth::write(const std::vector<LineChar>& text, int maxPoints)
{
    SynthLine line;
    const float U = 110 + u01() * 130;                      // cap height in pad units
    const float slope = uni(0.05f), slant = uni(0.2f);      // baseline drift and slant
    const float gapBase = U * (0.2f + u01() * 0.4f);
    const float x0 = 30 + u01() * 80, base0 = 40 + 1.6f * U + u01() * 80;
    float x = x0, walk = 0;
    SynthParams sp; // milder than the single-character samples: the line adds its own variation
    sp.rotate = 0.05f;
    sp.shear = 0.08f;
    sp.scale = 0.1f;
    sp.elastic = 0.02f;
    sp.pJoin = 0.1f;
    std::vector<Stroke> strokes;
    for (const LineChar& lc : text) {
        if (!lc.tmpl || lc.tmpl->strokes.empty()) continue;
        const Ink& tmpl = *lc.tmpl;
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (const Stroke& s : tmpl.strokes)
            for (const InkPt& p : s) {
                l = std::min(l, p.x), r = std::max(r, p.x);
                t = std::min(t, p.y), b = std::max(b, p.y);
            }
        // Each character's seed comes from the line's own generator, so the whole line repeats
        // from a single seed.
        CInkSynth syn(m_rng(), sp);
        Ink ink = syn.generate(tmpl); // centred on the template's box centre
        const float cx = (l + r) / 2, cy = (t + b) / 2;
        const bool cjk = lc.code >= 0x80;
        // heights relative to the baseline (up is negative)
        float k, yOff;
        if (cjk) { // the 1024-unit design box from a little above the capitals to a little below the baseline
            const float E = U * (1.3f + uni(0.08f));
            k = E / 1024;
            // Puts the bottom of the box 0.2 U below the baseline. With U = 200 and no size
            // variation, E is 260, so the box runs from -220 to 40.
            yOff = 0.2f * U - 1024 * k;
        } else {
            // Maps the font's capital top to about -U and its baseline to 0, so small letters and
            // descenders keep their relative height.
            k = U / (kFontBaseline - kFontCapTop) * (1 + uni(0.08f));
            yOff = -kFontBaseline * k;
        }
        walk += uni(0.04f) * U;
        // The damping keeps the wander bounded: with steps of at most 0.04 U it stays below a
        // tenth of the cap height.
        walk *= 0.7f;
        std::vector<Stroke> mapped;
        float ml = 1e9f, mr = -1e9f;
        for (const Stroke& s : ink.strokes) {
            Stroke m;
            for (const InkPt& p : s) {
                float X = (p.x + cx) * k, Y = (p.y + cy) * k + yOff;
                // Y is negative above the baseline, so a positive slant leans the tops to the
                // right. The edges are measured after this, so spacing follows the slanted ink.
                X -= slant * Y;
                m.push_back({ X, Y });
                ml = std::min(ml, X), mr = std::max(mr, X);
            }
            // Empty strokes must go, since the sampling below reads the first and last point of
            // each.
            if (!m.empty()) mapped.push_back(m);
        }
        if (mapped.empty()) continue;
        const float by = base0 + slope * (x - x0) + walk;
        for (Stroke& s : mapped)
            for (InkPt& p : s) {
                p.x += x - ml;
                p.y += by;
            }
        const int first = (int)strokes.size();
        strokes.insert(strokes.end(), mapped.begin(), mapped.end());
        line.codes.push_back(lc.code);
        line.strokes.push_back({ first, (int)strokes.size() - 1 });
        // The gap after a character lies between 0.6 and 1.4 times gapBase.
        x += mr - ml + gapBase * (0.6f + 0.8f * u01());
    }
    // a point every step units, as many as the point budget allows
    double len = 0;
    for (const Stroke& s : strokes)
        for (size_t i = 1; i < s.size(); i++) len += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    // Three points a stroke are set aside for its first point, last point and pen-up marker. With
    // maxPoints 500 and 10 strokes, 462 remain, so a length of 4620 gives a step of 10.
    const int budget = std::max(50, maxPoints - 3 * (int)strokes.size() - 8);
    const float step = std::max(4.0f, (float)(len / budget));
    auto emit = [&](float px, float py) {
        hwr_inkpt_t p;
        p.x = std::max(0, std::min(32000, (int)std::lround(px + uni(0.5f))));
        p.y = std::max(0, std::min(32000, (int)std::lround(py + uni(0.5f))));
        p.pen = 1;
        line.pts.push_back(p);
    };
    for (const Stroke& s : strokes) {
        emit(s[0].x, s[0].y);
        float carry = 0;
        for (size_t i = 1; i < s.size(); i++) {
            float dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y, L = std::hypot(dx, dy);
            // carry is the distance since the last point, taken across corners. With step 10 and
            // two segments of 15, points fall at 10, then at 5 and 15 of the second. A segment of
            // zero length emits nothing, so there is no division by zero.
            float pos = step - carry;
            for (; pos <= L; pos += step) emit(s[i - 1].x + dx * pos / L, s[i - 1].y + dy * pos / L);
            carry = L - (pos - step);
        }
        if (s.size() > 1) emit(s.back().x, s.back().y);
        line.pts.push_back({ -1, -1, 0 });
    }
    if ((int)line.pts.size() > maxPoints) { // over budget after all: an empty line says so
        line.pts.clear();
        line.codes.clear();
        line.strokes.clear();
    }
    return line;
}

std::vector<SynthLine> CLineSynth::lines(const std::vector<CharClass>& classes, size_t numCjk, LineKind kind,
                                         int count, uint64_t seed)
{
    std::vector<SynthLine> out;
    CLineSynth syn(seed);
    // Empty lines are tried again, up to four tries for each line wanted, so the result can hold
    // fewer than count.
    for (int tries = 0; (int)out.size() < count && tries < 4 * count; tries++) {
        SynthLine l = syn.write(syn.text(kind, classes, numCjk));
        if (!l.codes.empty()) out.push_back(l);
    }
    return out;
}

// Feeds the line through the engine's own ink and segmenter code so that the features are computed
// as the engine computes them. Use out only when the result is true, as a late failure can leave
// it partly filled.
bool CLineSynth::geoFeatures(const SynthLine& line, std::vector<std::array<int16_t, HWR_GEO_DIM>>& out)
{
    out.clear();
    // the engine's regions are plain structs: one pair a thread
    thread_local std::unique_ptr<hwr_ink_t> ink(new hwr_ink_t());
    thread_local std::unique_ptr<hwr_segmenter_t> sg(new hwr_segmenter_t());
    if (line.codes.empty() || line.pts.size() >= HWR_INK_MAX) return false;
    // the writing area is the box of the ink, as the API sets it in the continuous modes
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (const hwr_inkpt_t& p : line.pts)
        if (p.pen) {
            l = std::min(l, p.x), r = std::max(r, p.x);
            t = std::min(t, p.y), b = std::max(b, p.y);
        }
    hwr_ink_reset(ink.get());
    std::memset(sg.get(), 0, sizeof(hwr_segmenter_t));
    hwr_seg_set_mode(sg.get(), 1);
    hwr_seg_set_area(sg.get(), l, t, r, b);
    for (size_t s = 0; s < line.pts.size();) { // a stroke with its pen-up point
        size_t e = s;
        while (e + 1 < line.pts.size() && line.pts[e].pen) e++;
        const int32_t before = ink->strokes;
        // Each stroke must add exactly one engine stroke, otherwise the indices in line.strokes
        // would point at the wrong ink.
        if (!hwr_ink_add_stroke(ink.get(), &line.pts[s], (int32_t)(e - s + 1)) || ink->strokes != before + 1)
            return false;
        if (hwr_seg_add_stroke(sg.get(), ink.get()) != 0) return false;
        s = e + 1;
    }
    int32_t centre, size;
    // Estimated once over all units, so every character is measured against the same line centre
    // and size.
    hwr_seg_estimate(sg.get(), 0, sg->units - 1, &centre, &size);
    for (const auto& range : line.strokes) {
        if (range.second >= ink->strokes) return false;
        // Both ends are inclusive point indices, hence the + 1 in the length passed below.
        const int32_t p0 = ink->first[range.first], p1 = ink->last[range.second];
        std::array<int16_t, HWR_GEO_DIM> f;
        hwr_feature_geo(ink->pt + p0, p1 - p0 + 1, centre, size, f.data());
        out.push_back(f);
    }
    return true;
}
