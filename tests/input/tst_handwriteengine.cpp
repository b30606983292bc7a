// The input core's handwriting bridge on the real engine: a pad without a resource stays a safe
// no-op, and with the built resource (../lib/quorvex/Quorvex.dat from the test's bin folder)
// characters written on the pad from their template strokes come back among the candidates.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <unistd.h>
#include "HandWriteSeal.h"
#include "HandWriteTestInk.h"
#include "HandWriteTestLists.h"
#include "ListModel.h"
#include "SystemLib_Input.h"
#include "TemplateSet.h"
#include "iHCR.h"

namespace {

// The path is relative, so it resolves against the working directory. The same name therefore
// means the built resource in the test's bin folder, nothing at all in the no-resource case, and
// the altered copy in the damage rows; a case picks its resource by changing directory.
const QString kPath = QStringLiteral("../lib/quorvex/Quorvex.dat");

} // namespace

// Every case runs between init() and cleanup(), so it gets a fresh input core and must leave the
// engine stopped. The cases that need the built resource or a stroke template skip when it is
// absent instead of failing.
class TestHandWriteEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noResourceIsASafeNoOp();
    void writtenCharacterAmongTheCandidates_data();
    void writtenCharacterAmongTheCandidates();
    void builtResourceCarriesItsChecksum();
    void damagedResourceIsRefusedAndLogged_data();
    void damagedResourceIsRefusedAndLogged();

private:
    QString m_binDir;
    // Borrowed from the singleton and valid only between init() and cleanup(); the test must not
    // delete it itself.
    CSystemLib_Input* m_input = nullptr;
};

void TestHandWriteEngine::initTestCase()
{
    m_binDir = QDir::currentPath();
}

void TestHandWriteEngine::init()
{
    m_input = CSystemLib_Input::instance();
    // The timer is looked up by its object name and stopped so that its timeout cannot fire in the
    // middle of a case. If no such child exists the lookup gives null and nothing is stopped.
    if (auto* timer = m_input->findChild<QTimer*>(QStringLiteral("hciInitTimer")))
        timer->stop();
}

void TestHandWriteEngine::cleanup()
{
    CSystemLib_Input::destroyInstance();
    m_input = nullptr;
    // The input core's end leaves the engine down.
    QCOMPARE(iHCR_GetParam(0), iHCR_ERR_STATE);
    QDir::setCurrent(m_binDir);
}

void TestHandWriteEngine::noResourceIsASafeNoOp()
{
    // The last folder is called bin so that ../lib/quorvex points to no-resource/lib/quorvex,
    // which this case never creates.
    const QString bin = qEnvironmentVariable("HMI_TEST_WORK", QDir::tempPath() + "/tst_handwriteengine")
                        + "/no-resource/bin";
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir::setCurrent(bin));
    // Checks the precondition itself: a resource found here would make the expected failure below
    // meaningless.
    QVERIFY(!QFile::exists(kPath));

    QCOMPARE(m_input->handWriteInit(0, 400, 0, 400), -1);
    QCOMPARE(iHCR_GetParam(0), iHCR_ERR_STATE);

    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize(); // no ink at all
    m_input->addHandWritePoint(10, 20, false);
    // 70000 is beyond what a 16-bit coordinate can hold (32767 signed, 65535 unsigned), so this
    // covers an out-of-range point beside the ordinary one.
    m_input->addHandWritePoint(70000, 22, true);
    m_input->handWriteRecognize();
    QString chosen = QString::fromUtf8("中");
    m_input->setSelectedHandWriteHanzi(chosen, QString());
    // Each of the two recognitions reports mode 3 and the selection reports mode 4, even with no
    // engine running. The two added points report nothing, or the count would be higher than
    // three.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
    QCOMPARE(changed.at(1).at(0).toInt(), 3);
    QCOMPARE(changed.at(2).at(0).toInt(), 4);
    QCOMPARE(m_input->getHandWriteAlternateList()->rowCount(), 0);
    QCOMPARE(m_input->getHandWritePredictList()->rowCount(), 0);
    QCOMPARE(m_input->getHandWrite_frist(), QString());

    // The first release follows a failed start and the second has nothing left to release; both
    // have to be harmless.
    m_input->handWriteRelease();
    m_input->handWriteRelease();
}

void TestHandWriteEngine::writtenCharacterAmongTheCandidates_data()
{
    // The column type has to match the u-suffixed literals and the QFETCH type, because Qt Test
    // checks them against each other at run time.
    QTest::addColumn<uint>("code");
    QTest::newRow("zhong") << 0x4E2Du;
    QTest::newRow("guo") << 0x56FDu;
    QTest::newRow("ren") << 0x4EBAu;
    QTest::newRow("shui") << 0x6C34u;
}

void TestHandWriteEngine::writtenCharacterAmongTheCandidates()
{
    QFETCH(uint, code);
    if (!QFile::exists(kPath))
        QSKIP("the handwriting resource is not built yet: no ../lib/quorvex/Quorvex.dat beside the test's bin "
              "folder (build target hwr-resource)");
    Ink ink;
    if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, code, ink))
        QSKIP("no stroke template for the character under " HWR_HANZI_DIR " (scripts/deps.d/hanzi-writer-data.sh)");

    QCOMPARE(m_input->handWriteInit(0, 400, 0, 400), 0);
    writeTemplate(m_input, ink);
    // The spy is created after the ink is written, so the count of one belongs to the recognition
    // alone.
    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize();
    QCOMPARE(changed.count(), 1);
    const QStringList candidates = listTexts(m_input->getHandWriteAlternateList());
    // One QChar is enough because all four codes lie below 0x10000; a code above that would need a
    // surrogate pair and would be cut by the cast.
    const QString expected(QChar(static_cast<ushort>(code)));
    QVERIFY2(candidates.contains(expected),
             qPrintable(QStringLiteral("%1 not among %2").arg(expected, candidates.join(QLatin1Char(' ')))));
    QVERIFY(candidates.size() <= 8);

    // Picking it asks the resource's word dictionary for the characters that follow, one an entry.
    QString chosen = expected;
    m_input->setSelectedHandWriteHanzi(chosen, QString());
    // The same spy goes on counting: entry 0 is the recognition, entry 1 is this selection.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 4);
    const QStringList predictions = listTexts(m_input->getHandWritePredictList());
    QVERIFY(!predictions.isEmpty());
    QVERIFY(predictions.size() <= 8);
    for (const QString& p : predictions)
        QCOMPARE(p.size(), 1);
}

// The builder's section is a standard CRC-32 over every byte before it.
void TestHandWriteEngine::builtResourceCarriesItsChecksum()
{
    const QByteArray check("123456789");
    // 0xCBF43926 is the published check value of standard CRC-32 for these nine digits. Testing
    // the function against it first means that a wrong algorithm shared by builder and checker
    // cannot pass unnoticed.
    QCOMPARE(CHandWriteSeal::crc32(reinterpret_cast<const unsigned char*>(check.constData()), 9), 0xCBF43926u);
    QFile file(kPath);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the handwriting resource is not built yet (build target hwr-resource)");
    const QByteArray image = file.readAll();
    std::string reason;
    QVERIFY2(CHandWriteSeal::verify(image.constData(), image.size(), &reason), reason.c_str());
}

void TestHandWriteEngine::damagedResourceIsRefusedAndLogged_data()
{
    // These words are matched by the branches in the test body; "none" matches no branch and
    // leaves the image as it was built.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason"); // empty: the image loads
    QTest::newRow("intact") << "none" << "";
    // The flip keeps the length and the section in place, so only the sum can reveal it. The next
    // two rows disturb the end of the file, so the section itself is not found.
    QTest::newRow("one bit flipped in a model") << "flip" << "checksum mismatch";
    QTest::newRow("the last byte lost") << "cut" << "no integrity section";
    QTest::newRow("the integrity section removed") << "unsealed" << "no integrity section";
}

// A damaged resource leaves handwriting without candidates, with a line in the HMI's log; the
// pad itself keeps answering.
void TestHandWriteEngine::damagedResourceIsRefusedAndLogged()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QFile built(kPath);
    // The built file has to be opened before the directory change below, after which the same
    // relative path names the copy.
    if (!built.open(QIODevice::ReadOnly))
        QSKIP("the handwriting resource is not built yet (build target hwr-resource)");
    QByteArray image = built.readAll();
    // XOR with 0x04 toggles exactly one bit, a third of the way into the file; a CRC-32 detects
    // every single-bit change.
    if (damage == "flip")
        image[image.size() / 3] = static_cast<char>(image[image.size() / 3] ^ 0x04);
    else if (damage == "cut")
        image.chop(1);
    else if (damage == "unsealed")
        image.chop(CHandWriteSeal::kSectionSize);

    const QString work = qEnvironmentVariable("HMI_TEST_WORK", QDir::tempPath() + "/tst_handwriteengine")
                         + "/damage-" + damage;
    QVERIFY(QDir().mkpath(work + "/bin") && QDir().mkpath(work + "/lib/quorvex"));
    QFile copy(work + "/lib/quorvex/Quorvex.dat");
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // A short write would be damage of its own and would blur which fault is tested, so the full
    // length is required.
    QCOMPARE(copy.write(image), qint64(image.size()));
    copy.close();
    QVERIFY(QDir::setCurrent(work + "/bin"));

    // the HMI's log goes to stderr on the desktop: caught in a file for the call
    const QString logPath = work + "/log.txt";
    // Text still buffered for stderr goes out to the old target first, otherwise it would end up
    // in the captured log.
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* log = std::fopen(QFile::encodeName(logPath).constData(), "w");
    QVERIFY(saved >= 0 && log);
    // From here descriptor 2 is the log file, which also catches code that writes to the
    // descriptor directly. The saved duplicate is the only way back to the original stderr.
    dup2(fileno(log), 2);
    const int rc = m_input->handWriteInit(0, 400, 0, 400);
    // The flush must come before the descriptor is restored, or buffered log lines would miss the
    // file.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(log);
    QFile logFile(logPath);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(logFile.readAll());

    Ink ink;
    if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, 0x4E2Du, ink))
        QSKIP("no stroke template under " HWR_HANZI_DIR);
    // The ink is written in the refused rows too, since the pad must still take points and answer
    // a recognition after a failed start.
    writeTemplate(m_input, ink);
    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize();
    QCOMPARE(changed.count(), 1);
    const int candidates = m_input->getHandWriteAlternateList()->rowCount();
    // An empty reason marks the intact row, the control showing that copying alone does not cause
    // a refusal.
    if (reason.isEmpty()) {
        QCOMPARE(rc, 0);
        QVERIFY(!logged.contains("refused"));
        QVERIFY(candidates > 0);
    } else {
        QCOMPARE(rc, -1);
        QCOMPARE(iHCR_GetParam(0), iHCR_ERR_STATE);
        QVERIFY2(logged.contains("resource ../lib/quorvex/Quorvex.dat refused: " + reason), qPrintable(logged));
        QCOMPARE(candidates, 0);
    }
}

QTEST_MAIN(TestHandWriteEngine)
#include "tst_handwriteengine.moc"
