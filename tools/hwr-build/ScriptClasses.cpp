#include "ScriptClasses.h"

#include "LatinForms.h"
#include "TemplateSet.h"
#include "hwr_scripts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Glyph positions of the two fonts (ASCII 32 + index in the .jhf file) and their letters.
// cyrillic.jhf has the whole alphabet at positions of its own choosing (its Й is drawn as И,
// so Й gets a breve of its own below); cyrilc_1.jhf has А-Щ and а-щ on A-Z and a-z.
struct FontLetter {
    char at;
    uint32_t code;
};
const FontLetter kCyrillicJhf[] = {
    { '$', 0x42B }, { '%', 0x446 }, { '&', 0x44B }, { 'A', 0x410 }, { 'B', 0x411 }, { 'C', 0x42D }, { 'D', 0x414 },
    { 'F', 0x424 }, { 'G', 0x413 }, { 'H', 0x416 }, { 'I', 0x418 }, { 'J', 0x427 }, { 'K', 0x41A }, { 'L', 0x41B },
    { 'M', 0x41C }, { 'N', 0x41D }, { 'O', 0x41E }, { 'P', 0x41F }, { 'Q', 0x428 }, { 'R', 0x420 }, { 'S', 0x421 },
    { 'T', 0x422 }, { 'U', 0x42E }, { 'V', 0x412 }, { 'W', 0x429 }, { 'X', 0x425 }, { 'Y', 0x423 }, { 'Z', 0x417 },
    { '[', 0x415 }, { ']', 0x42A }, { '^', 0x42F }, { '_', 0x42C }, { '`', 0x426 }, { 'a', 0x430 }, { 'b', 0x431 },
    { 'c', 0x44D }, { 'd', 0x434 }, { 'e', 0x439 }, { 'f', 0x444 }, { 'g', 0x433 }, { 'h', 0x436 }, { 'i', 0x438 },
    { 'j', 0x447 }, { 'k', 0x43A }, { 'l', 0x43B }, { 'm', 0x43C }, { 'n', 0x43D }, { 'o', 0x43E }, { 'p', 0x43F },
    { 'q', 0x448 }, { 'r', 0x440 }, { 's', 0x441 }, { 't', 0x442 }, { 'u', 0x44E }, { 'v', 0x432 }, { 'w', 0x449 },
    { 'x', 0x445 }, { 'y', 0x443 }, { 'z', 0x437 }, { '{', 0x435 }, { '|', 0x44A }, { '}', 0x44F }, { '~', 0x44C },
};

const uint32_t kYo = 0x401, kYoSmall = 0x451, kIe = 0x415, kShortI = 0x419, kI = 0x418;

// Block letters as people print them by hand, in the writing cell of CLatinForms (cap height
// 80, baseline 80), for the letters that have no Latin twin. The lower case of most Cyrillic
// letters is the small capital, which takes the same forms.
struct Written {
    uint32_t code;
    const char* forms[3];
};
const Written kWritten[] = {
    { 0x411, { "55,0 10,0 10,80 40,80 55,68 55,52 40,40 10,40", "10,0 10,80 40,80 55,68 55,52 40,40 10,40|10,0 55,0" } },
    { 0x413, { "10,80 10,0 55,0", "10,0 10,80|10,0 55,0" } },
    { 0x414, { "20,0 8,70|20,0 50,0 50,70|0,88 0,70 60,70 60,88", "8,70 20,0 50,0 50,70|0,88 0,70 60,70 60,88" } },
    { 0x416, { "5,0 30,40 5,80|32,0 32,80|60,0 34,40 60,80", "32,0 32,80|5,0 30,40 5,80|60,0 34,40 60,80" } },
    { 0x417, { "8,10 20,1 40,1 52,12 48,30 28,40 50,50 55,65 45,78 25,80 8,70" } },
    { 0x418, { "8,0 8,80 52,0 52,80", "8,0 8,80|8,80 52,0 52,80", "8,0 8,80|52,0 8,80|52,0 52,80" } },
    { 0x41B, { "5,80 20,30 25,0 55,0 55,80", "25,0 5,80|25,0 55,0 55,80" } },
    { 0x41F, { "8,80 8,0 52,0 52,80", "8,0 8,80|8,0 52,0 52,80" } },
    { 0x423, { "5,0 30,45|55,0 20,80", "5,0 30,45 55,0 20,80" } },
    { 0x424, { "a:32,30,25,18,0,360|32,0 32,80", "32,0 32,80|a:32,30,25,18,-90,270" } },
    { 0x426, { "8,0 8,70 52,70 60,70 60,88|52,0 52,70", "8,0 8,70 52,70 52,0|52,70 60,70 60,88" } },
    { 0x427, { "8,0 8,30 20,40 50,40|50,0 50,80", "8,0 8,30 20,40 50,40 50,0 50,80" } },
    { 0x428, { "5,0 5,80 60,80 60,0|32,0 32,80", "5,0 5,80 32,80 32,0|32,80 60,80 60,0" } },
    { 0x429, { "5,0 5,70 58,70 58,0|32,0 32,70|58,70 65,70 65,88", "5,0 5,70 32,70 32,0|32,70 58,70 58,0|58,70 65,88" } },
    { 0x42A, { "0,0 15,0 15,80 45,80 58,68 58,52 45,40 15,40", "0,0 15,0|15,0 15,80 45,80 58,68 58,52 45,40 15,40" } },
    { 0x42B, { "8,0 8,80 35,80 45,68 45,52 35,40 8,40|60,0 60,80" } },
    { 0x42C, { "10,0 10,80 40,80 55,68 55,52 40,40 10,40" } },
    { 0x42D, { "8,10 20,1 40,1 55,20 58,40 55,60 40,79 20,79 8,70|20,40 55,40" } },
    { 0x42E, { "8,0 8,80|8,40 22,40|a:42,40,20,40,-90,270", "8,0 8,80|a:42,40,20,40,-90,270|8,40 22,40" } },
    { 0x42F, { "52,80 52,0 20,0 8,12 8,28 20,40 52,40|40,40 8,80", "52,0 20,0 8,12 8,28 20,40 52,40|52,0 52,80|35,40 8,80" } },
    { 0x431, { "50,0 20,5 8,30 8,65 20,80 38,80 50,68 50,55 38,42 20,42 8,55" } },
};

// (Latin, Cyrillic) letters of one shape, as the engine orders them (the Cyrillic block).
const std::vector<std::pair<uint32_t, uint32_t>> kTwins = [] {
    std::vector<std::pair<uint32_t, uint32_t>> t;
    for (uint32_t c = 0x410; c <= 0x44F; c++)
        if (uint32_t latin = hwr_latin_twin(c)) t.push_back({ latin, c });
    return t;
}();

uint32_t upperOf(uint32_t c)
{
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c == kYoSmall) return kYo;
    return c;
}

// Lower-case letters whose printed form is not the small capital of the upper case.
bool ownLowerShape(uint32_t c)
{
    static const uint32_t own[] = { 0x430, 0x431, 0x434, 0x435, 0x440, 0x443, 0x444, 0x451 };
    for (uint32_t o : own)
        if (o == c) return true;
    return false;
}

struct Box {
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
};
Box boxOf(const Ink& ink)
{
    Box bx;
    for (const Stroke& s : ink.strokes)
        for (const InkPt& p : s) {
            bx.l = std::min(bx.l, p.x);
            bx.r = std::max(bx.r, p.x);
            bx.t = std::min(bx.t, p.y);
            bx.b = std::max(bx.b, p.y);
        }
    return bx;
}

// A dab as CLatinForms draws one: two points a hair apart.
Stroke dab(float x, float y)
{
    return { { x, y }, { x + 0.2f, y + 0.2f } };
}

// One mark as a stroke in the font frame (cap height 21): `cx` its centre, `y` the bottom of
// the room above the letter it sits in (dot below: the top of the room below). Handwritten
// marks are larger than printed ones: about a third of the cap height.
Stroke mark(char kind, float cx, float y)
{
    const float k = 1.2f;
    auto pts = [&](std::initializer_list<InkPt> rel) {
        Stroke s;
        for (const InkPt& p : rel) s.push_back({ cx + k * p.x, y + k * p.y });
        return s;
    };
    switch (kind) {
    case 'A': return pts({ { 3, -7 }, { -1.5f, 0 } });  // acute
    case 'G': return pts({ { -3, -7 }, { 1.5f, 0 } });  // grave
    case 'H':                                            // hook above: a small question mark's curl
        return pts({ { -2.5f, -5.5f }, { -1, -7.5f }, { 1.5f, -7.5f }, { 2.8f, -5.5f }, { 1.5f, -3.5f }, { 0, -2.5f },
                     { 0, 0 } });
    case 'T':                                            // tilde
        return pts({ { -4, -1.5f }, { -2.5f, -3.5f }, { -1, -3.2f }, { 1, -1.5f }, { 2.5f, -1.2f }, { 4, -3.5f } });
    case 'D': return dab(cx, y + 3);                     // dot below
    case 'C': return pts({ { -4, 0 }, { 0, -4.5f }, { 4, 0 } }); // circumflex
    case 'B':                                            // breve
        return pts({ { -4, -4 }, { -3, -1.5f }, { -1.5f, -0.3f }, { 0, 0 }, { 1.5f, -0.3f }, { 3, -1.5f }, { 4, -4 } });
    }
    return {};
}

// The index of the tallest stroke (the stem of d, D).
size_t stemOf(const Ink& ink)
{
    size_t best = 0;
    float h = -1;
    for (size_t i = 0; i < ink.strokes.size(); i++) {
        Ink one;
        one.strokes = { ink.strokes[i] };
        Box b = boxOf(one);
        if (b.b - b.t > h) {
            h = b.b - b.t;
            best = i;
        }
    }
    return best;
}

// The Vietnamese letters: code, base letter, shape mark (C circumflex, B breve, N horn,
// S the bar of đ, 0 none), tone (G grave, A acute, H hook above, T tilde, D dot below, 0 none).
struct VietLetter {
    uint16_t code;
    char base, shape, tone;
};
const VietLetter kViet[] = {
    { 0x00C0, 'A', '0', 'G' }, { 0x00C1, 'A', '0', 'A' }, { 0x00C2, 'A', 'C', '0' }, { 0x00C3, 'A', '0', 'T' },
    { 0x00C8, 'E', '0', 'G' }, { 0x00C9, 'E', '0', 'A' }, { 0x00CA, 'E', 'C', '0' }, { 0x00CC, 'I', '0', 'G' },
    { 0x00CD, 'I', '0', 'A' }, { 0x00D2, 'O', '0', 'G' }, { 0x00D3, 'O', '0', 'A' }, { 0x00D4, 'O', 'C', '0' },
    { 0x00D5, 'O', '0', 'T' }, { 0x00D9, 'U', '0', 'G' }, { 0x00DA, 'U', '0', 'A' }, { 0x00DD, 'Y', '0', 'A' },
    { 0x00E0, 'a', '0', 'G' }, { 0x00E1, 'a', '0', 'A' }, { 0x00E2, 'a', 'C', '0' }, { 0x00E3, 'a', '0', 'T' },
    { 0x00E8, 'e', '0', 'G' }, { 0x00E9, 'e', '0', 'A' }, { 0x00EA, 'e', 'C', '0' }, { 0x00EC, 'i', '0', 'G' },
    { 0x00ED, 'i', '0', 'A' }, { 0x00F2, 'o', '0', 'G' }, { 0x00F3, 'o', '0', 'A' }, { 0x00F4, 'o', 'C', '0' },
    { 0x00F5, 'o', '0', 'T' }, { 0x00F9, 'u', '0', 'G' }, { 0x00FA, 'u', '0', 'A' }, { 0x00FD, 'y', '0', 'A' },
    { 0x0102, 'A', 'B', '0' }, { 0x0103, 'a', 'B', '0' }, { 0x0110, 'D', 'S', '0' }, { 0x0111, 'd', 'S', '0' },
    { 0x0128, 'I', '0', 'T' }, { 0x0129, 'i', '0', 'T' }, { 0x0168, 'U', '0', 'T' }, { 0x0169, 'u', '0', 'T' },
    { 0x01A0, 'O', 'N', '0' }, { 0x01A1, 'o', 'N', '0' }, { 0x01AF, 'U', 'N', '0' }, { 0x01B0, 'u', 'N', '0' },
    { 0x1EA0, 'A', '0', 'D' }, { 0x1EA1, 'a', '0', 'D' }, { 0x1EA2, 'A', '0', 'H' }, { 0x1EA3, 'a', '0', 'H' },
    { 0x1EA4, 'A', 'C', 'A' }, { 0x1EA5, 'a', 'C', 'A' }, { 0x1EA6, 'A', 'C', 'G' }, { 0x1EA7, 'a', 'C', 'G' },
    { 0x1EA8, 'A', 'C', 'H' }, { 0x1EA9, 'a', 'C', 'H' }, { 0x1EAA, 'A', 'C', 'T' }, { 0x1EAB, 'a', 'C', 'T' },
    { 0x1EAC, 'A', 'C', 'D' }, { 0x1EAD, 'a', 'C', 'D' }, { 0x1EAE, 'A', 'B', 'A' }, { 0x1EAF, 'a', 'B', 'A' },
    { 0x1EB0, 'A', 'B', 'G' }, { 0x1EB1, 'a', 'B', 'G' }, { 0x1EB2, 'A', 'B', 'H' }, { 0x1EB3, 'a', 'B', 'H' },
    { 0x1EB4, 'A', 'B', 'T' }, { 0x1EB5, 'a', 'B', 'T' }, { 0x1EB6, 'A', 'B', 'D' }, { 0x1EB7, 'a', 'B', 'D' },
    { 0x1EB8, 'E', '0', 'D' }, { 0x1EB9, 'e', '0', 'D' }, { 0x1EBA, 'E', '0', 'H' }, { 0x1EBB, 'e', '0', 'H' },
    { 0x1EBC, 'E', '0', 'T' }, { 0x1EBD, 'e', '0', 'T' }, { 0x1EBE, 'E', 'C', 'A' }, { 0x1EBF, 'e', 'C', 'A' },
    { 0x1EC0, 'E', 'C', 'G' }, { 0x1EC1, 'e', 'C', 'G' }, { 0x1EC2, 'E', 'C', 'H' }, { 0x1EC3, 'e', 'C', 'H' },
    { 0x1EC4, 'E', 'C', 'T' }, { 0x1EC5, 'e', 'C', 'T' }, { 0x1EC6, 'E', 'C', 'D' }, { 0x1EC7, 'e', 'C', 'D' },
    { 0x1EC8, 'I', '0', 'H' }, { 0x1EC9, 'i', '0', 'H' }, { 0x1ECA, 'I', '0', 'D' }, { 0x1ECB, 'i', '0', 'D' },
    { 0x1ECC, 'O', '0', 'D' }, { 0x1ECD, 'o', '0', 'D' }, { 0x1ECE, 'O', '0', 'H' }, { 0x1ECF, 'o', '0', 'H' },
    { 0x1ED0, 'O', 'C', 'A' }, { 0x1ED1, 'o', 'C', 'A' }, { 0x1ED2, 'O', 'C', 'G' }, { 0x1ED3, 'o', 'C', 'G' },
    { 0x1ED4, 'O', 'C', 'H' }, { 0x1ED5, 'o', 'C', 'H' }, { 0x1ED6, 'O', 'C', 'T' }, { 0x1ED7, 'o', 'C', 'T' },
    { 0x1ED8, 'O', 'C', 'D' }, { 0x1ED9, 'o', 'C', 'D' }, { 0x1EDA, 'O', 'N', 'A' }, { 0x1EDB, 'o', 'N', 'A' },
    { 0x1EDC, 'O', 'N', 'G' }, { 0x1EDD, 'o', 'N', 'G' }, { 0x1EDE, 'O', 'N', 'H' }, { 0x1EDF, 'o', 'N', 'H' },
    { 0x1EE0, 'O', 'N', 'T' }, { 0x1EE1, 'o', 'N', 'T' }, { 0x1EE2, 'O', 'N', 'D' }, { 0x1EE3, 'o', 'N', 'D' },
    { 0x1EE4, 'U', '0', 'D' }, { 0x1EE5, 'u', '0', 'D' }, { 0x1EE6, 'U', '0', 'H' }, { 0x1EE7, 'u', '0', 'H' },
    { 0x1EE8, 'U', 'N', 'A' }, { 0x1EE9, 'u', 'N', 'A' }, { 0x1EEA, 'U', 'N', 'G' }, { 0x1EEB, 'u', 'N', 'G' },
    { 0x1EEC, 'U', 'N', 'H' }, { 0x1EED, 'u', 'N', 'H' }, { 0x1EEE, 'U', 'N', 'T' }, { 0x1EEF, 'u', 'N', 'T' },
    { 0x1EF0, 'U', 'N', 'D' }, { 0x1EF1, 'u', 'N', 'D' }, { 0x1EF2, 'Y', '0', 'G' }, { 0x1EF3, 'y', '0', 'G' },
    { 0x1EF4, 'Y', '0', 'D' }, { 0x1EF5, 'y', '0', 'D' }, { 0x1EF6, 'Y', '0', 'H' }, { 0x1EF7, 'y', '0', 'H' },
    { 0x1EF8, 'Y', '0', 'T' }, { 0x1EF9, 'y', '0', 'T' },
};

const VietLetter* vietLetter(uint32_t code)
{
    for (const VietLetter& v : kViet)
        if (v.code == code) return &v;
    return nullptr;
}

// The base letter without its dot (i takes its tone in the dot's place): dabs and dots
// are the strokes much smaller than the letter.
Ink dotless(const Ink& ink)
{
    Box all = boxOf(ink);
    float h = std::max(1.0f, all.b - all.t);
    Ink out = ink;
    out.strokes.clear();
    for (const Stroke& s : ink.strokes) {
        Ink one;
        one.strokes = { s };
        Box b = boxOf(one);
        if (b.b - b.t > 0.25f * h || b.r - b.l > 0.25f * h) out.strokes.push_back(s);
    }
    return out.strokes.empty() ? ink : out;
}

// The base letter with its marks. `toneBeside`: the tone goes right of a circumflex instead
// of above it; `toneFirst`: the tone is written before the shape mark; `barAfterStem`: the
// bar of đ right after the stem instead of at the end.
Ink withMarks(const Ink& baseIn, const VietLetter& v, bool toneBeside, bool toneFirst, bool barAfterStem)
{
    Ink ink = v.base == 'i' ? dotless(baseIn) : baseIn;
    Box b = boxOf(ink);
    float cx = (b.l + b.r) / 2, above = b.t - 2.0f;
    std::vector<Stroke> shape, tone;
    if (v.shape == 'C' || v.shape == 'B') {
        shape.push_back(mark(v.shape, cx, above));
    } else if (v.shape == 'N') { // the horn at the top right of the letter
        shape.push_back({ { b.r - 0.5f, b.t + 2.5f }, { b.r + 1.5f, b.t + 1 }, { b.r + 2.8f, b.t - 1 }, { b.r + 3, b.t - 3 } });
    } else if (v.shape == 'S') { // the bar across the stem
        size_t stem = stemOf(ink);
        Ink one;
        one.strokes = { ink.strokes[stem] };
        Box sb = boxOf(one);
        float sx = (sb.l + sb.r) / 2;
        float y = v.base == 'd' ? sb.t + 3.5f : (b.t + b.b) / 2;
        Stroke bar = { { sx - (v.base == 'd' ? 4.0f : 3.0f), y }, { sx + (v.base == 'd' ? 3.0f : 5.0f), y } };
        if (barAfterStem) ink.strokes.insert(ink.strokes.begin() + (long)stem + 1, bar);
        else ink.strokes.push_back(bar);
    }
    if (v.tone == 'D') {
        tone.push_back(mark('D', cx, b.b));
    } else if (v.tone != '0') {
        bool stacked = v.shape == 'C' || v.shape == 'B';
        if (stacked && toneBeside && v.shape == 'C') tone.push_back(mark(v.tone, cx + 7.5f, above - 1));
        else tone.push_back(mark(v.tone, cx, stacked ? above - 7.0f : above));
    }
    const std::vector<Stroke>& first = toneFirst ? tone : shape;
    const std::vector<Stroke>& second = toneFirst ? shape : tone;
    ink.strokes.insert(ink.strokes.end(), first.begin(), first.end());
    ink.strokes.insert(ink.strokes.end(), second.begin(), second.end());
    return ink;
}

void addMark(Ink& ink, char kind)
{
    Box b = boxOf(ink);
    float cx = (b.l + b.r) / 2;
    if (kind == 'U') { // diaeresis
        ink.strokes.push_back(dab(cx - 3.5f, b.t - 3));
        ink.strokes.push_back(dab(cx + 3.5f, b.t - 3));
    } else {
        ink.strokes.push_back(mark(kind, cx, b.t - 2.0f));
    }
}

} // namespace

std::vector<CharClass> CScriptClasses::cyrillic(const std::string& hersheyDir, const std::vector<CharClass>& latin)
{
    std::vector<CharClass> out;
    std::vector<Ink> full, alpha;
    bool haveFull = CTemplateSet::loadHershey(hersheyDir + "/cyrillic.jhf", full, false);
    bool haveAlpha = CTemplateSet::loadHershey(hersheyDir + "/cyrilc_1.jhf", alpha, false);
    if (!haveFull && !haveAlpha) return out;
    auto glyph = [](const std::vector<Ink>& g, char at) { return g[(size_t)((unsigned char)at - 32)]; };
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x410; c <= 0x44F; c++) codes.push_back(c);
    codes.insert(codes.begin() + 6, kYo);
    codes.push_back(kYoSmall);
    for (uint32_t c : codes) {
        CharClass cc;
        cc.code = c;
        cc.mask = kMaskCyrillic;
        // the fonts' glyphs: Ё is drawn as Е with a diaeresis, cyrillic.jhf's Й as И with a breve
        const bool yo = c == kYo || c == kYoSmall;
        const uint32_t drawn = c == kYo ? kIe : c == kYoSmall ? kIe + 0x20 : c;
        const uint32_t fullDrawn = c == kShortI ? kI : drawn;
        if (haveFull)
            for (const FontLetter& f : kCyrillicJhf)
                if (f.code == fullDrawn) {
                    cc.templates.push_back(glyph(full, f.at));
                    if (c == kShortI) addMark(cc.templates.back(), 'B');
                }
        if (haveAlpha && ((drawn >= 0x410 && drawn <= 0x429) || (drawn >= 0x430 && drawn <= 0x449)))
            cc.templates.push_back(glyph(alpha, (char)(drawn < 0x430 ? 'A' + (drawn - 0x410) : 'a' + (drawn - 0x430))));
        if (yo)
            for (Ink& t : cc.templates) addMark(t, 'U');
        // the ways people write it: the Latin twin's templates (its font glyphs and written
        // forms: one shape, so one model), or block letters of its own (the small capitals take
        // those of the upper case)
        uint32_t formsOf = yo ? drawn : ownLowerShape(c) ? c : upperOf(c);
        const bool breve = formsOf == kShortI;
        if (breve) formsOf = kI;
        std::vector<Ink> forms;
        for (const auto& t : kTwins)
            if (t.second == formsOf && forms.empty())
                for (const CharClass& l : latin)
                    if (l.code == t.first) forms = l.templates;
        for (const Written& w : kWritten)
            if (w.code == formsOf)
                for (const char* f : w.forms)
                    if (f) forms.push_back(CLatinForms::fromString(f));
        for (Ink& f : forms) {
            if (yo) addMark(f, 'U');
            if (breve) addMark(f, 'B');
            cc.templates.push_back(f);
        }
        if (!cc.templates.empty()) out.push_back(cc);
    }
    return out;
}

std::vector<CharClass> CScriptClasses::vietnamese(const std::vector<CharClass>& latin)
{
    std::vector<CharClass> out;
    for (const VietLetter& v : kViet) {
        const CharClass* base = nullptr;
        for (const CharClass& c : latin)
            if (c.code == (uint32_t)(unsigned char)v.base) base = &c;
        if (!base || base->templates.empty()) continue;
        CharClass cc;
        cc.code = v.code;
        cc.mask = kMaskVietnamese;
        bool two = v.shape != '0' && v.shape != 'S' && v.tone != '0';
        for (size_t t = 0; t < base->templates.size(); t++) {
            const Ink& tmpl = base->templates[t];
            cc.templates.push_back(withMarks(tmpl, v, false, false, false));
            // the other orders and places people use, on every second template
            if (t % 2 == 1) {
                if (two) cc.templates.push_back(withMarks(tmpl, v, v.shape == 'C', t % 4 == 3, false));
                else if (v.shape == 'S') cc.templates.push_back(withMarks(tmpl, v, false, false, true));
            }
        }
        out.push_back(cc);
    }
    return out;
}

bool CScriptClasses::vietnameseParts(uint32_t code, char& base, char& shape, char& tone)
{
    const VietLetter* v = vietLetter(code);
    if (!v) return false;
    base = v->base;
    shape = v->shape;
    tone = v->tone;
    return true;
}

std::vector<uint32_t> CScriptClasses::vietnameseCodes()
{
    std::vector<uint32_t> out;
    for (const VietLetter& v : kViet) out.push_back(v.code);
    return out;
}

const std::vector<std::pair<uint32_t, uint32_t>>& CScriptClasses::latinTwins()
{
    return kTwins;
}

std::vector<std::pair<uint32_t, uint32_t>> CScriptClasses::sameShapePairs()
{
    std::vector<std::pair<uint32_t, uint32_t>> out = kTwins;
    for (const VietLetter& v : kViet)
        if (uint32_t ascii = hwr_latin_twin(v.code)) out.push_back({ ascii, v.code });
    out.push_back({ '3', 0x417 });
    out.push_back({ '3', 0x437 });
    return out;
}

bool CScriptClasses::sameWrittenShape(uint32_t a, uint32_t b)
{
    if (a == b) return true;
    auto cyr = [](uint32_t c) { return (c >= 0x410 && c <= 0x44F) || c == kYo || c == kYoSmall; };
    // the same Cyrillic letter in both cases, where the lower case is the small capital
    if (cyr(a) && cyr(b) && upperOf(a) == upperOf(b)) {
        uint32_t lower = upperOf(a) == a ? b : a;
        if (!ownLowerShape(lower)) return true;
        if (lower == 0x441 || lower == 0x43E || lower == 0x443) return true; // с о у as C o y
    }
    // a Cyrillic letter and its Latin twin, or two Cyrillic letters of one Latin twin
    uint32_t ta = 0, tb = 0;
    for (const auto& t : kTwins) {
        if (t.second == a) ta = t.first;
        if (t.second == b) tb = t.first;
    }
    uint32_t la = ta ? ta : a, lb = tb ? tb : b;
    if ((ta || tb) && la < 128 && lb < 128 && sameShape(la, lb)) return true;
    // О and З are 0 and 3 once the box is gone
    auto zero = [](uint32_t c) { return c == 0x41E || c == 0x43E || c == '0' || c == 'o' || c == 'O'; };
    auto three = [](uint32_t c) { return c == 0x417 || c == 0x437 || c == '3'; };
    if ((zero(a) && zero(b)) || (three(a) && three(b))) return true;
    // Vietnamese letters of the same marks on case twins (ô Ô, ư Ư ...; I and the dotless i)
    const VietLetter *va = vietLetter(a), *vb = vietLetter(b);
    if (va && vb && va->shape == vb->shape && va->tone == vb->tone)
        return sameShape((unsigned char)va->base, (unsigned char)vb->base) || ((va->base | 32) == 'i' && (vb->base | 32) == 'i');
    return false;
}
