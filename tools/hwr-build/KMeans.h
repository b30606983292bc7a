// Lloyd's k-means, shared by the model trainers. Runs on the given number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Clusters n points of dimension d into at most k centres (fewer when n < k); assign
// gets each point's centre. Deterministic for a given seed.
void kmeans(const float* pts, size_t n, int d, int k, int iters, uint64_t seed, std::vector<float>& centres,
            std::vector<int>& assign, int threads);
