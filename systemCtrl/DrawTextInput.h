#ifndef DRAWTEXTINPUT_H
#define DRAWTEXTINPUT_H
#include <QTimer>
#include "PaintedTextItem.h"

// Editable text field for the HMI's QML (type LabelInput 2.0) that needs no platform input
// method: it paints its text, a blinking cursor and a bar behind the marked characters, places
// the cursor where it is touched, reports presses, clicks and double clicks, and edits its text
// only by the key presses of the input core: Key_0 types the event's text, Backspace deletes,
// Shift+Right marks one more character before the cursor, Right drops the marking, Left is ignored.
// GUI thread only; Qt Quick schedules the painting.
class CDrawTextInput : public CPaintedTextItem
{
    Q_OBJECT
    Q_PROPERTY(QColor selecteColor READ selecteColor WRITE setSelecteColor)
    Q_PROPERTY(int maximumLength READ getMaximumLength WRITE setMaximumLength NOTIFY maximumLengthChanged)
    // Written by QML only; the getter makes the property valid.
    Q_PROPERTY(bool selectAllTex READ selectAllText WRITE setSelectAllText)
    Q_PROPERTY(int cursorPos READ getCursorPos WRITE setCursorPos)
public:
    explicit CDrawTextInput(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    void setText(QString s) override;
    QColor selecteColor() const { return m_selecteColor; }
    void setSelecteColor(QColor color);
    void setFont(QFont font) override;
    int getMaximumLength() const { return m_maximumLength; }
    void setMaximumLength(int maximumLength);
    bool selectAllText() const { return m_allSelected; }
    void setSelectAllText(bool);
    int getCursorPos() const { return m_cursorPos; }
    void setCursorPos(int pos);

signals:
    void xuanzhongClose();
    void maximumLengthChanged();
    void maxLengthSignal();
    void singleClickSignal();
    void doubleClickSignal();
    void singlePressSignal();

public slots:
    void heightchange_slot();
    void refreshTime_guangbiao();
    void refreshTime_doubleClick();

protected:
    void touchEvent(QTouchEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void typeText(QString typed);
    void deleteBackward();
    void extendMarking();
    void placeCursor(int x);
    void chooseCursor(int pos, int x);
    void clearMarking();
    // The cursor as an index into the text: a position set beyond either end edits at that end.
    int editPosition() const;
    int fontPixelSize() const;

    QColor m_selecteColor;
    QTimer m_cursorTimer{this};
    QTimer m_doubleClickTimer{this};
    bool m_cursorVisible = false;
    int m_cursorX = 0;
    int m_cursorPos = 0;
    int m_markWidth = 0;
    int m_markX = -1;
    int m_markCount = 0;
    int m_maximumLength = 0;
    bool m_pressed = false;
    bool m_allSelected = false;
    int m_cursorHeight = 0;
    int m_cursorTop = 0;
};

#endif
