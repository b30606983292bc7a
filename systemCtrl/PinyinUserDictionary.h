#ifndef PINYINUSERDICTIONARY_H
#define PINYINUSERDICTIONARY_H

#include <QByteArray>
#include <QString>

// The pinyin decoder's user dictionary (the words a driver taught it) as the decoder writes it:
//   u32 magic 0x0ABCDEF0
//   word records, `wordBytes` long: u8 flags, u8 n (1..8), n u16 spelling ids, n u16 characters
//   u32 offsets[count], u32 predictOffsets[count], u32 scores[count], u32 idOffsets[idCount]
//   u32 info[9]: info[3] count, info[4] wordBytes, info[7] idCount; the rest are not read here
// every offset pointing at the start of a record. The decoder trusts all of this: one wrong count
// or offset and it reads far outside the file. Not thread-safe; called before the decoder opens.
class CPinyinUserDictionary
{
public:
    // Why the image cannot be handed to the decoder, or an empty text when it can.
    static QString problem(const QByteArray& image);

    // Checks the file at path before the decoder opens it. A file that fails is moved aside to
    // path + ".bad" (one kept, the newest) and logged, so that the decoder starts an empty one.
    // A missing file is fine: the decoder creates it. Returns whether the decoder may open path:
    // false only for a damaged file that could be neither moved nor removed.
    static bool prepare(const QString& path);

    static constexpr quint32 kMagic = 0x0ABCDEF0u;
    static constexpr int kInfoWords = 9;
    static constexpr int kMaxWordLength = 8;
    // The spelling ids of the system dictionary the HMI ships are below this (its largest full
    // spelling is 442); a larger one makes the decoder index past its spelling table.
    static constexpr quint16 kSpellingIdLimit = 443;
};

#endif // PINYINUSERDICTIONARY_H
