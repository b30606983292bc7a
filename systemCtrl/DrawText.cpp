#include "DrawText.h"

CDrawText::CDrawText(QQuickItem* parent)
    : CPaintedTextItem(parent)
{
}

void CDrawText::setText(QString s)
{
    sizeToFirstText(s);
    m_text = s;
    updateContentsSize();
    // Signalled also when the text is unchanged.
    emit textChanged();
    emit contentWidthChanged();
    update();
}
