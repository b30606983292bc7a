#ifndef KBWORDPAIRS_H
#define KBWORDPAIRS_H
#include <QByteArray>
#include <cstdint>

// How often one word follows another in running text ("<datapath><resPrefix>kb_pairs.dat", made at
// build time by pinyin_pairs.py), for ranking the splits of a string of pinyin letters. One file,
// read whole, little-endian:
//   header    "HKBP", u32 version (1), u32 word count, u32 pair count, u32 words counted in the text
//   words     per word seen in the text, and the start of a phrase (kPhraseStart, seen 0 times),
//             sorted by its hash: u64 hash, u32 times seen, u32 pairs counted with it first,
//             u32 distinct words after it, u32 index of its first pair
//   pairs     per first word, sorted by the second word's hash: u64 hash, u32 count
// Words are known by the 64-bit FNV-1a hash of their UTF-8 text, so the file does not depend on
// the order of any word resource. Every count and index is checked on loading: a damaged file is
// refused instead of read past its end.
// Threading: immutable after load(); any thread may read it.
class CKbWordPairs
{
public:
    struct Context {
        uint32_t seen = 0;     // times the word was seen in the text
        uint32_t total = 0;    // pairs counted with this first word; 0: the word was never seen first
        uint32_t distinct = 0; // distinct words seen after it
        uint32_t first = 0;    // index of its first pair
    };

    // The word before a phrase's first word: the words seen at the start of a run of Chinese
    // characters are those after it.
    static constexpr const char* kPhraseStart = "\x02";
    static uint64_t hash(const char* utf8);

    // Takes a file image; false (and an empty table) when it is damaged.
    bool load(const QByteArray& image);

    // A word's counts (all zero for a word the text lacks).
    Context context(uint64_t firstWord) const;
    uint32_t textWords() const { return m_textWords; }
    // How often secondWord was seen after the context's word.
    uint32_t count(const Context& context, uint64_t secondWord) const;

private:
    uint64_t u64At(const unsigned char* at) const;
    uint32_t u32At(const unsigned char* at) const;

    QByteArray m_image;
    const unsigned char* m_contexts = nullptr;
    const unsigned char* m_pairs = nullptr;
    uint32_t m_contextCount = 0;
    uint32_t m_pairCount = 0;
    uint32_t m_textWords = 0;
};

#endif
