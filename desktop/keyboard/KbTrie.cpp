#include "KbTrie.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Row r of the Damerau-Levenshtein table: next[j] is the least cost of typing the word's first r letters (the
// last of them `letter`) as the first j typed letters, from the rows of the letters before. Only the cells
// within `band` of the diagonal are filled, the cells just outside it set out of reach. Returns the row's
// least entry.
int fill(const char* typed, int n, const CKbTrie::Costs& costs, const int* above, const int* twoAbove, int* next,
         int r, int band, char letter, char previous)
{
    const int missed = letter == previous ? costs.doubleMissed : costs.missed;
    const int low = std::max(0, r - band), high = std::min(n, r + band);
    int best = CKbTrie::kOutOfReach;
    if (low == 0) {
        next[0] = above[0] + missed;
        best = next[0];
    } else {
        next[low - 1] = CKbTrie::kOutOfReach;
    }
    for (int j = std::max(1, low); j <= high; ++j) {
        const char t = typed[j - 1];
        int cost = above[j - 1] + costs.substitution[uint8_t(t) & 127][uint8_t(letter) & 127];
        cost = std::min(cost, above[j] + missed);
        cost = std::min(cost, next[j - 1] + costs.extra[j]);
        if (twoAbove && j >= 2 && t == previous && typed[j - 2] == letter && t != letter)
            cost = std::min(cost, twoAbove[j - 2] + costs.swapped);
        next[j] = cost;
        best = std::min(best, cost);
    }
    if (high < n)
        next[high + 1] = CKbTrie::kOutOfReach;
    return best;
}

// Every letter off the diagonal is one left out or typed as well: it costs at least this.
int offDiagonal(int n, const CKbTrie::Costs& costs)
{
    int least = std::min(costs.missed, costs.doubleMissed);
    for (int j = 1; j <= n; ++j)
        least = std::min(least, costs.extra[j]);
    return std::max(least, 1);
}

} // namespace

// Depth first over the trie; row(depth) belongs to the node being walked at that depth, and a branch is left
// when no cell of its row is within the budget and no swap of its letter with the next can bring one back.
class CKbTrie::Walk {
public:
    Walk(const CKbTrie& trie, const char* typed, int n, const Costs& costs, int budget, Hits& hits)
        : m_trie(trie)
        , m_typed(typed)
        , m_n(n)
        , m_costs(costs)
        , m_budget(budget)
        , m_band(budget / offDiagonal(n, costs))
        , m_maxDepth(std::min(n + m_band, kMaxLetters * 2))
        , m_rows(size_t(m_maxDepth + 2) * size_t(n + 1))
        , m_least(size_t(m_maxDepth + 2), kOutOfReach)
        , m_step(leastStep(typed, n, costs))
        , m_hits(hits)
    {
        std::copy(costs.firstRow, costs.firstRow + n + 1, row(0));
        m_least[0] = *std::min_element(costs.firstRow, costs.firstRow + n + 1);
    }

    void visit(const Node& node, int depth)
    {
        const int n = m_n;
        // Cells off the band hold no cost of this branch.
        if (std::abs(depth - n) <= m_band && row(depth)[n] <= m_budget) {
            for (uint32_t e = node.entryBegin; e < node.entryBegin + node.endCount; ++e)
                m_hits.emplace_back(e, row(depth)[n]);
        }
        if (depth >= m_maxDepth)
            return;
        const int* above = row(depth);
        const int* twoAbove = depth > 0 ? row(depth - 1) : nullptr;
        int* next = row(depth + 1);
        const char previous = depth > 0 ? m_path[depth - 1] : '\0';
        // A child whose letter no typed letter near its row's band is (neither typed in place nor swapped) adds
        // at least m_step to every cell: when that takes the row past the budget, the child is left unfilled.
        uint64_t near[2] = {0, 0};
        for (int i = std::max(0, depth - m_band - 1); i <= std::min(n - 1, depth + m_band + 1); ++i)
            near[(uint8_t(m_typed[i]) >> 6) & 1] |= uint64_t(1) << (uint8_t(m_typed[i]) & 63);
        const bool farLeft = m_least[depth] + m_step > m_budget;
        for (uint32_t c = node.firstChild; c < node.firstChild + node.childCount; ++c) {
            const Node& child = m_trie.m_nodes[c];
            const uint8_t letter = uint8_t(child.letter) & 127;
            if (farLeft && !(near[letter >> 6] >> (letter & 63) & 1))
                continue;
            m_path[depth] = child.letter;
            // A swap of the child's letter with the next reaches the row below the child from this row, past
            // the child's own.
            int swapFrom = kOutOfReach;
            for (int j = std::max(2, depth - m_band + 2); j <= std::min(n, depth + m_band + 2); ++j) {
                if (m_typed[j - 1] == child.letter)
                    swapFrom = std::min(swapFrom, above[j - 2]);
            }
            m_least[depth + 1] = fill(m_typed, n, m_costs, above, twoAbove, next, depth + 1, m_band, child.letter, previous);
            if (m_least[depth + 1] <= m_budget || swapFrom + m_costs.swapped <= m_budget)
                visit(child, depth + 1);
        }
    }

private:
    int* row(int depth) { return m_rows.data() + size_t(depth) * size_t(m_n + 1); }
    // The least a word's letter adds to a cell unless it is the typed letter there: a letter left out, typed as
    // well, or any other key for one of the typed letters.
    static int leastStep(const char* typed, int n, const Costs& costs)
    {
        int least = std::min(costs.missed, costs.doubleMissed);
        for (int j = 1; j <= n; ++j) {
            least = std::min(least, costs.extra[j]);
            const uint8_t* row = costs.substitution[uint8_t(typed[j - 1]) & 127];
            for (int letter = 1; letter < 128; ++letter) {
                if (letter != (uint8_t(typed[j - 1]) & 127))
                    least = std::min(least, int(row[letter]));
            }
        }
        return least;
    }

    const CKbTrie& m_trie;
    const char* const m_typed;
    const int m_n;
    const Costs& m_costs;
    const int m_budget;
    const int m_band;
    const int m_maxDepth;
    std::vector<int> m_rows;
    std::vector<int> m_least; // m_least[depth]: the least cell of row(depth)
    const int m_step;
    char m_path[kMaxLetters * 2 + 2] = {};
    Hits& m_hits;
};

CKbTrie::CKbTrie(const CKbWordResource& words)
{
    m_nodes.emplace_back();
    if (words.size())
        build(words, 0, 0, words.size(), 0);
}

void CKbTrie::build(const CKbWordResource& words, uint32_t node, uint32_t first, uint32_t last, int depth)
{
    // Entries [first, last) share their first depth letters, those whose key ends here first; the children of
    // a node lie side by side.
    uint32_t i = first;
    while (i < last && words.key(i)[depth] == '\0')
        ++i;
    m_nodes[node].entryBegin = first;
    m_nodes[node].endCount = i - first;
    m_nodes[node].entryEnd = last;
    std::vector<std::pair<uint32_t, uint32_t>> children;
    while (i < last) {
        const char letter = words.key(i)[depth];
        uint32_t end = i + 1;
        while (end < last && words.key(end)[depth] == letter)
            ++end;
        children.emplace_back(i, end);
        i = end;
    }
    const uint32_t firstChild = uint32_t(m_nodes.size());
    m_nodes[node].firstChild = firstChild;
    m_nodes[node].childCount = uint16_t(children.size());
    m_nodes.resize(m_nodes.size() + children.size());
    for (size_t c = 0; c < children.size(); ++c)
        m_nodes[firstChild + c].letter = words.key(children[c].first)[depth];
    for (size_t c = 0; c < children.size(); ++c)
        build(words, firstChild + uint32_t(c), children[c].first, children[c].second, depth + 1);
}

void CKbTrie::within(const char* typed, int n, const Costs& costs, int budget, Hits& hits) const
{
    if (n < 0 || n > kMaxLetters || budget < 0)
        return;
    Walk walk(*this, typed, n, costs, budget, hits);
    walk.visit(m_nodes[0], 0);
}

std::pair<uint32_t, uint32_t> CKbTrie::prefixRange(const char* letters, int n) const
{
    const Node* node = &m_nodes[0];
    for (int i = 0; i < n; ++i) {
        const Node* child = nullptr;
        for (uint32_t c = node->firstChild; c < node->firstChild + node->childCount && !child; ++c) {
            if (m_nodes[c].letter == letters[i])
                child = &m_nodes[c];
        }
        if (!child)
            return {0, 0};
        node = child;
    }
    return {node->entryBegin, node->entryEnd};
}

int CKbTrie::cost(const char* typed, int n, const Costs& costs, const char* word)
{
    if (n < 0 || n > kMaxLetters)
        return kOutOfReach;
    const int m = int(std::strlen(word));
    std::vector<int> rows(size_t(m + 1) * size_t(n + 1));
    std::copy(costs.firstRow, costs.firstRow + n + 1, rows.begin());
    for (int d = 0; d < m; ++d) {
        int* above = rows.data() + size_t(d) * size_t(n + 1);
        fill(typed, n, costs, above, d > 0 ? above - (n + 1) : nullptr, above + n + 1, d + 1, kMaxLetters, word[d],
             d > 0 ? word[d - 1] : '\0');
    }
    return rows[size_t(m) * size_t(n + 1) + size_t(n)];
}
