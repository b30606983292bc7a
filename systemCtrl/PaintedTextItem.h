#ifndef PAINTEDTEXTITEM_H
#define PAINTEDTEXTITEM_H
#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>

// What the painted label (CDrawText) and the painted field (CDrawTextInput) share: one text
// with a colour, font, alignment, wrap mode and optional elide mode (also over all the lines the
// item holds), measured with the font's advance widths and drawn with QPainter.
// GUI thread only; Qt Quick schedules the painting.
class CPaintedTextItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Label elide READ elide WRITE setElide NOTIFY elideChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(Label horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment)
    Q_PROPERTY(Label verticalAlignment READ verticalAlignment WRITE setVerticalAlignment)
    Q_PROPERTY(Label wrapMode READ wrapMode WRITE setWrapMode NOTIFY wrapModeChanged)
    Q_PROPERTY(float contentWidth READ contentWidth NOTIFY contentWidthChanged)
    // Written by QML only; the getter makes the property valid.
    Q_PROPERTY(bool bMultiLine READ bMultiLine WRITE setBMultiLine)
public:
    // The values of Qt::TextElideMode, Qt::AlignmentFlag and QTextOption::WrapMode, handed to Qt
    // unchanged.
    enum Label {
        ElideLeft = 0,
        ElideRight = 1,
        ElideMiddle = 2,
        ElideNone = 3,
        AlignLeft = 1,
        AlignRight = 2,
        AlignHCenter = 4,
        AlignJustify = 8,
        AlignTop = 32,
        AlignBottom = 64,
        AlignVCenter = 128,
        NoWrap = 0,
        WordWrap = 1,
        ManualWrap = 2,
        WrapAnywhere = 3,
        Wrap = 4,
    };
    Q_ENUM(Label)

    explicit CPaintedTextItem(QQuickItem* parent = nullptr);

    // Draws the text.
    void paint(QPainter* painter) override;

    QString text() const { return m_text; }
    virtual void setText(QString s) = 0;
    Label elide() const { return m_elide; }
    void setElide(Label elide);
    QColor color() const { return m_color; }
    void setColor(QColor color);
    QFont font() const { return m_font; }
    virtual void setFont(QFont font);
    Label horizontalAlignment() const { return m_horizontalAlignment; }
    void setHorizontalAlignment(Label alignment);
    Label verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(Label alignment);
    Label wrapMode() const { return m_wrapMode; }
    void setWrapMode(Label wrapMode);
    // The width of the whole text.
    float contentWidth() const { return float(advance(m_text.length())); }
    bool bMultiLine() const { return m_multiLine; }
    void setBMultiLine(bool multiLine);

signals:
    void textChanged();
    void elideChanged();
    void wrapModeChanged();
    void contentWidthChanged();

public slots:
    void widthchange_slot();

protected:
    // Advance width of the first count characters (count beyond the text: the whole text).
    qreal advance(int count) const;
    // An item that QML gave no size takes the size of its first text.
    void sizeToFirstText(const QString& newText);
    void updateContentsSize();

private:
    // The string drawn: the text, or with an elide mode the text elided to the item's width, or
    // with the multi-line flag to the room of all the lines the item's height holds.
    QString displayedText() const;

protected:
    QString m_text;
    QFont m_font;
    QColor m_color;

private:
    Label m_elide = ElideNone;
    Label m_horizontalAlignment = AlignLeft;
    Label m_verticalAlignment = AlignTop;
    Label m_wrapMode = NoWrap;
    bool m_multiLine = false;
};

#endif
