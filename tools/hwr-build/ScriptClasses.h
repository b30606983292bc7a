// The letters of the HMI's other scripts: the Russian alphabet from Debian's Hershey Cyrillic
// fonts (with the ways people write its letters by hand), and the Vietnamese letters, made of
// the Latin letters' templates with their marks written as separate strokes. Single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ink.h"

class CScriptClasses
{
public:
    // The 66 Cyrillic classes (А-я, Ё, ё), under kMaskCyrillic; empty when neither font is found.
    // A letter of a Latin letter's shape also takes that letter's templates from `latin`.
    static std::vector<CharClass> cyrillic(const std::string& hersheyDir, const std::vector<CharClass>& latin);
    // The 134 Vietnamese letters with marks (both cases, đ Đ), under kMaskVietnamese, built on
    // the templates of the ASCII letters in `latin` (font glyphs and written forms).
    static std::vector<CharClass> vietnamese(const std::vector<CharClass>& latin);
    // The base letter, shape mark and tone of a Vietnamese letter ('0' for none; shape C
    // circumflex, B breve, N horn, S bar; tone G grave, A acute, H hook, T tilde, D dot below);
    // false for other codes.
    static bool vietnameseParts(uint32_t code, char& base, char& shape, char& tone);
    // Vietnamese letters in code order.
    static std::vector<uint32_t> vietnameseCodes();
    // The Latin letters of the same shape as a Cyrillic one (А and A, в and B, у and y ...),
    // as (Latin, Cyrillic) pairs.
    static const std::vector<std::pair<uint32_t, uint32_t>>& latinTwins();
    // Every (ASCII, other script) pair of one shape once the box is normalised away: the Latin
    // twins, ị Ị and !, З з and 3. The builder trains them side by side, not against each other.
    static std::vector<std::pair<uint32_t, uint32_t>> sameShapePairs();
    // Whether two codes of these scripts are one shape once the writing box is normalised
    // away: the case pairs whose lower case is a small capital (В в, К к, Ш ш ...), О and
    // З and their twins 0 and 3, Cyrillic and Latin twins, Vietnamese case pairs on o, u ...
    static bool sameWrittenShape(uint32_t a, uint32_t b);
};
