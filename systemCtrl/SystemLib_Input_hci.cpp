// Candidates of the on-screen keyboards: the keyboard recognition SDK turns the letters typed so
// far into candidate words, and the pinyin decoder predicts the words that may follow a committed
// Chinese word. Both are paged into their list models for QML.
#include "SystemLib_Input.h"

#include "HciDeployment.h"
#include "ListModel.h"
#include "PinyinUserDictionary.h"
#include "SystemLog.h"
#include "TargetPath.h"
#include "hci_keyboard.h"

#include <QTextCodec>
#include <algorithm>
#include <pinyinime.h>

namespace {

const char* const kDeploymentFile = "/etc/keyboard/hci.conf";
const char* const kPinyinSystemDictionary = "/usr/bin/dict_pinyin.dat";
const char* const kPinyinUserDictionary = "dict_pinyin.dat";

// Gives the letter-case option that setInputPinyin sends with a recognition query; mode 5, for
// example, shares a case with 1 and 7 and asks for upper case. The results are string literals, so
// the pointer stays valid for the whole run and must not be freed.
const char* recognitionConfig(int inputMode)
{
    switch (inputMode) {
    case 1: case 5: case 7:
        return "inputmode=upper";
    case 2: case 6: case 8:
        return "inputmode=lower";
    // Any other mode, such as 0, 3 or 4, ends up here, so an unknown number still gives a usable
    // option and never a null pointer.
    default:
        return "inputmode=auto";
    }
}

} // namespace

// Joins the values read from the deployment file and the fixed log options into one configuration
// string for the SDK. The method returns nothing, so the outcome shows only in the log.
void CSystemLib_Input::hciInit()
{
    SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]   hciInit      start\n");
    const CHciDeployment deployment = CHciDeployment::read(kDeploymentFile);
    // Each option after the first brings its own leading comma, so an option added here needs one
    // too.
    const QByteArray config = "developerKey=" + deployment.developerKey
                              + ",appKey=" + deployment.appKey
                              + ",cloudUrl=" + deployment.cloudUrl
                              + ",authPath=/etc/keyboard/"
                              + ",logFileSize=500"
                              + ",logLevel=5"
                              + ",logFilePath=/var/log/"
                              + ",logFileCount=10";
    const HCI_ERR_CODE errCode = hci_init(config.constData());
    if (errCode != HCI_ERR_NONE) {
        // A second init (the SDK outlives a controller) is no failure.
        SYS_LOG(errCode == HCI_ERR_SYS_ALREADY_INIT ? HMI_LOG_KEYBOARD : HMI_LOG_ERROR,
                "[HCI]   errCode != HCI_ERR_NONE  errCode: %d %s\n", int(errCode), hci_get_error_info(errCode));
        return;
    }
    SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI INIT Success ! \n");
}

// The capability name kb.local.recog also stands in the session configurations of sessionStart and
// hciStartSession; a change has to be made in all three.
void CSystemLib_Input::hciKBInit()
{
    SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]   hciKBInit      start\n");
    const HCI_ERR_CODE errCode = hci_kb_init("capkey=kb.local.recog,datapath=/etc/keyboard/");
    if (errCode != HCI_ERR_NONE) {
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>hci_kb_init return<%d:%s \n", errCode,
                hci_get_error_info(errCode));
        return;
    }
    SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI KB INIT Success ! \n");
}

// Opens the session that setInputPinyin queries. kind becomes the resPrefix value, so the resource
// is fixed here and not per query. The SDK writes the id into m_sessionID, and a second call
// overwrites it, so a running session has to be ended with sessionEnd first.
void CSystemLib_Input::sessionStart(QString kind)
{
    const QByteArray config = "capkey=kb.local.recog,resPrefix =" + kind.toUtf8();
    const HCI_ERR_CODE errCode = hci_kb_session_start(config.constData(), &m_sessionID);
    SYS_LOG(HMI_LOG_KEYBOARD, "###### sessionStart errCode = %d\n", int(errCode));
    SYS_LOG(HMI_LOG_KEYBOARD, "###### sessionStart m_sessionID = %d\n", int(m_sessionID));
}

// m_sessionID keeps its value after the stop, so the id logged last is that of the session just
// ended. Call sessionStart again before the next setInputPinyin.
void CSystemLib_Input::sessionEnd()
{
    const HCI_ERR_CODE errCode = hci_kb_session_stop(m_sessionID);
    SYS_LOG(HMI_LOG_KEYBOARD, "###### sessionEnd errCode = %d\n", int(errCode));
    SYS_LOG(HMI_LOG_KEYBOARD, "###### sessionEnd m_sessionID = %d\n", int(m_sessionID));
}

void CSystemLib_Input::hciStartSession()
{
    int sessionId = 0;
    if (hci_kb_session_start("capkey=kb.local.recog,resPrefix = viet_", &sessionId) != HCI_ERR_NONE)
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI StartSession Fail !>> \n");
    else
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI StartSession success  \n");
}

void CSystemLib_Input::hciStopSession()
{
    if (hci_kb_session_stop(2) != HCI_ERR_NONE)
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI Stop Session Fail !>> \n");
    else
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI Stop Session success  \n");
}

void CSystemLib_Input::hciRelease()
{
    const HCI_ERR_CODE errCode = hci_release();
    if (errCode != HCI_ERR_NONE)
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI Release Fail ! errCode = %d \n", errCode);
    else
        SYS_LOG(HMI_LOG_KEYBOARD, "[HCI]>>>>>>>>>>>>>>>>>>>>>>>HCI Release success  \n");
}

// Replaces the candidates with the recogniser's answer for the letters typed so far, in the order
// in which the SDK lists them. getpinyinAlternateList then pages this vector by index without
// asking the SDK again.
void CSystemLib_Input::setInputPinyin(QString& pcInputPinyin, QString resPrefix, int inputMode)
{
    Q_UNUSED(resPrefix); // the session's resource was chosen by sessionStart
    // Cleared before the query, so a failed recognition leaves no candidates instead of those for
    // the previous letters.
    m_pinyinCandidates.clear();
    const char* config = recognitionConfig(inputMode);
    // Kept in a named, writable buffer because pszQuery only points into it: it has to live until
    // hci_kb_recog has returned.
    QByteArray query = pcInputPinyin.toUtf8();
    SYS_LOG(HMI_LOG_KEYBOARD, "pcInputPinyin: %s\n", query.constData());
    SYS_LOG(HMI_LOG_KEYBOARD, " ####  queryInfo.pszQuery %s\n", query.constData());

    // The empty braces zero the fields that are not set below, so the SDK finds no leftover stack
    // contents in them.
    KB_RECOG_QUERY queryInfo = {};
    queryInfo.pszQuery = query.data();
    KB_RECOG_RESULT result = {};
    HCI_ERR_CODE errCode = hci_kb_recog(m_sessionID, config, &queryInfo, &result);
    if (errCode != HCI_ERR_NONE) {
        SYS_LOG(HMI_LOG_ERROR, "hci_kb_recog ret %d\n", int(errCode));
        return;
    }
    SYS_LOG(HMI_LOG_KEYBOARD, "#### result.uiResultItemCount = %u\n", result.uiResultItemCount);
    for (unsigned int i = 0; i < result.uiResultItemCount; ++i) {
        const char* text = result.psResultItemList[i].pszResult;
        SYS_LOG(HMI_LOG_CALLBACK, "result[%d]:%s\n", int(i), text ? text : "");
        // fromUtf8 copies the text, which has to happen before the result is freed below. A null
        // text becomes an empty candidate and is not skipped, so there is one entry per result
        // item.
        m_pinyinCandidates.push_back(QString::fromUtf8(text));
    }
    errCode = hci_kb_free_recog_result(&result);
    if (errCode != HCI_ERR_NONE)
        SYS_LOG(HMI_LOG_ERROR, "hci_kb_free_recog_result ret %d\n", int(errCode));
}

// Has to succeed before setSelectedPinyinHanzi can predict anything. Once the decoder is open,
// further calls only reset its search; after a failure the flag stays false, so the next call
// tries again from the start.
void CSystemLib_Input::pinyinInit()
{
    // Opened once and kept: every open/close pair of the decoder leaks its dictionary trie.
    if (!m_pinyinDecoderOpen) {
        const QByteArray systemDictionary = targetPath(QString::fromLatin1(kPinyinSystemDictionary)).toLocal8Bit();
        const QString userDictionary = targetPath(QString::fromLatin1(kPinyinUserDictionary));
        // The decoder reads its user dictionary unchecked and crashes on a damaged one.
        if (!CPinyinUserDictionary::prepare(userDictionary))
            return;
        // The temporary from toLocal8Bit() lives until this whole statement ends, which covers the
        // call. The system path is a named variable because the error log below needs it again.
        m_pinyinDecoderOpen = ime_pinyin::im_open_decoder(systemDictionary.constData(),
                                                          userDictionary.toLocal8Bit().constData());
        if (!m_pinyinDecoderOpen)
            SYS_LOG(HMI_LOG_ERROR, "pinyin decoder: cannot open %s\n", systemDictionary.constData());
    }
    if (m_pinyinDecoderOpen)
        ime_pinyin::im_reset_search();
}

// Empties the two list models whether or not the decoder is open. The vectors behind them keep
// their contents until the next query.
void CSystemLib_Input::pinyinRelease()
{
    // The decoder stays open for the next pinyinInit; what it learnt is written out now.
    if (m_pinyinDecoderOpen) {
        ime_pinyin::im_reset_search();
        ime_pinyin::im_flush_cache();
    }
    m_pinyinAlternateList->removeAll();
    m_pinyinPredictList->removeAll();
}

// The flag is dropped afterwards, so a second call does nothing and a later pinyinInit opens the
// decoder afresh.
void CSystemLib_Input::closePinyinDecoder()
{
    // Closing a decoder whose open failed crashes it.
    if (m_pinyinDecoderOpen)
        ime_pinyin::im_close_decoder();
    m_pinyinDecoderOpen = false;
}

// Asks the decoder which words may follow pcInputHanzi and stores them for getpinyinPredictList.
// The old predictions go first, so a decoder that is not open leaves an empty list.
void CSystemLib_Input::setSelectedPinyinHanzi(QString& pcInputPinyin, QString& pcInputHanzi)
{
    Q_UNUSED(pcInputPinyin);
    m_pinyinPredicts.clear();
    if (!m_pinyinDecoderOpen) {
        SYS_LOG(HMI_LOG_ERROR, "pinyin decoder not open: no predictions\n");
        return;
    }
    // Points to rows of kMaxPredictSize + 1 UTF-16 units. The decoder sets it to its own storage,
    // so nothing is freed here and the rows are copied out at once.
    ime_pinyin::char16 (*buffer)[ime_pinyin::kMaxPredictSize + 1] = nullptr;
    const size_t count = ime_pinyin::im_get_predicts(
        reinterpret_cast<const ime_pinyin::char16*>(pcInputHanzi.utf16()), buffer);
    // The test of buffer covers a call that leaves it null: nothing is read then, whatever the
    // count.
    for (size_t i = 0; buffer && i < count; ++i) {
        const ime_pinyin::char16* entry = buffer[i];
        // The search is bounded by the row width, so a row without a terminator cannot run on into
        // the next one. For a two-character word end - entry is 2, the length passed on below.
        const auto end = std::find(entry, entry + ime_pinyin::kMaxPredictSize + 1, 0);
        m_pinyinPredicts.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), int(end - entry)));
    }
}

void CSystemLib_Input::getpinyinAlternateList(int offset, int num)
{
    fillCandidateWindow(m_pinyinAlternateList, m_pinyinCandidates, offset, num);
}

void CSystemLib_Input::getpinyinPredictList(int offset, int num)
{
    fillCandidateWindow(m_pinyinPredictList, m_pinyinPredicts, offset, num);
    ime_pinyin::im_reset_search();
}

// Shows one page of source. With 10 candidates, offset 8 and num 5, the sum 13 exceeds 10, so
// count becomes 10 - 8 = 2 and entries 8 and 9 are added. A num of zero or less adds nothing.
void CSystemLib_Input::fillCandidateWindow(CListModel* list, const std::vector<QString>& source, int offset, int num)
{
    list->removeAll();
    const int size = int(source.size());
    offset = std::max(offset, 0);
    // The list is already empty at this point, so a page past the end, or any page of an empty
    // source, shows nothing.
    if (offset >= size)
        return;
    // Summed wide: QML may ask for "all" with a count near INT_MAX.
    const int count = qint64(offset) + num > size ? size - offset : num;
    for (int i = 0; i < count; ++i)
        addListEntry(list, source[size_t(offset + i)]);
}

// GB18030 extends GBK, so GBK text decodes as well. text has to be zero-terminated, since no
// length is passed; without the codec the result is an empty string.
QString CSystemLib_Input::GBK2UTF16(const char* text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec ? codec->toUnicode(text) : QString();
}

// A character that GBK lacks can come out as a four-byte GB18030 sequence, so callers must not
// count on two bytes per character.
QByteArray CSystemLib_Input::UTF162GBK(QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec ? codec->fromUnicode(text) : QByteArray();
}
