// Vietnamese Telex: the controller's checkVietWord on the word as typed so far, and the five
// tables checked against the rules they were written from.
#include "SystemCtrl.h"
#include "SystemLib_Input.h"
#include "VietTelex.h"

#include <QtTest>
#include <iterator>

class TestTelex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void compose_data();
    void compose();
    void lookups();
    void letterTableFollowsItsRule();
    void toneTableIsPrecomposed();

private:
    CSystemCtrl* m_controller = nullptr;
    CSystemLib_Input* m_input = nullptr;
};

void TestTelex::initTestCase()
{
    m_controller = CSystemCtrl::instance();
    m_input = CSystemLib_Input::instance();
    QVERIFY(m_controller);
    QVERIFY(m_input);
}

void TestTelex::cleanupTestCase()
{
    delete m_controller;
}

void TestTelex::compose_data()
{
    QTest::addColumn<QString>("spell");
    QTest::addColumn<QString>("expected");
    const struct {
        const char* spell;
        const char* expected;
    } rows[] = {
        // letter keys: change, undo, a changed letter changed again
        {"caa", "câ"}, {"câa", "caa"}, {"cow", "cơ"}, {"ươw", "ưow"},
        {"dd", "đ"}, {"đd", "dd"}, {"Dd", "Đ"}, {"DD", "Đ"}, {"ee", "ê"}, {"Ee", "Ê"}, {"ăa", "â"},
        {"âw", "ă"}, {"ăW", "aW"}, {"ÂA", "AA"}, {"ơo", "ô"},
        // tone keys: put, remove, replace
        {"bas", "bá"}, {"bás", "bas"}, {"báf", "bà"}, {"bij", "bị"}, {"byx", "bỹ"}, {"BAR", "BẢ"},
        {"ươj", "ượ"},
        // a letter key on a vowel that carries a tone keeps the tone
        {"ấa", "áa"}, {"áw", "ắ"}, {"Áa", "Ấ"}, {"ẮW", "ÁW"}, {"ớo", "ố"}, {"ìa", "ìa"},
        // keys that follow no letter they change are kept
        {"bans", "bans"}, {"tw", "tw"}, {"ca", "ca"}, {"bz", "bz"},
        // only the letter right before the key changes
        {"uow", "uơ"}, {"muaw", "muă"}, {"nguoiw", "nguoiw"},
        // too short to compose
        {"a", "a"}, {"s", "s"}, {"w", "w"}, {"", ""},
    };
    for (const auto& row : rows)
        QTest::newRow(row.spell[0] ? row.spell : "empty") << QString::fromUtf8(row.spell) << QString::fromUtf8(row.expected);
}

void TestTelex::compose()
{
    QFETCH(QString, spell);
    QFETCH(QString, expected);
    QCOMPARE(m_controller->checkVietWord(spell), expected);
}

void TestTelex::lookups()
{
    QCOMPARE(m_input->vintToneKeyToInt(QStringLiteral("s")), 1);
    QCOMPARE(m_input->vintToneKeyToInt(QStringLiteral("F")), 2);
    QCOMPARE(m_input->vintToneKeyToInt(QStringLiteral("J")), 5);
    QCOMPARE(m_input->vintToneKeyToInt(QStringLiteral("a")), -1);
    QCOMPARE(m_input->vintToneKeyToInt(QStringLiteral("ss")), -1);
    int row = 0, col = 0;
    m_input->vintToneToInt(QStringLiteral("ấ"), row, col);
    QCOMPARE(row, 2);
    QCOMPARE(col, 1);
    m_input->vintToneToInt(QStringLiteral("Ỵ"), row, col);
    QCOMPARE(row, 23);
    QCOMPARE(col, 5);
    m_input->vintToneToInt(QStringLiteral("b"), row, col);
    QCOMPARE(row, -1);
    QCOMPARE(col, -1);
    // Decomposed letters are other strings: no normalising.
    m_input->vintToneToInt(QStringLiteral("a\u0301"), row, col);
    QCOMPARE(row, -1);
    QCOMPARE(m_input->doubleVintToInt(QStringLiteral("đ")), 11);
    QCOMPARE(m_input->doubleVintToInt(QStringLiteral("Ê")), 21);
    QCOMPARE(m_input->doubleVintToInt(QStringLiteral("i")), -1);
    QCOMPARE(m_input->doubleVintToIntLast(QStringLiteral("W")), 7);
    QCOMPARE(m_input->doubleVintToIntLast(QStringLiteral("s")), -1);
    QCOMPARE(m_input->checkVietTone(QString()), QString());
    QCOMPARE(m_input->checkVietWord(QStringLiteral("a")), QStringLiteral("a"));
}

// Key k after letter c: the key's change in the letter's case, the plain letter and the key as
// typed when the key undoes its own change, otherwise the letter followed by the key.
void TestTelex::letterTableFollowsItsRule()
{
    const QString changes[][3] = {
        // letter, key, result (lower case)
        {"a", "a", "â"}, {"ă", "a", "â"}, {"a", "w", "ă"}, {"â", "w", "ă"}, {"o", "o", "ô"}, {"ơ", "o", "ô"},
        {"o", "w", "ơ"}, {"ô", "w", "ơ"}, {"u", "w", "ư"}, {"e", "e", "ê"}, {"d", "d", "đ"},
    };
    const QString undos[][3] = {
        {"â", "a", "a"}, {"ă", "w", "a"}, {"ô", "o", "o"}, {"ơ", "w", "o"}, {"ư", "w", "u"}, {"ê", "e", "e"},
        {"đ", "d", "d"},
    };
    for (int k = 0; k < 10; ++k) {
        const QString key = DoubleWordToIntLast[k];
        for (int c = 0; c < 24; ++c) {
            const QString letter = DoubleWordToInt[c];
            const bool upper = letter != letter.toLower();
            QString expected = letter + key;
            for (const auto& change : changes) {
                if (change[0] == letter.toLower() && change[1] == key.toLower())
                    expected = upper ? change[2].toUpper() : change[2];
            }
            for (const auto& undo : undos) {
                if (undo[0] == letter.toLower() && undo[1] == key.toLower())
                    expected = (upper ? undo[2].toUpper() : undo[2]) + key;
            }
            QVERIFY2(ventDoubleWord[k * 24 + c] == expected,
                     qPrintable(QStringLiteral("%1 + %2 gives %3, not %4").arg(letter, key, ventDoubleWord[k * 24 + c], expected)));
        }
    }
    QCOMPARE(int(std::size(ToneKey)), 10);
    for (int i = 0; i < 10; i += 2)
        QCOMPARE(ToneKey[i + 1], ToneKey[i].toUpper());
}

// Each vowel with its five tones, as single precomposed code points, rows in letter-index order.
void TestTelex::toneTableIsPrecomposed()
{
    const QChar marks[6] = {QChar(), QChar(0x0301), QChar(0x0300), QChar(0x0309), QChar(0x0303), QChar(0x0323)};
    const QString vowels = QStringLiteral("aăâoôơuưeêiyAĂÂOÔƠUƯEÊIY");
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 6; ++col) {
            const QString toned = Tone[row * 6 + col];
            QCOMPARE(toned.length(), 1);
            const QString composed = (QString(vowels[row]) + (col ? QString(marks[col]) : QString()))
                                         .normalized(QString::NormalizationForm_C);
            QCOMPARE(toned, composed);
        }
        if (row % 12 < 10)
            QCOMPARE(m_input->doubleVintToInt(Tone[row * 6]), row);
    }
}

QTEST_MAIN(TestTelex)
#include "tst_telex.moc"
