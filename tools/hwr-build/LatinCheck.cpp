/*
 * Measures the recogniser on synthetic ink whose written character is known, and formats the
 * counts as markdown. Templates go through the synthesiser with held-out settings, become engine
 * points, and then reach either the recogniser or the plausibility rules. The recogniser is global
 * state that must be set up beforehand. Seeds are derived from the character and sample number, so
 * repeated runs draw the same ink.
 */
#include "LatinCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "CharLm.h"
#include "InkSynth.h"
#include "LatinForms.h"
#include "TemplateSet.h"
#include "hwr_rules.h"
#include "iHCR.h"

namespace {

// Held-out variation: other settings than the builder's, every field set here.
SynthParams heldOut()
{
    // Since no field is left at its default, a changed default in SynthParams does not move the
    // bench figures.
    SynthParams p;
    p.scale = 0.12f;
    p.strokeScale = 0.08f;
    p.strokeRotate = 0.06f;
    p.bend = 0.025f;
    p.component = 0.0f;
    p.pSplit = 0.0f; // a form's stroke structure is the point: no joins or splits
    p.pJoin = 0.0f;
    p.pReverse = 0.03f;
    p.pReorder = 0.0f;
    p.jitter = 0.8f;
    p.rotate = 0.10f;
    p.shear = 0.12f;
    p.elastic = 0.035f;
    p.strokeShift = 0.025f;
    return p;
}

// The seed depends on code, form and sample alone, so formSets and ruleRefusals look at the same
// ink for the same sample and their results can be compared. For code 65, form 1, sample 2 the
// offset is 65585 + 101 + 2 = 65688. A fresh synthesiser for each sample keeps it independent of
// the samples drawn before it.
std::vector<hwr_inkpt_t> formInk(uint32_t code, size_t form, int sample, const Ink& tmpl)
{
    CInkSynth syn(0xF0E1D200ull + code * 1009ull + form * 101ull + (uint64_t)sample, heldOut());
    return syn.toPoints(syn.generate(tmpl, kSynthPlain));
}

// The API pairs are a flat x, y array, hence half its size as the point count. At most 8
// candidates are asked for, best first, so out needs room for 8 codes.
int recognise(const std::vector<hwr_inkpt_t>& points, unsigned short* out)
{
    std::vector<int16_t> pts = CInkSynth::toApiPoints(points);
    return iHCR_Recognize((const iHCR_POINT_T*)pts.data(), (int)(pts.size() / 2), out, 8);
}

// The result indexes both out and names in formSets, so the three must keep one order: letters,
// digits, the rest.
int setOf(uint32_t c)
{
    if (c >= '0' && c <= '9') return 1;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 0;
    return 2;
}

// Encodes a code of up to 16 bits as UTF-8 by hand: 0x4E00 gives the bytes E4 B8 80. The pipe gets
// a backslash because it would otherwise end a cell of the markdown tables.
std::string show(uint32_t c)
{
    std::string s;
    if (c < 0x80) s += (char)c;
    else if (c < 0x800) s += (char)(0xC0 | (c >> 6)), s += (char)(0x80 | (c & 63));
    else s += (char)(0xE0 | (c >> 12)), s += (char)(0x80 | ((c >> 6) & 63)), s += (char)(0x80 | (c & 63));
    return c == '|' ? "\\|" : s;
}

// The ink summary the engine's rules read (normalised as the classifier does; the frame
// count as with an HMM model loaded).
hwr_summary_t summaryOf(const std::vector<hwr_inkpt_t>& pts)
{
    // The work buffers are static and overwritten by each call, so this must stay on one thread.
    // The summary itself is returned by value and remains valid after the next call.
    static std::vector<uint8_t> mem(1 << 16);
    static std::vector<hwr_pt16_t> piece(HWR_PIECE_MAX);
    hwr_pool_t arena;
    hwr_pool_init(&arena, mem.data(), (int32_t)mem.size(), 0);
    static int16_t frames[HWR_HMM_MAX_FRAMES * HWR_HMM_DIM];
    hwr_summary_t s;
    // The call below writes the summary through the pointer to s held here.
    hwr_inkfeat_t f = { piece.data(), nullptr, frames, &s, 0, 0 };
    hwr_ink_features(pts.data(), (int32_t)pts.size(), iHCR_RANGE_HMI, iHCR_OPTIONS_DEFAULT, &arena, &f);
    return s;
}

} // namespace

// Every form of every character is recognised perForm times and scored in three ways: the exact
// code first, a code of the same shape first, and a code of the same shape anywhere among the 8
// candidates. Misreadings are tallied by character, form and answer for the closing list. The
// figures in out are reset first, so nothing accumulates between calls.
std::string CLatinCheck::formSets(int perForm, bool misses, Figures out[3])
{
    static const char* const names[3] = { "letters", "digits", "punctuation" };
    for (int k = 0; k < 3; k++) out[k] = Figures();
    std::map<std::string, int> missCount;
    for (uint32_t c : CLatinForms::codes()) {
        std::vector<Ink> forms = CLatinForms::forms(c);
        for (size_t f = 0; f < forms.size(); f++)
            for (int s = 0; s < perForm; s++) {
                unsigned short got[16];
                int n = recognise(formInk(c, f, s, forms[f]), got);
                Figures& fig = out[setOf(c)];
                fig.n++;
                fig.strict += n > 0 && got[0] == c;
                fig.shape += n > 0 && CLatinForms::sameWrittenShape(got[0], c);
                // Stops at the first match, so a sample counts once even when several candidates
                // share its shape, such as 0 and O.
                for (int i = 0; i < n && i < 8; i++)
                    if (CLatinForms::sameWrittenShape(got[i], c)) {
                        fig.top8++;
                        break;
                    }
                // Only a wrong shape or an empty answer enters the tally. An answer of the same
                // shape with another code, such as O for 0, is merely printed when misses is set.
                if (n > 0 && !CLatinForms::sameWrittenShape(got[0], c))
                    missCount[show(c) + " (form " + std::to_string(f + 1) + ") as " + show(got[0])]++;
                else if (n == 0)
                    missCount[show(c) + " (form " + std::to_string(f + 1) + ") as nothing"]++;
                else if (misses && got[0] != c)
                    std::fprintf(stderr, "strict miss %s (form %zu) as %s\n", show(c).c_str(), f + 1, show(got[0]).c_str());
            }
    }
    char line[256];
    std::string md = "Written forms (the common stroke structures of `tools/hwr-build/LatinForms.cpp`: L, E, F, H, T, "
                     "t, k, x, 4, 5, 7 in several stroke counts, the dots of i, j, ! and ? as dabs before or after, "
                     ". and , as dabs, a, d, q as bowl then stem), " +
                     std::to_string(perForm) +
                     " held-out samples a form; strict counts only the written code, shape also its identical\n"
                     "shapes (case twins of c k o p s u v w x z, 0 o O, l I | 1, - _ 一, + 十, = 二, ^ 八, ' ,):\n\n"
                     "| Set | samples | top-1 strict | top-1 with identical shapes | top-8 |\n|---|---|---|---|---|\n";
    for (int k = 0; k < 3; k++) {
        std::snprintf(line, sizeof line, "| %s, written forms | %zu | %.2f%% | %.2f%% | %.2f%% |\n", names[k], out[k].n,
                      out[k].pStrict(), out[k].pShape(), out[k].p8());
        md += line;
    }
    if (misses)
        for (const auto& m : missCount) std::fprintf(stderr, "form miss %s: %d\n", m.first.c_str(), m.second);
    // Counts are stored negated so that the plain ascending sort puts the largest first: 5 and 2
    // become -5 and -2. Equal counts fall back to label order.
    std::vector<std::pair<int, std::string>> worst;
    for (const auto& m : missCount) worst.push_back({ -m.second, m.first });
    std::sort(worst.begin(), worst.end());
    if (!worst.empty()) {
        md += "\nMost frequent misreadings (of " + std::to_string(perForm) + " samples a form):";
        for (size_t i = 0; i < worst.size() && i < 12; i++)
            md += (i ? ", " : " ") + worst[i].second + " " + std::to_string(-worst[i].first);
        md += ".\n";
    }
    return md;
}

// The ink summaries are built once and then tested against the rule of each printable ASCII
// character from 33 to 126. A summary counts as own ink when it was written as that character, and
// as other ink in all remaining cases.
std::string CLatinCheck::ruleRefusals(int perForm, bool misses)
{
    // the held-out summaries of every form, by written code
    struct Held {
        uint32_t code;
        size_t form;
        hwr_summary_t sum;
    };
    std::vector<Held> inks;
    for (uint32_t c : CLatinForms::codes()) {
        std::vector<Ink> forms = CLatinForms::forms(c);
        for (size_t f = 0; f < forms.size(); f++)
            for (int s = 0; s < perForm; s++) inks.push_back({ c, f, summaryOf(formInk(c, f, s, forms[f])) });
    }
    std::string md = "Plausibility rules against the held-out written forms: the share of its own character's ink a\n"
                     "rule refuses (should be none) and of the other characters' ink (what it can keep out):\n\n"
                     "| character | own ink refused | other ink refused |\n|---|---|---|\n";
    char line[160];
    for (uint32_t c = 33; c < 127; c++) {
        size_t own = 0, ownRef = 0, other = 0, otherRef = 0;
        std::map<size_t, int> byForm; // refusals of each own form
        for (const auto& e : inks) {
            // Any positive penalty counts as a refusal, whatever its size.
            int r = hwr_rule_penalties(&e.sum, c) > 0;
            // Forms are numbered from 1 here, matching the labels that formSets prints.
            if (e.code == c) own++, ownRef += r, byForm[e.form + 1] += r;
            else other++, otherRef += r;
        }
        if (misses)
            for (const auto& f : byForm)
                if (f.second) std::fprintf(stderr, "rule %s refuses form %zu: %d\n", show(c).c_str(), f.first, f.second);
        if (!otherRef && !ownRef) continue; // no rule, or one that never fires here
        // A character without written forms has no own ink, so the division is guarded and its
        // share shows as 0.0%.
        std::snprintf(line, sizeof line, "| %s | %.1f%% (%zu of %zu) | %.1f%% |\n", show(c).c_str(),
                      own ? 100.0 * ownRef / own : 0.0, ownRef, own, other ? 100.0 * otherRef / other : 0.0);
        md += line;
    }
    return md;
}

// Walks the word list's characters from the most frequent down, recognises perChar samples of
// each, and sorts every wrong first place into symbol, rare or common. Only the first two kinds go
// into *lost, while the text also reports the total.
std::string CLatinCheck::frequentFirst(const std::string& hanziDir, const std::string& words, int count, int perChar,
                                       size_t* lost)
{
    CCharLm lm;
    *lost = 0;
    if (!lm.load(words)) return "The frequent-character check needs the word list " + words + ".\n";
    std::vector<uint32_t> byFreq = lm.byFrequency();
    SynthParams p = heldOut();
    // Joins, reordering and more reversals come back here, because whole characters are tested in
    // free writing and not one fixed stroke structure.
    p.pJoin = 0.1f;
    p.pReorder = 0.2f;
    p.pReverse = 0.06f;
    // rare: outside GB2312 level 1, the standard's 3,755 characters in common use
    const std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    const std::set<uint32_t> common(level1.begin(), level1.end());
    size_t n = 0, wrong = 0, toSymbol = 0, toRare = 0;
    std::map<std::string, int> lostTo, lostToCommon;
    for (size_t i = 0, done = 0; i < byFreq.size() && (int)done < count; i++) {
        uint32_t c = byFreq[i];
        Ink tmpl;
        // A character without stroke data is passed over without using up the count, so the loop
        // reaches further down the frequency list to replace it.
        if (!CTemplateSet::loadHanzi(hanziDir, c, tmpl)) continue;
        done++;
        for (int s = 0; s < perChar; s++) {
            CInkSynth syn(0xF4E90000ull + c * 7ull + (uint64_t)s, p);
            unsigned short got[16];
            int k = recognise(syn.toPoints(syn.generate(tmpl)), got);
            n++;
            // An empty answer adds to n but not to the losses, since no other character took first
            // place.
            if (k <= 0 || got[0] == c) continue;
            wrong++;
            // Everything outside the block 0x4E00 to 0x9FA5 is treated as a symbol, Latin letters
            // and digits included.
            const bool symbol = got[0] < 0x4E00 || got[0] > 0x9FA5;
            // Rare excludes symbols, so no loss is counted twice and the two counts can be added
            // for *lost.
            const bool rare = !symbol && !common.count(got[0]);
            toSymbol += symbol;
            toRare += rare;
            (symbol || rare ? lostTo : lostToCommon)[show(c) + " to " + show(got[0])]++;
        }
    }
    *lost = toSymbol + toRare;
    auto list = [](const std::map<std::string, int>& m) {
        std::string r;
        size_t shown = 0;
        for (const auto& e : m) {
            // The map is ordered by label and not by count, so these are the first 20 labels, not
            // the 20 most frequent losses.
            if (shown++ == 20) break;
            r += (shown > 1 ? ", " : " ") + e.first + (e.second > 1 ? " (" + std::to_string(e.second) + ")" : "");
        }
        return r;
    };
    char line[512];
    std::snprintf(line, sizeof line,
                  "Frequent characters first: the %d most frequent Chinese characters, %d held-out samples each (%zu).\n"
                  "First place lost to a symbol or a rare character (one outside GB2312 level 1, the 3,755\n"
                  "characters in common use): %zu (%zu to a symbol, %zu to a rare character); lost in all, to any\n"
                  "character: %zu",
                  count, perChar, n, *lost, toSymbol, toRare, wrong);
    std::string md = line;
    if (!lostTo.empty()) md += ". Lost to a symbol or a rare character:" + list(lostTo);
    if (!lostToCommon.empty()) md += ". Lost to another common character:" + list(lostToCommon);
    return md + ".\n";
}
