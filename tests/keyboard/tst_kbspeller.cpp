// The speller of English and Russian words on small word lists: the edit each kind of typo is priced as, the
// trie walk finding every word within its budget (it prunes by a band and by the row's least cost, the full
// table does not), heavy misspellings found by their letter pairs, and the order frequency, edits,
// completions and capitals give.
#include "KbSpeller.h"
#include "KbTypos.h"
#include "KbWordFold.h"

#include <QtTest>
#include <cstring>
#include <thread>

namespace {

// Builds a word list image in memory and loads it straight back, so the tests need no file on
// disk. A list that fails to load gives a null pointer, which the caller has to check before
// reading through it.
std::shared_ptr<const CKbWordResource> resource(const QStringList& words)
{
    std::vector<CKbWordResource::Word> list;
    uint32_t frequency = 100000;
    for (const QString& word : words) {
        list.push_back({word, frequency, QByteArray()});
        // The first steps are 100000, 90001, 81001. Integer division stops falling at 10, so a
        // list long enough to get there would lose the strict order; the lists here end far above
        // it.
        frequency = frequency * 9 / 10 + 1; // earlier words are more frequent
    }
    auto loaded = std::make_shared<CKbWordResource>();
    if (!loaded->load(CKbWordResource::build(list)))
        return nullptr;
    return loaded;
}

// The order is part of the test data, since resource() turns it into frequencies: "the" outweighs
// "then", "cat" outweighs "cast", and "queen" outweighs "Queen". Moving or inserting a word can
// change what the ranking rows expect.
const QStringList kEnglish = {"the", "then", "than", "them", "hello", "help", "world", "would", "word", "cat",
                               "car", "care", "occurred", "occur", "separate", "environment", "environmental",
                               "government", "people", "receive", "letter", "better", "queen", "Queen", "Paris",
                               "parish", "spot", "shot", "shots", "spots", "address", "added", "addressed", "cast",
                               "personalities", "personality", "pneumonoultramicroscopicsilicovolcanoconiosis"};

} // namespace

// Qt Test runs the private slots by itself, and a slot whose name ends in _data fills the table
// for the slot it is named after, which then runs once per row.
class TestKbSpeller : public QObject {
    Q_OBJECT

private slots:
    void editCost_data();
    void editCost();
    void walkFindsEveryWordWithinBudget();
    void ranking_data();
    void ranking();
    void twoThreadsRankAsOne();
};

void TestKbSpeller::editCost_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("cost");

    QTest::newRow("same") << kEnglish << "hello" << "hello" << 0;
    QTest::newRow("neighbouring key") << kEnglish << "hwllo" << "hello" << int(CKbSpeller::kCostNeighbour);
    QTest::newRow("other key") << kEnglish << "mat" << "cat" << int(CKbSpeller::kCostOtherKey);
    // The letters e and a do not touch on the keyboard, so this substitution can only earn the
    // vowel price, not the neighbouring key's.
    QTest::newRow("one vowel for another") << kEnglish << "seperate" << "separate" << int(CKbSpeller::kCostVowel);
    QTest::newRow("swapped") << kEnglish << "teh" << "the" << int(CKbSpeller::kCostSwapped);
    QTest::newRow("a letter left out") << kEnglish << "wrld" << "world" << int(CKbSpeller::kCostMissed);
    QTest::newRow("a doubled letter typed once") << kEnglish << "ocurred" << "occurred"
                                                 << int(CKbSpeller::kCostDoubleMissed);
    QTest::newRow("a letter typed twice") << kEnglish << "helllo" << "hello" << int(CKbSpeller::kCostExtraDouble);
    QTest::newRow("a neighbour of the next key typed as well")
        << kEnglish << "hrello" << "hello" << int(CKbSpeller::kCostExtraNeighbour);
    QTest::newRow("a neighbour of the key before typed as well")
        << kEnglish << "hellpo" << "hello" << int(CKbSpeller::kCostExtraNeighbour);
    QTest::newRow("another key typed as well") << kEnglish << "hemllo" << "hello" << int(CKbSpeller::kCostExtraOther);
    // Here g stands for its neighbour h and the final n is missing, so the expected cost is the
    // plain sum of the two edits.
    QTest::newRow("two edits add up") << kEnglish << "tge" << "then"
                                      << int(CKbSpeller::kCostNeighbour + CKbSpeller::kCostMissed);
    // Russian vowels lie on other keys (о on j, а on f): still one vowel for another.
    QTest::newRow("russian vowel") << QStringList{"молоко", "малина"} << "малоко" << "молоко"
                                   << int(CKbSpeller::kCostVowel);
    // On the Russian layout е lies beside к, and ш lies just above о, so the last two letters are
    // each one neighbouring key off.
    QTest::newRow("russian neighbouring keys") << QStringList{"молоко"} << "молоеш" << "молоко"
                                               << int(CKbSpeller::kCostNeighbour * 2);
}

void TestKbSpeller::editCost()
{
    QFETCH(QStringList, words);
    QFETCH(QString, typed);
    QFETCH(QString, word);
    QFETCH(int, cost);
    const CKbSpeller speller(resource(words));
    // Both sides are folded first, because costs are worked out on keys, not on the text as
    // written. The comparison is exact, so a dearer or a cheaper route through the edits both
    // fail.
    QCOMPARE(speller.editCost(kbFoldKey(typed), kbFoldKey(word)), cost);
}

void TestKbSpeller::walkFindsEveryWordWithinBudget()
{
    // Typos of the words made at random (fixed seed).
    const auto words = resource(kEnglish);
    QVERIFY(words);
    const CKbSpeller speller(words);
    QRandomGenerator random(18);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        // The typo is made on the folded key, so the result goes to rank() and editCost() without
        // folding it again.
        const QByteArray typed = kbRandomTypo(kbFoldKey(kEnglish.at(int(random.bounded(kEnglish.size())))), random);
        // The limit is far above the size of the list, so a word missing from the answer was not
        // found, rather than cut off the end.
        const std::vector<CKbSpeller::Ranked> ranked = speller.rank(typed, true, 100000);
        for (uint32_t entry = 0; entry < words->size(); ++entry) {
            // editCost() is the reference here: it prices every word of the list one by one, and
            // rank() has to agree with it.
            const int cost = speller.editCost(typed, words->key(entry));
            // The check runs one way only. rank() may also list words beyond the budget, such as
            // long completions or matches by letter pairs, and those are passed over.
            if (cost > CKbSpeller::editBudget(typed.size()))
                continue;
            ++checked;
            const bool found = std::any_of(ranked.begin(), ranked.end(), [&](const CKbSpeller::Ranked& r) {
                // A completion is a key that begins with all the typed letters. For "the" typed,
                // "then" costs an edit but is a completion, so corrected must be false; for "spot"
                // typed, "shot" is a correction. A key shorter than the typed letters ends the
                // comparison at its terminator and does not match.
                const bool completion = std::strncmp(words->key(entry), typed.constData(), size_t(typed.size())) == 0;
                return r.entry == entry && r.exact == (cost == 0) && r.corrected == (cost > 0 && !completion);
            });
            QVERIFY2(found,
                     qPrintable(QStringLiteral("%1 for %2 (cost %3) not found")
                                    .arg(QString::fromUtf8(words->text(entry)), QString::fromLatin1(typed))
                                    .arg(cost)));
        }
    }
    // Without this the test would pass with nothing compared, should the typos all land beyond the
    // budget.
    QVERIFY(checked > 100); // the typos do reach words
}

void TestKbSpeller::ranking_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("below"); // a word listed after first ("" : none required)

    QTest::newRow("the typed word first") << "then" << "then" << "them";
    QTest::newRow("the more frequent of equal edits") << "thr" << "the" << "then";
    QTest::newRow("a same-length correction above completions") << "tge" << "the" << "then";
    // "cast" is one swap away, while "cat" needs the extra s dropped. "cat" is the more frequent
    // of the two, so the cheaper edit has to outweigh frequency.
    QTest::newRow("a cheap edit above a dearer one") << "csat" << "cast" << "cat";
    QTest::newRow("lower case above its capitalised form") << "qieen" << "queen" << "Queen";
    // Two slips in one word: "or" for "ro", and the n before the m left out.
    QTest::newRow("heavy misspelling by letter pairs") << "enviorment" << "environment" << "";
    QTest::newRow("a doubled letter typed once") << "adress" << "address" << "";
    QTest::newRow("two letters, a letter left out") << "cr" << "car" << "";
    // "he" begins "hello" and "help", while "the" is reached only by adding a letter in front, so
    // it ranks lower despite being the most frequent word.
    QTest::newRow("two letters beginning words: their completions first") << "he" << "hello" << "the";
    QTest::newRow("a word of over 31 letters by letter pairs") << "pneumonoultramicroscopicsilicovolcanokonosis"
                                                              << "pneumonoultramicroscopicsilicovolcanoconiosis" << "";
    QTest::newRow("a word one slip away and one by letter pairs") << "personalitie" << "personalities"
                                                                  << "personality";
}

void TestKbSpeller::ranking()
{
    QFETCH(QString, typed);
    QFETCH(QString, first);
    QFETCH(QString, below);
    const auto words = resource(kEnglish);
    const CKbSpeller speller(words);
    const std::vector<CKbSpeller::Ranked> ranked = speller.rank(kbFoldKey(typed), typed == typed.toLower(), 24);
    QVERIFY(!ranked.empty());
    // The text is compared, not the key, as "queen" and "Queen" differ only in their capital.
    QCOMPARE(QString::fromUtf8(words->text(ranked.front().entry)), first);
    for (size_t i = 1; i < ranked.size(); ++i)
        QVERIFY(ranked[i - 1].weight >= ranked[i].weight);
    if (!below.isEmpty()) {
        // The search may start at the front: the first entry is already known to be another word,
        // so a match can only lie below it.
        const auto at = std::find_if(ranked.begin(), ranked.end(), [&](const CKbSpeller::Ranked& r) {
            return QString::fromUtf8(words->text(r.entry)) == below;
        });
        QVERIFY2(at != ranked.end(), qPrintable(below + " not listed"));
    }
}

void TestKbSpeller::twoThreadsRankAsOne()
{
    // Recognitions of one session, or of two, run at once on the SDK caller's threads. The letter pairs'
    // counts are scratch of the calling thread, reused across calls and spellers: two threads ranking long
    // typos (found by their pairs) with two spellers of different word lists in turn must each get exactly
    // what one thread alone gets.
    QStringList more = kEnglish;
    // These share many letter pairs with words of the small list, as "personalise" does with
    // "personality", so counts left over from the other speller would be likely to show in the
    // weights.
    more << "personalise" << "personally" << "governmental" << "environs" << "addresses";
    const auto small = resource(kEnglish), large = resource(more);
    QVERIFY(small && large);
    const CKbSpeller smallSpeller(small), largeSpeller(large);
    const CKbSpeller* const spellers[2] = {&smallSpeller, &largeSpeller};
    const QStringList longWords = {"personalities", "environmental", "government", "addressed", "separate",
                                   "pneumonoultramicroscopicsilicovolcanoconiosis"};
    QRandomGenerator random(7);
    std::vector<QByteArray> typos;
    for (int i = 0; i < 60; ++i) {
        const QByteArray word = kbFoldKey(longWords.at(int(random.bounded(longWords.size()))));
        // Two typos on top of each other push the word further from its original than a single
        // slip would.
        typos.push_back(kbRandomTypo(kbRandomTypo(word, random), random));
    }
    using Answer = std::vector<std::pair<uint32_t, double>>;
    const auto answer = [&](int speller, const QByteArray& typed) {
        Answer entries;
        for (const CKbSpeller::Ranked& r : spellers[speller]->rank(typed, true, 24))
            entries.emplace_back(r.entry, r.weight);
        return entries;
    };
    // The expected answers are worked out before the second thread starts, indexed by speller and
    // then by typo, and are only read afterwards.
    std::vector<Answer> alone[2];
    for (int speller = 0; speller < 2; ++speller) {
        for (const QByteArray& typed : typos)
            alone[speller].push_back(answer(speller, typed));
    }
    // Each thread takes the spellers in turn, the other thread the other way round.
    std::vector<Answer> answers[2];
    // Each thread appends only to its own element of answers and the spellers are only read
    // through const pointers, so the test itself needs no lock. The checks wait until after the
    // join.
    const auto rankAll = [&](int thread) {
        for (int round = 0; round < 40; ++round) {
            // The speller is chosen by the parity of typo plus thread: at typo 0 thread 0 asks the
            // small speller and thread 1 the large one, and at typo 1 they change over.
            for (size_t i = 0; i < typos.size(); ++i)
                answers[thread].push_back(answer(int(i + size_t(thread)) % 2, typos[i]));
        }
    };
    std::thread other(rankAll, 1);
    rankAll(0);
    // The join must come before the checks, as the other thread is still appending to answers[1]
    // until then.
    other.join();
    for (int thread = 0; thread < 2; ++thread) {
        QCOMPARE(answers[thread].size(), 40 * typos.size());
        for (size_t k = 0; k < answers[thread].size(); ++k) {
            // Undoes the rounds: with 60 typos, answer 61 of thread 1 is typo 1, ranked by speller
            // (1 + 1) % 2 = 0.
            const size_t i = k % typos.size();
            QVERIFY2(answers[thread][k] == alone[(i + size_t(thread)) % 2][i], typos[i].constData());
        }
    }
    // (the typos do reach words)
    QVERIFY(std::count_if(alone[0].begin(), alone[0].end(), [](const Answer& a) { return !a.empty(); }) > 40);
}

// Supplies main() without needing a display. The moc file is included below because the class with
// Q_OBJECT is declared in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestKbSpeller)
#include "tst_kbspeller.moc"
