// Synthetic text lines as people write them on the pad: Latin letters on a drifting
// baseline keeping the Hershey fonts' own heights (x-height, ascenders, descenders,
// punctuation low or high), digits and capitals at cap height, Chinese characters
// filling the line's box; with variation of size, baseline drift, slant and spacing.
// Deterministic for a given seed. Each instance is used by one thread.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "Ink.h"
#include "hwr_ink.h"

// One written character of a line: its code and the template it is written from.
struct LineChar {
    uint32_t code = 0;
    const Ink* tmpl = nullptr;
};

struct SynthLine {
    std::vector<hwr_inkpt_t> pts;          // engine points, a (-1, -1) pen-up after each stroke
    std::vector<uint32_t> codes;           // the written text
    std::vector<std::pair<int, int>> strokes; // first and last stroke of each character
};

// What a line holds.
enum LineKind {
    kLineChinese,   // Chinese characters only
    kLineLatin,     // Latin letters, digits and punctuation, weighted to the pairs told apart by position
    kLineMixed,     // Chinese with Latin, digits and punctuation among them
};

class CLineSynth
{
public:
    explicit CLineSynth(uint64_t seed) : m_rng(seed) {}

    // A text of the kind from classes (the first numCjk Chinese, the rest ASCII), 3 to 6 characters.
    std::vector<LineChar> text(LineKind kind, const std::vector<CharClass>& classes, size_t numCjk);
    // Writes the text as one line of at most maxPoints points.
    SynthLine write(const std::vector<LineChar>& text, int maxPoints = 1000);

    // count lines of the kind (validation and benchmark sets), none of them over the point budget.
    static std::vector<SynthLine> lines(const std::vector<CharClass>& classes, size_t numCjk, LineKind kind,
                                        int count, uint64_t seed);
    // The 8 geometric features of each character of the line as the text-line mode
    // computes them: the line goes through the engine's own ink store and segmenter, whose
    // final line centre and character size are those the lattice uses. False when the
    // engine does not take the line.
    static bool geoFeatures(const SynthLine& line, std::vector<std::array<int16_t, HWR_GEO_DIM>>& out);

    // Hershey fonts draw every glyph on the same scale: baseline at y 9, capitals from y -12.
    static constexpr float kFontBaseline = 9, kFontCapTop = -12;

private:
    float uni(float a) { return std::uniform_real_distribution<float>(-a, a)(m_rng); }
    float u01() { return std::uniform_real_distribution<float>(0.f, 1.f)(m_rng); }
    size_t pick(size_t n) { return n ? (size_t)(u01() * (float)n) % n : 0; }

    std::mt19937_64 m_rng;
};
