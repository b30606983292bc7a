/*
 * Looks up word counts in the bytes of a loaded image, without unpacking them into tables. load()
 * checks the whole image once and only then keeps it and sets the pointers and counts that the
 * lookups read, so the searches can rely on sorted hashes and runs that stay in bounds. A caller
 * hashes the first word, gets its record from context(), and passes that record with the second
 * word's hash to count(), which searches only that word's run of pairs.
 */
#include "KbWordPairs.h"

namespace {

// Sizes in bytes of the header, a word's record and a pair's record.
enum : int { kHeaderSize = 20, kContextSize = 24, kPairSize = 12 };
const uint32_t kVersion = 1;

} // namespace

uint64_t CKbWordPairs::hash(const char* utf8)
{
    uint64_t h = 0xcbf29ce484222325ull;
    // The cast keeps bytes from 0x80 up positive; where char is signed they would otherwise be
    // sign-extended and flip the upper bits of h.
    for (const char* at = utf8; *at; ++at)
        h = (h ^ static_cast<unsigned char>(*at)) * 0x100000001b3ull;
    return h;
}

uint64_t CKbWordPairs::u64At(const unsigned char* at) const
{
    // Put together byte by byte, so neither the host's byte order nor alignment matters: pair
    // records lie 12 bytes apart, so their hashes can't all be 8-byte aligned.
    return uint64_t(u32At(at)) | uint64_t(u32At(at + 4)) << 32;
}

uint32_t CKbWordPairs::u32At(const unsigned char* at) const
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

bool CKbWordPairs::load(const QByteArray& image)
{
    *this = CKbWordPairs();
    if (image.size() < kHeaderSize || !image.startsWith("HKBP"))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());
    const uint32_t contexts = u32At(bytes + 8), pairs = u32At(bytes + 12), textWords = u32At(bytes + 16);
    // Summed in 64 bits so that huge counts can't wrap round to a matching size. Two words and
    // three pairs need exactly 20 + 48 + 36 = 104 bytes.
    if (u32At(bytes + 4) != kVersion
        || uint64_t(image.size()) != kHeaderSize + uint64_t(contexts) * kContextSize + uint64_t(pairs) * kPairSize)
        return false;
    // Words rise by hash and own consecutive runs of pairs that rise by hash too; a word's pairs
    // count no more than the word was seen, and the words no more than the text holds.
    const unsigned char* contextAt = bytes + kHeaderSize;
    const unsigned char* pairAt = contextAt + size_t(contexts) * kContextSize;
    uint64_t expectedFirst = 0, words = 0;
    for (uint32_t c = 0; c < contexts; ++c) {
        const unsigned char* at = contextAt + size_t(c) * kContextSize;
        const uint32_t seen = u32At(at + 8), total = u32At(at + 12), distinct = u32At(at + 16), first = u32At(at + 20);
        words += seen;
        // the start of a phrase is seen 0 times of its own
        if ((c > 0 && u64At(at) <= u64At(at - kContextSize)) || (seen == 0 && total == 0)
            || (seen > 0 && total > seen) || first != expectedFirst
            || uint64_t(first) + distinct > pairs)
            return false;
        // 64 bits wide, so a run of large counts can't wrap round to equal total.
        uint64_t sum = 0;
        for (uint32_t p = first; p < first + distinct; ++p) {
            const unsigned char* pair = pairAt + size_t(p) * kPairSize;
            if (p > first && u64At(pair) <= u64At(pair - kPairSize))
                return false;
            sum += u32At(pair + 8);
        }
        if (sum != total)
            return false;
        // A word with first 4 and distinct 3 makes the next word start at 7, so runs neither
        // overlap nor leave gaps.
        expectedFirst = uint64_t(first) + distinct;
    }
    if (expectedFirst != pairs || words != textWords)
        return false;
    // The pointers are taken from the member, which keeps the bytes alive after the caller's array
    // is gone.
    m_image = image;
    const auto* kept = reinterpret_cast<const unsigned char*>(m_image.constData());
    m_contexts = kept + kHeaderSize;
    m_pairs = m_contexts + size_t(contexts) * kContextSize;
    m_contextCount = contexts;
    m_pairCount = pairs;
    m_textWords = textWords;
    return true;
}

CKbWordPairs::Context CKbWordPairs::context(uint64_t firstWord) const
{
    uint32_t low = 0, high = m_contextCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint64_t h = u64At(m_contexts + size_t(middle) * kContextSize);
        if (h == firstWord) {
            const unsigned char* at = m_contexts + size_t(middle) * kContextSize;
            return {u32At(at + 8), u32At(at + 12), u32At(at + 16), u32At(at + 20)};
        }
        if (h < firstWord)
            low = middle + 1;
        else
            high = middle;
    }
    // With distinct 0, count() searches an empty range and gives 0.
    return {};
}

// The context must come from this table's context(), as its range is used here without another
// check.
uint32_t CKbWordPairs::count(const Context& context, uint64_t secondWord) const
{
    uint32_t low = context.first, high = context.first + context.distinct;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const unsigned char* at = m_pairs + size_t(middle) * kPairSize;
        const uint64_t h = u64At(at);
        if (h == secondWord)
            return u32At(at + 8);
        if (h < secondWord)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}
