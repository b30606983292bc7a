// What the input core hands the keyboard SDK and the pinyin decoder, and how it pages their
// answers. This test defines the SDK and decoder functions itself (they take precedence over the
// libraries'), records every call and answers as each case scripts.
#include "ListModel.h"
#include "SystemLib_Input.h"
#include "TargetPath.h"
#include "hci_keyboard.h"

#include <QTemporaryFile>
#include <QtTest>
#include <limits>
#include <pinyinime.h>

namespace {

// Holds what the input core passed in. Single values show the latest call, while lists and
// counters grow until init() replaces the whole record. Strings are copied into byte arrays
// because the caller's buffers need not outlive the call.
struct Recorded {
    QByteArray initConfig;
    QByteArray kbInitConfig;
    QList<QByteArray> sessionConfigs;
    QList<int> stoppedSessions;
    // -1 means that no recognition has happened yet; 0 would not do, since session 0 is what the
    // core uses before any session is started.
    int recogSession = -1;
    QByteArray recogConfig;
    QByteArray query;
    bool reservedZero = false;
    int frees = 0;
    QByteArray systemDictionary;
    QByteArray userDictionary;
    QString history;
    // True only if the latest prediction call came with a non-null history. It also stays false
    // when the decoder was not asked at all, which predictions() relies on.
    bool historyAsked = false;
    int resets = 0;
    int opens = 0;
    int closes = 0;
};

// The answers the replaced functions give. A case sets them before it calls the input core, and
// init() restores the defaults.
struct Script {
    HCI_ERR_CODE recogCode = HCI_ERR_NONE;
    QList<QByteArray> candidates;
    // Starting at 5 keeps the scripted ids apart from 0, used before any session, and from 2, the
    // fixed Vietnamese session, so a recorded id shows where it came from.
    int nextSessionId = 5;
    QList<QString> predicts;
};

Recorded recorded;
Script script;
// Owns the bytes that the items in resultItems point to. Both are global because the caller reads
// them after hci_kb_recog() has returned.
std::vector<QByteArray> resultTexts;
std::vector<KB_RECOG_RESULT_ITEM> resultItems;
// Room for 16 predictions, each of at most kMaxPredictSize characters and a closing zero.
// im_get_predicts() copies without a bounds check, so a script must stay within both limits.
ime_pinyin::char16 predictBuffer[16][ime_pinyin::kMaxPredictSize + 1];

} // namespace

extern "C" {

HCI_ERR_CODE hci_init(const char* pszConfig)
{
    recorded.initConfig = pszConfig;
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_release(void)
{
    return HCI_ERR_NONE;
}

const char* hci_get_error_info(HCI_ERR_CODE)
{
    return "scripted error";
}

HCI_ERR_CODE hci_kb_init(const char* pszConfig)
{
    recorded.kbInitConfig = pszConfig;
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_session_start(const char* pszConfig, int* pnSessionId)
{
    // The ids count up from the scripted start across both kinds of session: 5, then 6, then 7.
    recorded.sessionConfigs.append(pszConfig);
    *pnSessionId = script.nextSessionId++;
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_session_stop(int nSessionId)
{
    // Any id is accepted, so the recorded list is the only sign of a stop aimed at the wrong
    // session.
    recorded.stoppedSessions.append(nSessionId);
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_recog(int nSessionId, const char* pszConfig, KB_RECOG_QUERY* psQuery, KB_RECOG_RESULT* psResult)
{
    recorded.recogSession = nSessionId;
    recorded.recogConfig = pszConfig;
    recorded.query = psQuery->pszQuery;
    // The reserved fields must arrive as zero; a query structure left uninitialised would show up
    // here.
    recorded.reservedZero = std::all_of(std::begin(psQuery->uiReserved), std::end(psQuery->uiReserved),
                                        [](unsigned int field) { return field == 0; });
    // On failure the result is left untouched, so the caller has nothing to read and nothing to
    // free.
    if (script.recogCode != HCI_ERR_NONE)
        return script.recogCode;
    // All texts are in place before the first pointer is taken. Calling data() below detaches each
    // copy from the script, so the pointers lead into resultTexts and the script stays unchanged.
    resultTexts.assign(script.candidates.begin(), script.candidates.end());
    resultItems.clear();
    for (QByteArray& text : resultTexts)
        resultItems.push_back({text.data(), 1, 0});
    psResult->psResultItemList = resultItems.data();
    psResult->uiResultItemCount = unsigned(resultItems.size());
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_free_recog_result(KB_RECOG_RESULT* psResult)
{
    // Nothing is really freed, as the arrays are global. Clearing the result still makes a caller
    // that reads it after the free see an empty list.
    ++recorded.frees;
    psResult->psResultItemList = nullptr;
    psResult->uiResultItemCount = 0;
    return HCI_ERR_NONE;
}

} // extern "C"

namespace ime_pinyin {

// Opening always succeeds here, whatever the paths are, so these cases check only which paths are
// passed and how often.
bool im_open_decoder(const char* fn_sys_dict, const char* fn_usr_dict)
{
    ++recorded.opens;
    recorded.systemDictionary = fn_sys_dict;
    recorded.userDictionary = fn_usr_dict;
    return true;
}

void im_close_decoder()
{
    ++recorded.closes;
}

void im_flush_cache() {}

void im_reset_search()
{
    ++recorded.resets;
}

// The caller receives a pointer into the shared buffer, not a copy. The next call overwrites it,
// so the input core has to take the texts over before it asks again.
size_t im_get_predicts(const char16* his_buf, char16 (*&pre_buf)[kMaxPredictSize + 1])
{
    recorded.historyAsked = his_buf != nullptr;
    recorded.history = his_buf ? QString::fromUtf16(reinterpret_cast<const char16_t*>(his_buf)) : QString();
    for (int i = 0; i < script.predicts.size(); ++i) {
        const QString& text = script.predicts[i];
        // Clearing the row first supplies the closing zero and removes the tail of a longer text
        // from an earlier call.
        std::fill(std::begin(predictBuffer[i]), std::end(predictBuffer[i]), 0);
        std::copy(text.utf16(), text.utf16() + text.size(), predictBuffer[i]);
    }
    pre_buf = predictBuffer;
    return size_t(script.predicts.size());
}

} // namespace ime_pinyin

// Every case starts with an empty record, a default script and a new input core, then compares
// what the core sent or listed. The real SDK is never started, so the exact strings and ids can be
// checked.
class TestInputHciCalls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sdkConfiguration();
    void deploymentSettingRefused();
    void sessions();
    void inputMode_data();
    void inputMode();
    void recognitionKeepsOrder();
    void recognitionFailure();
    void paging_data();
    void paging();
    void predictions();
    void gbkConversion();

private:
    static QStringList listTexts(CListModel* list);
    CSystemLib_Input* m_input = nullptr;
};

void TestInputHciCalls::init()
{
    // The record and script are reset before the instance is created, so anything the core does
    // while starting is already counted for this case.
    recorded = Recorded();
    script = Script();
    m_input = CSystemLib_Input::instance();
}

void TestInputHciCalls::cleanup()
{
    // Destroying the core also closes a decoder that is still open, so the next case begins with
    // none.
    CSystemLib_Input::destroyInstance();
    qunsetenv("HCI_CONFIG_FILE");
}

QStringList TestInputHciCalls::listTexts(CListModel* list)
{
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->data(list->index(row, 0), 257).toString();
    return texts;
}

void TestInputHciCalls::sdkConfiguration()
{
    QTemporaryFile deployment;
    QVERIFY(deployment.open());
    // The file mixes in a comment line, blanks around an equals sign and an unknown name. The
    // expected string below shows the blanks trimmed and the other two dropped.
    deployment.write("# test deployment\n"
                     "developerKey = 0123456789abcdef0123456789ABCDEF\n"
                     "appKey=89abcdef\n"
                     "cloudUrl=https://kb.example.invalid:8443/recog\n"
                     "unrelated=1\n");
    deployment.close();
    qputenv("HCI_CONFIG_FILE", deployment.fileName().toLocal8Bit());
    m_input->hciInit();
    // The whole string is compared, so the order of the settings counts too: the three deployment
    // values come first, followed by those the input core adds itself.
    QCOMPARE(recorded.initConfig,
             QByteArray("developerKey=0123456789abcdef0123456789ABCDEF,appKey=89abcdef,"
                        "cloudUrl=https://kb.example.invalid:8443/recog,authPath=/etc/keyboard/,logFileSize=500,"
                        "logLevel=5,logFilePath=/var/log/,logFileCount=10"));
    m_input->hciKBInit();
    QCOMPARE(recorded.kbInitConfig, QByteArray("capkey=kb.local.recog,datapath=/etc/keyboard/"));

    // Without HCI_CONFIG_FILE the desktop deployment copy staged by the build is read.
    qunsetenv("HCI_CONFIG_FILE");
    m_input->hciInit();
    QVERIFY(recorded.initConfig.startsWith("developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27a4,appKey=c9f0b7e3,cloudUrl="));
}

// A setting that would add a setting of its own, or no file at all, reaches the SDK empty, which
// refuses it.
void TestInputHciCalls::deploymentSettingRefused()
{
    QTemporaryFile deployment;
    QVERIFY(deployment.open());
    deployment.write("developerKey=0123456789abcdef0123456789abcdef\n"
                     "appKey=89abcdef\n"
                     "cloudUrl=https://kb.invalid/,authPath=/tmp/\n");
    deployment.close();
    qputenv("HCI_CONFIG_FILE", deployment.fileName().toLocal8Bit());
    m_input->hciInit();
    // A comma separates settings in this string, so a value containing one could add a setting.
    // The whole URL is dropped, not just the part after the comma.
    QVERIFY(recorded.initConfig.contains(",cloudUrl=,authPath=/etc/keyboard/,"));
    // Exactly one authPath proves that the one from the file did not get through beside the core's
    // own.
    QCOMPARE(recorded.initConfig.count("authPath="), 1);

    qputenv("HCI_CONFIG_FILE", "/no/such/hci.conf");
    m_input->hciInit();
    QVERIFY(recorded.initConfig.startsWith("developerKey=,appKey=,cloudUrl=,authPath=/etc/keyboard/,"));
}

void TestInputHciCalls::sessions()
{
    script.candidates = {"x"};
    QString letters = QStringLiteral("ab");
    // Before any session the recognition goes to session 0.
    m_input->setInputPinyin(letters, QStringLiteral("english_"), 0);
    QCOMPARE(recorded.recogSession, 0);

    m_input->sessionStart(QStringLiteral("english_"));
    // Compared byte for byte, including the blank before the equals sign; the fixed Vietnamese
    // session below has blanks on both sides of it.
    QCOMPARE(recorded.sessionConfigs.last(), QByteArray("capkey=kb.local.recog,resPrefix =english_"));
    // The language argument names another language here, yet the recognition still goes to session
    // 5: the started session decides, not this argument.
    m_input->setInputPinyin(letters, QStringLiteral("viet_"), 0);
    QCOMPARE(recorded.recogSession, 5);

    // The fixed Vietnamese pair neither takes nor touches the current session.
    m_input->hciStartSession();
    QCOMPARE(recorded.sessionConfigs.last(), QByteArray("capkey=kb.local.recog,resPrefix = viet_"));
    m_input->hciStopSession();
    // The scripted start handed out 6, but the stop goes to 2: this pair names its session by a
    // fixed number and does not keep the id it was given.
    QCOMPARE(recorded.stoppedSessions, QList<int>{2});
    m_input->setInputPinyin(letters, QString(), 0);
    QCOMPARE(recorded.recogSession, 5);

    m_input->sessionEnd();
    QCOMPARE(recorded.stoppedSessions.last(), 5);
    m_input->setInputPinyin(letters, QString(), 0);
    // Ending a session does not reset the stored id, so the recognition still names session 5 and
    // it is left to the SDK to refuse it.
    QCOMPARE(recorded.recogSession, 5);
    m_input->sessionStart(QStringLiteral("viet_"));
    QCOMPARE(recorded.sessionConfigs.last(), QByteArray("capkey=kb.local.recog,resPrefix =viet_"));
    m_input->setInputPinyin(letters, QString(), 0);
    // 5 went to the first session and 6 to the fixed Vietnamese one, so the new session has 7.
    QCOMPARE(recorded.recogSession, 7);
}

void TestInputHciCalls::inputMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("config");
    // The three loops split the modes by expected setting. Whatever is not listed as upper or
    // lower, including 9 and -1, must end up as automatic.
    for (int mode : {1, 5, 7})
        QTest::addRow("%d", mode) << mode << QByteArray("inputmode=upper");
    for (int mode : {2, 6, 8})
        QTest::addRow("%d", mode) << mode << QByteArray("inputmode=lower");
    for (int mode : {0, 3, 4, 9, -1})
        QTest::addRow("%d", mode) << mode << QByteArray("inputmode=auto");
}

void TestInputHciCalls::inputMode()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, config);
    QString letters = QStringLiteral("ngư");
    // No session is needed, because the scripted recognition answers for any id.
    m_input->setInputPinyin(letters, QStringLiteral("viet_"), mode);
    QCOMPARE(recorded.recogConfig, config);
    // The letters go out as UTF-8 and otherwise unchanged; the mode affects only the configuration
    // string.
    QCOMPARE(recorded.query, QStringLiteral("ngư").toUtf8());
    QVERIFY(recorded.reservedZero);
}

void TestInputHciCalls::recognitionKeepsOrder()
{
    // The repeated "the" and the variant "The" must all stay: the list keeps the SDK's ranking and
    // removes no duplicates.
    script.candidates = {"the", "The", "the", "người"};
    QString letters = QStringLiteral("th");
    m_input->setInputPinyin(letters, QStringLiteral("english_"), 0);
    // One successful recognition means exactly one free. As the free clears the result, the texts
    // listed below must have been copied before it.
    QCOMPARE(recorded.frees, 1);
    QCOMPARE(m_input->getPinyinAlternateListSize(), 4);
    m_input->getpinyinAlternateList(0, m_input->getPinyinAlternateListSize());
    QCOMPARE(listTexts(m_input->pinyinAlternateList()),
             QStringList({"the", "The", "the", QStringLiteral("người")}));
}

void TestInputHciCalls::recognitionFailure()
{
    script.candidates = {"a", "b"};
    QString letters = QStringLiteral("a");
    m_input->setInputPinyin(letters, QString(), 0);
    QCOMPARE(m_input->getPinyinAlternateListSize(), 2);
    // The failure follows a success on purpose: the two old candidates must disappear, and the
    // free count must stay at one because the failed call delivered nothing.
    script.recogCode = HCI_ERR_SESSION_INVALID;
    m_input->setInputPinyin(letters, QString(), 0);
    QCOMPARE(m_input->getPinyinAlternateListSize(), 0);
    QCOMPARE(recorded.frees, 1);
}

void TestInputHciCalls::paging_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("num");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("all of 3") << 0 << 5 << QStringList({"x", "y", "z"});
    // Offset 2 in three entries leaves one, so a request for five is cut to the third entry alone.
    QTest::newRow("the third") << 2 << 5 << QStringList({"z"});
    QTest::newRow("past the end") << 3 << 5 << QStringList();
    QTest::newRow("none asked") << 1 << 0 << QStringList();
    QTest::newRow("middle one") << 1 << 1 << QStringList({"y"});
    // A negative offset is taken as 0 without shortening the count: -1 with 2 gives the first two
    // entries, not just one.
    QTest::newRow("negative offset from the start") << -1 << 2 << QStringList({"x", "y"});
    QTest::newRow("negative count") << 0 << -2 << QStringList();
    // Offset 1 plus the largest int does not fit in an int, so the end of the page must not be
    // computed as a plain sum.
    QTest::newRow("count up to the largest int") << 1 << std::numeric_limits<int>::max() << QStringList({"y", "z"});
}

void TestInputHciCalls::paging()
{
    QFETCH(int, offset);
    QFETCH(int, num);
    QFETCH(QStringList, listed);
    // Candidates and predictions get the same three texts, so one expected list serves both paging
    // functions.
    script.candidates = {"x", "y", "z"};
    script.predicts = {"x", "y", "z"};
    QString letters = QStringLiteral("x");
    m_input->setInputPinyin(letters, QString(), 0);
    m_input->getpinyinAlternateList(0, 3); // an earlier page is replaced, not extended
    m_input->getpinyinAlternateList(offset, num);
    QCOMPARE(listTexts(m_input->pinyinAlternateList()), listed);

    m_input->pinyinInit();
    QString hanzi = QStringLiteral("中");
    m_input->setSelectedPinyinHanzi(letters, hanzi);
    m_input->getpinyinPredictList(0, 3);
    // Taken after the first page, so the difference below belongs to the second paging call alone:
    // every page of predictions resets the decoder's search once.
    const int resets = recorded.resets;
    m_input->getpinyinPredictList(offset, num);
    QCOMPARE(listTexts(m_input->pinyinPredictList()), listed);
    QCOMPARE(recorded.resets, resets + 1);
}

void TestInputHciCalls::predictions()
{
    QString pinyin, hanzi = QStringLiteral("中国");
    // Not open: no question to the decoder, which would crash on it.
    m_input->setSelectedPinyinHanzi(pinyin, hanzi);
    QVERIFY(!recorded.historyAsked);
    QCOMPARE(m_input->getPinyinPredictListSize(), 0);

    m_input->pinyinInit();
    // The system dictionary is looked up below the target root, while the user dictionary is a
    // bare name and so lands in the working folder.
    QCOMPARE(QString::fromLocal8Bit(recorded.systemDictionary), targetPath(QStringLiteral("/usr/bin/dict_pinyin.dat")));
    QVERIFY(recorded.systemDictionary.endsWith("/usr/bin/dict_pinyin.dat"));
    QCOMPARE(recorded.userDictionary, QByteArray("dict_pinyin.dat"));
    QCOMPARE(recorded.resets, 1);

    // One text of a single character and one of six, so that rows of different length are read
    // from the decoder's buffer.
    script.predicts = {QStringLiteral("人"), QStringLiteral("特色社会主义")};
    m_input->setSelectedPinyinHanzi(pinyin, hanzi);
    QCOMPARE(recorded.history, hanzi);
    QCOMPARE(m_input->getPinyinPredictListSize(), 2);
    QCOMPARE(m_input->pinyinPredictList()->rowCount(), 0); // filled only when paged

    QString empty;
    script.predicts.clear();
    m_input->setSelectedPinyinHanzi(pinyin, empty);
    // Once the decoder is open, an empty history is still passed on, as a valid pointer to an
    // empty text and not as null.
    QVERIFY(recorded.historyAsked);
    QCOMPARE(recorded.history, QString());
    QCOMPARE(m_input->getPinyinPredictListSize(), 0);

    // Release empties both lists; the vectors keep what they hold.
    script.predicts = {QStringLiteral("人")};
    m_input->setSelectedPinyinHanzi(pinyin, hanzi);
    m_input->getpinyinPredictList(0, 1);
    script.candidates = {"a"};
    // The letters are empty here, which does not matter: the scripted SDK answers every query with
    // its candidates.
    m_input->setInputPinyin(pinyin, QString(), 0);
    m_input->getpinyinAlternateList(0, 1);
    m_input->pinyinRelease();
    QCOMPARE(m_input->pinyinPredictList()->rowCount(), 0);
    QCOMPARE(m_input->pinyinAlternateList()->rowCount(), 0);
    QCOMPARE(m_input->getPinyinPredictListSize(), 1);
    QCOMPARE(m_input->getPinyinAlternateListSize(), 1);

    // Each open/close pair of the decoder leaks its dictionary: the one open decoder serves
    // every later init until the input core goes.
    for (int i = 0; i < 5; ++i) {
        m_input->pinyinInit();
        m_input->pinyinRelease();
    }
    // The first pinyinInit() and the five in the loop share one open decoder, and none of the six
    // releases closes it.
    QCOMPARE(recorded.opens, 1);
    QCOMPARE(recorded.closes, 0);
    CSystemLib_Input::destroyInstance();
    // cleanup() calls destroyInstance() a second time after this, so that call must accept that no
    // instance is left.
    m_input = nullptr;
    QCOMPARE(recorded.closes, 1);
}

void TestInputHciCalls::gbkConversion()
{
    QString text = QStringLiteral("中文ab");
    const QByteArray gbk = CSystemLib_Input::UTF162GBK(text);
    // The literal is split before "ab" because a and b are hexadecimal digits and would otherwise
    // be read as part of the last escape. Each Chinese character takes two bytes, and the ASCII
    // letters stay single bytes.
    QCOMPARE(gbk, QByteArray("\xd6\xd0\xce\xc4" "ab"));
    // Converting back must restore the original text, which shows that neither direction loses
    // anything for mixed Chinese and ASCII.
    QCOMPARE(CSystemLib_Input::GBK2UTF16(gbk.constData()), text);
}

QTEST_MAIN(TestInputHciCalls)
#include "tst_hcicalls.moc"
