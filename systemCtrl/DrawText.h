#ifndef DRAWTEXT_H
#define DRAWTEXT_H
#include "PaintedTextItem.h"

// Read-only text label for the HMI's QML (type Label 2.0): the shared painted text, without
// editing, cursor or input handling.
// GUI thread only; Qt Quick schedules the painting.
class CDrawText : public CPaintedTextItem
{
    Q_OBJECT
public:
    explicit CDrawText(QQuickItem* parent = nullptr);

    void setText(QString s) override;
};

#endif
