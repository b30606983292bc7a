// The keyboard recognition SDK on the word resources the build staged under HMI_ROOT_PREFIX:
// start-up checks, sessions, recognition (completions, corrections, casing; pinyin keys) and result ownership.
#include "hci_keyboard.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A start-up string that is accepted as it stands, so tests of later steps can get past hci_init.
// damagedResource starts with it under a root that holds only etc/keyboard, so a root without a
// log folder must not stop start-up.
const char* const kValidInit =
    "developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27a4,appKey=c9f0b7e3,cloudUrl=https://kb-cloud.invalid/,"
    "authPath=/etc/keyboard/,logFileSize=500,logLevel=5,logFilePath=/var/log/,logFileCount=10";
// A session finds its words in this folder, under its own prefix followed by kb_words.dat:
// english_ leads to english_kb_words.dat. The folder is looked up beneath HMI_ROOT_PREFIX, which
// is how the damage tests put their own files in place.
const char* const kKbInit = "capkey=kb.local.recog,datapath=/etc/keyboard/";

// A candidate copied out of the SDK's result, so it stays readable after hci_kb_free_recog_result
// has cleared the list it came from.
struct Item {
    QString text;
    // The weight the list is ordered by: a higher score stands nearer the front, and equal scores
    // may follow each other.
    unsigned int score;
    // Compared as a whole value, so an additional bit fails a test just as a missing one does. 0
    // marks a plain completion or, for pinyin, a candidate from the decoder.
    unsigned int flags;
};

} // namespace

// Lets the error code travel in a QVariant, which addColumn and QFETCH need for the "code"
// columns. It has to stand outside the unnamed namespace and before the first use of the type in a
// column.
Q_DECLARE_METATYPE(HCI_ERR_CODE)

class TestHciKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function, and again for each row of a
    // _data slot, so no row inherits a running SDK from the one before.
    void init();
    void cleanup();

    void initRefused_data();
    void initRefused();
    void startUpOrder();
    void sessionIds();
    void sessionRefused_data();
    void sessionRefused();
    void recognise_data();
    void recognise();
    void pinyin_data();
    void pinyin();
    void recogniseRefused();
    void resultsFreed();
    void damagedResource_data();
    void damagedResource();
    void damagedPairs();

private:
    // Recognises typed in a new session of prefix; fails the test on an error.
    QList<Item> recognise(const char* prefix, const char* mode, const QByteArray& typed);
    int startSession(const char* prefix);

    // The staging root as found before the test. damagedResource and damagedPairs point the
    // variable at a temporary folder, and cleanup needs this copy to point it back.
    QByteArray m_rootPrefix;
};

// Reading the variable anew for each test works only because cleanup has restored it. An empty
// value fails here, before a test could look for resources in the system's own folders.
void TestHciKeyboard::init()
{
    m_rootPrefix = qgetenv("HMI_ROOT_PREFIX");
    QVERIFY2(!m_rootPrefix.isEmpty(), "the test runs with the build's staging folder as root prefix");
}

// Runs even when a check has left a test half way, so it must cope with any state of the SDK.
void TestHciKeyboard::cleanup()
{
    // The code returned is ignored on purpose: after a refused start-up, or a test that released
    // the SDK itself, it is HCI_ERR_SYS_NOT_INIT, which is no failure here.
    hci_release();
    qputenv("HMI_ROOT_PREFIX", m_rootPrefix);
}

// Starts a session for the prefix on an SDK that is already up and returns its id. On a refusal it
// logs the code with its text and returns -1, which no successful start gives, as ids count from
// 1.
int TestHciKeyboard::startSession(const char* prefix)
{
    int id = -1;
    // The blank before the equals sign goes through the SDK's parser in each test that uses this
    // helper, so setting names must be accepted with blanks around them. The prefix is appended as
    // it is: a comma in it would begin another setting.
    const QByteArray config = QByteArray("capkey=kb.local.recog,resPrefix =") + prefix;
    const HCI_ERR_CODE code = hci_kb_session_start(config.constData(), &id);
    if (code != HCI_ERR_NONE)
        qWarning("session %s: %d %s", prefix, code, hci_get_error_info(code));
    return code == HCI_ERR_NONE ? id : -1;
}

// Brings the SDK up, recognises once and leaves the SDK running for cleanup to release. It
// therefore works once per test: a second call would get HCI_ERR_SYS_ALREADY_INIT from hci_init
// and return an empty list. Errors also end in an empty list, which callers that expect candidates
// turn into a failure with their own check.
QList<Item> TestHciKeyboard::recognise(const char* prefix, const char* mode, const QByteArray& typed)
{
    QList<Item> items;
    if (hci_init(kValidInit) != HCI_ERR_NONE || hci_kb_init(kKbInit) != HCI_ERR_NONE)
        return items;
    const int id = startSession(prefix);
    // The query record wants a writable pointer, so it gets a copy; data() detaches that copy and
    // leaves the caller's bytes alone. The copy must outlive the call to hci_kb_recog.
    QByteArray query = typed;
    // The braces zero the reserved fields too, and that matters: recogniseRefused shows that a
    // reserved field other than 0 is refused with HCI_ERR_PARAM_INVALID.
    KB_RECOG_QUERY queryInfo = {};
    queryInfo.pszQuery = query.data();
    KB_RECOG_RESULT result = {};
    const HCI_ERR_CODE code = hci_kb_recog(id, mode, &queryInfo, &result);
    if (code != HCI_ERR_NONE) {
        qWarning("recognition of %s: %d %s", typed.constData(), code, hci_get_error_info(code));
        return items;
    }
    for (unsigned int i = 0; i < result.uiResultItemCount; ++i) {
        const KB_RECOG_RESULT_ITEM& item = result.psResultItemList[i];
        items.append({QString::fromUtf8(item.pszResult), item.uiScore, item.uiFlags});
    }
    // Comes after the loop because the texts belong to the result until here; fromUtf8 has made
    // copies of them by now.
    hci_kb_free_recog_result(&result);
    return items;
}

void TestHciKeyboard::initRefused_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<HCI_ERR_CODE>("code");
    // Ends in a comma, as rest below begins with one, so a row only puts its cloudUrl setting
    // between the two. With nothing after the equals sign, as in "cloud url missing", the value is
    // empty but the string is still well formed.
    const QByteArray keys = "developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27a4,appKey=c9f0b7e3,";
    const QByteArray rest = ",authPath=/etc/keyboard/";
    QTest::newRow("empty") << QByteArray() << HCI_ERR_DEVELOPER_KEY_INVALID;
    QTest::newRow("developer key missing")
        << QByteArray("appKey=c9f0b7e3,cloudUrl=https://kb-cloud.invalid/" + rest) << HCI_ERR_DEVELOPER_KEY_INVALID;
    QTest::newRow("developer key short")
        << QByteArray("developerKey=7ac0f13b95d24e8c,appKey=c9f0b7e3,cloudUrl=https://kb-cloud.invalid/" + rest)
        << HCI_ERR_DEVELOPER_KEY_INVALID;
    // The right length of 32 characters, but the last is a g, so only a check of the digits
    // themselves can refuse it. The row before has 16 valid digits and fails on length alone.
    QTest::newRow("developer key not hexadecimal")
        << QByteArray("developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27ag,appKey=c9f0b7e3,cloudUrl=https://kb-cloud.invalid/"
                      + rest)
        << HCI_ERR_DEVELOPER_KEY_INVALID;
    QTest::newRow("app key missing")
        << QByteArray("developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27a4,cloudUrl=https://kb-cloud.invalid/" + rest)
        << HCI_ERR_APP_KEY_INVALID;
    // All nine characters are hexadecimal digits, one more than in the accepted key, so the length
    // is the only thing wrong.
    QTest::newRow("app key of 9 digits")
        << QByteArray("developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27a4,appKey=c9f0b7e31,cloudUrl=https://kb-cloud.invalid/"
                      + rest)
        << HCI_ERR_APP_KEY_INVALID;
    QTest::newRow("cloud url missing") << QByteArray(keys + "cloudUrl=" + rest) << HCI_ERR_CLOUD_URL_INVALID;
    QTest::newRow("cloud url not http") << QByteArray(keys + "cloudUrl=ftp://kb-cloud.invalid/" + rest)
                                        << HCI_ERR_CLOUD_URL_INVALID;
    QTest::newRow("cloud url without host") << QByteArray(keys + "cloudUrl=https://" + rest)
                                            << HCI_ERR_CLOUD_URL_INVALID;
    QTest::newRow("auth folder missing")
        << QByteArray(keys + "cloudUrl=https://kb-cloud.invalid/,authPath=/no/such/folder/") << HCI_ERR_PATH_INVALID;
    // authPath is given here and again in rest. A repeated setting refuses the whole string;
    // neither the first nor the last value wins.
    QTest::newRow("setting smuggled twice")
        << QByteArray(keys + "cloudUrl=https://kb-cloud.invalid/,authPath=/tmp/" + rest) << HCI_ERR_CONFIG_INVALID;
    // The form of the string is judged before its contents: the developer key is missing here as
    // well, yet the answer is HCI_ERR_CONFIG_INVALID and not HCI_ERR_DEVELOPER_KEY_INVALID.
    QTest::newRow("pair without value sign") << QByteArray("developerKey") << HCI_ERR_CONFIG_INVALID;
    // The rest of the string is valid, so the refusal can only come from the unknown name, which
    // has a code of its own, apart from malformed text.
    QTest::newRow("unknown setting") << QByteArray(keys + "cloudUrl=https://kb-cloud.invalid/" + rest + ",colour=red")
                                     << HCI_ERR_CONFIG_UNSUPPORTED;
    QTest::newRow("log size not a number")
        << QByteArray(keys + "cloudUrl=https://kb-cloud.invalid/" + rest + ",logFileSize=big") << HCI_ERR_CONFIG_INVALID;
}

void TestHciKeyboard::initRefused()
{
    QFETCH(QByteArray, config);
    QFETCH(HCI_ERR_CODE, code);
    // The "empty" row must arrive as an empty string and not as a null pointer: startUpOrder
    // expects HCI_ERR_CONFIG_INVALID for null, while this row expects
    // HCI_ERR_DEVELOPER_KEY_INVALID.
    QCOMPARE(hci_init(config.isNull() ? "" : config.constData()), code);
    const QByteArray description = hci_get_error_info(code);
    QVERIFY(!description.isEmpty());
    // Compares the characters, not the pointers, so a refusal code described with the text of
    // success fails here.
    QVERIFY(description != hci_get_error_info(HCI_ERR_NONE));
    // A refused start-up leaves the SDK down.
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_SYS_NOT_INIT);
    QCOMPARE(hci_release(), HCI_ERR_SYS_NOT_INIT);
}

// Walks one SDK through its states: down, up, keyboard part up, released, up again. Each step
// depends on the state the line before has left, so the order of the lines is the test.
void TestHciKeyboard::startUpOrder()
{
    QCOMPARE(hci_init(nullptr), HCI_ERR_CONFIG_INVALID);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_SYS_NOT_INIT);
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_init(kValidInit), HCI_ERR_SYS_ALREADY_INIT);
    int id = 0;
    // Between hci_init and hci_kb_init the SDK has its own code for this, distinct from
    // HCI_ERR_SYS_NOT_INIT, which tells callers which of the two steps they left out.
    QCOMPARE(hci_kb_session_start("capkey=kb.local.recog,resPrefix=english_", &id), HCI_ERR_KB_NOT_INIT);
    QCOMPARE(hci_kb_init("capkey=kb.cloud.recog,datapath=/etc/keyboard/"), HCI_ERR_CAPKEY_NOT_SUPPORTED);
    QCOMPARE(hci_kb_init("capkey=kb.local.recog,datapath=/no/such/folder/"), HCI_ERR_PATH_INVALID);
    // Succeeds only if the two refused attempts above have left the keyboard part down; had one of
    // them half started it, this would answer HCI_ERR_KB_ALREADY_INIT.
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_KB_ALREADY_INIT);
    // This session is left running on purpose: its id 1 is tried again after the release and
    // restart below, where it must no longer be known.
    QCOMPARE(startSession("english_"), 1);
    QCOMPARE(hci_release(), HCI_ERR_NONE);
    QCOMPARE(hci_release(), HCI_ERR_SYS_NOT_INIT);
    // Release ends the sessions with the SDK.
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_session_stop(1), HCI_ERR_SESSION_INVALID);
}

// Ids are handed out from 1, and the lowest free one is used again. With 1 and 2 running, stopping
// 1 makes the next session 1 once more, while 2 goes on.
void TestHciKeyboard::sessionIds()
{
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    QCOMPARE(startSession("english_"), 1);
    // The blank in front of the prefix must be trimmed from the value, or no resource file would
    // match it.
    QCOMPARE(startSession(" viet_"), 2);
    QCOMPARE(hci_kb_session_stop(1), HCI_ERR_NONE);
    QCOMPARE(hci_kb_session_stop(1), HCI_ERR_SESSION_INVALID);
    QCOMPARE(hci_kb_session_stop(0), HCI_ERR_SESSION_INVALID);
    QCOMPARE(startSession("viet_"), 1);

    // An unknown or stopped session recognises nothing and leaves no result to free.
    QByteArray query = "th";
    KB_RECOG_QUERY queryInfo = {};
    queryInfo.pszQuery = query.data();
    // Filled with a pointer that is no item list and a count of 7, so the two checks after the
    // call prove that a refused recognition clears the record. Left as it is, it would lead a
    // caller to free memory the SDK never gave out.
    KB_RECOG_RESULT result = {reinterpret_cast<KB_RECOG_RESULT_ITEM*>(&query), 7};
    QCOMPARE(hci_kb_recog(99, "inputmode=auto", &queryInfo, &result), HCI_ERR_SESSION_INVALID);
    QVERIFY(!result.psResultItemList);
    QCOMPARE(result.uiResultItemCount, 0u);
    QCOMPARE(hci_kb_session_stop(2), HCI_ERR_NONE);
    QCOMPARE(hci_kb_recog(2, "inputmode=auto", &queryInfo, &result), HCI_ERR_SESSION_INVALID);
    QCOMPARE(hci_kb_recog(0, "inputmode=auto", &queryInfo, &result), HCI_ERR_SESSION_INVALID);
}

void TestHciKeyboard::sessionRefused_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<HCI_ERR_CODE>("code");
    QTest::newRow("unknown language") << QByteArray("capkey=kb.local.recog,resPrefix=klingon_") << HCI_ERR_RESOURCE_MISSING;
    // Followed literally, this path leads out of the data folder and back into it, to an English
    // file that does exist. Only a check of the prefix itself can refuse it, and it is reported
    // just like a missing resource.
    QTest::newRow("prefix leaving the data folder")
        << QByteArray("capkey=kb.local.recog,resPrefix=../keyboard/english_") << HCI_ERR_RESOURCE_MISSING;
    QTest::newRow("no prefix") << QByteArray("capkey=kb.local.recog") << HCI_ERR_RESOURCE_MISSING;
    QTest::newRow("other capability") << QByteArray("capkey=kb.cloud.recog,resPrefix=english_")
                                      << HCI_ERR_CAPKEY_NOT_SUPPORTED;
    // What startSession would build from a prefix with a comma in it: capkey then occurs twice,
    // and the repeat refuses the string as a repeated authPath does in hci_init.
    QTest::newRow("setting smuggled in the prefix")
        << QByteArray("capkey=kb.local.recog,resPrefix =english_,capkey=other") << HCI_ERR_CONFIG_INVALID;
}

void TestHciKeyboard::sessionRefused()
{
    QFETCH(QByteArray, config);
    QFETCH(HCI_ERR_CODE, code);
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    int id = -1;
    QCOMPARE(hci_kb_session_start(config.constData(), &id), code);
    // A refused start must leave the caller's id untouched, so -1 still means no session.
    QCOMPARE(id, -1);
}

void TestHciKeyboard::recognise_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("expected"); // a candidate that must be listed
    QTest::addColumn<int>("position");     // where it must stand (-1: anywhere)
    QTest::addColumn<unsigned int>("flags");

    // A completion carries no flag at all. Exact and corrected are told apart by what was typed,
    // not by where the candidate stands in the list.
    const unsigned int completion = 0, exact = KB_RESULT_FLAG_EXACT, corrected = KB_RESULT_FLAG_CORRECTED;
    QTest::newRow("completion by frequency") << QByteArray("english_") << QByteArray("inputmode=auto")
                                             << QByteArray("th") << "the" << 0 << completion;
    QTest::newRow("typed word before a more frequent completion")
        << QByteArray("english_") << QByteArray("inputmode=auto") << QByteArray("an") << "an" << 0 << exact;
    // Together with the row above this fixes the order for "an": the typed word itself at 0, then
    // "and" as the first longer word at 1.
    QTest::newRow("longer completion") << QByteArray("english_") << QByteArray("inputmode=auto")
                                       << QByteArray("an") << "and" << 1 << completion;
    QTest::newRow("mistyped h as g") << QByteArray("english_") << QByteArray("inputmode=auto")
                                     << QByteArray("tge") << "the" << 0 << corrected;
    QTest::newRow("mistyped t as y") << QByteArray("english_") << QByteArray("inputmode=auto")
                                     << QByteArray("yhe") << "the" << 0 << corrected;
    // One swap of neighbours, r and o, makes "world" of "wrold"; taken as replaced letters it
    // would be two edits.
    QTest::newRow("two letters swapped") << QByteArray("english_") << QByteArray("inputmode=auto")
                                         << QByteArray("wrold") << "world" << 0 << corrected;
    QTest::newRow("a letter left out") << QByteArray("english_") << QByteArray("inputmode=auto")
                                       << QByteArray("goverment") << "government" << 0 << corrected;
    QTest::newRow("two letters, a letter left out") << QByteArray("english_") << QByteArray("inputmode=auto")
                                                    << QByteArray("nt") << "not" << 0 << corrected;
    QTest::newRow("a doubled letter typed once") << QByteArray("english_") << QByteArray("inputmode=auto")
                                                 << QByteArray("ocurred") << "occurred" << 0 << corrected;
    QTest::newRow("a letter typed three times") << QByteArray("english_") << QByteArray("inputmode=auto")
                                                << QByteArray("helllo") << "hello" << 0 << corrected;
    QTest::newRow("a neighbouring key typed as well") << QByteArray("english_") << QByteArray("inputmode=auto")
                                                      << QByteArray("peoplke") << "people" << 0 << corrected;
    QTest::newRow("ie for ei") << QByteArray("english_") << QByteArray("inputmode=auto")
                               << QByteArray("recieve") << "receive" << 0 << corrected;
    QTest::newRow("one vowel for another") << QByteArray("english_") << QByteArray("inputmode=auto")
                                           << QByteArray("definately") << "definitely" << 0 << corrected;
    // "then" is "tehn" with e and h swapped, four letters for four. It must come before longer
    // words that the same letters could begin after a correction.
    QTest::newRow("same-length correction before completions")
        << QByteArray("english_") << QByteArray("inputmode=auto") << QByteArray("tehn") << "then" << 0 << corrected;
    QTest::newRow("lower-case word before its capitalised form")
        << QByteArray("english_") << QByteArray("inputmode=auto") << QByteArray("qieen") << "queen" << 0 << corrected;
    // A correction and a completion at once: c is the key beside v, which gives "gov", and that
    // begins "government". Many words may fit so short a start, so any place in the list will do.
    QTest::newRow("corrected completion") << QByteArray("english_") << QByteArray("inputmode=auto")
                                          << QByteArray("goc") << "government" << -1 << corrected;
    // Two edits in one word: o and r are swapped and the n before m is left out. The word must
    // still come first.
    QTest::newRow("heavy misspelling") << QByteArray("english_") << QByteArray("inputmode=auto")
                                       << QByteArray("enviorment") << "environment" << 0 << corrected;
    QTest::newRow("russian letter left out") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                             << QByteArray("хоршо") << "хорошо" << 0 << corrected;
    // Case alone does not make a correction: "paris" counts as the exact word and is shown with
    // the capital of the word list.
    QTest::newRow("auto keeps the list's case") << QByteArray("english_") << QByteArray("inputmode=auto")
                                                << QByteArray("paris") << "Paris" << 0 << exact;
    QTest::newRow("auto capital first") << QByteArray("english_") << QByteArray("inputmode=auto")
                                        << QByteArray("Th") << "The" << 0 << completion;
    QTest::newRow("auto all capitals") << QByteArray("english_") << QByteArray("inputmode=auto")
                                       << QByteArray("TH") << "THE" << 0 << completion;
    QTest::newRow("empty mode is auto") << QByteArray("english_") << QByteArray("")
                                        << QByteArray("Th") << "The" << 0 << completion;
    QTest::newRow("upper") << QByteArray("english_") << QByteArray("inputmode=upper")
                           << QByteArray("th") << "THE" << 0 << completion;
    QTest::newRow("lower") << QByteArray("english_") << QByteArray("inputmode=lower")
                           << QByteArray("TH") << "the" << 0 << completion;
    // Lower mode changes the list's own capital as well, unlike auto mode above, but the word
    // stays an exact match.
    QTest::newRow("lower of a capitalised word") << QByteArray("english_") << QByteArray("inputmode=lower")
                                                 << QByteArray("paris") << "paris" << 0 << exact;
    QTest::newRow("russian word") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                  << QByteArray("хорошо") << "хорошо" << 0 << exact;
    QTest::newRow("russian neighbouring key") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                              << QByteArray("хорошл") << "хорошо" << 0 << corrected;
    QTest::newRow("russian з for х, the key beyond p") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                                       << QByteArray("зорошо") << "хорошо" << 0 << corrected;
    QTest::newRow("russian letters swapped") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                             << QByteArray("хоршоо") << "хорошо" << 0 << corrected;
    // Both letters lead to the same entry, so typing ё is an exact match, and the text shown is
    // the list's spelling with е.
    QTest::newRow("russian ё and е one key") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                             << QByteArray("ещё") << "еще" << 0 << exact;
    QTest::newRow("russian capital first") << QByteArray("russian_") << QByteArray("inputmode=auto")
                                           << QByteArray("Моск") << "Москва" << -1 << completion;
    // Letters typed without marks still match the marked word exactly. Several words may share
    // those bare letters, so only its presence is required; the next row types the marks and
    // expects it first.
    QTest::newRow("viet without marks") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                        << QByteArray("nguoi") << "người" << -1 << exact;
    QTest::newRow("viet marks typed come first") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                 << QByteArray("người") << "người" << 0 << exact;
    QTest::newRow("viet capitalised") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                      << QByteArray("Viê") << "Việt" << -1 << completion;
    QTest::newRow("viet upper") << QByteArray("viet_") << QByteArray("inputmode=upper")
                                << QByteArray("đi") << "ĐI" << 0 << exact;
    // The doubled e stands for ê, and the s at the end, behind the consonants, sets the tone on
    // it: tieengs becomes tiếng. The result is exact, since the keys spell the word in full.
    QTest::newRow("viet telex keys, tone last") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                << QByteArray("tieengs") << "tiếng" << 0 << exact;
    QTest::newRow("viet composed letters, tone last") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                      << QByteArray("tiêngs") << "tiếng" << 0 << exact;
    QTest::newRow("viet tone before the final consonant") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                          << QByteArray("vieejt") << "việt" << 0 << exact;
    // A single w after "uo" puts the horn on both vowels, giving ươ, and the final f adds the
    // falling tone: nguowif becomes người.
    QTest::newRow("viet horn on both of uo") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                             << QByteArray("nguowif") << "người" << 0 << exact;
    // Each mark is typed on its own here: dd is đ, uw is ư, ow is ơ, and f sets the tone over the
    // whole syllable, giving đường.
    QTest::newRow("viet dd") << QByteArray("viet_") << QByteArray("inputmode=auto")
                             << QByteArray("dduwowngf") << "đường" << 0 << exact;
    // b is the key beside n. The s must still be read as a tone although the letters before it
    // form no word until the b is corrected.
    QTest::newRow("viet mistyped key, tone last") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                  << QByteArray("tiêbgs") << "tiếng" << -1 << corrected;
    QTest::newRow("viet mistyped v as b") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                          << QByteArray("biet") << "viết" << -1 << corrected;
    // the vowel mistyped, the tone key last still sets the tone the corrections are ranked by
    // r is a tone key, but "tr" begins words: the letters stand
    QTest::newRow("viet tr is no tone") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                        << QByteArray("tr") << "trống" << -1 << completion;
    QTest::newRow("viet mistyped vowel, tone last") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                    << QByteArray("thwns") << "thán" << 0 << corrected;
    // rấy is no word: a neighbouring key (y for t) keeps the tone typed, other marks (rây) do not
    QTest::newRow("viet tone typed kept over the letters") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                                           << QByteArray("râys") << "rất" << 0 << corrected;
    // the marks typed so far, the tone yet to come: still the word typed, not a correction
    QTest::newRow("viet tone yet to come") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                           << QByteArray("nhât") << "nhất" << -1 << exact;
    // words of the same letters by their counts in Vietnamese text, not alphabetically
    QTest::newRow("viet by counts") << QByteArray("viet_") << QByteArray("inputmode=auto")
                                    << QByteArray("nay") << "này" << 0 << exact;
}

// The test proper; the overload with parameters does the recognising. Beyond the expected
// candidate it checks rules that hold for any list: at most 24 items, no text twice, scores that
// do not rise.
void TestHciKeyboard::recognise()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, typed);
    QFETCH(QString, expected);
    QFETCH(int, position);
    QFETCH(unsigned int, flags);

    const QList<Item> items = recognise(prefix.constData(), mode.constData(), typed);
    QVERIFY(!items.isEmpty());
    QVERIFY(items.size() <= 24);
    int found = -1;
    QSet<QString> texts;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].text == expected)
            found = i;
        QVERIFY2(!texts.contains(items[i].text), qPrintable("listed twice: " + items[i].text));
        texts.insert(items[i].text);
        // By weight: weights never rise down the list.
        if (i > 0)
            QVERIFY2(items[i - 1].score >= items[i].score, qPrintable(items[i].text));
    }
    QStringList listed;
    for (const Item& item : items)
        listed << item.text;
    // A position of -1 accepts any place. The check also guards the index below: when nothing was
    // found it ends the test before items[-1] could be read.
    QVERIFY2(found >= 0 && (position < 0 || found == position),
             qPrintable(expected + " at " + QString::number(found) + ": " + listed.join(QLatin1Char(' '))));
    QCOMPARE(items[found].flags, flags);
}

void TestHciKeyboard::pinyin_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("expected"); // a candidate that must be listed ("": no candidates)
    // An upper bound and not a position: 1 means first, 3 means one of the first three, and 24,
    // the longest list allowed, means anywhere.
    QTest::addColumn<int>("within");       // among the first this many
    QTest::addColumn<unsigned int>("flags");

    // 0 marks what the decoder put together or completed, such as single characters and split
    // sentences. A word whose key was typed in full is exact instead.
    const unsigned int fromDecoder = 0, exact = KB_RESULT_FLAG_EXACT, corrected = KB_RESULT_FLAG_CORRECTED;
    QTest::newRow("word") << QByteArray("zhongguo") << QStringLiteral("中国") << 1 << exact;
    QTest::newRow("character") << QByteArray("ni") << QStringLiteral("你") << 3 << fromDecoder;
    QTest::newRow("syllable completing to words") << QByteArray("zhong") << QStringLiteral("中国") << 24 << fromDecoder;
    // a syllable typed is its characters, not a mistyped word (阿訇 "ahong")
    QTest::newRow("syllable's character first") << QByteArray("zhong") << QStringLiteral("中") << 1 << fromDecoder;
    // 行 is read hang in this word but xing in others, so the key must come from the word as a
    // whole and not from the character alone.
    QTest::newRow("polyphonic character's other reading")
        << QByteArray("yinhang") << QStringLiteral("银行") << 1 << exact;
    // keyed by the reading the word uses, not the character's commonest
    QTest::newRow("polyphonic character in a name") << QByteArray("keshimier") << QStringLiteral("克什米尔") << 1
                                                    << exact;
    QTest::newRow("polyphonic character's rarer reading")
        << QByteArray("niuzaiku") << QStringLiteral("牛仔裤") << 1 << exact;
    QTest::newRow("polyphonic character in a verb") << QByteArray("youshui") << QStringLiteral("游说") << 2 << exact;
    QTest::newRow("typed in capitals") << QByteArray("ZhongGuo") << QStringLiteral("中国") << 1 << exact;
    QTest::newRow("sentence") << QByteArray("woaini") << QStringLiteral("我爱你") << 1 << fromDecoder;
    QTest::newRow("words as one string") << QByteArray("beijingdaxue") << QStringLiteral("北京大学") << 1 << exact;
    QTest::newRow("three words") << QByteArray("fuqinzoujinfangjian") << QStringLiteral("父亲走进房间") << 1
                                 << fromDecoder;
    // The first letters of the two syllables, zhong and guo, are enough, and the match is flagged
    // exact, whereas the rarer word for "nh" below is expected without a flag.
    QTest::newRow("initials") << QByteArray("zg") << QStringLiteral("中国") << 1 << exact;
    QTest::newRow("initials of a city") << QByteArray("bj") << QStringLiteral("北京") << 3 << exact;
    QTest::newRow("initials of a rarer word") << QByteArray("nh") << QStringLiteral("你好") << 24 << fromDecoder;
    QTest::newRow("words split by frequency") << QByteArray("zhongguorenmin") << QStringLiteral("中国人民") << 2
                                              << fromDecoder;
    QTest::newRow("one mistyped letter") << QByteArray("xhongguo") << QStringLiteral("中国") << 3 << corrected;
    // likelier than the split of the letters as typed (死昂山)
    QTest::newRow("one mistyped letter before a split") << QByteArray("siangshan") << QStringLiteral("香山") << 1
                                                        << corrected;
    // letters that key a word of their own (业务) may still be another word mistyped
    QTest::newRow("mistyped letter spelling another word") << QByteArray("yewu") << QStringLiteral("耶稣") << 24
                                                           << corrected;
    QTest::newRow("word typed before its mistyped neighbours") << QByteArray("yewu") << QStringLiteral("业务") << 1
                                                               << exact;
    // 白衣 is the likelier "baiyi": the split with its homophone is listed too
    QTest::newRow("split with a homophone") << QByteArray("baiyilunhuan") << QStringLiteral("白蚁轮换") << 24
                                            << fromDecoder;
    QTest::newRow("sentence of many words") << QByteArray("woaibeijingtiananmen") << QStringLiteral("我爱北京天安门")
                                            << 2 << fromDecoder;
    // Empty expected text makes pinyin() return before it looks at the last two columns, so their
    // values do not matter. The flags still have to be written 0u to match the column's unsigned
    // type.
    QTest::newRow("no syllable") << QByteArray("vvv") << QString() << 0 << 0u;
}

void TestHciKeyboard::pinyin()
{
    QFETCH(QByteArray, typed);
    QFETCH(QString, expected);
    QFETCH(int, within);
    QFETCH(unsigned int, flags);

    // Runs with upper mode throughout: the mode must neither disturb the lookup of the typed
    // letters nor change the Chinese text that comes back.
    const QList<Item> items = recognise("pinyin_", "inputmode=upper", typed);
    if (expected.isEmpty()) {
        // value(0) gives a blank item for an empty list, where an index would be out of range; the
        // message may be built even when the check passes.
        QVERIFY2(items.isEmpty(), qPrintable(items.value(0).text));
        return;
    }
    QVERIFY(!items.isEmpty() && items.size() <= 24);
    int found = -1;
    QSet<QString> texts;
    QStringList listed;
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        listed << item.text;
        if (item.text == expected)
            found = i;
        QVERIFY2(!texts.contains(item.text), qPrintable("listed twice: " + item.text));
        texts.insert(item.text);
        // Each candidate must consist of Chinese characters from U+4E00 to U+9FFF alone. Typed
        // letters left over from a split, or an empty text, fail here.
        QVERIFY2(item.text.contains(QRegularExpression(QStringLiteral("^[\\x{4e00}-\\x{9fff}]+$"))),
                 qPrintable(item.text));
    }
    QVERIFY2(found >= 0 && found < within, qPrintable(expected + " not among the first candidates: "
                                                      + listed.join(' ')));
    QCOMPARE(items[found].flags, flags);
}

void TestHciKeyboard::recogniseRefused()
{
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    const int id = startSession("english_");
    QByteArray query = "th";
    KB_RECOG_QUERY queryInfo = {};
    queryInfo.pszQuery = query.data();
    KB_RECOG_RESULT result = {};
    QCOMPARE(hci_kb_recog(id, "inputmode=title", &queryInfo, &result), HCI_ERR_CONFIG_UNSUPPORTED);
    QCOMPARE(hci_kb_recog(id, "inputmode=auto,colour=red", &queryInfo, &result), HCI_ERR_CONFIG_UNSUPPORTED);
    QCOMPARE(hci_kb_recog(id, "inputmode=auto", nullptr, &result), HCI_ERR_PARAM_INVALID);
    QCOMPARE(hci_kb_recog(id, "inputmode=auto", &queryInfo, nullptr), HCI_ERR_PARAM_INVALID);
    // The checks below change one thing at a time, so each refusal has a single cause; the
    // reserved field is set back to 0 before the query is made null.
    queryInfo.uiReserved[2] = 1;
    QCOMPARE(hci_kb_recog(id, "inputmode=auto", &queryInfo, &result), HCI_ERR_PARAM_INVALID);
    queryInfo.uiReserved[2] = 0;
    queryInfo.pszQuery = nullptr;
    QCOMPARE(hci_kb_recog(id, "inputmode=auto", &queryInfo, &result), HCI_ERR_PARAM_INVALID);
    // Nothing to recognise is no error: the list is empty.
    for (const QByteArray& nothing : {QByteArray(""), QByteArray("123"), QByteArray("--"), QByteArray(10000, 't')}) {
        query = nothing;
        // Fetched again in each round, because assigning to query gives it another buffer and the
        // earlier pointer may be stale.
        queryInfo.pszQuery = query.data();
        // This covers letters that are absent as well as far too many of them: 10000 times t also
        // gives an empty list and no error.
        QCOMPARE(hci_kb_recog(id, "inputmode=auto", &queryInfo, &result), HCI_ERR_NONE);
        QCOMPARE(result.uiResultItemCount, 0u);
        QVERIFY(!result.psResultItemList);
    }
}

void TestHciKeyboard::resultsFreed()
{
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    const int id = startSession("english_");
    QByteArray query = "wor";
    KB_RECOG_QUERY queryInfo = {};
    queryInfo.pszQuery = query.data();
    KB_RECOG_RESULT result = {};
    // A null mode is accepted here, unlike a null query or result, which recogniseRefused expects
    // to be turned down.
    QCOMPARE(hci_kb_recog(id, nullptr, &queryInfo, &result), HCI_ERR_NONE);
    QVERIFY(result.uiResultItemCount > 0);
    // The items belong to the caller until handed back, also past the SDK's end.
    QCOMPARE(hci_release(), HCI_ERR_NONE);
    // Reads the text after hci_release, so the items may not live in the session or in the loaded
    // resource; freeing them must work with the SDK down as well.
    QVERIFY(QByteArray(result.psResultItemList[0].pszResult).startsWith("wor"));
    QCOMPARE(hci_kb_free_recog_result(&result), HCI_ERR_NONE);
    QVERIFY(!result.psResultItemList);
    QCOMPARE(result.uiResultItemCount, 0u);
    // A cleared record may be handed back again; no record is an error.
    QCOMPARE(hci_kb_free_recog_result(&result), HCI_ERR_NONE);
    QCOMPARE(hci_kb_free_recog_result(nullptr), HCI_ERR_PARAM_INVALID);
}

// The number picks the case in damagedResource that spoils the image, so a new row needs a case of
// the same number there.
void TestHciKeyboard::damagedResource_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("truncated") << 0;
    QTest::newRow("wrong magic") << 1;
    QTest::newRow("offset past the pool") << 2;
    QTest::newRow("keys out of order") << 3;
    QTest::newRow("unknown version") << 4;
}

// Spoils one thing in a copy of the staged English words and starts a session on it. The cases
// rely on the layout: the magic at byte 0, the version at 4, the entry count at 8, then from byte
// 16 records of 12 bytes that begin with the key's offset.
void TestHciKeyboard::damagedResource()
{
    QFETCH(int, damage);
    QFile original(QString::fromLocal8Bit(m_rootPrefix) + QStringLiteral("/etc/keyboard/english_kb_words.dat"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray image = original.readAll();
    // Makes sure that the fixed positions written below lie inside the image; the staged file
    // itself is only read.
    QVERIFY(image.size() > 64);
    switch (damage) {
    case 0: image.chop(3); break;
    case 1: image[0] = 'X'; break;
    case 4: image[4] = 3; break;
    // Little-endian these four bytes are 0x7fffffff, or 2147483647, as the key offset of the first
    // entry. The value stays positive when read as signed, so only a comparison with the pool's
    // size can refuse it.
    case 2: image[16] = char(0xff); image[17] = char(0xff); image[18] = char(0xff); image[19] = char(0x7f); break;
    case 3: { // the key offsets of the first and the last entry swapped
        // The last record starts at 16 + (count - 1) * 12; with 3 entries that is byte 40. Both
        // offsets still point to real keys after the swap, so only a check of the key order can
        // notice it.
        const int count = qFromLittleEndian<qint32>(image.constData() + 8);
        for (int byte = 0; byte < 4; ++byte)
            std::swap(image.data()[16 + byte], image.data()[16 + (count - 1) * 12 + byte]);
        break;
    }
    }
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("etc/keyboard")));
    QFile damaged(root.path() + QStringLiteral("/etc/keyboard/english_kb_words.dat"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QCOMPARE(damaged.write(image), qint64(image.size()));
    // Closing writes out what is still buffered; otherwise the SDK could read a shorter file, and
    // each row would turn into the truncated one.
    damaged.close();

    // Set before hci_init so that the SDK's folders are found under the temporary root. Both
    // start-up calls are expected to succeed there: the damage shows only when a session asks for
    // the resource.
    qputenv("HMI_ROOT_PREFIX", root.path().toLocal8Bit());
    QCOMPARE(hci_init(kValidInit), HCI_ERR_NONE);
    QCOMPARE(hci_kb_init(kKbInit), HCI_ERR_NONE);
    int id = -1;
    QCOMPARE(hci_kb_session_start("capkey=kb.local.recog,resPrefix=english_", &id), HCI_ERR_RESOURCE_INVALID);
    // The temporary root holds the English file alone, so the same start-up tells a file that is
    // absent from one that is there but unusable.
    QCOMPARE(hci_kb_session_start("capkey=kb.local.recog,resPrefix=viet_", &id), HCI_ERR_RESOURCE_MISSING);
}

// A damaged file of word pairs costs the pinyin splits their context, not the session.
void TestHciKeyboard::damagedPairs()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.path() + QStringLiteral("/etc/keyboard/");
    QVERIFY(QDir().mkpath(folder));
    // The words and the decoder are copied undamaged from the staging folder, so whatever changes
    // in the result can only come from the pairs file.
    const QString staged = QString::fromLocal8Bit(m_rootPrefix) + QStringLiteral("/etc/keyboard/");
    for (const char* name : {"pinyin_kb_words.dat", "pinyin_kb_decoder.dat"})
        QVERIFY(QFile::copy(staged + QLatin1String(name), folder + QLatin1String(name)));
    QFile pairs(folder + QStringLiteral("pinyin_kb_pairs.dat"));
    QVERIFY(pairs.open(QIODevice::WriteOnly));
    // The length is given because the text contains zero bytes and would otherwise end at the
    // first. The last four bytes claim 2147483647 words with no record behind them, and 12 bytes
    // are fewer than the 20 that come before the records in a pairs image.
    pairs.write(QByteArray("HKBP\x01\0\0\0\xff\xff\xff\x7f", 12));
    pairs.close();
    qputenv("HMI_ROOT_PREFIX", root.path().toLocal8Bit());
    const QList<Item> items = recognise("pinyin_", "inputmode=auto", "beijingdaxue");
    QVERIFY(!items.isEmpty());
    // Without pair counts the word must still come first, as it does in the "words as one string"
    // row with the full set of files.
    QCOMPARE(items.first().text, QStringLiteral("北京大学"));
}

// Supplies a main without a GUI application, so the tests run where there is no display. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestHciKeyboard)
#include "tst_hcikeyboard.moc"
