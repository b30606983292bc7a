/*
 * Tests a user dictionary file byte by byte before the decoder may open it. problem() first proves
 * that the counts add up to the file size, then walks the word records and notes where each
 * starts, and finally compares the offset tables with those starts. Each stage relies on the
 * bounds proved by the one before, so their order matters. prepare() applies this to a file and
 * sets a failing one aside.
 */
#include "PinyinUserDictionary.h"

#include "SystemLog.h"

#include <QFile>
#include <QtEndian>
#include <vector>

namespace {

// Neither reader checks its range: the caller must have shown that the bytes at this position lie
// inside the image. The position may be unaligned.
quint32 word32(const QByteArray& image, qint64 at)
{
    return qFromLittleEndian<quint32>(image.constData() + at);
}

quint16 word16(const QByteArray& image, qint64 at)
{
    return qFromLittleEndian<quint16>(image.constData() + at);
}

} // namespace

QString CPinyinUserDictionary::problem(const QByteArray& image)
{
    const qint64 size = image.size();
    // 4 bytes of magic and 36 of info words: 40 bytes in all.
    const qint64 minimum = 4 + 4 * kInfoWords;
    if (size < minimum)
        return QStringLiteral("%1 bytes, shorter than the %2 of an empty dictionary").arg(size).arg(minimum);
    if (word32(image, 0) != kMagic)
        return QStringLiteral("no dictionary mark at the start");
    const qint64 info = size - 4 * kInfoWords;
    const qint64 count = word32(image, info + 12);
    const qint64 wordBytes = word32(image, info + 16);
    const qint64 idCount = word32(image, info + 28);
    // Summed in 64 bits: each term is below 2^34, so a wild count cannot wrap the sum.
    const qint64 expected = 4 + wordBytes + 12 * count + 4 * idCount + 4 * kInfoWords;
    // One word of two characters with one id needs 4 + 10 + 12 + 4 + 36 = 66 bytes. Passing this
    // also keeps wordBytes below the file size, which bounds the vector allocated next and the
    // reads of the tables.
    if (expected != size)
        return QStringLiteral("counts (%1 words, %2 bytes of words, %3 ids) do not fit its %4 bytes")
            .arg(count).arg(wordBytes).arg(idCount).arg(size);
    if (idCount < count)
        return QStringLiteral("%1 ids for %2 words").arg(idCount).arg(count);

    // Walk the records: each must lie inside the word area, and only their starts are valid offsets.
    std::vector<bool> recordStart(size_t(wordBytes), false);
    qint64 records = 0;
    for (qint64 at = 0; at < wordBytes;) {
        // The flags and length bytes must both be there before the length is read.
        if (wordBytes - at < 2)
            return QStringLiteral("word record at %1 cut short").arg(at);
        const int length = quint8(image[int(4 + at + 1)]);
        if (length < 1 || length > kMaxWordLength)
            return QStringLiteral("word record at %1 is %2 characters long").arg(at).arg(length);
        // Each character takes 2 bytes of spelling id and 2 of text, so a three-character word
        // fills 14 bytes.
        const qint64 recordSize = 2 + 4 * length;
        if (recordSize > wordBytes - at)
            return QStringLiteral("word record at %1 runs past the word area").arg(at);
        for (int i = 0; i < length; ++i) {
            const quint16 spelling = word16(image, 4 + at + 2 + 2 * i);
            if (spelling == 0 || spelling >= kSpellingIdLimit)
                return QStringLiteral("word record at %1 has spelling id %2").arg(at).arg(spelling);
        }
        recordStart[size_t(at)] = true;
        ++records;
        at += recordSize;
    }
    // Surplus records are accepted; fewer records than listed words are not.
    if (records < count)
        return QStringLiteral("%1 words listed, %2 records present").arg(count).arg(records);

    const qint64 tables = 4 + wordBytes;
    auto checkOffsets = [&](qint64 first, qint64 entries, const char* table) -> QString {
        for (qint64 i = 0; i < entries; ++i) {
            const quint32 offset = word32(image, first + 4 * i);
            // The range test must come first, as it keeps the index inside recordStart.
            if (offset >= quint32(wordBytes) || !recordStart[offset])
                return QStringLiteral("%1 entry %2 points at %3, not at a word record")
                    .arg(QLatin1String(table)).arg(i).arg(offset);
        }
        return QString();
    };
    QString bad = checkOffsets(tables, count, "offset table");
    if (bad.isEmpty())
        bad = checkOffsets(tables + 4 * count, count, "prediction table");
    // The scores, from 8 * count to 12 * count, are not offsets and are skipped; the ids follow
    // them.
    if (bad.isEmpty())
        bad = checkOffsets(tables + 12 * count, idCount, "id table");
    return bad;
}

bool CPinyinUserDictionary::prepare(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable is not corrupt: the decoder runs without the user's words, and the file stays.
        SYS_LOG(HMI_LOG_ERROR, "pinyin user dictionary %s not readable: %s\n", qPrintable(path),
                qPrintable(file.errorString()));
        return true;
    }
    const QString why = problem(file.readAll());
    file.close();
    if (why.isEmpty())
        return true;
    const QString aside = path + QStringLiteral(".bad");
    // QFile::rename does not overwrite, so an earlier .bad file would block the move.
    QFile::remove(aside);
    if (QFile::rename(path, aside)) {
        SYS_LOG(HMI_LOG_ERROR, "pinyin user dictionary %s damaged (%s): kept as %s, starting with an empty one\n",
                qPrintable(path), qPrintable(why), qPrintable(aside));
        return true;
    }
    // Losing the words is preferred to leaving a damaged file where the decoder would open it.
    if (QFile::remove(path)) {
        SYS_LOG(HMI_LOG_ERROR, "pinyin user dictionary %s damaged (%s) and could not be kept aside: removed, "
                "starting with an empty one\n", qPrintable(path), qPrintable(why));
        return true;
    }
    SYS_LOG(HMI_LOG_ERROR, "pinyin user dictionary %s damaged (%s) and cannot be moved: no predictions\n",
            qPrintable(path), qPrintable(why));
    return false;
}
