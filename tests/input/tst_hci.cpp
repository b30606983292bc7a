// The input core with the real keyboard SDK and the real pinyin decoder on the files the build
// staged: candidates for typed letters per input mode and language, start-up with good and bad
// deployment settings (whose secrets never reach a log), and predictions for common words.
#include "ListModel.h"
#include "LogCapture.h"
#include "PinyinUserDictionary.h"
#include "SystemLib_Input.h"
#include "hci_keyboard.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Shared by the settings rows and by the log search in deployment(), so the text searched for is
// exactly the text that was configured.
const char* const kDeveloperKey = "0123456789abcdef0123456789abcdef";

} // namespace

// Each case creates the input core itself, because several must prepare the environment or files
// before the core starts. All of them share one working folder and one process environment, so
// whatever a case changes there has to be restored or overwritten.
class TestInputHci : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void candidates_data();
    void candidates();
    void sessionsAndRelease();
    void deployment_data();
    void deployment();
    void predictions_data();
    void predictions();
    void decoderMissing();
    void userDictionary_data();
    void userDictionary();

private:
    void startKeyboard(const QString& kind);
    QStringList candidatesFor(QString letters, int inputMode);
    // Null until a case creates the input core, which is why cleanup() tests it before releasing.
    CSystemLib_Input* m_input = nullptr;
};

void TestInputHci::initTestCase()
{
    // The decoder keeps its user dictionary in the working folder: this test's own.
    const QString work = qEnvironmentVariable("HMI_TEST_WORK");
    // A failure here makes Qt Test skip the remaining cases. That matters because userDictionary()
    // removes and overwrites files by relative name, which must happen only in the test's own
    // folder.
    QVERIFY(!work.isEmpty());
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir::setCurrent(work));
}

void TestInputHci::cleanup()
{
    if (m_input) {
        // Both releases run whatever the case started, and also after a case that has already
        // released by itself, so they must tolerate having nothing to do.
        m_input->pinyinRelease();
        m_input->hciRelease();
    }
    CSystemLib_Input::destroyInstance();
    m_input = nullptr;
    // The environment belongs to the whole process; a leftover value would feed one row's settings
    // to the next case.
    qunsetenv("HCI_CONFIG_FILE");
}

void TestInputHci::startKeyboard(const QString& kind)
{
    m_input = CSystemLib_Input::instance();
    // The order matters: the SDK first, then its keyboard part, and only then a session, which
    // needs both.
    m_input->hciInit();
    m_input->hciKBInit();
    m_input->sessionStart(kind);
}

QStringList TestInputHci::candidatesFor(QString letters, int inputMode)
{
    // Recognition stores the full result inside the input core, and the paging call then copies it
    // into the list model. Reading the model without the second step would show the previous page.
    m_input->setInputPinyin(letters, QString(), inputMode);
    m_input->getpinyinAlternateList(0, m_input->getPinyinAlternateListSize());
    QStringList texts;
    CListModel* list = m_input->pinyinAlternateList();
    // Role 257 is Qt::UserRole + 1, under which the model gives an entry's text.
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->data(list->index(row, 0), 257).toString();
    return texts;
}

void TestInputHci::candidates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("inputMode");
    QTest::addColumn<QString>("first");
    // Modes 0 and 3 follow the case of the typed letters, so "Wor" gives "Work". Modes 1 and 5
    // force upper case and modes 2 and 8 lower case, whatever was typed.
    QTest::newRow("auto 0") << "english_" << "Wor" << 0 << "Work";
    QTest::newRow("upper 1") << "english_" << "Wor" << 1 << "WORK";
    QTest::newRow("lower 2") << "english_" << "Wor" << 2 << "work";
    QTest::newRow("auto 3") << "english_" << "Wor" << 3 << "Work";
    QTest::newRow("upper 5") << "english_" << "wor" << 5 << "WORK";
    QTest::newRow("lower 8") << "english_" << "WOR" << 8 << "work";
    // A mode outside the known numbers behaves as automatic: lower-case letters in, lower-case
    // word out.
    QTest::newRow("auto -1") << "english_" << "wor" << -1 << "work";
    // The p stands for the o beside it on the keyboard, so the first candidate must come from key
    // correction and not from a prefix match.
    QTest::newRow("one key corrected") << "english_" << "wprk" << 0 << "work";
    // The accented letters must survive the way to the SDK and back unchanged.
    QTest::newRow("vietnamese") << "viet_" << QStringLiteral("người") << 0 << QStringLiteral("người");
}

void TestInputHci::candidates()
{
    QFETCH(QString, kind);
    QFETCH(QString, letters);
    QFETCH(int, inputMode);
    QFETCH(QString, first);
    startKeyboard(kind);
    const QStringList listed = candidatesFor(letters, inputMode);
    // Has to stop the case on an empty list, because first() below requires at least one element.
    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed.first(), first);
    QCOMPARE(listed.size(), m_input->getPinyinAlternateListSize());
}

void TestInputHci::sessionsAndRelease()
{
    // Started by hand, without startKeyboard(), so that the state before the first session can be
    // observed.
    m_input = CSystemLib_Input::instance();
    m_input->hciInit();
    m_input->hciKBInit();
    // No session yet: session 0 is unknown to the SDK, the list stays empty.
    QVERIFY(candidatesFor(QStringLiteral("wor"), 0).isEmpty());

    m_input->sessionStart(QStringLiteral("english_"));
    QVERIFY(candidatesFor(QStringLiteral("wor"), 0).contains(QStringLiteral("world")));
    // The fixed Vietnamese session is the second one the SDK opens, and is stopped by its id.
    m_input->hciStartSession();
    // The direct stop succeeds only if session 2 exists, which proves that the start above took
    // effect. The pair is then repeated with the input core's own stop, after which the SDK must
    // no longer know the id.
    QCOMPARE(hci_kb_session_stop(2), HCI_ERR_NONE);
    m_input->hciStartSession();
    m_input->hciStopSession();
    QCOMPARE(hci_kb_session_stop(2), HCI_ERR_SESSION_INVALID);

    // Switching language: end the session, start the other.
    m_input->sessionEnd();
    // An ended session must yield an empty list, not the candidates left from the last successful
    // recognition.
    QVERIFY(candidatesFor(QStringLiteral("wor"), 0).isEmpty());
    m_input->sessionStart(QStringLiteral("viet_"));
    // Letters typed without accents must still reach the accented word; its rank is left open,
    // hence contains() and not first().
    QVERIFY(candidatesFor(QStringLiteral("nguoi"), 0).contains(QStringLiteral("người")));

    m_input->hciRelease();
    // The list was filled just before the release, so an empty one shows that old candidates are
    // dropped too.
    QVERIFY(candidatesFor(QStringLiteral("nguoi"), 0).isEmpty());
}

void TestInputHci::deployment_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("starts");
    const QByteArray url = "cloudUrl=https://kb-cloud.invalid/\n";
    QTest::newRow("good") << QByteArray("developerKey=" + QByteArray(kDeveloperKey) + "\nappKey=89abcdef\n" + url) << true;
    QTest::newRow("developer key missing") << QByteArray("appKey=89abcdef\n" + url) << false;
    // Only the last character differs from the good key: g is not a hexadecimal digit.
    QTest::newRow("app key wrong") << QByteArray("developerKey=" + QByteArray(kDeveloperKey) + "\nappKey=89abcdeg\n" + url)
                                   << false;
    QTest::newRow("cloud url missing")
        << QByteArray("developerKey=" + QByteArray(kDeveloperKey) + "\nappKey=89abcdef\n") << false;
    // Empty settings do not mean an empty file: deployment() turns them into a path that does not
    // exist.
    QTest::newRow("no file") << QByteArray() << false;
    // Malformed lines are logged by the setting's name only, never by what stands before "=".
    QTest::newRow("key before the equals sign")
        << QByteArray("developerKey " + QByteArray(kDeveloperKey) + "=x,y\nappKey=89abcdef\n" + url) << false;
    QTest::newRow("key as the name") << QByteArray(QByteArray(kDeveloperKey) + "=x,y\n") << false;
}

void TestInputHci::deployment()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, starts);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(settings);
    // Closing flushes the settings to disk before the input core reads them. The file keeps its
    // name and stays until the object is destroyed at the end of the case.
    file.close();
    qputenv("HCI_CONFIG_FILE", settings.isEmpty() ? "/no/such/hci.conf" : file.fileName().toLocal8Bit());

    m_input = CSystemLib_Input::instance();
    QString log;
    {
        // The block limits the capture to hciInit(), and the text is copied out while the capture
        // still exists.
        LogCapture capture;
        m_input->hciInit();
        log = capture.text();
    }
    QVERIFY2(!log.contains(QLatin1String(kDeveloperKey)), qPrintable(log));
    // This is the common start of the good key 89abcdef and the wrong key 89abcdeg, so one search
    // covers both.
    QVERIFY(!log.contains(QLatin1String("89abcde")));
    QVERIFY(!log.contains(QLatin1String("kb-cloud")));
    QVERIFY(log.contains(starts ? QLatin1String("HCI INIT Success") : QLatin1String("errCode != HCI_ERR_NONE")));
    // Started exactly when the settings were good: a second start is refused only then.
    QCOMPARE(hci_init("") == HCI_ERR_SYS_ALREADY_INIT, starts);
}

void TestInputHci::predictions_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("expected");
    // The rows cover a history of one character and one of two, each with a very common
    // continuation.
    QTest::newRow("ni") << QStringLiteral("你") << QStringLiteral("好");
    QTest::newRow("zhongguo") << QStringLiteral("中国") << QStringLiteral("人民");
}

void TestInputHci::predictions()
{
    QFETCH(QString, history);
    QFETCH(QString, expected);
    m_input = CSystemLib_Input::instance();
    m_input->pinyinInit();
    QString pinyin;
    // The typed pinyin stays empty: the prediction rests on the second argument, the text already
    // chosen.
    m_input->setSelectedPinyinHanzi(pinyin, history);
    const int size = m_input->getPinyinPredictListSize();
    QVERIFY(size > 0);
    m_input->getpinyinPredictList(0, size);
    CListModel* list = m_input->pinyinPredictList();
    QCOMPARE(list->rowCount(), size);
    QStringList predicted;
    for (int row = 0; row < size; ++row) {
        const QString text = list->data(list->index(row, 0), 257).toString();
        // An empty or overlong entry would mean that the decoder's fixed-width, zero-terminated
        // rows were read wrongly.
        QVERIFY(!text.isEmpty() && text.size() <= 7);
        predicted << text;
    }
    // The expected word may stand anywhere in the list; the cut to 20 entries only keeps the
    // failure message short.
    QVERIFY2(predicted.contains(expected), qPrintable(predicted.mid(0, 20).join(QLatin1Char(' '))));

    QString empty;
    // An empty history after a successful one must clear the stored predictions, not leave the old
    // ones in place.
    m_input->setSelectedPinyinHanzi(pinyin, empty);
    QCOMPARE(m_input->getPinyinPredictListSize(), 0);
}

// Without its dictionary the decoder does not open; predictions stay empty instead of crashing.
void TestInputHci::decoderMissing()
{
    // An empty folder serves as the root, so the system dictionary cannot be found below it.
    QTemporaryDir emptyRoot;
    const QByteArray prefix = qgetenv("HMI_ROOT_PREFIX");
    qputenv("HMI_ROOT_PREFIX", emptyRoot.path().toLocal8Bit());
    m_input = CSystemLib_Input::instance();
    m_input->pinyinInit();
    // The prefix is put back directly after the start and before any check can leave the function,
    // or later cases would lose their dictionary as well.
    qputenv("HMI_ROOT_PREFIX", prefix);
    QString pinyin, history = QStringLiteral("你");
    m_input->setSelectedPinyinHanzi(pinyin, history);
    QCOMPARE(m_input->getPinyinPredictListSize(), 0);
    // Asking for five entries when none are stored must give an empty page, not a read past the
    // end.
    m_input->getpinyinPredictList(0, 5);
    QCOMPARE(m_input->pinyinPredictList()->rowCount(), 0);
}

// A user dictionary the decoder wrote is used as it stands; a damaged one (the decoder crashed on
// each of these) is kept aside with a log line, and the decoder starts on an empty one.
void TestInputHci::userDictionary_data()
{
    // Each row takes a seed file and overwrites the given number of bytes at the offset with the
    // value. Zero bytes change nothing, and a negative offset means that the end is cut off.
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("sound");
    QTest::newRow("as written") << "five-words" << 0 << 0 << 0u << true;
    QTest::newRow("empty as written") << "empty" << 0 << 0 << 0u << true;
    // Read as a signed 32-bit number, this count is negative.
    QTest::newRow("word count 0x80000000") << "empty" << 16 << 4 << 0x80000000u << false;
    QTest::newRow("offset inside a record") << "five-words" << 124 << 4 << 1u << false;
    QTest::newRow("spelling id 0x7fff") << "five-words" << 36 << 2 << 0x7fffu << false;
    QTest::newRow("spelling id 443, past the table") << "five-words" << 36 << 2 << 443u << false;
    QTest::newRow("no mark") << "five-words" << 0 << 4 << 0x12345678u << false;
    QTest::newRow("cut short") << "five-words" << -1 << 0 << 0u << false;
}

void TestInputHci::userDictionary()
{
    QFETCH(QString, seed);
    QFETCH(int, offset);
    QFETCH(int, bytes);
    QFETCH(quint32, value);
    QFETCH(bool, sound);
    QFile seedFile(QStringLiteral(HMI_CORPORA_DIR "/pinyin_userdict/") + seed);
    QVERIFY(seedFile.open(QIODevice::ReadOnly));
    QByteArray image = seedFile.readAll();
    // The value is written lowest byte first: 443 is 0x01BB, so byte 36 becomes 0xBB and byte 37
    // becomes 0x01. A negative offset drops the last ten bytes instead.
    if (offset < 0)
        image.chop(10);
    else
        for (int i = 0; i < bytes; ++i)
            image[offset + i] = char(value >> (8 * i));
    // The rows share the folder, so a file set aside by an earlier row would otherwise look like
    // the result of this one.
    QFile::remove(QStringLiteral("dict_pinyin.dat.bad"));
    QFile file(QStringLiteral("dict_pinyin.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(image);
    file.close();

    LogCapture capture;
    m_input = CSystemLib_Input::instance();
    m_input->pinyinInit();
    QString pinyin, history = QStringLiteral("你");
    m_input->setSelectedPinyinHanzi(pinyin, history);
    // Predictions must come even when the user dictionary was rejected, since the system
    // dictionary is intact.
    QVERIFY(m_input->getPinyinPredictListSize() > 0);
    m_input->pinyinRelease();
    const QString log = capture.text();

    QFile aside(QStringLiteral("dict_pinyin.dat.bad"));
    // The file set aside and the log line must appear together, and only for a damaged image.
    QCOMPARE(aside.exists(), !sound);
    QCOMPARE(log.contains(QLatin1String("pinyin user dictionary dict_pinyin.dat damaged")), !sound);
    if (!sound) {
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The damaged file must be kept byte for byte, so that nothing the user had is lost.
        QCOMPARE(aside.readAll(), image);
    }
    // What the decoder writes afterwards passes the check.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // An empty text from problem() means that no fault was found.
    QCOMPARE(CPinyinUserDictionary::problem(written), QString());
    // A sound dictionary must also come through a start and release without a changed byte.
    if (sound)
        QCOMPARE(written, image);
}

QTEST_MAIN(TestInputHci)
#include "tst_hci.moc"
