// Ink of one synthetic or template character: strokes of float points (y grows downwards).
// Plain value types, no threading concerns.
#pragma once

#include <cstdint>
#include <vector>

struct InkPt {
    float x = 0, y = 0;
};
using Stroke = std::vector<InkPt>;
struct Ink {
    std::vector<Stroke> strokes;
    float cell = 0; // height of the writing cell it was drawn in; 0: its own box
};

// One character class of the resource.
struct CharClass {
    uint32_t code = 0;
    int32_t mask = 0;
    std::vector<Ink> templates; // one per source style (font, data set)
};

// Category bits of the class table.
enum : int32_t {
    kMaskDigit = 1 << 0,
    kMaskUpper = 1 << 1,
    kMaskLower = 1 << 2,
    kMaskSymbol = 1 << 3,
    kMaskCyrillic = 1 << 4,
    kMaskVietnamese = 1 << 5,
    kMaskCjkOther = 1 << 8,
    kMaskGb2312 = 1 << 9,
};

// Whether a recognised code counts as the written one: the same code, or Latin letters
// whose upper and lower case share the shape, or 0 / o / O.
inline bool sameShape(uint32_t a, uint32_t b)
{
    if (a == b) return true;
    auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    uint32_t la = lower(a), lb = lower(b);
    static const char coincide[] = "cksopuvwxz";
    if (la == lb)
        for (const char* p = coincide; *p; p++)
            if ((uint32_t)*p == la) return true;
    auto zero = [](uint32_t c) { return c == '0' || c == 'o' || c == 'O'; };
    return zero(a) && zero(b);
}
