/*
 * Makes varied handwriting samples out of a template character's ink and turns them into pen
 * points. A caller can ask applies whether a kind has anything to act on in a template, let
 * generate build a distorted copy, and pass that to toPoints for scaling to pad units and
 * resampling at even spacing; toApiPoints then flattens the points to coordinate pairs. Within
 * generate, shape changes come first and stroke order, direction, joins and splits last. The
 * variation comes from the object's own draws (u01, uni) and its parameters m_p, so the order of
 * the draws is part of the result.
 */
#include "InkSynth.h"

#include <algorithm>
#include <cmath>

namespace {

// With no points at all the box stays inverted (left 1e9, right -1e9), which makes its width and
// height negative; generate and toPoints therefore clamp the size to at least 1.
void bbox(const Ink& ink, float& l, float& t, float& r, float& b)
{
    l = t = 1e9f;
    r = b = -1e9f;
    for (const auto& s : ink.strokes)
        for (const auto& p : s) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
}

// Densifies a polyline so that bends and elastic warps act smoothly.
Stroke densify(const Stroke& s, float step)
{
    Stroke out;
    if (s.empty()) return out;
    out.push_back(s[0]);
    for (size_t i = 1; i < s.size(); i++) {
        float dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
        // Truncation makes the pieces a little longer than step, never as long as two steps: a
        // segment of 2.5 steps gets n = 2 pieces of 1.25 steps. Repeated points give n = 1 and
        // stay as duplicates.
        int n = std::max(1, (int)(std::sqrt(dx * dx + dy * dy) / step));
        for (int k = 1; k <= n; k++) out.push_back({ s[i - 1].x + dx * k / n, s[i - 1].y + dy * k / n });
    }
    return out;
}

float length(const Stroke& s)
{
    float L = 0;
    for (size_t i = 1; i < s.size(); i++) L += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    return L;
}

void strokeBox(const Stroke& s, float& l, float& t, float& r, float& b)
{
    l = t = 1e9f;
    r = b = -1e9f;
    for (const auto& p : s) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
}

// Whether the first three strokes are a water radical: three short strokes at the left, one
// below the other, the last rising to the right.
bool waterRadical(const Ink& ink)
{
    // A fourth stroke is required so that something of the character remains beside the radical.
    if (ink.strokes.size() < 4) return false;
    float l, t, r, b;
    bbox(ink, l, t, r, b);
    float w = std::max(r - l, 1.0f), size = std::max(w, b - t);
    float prevY = -1e9f;
    for (size_t i = 0; i < 3; i++) {
        const Stroke& s = ink.strokes[i];
        if (s.size() < 2) return false;
        float sl, st, sr, sb;
        strokeBox(s, sl, st, sr, sb);
        // Position is measured against the width, stroke length against the larger side. In a box
        // 100 wide and 120 high, each of the three strokes must end within 40 of the left edge and
        // span at most 48 either way.
        if (sr > l + 0.4f * w || std::max(sr - sl, sb - st) > 0.4f * size) return false;
        float cy = (st + sb) / 2;
        if (cy <= prevY) return false;
        prevY = cy;
    }
    const Stroke& tick = ink.strokes[2];
    // y grows downwards, so a rising tick ends at a smaller y than it starts. The test relies on
    // the template's stroke direction.
    return tick.back().y < tick.front().y && tick.back().x > tick.front().x;
}

// A horizontal line between a top and a bottom component that no stroke crosses, searched in
// the middle of the character; false when there is none.
bool componentCut(const Ink& ink, float& cut)
{
    if (ink.strokes.size() < 3) return false;
    float l, t, r, b;
    bbox(ink, l, t, r, b);
    float h = b - t;
    for (int k = 0; k <= 16; k++) { // from the middle outwards
        // The offsets run 0, +0.0125, -0.0125, +0.025 and so on up to -0.1 at k = 16, so the
        // search covers 40% to 60% of the height and the cut nearest the middle wins.
        float y = t + h * (0.5f + (k % 2 ? 1 : -1) * 0.0125f * (float)((k + 1) / 2));
        int above = 0, below = 0;
        bool crossed = false;
        for (const auto& s : ink.strokes) {
            float sl, st, sr, sb;
            strokeBox(s, sl, st, sr, sb);
            // The stroke's bounding box decides, not its path. A box that only touches the line
            // does not cross it.
            if (st < y && sb > y) crossed = true;
            (sb <= y ? above : below)++;
        }
        if (!crossed && above > 0 && below > 0) {
            cut = y;
            return true;
        }
    }
    return false;
}

} // namespace

bool CInkSynth::applies(const Ink& tmpl, SynthKind kind)
{
    // Only the yes or no matters here; generate runs componentCut again to get the position.
    float cut;
    switch (kind) {
    case kSynthWater: return waterRadical(tmpl);
    case kSynthApart: return componentCut(tmpl, cut);
    case kSynthSwapped: return tmpl.strokes.size() >= 2;
    case kSynthLast: return tmpl.strokes.size() >= 3;
    default: return true;
    }
}

// The template itself stays untouched. A kind whose precondition fails is not an error: its
// special step is skipped and the ink still gets the general distortion.
Ink CInkSynth::generate(const Ink& tmpl, SynthKind kind)
{
    float l, t, r, b;
    bbox(tmpl, l, t, r, b);
    float size = std::max(std::max(r - l, b - t), 1.0f);
    // Centre and size are taken once from the template and serve all later steps, so the
    // distortions stay proportional to the original character even after parts of it have moved.
    float cx = (l + r) / 2, cy = (t + b) / 2;
    Ink ink;
    // toPoints scales by the cell when there is one, so it has to travel with the ink.
    ink.cell = tmpl.cell;
    for (const auto& s : tmpl.strokes) ink.strokes.push_back(densify(s, size / 40));
    if (kind == kSynthWater && waterRadical(tmpl)) {
        // the two dots become one short downward stroke that turns into the rising tick
        Stroke w = densify({ tmpl.strokes[0].front(), tmpl.strokes[1].back() }, size / 40);
        // A copy, because the three source strokes are erased below.
        Stroke tick = ink.strokes[2];
        // A draw of 0.5 gives a bow of 0.035 of the size. The sine below is zero at both ends, so
        // the downstroke keeps its end points.
        float bow = (0.02f + 0.03f * u01()) * size; // the downstroke bows out to the left
        for (size_t i = 0; i < w.size(); i++)
            w[i].x -= bow * std::sin(3.14159f * (float)i / (float)std::max<size_t>(1, w.size() - 1));
        // No points are added between the downstroke and the tick; toPoints fills that straight
        // piece when it resamples. Three strokes become one, so the count drops by two.
        w.insert(w.end(), tick.begin(), tick.end());
        ink.strokes.erase(ink.strokes.begin(), ink.strokes.begin() + 3);
        ink.strokes.insert(ink.strokes.begin(), w);
    }
    float cut;
    if (kind == kSynthApart && componentCut(tmpl, cut)) {
        // the bottom component lower down, and a little smaller or larger
        float gap = (0.08f + 0.12f * u01()) * size, sc = 1 + uni(0.1f);
        for (auto& s : ink.strokes) {
            float sl, st, sr, sb;
            strokeBox(s, sl, st, sr, sb);
            if (st < cut) continue;
            for (auto& p : s) {
                p.x = cx + (p.x - cx) * sc;
                // Scaling about the cut keeps the component at least gap below it, whatever the
                // scale. With cut 50, gap 14 and scale 0.95, y = 60 becomes 50 + 9.5 + 14 = 73.5.
                p.y = cut + (p.y - cut) * sc + gap;
            }
        }
    }

    // component variation: the left/right or top/bottom half of the strokes moves and scales
    if (m_p.component > 0 && ink.strokes.size() >= 3) {
        bool vertical = u01() < 0.5f;
        float sc = 1 + uni(m_p.component), sh = uni(m_p.component) * size;
        for (auto& s : ink.strokes) {
            float sx = 0, sy = 0;
            for (auto& p : s) { sx += p.x; sy += p.y; }
            sx /= s.size(); sy /= s.size();
            // The mean of the stroke's points picks its side, so a stroke moves as a whole or not
            // at all. Only the lower or right half moves; the other one is the fixed reference.
            bool second = vertical ? sy > cy : sx > cx;
            if (!second) continue;
            for (auto& p : s) {
                if (vertical) p.y = cy + (p.y - cy) * sc + sh;
                else p.x = cx + (p.x - cx) * sc + sh;
            }
        }
    }
    // per-stroke shape: shift, scale, rotation about the stroke centre, bend
    for (auto& s : ink.strokes) {
        float sx = 0, sy = 0;
        for (auto& p : s) { sx += p.x; sy += p.y; }
        sx /= s.size(); sy /= s.size();
        float dx = uni(m_p.strokeShift) * size, dy = uni(m_p.strokeShift) * size;
        float sc = 1 + uni(m_p.strokeScale), a = uni(m_p.strokeRotate);
        float ca = std::cos(a), sa = std::sin(a);
        float bend = uni(m_p.bend) * size;
        size_t n = s.size();
        for (size_t i = 0; i < n; i++) {
            float px = s[i].x - sx, py = s[i].y - sy;
            float qx = (ca * px - sa * py) * sc, qy = (sa * px + ca * py) * sc;
            float u = n > 1 ? (float)i / (n - 1) : 0;
            // The bend is zero at the stroke's ends and largest in the middle; a single point has
            // u = 0 and is not bent.
            float off = bend * std::sin(3.14159f * u);
            // bend perpendicular to the stroke's chord
            float chx = s[n - 1].x - s[0].x, chy = s[n - 1].y - s[0].y, cl = std::hypot(chx, chy) + 1e-3f;
            s[i].x = sx + qx + dx - off * chy / cl;
            s[i].y = sy + qy + dy + off * chx / cl;
        }
    }
    // global affine and elastic warp
    float a = uni(m_p.rotate), sh = uni(m_p.shear), ax = 1 + uni(m_p.scale), ay = 1 + uni(m_p.scale);
    float ca = std::cos(a), sa = std::sin(a);
    float e1 = uni(m_p.elastic) * size, e2 = uni(m_p.elastic) * size, e3 = uni(m_p.elastic) * size,
          e4 = uni(m_p.elastic) * size;
    // The frequencies count half waves across the character: a draw of 0.5 gives 2, one full wave
    // over its size. All strokes share these values, so neighbouring strokes are warped together.
    float f1 = 1 + u01() * 2, f2 = 1 + u01() * 2, ph1 = u01() * 6.28f, ph2 = u01() * 6.28f;
    for (auto& s : ink.strokes)
        for (auto& p : s) {
            // Coordinates relative to the centre in units of the size, so shear and wave numbers
            // do not depend on the template's scale.
            float px = (p.x - cx) / size, py = (p.y - cy) / size;
            float ex = e1 * std::sin(f1 * 3.14159f * py + ph1) + e3 * std::sin(f2 * 3.14159f * px + ph2);
            float ey = e2 * std::sin(f2 * 3.14159f * px + ph2) + e4 * std::sin(f1 * 3.14159f * py + ph1);
            float qx = (px + sh * py) * ax, qy = py * ay;
            p.x = (ca * qx - sa * qy) * size + ex;
            p.y = (sa * qx + ca * qy) * size + ey;
        }

    // stroke order, direction, joins and splits, as people write them
    size_t ns = ink.strokes.size();
    if (kind == kSynthSwapped && ns >= 2) {
        // The index stops at ns - 2 so that stroke i + 1 exists; the modulo covers a draw that
        // reaches the upper end. With 3 strokes a draw of 0.8 gives 1 and swaps the last two.
        size_t i = (size_t)(u01() * (ns - 1)) % (ns - 1);
        std::swap(ink.strokes[i], ink.strokes[i + 1]);
    }
    if (kind == kSynthLast && ns >= 3) { // a stroke forgotten and added at the end
        // The last stroke is left out of the choice, since moving it to the end would change
        // nothing.
        size_t i = (size_t)(u01() * (ns - 1)) % (ns - 1);
        Stroke s = ink.strokes[i];
        ink.strokes.erase(ink.strokes.begin() + (long)i);
        ink.strokes.push_back(s);
    }
    bool reorder = kind == kSynthReordered || (kind == kSynthAny && u01() < m_p.pReorder);
    if (reorder && ns >= 2) {
        int swaps = 1 + (int)(u01() * std::min<size_t>(3, ns - 1));
        for (int k = 0; k < swaps; k++) {
            size_t i = (size_t)(u01() * (ns - 1)) % (ns - 1);
            if (u01() < 0.3f && ns >= 3) { // a stroke written much later
                // j is drawn independently of i, so the stroke can also land earlier or back in
                // its place. After the erase the list is one shorter, hence the clamp on the
                // insert position.
                size_t j = (size_t)(u01() * ns);
                Stroke s = ink.strokes[i];
                ink.strokes.erase(ink.strokes.begin() + (long)i);
                ink.strokes.insert(ink.strokes.begin() + (long)std::min(j, ink.strokes.size()), s);
            } else {
                std::swap(ink.strokes[i], ink.strokes[i + 1]);
            }
        }
        if (u01() < 0.5f) { // and a reversed stroke
            Stroke& s = ink.strokes[(size_t)(u01() * ns) % ns];
            std::reverse(s.begin(), s.end());
        }
    }
    // Applies to every kind, and before the joins, so a joining line starts and ends at the ends
    // as they are now written.
    for (auto& s : ink.strokes)
        if (u01() < m_p.pReverse) std::reverse(s.begin(), s.end());
    if (kind == kSynthJoined || (kind == kSynthAny && ns >= 2)) {
        std::vector<Stroke> out;
        bool forced = kind == kSynthJoined;
        int joins = 0;
        for (size_t i = 0; i < ink.strokes.size(); i++) {
            // The first stroke has nothing to join to and uses no draw.
            bool join = !out.empty() && (u01() < (forced ? 0.6f : m_p.pJoin));
            if (join) {
                // The last output stroke may itself be a join, so several strokes can chain into
                // one.
                Stroke& prev = out.back();
                InkPt a0 = prev.back(), b0 = ink.strokes[i].front();
                // the pen travels to the next stroke without lifting
                int n = std::max(2, (int)(std::hypot(b0.x - a0.x, b0.y - a0.y) / (size / 40)));
                // Stops short of n because the next stroke brings its own first point. At size 200
                // the step is 5, so a gap of 30 gives n = 6 and five points between.
                for (int k = 1; k < n; k++)
                    prev.push_back({ a0.x + (b0.x - a0.x) * k / n, a0.y + (b0.y - a0.y) * k / n });
                prev.insert(prev.end(), ink.strokes[i].begin(), ink.strokes[i].end());
                joins++;
            } else {
                out.push_back(ink.strokes[i]);
            }
        }
        // The random joins can all fail, so the first two strokes are then joined directly; the
        // resampling in toPoints fills the gap. A single stroke stays as it is.
        if (forced && joins == 0 && out.size() >= 2) { // make sure at least one join
            Stroke& a0 = out[0];
            a0.insert(a0.end(), out[1].begin(), out[1].end());
            out.erase(out.begin() + 1);
        }
        ink.strokes = out;
    }
    // ns is still the count before joining, so for kSynthAny the chance of a split grows with the
    // strokes originally written.
    if (kind == kSynthSplit || (kind == kSynthAny && u01() < m_p.pSplit * ns)) {
        // a lost contact splits the longest stroke
        size_t best = 0;
        for (size_t i = 1; i < ink.strokes.size(); i++)
            if (length(ink.strokes[i]) > length(ink.strokes[best])) best = i;
        Stroke& s = ink.strokes[best];
        // Six points are enough to leave at least two on each side of the cut.
        if (s.size() >= 6) {
            size_t cut = s.size() / 3 + (size_t)(u01() * (s.size() / 3));
            // The point at the cut belongs to neither part, which leaves a gap. With 12 points and
            // a draw of 0.5, cut is 6: the head keeps 0 to 5, the tail 7 to 11. The tail is copied
            // before the resize discards it.
            Stroke tail(s.begin() + (long)cut + 1, s.end());
            s.resize(cut);
            ink.strokes.insert(ink.strokes.begin() + (long)best + 1, tail);
        }
    }
    return ink;
}

// Moves the ink's top left corner to a random offset and ends each stroke with a (-1, -1, 0)
// pen-up record. Scale, offset, speed and jitter are drawn anew on each call, so the same ink
// gives different points.
std::vector<hwr_inkpt_t> CInkSynth::toPoints(const Ink& ink)
{
    float l, t, r, b;
    bbox(ink, l, t, r, b);
    // ink drawn in a writing cell keeps its size in the cell (a dab stays a dab)
    float size = ink.cell > 0 ? ink.cell : std::max(std::max(r - l, b - t), 1.0f);
    float pad = 200 + u01() * 200; // pad units a character
    // With a cell of 100 and a pad size of 300, a dab 10 high becomes 30 pad units instead of
    // being blown up to 300.
    float k = pad / size;
    float ox = 20 + u01() * 100, oy = 20 + u01() * 100;
    float spacing = 2 + u01() * 10; // writing speed
    // a pad reports about 100 points a second: no character takes more than 600 of them
    // (dense ink would otherwise be cut off at the engine's point store)
    float total = 0;
    for (const auto& s : ink.strokes) total += length(s) * k;
    // A total length of 9000 pad units forces a spacing of at least 15. The limit counts the
    // spaced points only; stroke ends and pen-up records come on top.
    spacing = std::max(spacing, total / 600);
    std::vector<hwr_inkpt_t> out;
    for (const auto& s : ink.strokes) {
        if (s.empty()) continue;
        float carry = 0;
        auto emit = [&](float x, float y) {
            hwr_inkpt_t p;
            p.x = (int32_t)std::lround(ox + (x - l) * k + uni(m_p.jitter));
            p.y = (int32_t)std::lround(oy + (y - t) * k + uni(m_p.jitter));
            p.pen = 1;
            // Points stop at 1000 while pen-up records may go on to 1020, so a stroke cut short
            // here can still be closed.
            if (out.size() < 1000) out.push_back(p);
        };
        emit(s[0].x, s[0].y);
        for (size_t i = 1; i < s.size(); i++) {
            float dx = (s[i].x - s[i - 1].x) * k, dy = (s[i].y - s[i - 1].y) * k;
            float L = std::hypot(dx, dy);
            // carry is the distance already covered since the last spaced point, which keeps the
            // spacing even across corners. With spacing 5, a piece of length 12 emits at 5 and 10
            // and leaves carry 2, so the next piece starts at 3.
            float pos = spacing - carry;
            // carry stays below spacing, so pos starts above zero and a piece of zero length never
            // reaches the division by L.
            while (pos <= L) {
                emit(s[i - 1].x + (s[i].x - s[i - 1].x) * pos / L, s[i - 1].y + (s[i].y - s[i - 1].y) * pos / L);
                pos += spacing;
            }
            carry = L - (pos - spacing);
        }
        // The exact end is emitted even if it lies closer than the spacing, so the stroke keeps
        // its full extent; a one-point stroke yields two points.
        emit(s.back().x, s.back().y);
        if (out.size() < 1020) out.push_back({ -1, -1, 0 });
    }
    return out;
}

// Drops the pen flag; a pen-up remains in the output as the pair -1, -1. Coordinates have to fit
// 16 bits.
std::vector<int16_t> CInkSynth::toApiPoints(const std::vector<hwr_inkpt_t>& points)
{
    std::vector<int16_t> out;
    for (const auto& p : points) {
        out.push_back((int16_t)p.x);
        out.push_back((int16_t)p.y);
    }
    return out;
}
