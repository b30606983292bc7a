// Trains the HMM rescoring model: per class one or more left-to-right HMMs over the
// engine's 4-value frames (a further HMM for the samples whose frame count the first one
// cannot align), states from the samples' frame counts, state Gaussians re-estimated by
// Viterbi alignment (segmental k-means) that follows the engine's alignment rules, two
// trained components a state plus a broad floor component; each value of a frame is its
// own stream of 256 scalar prototypes (mean, inverse variance, log-variance constant).
// Written as a layout-4 "hmm" record.
// Not shared between threads; train() spreads its own work over the given thread count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hwr_classifier.h"
#include "hwrwriter.h"

struct FrameSample {
    int32_t cls = 0;
    std::vector<int16_t> frames; // 4 values a frame
};

class CHmmTrainer
{
public:
    bool train(const std::vector<FrameSample>& samples, int classes, int threads, uint64_t seed, std::string& log);
    // Returns the offset of the record's model weight (scrStdDev) inside the buffer.
    size_t write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
                 int32_t scrStdDev) const;

    // Components of a state that the training estimates; the broad floor component follows them.
    static constexpr int kTrainedMix = 2;
    static constexpr int kMix = kTrainedMix + 1;
    // Score units a natural-log unit in the written model: emissions -(w (x - mean)^2 + c) / 2
    // with w = kUnits / variance and c = kUnits ln variance.
    static constexpr double kUnits = 16384.0;
    // Extra cost of the floor component a frame (natural-log units): frames that the class's
    // states do not explain (strokes in another order, joins) cost a bounded amount instead of
    // the Gaussian tails; no extra cost reads reordered ink best.
    static constexpr float kBroadPenalty = 0.f;
    static constexpr double kNoAlign = -1e300;

    struct Gauss {
        float mean[4] = { 0, 0, 0, 0 };
        float var[4] = { 1, 1, 1, 1 };
    };
    // One HMM: its class (-1 for the background), kMix components and three penalties
    // (stay, advance, skip; natural-log units) a state; the training ties the penalties over
    // an HMM's states.
    struct Model {
        int cls = -1;
        int states = 0;
        std::vector<Gauss> comp;
        std::vector<float> stay, adv, skip;
    };
    // Viterbi alignment under the engine's rules (start in the first state, stay, advance or
    // skip one, drop states that cannot reach the end, leave from the last state or skip it).
    // Returns the log-likelihood, or kNoAlign when the frames cannot be aligned; the state of
    // each frame into path when it is given.
    static double align(const Model& m, const Gauss& broad, float broadPenalty, const int16_t* frames, int count,
                        std::vector<int>* path);
    // Whether a model of this many states can align this many frames: the engine's rule.
    static bool accepts(int states, int frames) { return hwr_hmm_accepts(states, frames) != 0; }

    const std::vector<Model>& models() const { return m_models; }
    const Gauss& broad() const { return m_broad; }

private:
    Gauss m_broad;
    std::vector<Model> m_models;     // the classes' HMMs in class order, then the background HMMs
    std::vector<int16_t> m_proto;    // 256 * 4: stream d uses value d
    std::vector<uint16_t> m_weight;  // 256 * 4
    std::vector<int32_t> m_pconst;   // 256 * 4
    std::vector<uint8_t> m_pdfIndex; // 4 a distribution
    std::vector<int32_t> m_trans;    // 4 words a record: blocks of equal records that HMMs share
    std::vector<int32_t> m_transAt;  // per HMM: its first transition record
};
