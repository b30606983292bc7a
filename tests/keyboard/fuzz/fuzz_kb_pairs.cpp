// The word pairs of the pinyin splits: any image is either refused, and then knows no word, or
// loads into a table where every word stored is found with the counts stored, and every pair
// after it counts no more than the word's pairs. Seeds are images pinyin_pairs.py wrote.
#include "KbWordPairs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t u64At(const uint8_t* at)
{
    uint64_t value = 0;
    for (int byte = 7; byte >= 0; --byte)
        value = value << 8 | at[byte];
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKbWordPairs pairs;
    const bool loaded = pairs.load(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!loaded) {
        if (size >= 28 && pairs.context(u64At(data + 20)).total != 0)
            std::abort();
        return 0;
    }
    // Loaded: the header's counts and the records' sizes (20, 24, 12 bytes) hold.
    const uint32_t words = uint32_t(u64At(data + 8));
    const uint8_t* record = data + 20;
    const uint8_t* pairRecords = record + size_t(words) * 24;
    for (uint32_t w = 0; w < words; ++w, record += 24) {
        const CKbWordPairs::Context context = pairs.context(u64At(record));
        if (context.seen != uint32_t(u64At(record + 8)) || context.total != uint32_t(u64At(record + 12)))
            std::abort();
        for (uint32_t p = 0; p < context.distinct; ++p) {
            const uint8_t* pair = pairRecords + (size_t(context.first) + p) * 12;
            const uint32_t count = pairs.count(context, u64At(pair));
            if (count == 0 || count > context.total)
                std::abort();
        }
    }
    return 0;
}
