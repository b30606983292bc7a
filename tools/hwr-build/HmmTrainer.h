// Trains the HMM rescoring model: per class a left-to-right HMM over the engine's
// 4-value frames (states from the class's typical frame count, state means by uniform
// segmentation of its samples, one 4-value stream of 256 prototypes by k-means with
// per-prototype inverse-variance weights); written as a layout-4 "hmm" record.
// Single-threaded apart from the k-means.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

private:
    std::vector<int> m_states;       // per class
    std::vector<uint8_t> m_pdfIndex; // per state (all classes in order)
    std::vector<int16_t> m_proto;    // 256 * 4
    std::vector<uint16_t> m_weight;  // 256 * 4
    std::vector<int32_t> m_trans;    // 4 words a state
};
