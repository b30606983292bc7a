// Latin templates and the plausibility rules: every glyph the template set hands to the
// builder passes the engine's rules for its own character, glyphs drawn in pieces are
// joined into a structure the rules accept, and ink no joining can save is refused.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TemplateSet.h"

static int failures = 0;

static void check(bool ok, const std::string& what)
{
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        failures++;
    }
}

static Stroke line(float x0, float y0, float x1, float y1)
{
    Stroke s;
    for (int k = 0; k <= 10; k++) s.push_back({ x0 + (x1 - x0) * k / 10, y0 + (y1 - y0) * k / 10 });
    return s;
}

int main()
{
    // every glyph of every font the builder reads, as loaded
    static const char* fonts[] = { "futural.jhf", "timesr.jhf", "cursive.jhf", "scripts.jhf", "rowmans.jhf" };
    int loaded = 0, leftOut = 0;
    for (const char* fn : fonts) {
        std::vector<Ink> g;
        if (!CTemplateSet::loadHershey(std::string("/usr/share/hershey-fonts/") + fn, g)) {
            std::printf("skipped: no Hershey fonts\n");
            return 77;
        }
        for (uint32_t c = 33; c < 127; c++) {
            if (g[c - 32].strokes.empty()) {
                leftOut++;
                continue;
            }
            loaded++;
            check(CTemplateSet::rulePenalties(c, g[c - 32], 8) <= 1,
                  std::string(fn) + " '" + (char)c + "' is refused by its own rule");
        }
    }
    // nearly all glyphs survive: a rule change that refuses whole classes shows here
    check(loaded >= 5 * 94 - 10, "only " + std::to_string(loaded) + " glyphs loaded, " + std::to_string(leftOut) +
                                     " left out");

    // ink in pieces: an L drawn base first (the rule takes a stem and then a base from its foot,
    // or one stroke), an O as three arcs (at most two); the stem-then-base L stands as written
    struct Case {
        uint32_t code;
        Ink ink;
        bool fits;
        size_t mostStrokesAfter; // an O in two halves is fine, an L must be one stroke
    };
    Ink L2{ { line(0, 0, 0, 20), line(0, 20, 12, 20) } };
    Ink baseFirst{ { line(12, 20, 0, 20), line(0, 20, 0, 0) } };
    Ink O3;
    for (int part = 0; part < 3; part++) {
        Stroke s;
        for (int k = 0; k <= 12; k++) {
            float a = 6.2832f * (part + k / 12.0f) / 3;
            s.push_back({ 10 + 10 * std::sin(a), 10 - 14 * std::cos(a) });
        }
        O3.strokes.push_back(s);
    }
    Ink bang1{ { line(0, 0, 0, 20) } }; // "!" wants a stroke and a dot: joining cannot add one
    const Case cases[] = { { 'L', baseFirst, true, 1 }, { 'L', L2, true, 2 }, { 'O', O3, true, 2 }, { '!', bang1, false, 1 } };
    for (const Case& k : cases) {
        Ink ink = k.ink;
        std::string name = std::string("'") + (char)k.code + "'";
        check(CTemplateSet::fitRules(k.code, ink) == k.fits, name + ": fitRules gave the wrong verdict");
        if (k.fits) {
            check(ink.strokes.size() <= k.mostStrokesAfter, name + ": not joined");
            check(CTemplateSet::rulePenalties(k.code, ink, 8) <= 1, name + ": still refused after joining");
        }
    }
    if (failures == 0) std::printf("%d glyphs loaded, %d left out; all pass their rules\n", loaded, leftOut);
    return failures ? 1 : 0;
}
