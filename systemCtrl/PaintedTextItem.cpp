/*
 * Holds the shared text state and paints it. The setters store a value and mostly request a
 * repaint through update(); paint then reads the stored values, elides the text if asked and draws
 * it. Storing the text itself is left to the subclasses, which have the measuring and sizing
 * helpers for it.
 */
#include "PaintedTextItem.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

CPaintedTextItem::CPaintedTextItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, &CPaintedTextItem::widthchange_slot);
}

void CPaintedTextItem::paint(QPainter* painter)
{
    QTextOption option(Qt::Alignment(m_verticalAlignment | m_horizontalAlignment));
    option.setWrapMode(QTextOption::WrapMode(m_wrapMode));
    painter->setFont(m_font);
    painter->setPen(m_color);

    // The larger of the item's width and the contents width, so unwrapped text longer than the
    // item is not cut by its own layout area.
    const qreal boundingWidth = contentsBoundingRect().width();
    QRectF area(0, 0, boundingWidth, height());
    if (m_wrapMode != NoWrap)
        area = QRectF(0, 0, width(), height());
    else if (m_horizontalAlignment == AlignRight)
        // Ends at the item's right edge: a text longer than the item shows its end, a shorter
        // one sits against the edge instead of past it.
        area = QRectF(width() - boundingWidth, 0, boundingWidth, height());
    painter->drawText(area, displayedText(), option);
}

void CPaintedTextItem::setElide(Label elide)
{
    m_elide = elide;
    emit elideChanged();
    update();
}

void CPaintedTextItem::setColor(QColor color)
{
    m_color = color;
    update();
}

void CPaintedTextItem::setFont(QFont font)
{
    m_font = font;
    update();
}

void CPaintedTextItem::setHorizontalAlignment(Label alignment)
{
    m_horizontalAlignment = alignment;
    update();
}

void CPaintedTextItem::setVerticalAlignment(Label alignment)
{
    m_verticalAlignment = alignment;
    update();
}

void CPaintedTextItem::setWrapMode(Label wrapMode)
{
    m_wrapMode = wrapMode;
    emit wrapModeChanged();
    update();
}

void CPaintedTextItem::setBMultiLine(bool multiLine)
{
    // Takes effect at the next paint.
    m_multiLine = multiLine;
}

void CPaintedTextItem::widthchange_slot()
{
    // A width of -40 becomes 40. setWidth raises widthChanged again, but the nested call finds a
    // positive width and stops.
    if (width() < 0)
        setWidth(-width());
}

qreal CPaintedTextItem::advance(int count) const
{
    // QString::left takes a negative count as "all": a count below 1 is no text at all.
    if (count <= 0)
        return 0;
    return QFontMetricsF(m_font).horizontalAdvance(m_text.left(count));
}

void CPaintedTextItem::sizeToFirstText(const QString& newText)
{
    // Call this before m_text takes the new value: afterwards the two are equal and the item keeps
    // its zero size.
    if (width() == 0 && height() == 0 && newText != m_text) {
        const QFontMetricsF metrics(m_font);
        setWidth(metrics.horizontalAdvance(newText));
        setHeight(metrics.height());
    }
}

void CPaintedTextItem::updateContentsSize()
{
    setContentsSize(QSize(int(contentWidth()), int(height())));
}

QString CPaintedTextItem::displayedText() const
{
    if (m_elide == ElideNone)
        return m_text;
    const QFontMetrics metrics(m_font);
    // With several lines the limit is their widths added up: 200 by 60 pixels at a line height of
    // 20 gives 600, against 200 for a single line.
    const int limit = m_multiLine ? int(width() * height() / metrics.height()) : int(width());
    return metrics.elidedText(m_text, Qt::TextElideMode(m_elide), limit);
}
