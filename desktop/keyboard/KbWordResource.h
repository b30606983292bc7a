#ifndef KBWORDRESOURCE_H
#define KBWORDRESOURCE_H
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// A word resource of the keyboard recogniser ("<datapath><resPrefix>kb_words.dat"), made at build
// time by kbdict-build from a word list. One file, read whole, little-endian:
//   header   "HKBW", u32 version, u32 entry count, u32 string pool size; version 1 holds words
//            spelled by their letters (the key is the word's own letters), version 2 words keyed
//            by a spelling of their own (Chinese words by their toneless pinyin)
//   entries  per word: u32 key offset, u32 text offset, u32 frequency; sorted by key (bytes),
//            then by frequency, highest first
//   pool     zero-terminated strings: keys (the characters of kKbKeyAlphabet, see kbFoldKey) and texts (UTF-8),
//            a string used twice stored once
// Every offset is checked on loading, so a damaged file is refused instead of read past its end.
// Threading: immutable after load(); any thread may read it.
class CKbWordResource
{
public:
    struct Word {
        QString text;
        uint32_t frequency = 0;
        QByteArray key; // keyed lists only: the letters a-z that type the word
    };
    enum class Kind { Spelled, Keyed };

    // Builds the file image of a word list; words with the same key and text are merged
    // (frequencies added). A spelled word's key is its letters (kbFoldKey); a keyed word's key
    // must be of kKbKeyAlphabet. Words without a key are left out.
    static QByteArray build(const std::vector<Word>& words, Kind kind = Kind::Spelled);

    // Takes a file image; false (and an empty resource) when it is damaged.
    bool load(const QByteArray& image);

    uint32_t size() const { return m_count; }
    Kind kind() const { return m_kind; }
    // Entries [first, second) whose key begins with prefix.
    std::pair<uint32_t, uint32_t> prefixRange(const QByteArray& prefix) const;
    const char* key(uint32_t index) const { return m_pool + readU32(index, 0); }
    const char* text(uint32_t index) const { return m_pool + readU32(index, 1); }
    uint32_t frequency(uint32_t index) const { return readU32(index, 2); }

private:
    uint32_t readU32(uint32_t index, int field) const;

    QByteArray m_image;
    const unsigned char* m_entries = nullptr;
    const char* m_pool = nullptr;
    uint32_t m_count = 0;
    Kind m_kind = Kind::Spelled;
};

#endif
