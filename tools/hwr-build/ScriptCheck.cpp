/*
 * Measures how well the recogniser reads synthetic Cyrillic and Vietnamese ink and formats the
 * figures as markdown. Templates are built first, the Latin classes before the two scripts drawn
 * from them; each sample is then varied from its own seed, recognised and scored by the rank of
 * the first acceptable candidate. The engine's range is state shared by all the calls, so it is
 * set before each group of samples, and a change in between would score ink under the wrong
 * script. Misses are gathered in maps keyed by written and read code, which the report ranks at
 * the end.
 */
#include "ScriptCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "InkSynth.h"
#include "ScriptClasses.h"
#include "TemplateSet.h"
#include "iHCR.h"

namespace {

// Builds a new generator for every call, so the ink depends only on template, seed and variation,
// not on earlier samples. The points are x, y pairs in one flat array, hence the halved count. It
// asks for 8 candidates, so out needs room for 8 codes.
int recognise(const Ink& tmpl, uint64_t seed, const SynthParams& variation, unsigned short* out)
{
    CInkSynth syn(seed, variation);
    std::vector<int16_t> pts = CInkSynth::toApiPoints(syn.toPoints(syn.generate(tmpl)));
    return iHCR_Recognize((const iHCR_POINT_T*)pts.data(), (int)(pts.size() / 2), out, 8);
}

// Setting bit 32 folds capitals onto small letters: 'A' 0x41 becomes 0x61. Codes above 'z' stay
// above it, so Cyrillic and accented letters fail.
bool latinLetter(uint32_t c)
{
    return (c | 32) >= 'a' && (c | 32) <= 'z';
}

bool cyrillicLetter(uint32_t c)
{
    return (c >= 0x400 && c <= 0x45F);
}

// Encodes the code as UTF-8 in one to three bytes, enough for the 16-bit codes used here. Ж,
// 0x416, takes the two-byte branch and gives D0 96.
std::string show(uint32_t c)
{
    std::string s;
    if (c < 0x80) s += (char)c;
    else if (c < 0x800) s += (char)(0xC0 | (c >> 6)), s += (char)(0x80 | (c & 63));
    else s += (char)(0xE0 | (c >> 12)), s += (char)(0x80 | ((c >> 6) & 63)), s += (char)(0x80 | (c & 63));
    return s;
}

std::string pct(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.2f%%", v);
    return b;
}

// The most frequent (written -> read first) misses, "written->read xN" joined.
std::string worst(const std::map<std::pair<uint32_t, uint32_t>, int>& m, size_t k)
{
    std::vector<std::pair<int, std::pair<uint32_t, uint32_t>>> v;
    // Counts are negated so that the plain ascending sort puts the most frequent miss first; equal
    // counts fall back to the lower code pair. The sign is turned again when printing.
    for (const auto& e : m) v.push_back({ -e.second, e.first });
    std::sort(v.begin(), v.end());
    std::string s;
    for (size_t i = 0; i < v.size() && i < k; i++)
        s += (i ? ", " : "") + show(v[i].second.first) + " as " + (v[i].second.second ? show(v[i].second.second) : "nothing") +
             " (" + std::to_string(-v[i].first) + ")";
    return s.empty() ? "none" : s;
}

} // namespace

CScriptCheck::Result CScriptCheck::run(const std::string& hersheyDir, int perTemplate, bool misses,
                                       const SynthParams& variation)
{
    Result r;
    const unsigned russian = iHCR_RANGE_HMI | iHCR_CATEGORY_CYRILLIC, vietnamese = iHCR_RANGE_HMI | iHCR_CATEGORY_VIETNAMESE;
    const std::vector<CharClass> latin = CTemplateSet::asciiClasses(hersheyDir, 'A', 'z');
    const std::vector<CharClass> cyr = CScriptClasses::cyrillic(hersheyDir, latin);
    const std::vector<CharClass> viet = CScriptClasses::vietnamese(latin);
    std::map<std::pair<uint32_t, uint32_t>, int> cyrMiss, vietMiss, twinMiss;
    size_t baseWrong = 0, shapeWrong = 0, toneWrong = 0;
    unsigned short out[16];
    // every template of every class `perTemplate` times with the range; a miss gets `onMiss`
    auto measure = [&](const std::vector<CharClass>& classes, unsigned range, uint64_t seed, bool (*right)(uint32_t, uint32_t),
                       Figures& f, std::map<std::pair<uint32_t, uint32_t>, int>& missed, const char* name,
                       void (*onMiss)(uint32_t, int, const unsigned short*, size_t*)) {
        iHCR_SetParam(iHCR_PARAM_RANGE, range);
        for (const CharClass& cc : classes)
            for (size_t t = 0; t < cc.templates.size(); t++)
                for (int s = 0; s < perTemplate; s++) {
                    // The seed comes from code, template and sample number, so a sample can be
                    // repeated whatever ran before it. Above 31 samples per template, seeds of
                    // neighbouring templates coincide, but the templates they vary still differ.
                    int n = recognise(cc.templates[t], seed + cc.code * 977ull + t * 31ull + (uint64_t)s, variation, out);
                    int rank = -1;
                    for (int i = 0; i < n && rank < 0; i++)
                        if (right(out[i], cc.code)) rank = i;
                    f.n++;
                    f.top1 += rank == 0;
                    f.top8 += rank >= 0 && rank < 8;
                    // Only a right first candidate ends here. A letter found at rank 1 to 7 has
                    // counted for top-8 and is still recorded as a miss below.
                    if (rank == 0) continue;
                    // Code 0 stands for an empty answer, which worst() prints as "nothing".
                    missed[{ cc.code, n > 0 ? out[0] : 0u }]++;
                    if (onMiss) {
                        size_t wrong[3] = { 0, 0, 0 };
                        onMiss(cc.code, n, out, wrong);
                        baseWrong += wrong[0];
                        shapeWrong += wrong[1];
                        toneWrong += wrong[2];
                    }
                    if (misses) std::fprintf(stderr, "miss %s %s template %zu: rank %d\n", name, show(cc.code).c_str(), t, rank);
                }
    };
    // Cyrillic letters, the Russian UI: a Latin letter of the same shape first is a miss
    measure(cyr, russian, 0xC1A1100ull,
            [](uint32_t got, uint32_t code) { return CScriptClasses::sameWrittenShape(got, code) && !latinLetter(got); },
            r.cyrillic, cyrMiss, "cyrillic", nullptr);
    // same-shape pairs: the ink of both letters' templates; the Russian UI wants the Cyrillic
    // letter first, the HMI's range (Chinese and English UI) the Latin one
    for (const auto& twin : CScriptClasses::latinTwins()) {
        // The pointers refer to templates inside cyr and latin, which must stay unchanged while
        // the list is used. Cyrillic classes already hold copies of their Latin twin's templates,
        // so the same shape can be listed twice, each time with its own k and seed.
        std::vector<const Ink*> inks;
        for (const CharClass& cc : cyr)
            if (cc.code == twin.second)
                for (const Ink& i : cc.templates) inks.push_back(&i);
        for (const CharClass& cc : latin)
            if (cc.code == twin.first)
                for (const Ink& i : cc.templates) inks.push_back(&i);
        for (size_t k = 0; k < inks.size(); k++)
            for (int pass = 0; pass < 2; pass++) {
                // The passes alternate, so the range is set anew for each call. The seed below
                // leaves out the pass, so both ranges judge identical ink.
                iHCR_SetParam(iHCR_PARAM_RANGE, pass ? iHCR_RANGE_HMI : russian);
                int n = recognise(*inks[k], 0x7A1150ull + twin.second * 131ull + k * 7ull, variation, out);
                Figures& f = pass ? r.twinsHmi : r.twinsRussian;
                f.n++;
                // a digit of the shape (0 for О) is no letter of the other script
                const uint32_t own = pass ? twin.first : twin.second;
                // With the Russian range any Cyrillic letter first is enough, not just the one of
                // the pair; the test is about script, not identity. The check of n comes first
                // because out[0] holds an older answer when nothing was returned.
                bool first = n > 0 && (pass ? latinLetter(out[0]) : cyrillicLetter(out[0]) ||
                                                 (!latinLetter(out[0]) && CScriptClasses::sameWrittenShape(out[0], own)));
                f.top1 += first;
                // Counts any non-empty answer here, unlike the rank test in measure.
                f.top8 += n > 0;
                if (!first && !pass) twinMiss[{ twin.second, n > 0 ? out[0] : 0u }]++;
            }
    }
    // Vietnamese letters, the Vietnamese UI: base letter and every mark right; of a miss, which part
    measure(viet, vietnamese, 0x71E7000ull,
            [](uint32_t got, uint32_t code) { return got >= 0xC0 && CScriptClasses::sameWrittenShape(got, code); },
            r.vietnamese, vietMiss, "vietnamese", [](uint32_t code, int n, const unsigned short* got, size_t* wrong) {
                char b0, s0, t0, b1 = 0, s1 = '0', t1 = '0';
                CScriptClasses::vietnameseParts(code, b0, s0, t0);
                // vietnameseParts leaves its outputs alone when it fails, so a plain letter keeps
                // '0' for both marks and supplies only its base. ế read as e is thus wrong in
                // shape and tone but not base, and read as ê wrong in tone only. An empty answer
                // leaves base 0, which never matches.
                if (n > 0 && !CScriptClasses::vietnameseParts(got[0], b1, s1, t1)) b1 = got[0] < 128 ? (char)got[0] : 0;
                wrong[0] = (b0 | 32) != (b1 | 32);
                wrong[1] = s0 != s1;
                wrong[2] = t0 != t1;
            });
    // the HMI's range never answers with these scripts
    iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    for (const std::vector<CharClass>* set : { &cyr, &viet })
        for (const CharClass& cc : *set) {
            // The first template exists because both builders leave out letters without templates.
            int n = recognise(cc.templates[0], 0x4D1000ull + cc.code, variation, out);
            for (int i = 0; i < n; i++)
                if (out[i] >= 0xC0 && out[i] < 0x2000) {
                    // The bounds take in accented Latin, Cyrillic and the Vietnamese block at
                    // 0x1EA0, and stay below the Chinese characters. Leaving the loop after one
                    // hit makes this a count of calls, not of candidates.
                    r.foreignInHmi++;
                    break;
                }
        }

    std::string& md = r.markdown;
    md += "\nOther scripts: every template of the letters " + std::to_string(perTemplate) +
          " times, with the variation of the plain sets above (joins, reversed and reordered strokes\n"
          "among them), through `iHCR_Recognize` with the range of the UI that uses them: Cyrillic with the Russian\n"
          "UI (0x8000031F), Vietnamese with the Vietnamese UI (0x8000032F). A Cyrillic letter counts as right\n"
          "when the answer is the letter or a Cyrillic letter or digit of the same shape (В в, О о 0, З з 3);\n"
          "a Latin letter of the same shape first is a miss. A Vietnamese letter counts only with its base and\n"
          "every mark right (ô for Ô and ư for Ư are one shape, as o and O).\n"
          "Targets: Cyrillic top-1 >= 97% and top-8 >= 99.5%, Vietnamese top-1 >= 95% and top-8 >= 99%,\n"
          "the UI's script first on same-shape pairs >= 99%.\n\n"
          "| Set | samples | top-1 | top-8 |\n|---|---|---|---|\n";
    md += "| Cyrillic letters (Russian UI) | " + std::to_string(r.cyrillic.n) + " | " + pct(r.cyrillic.p1()) + " | " +
          pct(r.cyrillic.p8()) + " |\n";
    md += "| Vietnamese letters (Vietnamese UI) | " + std::to_string(r.vietnamese.n) + " | " + pct(r.vietnamese.p1()) +
          " | " + pct(r.vietnamese.p8()) + " |\n";
    md += "\nSame-shape Cyrillic and Latin pairs (А A, В B, в B, у y ...; the ink of both letters' templates): a\n"
          "Cyrillic letter first with the Russian UI " + pct(r.twinsRussian.p1()) + " of " +
          std::to_string(r.twinsRussian.n) + ", a Latin letter first with the HMI's range " + pct(r.twinsHmi.p1()) +
          " of " + std::to_string(r.twinsHmi.n) + " (misses with the Russian UI, by the Cyrillic letter of the pair: " +
          worst(twinMiss, 8) + "). Calls with the HMI's range that returned a Cyrillic or\n"
          "Vietnamese letter: " + std::to_string(r.foreignInHmi) + ".\n";
    // One miss can be wrong in several parts, so the three counts may add up to more than the
    // misses.
    md += "\nMost frequent misses, Cyrillic: " + worst(cyrMiss, 10) + ".\nVietnamese: " + worst(vietMiss, 10) +
          "; of its misses the base letter is wrong in " + std::to_string(baseWrong) + ", the shape mark (circumflex, breve,\n"
          "horn, bar) in " + std::to_string(shapeWrong) + ", the tone in " + std::to_string(toneWrong) + ".\n";
    return r;
}
