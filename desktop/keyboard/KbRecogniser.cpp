#include "KbRecogniser.h"
#include "KbWordFold.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

namespace {

// The Russian layout's extra letters lie on the keys after p, l and m (kbFoldKey).
const char* const kRows[3] = {"qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,."};
// Horizontal offset of each row, in key widths, as the rows are staggered.
const double kRowOffset[3] = {0.0, 0.25, 0.75};

const int kCorrectionShift = 4; // a correction weighs 1/16 of a completion
const int kMaxTypedLetters = 64;
const int kMaxExactKeyed = 8; // characters and words of a keyed resource ahead of the completions
const int kMaxSentences = 16; // splits of pinyin letters into words listed
const double kMistypeBits = 8.0; // a mistyped key weighs as a word 256 times rarer
// Ranking splits by word pairs, tuned on strings of the pairs' own source text that their counts
// left out (keyboard_cases.py --held-out):
const double kPairWordBits = 4.0;  // the cost of a word in a split, so that fewer, longer words win
const double kPairDiscount = 0.5;  // of each pair's count, left to the pairs never seen
const double kTextShare = 0.9;     // a word's likelihood alone: its share of the text, not of the word list

struct Scored {
    uint32_t index;
    uint64_t rank;
    bool exact;
    bool corrected;
};

QString cased(const QString& word, CKbRecogniser::Casing casing, bool capitalFirst, bool allCapitals)
{
    switch (casing) {
    case CKbRecogniser::Casing::Upper:
        return word.toUpper();
    case CKbRecogniser::Casing::Lower:
        return word.toLower();
    case CKbRecogniser::Casing::Auto:
        break;
    }
    if (allCapitals)
        return word.toUpper();
    if (capitalFirst && !word.isEmpty())
        return word.left(1).toUpper() + word.mid(1);
    return word;
}

} // namespace

CKbRecogniser::CKbRecogniser(std::shared_ptr<const CKbWordResource> words,
                             std::shared_ptr<const CKbPinyinDecoder> decoder, PinyinSource source,
                             std::shared_ptr<const CKbWordPairs> pairs)
    : m_words(std::move(words))
    , m_decoder(std::move(decoder))
    , m_source(m_decoder ? source : PinyinSource::Words)
    , m_pairs(std::move(pairs))
{
    for (uint32_t i = 0; m_words && i < m_words->size(); ++i) {
        m_totalFrequency += m_words->frequency(i);
        // Words with ư or ơ (UTF-8 c6 b0, c6 a1) are Vietnamese: the typed letters are read as Telex.
        if (!m_telex && m_words->kind() == CKbWordResource::Kind::Spelled
            && (std::strstr(m_words->text(i), "\xc6\xb0") || std::strstr(m_words->text(i), "\xc6\xa1")))
            m_telex = true;
    }
    if (m_words && m_words->kind() == CKbWordResource::Kind::Spelled && !m_telex)
        m_speller = std::make_unique<CKbSpeller>(m_words);
    else if (m_telex)
        m_trie = std::make_unique<const CKbTrie>(*m_words);
}

QString CKbRecogniser::telexReading(const QString& typed, bool toneWithoutVowel)
{
    // Letters and the marks typed after them: aa ee oo (circumflex), aw ow uw (breve, horn),
    // dd (đ); a tone key s f r x j after a vowel sets the syllable's tone, wherever it comes.
    static const QString vowels = QStringLiteral("aeiouyăâêôơư");
    QString out;
    QChar tone;
    for (int k = 0; k < typed.size(); ++k) {
        const QChar c = typed.at(k);
        const QChar lower = c.toLower();
        const QChar previous = out.isEmpty() ? QChar() : out.back().toLower();
        const bool upper = !out.isEmpty() && out.back().isUpper();
        auto replaceLast = [&](char16_t letter) { out.back() = upper ? QChar(letter).toUpper() : QChar(letter); };
        if ((lower == QLatin1Char('a') || lower == QLatin1Char('e') || lower == QLatin1Char('o')) && previous == lower) {
            replaceLast(lower == QLatin1Char('a') ? u'â' : lower == QLatin1Char('e') ? u'ê' : u'ô');
        } else if (lower == QLatin1Char('w') && (previous == QLatin1Char('a') || previous == QLatin1Char('o')
                                                 || previous == QLatin1Char('u'))) {
            // "uow" gives ươ
            if (previous == QLatin1Char('o') && out.size() >= 2 && out.at(out.size() - 2).toLower() == QLatin1Char('u'))
                out[out.size() - 2] = out.at(out.size() - 2).isUpper() ? QChar(u'Ư') : QChar(u'ư');
            replaceLast(previous == QLatin1Char('a') ? u'ă' : previous == QLatin1Char('o') ? u'ơ' : u'ư');
        } else if (lower == QLatin1Char('d') && previous == QLatin1Char('d')) {
            replaceLast(u'đ');
        } else if (QStringLiteral("sfrxj").contains(lower)
                   && (std::any_of(out.begin(), out.end(), [](QChar o) { return vowels.contains(o.toLower()); })
                       // the last key after letters, the vowel mistyped ("thwns")
                       || (toneWithoutVowel && k + 1 == typed.size() && !out.isEmpty() && out.back().isLetter()))) {
            tone = lower;
        } else {
            out.append(c);
        }
    }
    if (tone.isNull())
        return out;
    // The tone goes on the vowel with a mark (ơ of ươ), else on the last vowel before a final
    // consonant, else on the first of two closing vowels (mùa) but the second of oa, oe, uy (hoà).
    int first = -1, last = -1, marked = -1;
    for (int i = 0; i < out.size(); ++i) {
        const QChar o = out.at(i).toLower();
        if (!vowels.contains(o))
            continue;
        // The u of qu and the i of gi before a vowel belong to the consonant.
        if (i > 0 && ((o == QLatin1Char('u') && out.at(i - 1).toLower() == QLatin1Char('q'))
                      || (o == QLatin1Char('i') && out.at(i - 1).toLower() == QLatin1Char('g') && i + 1 < out.size()
                          && vowels.contains(out.at(i + 1).toLower()))))
            continue;
        if (first < 0)
            first = i;
        last = i;
        if (QStringLiteral("ăâêôơư").contains(o))
            marked = i;
    }
    int at = marked;
    // No vowel (one was mistyped): the mark rides on the last letter, so that the corrections
    // carrying the tone typed rank first.
    if (first < 0)
        at = out.size() - 1;
    if (at < 0 && first >= 0) {
        const bool closed = last + 1 < out.size();
        const QString pair = out.mid(first, 2).toLower();
        at = closed || last == first || pair == QLatin1String("oa") || pair == QLatin1String("oe")
                     || pair == QLatin1String("uy")
                 ? (last - first >= 2 ? first + 1 : last)
                 : first;
    }
    const char16_t mark = tone == QLatin1Char('s')   ? 0x0301
                          : tone == QLatin1Char('f') ? 0x0300
                          : tone == QLatin1Char('r') ? 0x0309
                          : tone == QLatin1Char('x') ? 0x0303
                                                     : 0x0323;
    out.insert(at + 1, QChar(mark));
    return out.normalized(QString::NormalizationForm_C);
}

QByteArray CKbRecogniser::neighbours(char letter)
{
    int row = -1, column = -1;
    for (int r = 0; r < 3 && row < 0; ++r) {
        if (const char* at = std::strchr(kRows[r], letter); at && letter) {
            row = r;
            column = int(at - kRows[r]);
        }
    }
    QByteArray near;
    if (row < 0)
        return near;
    const double x = column + kRowOffset[row];
    for (int r = std::max(0, row - 1); r <= std::min(2, row + 1); ++r) {
        for (int c = 0; kRows[r][c]; ++c) {
            const double distance = std::fabs(c + kRowOffset[r] - x);
            if (kRows[r][c] != letter && distance <= 1.0)
                near.append(kRows[r][c]);
        }
    }
    return near;
}

std::vector<CKbRecogniser::Candidate> CKbRecogniser::recognise(const QString& typed, Casing casing) const
{
    std::vector<Candidate> candidates;
    if (!m_words)
        return candidates;
    if (m_words->kind() == CKbWordResource::Kind::Keyed) {
        const QByteArray keyed = kbFoldKey(typed);
        if (keyed.isEmpty() || keyed.size() > kMaxTypedLetters)
            return candidates;
        return pinyinCandidates(keyed);
    }
    // Vietnamese words are read as Telex first: marks and a tone key typed late are applied
    // ("tieengs" and "tiêngs" read "tiếng"), and the word is looked up by what they spell.
    // With no vowel typed, a tone key typed last is the tone only when the letters as they stand
    // begin no word: "tr" begins trong, "thwns" is "thwn" (a vowel mistyped) with the tone s.
    QString reading = m_telex ? telexReading(typed, false) : typed;
    if (m_telex) {
        const auto asTyped = m_words->prefixRange(kbFoldKey(reading));
        if (asTyped.first == asTyped.second)
            reading = telexReading(typed, true);
    }
    const QByteArray key = kbFoldKey(reading);
    // No listed word is that long; a runaway text must not cost a search per letter.
    if (key.isEmpty() || key.size() > kMaxTypedLetters)
        return candidates;

    // Ranks are weighted frequencies (a frequency is below 2^32):
    //   a word of exactly the typed letters          frequency << 8
    //   a whole word one or two edits away           frequency << 8 >> 2 per cost unit (kCost...),
    //                                                and >> 4 more when four letters or fewer are typed
    //   a longer word beginning with the typed letters            << 4
    //   a longer word beginning with them after one neighbouring key is replaced    << 0
    // When the typed letters carry marks, words of exactly the typed letters go first, then words
    // beginning with the letters as typed, marks included (typing "ngư" prefers "người" to "nguồn").
    const uint64_t literalRank = uint64_t(1) << 48;
    const QString typedLower = reading.toLower();
    // A tone on a consonant (the vowel mistyped, "thhngr") stays a mark of its own.
    const bool typedHasMarks = std::any_of(typedLower.begin(), typedLower.end(), [](QChar c) {
        return (c.isLetter() || c.isMark()) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
    std::vector<Scored> scored;
    auto add = [&](uint32_t i, uint64_t rank, bool exact, bool corrected) {
        if (!corrected && typedHasMarks && exact)
            rank += literalRank << 1;
        if (!corrected && typedHasMarks && QString::fromUtf8(m_words->text(i)).toLower().startsWith(typedLower))
            rank += literalRank;
        scored.push_back({i, rank, exact, corrected});
    };
    auto completions = [&](const QByteArray& prefix, bool corrected) {
        const auto range = m_words->prefixRange(prefix);
        for (uint32_t i = range.first; i < range.second; ++i) {
            if (std::strlen(m_words->key(i)) > size_t(prefix.size()))
                add(i, uint64_t(m_words->frequency(i)) << (corrected ? 0 : kCorrectionShift), false, corrected);
        }
    };
    if (m_speller) {
        // Weights in bits, kept in order as fixed-point ranks above zero.
        // Typed in lower case for the list's own case, a capitalised word is less likely meant.
        const bool typedLower = casing == Casing::Auto
                                && std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isUpper(); });
        for (const CKbSpeller::Ranked& r : m_speller->rank(key, typedLower, size_t(kMaxCandidates) * 4))
            scored.push_back({r.entry, uint64_t(std::max(0.0, (r.weight + 1024.0) * 65536.0)), r.exact, r.corrected});
    } else {
        completions(key, false);
        for (int position = 0; position < key.size(); ++position) {
            for (const char near : neighbours(key.at(position))) {
                QByteArray variant = key;
                variant[position] = near;
                completions(variant, true);
            }
        }
    }
    // Whole words within the edit budget, the typed word itself at cost 0.
    // Four letters or fewer are more likely the start of a longer word than a mistyped short one.
    const int shortPenalty = key.size() <= 4 ? 4 : 0;
    // A corrected word with the very marks and tone typed goes before the other corrections
    // (a Vietnamese syllable of other marks is another word, however frequent).
    auto marks = [](const QString& text) {
        QString found;
        for (const QChar c : text.toLower().normalized(QString::NormalizationForm_D)) {
            if (c.category() == QChar::Mark_NonSpacing)
                found.append(c);
        }
        return found;
    };
    const QString typedMarks = typedHasMarks ? marks(typedLower) : QString();
    if (!m_speller) {
        wholeWords(key, [&](uint32_t i, int cost) {
            const QString wordMarks = typedHasMarks ? marks(QString::fromUtf8(m_words->text(i))) : QString();
            const bool sameMarks = typedHasMarks && wordMarks == typedMarks;
            // A Vietnamese syllable of the typed letters but lacking a mark typed is another word: its
            // marks are corrected as a mistyped key is, so that "râys" lists rất (one key) above rây;
            // one with more marks may be the word whose tone is yet to come ("nhât": nhất).
            if (cost == 0 && m_telex && typedHasMarks
                && !std::all_of(typedMarks.begin(), typedMarks.end(), [&](QChar m) { return wordMarks.contains(m); }))
                cost = kCostNeighbour;
            uint64_t rank = (uint64_t(m_words->frequency(i)) << 8) >> (cost ? 2 * cost + shortPenalty : 0);
            if (cost > 0 && sameMarks)
                rank += literalRank >> 8;
            add(i, rank, cost == 0, cost > 0);
        });
    }

    // Casing can make two words one ("us", "US"): rank more than needed, keep the first of each.
    auto better = [&](const Scored& a, const Scored& b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        const size_t lengthA = std::strlen(m_words->key(a.index));
        const size_t lengthB = std::strlen(m_words->key(b.index));
        if (lengthA != lengthB)
            return lengthA < lengthB;
        return std::strcmp(m_words->text(a.index), m_words->text(b.index)) < 0;
    };
    const size_t wanted = std::min(scored.size(), size_t(kMaxCandidates) * 4);
    std::partial_sort(scored.begin(), scored.begin() + wanted, scored.end(), better);

    int letters = 0, capitals = 0;
    for (const QChar c : typed) {
        if (c.isLetter()) {
            ++letters;
            capitals += c.isUpper() ? 1 : 0;
        }
    }
    const auto firstLetter = std::find_if(typed.begin(), typed.end(), [](QChar c) { return c.isLetter(); });
    const bool capitalFirst = firstLetter != typed.end() && firstLetter->isUpper();
    const bool allCapitals = letters >= 2 && capitals == letters;

    std::unordered_set<std::u16string> seen;
    for (size_t i = 0; i < wanted && candidates.size() < size_t(kMaxCandidates); ++i) {
        const Scored& s = scored[i];
        const QString text = cased(QString::fromUtf8(m_words->text(s.index)), casing, capitalFirst, allCapitals);
        if (!seen.insert(text.toStdU16String()).second)
            continue;
        candidates.push_back({text, uint32_t(std::min<uint64_t>(s.rank >> kCorrectionShift, UINT32_MAX)), s.exact,
                              s.corrected});
    }
    // Typed in lower case, a word listed in lower case too is given so in place of its capitalised
    // forms ("hello" for "Hello", "queen" for "Queen"), however often each form was counted.
    if (casing == Casing::Auto && capitals == 0) {
        std::vector<Candidate> lowered;
        std::unordered_set<std::u16string> shown;
        for (Candidate& c : candidates) {
            const QString lower = c.text.toLower();
            if (lower != c.text && hasWord(lower))
                c.text = lower;
            if (shown.insert(c.text.toStdU16String()).second)
                lowered.push_back(c);
        }
        candidates.swap(lowered);
    }
    return candidates;
}

bool CKbRecogniser::hasWord(const QString& text) const
{
    const QByteArray key = kbFoldKey(text);
    const QByteArray utf8 = text.toUtf8();
    const auto range = m_words->prefixRange(key);
    for (uint32_t i = range.first; i < range.second && std::strlen(m_words->key(i)) == size_t(key.size()); ++i) {
        if (utf8 == m_words->text(i))
            return true;
    }
    return false;
}

int CKbRecogniser::editBudget(int letters)
{
    // Short words are too close to each other to take two edits.
    return letters <= 2 ? 0 : letters <= 6 ? 2 : 3;
}

void CKbRecogniser::wholeWords(const QByteArray& typed, const std::function<void(uint32_t, int)>& found) const
{
    // One key for another, by typed and intended key: a table made once.
    struct Table {
        uint8_t cost[128][128] = {};
        Table()
        {
            // One vowel for another is a common misspelling ("seperate", "definately").
            static const char vowels[] = "aeiouy";
            for (int a = 1; a < 128; ++a) {
                const QByteArray near = neighbours(char(a));
                for (int b = 1; b < 128; ++b) {
                    cost[a][b] = a == b                                             ? 0
                                 : near.contains(char(b))                            ? kCostNeighbour
                                 : std::strchr(vowels, a) && std::strchr(vowels, b) ? kCostVowel
                                                                                    : kCostOtherKey;
                }
            }
        }
    };
    static const Table table;
    const int n = std::min<int>(typed.size(), CKbTrie::kMaxLetters);
    if (!m_trie || n == 0)
        return;
    // A letter typed again right after itself costs less than any other typed as well.
    int extra[CKbTrie::kMaxLetters + 1] = {}, firstRow[CKbTrie::kMaxLetters + 1] = {};
    for (int j = 1; j <= n; ++j) {
        extra[j] = j >= 2 && typed.at(j - 2) == typed.at(j - 1) ? kCostDoubleExtra : kCostExtra;
        firstRow[j] = j * kCostExtra;
    }
    const CKbTrie::Costs costs {table.cost, kCostMissed, kCostDoubleMissed, kCostSwapped, extra, firstRow};
    CKbTrie::Hits hits;
    m_trie->within(typed.constData(), n, costs, editBudget(n), hits);
    for (const auto& [entry, cost] : hits)
        found(entry, cost);
}

std::vector<CKbRecogniser::Candidate> CKbRecogniser::keyedCandidates(const QByteArray& key) const
{
    // The most frequent words and characters keyed exactly by the typed letters, then words of two
    // or more characters whose key begins with them, then single characters; each by frequency.
    // A syllable keys dozens of characters, most of them rare: only the first few of them go
    // ahead of the words, the others compete as words or characters.
    const uint64_t exactRank = uint64_t(1) << 42;
    const uint64_t wordRank = uint64_t(1) << 41;
    std::vector<Scored> scored;
    const auto range = m_words->prefixRange(key);
    for (uint32_t i = range.first; i < range.second; ++i) {
        const bool exact = std::strlen(m_words->key(i)) == size_t(key.size());
        const uint64_t rank = m_words->frequency(i) + (isSingleCharacter(m_words->text(i)) ? 0 : wordRank);
        scored.push_back({i, rank, exact, false});
    }
    // Entries of one key are stored by frequency, highest first, and the typed key's own entries
    // come first in its range.
    for (size_t i = 0; i < scored.size() && i < size_t(kMaxExactKeyed) && scored[i].exact; ++i)
        scored[i].rank = exactRank + m_words->frequency(scored[i].index);
    // A polyphonic character or word is keyed more than once: rank more than needed, keep the first.
    const size_t wanted = std::min(scored.size(), size_t(kMaxCandidates) * 4);
    std::partial_sort(scored.begin(), scored.begin() + wanted, scored.end(), [&](const Scored& a, const Scored& b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        return std::strcmp(m_words->text(a.index), m_words->text(b.index)) < 0;
    });
    std::vector<Candidate> candidates;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < wanted && candidates.size() < size_t(kMaxCandidates); ++i) {
        const char* text = m_words->text(scored[i].index);
        if (seen.insert(text).second)
            candidates.push_back({QString::fromUtf8(text), m_words->frequency(scored[i].index), scored[i].exact, false});
    }
    return candidates;
}

std::vector<CKbRecogniser::Candidate> CKbRecogniser::pinyinCandidates(const QByteArray& key) const
{
    if (m_source == PinyinSource::Words)
        return keyedCandidates(key);
    const CKbPinyinDecoder::Result decoded = m_decoder->decode(key, kMaxCandidates);
    std::vector<Candidate> fromDecoder;
    for (const QString& text : decoded.candidates)
        fromDecoder.push_back({text, 0, false, false});
    if (m_source == PinyinSource::Decoder)
        return fromDecoder;

    std::vector<Candidate> words = keyedCandidates(key);
    std::vector<Candidate> corrections = keyedCorrections(key);
    std::vector<Candidate> merged;
    std::unordered_set<std::u16string> seen;
    auto take = [&](const Candidate& c) {
        if (merged.size() < size_t(kMaxCandidates) && seen.insert(c.text.toStdU16String()).second)
            merged.push_back(c);
    };
    size_t w = 0;
    for (; w < words.size() && words[w].exact && words[w].text.size() >= 2; ++w)
        take(words[w]);
    // When the letters key no word of their own (a syllable gets no corrections at all, see
    // keyedCorrections): a word one mistyped key away when there is no
    // split or it is likelier than the best, its mistyped key costing kMistypeBits ("siangshan":
    // 香山, not 死昂山); the likeliest split, the decoder's sentence, the next two splits, the
    // decoder's words of the first syllables (to take the sentence a word at a time), the
    // corrections, the best split by counts alone, then the other splits of both rankings (the
    // intended one is often a homophone's split).
    const Splits splits = w == 0 ? segmented(key, kMaxSentences) : Splits();
    const std::vector<Split>& sentences = splits.ranked;
    const size_t firstSplits = 3, decoderWords = 4;
    size_t d = 0, s = 0;
    if (!corrections.empty() && w == 0
        && (sentences.empty()
            || wordBits(uint64_t(corrections.front().score) << kCorrectionShift) + kMistypeBits < sentences.front().bits))
        take(corrections.front());
    for (; s < sentences.size() && s < 1; ++s)
        take({sentences[s].text, 0, false, false});
    if (d < fromDecoder.size())
        take(fromDecoder[d++]);
    for (; s < sentences.size() && s < firstSplits; ++s)
        take({sentences[s].text, 0, false, false});
    for (; !sentences.empty() && d < fromDecoder.size() && d <= decoderWords; ++d)
        take(fromDecoder[d]);
    for (const Candidate& c : corrections)
        take(c);
    // Unrelated words typed in one go (names, lists) follow no pair of running text: the splits
    // by the words' counts alone keep their place, the best one first, then in turn with the
    // other splits by pairs.
    const std::vector<Split>& byCounts = splits.byCounts;
    size_t c = 0;
    if (c < byCounts.size())
        take({byCounts[c++].text, 0, false, false});
    while (s < sentences.size() || c < byCounts.size()) {
        if (s < sentences.size())
            take({sentences[s++].text, 0, false, false});
        if (c < byCounts.size())
            take({byCounts[c++].text, 0, false, false});
    }
    while (w < words.size() || d < fromDecoder.size()) {
        if (w < words.size())
            take(words[w++]);
        if (d < fromDecoder.size())
            take(fromDecoder[d++]);
    }
    return merged;
}

double CKbRecogniser::wordBits(uint64_t frequency) const
{
    // -log2(frequency / total) + a cost a word, so that fewer, longer words win a split.
    const double wordCost = 6.0;
    return wordCost + std::log2(double(m_totalFrequency) + 1.0) - std::log2(double(frequency) + 1.0);
}

double CKbRecogniser::pairBits(const CKbWordPairs::Context& before, uint32_t entry,
                               const CKbWordPairs::Context& own) const
{
    const uint64_t frequency = m_words->frequency(entry);
    if (!m_pairs)
        return wordBits(frequency);
    // The word's share of the running text, mixed with its count in the word list (which knows
    // far more words, from other kinds of writing).
    const double listed = (double(frequency) + 1.0) / (double(m_totalFrequency) + 1.0);
    const double alone =
        kTextShare * own.seen / std::max(1.0, double(m_pairs->textWords())) + (1.0 - kTextShare) * listed;
    if (before.total == 0)
        return kPairWordBits - std::log2(alone);
    // Absolute discounting: every pair seen gives up kPairDiscount of its count to the words
    // never seen after this one, which share it as they share the text.
    const double total = before.total;
    const double seen = m_pairs->count(before, CKbWordPairs::hash(m_words->text(entry)));
    const double likelihood =
        std::max(seen - kPairDiscount, 0.0) / total + kPairDiscount * before.distinct / total * alone;
    return kPairWordBits - std::log2(likelihood);
}

CKbRecogniser::Splits CKbRecogniser::segmented(const QByteArray& key, int wanted) const
{
    // The likeliest splits of the letters into the resource's words, a split scored by the sum
    // of its words' pairBits, each word after the one before it, and by the sum of their
    // wordBits alone: one pass over the letters' words feeds both rankings.
    // A key's entries are its homophones (白衣, 白蚁 for "baiyi"): the first kHomophones of each
    // key are tried, so that a split's other readings come next when the likeliest is not meant.
    // The best `wanted` splits are kept at every position (a k-best Viterbi over the letters).
    const int n = key.size();
    Splits splits;
    if (n < 4 || wanted <= 0)
        return splits;
    const uint32_t kHomophones = 16;
    struct Path {
        double cost;
        int from;      // position the last word starts at
        int fromPath;  // index of the path there
        uint32_t entry;
        CKbWordPairs::Context after; // the words seen after the last word (ranking by pairs)
    };
    using Paths = std::vector<std::vector<Path>>;
    const bool pairs = m_pairs != nullptr;
    Paths byPairs(pairs ? size_t(n) + 1 : 0), byCounts(size_t(n) + 1);
    auto keep = [wanted](std::vector<Path>& at, const Path& next) {
        // (the paths at a position rise in cost, but a word's bits depend on the word before it)
        if (at.size() >= size_t(wanted) && next.cost >= at.back().cost)
            return;
        at.insert(std::upper_bound(at.begin(), at.end(), next,
                                   [](const Path& a, const Path& b) { return a.cost < b.cost; }),
                  next);
        if (at.size() > size_t(wanted))
            at.pop_back();
    };
    // The letters are taken as the start of a phrase: its first word follows the phrase start.
    byCounts[0].push_back({0.0, -1, -1, 0, CKbWordPairs::Context()});
    if (pairs)
        byPairs[0].push_back({0.0, -1, -1, 0, m_pairs->context(CKbWordPairs::hash(CKbWordPairs::kPhraseStart))});
    // Both rankings reach the same positions.
    for (int i = 0; i < n; ++i) {
        if (byCounts[size_t(i)].empty())
            continue;
        for (int j = i + 1; j <= n && j - i <= kMaxTypedLetters; ++j) {
            const QByteArray part = key.mid(i, j - i);
            const auto range = m_words->prefixRange(part);
            if (range.first == range.second)
                break; // no longer key begins with these letters either
            // Entries of one key come first in its range, by frequency, highest first.
            for (uint32_t e = range.first; e < range.second && e - range.first < kHomophones
                                           && std::strlen(m_words->key(e)) == size_t(part.size());
                 ++e) {
                if (keyedByInitials(e))
                    continue; // a split is of whole syllables ("xh" 先后 would split "xhongguo")
                const double alone = wordBits(m_words->frequency(e));
                const std::vector<Path>& countsBefore = byCounts[size_t(i)];
                for (size_t p = 0; p < countsBefore.size(); ++p)
                    keep(byCounts[size_t(j)], {countsBefore[p].cost + alone, i, int(p), e, CKbWordPairs::Context()});
                if (!pairs)
                    continue;
                const CKbWordPairs::Context after = m_pairs->context(CKbWordPairs::hash(m_words->text(e)));
                const std::vector<Path>& pairsBefore = byPairs[size_t(i)];
                for (size_t p = 0; p < pairsBefore.size(); ++p) {
                    const Path& before = pairsBefore[p];
                    keep(byPairs[size_t(j)], {before.cost + pairBits(before.after, e, after), i, int(p), e, after});
                }
            }
        }
    }
    auto listed = [&](const Paths& paths) {
        std::vector<Split> sentences;
        std::unordered_set<std::u16string> seen;
        for (const Path& last : paths[size_t(n)]) {
            if (last.from == 0)
                continue; // one word: listed already
            QString sentence;
            for (const Path* p = &last; p->from >= 0; p = &paths[size_t(p->from)][size_t(p->fromPath)])
                sentence.prepend(QString::fromUtf8(m_words->text(p->entry)));
            if (seen.insert(sentence.toStdU16String()).second)
                sentences.push_back({sentence, last.cost});
        }
        return sentences;
    };
    splits.ranked = listed(pairs ? byPairs : byCounts);
    if (pairs && !splits.ranked.empty())
        splits.byCounts = listed(byCounts);
    return splits;
}

std::vector<CKbRecogniser::Candidate> CKbRecogniser::keyedCorrections(const QByteArray& key) const
{
    // Words of two or more characters keyed exactly by the typed letters with one of them replaced
    // by a neighbouring key, the most frequent few; also when the letters key words themselves
    // ("yewu" is 业务, but also 耶稣 mistyped), but not when they are a syllable (of 中, "zhong"
    // is no mistyped 阿訇).
    std::vector<Candidate> corrections;
    if (key.size() < 4)
        return corrections;
    const auto typedRange = m_words->prefixRange(key);
    for (uint32_t i = typedRange.first; i < typedRange.second && std::strlen(m_words->key(i)) == size_t(key.size()); ++i) {
        if (isSingleCharacter(m_words->text(i)))
            return corrections;
    }
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (int position = 0; position < key.size(); ++position) {
        for (const char near : neighbours(key.at(position))) {
            QByteArray variant = key;
            variant[position] = near;
            const auto range = m_words->prefixRange(variant);
            for (uint32_t i = range.first; i < range.second && std::strlen(m_words->key(i)) == size_t(key.size()); ++i) {
                if (!isSingleCharacter(m_words->text(i)))
                    found.emplace_back(m_words->frequency(i), i);
            }
        }
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    for (size_t i = 0; i < found.size() && corrections.size() < 4; ++i)
        corrections.push_back({QString::fromUtf8(m_words->text(found[i].second)), found[i].first >> kCorrectionShift,
                               false, true});
    return corrections;
}

bool CKbRecogniser::keyedByInitials(uint32_t entry) const
{
    // Every syllable has a letter at least, so a word of as many characters as key letters is
    // keyed by its initials ("zg" 中国); a single character by its syllable ("e" 饿) is not.
    const QString text = QString::fromUtf8(m_words->text(entry));
    return text.size() >= 2 && std::strlen(m_words->key(entry)) == size_t(text.size());
}

bool CKbRecogniser::isSingleCharacter(const char* utf8)
{
    // One lead byte, the rest continuation bytes (10xxxxxx).
    if (!*utf8)
        return false;
    for (const char* at = utf8 + 1; *at; ++at) {
        if ((static_cast<unsigned char>(*at) & 0xc0) != 0x80)
            return false;
    }
    return true;
}
