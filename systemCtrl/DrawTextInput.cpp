/*
 * Implements a single-line input field on top of the shared painted text: touches place the
 * cursor, keys edit the text or change the marking, and a timer blinks the cursor. The cursor is
 * held twice, as a character position and as a pixel x, and the two have to change together. The
 * marking is a run of m_markCount characters that ends at the cursor, with its own pixel start and
 * width for painting. Handlers change this state and then call update(), and paint() only draws
 * what they stored.
 */
#include "DrawTextInput.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTouchEvent>

namespace {
constexpr int kCursorBlinkMs = 800;
constexpr int kDoubleClickMs = 320;
}

CDrawTextInput::CDrawTextInput(QQuickItem* parent)
    : CPaintedTextItem(parent)
{
    m_cursorHeight = fontPixelSize() + 2;
    m_cursorTop = int((qAbs(height()) - m_cursorHeight) / 2);
    connect(this, &QQuickItem::heightChanged, this, &CDrawTextInput::heightchange_slot);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::MouseButtons(0x07FFFFFF));
    setFlag(QQuickItem::ItemAcceptsInputMethod);
    setFocus(true);

    // Named so that tests can shorten them.
    m_cursorTimer.setObjectName(QStringLiteral("cursorTimer"));
    m_doubleClickTimer.setObjectName(QStringLiteral("doubleClickTimer"));
    m_doubleClickTimer.setInterval(kDoubleClickMs);
    // This timer repeats by default; it is active only between a first click and either the second
    // click or the timeout, whose slot stops it.
    connect(&m_cursorTimer, &QTimer::timeout, this, &CDrawTextInput::refreshTime_guangbiao);
    connect(&m_doubleClickTimer, &QTimer::timeout, this, &CDrawTextInput::refreshTime_doubleClick);
    m_cursorTimer.start(kCursorBlinkMs);
}

// The order sets the layers: marking below, text over it, cursor on top. After clearMarking the
// rectangle has no width and lies at x -1, left of the item's edge.
void CDrawTextInput::paint(QPainter* painter)
{
    painter->setBrush(QBrush(m_selecteColor, Qt::SolidPattern));
    painter->setPen(m_selecteColor);
    painter->drawRect(m_markX, m_cursorTop, m_markWidth, m_cursorHeight);
    CPaintedTextItem::paint(painter);
    if (m_cursorVisible) {
        painter->setPen(m_color);
        painter->drawRect(m_cursorX, m_cursorTop, 1, m_cursorHeight);
    }
}

// Replaces the text, drops any marking and puts the cursor behind the last character.
void CDrawTextInput::setText(QString s)
{
    m_allSelected = false;
    sizeToFirstText(s);
    clearMarking();
    m_cursorPos = s.length();
    m_text = s;
    m_cursorX = int(contentWidth());
    updateContentsSize();
    emit textChanged();
    emit maxLengthSignal();
    emit contentWidthChanged();
    update();
}

void CDrawTextInput::setSelecteColor(QColor color)
{
    m_selecteColor = color;
    update();
}

void CDrawTextInput::setFont(QFont font)
{
    CPaintedTextItem::setFont(font);
    // The cursor top follows at the next height change.
    m_cursorHeight = fontPixelSize() + 2;
}

// Text already longer than the new limit is kept; the limit takes effect in typeText.
void CDrawTextInput::setMaximumLength(int maximumLength)
{
    m_maximumLength = maximumLength;
    emit maximumLengthChanged();
}

// Marks the whole text with the cursor at its end, whatever the argument. m_allSelected makes the
// next deleteBackward empty the field in one go.
void CDrawTextInput::setSelectAllText(bool)
{
    if (m_text.isEmpty())
        return;
    const int length = m_text.length();
    m_allSelected = true;
    m_markCount = length;
    m_markWidth = int(contentWidth());
    m_markX = 0;
    m_cursorX = m_markWidth;
    m_cursorPos = length;
    update();
}

// The position is stored as given; edits bring it into range through editPosition.
void CDrawTextInput::setCursorPos(int pos)
{
    m_cursorPos = pos;
    m_cursorX = int(advance(pos));
    emit maxLengthSignal();
    emit contentWidthChanged();
    update();
}

void CDrawTextInput::heightchange_slot()
{
    m_cursorTop = int((qAbs(height()) - m_cursorHeight) / 2);
    update();
}

// Each timeout flips the cursor, so a full blink takes two intervals, 1600 ms at the default.
// start() without an argument keeps the interval currently set.
void CDrawTextInput::refreshTime_guangbiao()
{
    m_cursorTimer.start();
    m_cursorVisible = !m_cursorVisible;
    update();
}

void CDrawTextInput::refreshTime_doubleClick()
{
    m_doubleClickTimer.stop();
}

// A click is a TouchBegin followed by a TouchEnd with no second finger down in between. The cursor
// already moves on the press. The first click starts the double-click timer; a second one ending
// within 320 ms emits doubleClickSignal in addition to its own singleClickSignal.
void CDrawTextInput::touchEvent(QTouchEvent* event)
{
    QQuickPaintedItem::touchEvent(event);
    // Taken, so that the rest of the touch sequence comes here as well.
    event->accept();
    m_allSelected = false;
    const QList<QTouchEvent::TouchPoint>& points = event->touchPoints();
    switch (event->type()) {
    case QEvent::TouchBegin:
        if (points.isEmpty())
            break;
        emit singlePressSignal();
        m_pressed = true;
        if (m_markCount > 0) {
            clearMarking();
            emit xuanzhongClose();
        }
        placeCursor(int(points.first().pos().x()));
        update();
        break;
    case QEvent::TouchUpdate: {
        int down = 0;
        for (const QTouchEvent::TouchPoint& point : points) {
            if (point.state() != Qt::TouchPointReleased)
                ++down;
        }
        // A second finger makes it no click.
        if (down > 1)
            m_pressed = false;
        break;
    }
    case QEvent::TouchEnd:
        if (m_pressed) {
            emit singleClickSignal();
            if (m_doubleClickTimer.isActive()) {
                m_doubleClickTimer.stop();
                emit doubleClickSignal();
            } else {
                m_doubleClickTimer.start();
            }
        }
        m_pressed = false;
        break;
    default:
        break;
    }
}

void CDrawTextInput::keyPressEvent(QKeyEvent* event)
{
    // The base handler ignores the event, so the default branch can simply return to pass the key
    // on; handled keys are accepted at the end.
    QQuickPaintedItem::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        break;
    case Qt::Key_Right:
        m_allSelected = false;
        if (contentWidth() == 0)
            break;
        // Shift must be the only modifier. Without it the key drops the marking and leaves the
        // cursor where it is.
        if (event->modifiers() == Qt::ShiftModifier) {
            extendMarking();
        } else if (m_markCount > 0) {
            clearMarking();
            emit xuanzhongClose();
        }
        update();
        break;
    case Qt::Key_0:
        typeText(event->text());
        break;
    case Qt::Key_Backspace:
        deleteBackward();
        break;
    default:
        return; // not ours: it goes on to the parent items
    }
    event->accept();
}

void CDrawTextInput::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void CDrawTextInput::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

// Inserts at the cursor or replaces the marking, cutting the input to what the limit allows.
void CDrawTextInput::typeText(QString typed)
{
    m_allSelected = false;
    const int length = m_text.length();
    const int marked = m_markCount;
    const int count = typed.length();
    if (length - marked + count >= m_maximumLength) {
        // With limit 10, length 9, 2 marked and 5 typed, the result would be 12, so over is 2 and
        // 3 characters are kept. Reaching the limit exactly gives over 0 and cuts nothing.
        const int over = length - marked + count - m_maximumLength;
        // A field already at or over its limit takes nothing; the marked characters still go.
        if (over >= count) {
            if (marked == 0) {
                emit maxLengthSignal();
                return;
            }
            typed.clear();
        } else {
            typed.truncate(count - over);
        }
    }

    const int pos = editPosition();
    if (marked < 1) {
        m_text.insert(pos, typed);
        m_cursorPos = pos + typed.length();
        emit contentWidthChanged();
    } else {
        // Exactly the marked characters, the ones before the cursor, are replaced.
        const int start = qMax(0, pos - marked);
        const int removed = qMin(marked, length - start);
        m_text.replace(start, removed, typed);
        emit textChanged();
        m_cursorPos = start + typed.length();
        emit contentWidthChanged();
        clearMarking();
    }
    m_cursorX = int(advance(m_cursorPos));
    emit maxLengthSignal();
    update();
}

// Empties the field when all of it was selected; otherwise removes the one character before the
// cursor, and at position 0 removes nothing.
void CDrawTextInput::deleteBackward()
{
    if (m_text.isEmpty())
        return;
    if (m_allSelected) {
        m_text.clear();
        m_cursorPos = 0;
        m_cursorX = 0;
        clearMarking();
        m_allSelected = false;
    } else {
        if (m_markCount > 0 && --m_markCount == 0) {
            m_markX = -1;
            m_markWidth = 0;
        }
        const int pos = editPosition();
        if (pos > 0) {
            m_text.remove(pos - 1, 1);
            m_cursorPos = pos - 1;
            m_cursorX = int(advance(m_cursorPos));
        }
    }
    emit maxLengthSignal();
    emit contentWidthChanged();
    update();
}

// The marking grows to the left while the cursor stays: with the cursor at 4 and 1 marked, the
// count becomes 2 and the marking runs from character 2 up to the cursor.
void CDrawTextInput::extendMarking()
{
    const int pos = editPosition();
    // Only the characters before the cursor can be marked.
    if (m_markCount < pos)
        ++m_markCount;
    const qreal markStart = advance(pos - m_markCount);
    m_markWidth = int(advance(pos) - markStart);
    m_markX = int(markStart);
}

// The walk from the estimate x / pixel size to the nearest character boundary; a touch more
// than half a pixel size from every boundary goes to the nearer one, a tie to the one reached
// last.
void CDrawTextInput::placeCursor(int x)
{
    const int length = m_text.length();
    const qreal fullWidth = contentWidth();
    if (x > fullWidth) {
        chooseCursor(length, int(fullWidth));
        return;
    }
    const int pixelSize = fontPixelSize();
    const int half = pixelSize / 2;
    // Only a first guess, taking each character as one pixel size wide; the loop corrects it. With
    // size 20 and x 50 it starts at 2, and if characters are 12 wide it walks up to 4, at 48.
    int n = pixelSize > 0 ? qBound(0, x / pixelSize, length) : 0;
    for (;;) {
        const int w = int(advance(n));
        if (x - w > half) {
            ++n;
            if (n > length)
                return;
            const qreal next = advance(n);
            // The next boundary is close enough or still left of x, so the following round takes
            // it or walks on; it cannot turn back. Below this point both neighbours are more than
            // half a size away: with half 10 and x 50, boundaries 36 and 64 tie at 14 and 64 wins.
            if (next - x <= half)
                continue;
            if (qAbs(x - w) >= qAbs(next - x))
                chooseCursor(n, int(next));
            else
                chooseCursor(n - 1, w);
            return;
        }
        if (w - x <= half) {
            chooseCursor(n, w);
            return;
        }
        --n;
        // Reached when x lies more than half a size left of the text start, such as -15 with half
        // 10; the cursor then keeps its former place.
        if (n < 0)
            return;
        const qreal previous = advance(n);
        if (x - previous <= half)
            continue;
        if (qAbs(w - x) >= qAbs(previous - x))
            chooseCursor(n, int(previous));
        else
            chooseCursor(n + 1, w);
        return;
    }
}

void CDrawTextInput::chooseCursor(int pos, int x)
{
    m_cursorPos = pos;
    m_cursorX = x;
}

void CDrawTextInput::clearMarking()
{
    m_markCount = 0;
    m_markX = -1;
    m_markWidth = 0;
}

int CDrawTextInput::editPosition() const
{
    // The stored position may lie outside the text, as setCursorPos does not limit it.
    return qBound(0, m_cursorPos, m_text.length());
}

// The field is meant for fonts given in pixels; a font given in points uses the pixel size it
// resolves to.
int CDrawTextInput::fontPixelSize() const
{
    // Qt gives -1 here for a font whose size was set in points.
    const int pixelSize = m_font.pixelSize();
    return pixelSize > 0 ? pixelSize : QFontInfo(m_font).pixelSize();
}
