/*
 * Trains hidden Markov models on sequences of 4-value frames and serialises them. For each class,
 * train() picks state counts from the samples' frame counts, then alternates between estimating
 * Gaussians and realigning the samples with align(). All trained Gaussians are afterwards
 * replaced, value by value, by shared scalar prototypes, and equal transition penalties share one
 * block of records. The order of m_models ties the component indices, the transition offsets and
 * the written HMMs together, so it must not change between these steps. write() needs a successful
 * train() first.
 */
#include "HmmTrainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <sstream>

#include "Parallel.h"

namespace {

// In squared frame units, so no deviation falls below 4. It keeps a state whose frames are all
// alike from getting zero variance, which would break the division and the logarithm in logGauss.
const float kVarFloor = 16.f;
// Bounds the search for a state count and is also the length of each shared transition block, so
// no HMM may have more states than this.
const int kMaxStates = 64;
const int kMaxVariants = 3;
const int kIterations = 5;
const double kPenaltySteps = 4; // transition penalties in quarters of a natural-log unit
const double kLow = CHmmTrainer::kNoAlign;

// Log density with the constant term in 2 pi left out. That term is equal for all components, so
// comparisons hold, but the values are not true likelihoods: a frame on the mean with variances of
// 16 scores about -5.55.
double logGauss(const CHmmTrainer::Gauss& g, const int16_t* x)
{
    double s = 0;
    for (int d = 0; d < 4; d++) {
        double t = x[d] - g.mean[d];
        s -= t * t / (2.0 * g.var[d]) + 0.5 * std::log((double)g.var[d]);
    }
    return s;
}

// Mean and variance of the frames, the variance drawn towards the fallback's when they are few.
CHmmTrainer::Gauss estimate(const std::vector<const int16_t*>& xs, const CHmmTrainer::Gauss& fallback)
{
    if (xs.empty()) return fallback;
    CHmmTrainer::Gauss g;
    for (int d = 0; d < 4; d++) {
        double s = 0, q = 0;
        for (auto* x : xs) {
            s += x[d];
            q += (double)x[d] * x[d];
        }
        double m = s / xs.size(), v = q / xs.size() - m * m;
        double n = (double)xs.size();
        // The fallback variance counts as two extra frames. Two equal frames with a fallback of
        // 100 give (0 * 2 + 100 * 2) / 4 = 50; with hundreds of frames it hardly matters. The mean
        // is not drawn in.
        v = (v * n + fallback.var[d] * 2.0) / (n + 2.0);
        g.mean[d] = (float)m;
        g.var[d] = (float)std::max<double>(v, kVarFloor);
    }
    return g;
}

// Two components from a state's frames: split at the mean along its widest value, then a few
// nearest-component passes.
void split(const std::vector<const int16_t*>& xs, const CHmmTrainer::Gauss& one, CHmmTrainer::Gauss* out)
{
    // Both trained components start as the single Gaussian, and with fewer than 8 frames they stay
    // so. The caller's floor component, stored after them, is not touched.
    for (int k = 0; k < CHmmTrainer::kTrainedMix; k++) out[k] = one;
    if (xs.size() < 8) return;
    int wide = 0;
    for (int d = 1; d < 4; d++)
        if (one.var[d] > one.var[wide]) wide = d;
    std::vector<int> as(xs.size());
    for (size_t i = 0; i < xs.size(); i++) as[i] = xs[i][wide] >= one.mean[wide];
    for (int it = 0; it < 4; it++) {
        std::vector<const int16_t*> part[2];
        for (size_t i = 0; i < xs.size(); i++) part[as[i]].push_back(xs[i]);
        // A side with fewer than 3 frames gives no useful estimate, so the split is given up and
        // both components become the single Gaussian again.
        if (part[0].size() < 3 || part[1].size() < 3) {
            out[0] = out[1] = one;
            return;
        }
        for (int k = 0; k < 2; k++) out[k] = estimate(part[k], one);
        // Frames go to the component with the higher density, not the nearer mean, so a wide
        // component can claim frames far from both.
        for (size_t i = 0; i < xs.size(); i++) as[i] = logGauss(out[1], xs[i]) > logGauss(out[0], xs[i]);
    }
}

// x points into the caller's frame data, 4 values a frame, and owns nothing; the training samples
// must outlive their use here.
struct Sample {
    const int16_t* x;
    int frames;
};

// Whether an HMM of st states also aligns frame counts a quarter off this one (ink written
// with a corner more or less than the training samples had); the counts an HMM aligns are a range.
bool acceptsWide(int st, int f)
{
    // The margin is a quarter of the count but at least 1: 20 frames test 15 and 25, 3 frames test
    // 2 and 4. The lower count is kept at 1 or more.
    int d = std::max(1, f / 4);
    return CHmmTrainer::accepts(st, std::max(1, f - d)) && CHmmTrainer::accepts(st, f + d);
}

// States for a set of frame counts: among the counts that align the most samples with room
// either side, the one nearest the median.
int chooseStates(const std::vector<Sample>& ss)
{
    // ss must not be empty, as the median is read without a check. If no state count leaves room
    // for any sample, all tie at 0 and the one nearest the median wins, so a median of 200 gives
    // 64.
    std::vector<int> fc;
    for (auto& s : ss) fc.push_back(s.frames);
    std::sort(fc.begin(), fc.end());
    int med = fc[fc.size() / 2];
    int bestN = -1, best = 1;
    for (int st = 1; st <= kMaxStates; st++) {
        int n = 0;
        for (int f : fc) n += acceptsWide(st, f);
        if (n > bestN || (n == bestN && std::abs(st - med) < std::abs(best - med))) {
            bestN = n;
            best = st;
        }
    }
    return best;
}

// Trains one HMM on samples that it accepts; returns the mean log-likelihood a frame of the
// last alignment.
double trainModel(CHmmTrainer::Model& m, const std::vector<Sample>& ss, const CHmmTrainer::Gauss& global,
                  const CHmmTrainer::Gauss& broad)
{
    const int S = m.states;
    const int M = CHmmTrainer::kTrainedMix;
    // Each state owns kMix consecutive components: the trained ones first, then the floor
    // component at index kTrainedMix. Estimation rewrites only the trained ones.
    m.comp.assign((size_t)S * CHmmTrainer::kMix, global);
    for (int s = 0; s < S; s++) m.comp[(size_t)s * CHmmTrainer::kMix + M] = broad;
    m.stay.assign(S, 1.f);
    m.adv.assign(S, 0.5f);
    m.skip.assign(S, 2.f);
    std::vector<std::vector<int>> paths(ss.size());
    for (size_t i = 0; i < ss.size(); i++) { // uniform segmentation to start from
        paths[i].resize(ss[i].frames);
        // Spreads the frames evenly over the states: 10 frames on 4 states give 0 0 0 1 1 2 2 2 3
        // 3.
        for (int t = 0; t < ss[i].frames; t++) paths[i][t] = std::min(S - 1, t * S / ss[i].frames);
    }
    double ll = 0;
    // Estimation runs once more than alignment, so the final parameters come from the last paths.
    // The returned likelihood belongs to the parameters just before that last estimate.
    for (int it = 0; it <= kIterations; it++) {
        std::vector<std::vector<const int16_t*>> at(S);
        std::vector<double> nStay(S, 0), nAdv(S, 0), nSkip(S, 0);
        for (size_t i = 0; i < ss.size(); i++) {
            const auto& p = paths[i];
            // An empty path marks a sample that the last alignment could not place. It adds
            // nothing to this estimate but is tried again at the next alignment.
            if (p.empty()) continue;
            for (int t = 0; t < ss[i].frames; t++) {
                at[p[t]].push_back(ss[i].x + (size_t)t * 4);
                if (t + 1 < ss[i].frames) {
                    int step = p[t + 1] - p[t];
                    (step == 0 ? nStay : step == 1 ? nAdv : nSkip)[p[t]] += 1;
                }
            }
            // leaving: from the last state, or skipping it
            (p.back() == S - 1 ? nAdv : nSkip)[p.back()] += 1;
        }
        // penalties tied over the HMM's states and rounded, so that HMMs share transition records
        double tStay = 0.5, tAdv = 0.5, tSkip = 0.5;
        for (int s = 0; s < S; s++) {
            CHmmTrainer::Gauss one = estimate(at[s], global);
            split(at[s], one, &m.comp[(size_t)s * CHmmTrainer::kMix]);
            tStay += nStay[s];
            tAdv += nAdv[s];
            tSkip += nSkip[s];
        }
        double n = tStay + tAdv + tSkip;
        // The penalty is the negative log of the transition's share, rounded to a quarter: a share
        // of 0.5 gives 0.69 and becomes 0.75. A share of 0.9 gives 0.11 and becomes 0.
        auto pen = [&](double c) { return (float)(std::round(-std::log(c / n) * kPenaltySteps) / kPenaltySteps); };
        m.stay.assign(S, pen(tStay));
        m.adv.assign(S, pen(tAdv));
        m.skip.assign(S, pen(tSkip));
        if (it == kIterations) break;
        ll = 0;
        size_t frames = 0;
        for (size_t i = 0; i < ss.size(); i++) {
            double v = CHmmTrainer::align(m, broad, CHmmTrainer::kBroadPenalty, ss[i].x, ss[i].frames, &paths[i]);
            // align() leaves the path alone when it fails, so the old one has to be cleared or its
            // stale states would be counted in the next estimate.
            if (v <= kLow) {
                paths[i].clear();
                continue;
            }
            ll += v;
            frames += (size_t)ss[i].frames;
        }
        ll = frames ? ll / (double)frames : 0;
    }
    return ll;
}

// k-means of scalar Gaussians (mean, log variance) into K codewords; the cost of a point to a
// codeword is the divergence of the codeword's Gaussian from the point's.
void quantise(const std::vector<float>& mean, const std::vector<float>& lv, int K, int threads, uint64_t seed,
              std::vector<float>& cm, std::vector<float>& clv, std::vector<int>& as)
{
    size_t N = mean.size();
    // There cannot be more codewords than points, because each starts on a different point of the
    // shuffled order. Callers must therefore read the count from cm.
    K = (int)std::min<size_t>((size_t)K, N);
    std::mt19937_64 rng(seed);
    std::vector<size_t> idx(N);
    for (size_t i = 0; i < N; i++) idx[i] = i;
    std::shuffle(idx.begin(), idx.end(), rng);
    cm.resize(K);
    clv.resize(K);
    for (int k = 0; k < K; k++) {
        cm[k] = mean[idx[k]];
        clv[k] = lv[idx[k]];
    }
    as.assign(N, 0);
    std::vector<double> var(N);
    for (size_t i = 0; i < N; i++) var[i] = std::exp((double)lv[i]);
    for (int it = 0; it < 12; it++) {
        std::vector<double> inv(K);
        for (int k = 0; k < K; k++) inv[k] = std::exp(-(double)clv[k]);
        parallelFor(threads, (size_t)threads, [&](size_t part, int) {
            for (size_t i = part; i < N; i += (size_t)threads) {
                double best = 1e300;
                int bk = 0;
                for (int k = 0; k < K; k++) {
                    double dm = mean[i] - cm[k];
                    // Codewords are compared by spread as well as by mean. A point of variance 16
                    // lying 4 away from a codeword of variance 16 costs 32 / 16 + ln 16, about
                    // 4.77; on the codeword it would cost 3.77.
                    double c = (var[i] + dm * dm) * inv[k] + clv[k]; // twice the divergence, less the point's terms
                    if (c < best) {
                        best = c;
                        bk = k;
                    }
                }
                as[i] = bk;
            }
        });
        std::vector<double> sm(K, 0), sq(K, 0), n(K, 0);
        for (size_t i = 0; i < N; i++) {
            sm[as[i]] += mean[i];
            sq[as[i]] += var[i] + (double)mean[i] * mean[i];
            n[as[i]] += 1;
        }
        for (int k = 0; k < K; k++)
            if (n[k]) { // the codeword that diverges least: the members' mean, their variance and spread
                // The members' own variances and the scatter of their means both count. Means 0
                // and 10 with variances of 16 give a mean of 5 and a variance of 66 - 25 = 41. A
                // codeword without members keeps its old values.
                double m = sm[k] / n[k];
                cm[k] = (float)m;
                clv[k] = (float)std::log(std::max(sq[k] / n[k] - m * m, (double)kVarFloor));
            }
    }
}

} // namespace

// Best single path through a left-to-right HMM that may stay, advance by one state or skip one.
// Returns the path's log score less its penalties, or kLow if no path fits; path, if given, is
// written only on success.
double CHmmTrainer::align(const Model& m, const Gauss& broad, float broadPenalty, const int16_t* frames, int count,
                          std::vector<int>* path)
{
    const int S = m.states, F = count;
    if (!accepts(S, F)) return kLow;
    std::vector<double> a(S, kLow), b(S, kLow);
    // Stores how many states back the best predecessor lies: 0, 1 or 2. The score needs only two
    // rows, a and b, but the trace back needs this for every frame.
    std::vector<uint8_t> back((size_t)F * S, 0);
    for (int t = 0; t < F; t++) {
        const int16_t* x = frames + (size_t)t * 4;
        int left = F - 1 - t;
        for (int s = 0; s < S; s++) {
            double v = kLow;
            uint8_t from = 0;
            // A path can start only in state 0, and entering it costs nothing.
            if (t == 0) {
                if (s == 0) v = 0;
            } else {
                // Staying is tried first and the others must beat it strictly, so on equal scores
                // the path stays in its state.
                if (a[s] > kLow) v = a[s] - m.stay[s];
                if (s >= 1 && a[s - 1] > kLow && a[s - 1] - m.adv[s - 1] > v) {
                    v = a[s - 1] - m.adv[s - 1];
                    from = 1;
                }
                if (s >= 2 && a[s - 2] > kLow && a[s - 2] - m.skip[s - 2] > v) {
                    v = a[s - 2] - m.skip[s - 2];
                    from = 2;
                }
            }
            // Drops states too far from the end for the frames still to come, since a move covers
            // at most two states. With 8 states, state 3 needs (8 - 3) / 2 = 2 more frames and is
            // dropped when only one is left.
            if (v > kLow && (S - s) / 2 > left) v = kLow;
            if (v > kLow) {
                double e = kLow;
                // The best component stands for the whole mixture. The floor component comes from
                // the broad argument, not from the model's stored copy; its penalty lets it win
                // only on frames that the trained ones fit badly, which limits what one odd frame
                // can cost.
                for (int k = 0; k < kMix; k++)
                    e = std::max(e, k == kTrainedMix ? logGauss(broad, x) - broadPenalty
                                                     : logGauss(m.comp[(size_t)s * kMix + k], x));
                v += e;
            }
            b[s] = v;
            back[(size_t)t * S + s] = from;
        }
        std::swap(a, b);
    }
    double fin = kLow;
    int end = -1;
    if (a[S - 1] > kLow) {
        fin = a[S - 1] - m.adv[S - 1];
        end = S - 1;
    }
    if (S >= 2 && a[S - 2] > kLow && a[S - 2] - m.skip[S - 2] > fin) {
        fin = a[S - 2] - m.skip[S - 2];
        end = S - 2;
    }
    if (end < 0) return kLow;
    if (path) {
        path->assign(F, 0);
        // Walks back from the end state by the stored step, so the states are filled in from the
        // last frame to the first.
        for (int t = F - 1, s = end; t >= 0; t--) {
            (*path)[t] = s;
            s -= back[(size_t)t * S + s];
        }
    }
    return fin;
}

// threads must be at least 1, as quantise() strides by it, and samples must stay in place during
// the call because only pointers are kept. Returns false when no sample has a valid class and at
// least one full frame.
bool CHmmTrainer::train(const std::vector<FrameSample>& samples, int classes, int threads, uint64_t seed,
                        std::string& log)
{
    std::vector<std::vector<Sample>> by(classes);
    Gauss global;
    {
        double s[4] = { 0, 0, 0, 0 }, q[4] = { 0, 0, 0, 0 }, n = 0;
        for (const auto& fs : samples) {
            // Values left over after the last full frame of 4 are ignored. Samples with a class
            // out of range or no full frame add to neither the classes nor the global spread.
            int F = (int)fs.frames.size() / 4;
            if (fs.cls < 0 || fs.cls >= classes || F <= 0) continue;
            by[fs.cls].push_back({ fs.frames.data(), F });
            for (int t = 0; t < F; t++)
                for (int d = 0; d < 4; d++) {
                    double v = fs.frames[(size_t)t * 4 + d];
                    s[d] += v;
                    q[d] += v * v;
                }
            n += F;
        }
        if (n == 0) return false;
        for (int d = 0; d < 4; d++) {
            global.mean[d] = (float)(s[d] / n);
            global.var[d] = (float)std::max(q[d] / n - global.mean[d] * global.mean[d], (double)kVarFloor);
        }
    }
    // the floor component: the spread of all frames
    m_broad = global;
    const Gauss& broad = m_broad;

    std::vector<std::vector<Model>> per(classes);
    std::vector<double> ll(classes, 0);
    std::vector<size_t> unaligned(classes, 0);
    // Each class writes only its own entries of per, ll and unaligned, and global and broad are
    // only read, so the classes need no locking.
    parallelFor(threads, (size_t)classes, [&](size_t c, int) {
        std::vector<Sample> left = by[c];
        size_t total = left.size();
        for (int v = 0; v < kMaxVariants && !left.empty(); v++) {
            // A further HMM needs at least 3 samples and a twentieth of the class: 10 of 200, but
            // 3 of 40. The first one is trained however few samples there are.
            if (v > 0 && left.size() < std::max<size_t>(3, total / 20)) break;
            Model m;
            m.cls = (int)c;
            m.states = chooseStates(left);
            bool again = false; // frame counts no state count leaves room for (past the longest)
            for (const auto& o : per[c]) again = again || o.states == m.states;
            if (again) break;
            // trained on the samples it aligns; a further HMM for those it aligns without room
            std::vector<Sample> in, out;
            for (auto& s : left) {
                // A sample can go into both lists: if it aligns but without room, it trains this
                // HMM and also stays for the next one.
                if (accepts(m.states, s.frames)) in.push_back(s);
                if (!acceptsWide(m.states, s.frames)) out.push_back(s);
            }
            double l = trainModel(m, in, global, broad);
            if (v == 0) ll[c] = l;
            per[c].push_back(std::move(m));
            left.swap(out);
        }
        unaligned[c] = left.size();
        // Every class must have a model, because codes are looked up through the models when
        // writing. This happens only for a class without usable samples.
        if (per[c].empty()) { // no frames: a single-state model of the floor component
            Model m;
            m.cls = (int)c;
            m.states = 1;
            m.comp.assign(kMix, broad);
            m.stay = { 1.f };
            m.adv = { 0.5f };
            m.skip = { 2.f };
            per[c].push_back(m);
        }
    });
    // The models are gathered on one thread in class order, so their order does not depend on
    // which class finished first.
    m_models.clear();
    size_t variants = 0, states = 0, lost = 0;
    double meanLl = 0;
    for (int c = 0; c < classes; c++) {
        variants += per[c].size() - 1;
        lost += unaligned[c];
        meanLl += ll[c] / classes;
        for (auto& m : per[c]) {
            states += (size_t)m.states;
            m_models.push_back(std::move(m));
        }
    }
    // background HMMs of the floor component (code 0xFFFF) for codes without an HMM of their own,
    // at lengths that together accept every frame count
    for (int st : { 1, 4, 16, 64 }) {
        // cls is left at its default here; the tests for cls < 0 below are what set these models
        // apart and give them the floor prototype throughout.
        Model m;
        m.states = st;
        m.comp.assign((size_t)st * kMix, broad);
        m.stay.assign(st, 0.7f);
        m.adv.assign(st, 0.7f);
        m.skip.assign(st, 0.7f);
        m_models.push_back(m);
    }

    // scalar prototypes per frame value: 255 by k-means over the trained components, the last
    // one the floor component
    std::vector<std::vector<int>> protoOf(4);
    m_proto.assign(256 * 4, 0);
    m_weight.assign(256 * 4, 1);
    m_pconst.assign(256 * 4, 0);
    // Fills one prototype value in fixed point for a score of squared distance over variance plus
    // log variance, which is twice the negative log density. The weight is kept within 1 to 65535,
    // so a very wide Gaussian does not round to a weight of zero.
    auto put = [&](int p, int d, double mean, double var, double extra) {
        m_proto[(size_t)p * 4 + d] = (int16_t)std::lround(std::max(-32768.0, std::min(32767.0, mean)));
        m_weight[(size_t)p * 4 + d] = (uint16_t)std::max(1L, std::min(65535L, std::lround(CHmmTrainer::kUnits / var)));
        m_pconst[(size_t)p * 4 + d] = (int32_t)std::lround(CHmmTrainer::kUnits * (std::log(var) + extra));
    };
    for (int d = 0; d < 4; d++) {
        std::vector<float> mean, lv;
        for (const auto& m : m_models) {
            // Background models have no trained Gaussians. Leaving them out keeps the points in
            // step with the counters that read protoOf further down.
            if (m.cls < 0) continue;
            for (int s = 0; s < m.states; s++)
                for (int k = 0; k < kTrainedMix; k++) {
                    const Gauss& g = m.comp[(size_t)s * kMix + k];
                    mean.push_back(g.mean[d]);
                    lv.push_back(std::log(g.var[d]));
                }
        }
        std::vector<float> cm, clv;
        std::vector<int> as;
        // Only 255 codewords are asked for, since index 255 is taken by the floor component.
        quantise(mean, lv, 255, threads, seed * 13 + (uint64_t)d, cm, clv, as);
        for (int p = 0; p < 255; p++) {
            // With fewer codewords than rows the rows repeat them: with 10, row 12 copies codeword
            // 2. The indices in as refer to the first copies.
            int q = p % (int)cm.size();
            put(p, d, cm[q], std::exp((double)clv[q]), 0);
        }
        // the floor's penalty is spread over the four values (the score halves the constant)
        put(255, d, broad.mean[d], broad.var[d], CHmmTrainer::kBroadPenalty / 2.0);
        protoOf[d] = as;
    }
    m_pdfIndex.clear();
    m_trans.clear();
    m_transAt.clear();
    std::map<std::array<int32_t, 3>, int32_t> blocks; // penalties -> first of kMaxStates equal records
    std::vector<size_t> at(4, 0);
    // This walk must visit models, states and components in the same order as the one that
    // collected the points. at[d] moves on only for trained components, so each picks up the
    // codeword assigned to its own Gaussian.
    for (const auto& m : m_models) {
        for (int s = 0; s < m.states; s++)
            for (int k = 0; k < kMix; k++)
                for (int d = 0; d < 4; d++)
                    m_pdfIndex.push_back(m.cls < 0 || k == kTrainedMix ? 255 : (uint8_t)protoOf[d][at[d]++]);
        // State 0 can speak for the whole HMM because its penalties are tied over the states. The
        // rounding to quarters is what makes equal triples common.
        std::array<int32_t, 3> p = { (int32_t)std::lround(m.stay[0] * CHmmTrainer::kUnits),
                                     (int32_t)std::lround(m.adv[0] * CHmmTrainer::kUnits),
                                     (int32_t)std::lround(m.skip[0] * CHmmTrainer::kUnits) };
        auto it = blocks.find(p);
        if (it == blocks.end()) {
            it = blocks.emplace(p, (int32_t)(m_trans.size() / 4)).first;
            // Each new triple gets a run of kMaxStates equal records, so an HMM of any length can
            // use the start of the run. The first triple begins at record 0, the second at 64.
            for (int s = 0; s < kMaxStates; s++) m_trans.insert(m_trans.end(), { 3, p[0], p[1], p[2] });
        }
        m_transAt.push_back(it->second);
    }
    std::ostringstream L;
    L << "hmm: " << classes << " classes, " << m_models.size() << " HMMs (" << variants << " further variants), "
      << states << " states, " << blocks.size() << " transition patterns, " << lost << " samples no HMM aligns with room, mean log-likelihood a frame "
      << meanLl << "\n";
    log += L.str();
    // states counts the classes' models only, not the background ones added afterwards.
    return states > 0;
}

// codes and masks are indexed by class, as in train(). Each HMM gets its own lexicon entry, so a
// class with further variants appears several times with the same code.
size_t CHmmTrainer::write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
                          int32_t scrStdDev) const
{
    size_t n = m_models.size();
    std::vector<hwrw_hmm_t> hmm(n);
    std::vector<uint16_t> ids(n);
    std::vector<hwrw_class_t> cls(n);
    // Counts the states written so far; times kMix it gives an HMM's first component, in the order
    // train() filled m_pdfIndex. If the first HMM has 5 states, the second starts at component 5 *
    // kMix.
    int32_t first = 0;
    for (size_t i = 0; i < n; i++) {
        const Model& m = m_models[i];
        hmm[i] = { (int16_t)kMix, (int16_t)m.states, m_transAt[i], first * kMix, 0, 0 };
        first += m.states;
        ids[i] = (uint16_t)i;
        bool bg = m.cls < 0;
        cls[i] = { bg ? 0x0FFFFFFF : masks[m.cls], bg ? 0xFFFFu : codes[m.cls], (int32_t)i, 1, (int16_t)m.states };
    }
    hwrw_model_t m;
    std::memset(&m, 0, sizeof m);
    m.version = 4;
    m.usePool = 1;
    m.vecSize = 4;
    m.scrScale = 1;
    m.numSDPdf = 256;
    // Each of the 4 frame values is a stream of its own with 256 scalar prototypes, so a component
    // is 4 index bytes. That is why numPdf is the index size divided by 4.
    m.subVecDim = 1;
    m.streamNum = 4;
    m.proto = m_proto.data();
    m.weight = m_weight.data();
    m.pconst = m_pconst.data();
    m.numPdf = (int32_t)(m_pdfIndex.size() / 4);
    m.pdfIndex = m_pdfIndex.data();
    m.numTransP = (int32_t)(m_trans.size() / 4);
    m.trans = m_trans.data();
    m.numHMM = (int32_t)n;
    m.hmm = hmm.data();
    m.numID = (int32_t)n;
    m.hmmId = ids.data();
    m.numHMMID = (int32_t)n;
    m.numLex = (int32_t)n;
    m.classes = cls.data();
    m.scrStdDev = scrStdDev;
    // The record borrows pointers to the members and to the local hmm, ids and cls, so it has to
    // be written before they go out of scope.
    size_t at = hwrw_begin(b, HWR_SUB_HMM);
    hwrw_model_record(b, &m);
    hwrw_end(b, at);
    return b->len - 4;
}
