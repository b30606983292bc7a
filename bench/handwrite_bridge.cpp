// Benchmark of the handwriting bridge on the real resource: one character written from its
// template strokes, the pad's points collected by the input core, then recognised through the
// bridge (engine call, candidate list refill, list-changed signal) against the same ink handed
// to iHCR_Recognize directly. Run from build/bin, where ../lib/quorvex/Quorvex.dat is found.
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include "HandWriteTestInk.h"
#include "HandWriteTestLists.h"
#include "SystemLib_Input.h"
#include "TemplateSet.h"
#include "iHCR.h"

namespace {

using Clock = std::chrono::steady_clock;

// The fractional duration keeps parts of a microsecond that an integer cast would cut off.
double microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// The ink as the bridge hands it to the engine: every stroke followed by one (-1, -1).
struct InkCollector {
    // Ready for iHCR_Recognize once the last stroke has been closed, which the collector leaves to
    // its user.
    std::vector<iHCR_POINT_T> points;
    // Has the same name and parameters as the bridge's method, so writeTemplate can write into
    // either. A point with dragging false starts a stroke, and the marker that ends the previous
    // stroke is added just then. The first point of all has no stroke before it and adds none.
    void addHandWritePoint(int x, int y, bool dragging)
    {
        if (!dragging && !points.empty())
            points.push_back({-1, -1});
        points.push_back({static_cast<short>(x), static_cast<short>(y)});
    }
};

// Takes its own copy to sort, so the caller's samples keep their order. The index is cut down to a
// whole number: with 10 values, q = 0.9 gives 8.1 and so the ninth smallest. An empty list gives
// 0.
double percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile resource(QStringLiteral("../lib/quorvex/Quorvex.dat"));
    if (!resource.exists()) {
        std::printf("handwrite_bridge: no ../lib/quorvex/Quorvex.dat (build hwr-resource, run from build/bin)\n");
        return 1;
    }
    CSystemLib_Input* input = CSystemLib_Input::instance();
    // Needed for the direct calls as well: this program does not call iHCR_Init, so they run on
    // the engine that the bridge has set up.
    if (input->handWriteInit(0, 400, 0, 400) != 0) {
        std::printf("handwrite_bridge: handWriteInit failed\n");
        return 1;
    }

    // Every 12th character of GB2312 level 1 that has a template.
    std::vector<std::pair<uint32_t, InkCollector>> samples;
    // Runs parallel to samples, since both are appended to together. inks[s] is the template that
    // samples[s] was collected from.
    std::vector<Ink> inks;
    const std::vector<uint32_t> level1 = CTemplateSet::gb2312Level(1);
    for (size_t i = 0; i < level1.size(); i += 12) {
        Ink ink;
        // A character without a template is skipped before either list grows, so the two lists
        // stay in step.
        if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, level1[i], ink))
            continue;
        InkCollector collector;
        writeTemplate(&collector, ink);
        // Closes the last stroke, which no later stroke start would do.
        collector.points.push_back({-1, -1});
        samples.emplace_back(level1[i], collector);
        inks.push_back(ink);
    }
    // Also protects the average further down, which divides by the number of samples.
    if (samples.empty()) {
        std::printf("handwrite_bridge: no stroke templates under %s\n", HWR_HANZI_DIR);
        return 1;
    }

    constexpr int kPasses = 3;
    std::vector<double> direct, bridge, collect;
    size_t top1 = 0, top8 = 0, points = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t s = 0; s < samples.size(); ++s) {
            // These points were collected beforehand, so the direct figure covers the engine call
            // alone.
            const std::vector<iHCR_POINT_T>& ink = samples[s].second.points;
            unsigned short result[8] = {};
            auto t0 = Clock::now();
            iHCR_Recognize(ink.data(), static_cast<int>(ink.size()), result, 8);
            auto t1 = Clock::now();
            direct.push_back(microseconds(t0, t1));

            // Empties the pad before the clock starts. Otherwise the strokes of the previous
            // character would be recognised together with this one.
            input->clearHandWritePoint();
            t0 = Clock::now();
            writeTemplate(input, inks[s]);
            t1 = Clock::now();
            // Three readings split the bridge's work: t0 to t1 is collecting the points, t1 to t2
            // is recognition with the list refill and the signal.
            input->handWriteRecognize();
            const auto t2 = Clock::now();
            collect.push_back(microseconds(t0, t1));
            bridge.push_back(microseconds(t1, t2));
            // Hits are counted in the first pass only, because the printed rates are out of
            // samples.size(). The times of all three passes go into the medians.
            if (pass == 0) {
                const QStringList candidates = listTexts(input->getHandWriteAlternateList());
                const QString expected(QChar(static_cast<ushort>(samples[s].first)));
                // value(0) gives an empty string when there are no candidates, which counts as a
                // miss.
                top1 += candidates.value(0) == expected;
                top8 += candidates.contains(expected);
                // ink includes the (-1, -1) markers, so the printed average counts one more entry
                // for each stroke.
                points += ink.size();
            }
        }
    }
    // The list is read inside the loop, before the bridge is released and its instance destroyed.
    input->handWriteRelease();
    CSystemLib_Input::destroyInstance();

    std::printf("characters: %zu (every 12th of GB2312 level 1 with a template), %d passes, %.0f points "
                "a character on average\n",
                samples.size(), kPasses, static_cast<double>(points) / static_cast<double>(samples.size()));
    std::printf("resource image held by the bridge: %lld bytes\n", static_cast<long long>(resource.size()));
    std::printf("%-44s %10s %10s\n", "per character", "median", "p90");
    std::printf("%-44s %8.1f us %8.1f us\n", "iHCR_Recognize directly", percentile(direct, 0.5),
                percentile(direct, 0.9));
    std::printf("%-44s %8.1f us %8.1f us\n", "handWriteRecognize (engine + list + signal)", percentile(bridge, 0.5),
                percentile(bridge, 0.9));
    std::printf("%-44s %8.1f us %8.1f us\n", "addHandWritePoint for all points", percentile(collect, 0.5),
                percentile(collect, 0.9));
    std::printf("template ink (the strokes the resource was built from): first candidate right %zu/%zu, "
                "among the 8 %zu/%zu\n",
                top1, samples.size(), top8, samples.size());
    return 0;
}
