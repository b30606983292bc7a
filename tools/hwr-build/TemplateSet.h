// Loads the character templates: stroke centre lines of Chinese characters
// (hanzi-writer-data JSON files) and Latin letters, digits and symbols from Hershey
// fonts. Single-threaded.
#pragma once

#include <string>
#include <vector>

#include "Ink.h"

class CTemplateSet
{
public:
    // GB2312 level 1 (3,755) and level 2 characters in code order.
    static std::vector<uint32_t> gb2312Level(int level);
    // Reads <dir>/<char>.json medians; returns false when the file is missing.
    static bool loadHanzi(const std::string& dir, uint32_t code, Ink& out);
    // Reads a Hershey .jhf font: glyphs of ASCII 32..126 in order. `ascii`: the glyphs are
    // the ASCII characters of their positions (serifs of letters and digits go, and the
    // plausibility rules of the characters apply); otherwise every glyph is a letter of
    // another script, tidied as a letter and without rules.
    static bool loadHershey(const std::string& path, std::vector<Ink>& glyphs, bool ascii = true);
    static int32_t asciiMask(uint32_t c);
    // The ASCII classes first..last from the Latin font styles under hersheyDir (futural,
    // timesr, cursive, scripts, rowmans) and the written forms; `styles` gets the number of
    // styles found. Classes without any template are left out.
    static std::vector<CharClass> asciiClasses(const std::string& hersheyDir, uint32_t first, uint32_t last,
                                               size_t* styles = nullptr);
    // Of `samples` lightly varied renderings of a glyph, how many the engine's
    // plausibility rules refuse as `code`.
    static int rulePenalties(uint32_t code, const Ink& ink, int samples);
    // Rewrites a glyph the rules refuse into a stroke structure they accept (strokes
    // joined in writing order); false when none is found.
    static bool fitRules(uint32_t code, Ink& ink);
};
