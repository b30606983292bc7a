/*
 * Seeds the centres with k distinct points taken from a seeded shuffle, then alternates two
 * passes: a parallel one that finds the nearest centre of each point, and a serial one that moves
 * each centre to the mean of its points. The assignments come from the last distance pass, so they
 * refer to the centres as they stood before the final move.
 */
#include "KMeans.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "Parallel.h"

void kmeans(const float* pts, size_t n, int d, int k, int iters, uint64_t seed, std::vector<float>& centres,
            std::vector<int>& assign, int threads)
{
    // No more centres than points, so idx[c] below stays in range and no point seeds two centres.
    k = (int)std::min<size_t>((size_t)k, n);
    centres.assign((size_t)k * d, 0.f);
    assign.assign(n, 0);
    if (k <= 0) return;
    std::mt19937_64 rng(seed);
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; i++) idx[i] = i;
    std::shuffle(idx.begin(), idx.end(), rng);
    for (int c = 0; c < k; c++) std::memcpy(&centres[(size_t)c * d], pts + idx[c] * d, sizeof(float) * d);
    for (int it = 0; it < iters; it++) {
        parallelFor(threads, n, [&](size_t i, int) {
            float best = 1e30f;
            int bc = 0;
            const float* p = pts + i * d;
            for (int c = 0; c < k; c++) {
                const float* q = &centres[(size_t)c * d];
                float s = 0;
                for (int j = 0; j < d; j++) {
                    float t = p[j] - q[j];
                    s += t * t;
                }
                if (s < best) {
                    best = s;
                    bc = c;
                }
            }
            assign[i] = bc;
        });
        // Summed in doubles on one thread, so rounding does not depend on how the points were
        // shared out.
        std::vector<double> sum((size_t)k * d, 0.0);
        std::vector<int> cnt(k, 0);
        for (size_t i = 0; i < n; i++) {
            cnt[assign[i]]++;
            for (int j = 0; j < d; j++) sum[(size_t)assign[i] * d + j] += pts[i * d + j];
        }
        for (int c = 0; c < k; c++) {
            if (cnt[c] == 0) { // an empty cluster restarts at a random point
                size_t r = rng() % n;
                std::memcpy(&centres[(size_t)c * d], pts + r * d, sizeof(float) * d);
                continue;
            }
            for (int j = 0; j < d; j++) centres[(size_t)c * d + j] = (float)(sum[(size_t)c * d + j] / cnt[c]);
        }
    }
}
