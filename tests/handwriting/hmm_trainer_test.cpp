// The HMM rescoring trainer: the engine's HMM distances of a trained model are the trainer's
// own alignment log-likelihoods on the model's scale (its alignment follows the engine's), the
// trained classes are told apart, and samples whose frame count one HMM cannot align get a
// further HMM of their class.
#include <cstring>
#include <string>
#include <vector>

#include "HmmTrainer.h"
#include "check.h"
#include "hwr_classifier.h"
extern "C" {
#include "testmodel.h"
}

namespace {

const int kClasses = 3;
tm_ink_t inks[kClasses];

std::vector<int16_t> framesOf(const tm_ink_t& ink)
{
    int16_t fr[HWR_HMM_MAX_FRAMES * HWR_HMM_DIM];
    int32_t n = 0;
    tm_features(&ink, nullptr, fr, &n);
    return std::vector<int16_t>(fr, fr + n * HWR_HMM_DIM);
}

// A written sample: the ink's frames with a small deterministic wobble, every third one with
// a frame written twice and every third one with a frame left out (the HMM stays, or skips).
std::vector<int16_t> wobble(const std::vector<int16_t>& f, int seed)
{
    std::vector<int16_t> out(f);
    size_t mid = out.size() / 8 * 4;
    if (seed % 3 == 1) out.insert(out.begin() + (long)mid, f.begin() + (long)mid, f.begin() + (long)mid + 4);
    if (seed % 3 == 2 && out.size() > 8) out.erase(out.begin() + (long)mid, out.begin() + (long)mid + 4);
    for (size_t i = 0; i < out.size(); i++) out[i] = (int16_t)(out[i] + (int)((seed * 37 + i * 11) % 9) - 4);
    return out;
}

double bestOf(const CHmmTrainer& t, int cls, const std::vector<int16_t>& f)
{
    double best = CHmmTrainer::kNoAlign;
    for (const auto& m : t.models())
        if (m.cls == cls) {
            double v = CHmmTrainer::align(m, t.broad(), CHmmTrainer::kBroadPenalty, f.data(), (int)f.size() / 4, nullptr);
            if (v > best) best = v;
        }
    return best;
}

void test_engine_agrees()
{
    std::vector<FrameSample> ss;
    for (int c = 0; c < kClasses; c++)
        for (int s = 0; s < 24; s++) ss.push_back({ c, wobble(framesOf(inks[c]), s + 100 * c) });
    CHmmTrainer t;
    std::string log;
    CHECK(t.train(ss, kClasses, 2, 7, log));
    std::vector<uint32_t> codes = { 0x4E01, 0x4E02, 0x4E03 };
    std::vector<int32_t> masks = { 0x200, 0x200, 0x200 };
    // a main model that scores every class alike (all three on the same ink), so that the fused
    // distances differ by the HMM distances alone: (23 g + 23 h) / 23
    tm_class_t g[kClasses];
    for (int c = 0; c < kClasses; c++) {
        std::memset(&g[c], 0, sizeof g[c]);
        g[c].code = codes[c];
        g[c].mask = 0x200;
        g[c].ink = &inks[0];
    }
    hwrw_buf_t buf;
    hwrw_init(&buf);
    size_t at = hwrw_begin(&buf, HWR_SECTION_MODELS);
    size_t s = hwrw_begin(&buf, HWR_SUB_GMM);
    tm_gmm_record(&buf, g, kClasses, 0, 23);
    hwrw_end(&buf, s);
    t.write(&buf, codes, masks, 23);
    hwrw_end(&buf, at);
    static uint8_t image[1 << 20];
    CHECK(buf.len <= sizeof image);
    std::memcpy(image, buf.data, buf.len);
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, nullptr);
    CHECK_EQ(hwr_resource_load(hwr_instance(), image, (int32_t)buf.len), 1);
    hwrw_release(&buf);
    hwr_cls_t* cls = hwr_classifier(hwr_instance());
    CHECK(hwr_cls_model(cls, HWR_SLOT_HMM) != nullptr);
    hwr_cls_set_option(cls, 0x02000001u);
    int compared = 0;
    for (int q = 0; q < kClasses; q++) {
        uint32_t out[16];
        int32_t dist[16];
        int32_t n = hwr_cls_classify(cls, inks[q].pt, inks[q].n, 16, out, dist);
        CHECK_EQ(n, kClasses);
        if (n != kClasses) continue;
        CHECK_EQ(out[0], codes[q]);
        std::vector<int16_t> f = framesOf(inks[q]);
        double F = (double)f.size() / 4, own = bestOf(t, q, f);
        CHECK(own > CHmmTrainer::kNoAlign);
        for (int k = 1; k < n; k++) {
            int c = (int)(out[k] - codes[0]);
            double v = bestOf(t, c, f);
            if (v <= CHmmTrainer::kNoAlign) { // the engine rejects the class too
                CHECK(dist[k] > 10000000);
                continue;
            }
            CHECK(v < own);
            // the trainer's distance gap in the model's units: the model's rounding is all that differs
            double want = (own - v) * CHmmTrainer::kUnits / (4 * F), got = (double)dist[k] - dist[0];
            CHECK(got > want * 0.97 - 3 && got < want * 1.03 + 3);
            compared++;
        }
    }
    CHECK(compared > 0);
}

void test_variant_for_long_samples()
{
    // one class written short and (the same strokes five times over) long: no single state
    // count accepts both frame counts
    std::vector<int16_t> one = framesOf(inks[0]), five;
    for (int k = 0; k < 5; k++) five.insert(five.end(), one.begin(), one.end());
    int F = (int)one.size() / 4;
    bool apart = true;
    for (int st = 1; st <= 64; st++) apart = apart && !(CHmmTrainer::accepts(st, F) && CHmmTrainer::accepts(st, 5 * F));
    CHECK(apart);
    std::vector<FrameSample> ss;
    for (int s = 0; s < 20; s++) ss.push_back({ 0, wobble(s % 2 ? five : one, s) });
    CHmmTrainer t;
    std::string log;
    CHECK(t.train(ss, 1, 1, 3, log));
    int own = 0;
    for (const auto& m : t.models()) own += m.cls == 0;
    CHECK(own >= 2);
    for (const auto& s : ss) CHECK(bestOf(t, 0, s.frames) > CHmmTrainer::kNoAlign);
}

} // namespace

int main()
{
    for (int c = 0; c < kClasses; c++) tm_shape(2 * c + 2, &inks[c]); // one-stroke shapes of 5, 3 and 4 corners
    test_engine_agrees();
    test_variant_for_long_samples();
    CHECK_DONE();
}
