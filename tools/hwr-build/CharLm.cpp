/*
 * Turns a word list into character statistics and writes them out as a two-level n-gram table and
 * as a prior over classes. load() fills the single and pair counts that the const methods read, so
 * it has to run first. Both writers take probabilities relative to the characters they are given,
 * not the whole list, and turn them into small integers on a log scale. Characters the list cannot
 * count get a fixed probability, and uncounted Chinese ones half a count, so no logarithm is taken
 * of zero.
 */
#include "CharLm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Reads UTF-8 by taking the length from the lead byte, then six bits from each following byte: E4
// B8 AD gives 0x4E2D. A sequence cut short at the end of the string is dropped.
std::vector<uint32_t> decode(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t v;
        int n;
        if (c < 0x80) { v = c; n = 1; }
        else if ((c >> 5) == 6) { v = c & 31; n = 2; }
        else if ((c >> 4) == 14) { v = c & 15; n = 3; }
        else { v = c & 7; n = 4; }
        if (i + (size_t)n > s.size()) break;
        for (int k = 1; k < n; k++) v = (v << 6) | ((unsigned char)s[i + (size_t)k] & 63);
        out.push_back(v);
        i += (size_t)n;
    }
    return out;
}

// The probability the language model gives Latin letters, digits and symbols: that of a
// fairly common character, so that it does not push them below Chinese lookalikes.
const double kAsciiP = 1.0 / 3000;

// Stores a natural logarithm in steps of 1/6, clamped to -127..0; a probability of 1/3000 (ln =
// -8.006) becomes -48.
int8_t quant(double lnp)
{
    double v = std::round(lnp * 6.0);
    return (int8_t)std::max(-127.0, std::min(0.0, v));
}

} // namespace

bool CCharLm::load(const std::string& path)
{
    std::ifstream f(path);
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream ls(line);
        std::string word;
        uint64_t freq = 0;
        ls >> word >> freq;
        // A line without a readable number leaves freq at 0 and is skipped here.
        if (word.empty() || freq == 0) continue;
        auto cs = decode(word);
        for (size_t i = 0; i < cs.size(); i++) {
            if (cs[i] < 0x4E00 || cs[i] > 0x9FA5) continue;
            m_uni[cs[i]] += freq;
            m_total += freq;
            // Pairs are counted only inside a word, so a character's followers can sum to less
            // than its own count; write() gives that remainder to the back-off.
            if (i + 1 < cs.size() && cs[i + 1] >= 0x4E00 && cs[i + 1] <= 0x9FA5) m_bi[cs[i]][cs[i + 1]] += freq;
        }
    }
    return m_total > 0;
}

uint64_t CCharLm::count(uint32_t c) const
{
    auto it = m_uni.find(c);
    return it == m_uni.end() ? 0 : it->second;
}

std::vector<uint32_t> CCharLm::byFrequency() const
{
    std::vector<std::pair<uint64_t, uint32_t>> v;
    for (const auto& e : m_uni) v.push_back({ e.second, e.first });
    // Equal counts are ordered by code, which keeps the result reproducible.
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    std::vector<uint32_t> out;
    for (const auto& e : v) out.push_back(e.second);
    return out;
}

void CCharLm::write(hwrw_buf_t* b, const std::vector<uint32_t>& chars, int maxChildren) const
{
    std::set<uint32_t> keep(chars.begin(), chars.end());
    keep.insert(1);
    std::vector<uint32_t> l1(keep.begin(), keep.end()); // sorted by code
    std::map<uint32_t, int> index;
    for (size_t i = 0; i < l1.size(); i++) index[l1[i]] = (int)i;
    uint64_t total = 0;
    for (uint32_t c : l1) total += count(c);
    // Half a count, for kept characters that the list never showed.
    double floorP = 0.5 / (double)std::max<uint64_t>(total, 1);
    std::vector<hwrw_node_t> n1(l1.size()), n2;
    hwrw_node_t root = { 0, 0, 0, 0 };
    for (size_t i = 0; i < l1.size(); i++) {
        uint32_t c = l1[i];
        uint64_t uc = count(c);
        double p = uc ? (double)uc / total : floorP;
        n1[i].code = (uint16_t)c;
        n1[i].score = quant(std::log(p));
        size_t first = n2.size();
        auto it = m_bi.find(c);
        double covered = 0;
        if (it != m_bi.end() && uc > 0) {
            std::vector<std::pair<uint64_t, uint32_t>> ch;
            // A follower needs at least 0.5% of the character's count: with uc = 10000, a pair
            // seen 50 times stays and one seen 49 times goes.
            for (const auto& e : it->second)
                if (keep.count(e.first) && e.second * 200 >= uc) ch.push_back({ e.second, e.first });
            std::sort(ch.begin(), ch.end(), [](const auto& a, const auto& x) { return a.first > x.first; });
            if ((int)ch.size() > maxChildren) ch.resize((size_t)maxChildren);
            // The first sort picks the most frequent followers for the cut; this one puts the
            // survivors in code order, like level 1.
            std::sort(ch.begin(), ch.end(), [](const auto& a, const auto& x) { return a.second < x.second; });
            for (const auto& e : ch) {
                hwrw_node_t nd;
                nd.code = (uint16_t)e.second;
                double pc = (double)e.first / uc;
                covered += pc;
                nd.score = quant(std::log(pc));
                nd.backoff = 0;
                // The follower passed the keep test, so it has a level-1 entry to point to.
                nd.link = HWR_LM_STATE(1, index[e.second]);
                n2.push_back(nd);
            }
        }
        // The share not covered by the written followers. The 0.999 cap keeps it at 0.001 or more,
        // hence a score no lower than -41; without followers it is 0.
        n1[i].backoff = quant(std::log(std::max(1e-6, 1.0 - std::min(covered, 0.999))));
        n1[i].link = HWR_LM_LINK(first, n2.size() - first);
    }
    // Latin letters, digits and symbols, and the Cyrillic and Vietnamese letters (the word
    // list counts Chinese only): level-1 entries at the score of a fairly common character,
    // so that the language model does not push them below Chinese lookalikes or one another
    for (auto& n : n1)
        if (n.code >= 0x21 && !(n.code >= 0x4E00 && n.code <= 0x9FA5)) n.score = quant(std::log(kAsciiP));
    int32_t counts[3] = { 1, (int32_t)n1.size(), (int32_t)n2.size() };
    const hwrw_node_t* levels[3] = { &root, n1.data(), n2.data() };
    size_t at = hwrw_begin(b, HWR_SUB_NGRAM);
    hwrw_ngram(b, 2, 1, 4, counts, levels);
    hwrw_end(b, at);
}

size_t CCharLm::writePrior(hwrw_buf_t* b, const std::vector<uint32_t>& codes, int32_t weight) const
{
    std::vector<uint32_t> sorted(codes);
    std::sort(sorted.begin(), sorted.end());
    // Repeated codes collapse into one entry, so the count written below can be smaller than
    // codes.size().
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    uint64_t total = 0;
    for (uint32_t c : sorted) total += count(c);
    const double floorP = 0.5 / (double)std::max<uint64_t>(total, 1);
    std::vector<double> p(sorted.size());
    double pmax = 0;
    for (size_t i = 0; i < sorted.size(); i++) {
        uint64_t n = count(sorted[i]);
        const bool cjk = sorted[i] >= 0x4E00 && sorted[i] <= 0x9FA5; // the word list counts these only
        p[i] = !cjk ? kAsciiP : n ? (double)n / (double)std::max<uint64_t>(total, 1) : floorP;
        pmax = std::max(pmax, p[i]);
    }
    size_t at = hwrw_begin(b, HWR_SUB_PRIOR);
    size_t weightAt = b->len;
    hwrw_i32(b, weight);
    hwrw_i32(b, (int32_t)sorted.size());
    for (size_t i = 0; i < sorted.size(); i++) {
        // A class half as frequent as the top one gets 16 * ln 2 = 11.09, so level 11; the top
        // class gets 0.
        double level = std::round(16.0 * std::log(pmax / p[i]));
        hwrw_i32(b, (int32_t)sorted[i]);
        hwrw_i32(b, (int32_t)std::max(0.0, std::min((double)HWR_PRIOR_LEVEL_MAX, level)));
    }
    hwrw_end(b, at);
    return weightAt;
}
