// Runs a loop body over [0, n) on the given number of threads (static chunks).
#pragma once

#include <functional>
#include <thread>
#include <vector>

inline void parallelFor(int threads, size_t n, const std::function<void(size_t, int)>& body)
{
    if (threads <= 1 || n < 2) {
        for (size_t i = 0; i < n; i++) body(i, 0);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&, t] {
            for (size_t i = (size_t)t; i < n; i += (size_t)threads) body(i, t);
        });
    for (auto& th : pool) th.join();
}
