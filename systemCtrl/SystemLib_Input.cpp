/*
 * Types text into the registered field through synthetic key events and feeds the candidate lists.
 * Composing letters are typed and then selected, so the next text replaces them: setHanZiListModel
 * types the letters, has them recognised, fills the list and signals it, and a chosen candidate is
 * typed over the selection. key_press_num links these steps, being non-zero while letters are
 * being composed. A field must be registered before anything can be typed.
 */
#include "SystemLib_Input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include "ListModel.h"
#include "ScreenManager.h"
#include "SystemLog.h"

namespace {
constexpr int kHciInitDelayMs = 3000;
// Lies in the range Qt leaves to applications, from Qt::UserRole (256) up, and has to match the
// role under which CListModel serves the text.
constexpr int kListRoleText = 257;
}

CSystemLib_Input* CSystemLib_Input::m_instance = nullptr;

CSystemLib_Input* CSystemLib_Input::instance()
{
    // Created on first use without a lock, which holds only while callers stay on the GUI thread;
    // the first call also starts the 3 s timer.
    if (!m_instance)
        m_instance = new CSystemLib_Input;
    return m_instance;
}

void CSystemLib_Input::destroyInstance()
{
    delete m_instance;
    // Cleared so that a later instance() builds a new core; pointers obtained earlier are dangling
    // by then.
    m_instance = nullptr;
}

CSystemLib_Input::CSystemLib_Input()
    : m_screenManager(CScreenManager::instance()),
      m_pinyinAlternateList(new CListModel(1)),
      m_pinyinPredictList(new CListModel(1)),
      m_handWriteAlternateList(new CListModel(1)),
      m_handWritePredictList(new CListModel(1))
{
    // The keyboard SDK comes up by itself once, 3 s after the input core; the controller's
    // hciInit() can bring it up earlier. Named so that tests can shorten the wait.
    m_hciInitTimer = new QTimer(this);
    m_hciInitTimer->setObjectName(QStringLiteral("hciInitTimer"));
    connect(m_hciInitTimer, &QTimer::timeout, this, &CSystemLib_Input::slot_startHciInitTimerOut);
    m_hciInitTimer->start(kHciInitDelayMs);
}

CSystemLib_Input::~CSystemLib_Input()
{
    for (CListModel* list : {m_pinyinAlternateList, m_pinyinPredictList, m_handWriteAlternateList,
                             m_handWritePredictList}) {
        list->removeAll();
        delete list;
    }
    // The timer is also a child of this object; deleting it here removes it from the parent, so it
    // is not deleted twice.
    delete m_hciInitTimer;
    handWriteRelease();
    closePinyinDecoder();
}

void CSystemLib_Input::slot_startHciInitTimerOut()
{
    // A QTimer repeats by default; without this stop the initialisation would run again every 3 s.
    m_hciInitTimer->stop();
    hciInit();
    hciKBInit();
}

void CSystemLib_Input::setTextInputHandle(QObject* textInputHandle)
{
    // Not owned, and null unregisters the field. An object that is no QQuickItem is accepted here,
    // but sendKey refuses it.
    m_textInputHandle = textInputHandle;
}

int CSystemLib_Input::getKeyboardKind() const
{
    return m_keyboardKind;
}

void CSystemLib_Input::setKeyboardKind(int kind)
{
    m_keyboardKind = kind;
}

void CSystemLib_Input::setKeyPress(QString text, int flag)
{
    SYS_LOG(HMI_LOG_START, "CSystemLib_Input::setKeyPress : flag = %d \n", flag);
    SYS_LOG(HMI_LOG_START, "CSystemLib_Input::setKeyPress : key_press_num = %d \n", key_press_num);
    QQuickWindow* window = focusWindow();
    // Both read before typing: the marking decision is about the field as it was.
    const int maximumLength = fieldProperty("maximumLength");
    const int length = fieldProperty("length");
    if (!m_textInputHandle) {
        SYS_LOG(HMI_LOG_ERROR, "m_textInputHandle is NULL");
    } else {
        // The two command words go out as keys without text. Other input travels whole as the text
        // of one event, so several letters go in at once and Key_0 is only a carrier.
        if (text == QLatin1String("delete"))
            sendKey(window, Qt::Key_Backspace, Qt::NoModifier, QString());
        else if (text == QLatin1String("enter"))
            sendKey(window, Qt::Key_Return, Qt::NoModifier, QString());
        else
            sendKey(window, Qt::Key_0, Qt::NoModifier, text);

        const int count = text.length();
        // With maximumLength 10 and length 10, flag 1 still marks and flag 2 does not; at length 9
        // both do. A field without maximumLength reads as 0, so flag 1 then marks only if the
        // length was 0. When neither branch applies, key_press_num keeps its value.
        if ((flag == 1 && length <= maximumLength) || (flag == 2 && length != maximumLength)) {
            markComposing(window, count);
            key_press_num = count;
        } else if (flag == 0) {
            key_press_num = 0;
        }
    }
    SYS_LOG(HMI_LOG_END, "CSystemLib_Input::setKeyPress : key_press_num = %d \n", key_press_num);
}

// Moves the cursor without Shift, which drops the selection and leaves the letters in the field.
// key_press_num is only logged here, not reset.
void CSystemLib_Input::setsencodkeypress(int flag)
{
    SYS_LOG(HMI_LOG_START, "CSystemLib_Input::setsencodkeypress : flag = %d \n", flag);
    SYS_LOG(HMI_LOG_START, "CSystemLib_Input::setsencodkeypress : key_press_num = %d \n", key_press_num);
    if (!m_textInputHandle) {
        SYS_LOG(HMI_LOG_ERROR, "m_textInputHandle is NULL");
        return;
    }
    QQuickWindow* window = focusWindow();
    if (flag == 1) {
        sendKey(window, Qt::Key_Left, Qt::NoModifier, QString());
        sendKey(window, Qt::Key_Right, Qt::NoModifier, QString());
    } else if (flag == 2) {
        SYS_LOG(HMI_LOG_CALLBACK, "CSystemLib_Input::setsencodkeypress : key_press_num = %d \n", key_press_num);
        sendKey(window, Qt::Key_Right, Qt::NoModifier, QString());
    }
}

void CSystemLib_Input::doubleClickChooseAll()
{
    if (!m_textInputHandle)
        return;
    // One more than the length, so that a field without a "length" still marks its last character.
    markComposing(focusWindow(), fieldProperty("length") + 1);
}

void CSystemLib_Input::setHanZiListModel(QString letters, QString resPrefix, int inputMode)
{
    // Typed before recognition, because setInputPinyin takes letters by reference and could change
    // them.
    setKeyPress(letters, 1);
    setInputPinyin(letters, resPrefix, inputMode);
    // The size is read after recognition, so the window spans the whole new candidate set.
    getpinyinAlternateList(0, getPinyinAlternateListSize());
    emit inputListModeChanged(1);
}

void CSystemLib_Input::setSelectedHanZiListModel(QString letters, QString candidate)
{
    Q_UNUSED(letters);
    // Flag 0 ends the composition: the candidate replaces the marked letters and key_press_num
    // returns to 0.
    setKeyPress(candidate, 0);
}

void CSystemLib_Input::setSelectedHanZiIndex(int index, QString candidate)
{
    Q_UNUSED(index);
    setSelectedHanZiListModel(QString(), candidate);
}

QString CSystemLib_Input::getKeyBoard_frist()
{
    // Outside a composition the list may still show the last candidates; they are not current.
    if (key_press_num == 0)
        return QString();
    return firstListEntry(m_pinyinAlternateList);
}

QString CSystemLib_Input::getHandWrite_frist()
{
    // Unlike the pinyin counterpart this does not look at key_press_num, so the first entry is
    // returned for as long as the list holds it.
    return firstListEntry(m_handWriteAlternateList);
}

CListModel* CSystemLib_Input::pinyinAlternateList() const
{
    return m_pinyinAlternateList;
}

CListModel* CSystemLib_Input::pinyinPredictList() const
{
    return m_pinyinPredictList;
}

CListModel* CSystemLib_Input::getHandWriteAlternateList() const
{
    return m_handWriteAlternateList;
}

CListModel* CSystemLib_Input::getHandWritePredictList() const
{
    return m_handWritePredictList;
}

int CSystemLib_Input::getPinyinAlternateListSize() const
{
    // Counts the recogniser's candidates, not the rows of the model, which may show just a window
    // of them.
    return static_cast<int>(m_pinyinCandidates.size());
}

int CSystemLib_Input::getPinyinPredictListSize() const
{
    return static_cast<int>(m_pinyinPredicts.size());
}

void CSystemLib_Input::addListEntry(CListModel* list, const QString& text)
{
    auto* item = new CListItem;
    // The size is in bytes and includes the terminating zero: two letters give (2 + 1) * 2 = 6.
    item->pushData(DATA_TYPE_STRING, text.utf16(), (text.length() + 1) * 2);
    list->addItem(item);
}

QString CSystemLib_Input::firstListEntry(CListModel* list)
{
    if (list->rowCount() == 0)
        return QString();
    return list->data(list->index(0, 0), kListRoleText).toString();
}

QQuickWindow* CSystemLib_Input::focusWindow() const
{
    // Without a screen manager the window is null, and sendKey then logs and drops the key.
    return m_screenManager ? m_screenManager->getFocusWindowHandle() : nullptr;
}

// Delivered as the window would deliver a key to its focus item: to the field first, then up
// its parents while nobody accepts it.
void CSystemLib_Input::sendKey(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text)
{
    QQuickItem* item = qobject_cast<QQuickItem*>(m_textInputHandle.data());
    if (!window || !item) {
        SYS_LOG(HMI_LOG_ERROR, "CSystemLib_Input::sendKey : no window or the field is not a Quick item\n");
        return;
    }
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, false, 1);
    do {
        // Reset for each receiver: an item that ignored the event leaves it unaccepted, and the
        // next one could then handle it and still look as if it had refused.
        event.accept();
        // Delivery is synchronous, so the event can live on the stack and the next key finds the
        // field already updated.
        QCoreApplication::sendEvent(item, &event);
    } while (!event.isAccepted() && (item = item->parentItem()));
}

void CSystemLib_Input::markComposing(QQuickWindow* window, int count)
{
    // For "ni" just typed, two Left presses go back before the n and two Shift+Right select both
    // letters, leaving the cursor at the end again. A count of 0 sends nothing.
    for (int i = 0; i < count; ++i)
        sendKey(window, Qt::Key_Left, Qt::NoModifier, QString());
    for (int i = 0; i < count; ++i)
        sendKey(window, Qt::Key_Right, Qt::ShiftModifier, QString());
}

int CSystemLib_Input::fieldProperty(const char* name) const
{
    // An unknown property yields an invalid QVariant, which converts to 0 just as a missing field
    // does.
    return m_textInputHandle ? m_textInputHandle->property(name).toInt() : 0;
}
