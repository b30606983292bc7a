// Character n-gram model (order 2 with back-off) from word frequencies (a jieba-style
// dictionary: "word frequency tag" lines), written as "chn" data. Single-threaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hwrwriter.h"

class CCharLm
{
public:
    bool load(const std::string& path);
    // Characters by descending frequency.
    std::vector<uint32_t> byFrequency() const;
    uint64_t count(uint32_t c) const;
    // Writes the model restricted to the given characters (plus code 1 for the rest).
    void write(hwrw_buf_t* b, const std::vector<uint32_t>& chars, int maxChildren) const;
    // Writes the class prior ("pri" sub-section) of the given classes at the given weight:
    // a level a class, 16 a factor e below the most frequent class (Latin, Cyrillic and
    // Vietnamese letters, digits and symbols as a fairly common character). Returns the
    // position of the weight word.
    size_t writePrior(hwrw_buf_t* b, const std::vector<uint32_t>& codes, int32_t weight) const;

private:
    std::map<uint32_t, uint64_t> m_uni;
    std::map<uint32_t, std::map<uint32_t, uint64_t>> m_bi;
    uint64_t m_total = 0;
};
