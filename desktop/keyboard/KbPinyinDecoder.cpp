#include "KbPinyinDecoder.h"

#include <googlepinyin/matrixsearch.h>

#include <QFile>

CKbPinyinDecoder::CKbPinyinDecoder()
    : m_search(std::make_unique<ime_pinyin::MatrixSearch>())
{
}

CKbPinyinDecoder::~CKbPinyinDecoder()
{
    m_search->close();
}

std::shared_ptr<CKbPinyinDecoder> CKbPinyinDecoder::open(const QString& systemDictionary)
{
    if (!QFile::exists(systemDictionary))
        return nullptr;
    std::shared_ptr<CKbPinyinDecoder> decoder(new CKbPinyinDecoder());
    // The decoder insists on a user dictionary name; an empty one is never opened or written.
    if (!decoder->m_search->init(QFile::encodeName(systemDictionary).constData(), ""))
        return nullptr;
    return decoder;
}

CKbPinyinDecoder::Result CKbPinyinDecoder::decode(const QByteArray& letters, int maxCandidates) const
{
    Result result;
    std::lock_guard<std::mutex> guard(m_lock);
    m_search->reset_search();
    const size_t decoded = m_search->search(letters.constData(), size_t(letters.size()));
    const size_t count = std::min(m_search->get_candidate_num(), size_t(maxCandidates));
    for (size_t i = 0; i < count; ++i) {
        ime_pinyin::char16 buffer[ime_pinyin::kMaxRowNum + 1] = {};
        if (m_search->get_candidate(i, buffer, ime_pinyin::kMaxRowNum))
            result.candidates << QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
    }
    // search() answers the letters it took; a spelling it cannot split stops it early.
    result.whole = decoded == size_t(letters.size());
    return result;
}
