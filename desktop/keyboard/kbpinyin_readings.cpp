// kbpinyin-readings: which spellings the pinyin decoder's own lexicon gives a word, so that
// pinyin_words.py keys a word with a polyphonic character by the reading the word uses
// (游说 as "youshui", not "youshuo").
//   kbpinyin-readings <system dictionary>
// Reads "word TAB key|key|..." lines on stdin and answers "word TAB key|key|..." with the keys
// under which the decoder lists the word as one of its own words, in the order asked; failing
// those, the keys whose likeliest sentence is the word; none when neither.
#include "KbPinyinDecoder.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

// Enough to reach every word of the typed length, which come before the shorter ones.
constexpr int kCandidates = 1000;

enum class Listed { No, AsSentence, AsWord };

Listed listing(const CKbPinyinDecoder& decoder, const QString& word, const QByteArray& key)
{
    const CKbPinyinDecoder::Result result = decoder.decode(key, kCandidates);
    if (!result.whole)
        return Listed::No;
    // The first candidate is the likeliest sentence: the lexicon's word itself when it has one
    // (then not listed again), or shorter words that may spell a character otherwise than the
    // word does. The rest are the lexicon's words, the longest first.
    if (result.candidates.value(0) == word)
        return Listed::AsSentence;
    for (int i = 1; i < result.candidates.size() && result.candidates.at(i).size() >= word.size(); ++i) {
        if (result.candidates.at(i) == word)
            return Listed::AsWord;
    }
    return Listed::No;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kbpinyin-readings <system dictionary>  (word TAB keys lines on stdin)\n");
        return 2;
    }
    const std::shared_ptr<CKbPinyinDecoder> decoder = CKbPinyinDecoder::open(QString::fromLocal8Bit(argv[1]));
    if (!decoder) {
        std::fprintf(stderr, "kbpinyin-readings: cannot open %s\n", argv[1]);
        return 1;
    }
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setCodec("UTF-8");
    out.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() != 2 || fields.at(0).isEmpty())
            continue;
        QStringList asWord, asSentence;
        for (const QString& key : fields.at(1).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const Listed listed = listing(*decoder, fields.at(0), key.toLatin1());
            if (listed == Listed::AsWord)
                asWord << key;
            else if (listed == Listed::AsSentence)
                asSentence << key;
        }
        out << fields.at(0) << '\t' << (asWord.isEmpty() ? asSentence : asWord).join(QLatin1Char('|')) << '\n';
    }
    out.flush();
    return 0;
}
