/*
 * Turns raw stroke data into templates: medians parsed out of per-character JSON, and font glyphs
 * cleaned until they resemble pen strokes. loadHershey() sends each glyph through tidyGlyph() and,
 * for ASCII, through fitRules(), which tries joined-up variants and scores them with
 * rulePenalties() on the engine's own features and rules. asciiClasses() then gathers the
 * surviving glyphs of a character from the fonts and adds its written forms. A glyph's position in
 * its font is its code, so a refused glyph stays in the list, empty.
 */
#include "TemplateSet.h"

#include "InkSynth.h"
#include "LatinForms.h"
#include "hwr_ink.h"
#include "hwr_rules.h"
#include "iHCR.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// Walks the code table row by row and lets iconv say which cells are characters. Level 1 has 40
// rows of 94 cells, 3,760 in all; the last five of row 0xD7 are unassigned, which leaves 3,755.
// The list is empty when iconv lacks the conversion.
std::vector<uint32_t> CTemplateSet::gb2312Level(int level)
{
    std::vector<uint32_t> out;
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == (iconv_t)-1) return out;
    int rowFirst = level == 1 ? 0xB0 : 0xD8, rowLast = level == 1 ? 0xD7 : 0xF7;
    for (int hi = rowFirst; hi <= rowLast; hi++)
        for (int lo = 0xA1; lo <= 0xFE; lo++) {
            char in[2] = { (char)hi, (char)lo };
            unsigned char o[4];
            char* ip = in;
            char* op = (char*)o;
            size_t il = 2, ol = 4;
            if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1) {
                // Puts the converter back in its initial state, so that an unassigned cell does
                // not affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            uint32_t c = o[0] | o[1] << 8 | o[2] << 16 | (uint32_t)o[3] << 24;
            if (c >= 0x4E00 && c <= 0x9FA5) out.push_back(c);
        }
    iconv_close(cd);
    return out;
}

// Encodes a code up to 0xFFFF, for the file names of loadHanzi(): 0x4E00 gives the bytes E4 B8 80.
static std::string utf8(uint32_t c)
{
    std::string s;
    if (c < 0x80) s += (char)c;
    else if (c < 0x800) {
        s += (char)(0xC0 | (c >> 6));
        s += (char)(0x80 | (c & 63));
    } else {
        s += (char)(0xE0 | (c >> 12));
        s += (char)(0x80 | ((c >> 6) & 63));
        s += (char)(0x80 | (c & 63));
    }
    return s;
}

// Scans for the medians by bracket depth instead of parsing the whole JSON. A file without that
// array, or with an empty one, gives false just as a missing file does.
bool CTemplateSet::loadHanzi(const std::string& dir, uint32_t code, Ink& out)
{
    std::ifstream f(dir + "/" + utf8(code) + ".json");
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    size_t p = s.find("\"medians\"");
    if (p == std::string::npos) return false;
    p = s.find('[', p);
    if (p == std::string::npos) return false;
    // [[[x, y], ...], ...]: depth 1 = strokes, 2 = points, 3 = coordinates
    int depth = 0;
    out.strokes.clear();
    std::vector<float> nums;
    for (size_t i = p; i < s.size(); i++) {
        char ch = s[i];
        if (ch == '[') {
            depth++;
            if (depth == 2) out.strokes.emplace_back();
            if (depth == 3) nums.clear();
        } else if (ch == ']') {
            // A point is complete when its bracket closes; numbers after the second are ignored.
            // The flip makes y grow downwards: 900 becomes 0 and -124 becomes 1024.
            if (depth == 3 && nums.size() >= 2)
                out.strokes.back().push_back({ nums[0], 900.0f - nums[1] }); // y up in the data
            depth--;
            // The medians' outer bracket has closed: arrays further on in the file must not be
            // read as strokes.
            if (depth == 0) break;
        } else if ((ch >= '0' && ch <= '9') || ch == '-') {
            char* end = nullptr;
            nums.push_back(std::strtof(s.c_str() + i, &end));
            // Stays on the number's last character, because the loop's own i++ then steps past it.
            i = (size_t)(end - s.c_str()) - 1;
        }
    }
    return !out.strokes.empty();
}

// Font glyphs are drawn, not written: serif and script fonts lay a letter down in many
// short pieces. Pieces that continue where the previous one ended are joined (the pen
// would not lift) and, in letters and digits, serifs (very short pieces) are dropped.
static void tidyGlyph(Ink& ink, uint32_t code, bool letter)
{
    // First pass: a piece is joined only to the one drawn just before it, in its own direction,
    // and for symbols too. Its first point is left out as it nearly repeats the joint. Strokes
    // must not be empty here, which loadHershey() sees to.
    std::vector<Stroke> out;
    for (auto& s : ink.strokes) {
        if (!out.empty()) {
            const InkPt& a = out.back().back();
            if (std::hypot(a.x - s.front().x, a.y - s.front().y) <= 1.5f) {
                out.back().insert(out.back().end(), s.begin() + 1, s.end());
                continue;
            }
        }
        out.push_back(s);
    }
    // bold faces draw a thick line as several parallel ones: keep one of them
    auto len = [](const Stroke& st) {
        float L = 0;
        for (size_t i = 1; i < st.size(); i++) L += std::hypot(st[i].x - st[i - 1].x, st[i].y - st[i - 1].y);
        return L;
    };
    // The test is one-sided: a short piece beside a long line is near it, but the long line is not
    // near the piece. Each segment of a is sampled at its quarters, and each sample is measured to
    // the closest point on b's segments, so a line that only crosses b fails.
    auto near = [](const Stroke& a, const Stroke& b) { // every point of a within 2.2 units of b
        for (size_t i = 0; i < a.size(); i++) {
            for (float u = 0; u <= 1.0f; u += 0.25f) {
                if (i + 1 >= a.size() && u > 0) break;
                float px = i + 1 < a.size() ? a[i].x + u * (a[i + 1].x - a[i].x) : a[i].x;
                float py = i + 1 < a.size() ? a[i].y + u * (a[i + 1].y - a[i].y) : a[i].y;
                float best = 1e9f;
                for (size_t j = 0; j + 1 < b.size(); j++) {
                    float dx = b[j + 1].x - b[j].x, dy = b[j + 1].y - b[j].y, l2 = dx * dx + dy * dy;
                    float t = l2 > 0 ? std::max(0.f, std::min(1.f, ((px - b[j].x) * dx + (py - b[j].y) * dy) / l2)) : 0;
                    best = std::min(best, std::hypot(px - b[j].x - t * dx, py - b[j].y - t * dy));
                }
                if (b.size() == 1) best = std::hypot(px - b[0].x, py - b[0].y);
                if (best > 2.2f) return false;
            }
        }
        return true;
    };
    std::vector<size_t> byLen(out.size());
    for (size_t i = 0; i < out.size(); i++) byLen[i] = i;
    // Longest first, so that of several parallel lines the longest is the one kept.
    std::sort(byLen.begin(), byLen.end(), [&](size_t a, size_t b) { return len(out[a]) > len(out[b]); });
    std::vector<bool> drop(out.size(), false);
    // Only lines still kept count as neighbours. With lines at 0, 2 and 4 units, longest first,
    // the second goes (2 is within 2.2), but the third stays: it is 4 from the first, and the
    // second no longer counts.
    for (size_t k = 1; k < byLen.size(); k++)
        for (size_t j = 0; j < k; j++)
            if (!drop[byLen[j]] && near(out[byLen[k]], out[byLen[j]])) {
                drop[byLen[k]] = true;
                break;
            }
    std::vector<Stroke> thin;
    // Copied in index order, not by length, to keep the order of drawing.
    for (size_t i = 0; i < out.size(); i++)
        if (!drop[i]) thin.push_back(out[i]);
    out = thin;
    bool alnum = letter || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    if (alnum && out.size() > 1) {
        // serifs: short pieces centred on the end of another stroke; an upright piece that
        // goes on along the stroke's end (the spur of a serif G) is part of the letter
        float top = 1e9f, bottom = -1e9f;
        for (auto& st : out)
            for (auto& p : st) {
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
        float H = std::max(1.0f, bottom - top);
        std::vector<Stroke> kept;
        for (size_t i = 0; i < out.size(); i++) {
            const Stroke& st = out[i];
            bool serif = false;
            // The limit is relative to the glyph's height: at 21 units it is 12.6, so a foot 6
            // wide may be a serif while a crossbar 14 wide, though centred on its stem's end, is
            // kept.
            if (len(st) < 0.6f * H && st.size() >= 2) {
                float mx = (st.front().x + st.back().x) / 2, my = (st.front().y + st.back().y) / 2;
                for (size_t j = 0; j < out.size() && !serif; j++) {
                    // A serif needs a longer stroke to sit on, so the longest stroke of a glyph is
                    // never dropped.
                    if (j == i || len(out[j]) <= len(st)) continue;
                    const Stroke& o = out[j];
                    for (int end = 0; end < 2 && !serif; end++) {
                        const InkPt& e = end ? o.back() : o.front();
                        if (std::hypot(e.x - mx, e.y - my) > 1.5f) continue;
                        // the stroke's direction at that end, over a few units of it
                        const InkPt* q = &e;
                        for (size_t k = 1; k < o.size() && std::hypot(q->x - e.x, q->y - e.y) < 2.0f; k++)
                            q = end ? &o[o.size() - 1 - k] : &o[k];
                        // u points out of the stroke at this end and v runs along the piece. A
                        // piece that is not upright is a serif at once. An upright one is a serif
                        // only if it crosses the stroke at more than about 53 degrees (cosine
                        // under 0.6): a tick on the end of a level arm goes, a spur that carries
                        // on a stem stays.
                        float ux = e.x - q->x, uy = e.y - q->y, vx = st.back().x - st.front().x,
                              vy = st.back().y - st.front().y;
                        float nu = std::hypot(ux, uy), nv = std::hypot(vx, vy);
                        bool upright = std::fabs(vx) * 5 < std::fabs(vy);
                        serif = !upright || nu == 0 || std::fabs(ux * vx + uy * vy) < 0.6f * nu * nv;
                    }
                }
            }
            if (!serif) kept.push_back(st);
        }
        if (!kept.empty()) out = kept;
    }
    // a writer goes on from where a line ended: chain pieces that touch end to end
    std::vector<bool> used(out.size(), false);
    std::vector<Stroke> chains;
    auto touch = [](const InkPt& a, const InkPt& b) { return std::hypot(a.x - b.x, a.y - b.y) <= 1.5f; };
    for (size_t i = 0; i < out.size(); i++) {
        if (used[i]) continue;
        used[i] = true;
        Stroke ch = out[i];
        // Passes repeat until one adds nothing, since a piece taken late can make an earlier one
        // fit. With pieces 0-5, 10-15 and 5-10 on a line, the first pass takes the third piece and
        // the second pass takes the middle one.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t j = 0; j < out.size(); j++) {
                if (used[j]) continue;
                Stroke nx = out[j];
                // Already runs the right way: nothing to turn, and it is appended below. The two
                // front cases put the piece before the chain themselves and skip that step.
                if (touch(ch.back(), nx.front())) {
                } else if (touch(ch.back(), nx.back())) {
                    std::reverse(nx.begin(), nx.end());
                } else if (touch(ch.front(), nx.back())) {
                    nx.insert(nx.end(), ch.begin() + 1, ch.end());
                    ch = nx;
                    used[j] = grew = true;
                    continue;
                } else if (touch(ch.front(), nx.front())) {
                    std::reverse(nx.begin(), nx.end());
                    nx.insert(nx.end(), ch.begin() + 1, ch.end());
                    ch = nx;
                    used[j] = grew = true;
                    continue;
                } else {
                    continue;
                }
                ch.insert(ch.end(), nx.begin() + 1, nx.end());
                used[j] = grew = true;
            }
        }
        chains.push_back(ch);
    }
    // Symbols keep their separate strokes; chaining applies to letters and digits only.
    if (alnum) out = chains;
    ink.strokes = out;
}

bool CTemplateSet::loadHershey(const std::string& path, std::vector<Ink>& glyphs, bool ascii)
{
    std::ifstream f(path);
    if (!f) return false;
    glyphs.clear();
    std::string line, rec;
    // A glyph may continue on following lines: its vertex count says how long it is.
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rec += line;
        if (rec.size() < 8) continue;
        int count = std::atoi(rec.substr(5, 3).c_str());
        // Five characters of glyph number, three of vertex count, then two per vertex: a count of
        // 9 needs 26 characters before the record is complete.
        if ((int)rec.size() < 8 + 2 * count) continue;
        Ink ink;
        Stroke cur;
        // Vertex 0 holds the glyph's left and right edges, not a point, though the count includes
        // it.
        for (int v = 1; v < count; v++) {
            char a = rec[8 + 2 * v], b = rec[9 + 2 * v];
            if (a == ' ' && b == 'R') {
                if (cur.size() > 0) ink.strokes.push_back(cur);
                cur.clear();
                continue;
            }
            // Coordinates are letters counted from R: T is 2 and P is -2.
            cur.push_back({ (float)(a - 'R'), (float)(b - 'R') });
        }
        if (cur.size() > 0) ink.strokes.push_back(cur);
        uint32_t code = (uint32_t)(32 + glyphs.size());
        tidyGlyph(ink, code, !ascii && code > 32);
        // a glyph drawn as no one writes it (the plausibility rules refuse it) is
        // rewritten or left out, so that a class never learns from ink it must reject
        if (ascii && code > 32 && code < 127 && !fitRules(code, ink)) ink.strokes.clear();
        // A refused glyph is stored empty, not skipped: asciiClasses() finds a character at index
        // c - 32, and a gap would shift all later ones.
        glyphs.push_back(ink);
        rec.clear();
    }
    // 95 glyphs cover 32 to 126; with fewer, the lookups by code would run past the end.
    return glyphs.size() >= 95;
}

int CTemplateSet::rulePenalties(uint32_t code, const Ink& ink, int samples)
{
    static thread_local std::vector<uint8_t> arenaMem(1 << 16);
    static thread_local std::vector<hwr_pt16_t> piece(HWR_PIECE_MAX);
    SynthParams p; // modest variation, the stroke structure left as it is
    p.pJoin = p.pSplit = p.pReverse = p.pReorder = 0;
    int refused = 0;
    for (int k = 0; k < samples; k++) {
        // The seed depends only on the code and the sample number, so a glyph gets the same
        // verdict in every build, and the variants fitRules() compares meet the same random
        // sequences.
        CInkSynth syn(0x7E57ull * 1000 + code * 37 + (uint64_t)k, p);
        auto pts = syn.toPoints(k ? syn.generate(ink) : ink);
        hwr_pool_t arena;
        hwr_pool_init(&arena, arenaMem.data(), (int32_t)arenaMem.size(), 0);
        int16_t frames[HWR_HMM_MAX_FRAMES * HWR_HMM_DIM];
        hwr_summary_t sum;
        // with and without an HMM model (the frame count is only known with one)
        hwr_inkfeat_t f = { piece.data(), nullptr, frames, &sum, 0, 0 };
        hwr_ink_features(pts.data(), (int32_t)pts.size(), iHCR_RANGE_HMI, iHCR_OPTIONS_DEFAULT, &arena, &f);
        int withFrames = hwr_rule_penalties(&sum, code);
        sum.frames = 0;
        // A sample counts once, however many penalties it draws and whether with frames, without,
        // or both.
        refused += withFrames > 0 || hwr_rule_penalties(&sum, code) > 0;
    }
    return refused;
}

bool CTemplateSet::fitRules(uint32_t code, Ink& ink)
{
    // One refusal in eight is tolerated, as a variation may spoil a good glyph. An empty glyph
    // passes, and on false the ink is left unchanged.
    const int samples = 8, accept = 1;
    if (ink.strokes.empty() || rulePenalties(code, ink, samples) <= accept) return true;
    // join strokes in writing order (the pen travels on without lifting), nearest ends first
    auto join = [](const Ink& in, size_t i) {
        Ink out = in;
        Stroke a = out.strokes[i], b = out.strokes[i + 1];
        auto d = [](const InkPt& u, const InkPt& v) { return std::hypot(u.x - v.x, u.y - v.y); };
        // Only the second stroke may turn. If the first ends at x = 0 and the second runs from 10
        // to 2, it is reversed, so the pen travels 2 units instead of 10.
        if (d(a.back(), b.back()) < d(a.back(), b.front())) std::reverse(b.begin(), b.end());
        a.insert(a.end(), b.begin(), b.end());
        out.strokes[i] = a;
        out.strokes.erase(out.strokes.begin() + (long)i + 1);
        return out;
    };
    std::vector<Ink> level = { ink };
    Ink best;
    int bestRefused = samples + 1;
    // Each round joins one more pair in every variant of the round before, and the search ends
    // after the first round with an acceptable one, so the fewest joins win. Five strokes give at
    // most 4 + 12 + 24 + 24 = 64 variants of eight renderings each.
    for (int depth = 0; depth < 4 && bestRefused > accept; depth++) {
        std::vector<Ink> next;
        for (const Ink& v : level)
            for (size_t i = 0; i + 1 < v.strokes.size(); i++) {
                Ink j = join(v, i);
                int r = rulePenalties(code, j, samples);
                if (r < bestRefused) {
                    bestRefused = r;
                    best = j;
                }
                next.push_back(j);
            }
        level.swap(next);
    }
    if (bestRefused > accept) return false;
    ink = best;
    return true;
}

std::vector<CharClass> CTemplateSet::asciiClasses(const std::string& hersheyDir, uint32_t first, uint32_t last,
                                                  size_t* styles)
{
    static const char* fonts[] = { "futural.jhf", "timesr.jhf", "cursive.jhf", "scripts.jhf", "rowmans.jhf" };
    std::vector<std::vector<Ink>> glyphs;
    for (const char* f : fonts) {
        std::vector<Ink> g;
        // A font that is missing or too short is passed over; the others still serve.
        if (loadHershey(hersheyDir + "/" + f, g)) glyphs.push_back(g);
    }
    if (styles) *styles = glyphs.size();
    std::vector<CharClass> out;
    // The clamp keeps c - 32 within the 95 glyphs each loaded font has. Without any font the
    // result is empty, even for characters that have written forms.
    for (uint32_t c = std::max<uint32_t>(first, 33); c <= std::min<uint32_t>(last, 126) && !glyphs.empty(); c++) {
        CharClass cc;
        cc.code = c;
        cc.mask = asciiMask(c);
        for (const auto& g : glyphs)
            if (!g[c - 32].strokes.empty()) cc.templates.push_back(g[c - 32]);
        // and the ways people write it that fonts do not show (L in two strokes, dabs, ...)
        for (const Ink& form : CLatinForms::forms(c)) cc.templates.push_back(form);
        // A character whose glyphs were all refused still becomes a class if it has a written
        // form.
        if (!cc.templates.empty()) out.push_back(cc);
    }
    return out;
}

// Codes outside the three ranges, non-ASCII ones too, count as symbols.
int32_t CTemplateSet::asciiMask(uint32_t c)
{
    if (c >= '0' && c <= '9') return kMaskDigit;
    if (c >= 'A' && c <= 'Z') return kMaskUpper;
    if (c >= 'a' && c <= 'z') return kMaskLower;
    return kMaskSymbol;
}
