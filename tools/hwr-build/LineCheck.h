// Reads synthetic lines back in the text-line mode through the engine's API and counts
// the lines and characters read right (a character is right when it survives the
// alignment of the first line with the written text). The engine is global: one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "LineSynth.h"

struct LineScore {
    int lines = 0, linesRight = 0, chars = 0, charsRight = 0;
    double linePercent() const { return lines ? 100.0 * linesRight / lines : 0; }
    double charPercent() const { return chars ? 100.0 * charsRight / chars : 0; }
};

class CLineCheck
{
public:
    // Decodes every line with the resource the engine was initialised with (iHCR_Init).
    static LineScore decode(const std::vector<SynthLine>& lines);
    // Renames the model sub-section name ("gmm", "hmm", "geo", "qik") of the image's "hwr"
    // sections so that the engine passes it over: the resource as if built without it.
    // False when the image has no such model.
    static bool dropModel(std::vector<char>& image, const char* name);
    // Characters of want in place in got: its length minus the edit distance, at least 0.
    static int charsRight(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got);
};
