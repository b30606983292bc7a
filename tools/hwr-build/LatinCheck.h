// Accuracy bench parts on the common ways of writing: held-out ink of the written Latin
// forms through iHCR_Recognize (strict and with identical shapes), the plausibility rules
// against that ink, and whether frequent Chinese characters keep first place against
// symbols and rarer characters of the same shape. Each returns its markdown section.
// Runs on the engine instance the caller has initialised (range 0x8000030F).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLatinCheck
{
public:
    struct Figures {
        size_t n = 0, strict = 0, shape = 0, top8 = 0;
        double pStrict() const { return n ? 100.0 * strict / n : 0; }
        double pShape() const { return n ? 100.0 * shape / n : 0; }
        double p8() const { return n ? 100.0 * top8 / n : 0; }
    };
    // Letters, digits and punctuation of the written forms, `perForm` samples a form.
    static std::string formSets(int perForm, bool misses, Figures out[3]);
    // For every ASCII rule: the share of the held-out written forms of its own character
    // it refuses, and of the other characters' forms (with `misses`, the refused forms on stderr).
    static std::string ruleRefusals(int perForm, bool misses);
    // The `count` most frequent Chinese characters (from the word list), `perChar` samples
    // each: how many lose first place to a symbol or a rare character (outside GB2312 level 1;
    // *lost), beside the losses to any character.
    static std::string frequentFirst(const std::string& hanziDir, const std::string& words, int count, int perChar,
                                     size_t* lost);
};
