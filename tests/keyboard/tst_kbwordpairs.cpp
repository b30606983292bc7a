// The word pairs that rank the splits of a string of pinyin letters: a file's image is read as
// written and refused whole when damaged, and a pair seen in the text (or a word seen at the start
// of phrases) puts its split ahead of one the words' counts alone prefer.
#include "KbRecogniser.h"
#include "KbWordPairs.h"

#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <map>

namespace {

// (first word, second word) -> count, each word of a pair seen as often; every word is also seen
// `alone` times elsewhere.
struct Text {
    std::map<std::pair<QByteArray, QByteArray>, uint32_t> pairs;
    std::map<QByteArray, uint32_t> alone;
};

void appendU32(QByteArray& out, uint32_t value)
{
    const uint32_t little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 4);
}

void appendU64(QByteArray& out, uint64_t value)
{
    appendU32(out, uint32_t(value));
    appendU32(out, uint32_t(value >> 32));
}

// The image pinyin_pairs.py writes for the text.
QByteArray pairsImage(const Text& text)
{
    struct Word {
        uint32_t seen = 0;
        std::vector<std::pair<uint64_t, uint32_t>> after;
    };
    std::map<uint64_t, Word> words;
    for (const auto& [word, seen] : text.alone)
        words[CKbWordPairs::hash(word.constData())].seen += seen;
    for (const auto& [pair, count] : text.pairs) {
        Word& first = words[CKbWordPairs::hash(pair.first.constData())];
        first.seen += pair.first == CKbWordPairs::kPhraseStart ? 0 : count; // no word of the text
        first.after.emplace_back(CKbWordPairs::hash(pair.second.constData()), count);
        words[CKbWordPairs::hash(pair.second.constData())].seen += count;
    }
    uint32_t pairCount = 0, textWords = 0;
    for (auto& [hash, word] : words) {
        std::sort(word.after.begin(), word.after.end());
        pairCount += uint32_t(word.after.size());
        textWords += word.seen;
    }
    QByteArray image("HKBP");
    appendU32(image, 1);
    appendU32(image, uint32_t(words.size()));
    appendU32(image, pairCount);
    appendU32(image, textWords);
    QByteArray table;
    uint32_t first = 0;
    for (const auto& [hash, word] : words) {
        uint32_t total = 0;
        for (const auto& [second, count] : word.after) {
            appendU64(table, second);
            appendU32(table, count);
            total += count;
        }
        appendU64(image, hash);
        appendU32(image, word.seen);
        appendU32(image, total);
        appendU32(image, uint32_t(word.after.size()));
        appendU32(image, first);
        first += uint32_t(word.after.size());
    }
    return image + table;
}

// A file the build staged, at its fixed path under the root prefix the tests run with.
QString staged(const char* path)
{
    return QString::fromLocal8Bit(qgetenv("HMI_ROOT_PREFIX")) + QLatin1String(path);
}

// 时间 is the likelier "shijian" by its count; shijianText() has 事件 before 处理.
std::shared_ptr<const CKbWordResource> shijianWords()
{
    const std::vector<CKbWordResource::Word> list = {
        {QStringLiteral("时间"), 9000, "shijian"}, {QStringLiteral("事件"), 3000, "shijian"},
        {QStringLiteral("处理"), 4000, "chuli"},   {QStringLiteral("时"), 8000, "shi"},
        {QStringLiteral("事"), 6000, "shi"},       {QStringLiteral("间"), 2000, "jian"},
        {QStringLiteral("件"), 2000, "jian"},     {QStringLiteral("处"), 3000, "chu"},
        {QStringLiteral("理"), 2000, "li"},       {QStringLiteral("他们"), 9000, "tamen"},
        {QStringLiteral("它们"), 3000, "tamen"}};
    auto words = std::make_shared<CKbWordResource>();
    return words->load(CKbWordResource::build(list, CKbWordResource::Kind::Keyed)) ? words : nullptr;
}

Text shijianText()
{
    Text text;
    text.pairs[{"事件", "处理"}] = 40;
    text.pairs[{"时间", "处"}] = 1;
    text.alone["时间"] = 30;
    text.alone["事件"] = 20;
    return text;
}

} // namespace

class TestKbWordPairs : public QObject {
    Q_OBJECT

private slots:
    void counts();
    void stagedFileLoads();
    void damaged_data();
    void damaged();
    void pairRanksSplit();
    void phraseStartRanksFirstWord();
    void countsSplitStaysListed();
};

void TestKbWordPairs::counts()
{
    CKbWordPairs pairs;
    QVERIFY(pairs.load(pairsImage(shijianText())));
    QCOMPARE(pairs.textWords(), uint32_t(2 * 40 + 2 * 1 + 30 + 20));
    const CKbWordPairs::Context event = pairs.context(CKbWordPairs::hash("事件"));
    QCOMPARE(event.seen, uint32_t(60));
    QCOMPARE(event.total, uint32_t(40));
    QCOMPARE(event.distinct, uint32_t(1));
    QCOMPARE(pairs.count(event, CKbWordPairs::hash("处理")), uint32_t(40));
    QCOMPARE(pairs.count(event, CKbWordPairs::hash("时间")), uint32_t(0));
    // seen second only: counted, followed by nothing
    const CKbWordPairs::Context handle = pairs.context(CKbWordPairs::hash("处理"));
    QCOMPARE(handle.seen, uint32_t(40));
    QCOMPARE(handle.total, uint32_t(0));
    const CKbWordPairs::Context unknown = pairs.context(CKbWordPairs::hash("没有"));
    QCOMPARE(unknown.seen, uint32_t(0));
    QCOMPARE(pairs.count(unknown, CKbWordPairs::hash("处理")), uint32_t(0));
}

void TestKbWordPairs::stagedFileLoads()
{
    // The build's file, as pinyin_pairs.py writes it from the text.
    QFile file(staged("/etc/keyboard/pinyin_kb_pairs.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    CKbWordPairs pairs;
    QVERIFY(pairs.load(file.readAll()));
    const CKbWordPairs::Context of = pairs.context(CKbWordPairs::hash("的"));
    QVERIFY(of.seen > 1000 && of.total > 0 && of.distinct > 100);
    QVERIFY(pairs.textWords() > of.seen);
}

void TestKbWordPairs::damaged_data()
{
    QTest::addColumn<int>("at"); // byte set to value (-1: the image cut short by 5 bytes)
    QTest::addColumn<char>("value");
    // header 20 bytes, then words of 24 (hash, seen, total, distinct, first), then pairs of 12
    QTest::newRow("truncated") << -1 << char(0);
    QTest::newRow("wrong magic") << 0 << 'X';
    QTest::newRow("unknown version") << 4 << char(2);
    QTest::newRow("more words than stored") << 8 << char(9);
    QTest::newRow("a word's pairs counted wrong") << 20 + 12 << char(0x7f);
    QTest::newRow("first pair index out of range") << 20 + 20 << char(0x40);
    QTest::newRow("words out of order") << 20 + 7 << char(0xff); // the first hash made the largest
    QTest::newRow("text's word count wrong") << 16 << char(1);
}

void TestKbWordPairs::damaged()
{
    QFETCH(int, at);
    QFETCH(char, value);
    QByteArray image = pairsImage(shijianText());
    if (at < 0)
        image.chop(5);
    else
        image[at] = value;
    CKbWordPairs pairs;
    QVERIFY(!pairs.load(image));
    QCOMPARE(pairs.context(CKbWordPairs::hash("事件")).total, uint32_t(0));
}

void TestKbWordPairs::pairRanksSplit()
{
    // splits are merged with the decoder's list
    const auto decoder = CKbPinyinDecoder::open(staged("/usr/bin/dict_pinyin.dat"));
    QVERIFY(decoder);
    const auto words = shijianWords();
    QVERIFY(words);
    auto pairs = std::make_shared<CKbWordPairs>();
    QVERIFY(pairs->load(pairsImage(shijianText())));

    const CKbRecogniser byCounts(words, decoder);
    const CKbRecogniser byPairs(words, decoder, CKbRecogniser::PinyinSource::Merged, pairs);
    const auto countsFirst = byCounts.recognise(QStringLiteral("shijianchuli"), CKbRecogniser::Casing::Auto);
    const auto pairsFirst = byPairs.recognise(QStringLiteral("shijianchuli"), CKbRecogniser::Casing::Auto);
    QVERIFY(!countsFirst.empty() && !pairsFirst.empty());
    QCOMPARE(countsFirst.front().text, QStringLiteral("时间处理"));
    QCOMPARE(pairsFirst.front().text, QStringLiteral("事件处理"));
    // the other split stays listed
    QVERIFY(std::any_of(pairsFirst.begin(), pairsFirst.end(),
                        [](const CKbRecogniser::Candidate& c) { return c.text == QStringLiteral("时间处理"); }));
}

void TestKbWordPairs::phraseStartRanksFirstWord()
{
    // 他们 is the likelier "tamen" by its count and its share of the text, 它们 the likelier start
    // of a phrase.
    const auto decoder = CKbPinyinDecoder::open(staged("/usr/bin/dict_pinyin.dat"));
    QVERIFY(decoder);
    Text text;
    text.alone["他们"] = 50;
    text.alone["它们"] = 10;
    text.alone["处理"] = 10;
    auto plain = std::make_shared<CKbWordPairs>();
    QVERIFY(plain->load(pairsImage(text)));
    text.pairs[{CKbWordPairs::kPhraseStart, "它们"}] = 20;
    auto withStart = std::make_shared<CKbWordPairs>();
    QVERIFY(withStart->load(pairsImage(text)));
    QCOMPARE(withStart->context(CKbWordPairs::hash(CKbWordPairs::kPhraseStart)).seen, uint32_t(0));

    const QString typed = QStringLiteral("tamenchuli");
    const CKbRecogniser byText(shijianWords(), decoder, CKbRecogniser::PinyinSource::Merged, plain);
    const CKbRecogniser byStart(shijianWords(), decoder, CKbRecogniser::PinyinSource::Merged, withStart);
    QCOMPARE(byText.recognise(typed, CKbRecogniser::Casing::Auto).front().text, QStringLiteral("他们处理"));
    QCOMPARE(byStart.recognise(typed, CKbRecogniser::Casing::Auto).front().text, QStringLiteral("它们处理"));
}

void TestKbWordPairs::countsSplitStaysListed()
{
    // 释件 is by far the likeliest "shijian" by its count but never seen in the text, whose five
    // other "shijian" and four "chuli" give twenty splits the pairs rank above every split of 释件:
    // the best split by counts alone must be listed all the same (words typed together that no
    // running text joins, such as a name and a word).
    const auto decoder = CKbPinyinDecoder::open(staged("/usr/bin/dict_pinyin.dat"));
    QVERIFY(decoder);
    std::vector<CKbWordResource::Word> list = {{QStringLiteral("释件"), 9000, "shijian"},
                                           {QStringLiteral("处理"), 200, "chuli"}};
    Text text;
    for (const char* word : {"事件", "实践", "世间", "实建", "时间"}) {
        list.push_back({QString::fromUtf8(word), 100, "shijian"});
        text.alone[word] = 10;
    }
    for (const char* word : {"处理", "出力", "除理", "初礼"}) {
        if (list[1].text != QString::fromUtf8(word))
            list.push_back({QString::fromUtf8(word), 100, "chuli"});
        text.alone[word] = 10;
    }
    auto words = std::make_shared<CKbWordResource>();
    QVERIFY(words->load(CKbWordResource::build(list, CKbWordResource::Kind::Keyed)));
    auto pairs = std::make_shared<CKbWordPairs>();
    QVERIFY(pairs->load(pairsImage(text)));

    const QString typed = QStringLiteral("shijianchuli");
    const CKbRecogniser byCounts(words, decoder);
    QCOMPARE(byCounts.recognise(typed, CKbRecogniser::Casing::Auto).front().text, QStringLiteral("释件处理"));
    const auto listed = CKbRecogniser(words, decoder, CKbRecogniser::PinyinSource::Merged, pairs)
                            .recognise(typed, CKbRecogniser::Casing::Auto);
    QVERIFY(!listed.empty());
    QVERIFY(!listed.front().text.startsWith(QStringLiteral("释件"))); // the pairs chose another split
    QVERIFY(std::any_of(listed.begin(), listed.end(),
                        [](const CKbRecogniser::Candidate& c) { return c.text == QStringLiteral("释件处理"); }));
}

QTEST_GUILESS_MAIN(TestKbWordPairs)
#include "tst_kbwordpairs.moc"
