// Trains the "geo" model of the text-line mode: where a character sits on the line and
// how big it is, from the engine's 8 geometric features of characters written in
// synthetic lines (CLineSynth), with the line centre and character size the engine's
// segmenter estimates for each line. The features are whitened by the pooled
// within-class covariance (the record's transform); each ASCII class gets a few mixture
// components, the Chinese characters share one group of components (they all fill the
// line's box), so the model tells Latin letters, digits and punctuation apart by
// position without reordering Chinese candidates among themselves. Written as a
// layout-3 record. Training uses the given threads; the weight choice runs the
// engine's global instance and is single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Ink.h"
#include "hwrwriter.h"

struct GeoConfig {
    int threads = 2;
    uint64_t seed = 1;
    int latinLines = 24000;     // training lines of each kind
    int mixedLines = 6000;
    int cjkLines = 4000;
    int components = 6;         // per ASCII class
    int cjkComponents = 32;     // the shared Chinese group: many, so that Chinese lines keep their segmentation
    float unit = 8;             // model units per within-class standard deviation
    int validationLines = 300;  // of each group
    int scoreScale = 23;        // the main model's fusion weight: the weights tried follow it
};

class CGeoTrainer
{
public:
    explicit CGeoTrainer(const GeoConfig& c) : m_cfg(c) {}

    // classes as the main model has them: the first numCjk Chinese, the rest ASCII.
    bool train(const std::vector<CharClass>& classes, size_t numCjk, std::string& log);
    // Writes the "geo" sub-section; weight is the common weight of the squared differences.
    void write(hwrw_buf_t* b, const std::vector<uint32_t>& codes, const std::vector<int32_t>& masks,
               int32_t weight) const;
    // The largest of the weights 96, 64, 32, 16, 8 with which validation lines (another
    // seed) gain and lose neither lines nor characters on the Chinese and the Latin group
    // against no geo model; 0 when none does. writeImage(buffer, weight) writes a whole resource, weight 0 without
    // the geo model.
    int32_t chooseWeight(const std::vector<CharClass>& classes, size_t numCjk,
                         const std::function<void(hwrw_buf_t*, int32_t)>& writeImage) const;

private:
    GeoConfig m_cfg;
    std::vector<int16_t> m_matrix; // 8 x 8, row-major
    int32_t m_shift = 0;
    std::vector<int16_t> m_proto;  // 256 x 8
    std::vector<uint8_t> m_pdfIndex;
    std::vector<uint16_t> m_groupPos;
    std::vector<int> m_groupOf;    // per class
    int m_numPdf = 0;
};
