#ifndef BENCH_UTIL_H
#define BENCH_UTIL_H
/* Clock and repeatable pseudo-random numbers shared by the handwriting benchmarks. */
#include <stdint.h>
#include <time.h>

static inline double bench_now_us(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

/* A number in [0, m) from *state, one linear congruential step: the same seed gives the same model. */
static inline int32_t bench_rand(uint32_t* state, int32_t m)
{
    *state = *state * 1103515245u + 12345u;
    return (int32_t)((*state >> 8) % (uint32_t)m);
}

#endif
