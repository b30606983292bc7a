// Synthetic handwriting: varied samples of a template (affine and elastic variation,
// per-stroke shape changes, sampling speed and jitter, joined and split strokes,
// reversed directions and free stroke orders). Deterministic for a given seed.
// Each instance is used by one thread.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "Ink.h"
#include "hwr_ink.h"

struct SynthParams {
    float rotate = 0.12f;      // radians, global
    float shear = 0.15f;
    float scale = 0.15f;       // aspect change
    float elastic = 0.03f;     // share of the character size
    float strokeShift = 0.03f; // per stroke
    float strokeScale = 0.10f;
    float strokeRotate = 0.08f;
    float bend = 0.03f;
    float component = 0.0f;    // radical-like groups resized and shifted
    float pJoin = 0.15f;       // per adjacent stroke pair
    float pSplit = 0.04f;
    float pReverse = 0.08f;
    float pReorder = 0.25f;    // per character: some strokes written out of order
    float jitter = 0.6f;       // pad units
};

// Kinds a sample may be forced into (for the per-kind figures). The shape kinds after
// kSynthReordered change one thing of a plainly written sample: two neighbouring strokes
// swapped, one stroke written last, the three dots of a water radical (氵) written as one
// cursive stroke, the bottom component written apart from the top one.
enum SynthKind {
    kSynthAny = 0,
    kSynthPlain,
    kSynthJoined,
    kSynthSplit,
    kSynthReordered,
    kSynthSwapped,
    kSynthLast,
    kSynthWater,
    kSynthApart
};

class CInkSynth
{
public:
    explicit CInkSynth(uint64_t seed, const SynthParams& p = SynthParams()) : m_rng(seed), m_p(p) {}

    Ink generate(const Ink& tmpl, SynthKind kind = kSynthAny);
    // Whether the kind can be written for this template (a water radical, a top and a bottom
    // component no stroke crosses between, enough strokes to reorder); the others always.
    static bool applies(const Ink& tmpl, SynthKind kind);
    // Ink in pad units (about 300 units a character, as on a touch pad) as engine points
    // with pen-up markers after each stroke.
    std::vector<hwr_inkpt_t> toPoints(const Ink& ink);
    // Engine points as the API's 16-bit x, y pairs ((-1, -1) ends a stroke).
    static std::vector<int16_t> toApiPoints(const std::vector<hwr_inkpt_t>& points);

private:
    float uni(float a) { return std::uniform_real_distribution<float>(-a, a)(m_rng); }
    float u01() { return std::uniform_real_distribution<float>(0.f, 1.f)(m_rng); }

    std::mt19937_64 m_rng;
    SynthParams m_p;
};
