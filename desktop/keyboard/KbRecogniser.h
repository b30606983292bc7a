#ifndef KBRECOGNISER_H
#define KBRECOGNISER_H
#include "KbPinyinDecoder.h"
#include "KbSpeller.h"
#include "KbTrie.h"
#include "KbWordPairs.h"
#include "KbWordResource.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Candidate words for the letters typed so far, from one word resource. English and Russian words
// are ranked by the likelihood that the user meant each (CKbSpeller). Vietnamese words:
//   completions  words whose key begins with the typed key;
//   corrections  words whose key begins with the typed key after one typed letter is replaced by
//                a key next to it on the QWERTY layout (one mistyped key).
// Words spelling exactly the typed key come first, then words beginning with the letters as typed
// (accents and marks included), then the rest by frequency, a correction weighing a sixteenth of
// a completion. Candidates are cased by the input mode.
// A keyed resource (Chinese words keyed by their pinyin) is neither corrected nor cased: the eight
// most frequent words and characters keyed exactly by the typed letters come first, then words of
// two or more characters whose key begins with them, then single characters whose reading begins
// with them, each tier by frequency.
// Threading: const after construction; any thread may recognise.
class CKbRecogniser
{
public:
    enum class Casing { Auto, Upper, Lower };
    struct Candidate {
        QString text;
        uint32_t score = 0; // its rank: Vietnamese the frequency, a correction's divided by 16;
                            // English and Russian (weight + 1024 bits) * 4096
        bool exact = false;
        bool corrected = false;
    };
    static const int kMaxCandidates = 24;

    // Where the candidates of a keyed (pinyin) resource come from: its own words, the pinyin
    // decoder alone, or both (Merged: the resource's words of exactly the typed key, then the
    // decoder's sentence, then the two lists in turn).
    enum class PinyinSource { Words, Decoder, Merged };

    // pairs: how often one word follows another, for ranking the splits of a keyed resource's
    // letters (without it a split is ranked by its words' counts alone).
    explicit CKbRecogniser(std::shared_ptr<const CKbWordResource> words,
                           std::shared_ptr<const CKbPinyinDecoder> decoder = nullptr,
                           PinyinSource source = PinyinSource::Merged,
                           std::shared_ptr<const CKbWordPairs> pairs = nullptr);

    // Upper and Lower case every candidate wholly. Auto keeps the word list's own case, except
    // that letters typed with a capital first give the candidate a capital first, and two or more
    // letters typed all in capitals give it in capitals.
    std::vector<Candidate> recognise(const QString& typed, Casing casing) const;

    // The keys next to a key of kKbKeyAlphabet (empty for anything else).
    static QByteArray neighbours(char letter);

    // Costs of the edits between typed letters and a word, in units of a quarter of the rank:
    // a typed word needing edits of cost c ranks at its frequency / 4^c.
    static const int kCostNeighbour = 2;    // a key next to the intended one
    static const int kCostSwapped = 2;      // two neighbouring letters swapped ("teh")
    static const int kCostMissed = 2;       // a letter left out ("helo")
    static const int kCostDoubleMissed = 1; // a doubled letter typed once ("ocured")
    static const int kCostExtra = 2;        // a letter typed as well ("hwello")
    static const int kCostDoubleExtra = 1;  // a letter typed twice ("helllo")
    static const int kCostVowel = 2;        // one vowel for another ("seperate")
    static const int kCostOtherKey = 3;     // any other letter
    // The most edit cost a whole word may take, by the number of typed letters.
    static int editBudget(int letters);

private:
    bool hasWord(const QString& text) const;
    // toneWithoutVowel: a tone key typed last is the tone even when no vowel stands before it.
    static QString telexReading(const QString& typed, bool toneWithoutVowel);
    // Calls found(entry, cost) for every word whose key is within the edit budget of typed (the walk of
    // CKbTrie, with these costs).
    void wholeWords(const QByteArray& typed, const std::function<void(uint32_t, int)>& found) const;
    std::vector<Candidate> keyedCandidates(const QByteArray& key) const;
    static bool isSingleCharacter(const char* utf8);
    bool keyedByInitials(uint32_t entry) const;

    std::vector<Candidate> pinyinCandidates(const QByteArray& key) const;
    std::vector<Candidate> keyedCorrections(const QByteArray& key) const;
    struct Split {
        QString text;
        double bits; // the sum of its words' pairBits
    };
    struct Splits {
        std::vector<Split> ranked;   // by the word pairs (pairBits), or by counts when there are none
        std::vector<Split> byCounts; // by the words' counts alone (wordBits), whatever follows what;
                                     // empty without word pairs or when `ranked` is
    };
    // Up to `wanted` splits of the letters into words a ranking, likeliest first (one-word splits
    // left out), both rankings from one search.
    Splits segmented(const QByteArray& key, int wanted) const;
    double wordBits(uint64_t frequency) const;
    // wordBits of an entry (whose own counts in the text are `own`) after a word of the counts
    // `before`: the likelihood that it follows that word in running text, backed off to its own
    // likelihood for pairs seldom or never seen.
    double pairBits(const CKbWordPairs::Context& before, uint32_t entry, const CKbWordPairs::Context& own) const;

    std::shared_ptr<const CKbWordResource> m_words;
    std::shared_ptr<const CKbPinyinDecoder> m_decoder;
    PinyinSource m_source;
    std::shared_ptr<const CKbWordPairs> m_pairs;
    uint64_t m_totalFrequency = 0;
    bool m_telex = false; // Vietnamese words: the typed letters are read as Telex
    std::unique_ptr<const CKbSpeller> m_speller; // spelled words typed key by key (English, Russian)
    std::unique_ptr<const CKbTrie> m_trie; // Vietnamese words, for their whole-word corrections
};

#endif
