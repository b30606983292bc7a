// The trie walk the speller and the Vietnamese correction share: on random typos of a small word list it must
// list exactly the words the full edit table puts within the budget, at the table's cost, whatever the scale
// of the costs (the band and the depth it walks to follow from them, and the children it leaves unfilled); its
// prefix ranges must be those of the sorted keys.
#include "KbRecogniser.h"
#include "KbTrie.h"
#include "KbTypos.h"
#include "KbWordFold.h"

#include <QtTest>
#include <cstring>
#include <map>

namespace {

const QStringList kWords = {"the", "then", "than", "them", "hello", "help", "world", "would", "word", "cat",
                            "car", "care", "occurred", "occur", "separate", "letter", "better", "spot", "shot",
                            "shots", "spots", "address", "added", "addressed", "cast", "tieng", "tien", "nguoi"};

QByteArray wordList()
{
    std::vector<CKbWordResource::Word> list;
    for (const QString& word : kWords)
        list.push_back({word, 10, QByteArray()});
    return CKbWordResource::build(list);
}

struct Model {
    int neighbour, vowel, other, missed, doubleMissed, swapped, extraDouble, extra;
};

} // namespace

Q_DECLARE_METATYPE(Model)

class TestKbTrie : public QObject {
    Q_OBJECT

private slots:
    void walkListsExactlyTheWordsWithinBudget_data();
    void walkListsExactlyTheWordsWithinBudget();
    void prefixRangeIsThatOfTheSortedKeys();
};

void TestKbTrie::walkListsExactlyTheWordsWithinBudget_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<int>("budget");
    // The speller's scale (half bits) and the Vietnamese one (a letter typed again or left out after itself
    // costs 1, every off-diagonal step at least 1: the widest band for its budget).
    const Model halfBits {11, 16, 20, 6, 6, 6, 11, 19};
    const Model units {2, 2, 3, 2, 1, 2, 1, 2};
    QTest::newRow("half bits, one slip") << halfBits << 13;
    QTest::newRow("half bits, one edit of any kind") << halfBits << 20;
    // A swap cheaper than a letter left out: a row over the budget may come back within it by a swap.
    QTest::newRow("half bits, swaps cheaper") << Model {11, 16, 20, 8, 8, 4, 11, 19} << 13;
    QTest::newRow("units, one edit") << units << 2;
    QTest::newRow("units, longer words") << units << 3;
}

void TestKbTrie::walkListsExactlyTheWordsWithinBudget()
{
    QFETCH(Model, model);
    QFETCH(int, budget);
    CKbWordResource words;
    QVERIFY(words.load(wordList()));
    const CKbTrie trie(words);

    uint8_t substitution[128][128] = {};
    for (int a = 1; a < 128; ++a) {
        const QByteArray near = CKbRecogniser::neighbours(char(a));
        for (int b = 1; b < 128; ++b) {
            const bool vowels = std::strchr("aeiouy", a) && std::strchr("aeiouy", b);
            substitution[a][b] = uint8_t(a == b ? 0
                                         : near.contains(char(b)) ? model.neighbour
                                         : vowels                 ? model.vowel
                                                                  : model.other);
        }
    }
    QRandomGenerator random(18);
    int reached = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray typed = kbRandomTypo(kbFoldKey(kWords.at(int(random.bounded(kWords.size())))), random);
        const int n = typed.size();
        std::vector<int> extra(size_t(n) + 1, 0), firstRow(size_t(n) + 1, 0);
        for (int j = 1; j <= n; ++j) {
            extra[size_t(j)] = j >= 2 && typed.at(j - 2) == typed.at(j - 1) ? model.extraDouble : model.extra;
            firstRow[size_t(j)] = firstRow[size_t(j) - 1] + extra[size_t(j)];
        }
        const CKbTrie::Costs costs {substitution, model.missed, model.doubleMissed, model.swapped, extra.data(),
                                    firstRow.data()};
        CKbTrie::Hits hits;
        trie.within(typed.constData(), n, costs, budget, hits);
        std::map<uint32_t, int> walked(hits.begin(), hits.end());
        QCOMPARE(walked.size(), hits.size()); // each word once
        for (uint32_t entry = 0; entry < words.size(); ++entry) {
            const int cost = CKbTrie::cost(typed.constData(), n, costs, words.key(entry));
            const auto at = walked.find(entry);
            const QString what = QString::fromLatin1(typed) + " / " + QString::fromUtf8(words.text(entry));
            if (cost <= budget) {
                ++reached;
                QVERIFY2(at != walked.end(), qPrintable(what + " not walked to"));
                QCOMPARE(at->second, cost);
            } else {
                QVERIFY2(at == walked.end(), qPrintable(what + " listed beyond the budget"));
            }
        }
    }
    QVERIFY(reached > 100); // the typos do reach words
}

void TestKbTrie::prefixRangeIsThatOfTheSortedKeys()
{
    CKbWordResource words;
    QVERIFY(words.load(wordList()));
    const CKbTrie trie(words);
    // Every prefix of every key, each with a letter after it that begins no branch, and the empty prefix.
    QList<QByteArray> prefixes = {QByteArray()};
    for (uint32_t entry = 0; entry < words.size(); ++entry) {
        const QByteArray key = words.key(entry);
        for (int length = 1; length <= key.size(); ++length)
            prefixes << key.left(length) << key.left(length) + "q" << key.left(length - 1) + "z";
    }
    for (const QByteArray& prefix : prefixes) {
        const auto expected = words.prefixRange(prefix);
        const auto range = trie.prefixRange(prefix.constData(), prefix.size());
        QVERIFY2(range.second - range.first == expected.second - expected.first, prefix.constData());
        if (expected.second > expected.first)
            QCOMPARE(range.first, expected.first);
    }
}

QTEST_GUILESS_MAIN(TestKbTrie)
#include "tst_kbtrie.moc"
