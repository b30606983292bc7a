// The input core's handwriting bridge against a recording stand-in of the engine: the calls and
// the ink exactly as they reach the engine, the resource image it is handed, the syslog lines of
// the failures, the candidate and prediction lists and their list-changed signals.
// The stand-in's iHCR_ functions and syslog() are defined here, so the linker takes them in
// place of the engine library's and the C library's.
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdarg>
#include <cstring>
#include <syslog.h>
#include <unistd.h>
#include "HandWriteSeal.h"
#include "HandWriteTestLists.h"
#include "ListModel.h"
#include "ScreenManager.h"
#include "SystemLib_Input.h"
#include "iHCR.h"

namespace {

// The one scriptable engine behind the iHCR_ functions below. Tests set the behaviour fields
// before a call and read the record fields after it. The functions and the tests share it through
// g_engine, so a value set in one case lasts until resetEngine.
struct FakeEngine {
    // behaviour
    int initResult = 0;
    // -1 stands for no refusal: the bridge is expected to send types 2 and 0, so 0 has to stay
    // usable as a type to refuse.
    int refusedParam = -1; // SetParam of this type returns -3
    int recognizeResult = 0;
    // Shared by Recognize and Predict. Both write these codes into the result buffer, while the
    // returned number comes from recognizeResult or predictResult, so a case can return fewer than
    // it writes, or an error.
    std::vector<unsigned short> codes;
    int predictResult = 0;
    // record
    QStringList calls;
    bool up = false;
    int exits = 0;
    // The caller's own pointer, not owned here. imageCopy holds the bytes as they were at Init,
    // which makes a later change to the caller's buffer visible.
    const char* image = nullptr;
    QByteArray imageCopy;
    bool imageIntact = true;
    QList<QPoint> ink;
    // Starts at -1, so a test expecting 0 points cannot pass merely because Recognize was never
    // called.
    int count = -1;
    int max = -1;
    // Sticky, like imageIntact: once a call has found a non-zero entry it stays false until the
    // next reset, so one check at a test's end covers all the calls before it.
    bool resultZeroed = true;
    unsigned short context = 0;
    QStringList syslogLines;
    QList<int> syslogPriorities;

    // Runs at Recognize and at Exit, the moments when the bridge must still be holding the image.
    // With no image set it does nothing, and it never sets the flag back to true.
    void checkImage()
    {
        if (image && std::memcmp(image, imageCopy.constData(), static_cast<size_t>(imageCopy.size())) != 0)
            imageIntact = false;
    }
};
FakeEngine g_engine;

// Assigning a fresh object restores every default at once, so a field added to FakeEngine needs no
// line here.
void resetEngine()
{
    g_engine = FakeEngine();
}

} // namespace

extern "C" {

// Keeps the formatted text with its trailing newline, which the expected lines therefore contain
// too. Text beyond 511 bytes would be cut. Lines and priorities are appended together, so equal
// indexes belong to the same call.
void syslog(int priority, const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_engine.syslogLines << QString::fromUtf8(line);
    g_engine.syslogPriorities << priority;
}

int iHCR_Init(const void* resource, int size)
{
    // Recorded ahead of the checks, as in the other functions, so that refused calls show up in
    // the list as well.
    g_engine.calls << QStringLiteral("Init %1").arg(size);
    if (g_engine.up)
        return -2;
    if (!resource || size <= 0)
        return -3;
    // The scripted refusal returns before any state changes: the engine stays down, and a later
    // Exit would not be counted in exits.
    if (g_engine.initResult != 0)
        return g_engine.initResult;
    g_engine.up = true;
    g_engine.image = static_cast<const char*>(resource);
    g_engine.imageCopy = QByteArray(g_engine.image, size);
    return 0;
}

int iHCR_Exit(void)
{
    g_engine.calls << QStringLiteral("Exit");
    if (!g_engine.up)
        return -2;
    // The comparison has to come before the pointer is dropped, since checkImage skips a null
    // image. It shows whether the buffer kept its content right up to Exit.
    g_engine.checkImage();
    g_engine.up = false;
    g_engine.image = nullptr;
    // Counts only exits of a running engine, whereas calls lists every attempt. Tests compare both
    // to tell a single clean Exit from one followed by a refused one.
    ++g_engine.exits;
    return 0;
}

int iHCR_SetParam(int type, unsigned value)
{
    g_engine.calls << QStringLiteral("SetParam %1 0x%2").arg(type).arg(value, 0, 16);
    if (!g_engine.up)
        return -2;
    // A refused parameter leaves the engine up. An init that fails here therefore still owes an
    // Exit, unlike one that fails in iHCR_Init.
    return type == g_engine.refusedParam ? -3 : 0;
}

int iHCR_LoadUserDict(void* buffer, int size)
{
    g_engine.calls << QStringLiteral("LoadUserDict %1 %2").arg(buffer ? "buffer" : "null").arg(size);
    return g_engine.up ? 0 : -2;
}

int iHCR_Recognize(const iHCR_POINT_T* points, int count, unsigned short* result, int max)
{
    g_engine.calls << QStringLiteral("Recognize");
    // Count, limit and ink are stored before the state checks, so they describe the latest call
    // even if it is refused. The ink is cleared first and never accumulates over calls.
    g_engine.count = count;
    g_engine.max = max;
    g_engine.ink.clear();
    for (int i = 0; i < count; ++i)
        g_engine.ink << QPoint(points[i].x, points[i].y);
    // Reads all max entries before anything is written to them, so the caller must provide that
    // many and must have zeroed them.
    for (int i = 0; i < max; ++i)
        g_engine.resultZeroed = g_engine.resultZeroed && result[i] == 0;
    if (!g_engine.up)
        return -2;
    g_engine.checkImage();
    if (count <= 0)
        return -3;
    // Bounded by both the caller's limit and the scripted codes. Entries past the last code keep
    // what the caller put there.
    for (int i = 0; i < max && i < static_cast<int>(g_engine.codes.size()); ++i)
        result[i] = g_engine.codes[static_cast<size_t>(i)];
    return g_engine.recognizeResult;
}

int iHCR_Predict(const unsigned short* context, int count, unsigned short* result, int max)
{
    g_engine.calls << QStringLiteral("Predict %1 %2").arg(count).arg(max);
    // Only the first code unit is kept, with 0 for a null context. The number of units passed is
    // visible in the recorded call instead.
    g_engine.context = context ? context[0] : 0;
    for (int i = 0; i < max; ++i)
        g_engine.resultZeroed = g_engine.resultZeroed && result[i] == 0;
    if (!g_engine.up)
        return -2;
    for (int i = 0; i < max && i < static_cast<int>(g_engine.codes.size()); ++i)
        result[i] = g_engine.codes[static_cast<size_t>(i)];
    return g_engine.predictResult;
}

// The rest of the interface, so that nothing of the engine library is linked in; the bridge
// must not call them.
#define UNEXPECTED(name)                                                                                               \
    do {                                                                                                               \
        g_engine.calls << QStringLiteral("unexpected " name);                                                         \
        return -1;                                                                                                     \
    } while (0)
// Each of these stubs leaves an "unexpected" entry in calls, so a test that compares the whole
// list fails if the bridge uses one, and the entry names the function.
int iHCR_GetParam(int) { UNEXPECTED("GetParam"); }
int iHCR_SetWritingArea(int, int, int, int) { UNEXPECTED("SetWritingArea"); }
int iHCR_GetVersion(int*, int*, int*, int*) { UNEXPECTED("GetVersion"); }
int iHCR_GetHomophone(int, unsigned short*, int) { UNEXPECTED("GetHomophone"); }
int iHCR_Simp2Trad(int) { UNEXPECTED("Simp2Trad"); }
int iHCR_Trad2Simp(int) { UNEXPECTED("Trad2Simp"); }
int iHCR_LearnChar(const iHCR_POINT_T*, int, int) { UNEXPECTED("LearnChar"); }
int iHCR_LearnWord(const unsigned short*, unsigned) { UNEXPECTED("LearnWord"); }
int iHCR_LoadUserWord(void*, int) { UNEXPECTED("LoadUserWord"); }
int iHCR_Action(const iHCR_POINT_T*, int, const iHCR_ACTION_T*, unsigned short*, int*, int) { UNEXPECTED("Action"); }
#undef UNEXPECTED

} // extern "C"

namespace {

// Relative to the working directory, so it resolves inside the current case's folder only after
// enterFolder has run. The expected syslog lines contain this same relative text.
const QString kPath = QStringLiteral("../lib/quorvex/Quorvex.dat");
// Images as the builder writes them: ending with their integrity section.
QByteArray sealed(const QByteArray& image)
{
    // Converted by explicit sizes in both directions, because the image may contain zero bytes
    // that would end a plain C string.
    const std::string out = CHandWriteSeal::sealed(image.toStdString());
    return QByteArray(out.data(), static_cast<int>(out.size()));
}
// The length is given so that the text after the embedded zero is kept: 28 characters, the zero
// and 18 more make 47, and the 48th byte is the literal's own terminator.
const QByteArray kImage = sealed(QByteArray("a handwriting resource image\0with a zero inside", 48));

// The full sequence of a successful start in the default language. The order matters to the
// callers: the range comes last, and Init comes first so that mid(1) can drop it.
QStringList initCalls(int size)
{
    return {QStringLiteral("Init %1").arg(size), "LoadUserDict null 0", "SetParam 2 0x1000", "SetParam 0 0x8000030f"};
}

// "x,y,d;x,y,d": one addHandWritePoint each, d = 1 for dragging.
void addPoints(CSystemLib_Input* input, const QString& points)
{
    // Skipping empty parts makes "" mean no points at all and lets a list end with a semicolon, as
    // the generated 1500-point row does.
    for (const QString& point : points.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList v = point.split(QLatin1Char(','));
        input->addHandWritePoint(v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt() != 0);
    }
}

} // namespace

// Qt Test runs the private slots as tests, feeding each from its _data slot where there is one.
// init and cleanup wrap every data row, so each row gets a new input core, a reset engine and a
// folder of its own, while the window and the QML engine live for the whole run.
class TestHandWriteBridge : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application object. The backend has to be chosen
    // before the first window exists, and the software one needs no graphics hardware.
    static void initMain() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void initStartsTheEngineOnTheWholeFile();
    void initFailures_data();
    void initFailures();
    void secondInitKeepsTheImage();
    void releaseExitsOnce();
    void rangeFollowsTheLanguage_data();
    void rangeFollowsTheLanguage();

    void inkLayout_data();
    void inkLayout();
    void inkSurvivesRecognitionAndIsCleared();

    void candidates_data();
    void candidates();
    void selectionTypesAndPredicts_data();
    void selectionTypesAndPredicts();

private:
    // Makes <case>/bin the working directory; the resource goes to <case>/lib/quorvex.
    void enterFolder(const QString& name);
    void writeResource(const QByteArray& image);

    QString m_startDir;
    QString m_work;
    // A child of the test object, which deletes it. The window has no parent and is deleted in
    // cleanupTestCase.
    QQmlEngine* m_qml = nullptr;
    QQuickWindow* m_window = nullptr;
    // Not owned: it is the singleton, fetched in init and ended through destroyInstance in
    // cleanup. Do not keep it across cases.
    CSystemLib_Input* m_input = nullptr;
};

void TestHandWriteBridge::initTestCase()
{
    m_startDir = QDir::currentPath();
    // The environment variable moves the work folder elsewhere. Without it the cases use the
    // system's temporary folder.
    m_work = qEnvironmentVariable("HMI_TEST_WORK", QDir::tempPath() + "/tst_handwritebridge");
    QVERIFY(QDir().mkpath(m_work));
    m_qml = new QQmlEngine(this);
    m_window = new QQuickWindow;
    m_window->resize(400, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    CScreenManager::instance()->setFocusWindowHandle(m_window);
}

void TestHandWriteBridge::cleanupTestCase()
{
    delete m_window;
    QDir::setCurrent(m_startDir);
}

void TestHandWriteBridge::init()
{
    // Reset before the instance is fetched, so whatever the input core does with the engine from
    // its creation on is in this case's record.
    resetEngine();
    m_input = CSystemLib_Input::instance();
    // The keyboard SDK's own start-up is not part of these cases.
    if (auto* timer = m_input->findChild<QTimer*>(QStringLiteral("hciInitTimer")))
        timer->stop();
    // The data tag is null for a test without rows, which leaves a name ending in a dash, such as
    // "releaseExitsOnce-". With rows, each one gets a separate folder.
    enterFolder(QString::fromLatin1(QTest::currentTestFunction()) + "-" + QTest::currentDataTag());
}

void TestHandWriteBridge::cleanup()
{
    // The input core's end releases the engine as well.
    CSystemLib_Input::destroyInstance();
    m_input = nullptr;
    // Many cases end without a release of their own, so this also proves that destroying the input
    // core shuts the engine down. The image check below it must follow that Exit, because Exit
    // makes the last comparison.
    QVERIFY(!g_engine.up);
    QVERIFY2(g_engine.imageIntact, "the engine's image changed or was freed while it ran");
    QDir::setCurrent(m_startDir);
}

void TestHandWriteBridge::enterFolder(const QString& name)
{
    const QString bin = m_work + "/" + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')) + "/bin";
    // Removes the whole case folder, lib included. A resource left from an earlier run would
    // otherwise be found by the cases that expect none.
    QDir(bin + "/..").removeRecursively();
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir::setCurrent(bin));
}

// Call it after enterFolder. An existing file is overwritten, and the data is complete on disk
// once this returns, as the local QFile closes on leaving.
void TestHandWriteBridge::writeResource(const QByteArray& image)
{
    QVERIFY(QDir().mkpath("../lib/quorvex"));
    QFile file(kPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(image), qint64(image.size()));
}

void TestHandWriteBridge::initStartsTheEngineOnTheWholeFile()
{
    writeResource(kImage);
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    QCOMPARE(g_engine.calls, initCalls(kImage.size()));
    // Equality with kImage shows that neither the embedded zero nor the integrity section at the
    // end was cut off.
    QCOMPARE(g_engine.imageCopy, kImage);
    QVERIFY(g_engine.syslogLines.isEmpty());
}

// The rows follow the start-up in order: opening, reading, the integrity checks, Init, then the
// parameters. Up to the integrity checks no engine call may happen, and an Exit is due only in the
// two rows where Init succeeded.
void TestHandWriteBridge::initFailures_data()
{
    QTest::addColumn<QByteArray>("resource"); // "missing", "folder", "empty", "huge" or the file's bytes
    QTest::addColumn<int>("initResult");
    QTest::addColumn<int>("refusedParam");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("syslogLine");
    QTest::addColumn<int>("exitsOnRelease");

    const QByteArray image = sealed("twenty bytes of data");
    const QString sealedSize = QString::number(image.size());
    const QString refused = QStringLiteral("[hmi][handWrite] error: ../lib/quorvex/Quorvex.dat refused: ");
    QByteArray damaged = image;
    // Flips one bit and keeps the length, so the section still covers the file and only the
    // checksum can notice.
    damaged[3] = static_cast<char>(damaged[3] ^ 0x10);
    QTest::newRow("no resource file") << QByteArray("missing") << 0 << -1 << QStringList()
                                      << "[hmi][handWrite] error:can't open ../lib/quorvex/Quorvex.dat\n" << 0;
    // Expects the "can't read" message with size -1 rather than "can't open".
    QTest::newRow("a folder where the file should be")
        << QByteArray("folder") << 0 << -1 << QStringList()
        << "[hmi][handWrite] error:can't read ../lib/quorvex/Quorvex.dat (size -1)\n" << 0;
    // 3221225472 bytes are 3 GiB, above the 2147483647 that the int size of iHCR_Init can hold.
    // Narrowed to 32 bits the size would turn into -1073741824, so it has to be rejected while it
    // is still wide.
    QTest::newRow("a file too large for the engine")
        << QByteArray("huge") << 0 << -1 << QStringList()
        << "[hmi][handWrite] error:can't read ../lib/quorvex/Quorvex.dat (size 3221225472)\n" << 0;
    QTest::newRow("an empty file") << QByteArray("empty") << 0 << -1 << QStringList()
                                   << refused + "no integrity section at its end\n" << 0;
    QTest::newRow("an image without its integrity section")
        << QByteArray("twenty bytes of data") << 0 << -1 << QStringList() << refused + "no integrity section at its end\n" << 0;
    QTest::newRow("a damaged image") << damaged << 0 << -1 << QStringList()
                                     << refused + "checksum mismatch (the file is damaged)\n" << 0;
    // Takes four bytes off the front, so the section is still found at the end but no longer
    // matches the length before it. The next row does the same with two bytes too many.
    QTest::newRow("an image cut short") << image.mid(4) << 0 << -1 << QStringList()
                                        << refused + "its integrity section does not cover the file (cut short or grown)\n" << 0;
    QTest::newRow("an image with bytes in front") << "xx" + image << 0 << -1 << QStringList()
                                                  << refused + "its integrity section does not cover the file (cut short or grown)\n" << 0;
    QTest::newRow("the engine refuses the image") << image << -1 << -1 << QStringList{"Init " + sealedSize}
                                                  << "[hmi][handWrite] error: iHCR_Init ret = -1\n" << 0;
    // The mode is sent before the range, so its refusal ends the sequence early. The list holds no
    // Exit although the engine is up: the failed init leaves it running, and the release ends it.
    QTest::newRow("the writing mode is refused")
        << image << 0 << 2 << QStringList{"Init " + sealedSize, "LoadUserDict null 0", "SetParam 2 0x1000"}
        << "[hmi][handWrite] error: iHCR_SetParam ret = -3\n" << 1;
    QTest::newRow("the range is refused") << image << 0 << 0 << initCalls(image.size())
                                          << "[hmi][handWrite] error: iHCR_SetParam ret = -3\n" << 1;
}

void TestHandWriteBridge::initFailures()
{
    QFETCH(QByteArray, resource);
    QFETCH(int, initResult);
    QFETCH(int, refusedParam);
    QFETCH(QStringList, calls);
    QFETCH(QString, syslogLine);
    QFETCH(int, exitsOnRelease);

    if (resource == "folder") {
        // Creates a directory under the resource's own file name.
        QVERIFY(QDir().mkpath(kPath));
    } else if (resource == "huge") {
        writeResource(QByteArray());
        // The empty file must exist first, since truncate only resizes. The blocks are not
        // written, so the row costs hardly any disk space.
        QVERIFY(::truncate(QFile::encodeName(kPath).constData(), 3221225472LL) == 0); // sparse
    } else if (resource == "empty") {
        writeResource(QByteArray());
    } else if (resource != "missing") {
        writeResource(resource);
    }
    g_engine.initResult = initResult;
    g_engine.refusedParam = refusedParam;

    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), -1);
    QCOMPARE(g_engine.calls, calls);
    // Comparing the whole list also proves that a failure is reported once, not again by each step
    // that gives up after it.
    QCOMPARE(g_engine.syslogLines, QStringList{syslogLine});
    QCOMPARE(g_engine.syslogPriorities, QList<int>{LOG_LOCAL0 | LOG_ERR});

    // The pad stays usable: recognition just finds nothing.
    addPoints(m_input, "10,20,0;11,22,1");
    // Created after the failed init, so only the signal from the recognition is counted.
    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_input->getHandWriteAlternateList()->rowCount(), 0);

    m_input->handWriteRelease();
    // The second release must be harmless: with an engine left up by a refused parameter, exits
    // has to stay at 1.
    m_input->handWriteRelease();
    QCOMPARE(g_engine.exits, exitsOnRelease);
    QVERIFY(!g_engine.up);
}

void TestHandWriteBridge::secondInitKeepsTheImage()
{
    writeResource(kImage);
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    // The address serves as the buffer's identity. Equal bytes at another address would mean the
    // engine's image had been replaced.
    const char* image = g_engine.image;
    // A different file on disk now: the running engine must keep reading the first image.
    writeResource(sealed("another image"));
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    // The second start repeats everything but Init: the dictionary and both parameters are sent
    // again to the engine already running.
    QCOMPARE(g_engine.calls, initCalls(kImage.size()) + initCalls(kImage.size()).mid(1));
    QCOMPARE(g_engine.image, image);
    addPoints(m_input, "1,1,0");
    m_input->handWriteRecognize(); // the engine compares its image against the copy taken at Init
    QVERIFY(g_engine.imageIntact);

    // After a release the next init reads the file anew.
    m_input->handWriteRelease();
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    QCOMPARE(g_engine.imageCopy, sealed("another image"));
}

void TestHandWriteBridge::releaseExitsOnce()
{
    m_input->handWriteRelease(); // never initialised
    QCOMPARE(g_engine.exits, 0);
    // A release without an init must not even attempt an Exit. The exits counter alone would miss
    // that, because the fake refuses such a call without counting it.
    QVERIFY(!g_engine.calls.contains("Exit"));

    writeResource(kImage);
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    addPoints(m_input, "10,20,0");
    m_input->handWriteRelease();
    m_input->handWriteRelease();
    QCOMPARE(g_engine.exits, 1);
    QCOMPARE(g_engine.calls.count("Exit"), 1);

    // The release drops the ink too.
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    m_input->handWriteRecognize();
    // Had the point survived the release, the count would be 2: the point and its closing
    // separator.
    QCOMPARE(g_engine.count, 0);
}

void TestHandWriteBridge::rangeFollowsTheLanguage_data()
{
    QTest::addColumn<int>("before");      // the UI's language when the pad opens (-1: never set)
    QTest::addColumn<QString>("initRange");
    QTest::addColumn<int>("after");       // switched to while the pad is open
    QTest::addColumn<QStringList>("switchCalls");
    QTest::addColumn<QString>("reopenRange"); // after a release and a new init

    // The three ranges differ only in bits 0x10 and 0x20. The row names give the language codes: 0
    // English, 1 Chinese, 2 Vietnamese, 3 Russian.
    const QString hmi = "SetParam 0 0x8000030f", ru = "SetParam 0 0x8000031f", vi = "SetParam 0 0x8000032f";
    QTest::newRow("never set: the HMI's range") << -1 << hmi << 1 << QStringList() << hmi;
    // English and Chinese share one range, so a switch between them must send nothing. The setter
    // is expected to act on a changed range, not on a changed language code.
    QTest::newRow("Chinese to English: nothing changes") << 1 << hmi << 0 << QStringList() << hmi;
    QTest::newRow("English to Russian") << 0 << hmi << 3 << QStringList{ru} << ru;
    QTest::newRow("Russian from the start, then Chinese") << 3 << ru << 1 << QStringList{hmi} << hmi;
    QTest::newRow("Vietnamese from the start, then Russian") << 2 << vi << 3 << QStringList{ru} << ru;
    QTest::newRow("Russian to Vietnamese") << 3 << ru << 2 << QStringList{vi} << vi;
    QTest::newRow("Vietnamese again") << 2 << vi << 2 << QStringList() << vi;
    QTest::newRow("an unknown code: the HMI's range") << 7 << hmi << 3 << QStringList{ru} << ru;
}

// The pad offers the letters of the UI's language: the range follows the controller's language,
// at once while the engine runs, and at the next start otherwise.
void TestHandWriteBridge::rangeFollowsTheLanguage()
{
    QFETCH(int, before);
    QFETCH(QString, initRange);
    QFETCH(int, after);
    QFETCH(QStringList, switchCalls);
    QFETCH(QString, reopenRange);
    writeResource(kImage);
    // With -1 the setter is skipped altogether, which tests the bridge's own default rather than a
    // language passed in.
    if (before >= 0)
        m_input->setHandWriteLanguage(before);
    QVERIFY(g_engine.calls.isEmpty()); // nothing reaches an engine that is not running
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    // The range is the last call of the start-up, so last() picks it out whatever comes before it.
    QCOMPARE(g_engine.calls.last(), initRange);
    g_engine.calls.clear();
    m_input->setHandWriteLanguage(after);
    QCOMPARE(g_engine.calls, switchCalls);
    m_input->handWriteRelease();
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    // The language set while the pad was open has to outlive the release and be used by the next
    // start.
    QCOMPARE(g_engine.calls.last(), reopenRange);
}

// A point with d = 0 begins a stroke, and each stroke is closed by (-1, -1), the last one
// included. Without points there is no separator either, so the count is 0.
void TestHandWriteBridge::inkLayout_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<QList<QPoint>>("ink");

    const QPoint up(-1, -1);
    QTest::newRow("one stroke") << "10,20,0;11,22,1" << QList<QPoint>{{10, 20}, {11, 22}, up};
    QTest::newRow("two strokes") << "10,20,0;11,22,1;30,40,0;31,41,1;32,42,1"
                                 << QList<QPoint>{{10, 20}, {11, 22}, up, {30, 40}, {31, 41}, {32, 42}, up};
    QTest::newRow("a single tap") << "5,6,0" << QList<QPoint>{{5, 6}, up};
    QTest::newRow("no points") << "" << QList<QPoint>();
    // Values wrap modulo 65536 into the signed 16-bit range: 70000 - 65536 = 4464, 40000 - 65536 =
    // -25536, and 65536 becomes 0. The two limits -32768 and 32767 pass unchanged.
    QTest::newRow("coordinates cut to 16 bits")
        << "70000,-70000,0;40000,65536,1;-32768,32767,1"
        << QList<QPoint>{{4464, -4464}, {-25536, 0}, {-32768, 32767}, up};
    QTest::newRow("nothing scaled") << "0,0,0;1024,768,1" << QList<QPoint>{{0, 0}, {1024, 768}, up};

    // More points than the engine reads (1024): all of them are handed over, it takes the first.
    QString many;
    QList<QPoint> manyInk;
    // A stroke starts at every hundredth point, from 0 to 1400. At i = 100 the ink gets a
    // separator and then (100, 20). No separator precedes the very first point, so the total is
    // 1500 points plus 15 separators, 1515 entries.
    for (int i = 0; i < 1500; ++i) {
        many += QStringLiteral("%1,%2,%3;").arg(i % 300).arg(i / 5).arg(i % 100 ? 1 : 0);
        if (i && i % 100 == 0)
            manyInk << up;
        manyInk << QPoint(i % 300, i / 5);
    }
    manyInk << up;
    QTest::newRow("1500 points in 15 strokes") << many << manyInk;
}

void TestHandWriteBridge::inkLayout()
{
    QFETCH(QString, points);
    QFETCH(QList<QPoint>, ink);

    writeResource(kImage);
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    addPoints(m_input, points);
    m_input->handWriteRecognize();
    QCOMPARE(g_engine.count, ink.size());
    QCOMPARE(g_engine.ink, ink);
    // The bridge asks for at most 8 candidates, however much ink there is.
    QCOMPARE(g_engine.max, 8);
    QVERIFY(g_engine.resultZeroed);
}

void TestHandWriteBridge::inkSurvivesRecognitionAndIsCleared()
{
    // Points collected while the engine is down count as well.
    addPoints(m_input, "10,20,0;11,22,1");
    writeResource(kImage);
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    m_input->handWriteRecognize();
    QCOMPARE(g_engine.ink, (QList<QPoint>{{10, 20}, {11, 22}, {-1, -1}}));

    // The closing separator is gone again: the stroke goes on.
    addPoints(m_input, "12,23,1");
    m_input->handWriteRecognize();
    QCOMPARE(g_engine.ink, (QList<QPoint>{{10, 20}, {11, 22}, {12, 23}, {-1, -1}}));
    // Not dragging, so a new stroke begins: now the separator after (12, 23) stays in the ink, and
    // a second one closes the tap.
    addPoints(m_input, "50,50,0");
    m_input->handWriteRecognize();
    QCOMPARE(g_engine.ink, (QList<QPoint>{{10, 20}, {11, 22}, {12, 23}, {-1, -1}, {50, 50}, {-1, -1}}));

    m_input->clearHandWritePoint();
    m_input->handWriteRecognize();
    QCOMPARE(g_engine.count, 0);
    addPoints(m_input, "7,8,0");
    m_input->handWriteRecognize();
    // The first point after a clear must not be preceded by a separator, even though points had
    // been collected before it.
    QCOMPARE(g_engine.ink, (QList<QPoint>{{7, 8}, {-1, -1}}));
}

void TestHandWriteBridge::candidates_data()
{
    QTest::addColumn<bool>("engineUp");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("failureLogged");

    // Eight is the most the bridge asks for. Each of these characters is a single UTF-16 unit, so
    // iterating by QChar yields one list entry and one engine code apiece.
    const QString eight = QString::fromUtf8("中申甲由电田目旦");
    QStringList eightList;
    for (const QChar c : eight)
        eightList << QString(c);
    QTest::newRow("candidates best first") << true << 3 << QString::fromUtf8("中申甲")
                                           << QStringList{QString::fromUtf8("中"), QString::fromUtf8("申"), QString::fromUtf8("甲")}
                                           << false;
    QTest::newRow("eight candidates") << true << 8 << eight << eightList << false;
    QTest::newRow("a letter and a digit") << true << 2 << "a4" << QStringList{"a", "4"} << false;
    // Zero candidates is a normal answer and is not logged. Only a negative return, as in the next
    // two rows, counts as a failure.
    QTest::newRow("nothing recognised") << true << 0 << "" << QStringList() << false;
    QTest::newRow("the engine rejects the ink") << true << -3 << "" << QStringList() << true;
    QTest::newRow("the engine is not initialised") << false << 0 << "" << QStringList() << true;
}

void TestHandWriteBridge::candidates()
{
    QFETCH(bool, engineUp);
    QFETCH(int, result);
    QFETCH(QString, codes);
    QFETCH(QStringList, list);
    QFETCH(bool, failureLogged);

    if (engineUp) {
        writeResource(kImage);
        QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    }
    // A previous recognition's entries are replaced.
    addPoints(m_input, "10,20,0;11,22,1");
    g_engine.codes = {u'x', u'y'};
    g_engine.recognizeResult = engineUp ? 2 : 0;
    m_input->handWriteRecognize();

    g_engine.codes.clear();
    for (const QChar c : codes)
        g_engine.codes.push_back(c.unicode());
    g_engine.recognizeResult = result;
    // With the engine down the first recognition already logs its failure. Clearing here leaves
    // just the line of the call under test.
    g_engine.syslogLines.clear();
    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->handWriteRecognize();

    QCOMPARE(changed.count(), 1);
    // The signal's argument tells which list changed: 3 after a recognition, 4 after a prediction.
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
    QCOMPARE(listTexts(m_input->getHandWriteAlternateList()), list);
    // value(0) gives an empty string for an empty list, so the first candidate must be cleared
    // along with the list.
    QCOMPARE(m_input->getHandWrite_frist(), list.value(0));
    QCOMPARE(g_engine.syslogLines,
             failureLogged ? QStringList{"[hmi][handWrite] iHCR_Recognize failed.\n"} : QStringList());
}

void TestHandWriteBridge::selectionTypesAndPredicts_data()
{
    QTest::addColumn<QString>("hanzi");
    QTest::addColumn<QString>("temp");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("predicted");
    QTest::addColumn<QStringList>("list");

    const QString zhong = QString::fromUtf8("中");
    QTest::newRow("character after the text before it")
        << zhong << "ab" << 3 << QString::fromUtf8("ab中") << true
        << QStringList{QString::fromUtf8("国"), QString::fromUtf8("心"), QString::fromUtf8("间")};
    QTest::newRow("no text before it") << zhong << "" << 2 << zhong << true
                                       << QStringList{QString::fromUtf8("国"), QString::fromUtf8("心")};
    QTest::newRow("no prediction") << zhong << "" << 0 << zhong << true << QStringList();
    QTest::newRow("prediction fails") << zhong << "" << -1 << zhong << true << QStringList();
    // The whole text is typed, but the prediction gets one unit of context, the first character
    // rather than the last.
    QTest::newRow("two characters: the first is the context")
        << QString::fromUtf8("中国") << "" << 1 << QString::fromUtf8("中国") << true << QStringList{QString::fromUtf8("国")};
    // With nothing chosen the text before it is still typed, yet the engine is not asked. The
    // scripted result of 3 must have no effect: the list is emptied and its signal still comes.
    QTest::newRow("nothing chosen") << "" << "ab" << 3 << "ab" << false << QStringList();
}

void TestHandWriteBridge::selectionTypesAndPredicts()
{
    QFETCH(QString, hanzi);
    QFETCH(QString, temp);
    QFETCH(int, result);
    QFETCH(QString, typed);
    QFETCH(bool, predicted);
    QFETCH(QStringList, list);

    QQmlComponent component(m_qml);
    component.setData("import QtQuick 2.0\nTextInput { width: 300; height: 40 }", QUrl());
    QScopedPointer<QQuickItem> field(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY(field);
    field->setParentItem(m_window->contentItem());
    field->setFocus(true);
    // Makes this real text field the target that the selection types into, so the test reads the
    // outcome from its text property.
    m_input->setTextInputHandle(field.data());

    writeResource(kImage);
    QCOMPARE(m_input->handWriteInit(0, 300, 0, 300), 0);
    // The previous predictions are replaced.
    g_engine.codes = {u'x'};
    g_engine.predictResult = 1;
    QString first = QStringLiteral("x");
    // Puts an "x" into the prediction list, and the rows with an empty expected list then prove
    // that it goes away. The typed text, the calls and the context are reset below, as this
    // selection leaves traces in all three.
    m_input->setSelectedHandWriteHanzi(first, QString());
    field->setProperty("text", QString());
    g_engine.calls.clear();
    g_engine.context = 0;

    // All three codes are written on every prediction, and predictResult decides how many count:
    // with 2, only 国 and 心 may be listed.
    g_engine.codes = {u'国', u'心', u'间'};
    g_engine.predictResult = result;
    QSignalSpy changed(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->setSelectedHandWriteHanzi(hanzi, temp);

    QCOMPARE(field->property("text").toString(), typed);
    QCOMPARE(g_engine.calls, predicted ? QStringList{"Predict 1 8"} : QStringList());
    QCOMPARE(g_engine.context, static_cast<unsigned short>(predicted ? hanzi.at(0).unicode() : 0));
    QVERIFY(g_engine.resultZeroed);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 4);
    QCOMPARE(listTexts(m_input->getHandWritePredictList()), list);
    // The field is destroyed at the end of this scope, so the input core must let go of it first.
    m_input->setTextInputHandle(nullptr);
}

QTEST_MAIN(TestHandWriteBridge)
#include "tst_handwritebridge.moc"
