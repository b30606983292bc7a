#include "KbRecogniser.h"
#include "KbWordFold.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

const char* const kRows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Horizontal offset of each row, in key widths, as the rows are staggered.
const double kRowOffset[3] = {0.0, 0.25, 0.75};

const int kCorrectionShift = 4; // a correction weighs 1/16 of a completion
const int kMaxTypedLetters = 64;
const int kMaxExactKeyed = 8; // characters and words of a keyed resource ahead of the completions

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

CKbRecogniser::CKbRecogniser(std::shared_ptr<const CKbWordResource> words)
    : m_words(std::move(words))
{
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
    const QByteArray key = kbFoldKey(typed);
    // No listed word is that long; a runaway text must not cost a search per letter.
    if (key.isEmpty() || key.size() > kMaxTypedLetters || !m_words)
        return candidates;
    if (m_words->kind() == CKbWordResource::Kind::Keyed)
        return keyedCandidates(key);

    // A word of exactly the typed letters outranks every other, then words that begin with the
    // letters as typed, marks included (typing "ngư" prefers "người" to "nguồn"); the rest compete
    // by weighted frequency (below 2^36).
    const uint64_t exactRank = uint64_t(1) << 42;
    const uint64_t literalRank = uint64_t(1) << 41;
    const QString typedLower = typed.toLower();
    const bool typedHasMarks = std::any_of(typedLower.begin(), typedLower.end(), [](QChar c) {
        return c.isLetter() && !(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
    std::vector<Scored> scored;
    auto collect = [&](const QByteArray& prefix, bool corrected) {
        const auto range = m_words->prefixRange(prefix);
        for (uint32_t i = range.first; i < range.second; ++i) {
            const bool exact = std::strlen(m_words->key(i)) == size_t(prefix.size());
            uint64_t rank = uint64_t(m_words->frequency(i)) << (corrected ? 0 : kCorrectionShift);
            if (!corrected && exact)
                rank += exactRank;
            if (!corrected && typedHasMarks
                && QString::fromUtf8(m_words->text(i)).toLower().startsWith(typedLower))
                rank += literalRank;
            scored.push_back({i, rank, exact, corrected});
        }
    };
    collect(key, false);
    for (int position = 0; position < key.size(); ++position) {
        for (const char near : neighbours(key.at(position))) {
            QByteArray variant = key;
            variant[position] = near;
            collect(variant, true);
        }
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
        const uint32_t frequency = m_words->frequency(s.index);
        candidates.push_back({text, s.corrected ? frequency >> kCorrectionShift : frequency,
                              s.exact && !s.corrected, s.corrected});
    }
    return candidates;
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
