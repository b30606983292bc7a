/*
 * Builds a nearest-component classifier from labelled feature vectors and serialises it. train()
 * measures the spread within and between classes, solves for a projection, rounds it to integers
 * and projects the samples through that rounded matrix, so the later steps work on the values the
 * integer transform gives. k-means then places components per class, refine() may move them, and
 * only the moved components are quantised into stream prototypes and grouped into clusters. The
 * results stay in members that write() hands to the record writer, so write() needs a successful
 * train() first and the same class order in its codes and masks.
 */
#include "GmmTrainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "KMeans.h"
#include "Parallel.h"

namespace {

// Cyclic Jacobi eigen-decomposition of a symmetric n x n matrix (row-major).
// Eigenvalues in w, eigenvectors in the columns of v.
void jacobi(std::vector<double> a, int n, std::vector<double>& w, std::vector<double>& v)
{
    // v starts as the identity and takes every rotation applied to a, so its columns end as the
    // eigenvectors. The matrix comes in by value, which leaves the caller's copy intact while this
    // one is destroyed.
    v.assign((size_t)n * n, 0.0);
    for (int i = 0; i < n; i++) v[(size_t)i * n + i] = 1;
    // Rotations for later pairs partly refill entries cleared earlier, so whole sweeps repeat
    // until the squared off-diagonal sum is negligible, or 60 sweeps have run.
    for (int sweep = 0; sweep < 60; sweep++) {
        double off = 0;
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) off += a[(size_t)i * n + j] * a[(size_t)i * n + j];
        if (off < 1e-18) break;
        for (int p = 0; p < n; p++)
            for (int q = p + 1; q < n; q++) {
                double apq = a[(size_t)p * n + q];
                if (std::fabs(apq) < 1e-30) continue;
                double app = a[(size_t)p * n + p], aqq = a[(size_t)q * n + q];
                // t is the smaller root of t*t + 2*theta*t - 1 = 0, which keeps the rotation
                // within 45 degrees. With app = aqq = 2 and apq = 1, theta is 0, t is 1, and the
                // diagonal becomes 1 and 3 with apq cleared.
                double theta = (aqq - app) / (2 * apq);
                double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Columns first, then rows: together they form the two-sided product that keeps
                // the matrix symmetric and its eigenvalues unchanged. Doing only one side would
                // break both.
                for (int k = 0; k < n; k++) {
                    double akp = a[(size_t)k * n + p], akq = a[(size_t)k * n + q];
                    a[(size_t)k * n + p] = c * akp - s * akq;
                    a[(size_t)k * n + q] = s * akp + c * akq;
                }
                for (int k = 0; k < n; k++) {
                    double apk = a[(size_t)p * n + k], aqk = a[(size_t)q * n + k];
                    a[(size_t)p * n + k] = c * apk - s * aqk;
                    a[(size_t)q * n + k] = s * apk + c * aqk;
                }
                for (int k = 0; k < n; k++) {
                    double vkp = v[(size_t)k * n + p], vkq = v[(size_t)k * n + q];
                    v[(size_t)k * n + p] = c * vkp - s * vkq;
                    v[(size_t)k * n + q] = s * vkp + c * vkq;
                }
            }
    }
    // The eigenvalues come out in diagonal order, not by size; a caller that wants the leading
    // ones has to sort, as train() does for the second decomposition.
    w.resize(n);
    for (int i = 0; i < n; i++) w[i] = a[(size_t)i * n + i];
}

} // namespace

// Discriminative refinement (generalised learning vector quantisation): each sample pulls
// the nearest component of its own class towards it and pushes the nearest component of
// another class away, weighted by how close the two are. k-means places components where
// the samples are; this moves them to where the classes meet, which is what the nearest-
// component decision of the engine needs. Rivals come from the class's nearest classes.
// Updates are collected per thread over a batch and applied together, so that the result
// does not depend on thread timing.
void CGmmTrainer::refine(const std::vector<float>& y, const std::vector<int32_t>& label,
                         const std::vector<int>& shapeGroup, int classes, std::vector<float>& comp,
                         std::ostringstream& L) const
{
    const int K = m_cfg.outDim, T = std::max(1, m_cfg.threads);
    const size_t N = label.size(), P = comp.size() / (size_t)K;
    // m_groupPos holds the exclusive end of each class's component range, so shifting it by one
    // gives the range first[c] to first[c + 1] for class c.
    std::vector<int> first(classes + 1, 0);
    for (int c = 0; c < classes; c++) first[c + 1] = m_groupPos[c];
    // class centres (mean of the components) and each class's nearest rivals
    std::vector<float> centre((size_t)classes * K, 0.f);
    for (int c = 0; c < classes; c++) {
        int n = first[c + 1] - first[c];
        for (int p = first[c]; p < first[c + 1]; p++)
            for (int k = 0; k < K; k++) centre[(size_t)c * K + k] += comp[(size_t)p * K + k] / (float)std::max(1, n);
    }
    const int R = std::min(m_cfg.refineRivals, classes - 1);
    std::vector<int> rivals((size_t)classes * (size_t)std::max(R, 0));
    parallelFor(T, (size_t)classes, [&](size_t c, int) {
        std::vector<std::pair<float, int>> d;
        d.reserve((size_t)classes);
        for (int o = 0; o < classes; o++) {
            if (o == (int)c) continue;
            if (c < shapeGroup.size() && (size_t)o < shapeGroup.size() && shapeGroup[c] >= 0 &&
                shapeGroup[c] == shapeGroup[(size_t)o])
                continue; // one shape: pulling them apart would only spoil both
            float s = 0;
            for (int k = 0; k < K; k++) {
                float t = centre[c * K + k] - centre[(size_t)o * K + k];
                s += t * t;
            }
            d.push_back({ s, o });
        }
        std::partial_sort(d.begin(), d.begin() + R, d.end());
        for (int r = 0; r < R; r++) rivals[c * (size_t)R + (size_t)r] = d[(size_t)r].second;
    });
    // Linear search over one class's components. It returns the component index and leaves the
    // squared distance in best; a class with an empty range gives -1 and 1e30, which the callers
    // test for.
    auto nearest = [&](const float* x, int c, float& best) {
        int bp = -1;
        best = 1e30f;
        for (int p = first[c]; p < first[c + 1]; p++) {
            const float* m = &comp[(size_t)p * K];
            float s = 0;
            for (int k = 0; k < K; k++) {
                float t = x[k] - m[k];
                s += t * t;
            }
            if (s < best) {
                best = s;
                bp = p;
            }
        }
        return bp;
    };
    // a fixed shuffled order of the samples, the same on every run
    std::vector<size_t> order(N);
    for (size_t i = 0; i < N; i++) order[i] = i;
    std::mt19937_64 rng(m_cfg.seed * 977 + 5);
    std::shuffle(order.begin(), order.end(), rng);
    // About 40 updates per pass: 1000 samples give batches of 25. The lower bound of 1 matters
    // below 40 samples, where a batch of 0 would keep the loop from advancing.
    const size_t batch = std::max<size_t>(1, N / 40);
    // Each slot gets a full copy of the component table for its sums, so memory grows with threads
    // times components. touched lets the merge skip components that no sample of the batch moved.
    std::vector<std::vector<float>> delta(T, std::vector<float>(P * (size_t)K, 0.f));
    std::vector<std::vector<uint8_t>> touched(T, std::vector<uint8_t>(P, 0));
    const float xi = m_cfg.refineSharpness;
    for (int e = 0; e < m_cfg.refineEpochs; e++) {
        // The step shrinks linearly over the passes: with a rate of 0.05 and 4 passes it is 0.05,
        // 0.0375, 0.025 and 0.0125.
        float alpha = m_cfg.refineRate * (1.0f - (float)e / (float)m_cfg.refineEpochs);
        size_t wrongBefore = 0;
        for (size_t b0 = 0; b0 < N; b0 += batch) {
            size_t b1 = std::min(N, b0 + batch);
            std::vector<size_t> wrong(T, 0);
            // Work is divided by slot t, which takes every T-th sample of the batch, so a slot's
            // samples depend on T but not on scheduling. comp is only read here; it changes after
            // the slots have finished.
            parallelFor(T, (size_t)T, [&](size_t t, int) {
                auto& D = delta[t];
                for (size_t j = b0 + t; j < b1; j += (size_t)T) {
                    size_t i = order[j];
                    int c = label[i];
                    const float* x = &y[i * (size_t)K];
                    float d1, d2 = 1e30f, dr;
                    int p1 = nearest(x, c, d1), p2 = -1;
                    for (int r = 0; r < R; r++) {
                        int q = nearest(x, rivals[(size_t)c * (size_t)R + (size_t)r], dr);
                        if (q >= 0 && dr < d2) {
                            d2 = dr;
                            p2 = q;
                        }
                    }
                    // A sample that coincides with both components has d1 + d2 = 0, which would
                    // divide by zero below.
                    if (p1 < 0 || p2 < 0 || d1 + d2 <= 0) continue;
                    wrong[t] += d2 < d1;
                    // mu runs from -1 (on its own component) to 1 (on the rival), with 0 at the
                    // boundary. Distances 1 and 3 give -0.5 and still count; 1 and 4 give -0.6 and
                    // are skipped.
                    float mu = (d1 - d2) / (d1 + d2);
                    if (mu < -0.5f) continue; // far on the right side: nothing to learn
                    // f is the slope of a sigmoid in mu, so it peaks at the boundary. With a
                    // sharpness of 8 it is 2 at mu = 0 and about 0.14 at mu = -0.5.
                    float sg = 1.0f / (1.0f + std::exp(-xi * mu));
                    float f = xi * sg * (1.0f - sg);
                    // Each step is scaled by the other component's distance. At equal distances
                    // both steps are alpha * f, so alpha = 0.05 and f = 2 move each component by a
                    // tenth of its difference to the sample, towards it or away from it.
                    float g1 = alpha * f * 2.0f * d2 / (d1 + d2), g2 = alpha * f * 2.0f * d1 / (d1 + d2);
                    float* m1 = &D[(size_t)p1 * K];
                    float* m2 = &D[(size_t)p2 * K];
                    const float* c1 = &comp[(size_t)p1 * K];
                    const float* c2 = &comp[(size_t)p2 * K];
                    for (int k = 0; k < K; k++) {
                        m1[k] += g1 * (x[k] - c1[k]);
                        m2[k] -= g2 * (x[k] - c2[k]);
                    }
                    touched[t][(size_t)p1] = touched[t][(size_t)p2] = 1;
                }
            });
            // The merge runs on one thread in slot order, which fixes the order of the float
            // additions. It also clears the sums and flags it used, since the next batch adds to
            // the same buffers. Steps are summed, not averaged, over the batch.
            for (int t = 0; t < T; t++) {
                // The errors of a batch are counted before its own update, so the logged total
                // mixes component positions from the whole pass.
                wrongBefore += wrong[(size_t)t];
                for (size_t p = 0; p < P; p++) {
                    if (!touched[t][p]) continue;
                    touched[t][p] = 0;
                    for (int k = 0; k < K; k++) {
                        comp[p * K + k] += delta[t][p * K + k];
                        delta[t][p * K + k] = 0;
                    }
                }
            }
        }
        L << "gmm: refinement pass " << e + 1 << ": " << wrongBefore << " of " << N
          << " training samples nearer to another class\n";
    }
}

// Labels index the per-class arrays directly and must lie in 0 to classes - 1, with set.x holding
// dim values a sample. outDim may not exceed dim and should be a multiple of subVecDim. An empty
// set or too many components gives false, and log is then left as it was.
bool CGmmTrainer::train(const TrainSet& set, int classes, std::string& log)
{
    std::ostringstream L;
    const int D = set.dim, K = m_cfg.outDim;
    const size_t N = set.size();
    if (N == 0 || classes <= 0) return false;
    // class means
    std::vector<double> mean((size_t)classes * D, 0.0), gmean(D, 0.0);
    std::vector<int> cnt(classes, 0);
    for (size_t i = 0; i < N; i++) {
        int c = set.label[i];
        cnt[c]++;
        for (int j = 0; j < D; j++) mean[(size_t)c * D + j] += set.x[i * D + j];
    }
    // gmean averages the class means, not the samples, so a class with many samples pulls it no
    // more than a class with few. The divisor of at least 1 leaves the mean of an empty class at
    // zero.
    for (int c = 0; c < classes; c++)
        for (int j = 0; j < D; j++) {
            mean[(size_t)c * D + j] /= std::max(1, cnt[c]);
            gmean[j] += mean[(size_t)c * D + j] / classes;
        }
    // within-class scatter (threads keep their own sums)
    int T = std::max(1, m_cfg.threads);
    std::vector<std::vector<double>> part(T, std::vector<double>((size_t)D * D, 0.0));
    parallelFor(T, (size_t)T, [&](size_t t, int) {
        std::vector<double> d(D);
        auto& S = part[t];
        for (size_t i = t; i < N; i += (size_t)T) {
            int c = set.label[i];
            for (int j = 0; j < D; j++) d[j] = set.x[i * D + j] - mean[(size_t)c * D + j];
            // Only the upper triangle is summed, as the products are symmetric; the merge below
            // mirrors it.
            for (int a = 0; a < D; a++) {
                double da = d[a];
                if (da == 0) continue;
                double* row = &S[(size_t)a * D];
                for (int b = a; b < D; b++) row[b] += da * d[b];
            }
        }
    });
    std::vector<double> Sw((size_t)D * D, 0.0), Sb((size_t)D * D, 0.0);
    for (int a = 0; a < D; a++)
        for (int b = a; b < D; b++) {
            double s = 0;
            for (int t = 0; t < T; t++) s += part[t][(size_t)a * D + b];
            Sw[(size_t)a * D + b] = Sw[(size_t)b * D + a] = s / N;
        }
    double tr = 0;
    for (int a = 0; a < D; a++) tr += Sw[(size_t)a * D + a];
    // Adds 2% of the average variance to the diagonal: an average of 50 adds 1. Without it a
    // feature that hardly varies within classes would have an eigenvalue near zero and be blown up
    // by the whitening.
    for (int a = 0; a < D; a++) Sw[(size_t)a * D + a] += 0.02 * tr / D; // regularised
    // classes with few strokes (Latin, digits) get more weight, so that the projection
    // keeps the directions that tell them apart and not only those of the Chinese set
    for (int c = 0; c < classes; c++) {
        double wc = (size_t)c < set.classWeight.size() ? set.classWeight[c] : 1.0;
        for (int a = 0; a < D; a++) {
            double da = mean[(size_t)c * D + a] - gmean[a];
            for (int b = a; b < D; b++) Sb[(size_t)a * D + b] += wc * da * (mean[(size_t)c * D + b] - gmean[b]) / classes;
        }
    }
    for (int a = 0; a < D; a++)
        for (int b = 0; b < a; b++) Sb[(size_t)a * D + b] = Sb[(size_t)b * D + a];
    // whitening of Sw, then the leading directions of the whitened Sb
    std::vector<double> w1, v1, w2, v2;
    jacobi(Sw, D, w1, v1);
    std::vector<double> Wh((size_t)D * D); // column j = v1_j / sqrt(w1_j)
    // Dividing each eigenvector by the root of its eigenvalue turns the regularised Sw into the
    // identity, so directions can then be compared by between-class spread alone. The floor guards
    // the root and the division against rounding.
    for (int a = 0; a < D; a++)
        for (int j = 0; j < D; j++) Wh[(size_t)a * D + j] = v1[(size_t)a * D + j] / std::sqrt(std::max(w1[j], 1e-9));
    // B2 is Wh transposed times Sb times Wh, in two steps: tmp takes the right-hand product, then
    // B2 the left. The second loop reads columns of all of tmp, so it must wait for the first to
    // finish.
    std::vector<double> tmp((size_t)D * D, 0.0), B2((size_t)D * D, 0.0);
    parallelFor(T, (size_t)D, [&](size_t a, int) {
        for (int j = 0; j < D; j++) {
            double s = 0;
            for (int b = 0; b < D; b++) s += Sb[a * D + b] * Wh[(size_t)b * D + j];
            tmp[a * D + j] = s;
        }
    });
    parallelFor(T, (size_t)D, [&](size_t i, int) {
        for (int j = 0; j < D; j++) {
            double s = 0;
            for (int a = 0; a < D; a++) s += Wh[(size_t)a * D + i] * tmp[(size_t)a * D + j];
            B2[i * D + j] = s;
        }
    });
    jacobi(B2, D, w2, v2);
    std::vector<int> order(D);
    for (int i = 0; i < D; i++) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return w2[a] > w2[b]; });
    std::vector<double> P((size_t)D * K, 0.0); // x (D) -> y (K)
    for (int k = 0; k < K; k++) {
        int e = order[k];
        for (int a = 0; a < D; a++) {
            double s = 0;
            for (int j = 0; j < D; j++) s += Wh[(size_t)a * D + j] * v2[(size_t)j * D + e];
            // The whitened spread within a class is about 1, so the factor sigma sets it in output
            // units. At 12, rounding an output to a whole number is small beside the natural
            // spread.
            P[(size_t)a * K + k] = s * m_cfg.sigma;
        }
    }
    // integer matrix with the largest shift that keeps entries in int16
    double pmax = 0;
    for (double p : P) pmax = std::max(pmax, std::fabs(p));
    // Tries shifts while the largest entry stays below 32000. With pmax = 3.0, a shift of 13 gives
    // 24576 and 14 would give 49152, so it stops at 13 and the entry is stored as 24576.
    m_shift = 0;
    while (m_shift < 30 && pmax * std::ldexp(1.0, m_shift + 1) < 32000) m_shift++;
    m_matrix.assign((size_t)K * D, 0);
    for (int k = 0; k < K; k++)
        for (int a = 0; a < D; a++)
            m_matrix[(size_t)k * D + a] = (int16_t)std::lround(P[(size_t)a * K + k] * std::ldexp(1.0, m_shift));
    // project every sample exactly as the engine will (integer transform)
    std::vector<float> y(N * K);
    parallelFor(T, N, [&](size_t i, int) {
        for (int k = 0; k < K; k++) {
            int64_t acc = 0;
            for (int a = 0; a < D; a++) acc += (int64_t)m_matrix[(size_t)k * D + a] * (int16_t)set.x[i * D + a];
            // The shift rounds down, also for negative sums: -5 shifted by 1 gives -3. The result
            // is then clamped to the int16 range.
            acc >>= m_shift;
            y[i * K + k] = (float)std::max<int64_t>(-32768, std::min<int64_t>(32767, acc));
        }
    });
    // mixture components per class
    std::vector<std::vector<size_t>> members(classes);
    for (size_t i = 0; i < N; i++) members[set.label[i]].push_back(i);
    std::vector<float> comp; // component means
    m_groupPos.assign(classes, 0);
    for (int c = 0; c < classes; c++) {
        const auto& mem = members[c];
        int kmax = (size_t)c < set.classComponents.size() && set.classComponents[c] ? set.classComponents[c]
                                                                                     : m_cfg.maxComponents;
        // One component for each samplesPerComponent samples, at least 1 and at most kmax. With 12
        // a component and a limit of 3, 5 samples give 1, 30 give 2 and 100 give 3.
        int k = std::max(1, std::min(kmax, (int)mem.size() / m_cfg.samplesPerComponent));
        std::vector<float> pts(mem.size() * K);
        for (size_t i = 0; i < mem.size(); i++) std::memcpy(&pts[i * K], &y[mem[i] * K], sizeof(float) * K);
        std::vector<float> cen;
        std::vector<int> as;
        // A class without samples gets one component at zero, so its range is not empty and the
        // groups stay aligned with the class indices.
        if (mem.empty()) cen.assign(K, 0.f), k = 1;
        else kmeans(pts.data(), mem.size(), K, k, 8, m_cfg.seed + (uint64_t)c, cen, as, 1);
        comp.insert(comp.end(), cen.begin(), cen.end());
        m_groupPos[c] = (uint16_t)(comp.size() / K);
    }
    m_numPdf = (int)(comp.size() / K);
    // Group ends were already narrowed to 16 bits above and would have wrapped past this limit, so
    // the check has to come before anything reads m_groupPos.
    if (m_numPdf > 65535) return false;
    if (m_cfg.refineEpochs > 0) refine(y, set.label, set.shapeGroup, classes, comp, L);
    // sub-vector prototypes: 256 codewords per stream
    const int sv = m_cfg.subVecDim;
    // Each component is stored as one byte a stream: 128 dimensions in sub-vectors of 4 make 32
    // streams, so 32 bytes in place of 128 values.
    m_streams = K / sv;
    m_proto.assign((size_t)256 * K, 0);
    m_pdfIndex.assign((size_t)m_numPdf * m_streams, 0);
    parallelFor(T, (size_t)m_streams, [&](size_t s, int) {
        std::vector<float> pts((size_t)m_numPdf * sv);
        for (int p = 0; p < m_numPdf; p++)
            for (int d = 0; d < sv; d++) pts[(size_t)p * sv + d] = comp[(size_t)p * K + s * sv + d];
        std::vector<float> cen;
        std::vector<int> as;
        kmeans(pts.data(), (size_t)m_numPdf, sv, 256, 12, m_cfg.seed * 31 + s, cen, as, 1);
        // With fewer than 256 codewords the table is filled by repeating them: with 100, row 230
        // copies codeword 30. The indices in as stay below kk, so they fit a byte and point at the
        // first copy.
        int kk = (int)(cen.size() / sv);
        for (int q = 0; q < 256; q++)
            for (int d = 0; d < sv; d++)
                m_proto[(size_t)q * K + s * sv + d] = (int16_t)std::lround(cen[(size_t)(q % kk) * sv + d]);
        for (int p = 0; p < m_numPdf; p++) m_pdfIndex[(size_t)p * m_streams + s] = (uint8_t)as[p];
    });
    // Gaussian-selection clusters over the component means
    int C = std::min(m_cfg.clusters, m_numPdf);
    std::vector<float> cen;
    std::vector<int> as;
    kmeans(comp.data(), (size_t)m_numPdf, K, C, 10, m_cfg.seed * 7, cen, as, T);
    // The cluster count is taken again from what k-means returned, because the arrays below are
    // sized by it.
    C = (int)(cen.size() / K);
    m_clusterId.assign(m_numPdf, 0);
    m_population.assign(C, 0);
    for (int p = 0; p < m_numPdf; p++) {
        m_clusterId[p] = as[p];
        m_population[as[p]]++;
    }
    // Cluster centres are stored like components, as the nearest prototype in each stream, so they
    // need no table of their own. This has to follow the prototype step.
    m_gsIndex.assign((size_t)C * m_streams, 0);
    for (int c = 0; c < C; c++)
        for (int s = 0; s < m_streams; s++) {
            float best = 1e30f;
            int bq = 0;
            for (int q = 0; q < 256; q++) {
                float d2 = 0;
                for (int d = 0; d < sv; d++) {
                    float t = cen[(size_t)c * K + s * sv + d] - m_proto[(size_t)q * K + s * sv + d];
                    d2 += t * t;
                }
                if (d2 < best) {
                    best = d2;
                    bq = q;
                }
            }
            m_gsIndex[(size_t)c * m_streams + s] = (uint8_t)bq;
        }
    // The share is cut down to a whole number: 0.35 of 1001 components gives 350.
    m_gsLimit = (int32_t)(m_cfg.gsShare * m_numPdf);
    L << "gmm: " << classes << " classes, " << m_numPdf << " components, " << K << " dims in " << m_streams
      << " streams, shift " << m_shift << ", " << C << " clusters\n";
    log += L.str();
    return true;
}

void CGmmTrainer::write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
                        int32_t scrStdDev) const
{
    // modPos ties a lexicon entry to its component group by class index, which is why codes and
    // masks must follow the order of the training labels.
    std::vector<hwrw_class_t> cls(codes.size());
    for (size_t c = 0; c < codes.size(); c++) {
        cls[c].mask = masks[c];
        cls[c].code = codes[c];
        cls[c].modPos = (int32_t)c;
    }
    hwrw_model_t m;
    std::memset(&m, 0, sizeof m);
    m.version = 3;
    m.usePool = 1;
    m.vecSize = m_cfg.outDim;
    m.scrScale = 1;
    m.transform = 1;
    m.xdim = m_cfg.outDim;
    // The input size is fixed at 392 here, so the matrix matches the record only if the training
    // set had dim 392.
    m.ydim = 392;
    m.tshift = m_shift;
    // The record borrows pointers to the members and to the local cls; they have to stay unchanged
    // until hwrw_model_record has run.
    m.matrix = m_matrix.data();
    m.numSDPdf = 256;
    m.subVecDim = m_cfg.subVecDim;
    m.streamNum = m_streams;
    m.A = 1;
    m.B = 0;
    m.proto = m_proto.data();
    m.gsFlag = 1;
    m.gsLimit = m_gsLimit;
    m.gsClustNum = (int32_t)m_population.size();
    m.gsIndex = m_gsIndex.data();
    m.gsClusterId = m_clusterId.data();
    m.gsPopulation = m_population.data();
    m.numPdf = m_numPdf;
    m.pdfIndex = m_pdfIndex.data();
    m.numGroups = (int32_t)m_groupPos.size();
    m.groupPos = m_groupPos.data();
    m.numLex = (int32_t)codes.size();
    m.classes = cls.data();
    m.scrStdDev = scrStdDev;
    size_t at = hwrw_begin(b, HWR_SUB_GMM);
    hwrw_model_record(b, &m);
    hwrw_end(b, at);
}
