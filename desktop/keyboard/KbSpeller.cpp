#include "KbSpeller.h"
#include "KbRecogniser.h"
#include "KbWordFold.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int kMaxTypedLetters = CKbTrie::kMaxLetters;
const int kOutOfReach = CKbTrie::kOutOfReach;
// The weights' parts, in bits (the edit costs are in half bits).
const double kFrequencyWeight = 0.35;
const double kCostCompletion = 8.0; // a longer word beginning with the typed letters
const double kCostCapitalised = 3.0; // a capitalised word for letters typed in lower case
const double kBitsPerCost = 0.5;
// Heavy misspellings: only typed words this long, only words of about the same length, and only the best few
// by shared letter pairs are priced by their edits.
const int kPairsMinLetters = 6;
// Fewer letters typed are only the start of a word; this many may also be a short word mistyped.
const int kShortestWord = 2;
const int kNearCost = CKbSpeller::kCostExtraNeighbour; // a word this near needs no search for words farther
const int kPairsLengthSlack = 3;
const size_t kPairsPriced = 40;
const double kPairsLeast = 0.5; // the least share of letter pairs in common (Dice coefficient)
const int kPairsBudget = 3 * CKbSpeller::kCostOtherKey;

// The vowels' keys: English vowels, and the keys of а е и о у ы э ю я on the Russian layout.
const char kLatinVowels[] = "aeiouy";
const char kCyrillicVowelKeys[] = "ftbjes'.z";

} // namespace

// The typed letters and what typing each of them as well costs.
struct CKbSpeller::Typed {
    const char* letters;
    int n;
    int extra[kMaxTypedLetters + 1]; // extra[j]: cost of typed letter j - 1 being one too many
    int firstRow[kMaxTypedLetters + 1]; // the first j typed letters all too many
    CKbTrie::Costs costs;

    Typed(const QByteArray& key, const CKbSpeller& speller)
        : letters(key.constData())
        , n(std::min<int>(key.size(), kMaxTypedLetters))
        , costs {speller.m_substitution, kCostMissed, kCostDoubleMissed, kCostSwapped, extra, firstRow}
    {
        extra[0] = 0;
        firstRow[0] = 0;
        for (int j = 1; j <= n; ++j) {
            const char t = letters[j - 1];
            const char before = j >= 2 ? letters[j - 2] : '\0';
            const char after = j < n ? letters[j] : '\0';
            if (t == before || t == after)
                extra[j] = CKbSpeller::kCostExtraDouble;
            else if ((before && speller.isNeighbour(before, t)) || (after && speller.isNeighbour(after, t)))
                extra[j] = CKbSpeller::kCostExtraNeighbour;
            else
                extra[j] = CKbSpeller::kCostExtraOther;
            firstRow[j] = firstRow[j - 1] + extra[j];
        }
    }
    // costs points into the object itself.
    Typed(const Typed&) = delete;
    Typed& operator=(const Typed&) = delete;
};

CKbSpeller::CKbSpeller(std::shared_ptr<const CKbWordResource> words)
    : m_words(std::move(words))
{
    const uint32_t count = m_words ? m_words->size() : 0;
    bool cyrillic = false;
    m_prior.resize(count);
    m_capital.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        m_prior[i] = float(kFrequencyWeight * std::log2(double(m_words->frequency(i)) + 1.0));
        const QString text = QString::fromUtf8(m_words->text(i));
        m_capital[i] = text != text.toLower();
        cyrillic = cyrillic || (!text.isEmpty() && text.at(0).script() == QChar::Script_Cyrillic);
    }
    const char* vowels = cyrillic ? kCyrillicVowelKeys : kLatinVowels;
    for (int a = 0; a < 128; ++a) {
        const QByteArray near = CKbRecogniser::neighbours(char(a));
        m_neighbours[size_t(a)] = near;
        for (int b = 0; b < 128; ++b) {
            m_substitution[a][b] = a == b && a                               ? 0
                : near.contains(char(b))                                     ? kCostNeighbour
                : a && b && std::strchr(vowels, a) && std::strchr(vowels, b) ? kCostVowel
                                                                             : kCostOtherKey;
        }
    }
    if (m_words)
        m_trie = std::make_unique<const CKbTrie>(*m_words);
    indexPairs();
}

int CKbSpeller::editBudget(int letters)
{
    // The budget holds one slip of a finger (a neighbouring key, two keys swapped, a key left out or typed as
    // well beside its neighbour): a wider one walks several times as many trie nodes. Two letters are often
    // a short word with a letter left out ("nt" for not).
    return letters < kShortestWord ? 0 : kCostExtraNeighbour;
}

void CKbSpeller::wholeWords(const QByteArray& key, int budget, std::vector<std::pair<uint32_t, int>>& hits) const
{
    const Typed typed(key, *this);
    m_trie->within(typed.letters, typed.n, typed.costs, budget, hits);
}

int CKbSpeller::editCost(const Typed& typed, const char* word) const
{
    return CKbTrie::cost(typed.letters, typed.n, typed.costs, word);
}

int CKbSpeller::editCost(const QByteArray& typed, const QByteArray& word) const
{
    return typed.size() > kMaxTypedLetters ? kOutOfReach : editCost(Typed(typed, *this), word.constData());
}

int CKbSpeller::pairCode(const char* key, int i)
{
    // Slot 0 is the start mark; the key letters follow in the order of kKbKeyAlphabet.
    struct Slots {
        uint8_t of[256] = {};
        Slots()
        {
            for (int k = 0; kKbKeyAlphabet[k]; ++k)
                of[uint8_t(kKbKeyAlphabet[k])] = uint8_t(k + 1);
        }
    };
    static const Slots slots;
    return (i ? slots.of[uint8_t(key[i - 1])] : 0) * kPairSlots + slots.of[uint8_t(key[i])];
}

void CKbSpeller::indexPairs()
{
    // Postings of each letter pair: the entries whose key holds it, and how often.
    const uint32_t count = m_words->size();
    std::vector<std::vector<std::pair<uint32_t, uint8_t>>> postings(size_t(kPairSlots * kPairSlots * kLengthRuns));
    m_keyLength.resize(count);
    for (uint32_t e = 0; e < count; ++e) {
        const char* key = m_words->key(e);
        const int m = int(std::min<size_t>(std::strlen(key), UINT8_MAX));
        m_keyLength[e] = uint8_t(m);
        for (int i = 0; i < m; ++i) {
            auto& list = postings[size_t(pairCode(key, i) * kLengthRuns + std::min(m, kLengthRuns - 1))];
            if (!list.empty() && list.back().first == e)
                list.back().second = uint8_t(std::min(list.back().second + 1, int(UINT8_MAX)));
            else
                list.emplace_back(e, uint8_t(1));
        }
    }
    m_pairStart.assign(postings.size() + 1, 0);
    for (size_t p = 0; p < postings.size(); ++p) {
        m_pairStart[p + 1] = m_pairStart[p] + uint32_t(postings[p].size());
        for (const auto& [entry, times] : postings[p]) {
            m_pairEntries.push_back(entry);
            m_pairTimes.push_back(times);
        }
    }
}

void CKbSpeller::sharedPairs(const QByteArray& key, bool sameFirstLetter,
                             std::vector<std::pair<uint32_t, int>>& hits) const
{
    // Words of about the typed length sharing the most letter pairs with the typed letters (the first letter
    // paired with a start mark), by the Dice coefficient, from the pairs' postings; the best few are then
    // priced by their edits in full.
    const int n = key.size();
    std::vector<uint8_t> typedPairs(size_t(kPairSlots * kPairSlots), 0);
    std::vector<int> codes;
    for (int i = 0; i < n; ++i) {
        const int code = pairCode(key.constData(), i);
        if (typedPairs[size_t(code)]++ == 0)
            codes.push_back(code);
    }
    // Postings hold entries in key order: the words of the typed first letter are one run of each.
    const auto range = sameFirstLetter ? m_trie->prefixRange(key.constData(), 1) : std::make_pair(0u, m_words->size());
    // The pairs in common by entry, all zero between calls (only the touched ones are set back): clearing one
    // count for every word on every call would cost more than the counting.
    thread_local std::vector<uint8_t> counts;
    if (counts.size() < m_words->size())
        counts.resize(m_words->size(), 0);
    uint8_t* const shared = counts.data(); // the thread's own, read once
    std::vector<uint32_t> touched;
    const bool everyWord = range.first == 0 && range.second == m_words->size();
    // A word of at least kPairsLengthSlack letters fewer needs this many pairs in common; the pairs of the longest
    // postings that together hold fewer cannot make a word similar alone, so they only add to words the others
    // found (most words of a frequent pair share nothing else).
    const int least = int(std::ceil(kPairsLeast * (2 * n - kPairsLengthSlack) / 2.0));
    // The runs of each pair's postings whose keys are of about the typed length.
    const int shortest = std::min(std::max(0, n - kPairsLengthSlack), kLengthRuns - 1);
    const int longest = std::min(n + kPairsLengthSlack, kLengthRuns - 1);
    const auto postings = [&](int code) {
        return m_pairStart[size_t(code * kLengthRuns + longest + 1)] - m_pairStart[size_t(code * kLengthRuns + shortest)];
    };
    std::sort(codes.begin(), codes.end(), [&](int a, int b) {
        return postings(a) != postings(b) ? postings(a) < postings(b) : a < b;
    });
    size_t finding = codes.size();
    for (int addsOnly = 0; finding > 0 && addsOnly + typedPairs[size_t(codes[finding - 1])] < least; --finding)
        addsOnly += typedPairs[size_t(codes[finding - 1])];
    for (size_t c = 0; c < codes.size(); ++c) {
        const int code = codes[c];
        const bool finds = c < finding;
        const uint8_t times = typedPairs[size_t(code)];
        for (int length = shortest; length <= longest; ++length) {
            const auto begin = m_pairEntries.begin() + m_pairStart[size_t(code * kLengthRuns + length)];
            const auto end = m_pairEntries.begin() + m_pairStart[size_t(code * kLengthRuns + length + 1)];
            const uint32_t first = uint32_t((everyWord ? begin : std::lower_bound(begin, end, range.first)) - m_pairEntries.begin());
            const uint32_t last = uint32_t((everyWord ? end : std::lower_bound(begin, end, range.second)) - m_pairEntries.begin());
            const bool longer = length == kLengthRuns - 1; // the last run holds every longer key
            for (uint32_t p = first; p < last; ++p) {
                const uint32_t e = m_pairEntries[p];
                if (longer && std::abs(int(m_keyLength[e]) - n) > kPairsLengthSlack)
                    continue;
                uint8_t& count = shared[e];
                if (count == 0) {
                    if (!finds)
                        continue;
                    touched.push_back(e);
                }
                count = uint8_t(count + std::min(m_pairTimes[p], times));
            }
        }
    }
    std::vector<std::pair<double, uint32_t>> similar;
    for (const uint32_t e : touched) {
        // The Dice coefficient 2 * shared / (m + n) at least kPairsLeast, without a division for every word.
        if (2.0 * shared[e] >= kPairsLeast * double(m_keyLength[e] + n))
            similar.emplace_back(2.0 * shared[e] / double(m_keyLength[e] + n) + 1e-3 * m_prior[e], e);
        shared[e] = 0;
    }
    const size_t priced = std::min(similar.size(), kPairsPriced);
    std::partial_sort(similar.begin(), similar.begin() + priced, similar.end(), std::greater<>());
    const Typed typed(key, *this);
    for (size_t i = 0; i < priced; ++i) {
        const int cost = editCost(typed, m_words->key(similar[i].second));
        if (cost <= kPairsBudget)
            hits.emplace_back(similar[i].second, cost);
    }
}

std::vector<CKbSpeller::Ranked> CKbSpeller::rank(const QByteArray& key, bool typedLower, size_t wanted) const
{
    std::vector<Ranked> ranked;
    if (!m_words || key.isEmpty() || key.size() > kMaxTypedLetters)
        return ranked;
    const auto penalty = [&](uint32_t entry) { return typedLower && m_capital[entry] ? kCostCapitalised : 0.0; };
    // Longer words beginning with the typed letters, or with them after one key is replaced by a neighbouring
    // one.
    auto completions = [&](const QByteArray& prefix, int cost) {
        const auto range = m_trie->prefixRange(prefix.constData(), prefix.size());
        for (uint32_t i = range.first; i < range.second; ++i) {
            if (m_words->key(i)[prefix.size()] != '\0')
                ranked.push_back({i, m_prior[i] - kCostCompletion - cost * kBitsPerCost - penalty(i), false, cost > 0});
        }
    };
    completions(key, 0);
    for (int position = 0; position < key.size(); ++position) {
        for (const char near : m_neighbours[uint8_t(key.at(position)) & 127]) {
            QByteArray variant = key;
            variant[position] = near;
            completions(variant, substitutionCost(key.at(position), near));
        }
    }
    // Words one slip away; when there is none, short words one edit of any kind away, long ones by their
    // letter pairs among all words.
    std::vector<std::pair<uint32_t, int>> hits;
    wholeWords(key, editBudget(key.size()), hits);
    const auto nearWord = [&] {
        return std::any_of(hits.begin(), hits.end(), [](const auto& hit) { return hit.second <= kNearCost; });
    };
    // A long word typed is also matched by its letter pairs among the words of its first letter, which
    // misspellings mostly keep (a word one slip away may be another one: "personalitie", "personalities").
    if (key.size() >= kPairsMinLetters) {
        sharedPairs(key, nearWord(), hits);
    } else if (!nearWord() && key.size() > 2) {
        hits.clear();
        wholeWords(key, kCostOtherKey, hits);
    }
    // Two letters that begin a word are more likely its start than all of a mistyped short one ("wo": would,
    // not who): their corrections weigh as completions.
    bool beginsWord = false;
    if (key.size() == kShortestWord) {
        const auto range = m_trie->prefixRange(key.constData(), key.size());
        for (uint32_t i = range.first; i < range.second && !beginsWord; ++i)
            beginsWord = !m_capital[i] || !typedLower;
    }
    // A longer word beginning with the typed letters is a completion, whatever its edit cost.
    for (const auto& [entry, cost] : hits) {
        const bool completion = cost > 0 && std::strncmp(m_words->key(entry), key.constData(), size_t(key.size())) == 0;
        const bool corrected = cost > 0 && !completion;
        ranked.push_back({entry,
                          m_prior[entry] - cost * kBitsPerCost - penalty(entry) - (corrected && beginsWord ? kCostCompletion : 0.0),
                          cost == 0, corrected});
    }

    const size_t kept = std::min(ranked.size(), wanted);
    std::partial_sort(ranked.begin(), ranked.begin() + kept, ranked.end(), [&](const Ranked& a, const Ranked& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        return a.entry < b.entry;
    });
    ranked.resize(kept);
    return ranked;
}
