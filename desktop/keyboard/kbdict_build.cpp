// kbdict-build: compiles a word list into the keyboard recogniser's word resource.
//   kbdict-build --unigrams <language model> <out>   "count word" lines of the 1-gram section
//                                                    of an ARPA-style model (word counts)
//   kbdict-build --hunspell <dic file> <out>         one word a line after the count line,
//                                                    "/flags" dropped; every word counts 1
//   kbdict-build --keyed <list> <out>                "key TAB text TAB count" lines: words typed
//                                                    by a key of their own (pinyin_words.py)
// The output is written whole to a temporary file and renamed, so a broken run leaves no half file.
#include "KbWordResource.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

bool readUnigrams(QFile& file, std::vector<CKbWordResource::Word>& words)
{
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inUnigrams = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('\\'))) {
            inUnigrams = line == QLatin1String("\\1-grams:");
            continue;
        }
        if (!inUnigrams || line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool number = false;
        const uint32_t count = fields.value(0).toUInt(&number);
        // "<s>", "<unk>" and the like are markers of the model, not words.
        if (fields.size() != 2 || !number || fields.at(1).startsWith(QLatin1Char('<')))
            continue;
        words.push_back({fields.at(1), count, QByteArray()});
    }
    return !words.empty();
}

bool readHunspell(QFile& file, std::vector<CKbWordResource::Word>& words)
{
    QTextStream in(&file);
    in.setCodec("UTF-8");
    in.readLine(); // the word count
    while (!in.atEnd()) {
        const QString word = in.readLine().section(QLatin1Char('/'), 0, 0).trimmed();
        if (!word.isEmpty())
            words.push_back({word, 1, QByteArray()});
    }
    return !words.empty();
}

bool readKeyed(QFile& file, std::vector<CKbWordResource::Word>& words)
{
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        bool number = false;
        const uint32_t count = fields.value(2).toUInt(&number);
        // A key that is not plain a-z is refused by the resource builder.
        if (fields.size() == 3 && number && !fields.at(1).isEmpty())
            words.push_back({fields.at(1), count, fields.at(0).toLatin1()});
    }
    return !words.empty();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString format = args.value(1);
    if (args.size() != 4
        || (format != QLatin1String("--unigrams") && format != QLatin1String("--hunspell")
            && format != QLatin1String("--keyed"))) {
        std::fprintf(stderr, "usage: kbdict-build --unigrams|--hunspell|--keyed <word list> <out>\n");
        return 2;
    }
    QFile input(args.at(2));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kbdict-build: cannot read %s\n", qPrintable(args.at(2)));
        return 1;
    }
    std::vector<CKbWordResource::Word> words;
    const bool keyed = format == QLatin1String("--keyed");
    const bool read = keyed ? readKeyed(input, words)
                            : format == QLatin1String("--unigrams") ? readUnigrams(input, words)
                                                                    : readHunspell(input, words);
    if (!read) {
        std::fprintf(stderr, "kbdict-build: no words in %s\n", qPrintable(args.at(2)));
        return 1;
    }
    const QByteArray image = CKbWordResource::build(words, keyed ? CKbWordResource::Kind::Keyed
                                                                           : CKbWordResource::Kind::Spelled);
    CKbWordResource check;
    QSaveFile output(args.at(3));
    if (!check.load(image) || !output.open(QIODevice::WriteOnly) || output.write(image) != image.size()
        || !output.commit()) {
        std::fprintf(stderr, "kbdict-build: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    std::printf("kbdict-build: %u words -> %s\n", check.size(), qPrintable(args.at(3)));
    return 0;
}
