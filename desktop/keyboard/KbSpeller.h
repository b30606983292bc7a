#ifndef KBSPELLER_H
#define KBSPELLER_H
#include "KbTrie.h"
#include "KbWordFold.h"
#include "KbWordResource.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

// Ranks the words of a spelled resource of an alphabet typed key by key (English, Russian) for the letters
// typed, by how likely the user meant each:
//   weight(word) = kFrequencyWeight * log2(frequency) - edit cost - penalties, in bits,
// where the edit cost is that of the cheapest way to type the word's key as the typed key (a key next to the
// intended one, two letters swapped, a letter left out or typed as well, each priced by how typing goes
// wrong: a key typed as well costs less when it is the key before or after it again or a neighbour of one of
// them, a vowel for another less than any other key), a longer word beginning with the typed letters costs
// kCostCompletion, and a capitalised word, when the letters were typed in lower case, kCostCapitalised.
// Long typed words are also matched by the letter pairs they share with words of about their length (heavy
// misspellings: "enviorment"): among all words when none is one slip away, else among the words of
// their first letter.
// The costs were calibrated on typo lists of the benchmark's kinds drawn with other seeds (words drawn
// evenly from the 20 000 most frequent, and drawn by their counts), never on its own lists nor on any list
// of misspellings (docs/keyboard.md). The words are walked as a trie built once from the sorted keys (CKbTrie).
// Threading: const after construction; any thread may rank.
class CKbSpeller {
public:
    struct Ranked {
        uint32_t entry;
        double weight; // bits; higher is likelier
        bool exact; // the word's key is the typed key
        bool corrected;
    };

    explicit CKbSpeller(std::shared_ptr<const CKbWordResource> words);

    // The likeliest words for the typed key (kbFoldKey of the typed letters), highest weight first, at most
    // wanted; typedLower: no capital was typed.
    std::vector<Ranked> rank(const QByteArray& key, bool typedLower, size_t wanted) const;

    // The cost of typing the word's key as the typed key, in half bits (no budget: every edit is priced).
    int editCost(const QByteArray& typed, const QByteArray& word) const;

    // Edit costs, in half bits.
    static const int kCostNeighbour = 11; // a key next to the intended one
    static const int kCostVowel = 16; // one vowel for another ("seperate")
    static const int kCostOtherKey = 20; // any other key
    static const int kCostSwapped = 6; // two neighbouring letters swapped ("teh")
    static const int kCostMissed = 6; // a letter left out ("helo")
    static const int kCostDoubleMissed = 6; // a doubled letter typed once ("ocured"), never dearer
    static const int kCostExtraDouble = 11; // a letter typed twice ("helllo")
    static const int kCostExtraNeighbour = 11; // a key beside the one before or after typed as well
    static const int kCostExtraOther = 19; // any other key typed as well
    // The edit cost within which every whole word is found, by the number of typed letters; when no word is
    // within it, words of up to kCostOtherKey are looked for too (five letters or fewer) or words sharing
    // most letter pairs (longer).
    static int editBudget(int letters);

private:
    struct Typed;
    void wholeWords(const QByteArray& typed, int budget, std::vector<std::pair<uint32_t, int>>& hits) const;
    int editCost(const Typed& typed, const char* word) const;
    static const int kPairSlots = int(sizeof(kKbKeyAlphabet)); // a start mark and the key letters
    static int pairCode(const char* key, int i);                // the pair of key[i - 1] and key[i]
    void indexPairs();
    void sharedPairs(const QByteArray& typed, bool sameFirstLetter, std::vector<std::pair<uint32_t, int>>& hits) const;
    int substitutionCost(char typed, char intended) const
    {
        return m_substitution[uint8_t(typed) & 127][uint8_t(intended) & 127];
    }
    bool isNeighbour(char key, char other) const { return substitutionCost(key, other) == kCostNeighbour; }

    std::shared_ptr<const CKbWordResource> m_words;
    std::unique_ptr<const CKbTrie> m_trie;
    std::vector<float> m_prior; // kFrequencyWeight * log2(frequency + 1) of each entry
    std::vector<uint8_t> m_capital; // the entry's text holds a capital
    uint8_t m_substitution[128][128] = {}; // by typed and intended key
    std::vector<QByteArray> m_neighbours = std::vector<QByteArray>(128); // the keys next to each key
    std::vector<uint8_t> m_keyLength;
    // Postings of the letter pairs, a run for each key length (the last for every longer key): the entries of
    // pair p with keys of m letters are m_pairEntries[m_pairStart[r] .. m_pairStart[r + 1]), r = p * kLengthRuns + m,
    // each holding it m_pairTimes times.
    static const int kLengthRuns = 32;
    std::vector<uint32_t> m_pairStart;
    std::vector<uint32_t> m_pairEntries;
    std::vector<uint8_t> m_pairTimes;
};

#endif
