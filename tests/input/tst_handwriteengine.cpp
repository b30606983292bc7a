// The input core's handwriting bridge on the real engine: a pad without a resource stays a safe
// no-op, and with the built resource (../lib/quorvex/Quorvex.dat from the test's bin folder)
// characters written on the pad from their template strokes come back among the candidates.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include "HandWriteTestInk.h"
#include "HandWriteTestLists.h"
#include "ListModel.h"
#include "SystemLib_Input.h"
#include "TemplateSet.h"
#include "iHCR.h"

namespace {

const QString kPath = QStringLiteral("../lib/quorvex/Quorvex.dat");

} // namespace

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

private:
    QString m_binDir;
    CSystemLib_Input* m_input = nullptr;
};

void TestHandWriteEngine::initTestCase()
{
    m_binDir = QDir::currentPath();
}

void TestHandWriteEngine::init()
{
    m_input = CSystemLib_Input::instance();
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
    const QString bin = qEnvironmentVariable("HMI_TEST_WORK", QDir::tempPath() + "/tst_handwriteengine")
                        + "/no-resource/bin";
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir::setCurrent(bin));
    QVERIFY(!QFile::exists(kPath));

    QCOMPARE(m_input->handWriteInit(0, 400, 0, 400), -1);
    QCOMPARE(iHCR_GetParam(0), iHCR_ERR_STATE);

    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize(); // no ink at all
    m_input->addHandWritePoint(10, 20, false);
    m_input->addHandWritePoint(70000, 22, true);
    m_input->handWriteRecognize();
    QString chosen = QString::fromUtf8("中");
    m_input->setSelectedHandWriteHanzi(chosen, QString());
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
    QCOMPARE(changed.at(1).at(0).toInt(), 3);
    QCOMPARE(changed.at(2).at(0).toInt(), 4);
    QCOMPARE(m_input->getHandWriteAlternateList()->rowCount(), 0);
    QCOMPARE(m_input->getHandWritePredictList()->rowCount(), 0);
    QCOMPARE(m_input->getHandWrite_frist(), QString());

    m_input->handWriteRelease();
    m_input->handWriteRelease();
}

void TestHandWriteEngine::writtenCharacterAmongTheCandidates_data()
{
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
    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize();
    QCOMPARE(changed.count(), 1);
    const QStringList candidates = listTexts(m_input->getHandWriteAlternateList());
    const QString expected(QChar(static_cast<ushort>(code)));
    QVERIFY2(candidates.contains(expected),
             qPrintable(QStringLiteral("%1 not among %2").arg(expected, candidates.join(QLatin1Char(' ')))));
    QVERIFY(candidates.size() <= 8);

    // Picking it asks the resource's word dictionary for the characters that follow, one an entry.
    QString chosen = expected;
    m_input->setSelectedHandWriteHanzi(chosen, QString());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 4);
    const QStringList predictions = listTexts(m_input->getHandWritePredictList());
    QVERIFY(!predictions.isEmpty());
    QVERIFY(predictions.size() <= 8);
    for (const QString& p : predictions)
        QCOMPARE(p.size(), 1);
}

QTEST_MAIN(TestHandWriteEngine)
#include "tst_handwriteengine.moc"
