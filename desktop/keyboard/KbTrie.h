#ifndef KBTRIE_H
#define KBTRIE_H
#include "KbWordResource.h"

#include <cstdint>
#include <utility>
#include <vector>

// The keys of a word resource as a trie (a node a distinct key prefix, built from the sorted keys), and the
// Damerau-Levenshtein walk over it that finds every word within an edit budget of the typed letters. The
// English and Russian speller and the Vietnamese whole-word correction walk it, each with its own costs.
// Threading: const after construction; any thread may walk.
class CKbTrie {
public:
    // What each edit costs, in the caller's units.
    struct Costs {
        const uint8_t (*substitution)[128]; // by typed and intended key (7 bits)
        int missed; // a letter of the word left out
        int doubleMissed; // a letter left out after the same letter
        int swapped; // two neighbouring letters swapped
        const int* extra; // extra[j], j = 1..n: typed letter j - 1 typed as well
        const int* firstRow; // firstRow[j], j = 0..n: the first j typed letters before the word's first letter
    };
    using Hits = std::vector<std::pair<uint32_t, int>>; // entry, cost

    explicit CKbTrie(const CKbWordResource& words);

    // Adds every entry whose key is within budget of the n typed letters (at most kMaxLetters), cheapest way.
    void within(const char* typed, int n, const Costs& costs, int budget, Hits& hits) const;
    // The entries whose key begins with the n letters, [first, last): a descent of n nodes, cheaper than a search
    // of the sorted keys.
    std::pair<uint32_t, uint32_t> prefixRange(const char* letters, int n) const;
    // The cost of typing the word's key as the typed letters, every edit priced.
    static int cost(const char* typed, int n, const Costs& costs, const char* word);

    static constexpr int kMaxLetters = 64;
    static constexpr int kOutOfReach = 1 << 20;

private:
    struct Node {
        uint32_t firstChild = 0;
        uint32_t entryBegin = 0; // the entries whose key ends at the node: [entryBegin, entryBegin + endCount)
        uint32_t endCount = 0;
        uint32_t entryEnd = 0; // the entries of the node's branch: [entryBegin, entryEnd)
        uint16_t childCount = 0;
        char letter = 0;
    };
    class Walk;
    void build(const CKbWordResource& words, uint32_t node, uint32_t first, uint32_t last, int depth);

    std::vector<Node> m_nodes;
};

#endif
