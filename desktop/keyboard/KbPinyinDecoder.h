#ifndef KBPINYINDECODER_H
#define KBPINYINDECODER_H
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

namespace ime_pinyin {
class MatrixSearch;
}

// The pinyin decoder of libgooglepinyin over its system dictionary, an instance of its own (the
// process-wide im_ functions belong to the plug-in's predictions). It splits a string of letters
// into syllables, initials included, and composes the likeliest sentence ("woaini": 我爱你).
// No user dictionary: nothing typed here is learnt or written.
// Threading: one search at a time under a lock; any thread may decode.
class CKbPinyinDecoder
{
public:
    ~CKbPinyinDecoder();
    // Null when the dictionary does not open.
    static std::shared_ptr<CKbPinyinDecoder> open(const QString& systemDictionary);

    struct Result {
        QStringList candidates; // the whole-string sentence first, then words of the first syllables
        bool whole = false;     // every typed letter was taken into syllables
    };
    Result decode(const QByteArray& letters, int maxCandidates) const;

private:
    CKbPinyinDecoder();
    std::unique_ptr<ime_pinyin::MatrixSearch> m_search;
    mutable std::mutex m_lock;
};

#endif
