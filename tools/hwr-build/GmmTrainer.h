// Trains the main class model: a discriminant projection of the engine's 392-value
// direction feature, mixture components per class (k-means), sub-vector prototypes
// (product quantisation by k-means per stream) and Gaussian-selection clusters; and
// writes it as a layout-3 "gmm" record. Uses several threads inside train().
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hwrwriter.h"

struct TrainSet {
    int dim = 392;
    std::vector<float> classWeight; // weight of each class in the between-class scatter
    std::vector<int> classComponents; // most mixture components of each class (0 = default)
    std::vector<int> shapeGroup; // classes of one shape share a group (-1 = none): never rivals
    std::vector<float> x;      // samples * dim
    std::vector<int32_t> label; // class index of each sample
    size_t size() const { return label.size(); }
};

struct GmmConfig {
    int outDim = 128;
    int subVecDim = 4;
    int maxComponents = 3;
    int samplesPerComponent = 12;
    int clusters = 256;
    float gsShare = 0.35f;  // share of the components kept by Gaussian selection
    float sigma = 12.0f;    // within-class spread in output units
    int threads = 2;
    uint64_t seed = 1;
    int refineEpochs = 0;        // discriminative passes over the training set
    float refineRate = 0.05f;
    float refineSharpness = 8.0f; // how narrow the window around the class boundary is
    int refineRivals = 24;        // nearest classes searched for the rival component
};

class CGmmTrainer
{
public:
    explicit CGmmTrainer(const GmmConfig& c) : m_cfg(c) {}

    // codes/masks per class; samples labelled by class index.
    bool train(const TrainSet& set, int classes, std::string& log);
    void write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
               int32_t scrStdDev) const;

private:
    void refine(const std::vector<float>& y, const std::vector<int32_t>& label, const std::vector<int>& shapeGroup,
                int classes, std::vector<float>& comp, std::ostringstream& L) const;

    GmmConfig m_cfg;
    int m_streams = 0;
    std::vector<int16_t> m_matrix; // outDim * 392
    int32_t m_shift = 0;
    std::vector<int16_t> m_proto;  // 256 * outDim
    std::vector<uint8_t> m_pdfIndex;
    std::vector<uint16_t> m_groupPos;
    std::vector<uint8_t> m_gsIndex;
    std::vector<int32_t> m_clusterId, m_population;
    int32_t m_gsLimit = 0;
    int m_numPdf = 0;
};
