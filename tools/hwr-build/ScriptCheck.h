// Accuracy bench part on the HMI's other scripts: held-out ink of the Cyrillic letters with
// the Russian UI's range and of the Vietnamese letters with the Vietnamese UI's range,
// through iHCR_Recognize; the same-shape Cyrillic and Latin pairs (which comes first); and
// what the extra category does to digits and Chinese characters. Runs on the engine instance
// the caller has initialised and leaves its range at 0x8000030F.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "InkSynth.h"

class CScriptCheck
{
public:
    struct Figures {
        size_t n = 0, top1 = 0, top8 = 0;
        double p1() const { return n ? 100.0 * top1 / n : 0; }
        double p8() const { return n ? 100.0 * top8 / n : 0; }
    };
    struct Result {
        Figures cyrillic, vietnamese;
        Figures twinsRussian;   // same-shape pairs with the Russian UI: a Cyrillic letter first
        Figures twinsHmi;       // the same ink with the HMI's range: a Latin letter first
        size_t foreignInHmi = 0; // calls with the HMI's range that returned a Cyrillic or Vietnamese code
        std::string markdown;
    };
    // `perTemplate` samples of every template, written with `variation`; with `misses`, the
    // wrong first candidates on stderr.
    static Result run(const std::string& hersheyDir, int perTemplate, bool misses, const SynthParams& variation);
};
