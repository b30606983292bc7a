// Shared by the bridge's tests: the texts of a candidate list as QML reads them (role 257).
#ifndef HANDWRITETESTLISTS_H
#define HANDWRITETESTLISTS_H
#include <QStringList>
#include "ListModel.h"

inline QStringList listTexts(CListModel* list)
{
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->data(list->index(row, 0), 257).toString();
    return texts;
}

#endif
