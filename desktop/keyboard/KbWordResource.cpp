/*
 * Turns a word list into one sorted, self-contained byte image and answers look-ups straight from
 * such an image. build() filters, merges and sorts the words, then writes header, entry table and
 * string pool; load() accepts an image only after checking its sizes, offsets and key order. After
 * a successful load() the accessors read the bytes in place without further checks, so an index
 * passed to them must be below size().
 */
#include "KbWordResource.h"
#include "KbWordFold.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace {

const char kMagic[4] = {'H', 'K', 'B', 'W'};
const uint32_t kVersionSpelled = 1;
const uint32_t kVersionKeyed = 2;
const int kHeaderSize = 16;
const int kEntrySize = 12;

void appendU32(QByteArray& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

uint32_t u32At(const unsigned char* at)
{
    // Putting the value together byte by byte works at any address and with any host byte order.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

QByteArray CKbWordResource::build(const std::vector<Word>& words, Kind kind)
{
    struct Entry {
        QByteArray key;
        QByteArray text;
        uint64_t frequency;
    };
    QHash<QByteArray, int> byKeyAndText;
    std::vector<Entry> entries;
    for (const Word& word : words) {
        const QByteArray key = kind == Kind::Spelled ? kbFoldKey(word.text) : word.key;
        const QByteArray text = word.text.toUtf8();
        // strspn stops at a zero byte, so a key holding one is dropped too; a zero inside a text
        // would cut it short in the pool.
        if (key.isEmpty() || text.isEmpty() || text.contains('\0')
            || std::strspn(key.constData(), kKbKeyAlphabet) != size_t(key.size()))
            continue;
        // The zero between the parts keeps pairs apart: key "ab" with text "c" must not merge with
        // key "a" and text "bc".
        const QByteArray both = key + '\0' + text;
        const auto found = byKeyAndText.constFind(both);
        if (found != byKeyAndText.constEnd()) {
            entries[*found].frequency += word.frequency;
            continue;
        }
        byKeyAndText.insert(both, int(entries.size()));
        entries.push_back({key, text, word.frequency});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.frequency != b.frequency)
            return a.frequency > b.frequency;
        return a.text < b.text;
    });

    QByteArray pool;
    QHash<QByteArray, uint32_t> offsets;
    auto intern = [&](const QByteArray& string) {
        const auto found = offsets.constFind(string);
        if (found != offsets.constEnd())
            return *found;
        const uint32_t offset = uint32_t(pool.size());
        pool.append(string).append('\0');
        offsets.insert(string, offset);
        return offset;
    };
    QByteArray table;
    for (const Entry& entry : entries) {
        appendU32(table, intern(entry.key));
        appendU32(table, intern(entry.text));
        // Sums are kept in 64 bits and capped only here: 3000000000 added twice gives 6000000000,
        // stored as 4294967295.
        appendU32(table, uint32_t(std::min<uint64_t>(entry.frequency, UINT32_MAX)));
    }

    QByteArray image(kMagic, 4);
    appendU32(image, kind == Kind::Spelled ? kVersionSpelled : kVersionKeyed);
    appendU32(image, uint32_t(entries.size()));
    appendU32(image, uint32_t(pool.size()));
    // With no entries the pool is empty as well, and load() refuses such an image.
    return image + table + pool;
}

bool CKbWordResource::load(const QByteArray& image)
{
    *this = CKbWordResource();
    if (image.size() < kHeaderSize || std::memcmp(image.constData(), kMagic, 4) != 0)
        return false;
    const auto* header = reinterpret_cast<const unsigned char*>(image.constData());
    const uint32_t count = u32At(header + 8);
    const uint32_t poolSize = u32At(header + 12);
    const uint32_t version = u32At(header + 4);
    // The sum is done in 64 bits because count * 12 can pass 32 bits. Two entries with an 8-byte
    // pool need exactly 16 + 24 + 8 = 48 bytes; a longer image is refused like a shorter one.
    if ((version != kVersionSpelled && version != kVersionKeyed) || poolSize == 0
        || uint64_t(image.size()) != kHeaderSize + uint64_t(count) * kEntrySize + poolSize)
        return false;
    const auto* entries = header + kHeaderSize;
    const char* pool = image.constData() + kHeaderSize + size_t(count) * kEntrySize;
    // With a zero as its last byte, a string that starts inside the pool also ends inside it, so
    // strcmp and strlen below stay in bounds.
    if (pool[poolSize - 1] != '\0')
        return false;
    const char* previousKey = "";
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t keyOffset = u32At(entries + i * kEntrySize);
        const uint32_t textOffset = u32At(entries + i * kEntrySize + 4);
        if (keyOffset >= poolSize || textOffset >= poolSize)
            return false;
        const char* key = pool + keyOffset;
        // Binary search relies on the order, bytes compared.
        if (*key == '\0' || std::strcmp(previousKey, key) > 0
            || std::strspn(key, kKbKeyAlphabet) != std::strlen(key))
            return false;
        previousKey = key;
    }
    m_image = image;
    // Both pointers must go into m_image, which holds the bytes for as long as the resource lives,
    // and not into the caller's array.
    m_entries = reinterpret_cast<const unsigned char*>(m_image.constData()) + kHeaderSize;
    m_pool = m_image.constData() + kHeaderSize + size_t(count) * kEntrySize;
    m_count = count;
    m_kind = version == kVersionKeyed ? Kind::Keyed : Kind::Spelled;
    return true;
}

std::pair<uint32_t, uint32_t> CKbWordResource::prefixRange(const QByteArray& prefix) const
{
    // First entry whose key is not below prefix, then the first whose key does not begin with it.
    auto lowerBound = [&](auto before) {
        // Entries before low pass the test and those from high on fail it, so the loop ends at the
        // first failing entry, or at m_count if there is none.
        uint32_t low = 0, high = m_count;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (before(key(middle)))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const size_t length = size_t(prefix.size());
    // With the keys ca, cat, cats and cow, the prefix cat gives first = 1 and last = 3. An empty
    // prefix gives the whole table.
    const uint32_t first = lowerBound([&](const char* k) { return std::strcmp(k, prefix.constData()) < 0; });
    const uint32_t last = lowerBound([&](const char* k) {
        return std::strncmp(k, prefix.constData(), length) <= 0;
    });
    return {first, std::max(first, last)};
}

uint32_t CKbWordResource::readU32(uint32_t index, int field) const
{
    return u32At(m_entries + size_t(index) * kEntrySize + size_t(field) * 4);
}
