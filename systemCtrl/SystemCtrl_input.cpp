// Text input: the controller's QML methods forward to the input core, turn its list-changed
// events into QML signals, compose Vietnamese Telex, and relay signals between keyboard views.
#include "SystemCtrl.h"
#include "ListModel.h"
#include "SystemLib_Input.h"
#include "SystemLog.h"

// Passes text input calls from QML to m_systemLib_input and brings the outcome back as signals.
// The forwarding methods use that pointer directly, so the input core must exist before they are
// called. List changes are announced in two ways: the two pinyin fetch methods emit as soon as the
// core call returns, and processInputEvent translates the core's event numbers. The relays at the
// end bypass the core and only connect keyboard views with each other.
QObject* CSystemCtrl::pinyinAlternateList()
{
    return m_systemLib_input->pinyinAlternateList();
}

QObject* CSystemCtrl::pinyinPredictList()
{
    return m_systemLib_input->pinyinPredictList();
}

QObject* CSystemCtrl::getHandWriteAlternateList()
{
    return m_systemLib_input->getHandWriteAlternateList();
}

QObject* CSystemCtrl::getHandWritePredictList()
{
    return m_systemLib_input->getHandWritePredictList();
}

// The input core also brings the SDK up by itself a while after start-up; this path does it once.
void CSystemCtrl::hciInit()
{
    // hciRelease does not clear this flag, so once the first pass is through, later calls return
    // here.
    if (m_hciInitDone)
        return;
    m_systemLib_input->hciInit();
    m_systemLib_input->hciKBInit();
    m_hciInitDone = true;
}

void CSystemCtrl::sessionStart(QString kind)
{
    m_systemLib_input->sessionStart(kind);
}

void CSystemCtrl::sessionEnd()
{
    m_systemLib_input->sessionEnd();
}

void CSystemCtrl::hciStartSession()
{
    m_systemLib_input->hciStartSession();
}

void CSystemCtrl::hciStopSession()
{
    m_systemLib_input->hciStopSession();
}

void CSystemCtrl::hciRelease()
{
    m_systemLib_input->hciRelease();
}

void CSystemCtrl::pinyinInit()
{
    m_systemLib_input->pinyinInit();
}

void CSystemCtrl::pinyinRelease()
{
    m_systemLib_input->pinyinRelease();
}

void CSystemCtrl::setInputPinyin(QString pcInputPinyin, QString resPrefix, int inputMode)
{
    m_systemLib_input->setInputPinyin(pcInputPinyin, resPrefix, inputMode);
}

void CSystemCtrl::setSelectedPinyinHanzi(QString pcInputPinyin, QString pcInputHanzi)
{
    m_systemLib_input->setSelectedPinyinHanzi(pcInputPinyin, pcInputHanzi);
}

void CSystemCtrl::getpinyinAlternateList(int offset, int num)
{
    m_systemLib_input->getpinyinAlternateList(offset, num);
    // Emitted once the core call has returned, whether or not the list changed. This is a
    // different signal from pinyinAltListChanged, which processInputEvent emits for event 1; a
    // view that needs both occasions must connect to both.
    emit pinyinAlternateListChanged();
}

void CSystemCtrl::getpinyinPredictList(int offset, int num)
{
    m_systemLib_input->getpinyinPredictList(offset, num);
    // The same pairing as for the alternates: this signal follows the caller's own fetch, while
    // event 2 emits pinyinPredListChanged.
    emit pinyinPredictListChanged();
}

int CSystemCtrl::getPinyinAlternateListSize()
{
    // Asked of the core on each call; no copy of the size is kept here that could go stale.
    return m_systemLib_input->getPinyinAlternateListSize();
}

int CSystemCtrl::getPinyinPredictListSize()
{
    return m_systemLib_input->getPinyinPredictListSize();
}

// Handwriting: the pad's calls go to the input core's bridge; the result of handWriteInit is
// not needed here (a pad without a resource recognises nothing).
void CSystemCtrl::handWriteInit(long left, long right, long top, long bottom)
{
    m_systemLib_input->handWriteInit(left, right, top, bottom);
}

void CSystemCtrl::handWriteRelease()
{
    m_systemLib_input->handWriteRelease();
}

void CSystemCtrl::addHandWritePoint(int point_x, int point_y, bool dragging)
{
    m_systemLib_input->addHandWritePoint(point_x, point_y, dragging);
}

void CSystemCtrl::clearHandWritePoint()
{
    m_systemLib_input->clearHandWritePoint();
}

void CSystemCtrl::handWriteRecognize()
{
    // Emits nothing itself. Handwriting list changes are announced through events 3 and 4 in
    // processInputEvent.
    m_systemLib_input->handWriteRecognize();
}

void CSystemCtrl::setSelectedHandWriteHanzi(QString pcInputHanzi, QString pcInputTemp)
{
    m_systemLib_input->setSelectedHandWriteHanzi(pcInputHanzi, pcInputTemp);
}

int CSystemCtrl::getKeyboardKind()
{
    return m_systemLib_input->getKeyboardKind();
}

void CSystemCtrl::setKeyboardKind(int kind)
{
    m_systemLib_input->setKeyboardKind(kind);
}

void CSystemCtrl::setHanZiListModel(QString str, QString resPrefix, int inputMode)
{
    m_systemLib_input->setHanZiListModel(str, resPrefix, inputMode);
}

void CSystemCtrl::setSelectedHanZiListModel(QString letters, QString candidate)
{
    m_systemLib_input->setSelectedHanZiListModel(letters, candidate);
}

void CSystemCtrl::setSelectedHanZiIndex(int index, QString hanzi)
{
    m_systemLib_input->setSelectedHanZiIndex(index, hanzi);
}

void CSystemCtrl::setKeyPress(QString text, int flag)
{
    m_systemLib_input->setKeyPress(text, flag);
}

void CSystemCtrl::setsencodkeypress(int flag)
{
    m_systemLib_input->setsencodkeypress(flag);
}

QString CSystemCtrl::getHandWrite_frist()
{
    return m_systemLib_input->getHandWrite_frist();
}

QString CSystemCtrl::getKeyBoard_frist()
{
    return m_systemLib_input->getKeyBoard_frist();
}

void CSystemCtrl::doubleClickChooseAll()
{
    m_systemLib_input->doubleClickChooseAll();
}

void CSystemCtrl::setTextInputHandle(QObject* textInputHandle)
{
    // The pointer is handed on without a check, so a null handle reaches the input core too.
    m_systemLib_input->setTextInputHandle(textInputHandle);
}

void CSystemCtrl::clearPinyinSearchInfo()
{
    // Does not call the input core; the clearing is left to whoever handles the signal.
    emit pinyinSearchInfoToClear();
}

// A tone key (s f r x j) puts its tone on the vowel before it; a letter key (a o w e d) changes
// the letter before it; anything else stays as typed.
QString CSystemCtrl::checkVietWord(QString spell)
{
    // Only the last character decides which rule applies. For an empty spelling, right(1) is empty
    // as well.
    const QString lastWord = spell.right(1);
    const int keyId = m_systemLib_input->vintToneKeyToInt(lastWord);
    SYS_LOG(HMI_LOG_KEYBOARD, "#### checkVietWord keyId = %d\n", keyId);
    // Starts as the typed text, so a last letter that matches neither key set returns the spelling
    // unchanged.
    QString wordChange = spell;
    // Both lookups answer -1 for "not my key", and the tone keys are asked first. "as" ends in the
    // tone key s, so the whole spelling goes to checkVietTone; "aa" ends in a letter key and goes
    // to checkVietWord; "ab" matches neither and comes back as "ab".
    if (keyId != -1)
        wordChange = m_systemLib_input->checkVietTone(spell);
    else if (m_systemLib_input->doubleVintToIntLast(lastWord) != -1)
        wordChange = m_systemLib_input->checkVietWord(spell);
    SYS_LOG(HMI_LOG_KEYBOARD, "##### wordChange = %s\n", qPrintable(wordChange));
    return wordChange;
}

void CSystemCtrl::processInputEvent(int eventid)
{
    // The numbers are the contract with the sender of the events: 1 and 2 for the pinyin lists, 3
    // and 4 for the handwriting lists. An unknown number is ignored without a log entry.
    switch (eventid) {
    case 1:
        emit pinyinAltListChanged();
        break;
    case 2:
        emit pinyinPredListChanged();
        break;
    case 3:
        emit handWriteAlternateListChanged();
        break;
    case 4:
        emit handWritePredictListChanged();
        break;
    default:
        break;
    }
}

// Relays between keyboard views: each only passes its argument on.
void CSystemCtrl::handwriteshuzi()
{
    // Nothing is stored in these relays, so a view that connects after the emission does not learn
    // of it.
    emit handwriteshuzichanged();
}

void CSystemCtrl::kdRulesVisibleChanged(bool type)
{
    // Emitted on each call, also when the value equals the previous one, so receivers must
    // tolerate repeats.
    emit kdRulesVisibleChangedSignal(type);
}

void CSystemCtrl::hdRulesVisibleChanged(bool type)
{
    emit hdRulesVisibleChangedSignal(type);
}

void CSystemCtrl::pinyinsreachclear()
{
    emit pinyinsreachclearchanged();
}

void CSystemCtrl::handwritekeypy(int flag)
{
    // The flag is neither checked nor interpreted here; its meaning is a matter between the
    // sending and the receiving view.
    emit handwritekeypychanged(flag);
}

void CSystemCtrl::homelinevisible()
{
    emit homelinevisiblechange();
}

void CSystemCtrl::homelineopen()
{
    emit homelineopenchange();
}

void CSystemCtrl::homelineclose()
{
    emit homelineclosechange();
}

void CSystemCtrl::extendioc()
{
    emit extendiocchange();
}

void CSystemCtrl::madieextendioc()
{
    emit madieextendiocchange();
}

void CSystemCtrl::messagePopupFree()
{
    emit messagePopupFreechange();
}
