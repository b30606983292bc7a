#ifndef SYSTEMLIB_INPUT_H
#define SYSTEMLIB_INPUT_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdio>
#include <vector>
#include "iHCR.h"

class QQuickWindow;
class QTimer;
class CListModel;
class CScreenManager;

// The text input engine behind the on-screen keyboards: types into the one registered text
// field by synthetic key presses, keeps the composing letters marked, and publishes the
// candidates of the recognisers in four list models.
// GUI thread only: QML calls, the start-up timer and the key delivery to the field; no locks.
class CSystemLib_Input : public QObject
{
    Q_OBJECT
public:
    static CSystemLib_Input* instance();
    static void destroyInstance();

    // ---- Input core: the field, key presses, marking, candidate lists (SystemLib_Input.cpp) ----
    void setTextInputHandle(QObject* textInputHandle);
    int getKeyboardKind() const;
    void setKeyboardKind(int kind);
    void setKeyPress(QString text, int flag);
    void setsencodkeypress(int flag);
    void doubleClickChooseAll();
    void setHanZiListModel(QString letters, QString resPrefix, int inputMode);
    void setSelectedHanZiListModel(QString letters, QString candidate);
    void setSelectedHanZiIndex(int index, QString candidate);
    QString getKeyBoard_frist();
    QString getHandWrite_frist();
    CListModel* pinyinAlternateList() const;
    CListModel* pinyinPredictList() const;
    CListModel* getHandWriteAlternateList() const;
    CListModel* getHandWritePredictList() const;
    int getPinyinAlternateListSize() const;
    int getPinyinPredictListSize() const;

    // ---- Keyboard recognition and pinyin predictions (SystemLib_Input_hci.cpp) ----
    // The recogniser's candidates go to m_pinyinCandidates in its order; the decoder's
    // predictions to m_pinyinPredicts. Further members of this area go into the matching
    // section among the members below.
    void hciInit();
    void hciKBInit();
    void sessionStart(QString kind);
    void sessionEnd();
    void hciStartSession();
    void hciStopSession();
    void hciRelease();
    void setInputPinyin(QString& pcInputPinyin, QString resPrefix, int inputMode);
    void pinyinInit();
    void pinyinRelease();
    void setSelectedPinyinHanzi(QString& pcInputPinyin, QString& pcInputHanzi);
    void getpinyinAlternateList(int offset, int num);
    void getpinyinPredictList(int offset, int num);
    static QString GBK2UTF16(const char* text);
    static QByteArray UTF162GBK(QString& text);

    // ---- Vietnamese Telex composition (SystemLib_Input_telex.cpp) ----
    // Pure functions over the constant tables of VietTelex.h; they touch no state.
    int vintToneKeyToInt(QString spell) const;
    void vintToneToInt(QString spell, int& row, int& col) const;
    int doubleVintToInt(QString spell) const;
    int doubleVintToIntLast(QString spell) const;
    QString checkVietTone(QString spell) const;
    QString checkVietWord(QString spell) const;

    // ---- Handwriting bridge (SystemLib_Input_handwrite.cpp) ----
    // The engine runs on the resource image from handWriteInit to handWriteRelease. The ink
    // is kept as the pad delivers it, cut to 16 bits, with (-1, -1) before every stroke.
    int handWriteInit(long left, long right, long top, long bottom);
    void handWriteRelease();
    void addHandWritePoint(int x, int y, bool dragging);
    void clearHandWritePoint();
    void handWriteRecognize();
    void setSelectedHandWriteHanzi(QString& pcInputHanzi, QString pcInputTemp);
    // The HMI's language (the controller's codes: 2 Vietnamese, 3 Russian): the pad then also
    // offers that language's letters. Applied at once when the engine runs, else at its start.
    void setHandWriteLanguage(int language);
    // The recognition range for a language: the HMI's range, with the Cyrillic letters for
    // Russian and the Vietnamese letters for Vietnamese.
    static unsigned handWriteRange(int language);

signals:
    void inputListModeChanged(int mode);
    void inputTempHanziChanged(QString inputTemp);

public slots:
    void slot_startHciInitTimerOut();

private:
    CSystemLib_Input();
    ~CSystemLib_Input() override;

    // List entries are one UTF-16 text each (with its terminating zero), read back as role 257.
    static void addListEntry(CListModel* list, const QString& text);
    static QString firstListEntry(CListModel* list);

    // Key delivery to the registered field through the screen manager's focus window.
    QQuickWindow* focusWindow() const;
    void sendKey(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void markComposing(QQuickWindow* window, int count);
    int fieldProperty(const char* name) const;

    static CSystemLib_Input* m_instance;

    int key_press_num = 0;
    QTimer* m_hciInitTimer = nullptr;
    CScreenManager* m_screenManager = nullptr;
    CListModel* m_pinyinAlternateList = nullptr;
    CListModel* m_pinyinPredictList = nullptr;
    std::vector<QString> m_pinyinCandidates;
    std::vector<QString> m_pinyinPredicts;
    CListModel* m_handWriteAlternateList = nullptr;
    CListModel* m_handWritePredictList = nullptr;
    int m_keyboardKind = 1;
    int m_sessionID = 0;
    QPointer<QObject> m_textInputHandle; // a field that QML destroys reads as none

    // ---- Keyboard recognition and pinyin members ----
    // Rebuilds list from the window [offset, offset + num) of source.
    static void fillCandidateWindow(CListModel* list, const std::vector<QString>& source, int offset, int num);
    // The decoder crashes when asked for predictions, or closed, while it is not open.
    void closePinyinDecoder();
    bool m_pinyinDecoderOpen = false;

    // ---- Handwriting bridge members (resource image, resource file, ink) ----
    int handWriteDictInit();
    int handWriteAreaInit(long left, long right, long top, long bottom);
    int handWriteEngineSettings();
    char* handWriteLoadRes(const char* path, long* size);
    void dropHandWriteRes();
    void setHandWriteAlternateList(unsigned short* codes, long count);
    char* m_resBuffer = nullptr;
    FILE* m_resFile = nullptr;
    std::vector<iHCR_POINT_T> m_handWritePoints;
    // Set only by our own successful iHCR_Init: the engine reads m_resBuffer in place until
    // iHCR_Exit, so the image is neither freed nor replaced while this is set.
    bool m_handWriteEngineUp = false;
    int m_handWriteLanguage = 0;
};

#endif // SYSTEMLIB_INPUT_H
