/*
 * Stores rows of typed fields and offers them to views, one role per field position. pushData
 * appends fields to an item in order, and that position is what data() later looks up and
 * roleNames() names. The model owns the items inserted into it and deletes them on removal or with
 * itself. Changes to the rows run between the begin and end calls that views rely on, then emit
 * countChanged.
 */
#include "ListModel.h"

#include "FrameworkLog.h"

#include <cstring>

void CListItem::pushData(DATA_TYPE type, const void* data, int bytes)
{
    switch (type) {
    case DATA_TYPE_STRING: {
        // A refused field still takes its place with an empty value; otherwise the fields after it
        // would move down and show under the wrong role.
        if (!data || bytes < 2 || bytes % 2 != 0) {
            qCWarning(lcFramework, "list item: string field of %d bytes refused", bytes);
            m_fields.append(QString());
            return;
        }
        // Up to the terminating zero, never past the given size.
        const int units = bytes / 2;
        // Copied because data may not be aligned for 16-bit reads.
        QVector<char16_t> text(units);
        std::memcpy(text.data(), data, size_t(units) * 2);
        int length = 0;
        while (length < units && text[length] != 0)
            ++length;
        m_fields.append(QString::fromUtf16(text.constData(), length));
        return;
    }
    case DATA_TYPE_INT: {
        qint32 number = 0;
        if (!data || bytes != int(sizeof number)) {
            qCWarning(lcFramework, "list item: integer field of %d bytes refused", bytes);
            m_fields.append(QVariant());
            return;
        }
        std::memcpy(&number, data, sizeof number);
        m_fields.append(number);
        return;
    }
    }
    qCWarning(lcFramework, "list item: unknown field type %d", int(type));
    m_fields.append(QVariant());
}

CListModel::CListModel(int fieldCount, QObject* parent) : QAbstractListModel(parent), m_fieldCount(qMax(0, fieldCount))
{
    if (fieldCount < 0)
        qCWarning(lcFramework, "list model: field count %d taken as 0", fieldCount);
}

CListModel::~CListModel()
{
    qDeleteAll(m_items);
}

void CListModel::addItem(CListItem* item)
{
    insertItem(m_items.size(), item);
}

void CListModel::insertItem(int index, CListItem* item)
{
    if (!item) {
        qCWarning(lcFramework, "list model: null item not inserted");
        return;
    }
    // An index equal to the row count is valid and is what addItem passes. With 3 rows, index 9
    // becomes 3, so the item is kept.
    if (index < 0 || index > m_items.size()) {
        qCWarning(lcFramework, "list model: insert at %d of %d rows; appended", index, int(m_items.size()));
        index = m_items.size();
    }
    beginInsertRows(QModelIndex(), index, index);
    m_items.insert(index, item);
    endInsertRows();
    emit countChanged();
}

void CListModel::removeItem(int index)
{
    if (index < 0 || index >= m_items.size()) {
        qCWarning(lcFramework, "list model: no row %d to remove (%d rows)", index, int(m_items.size()));
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    delete m_items.takeAt(index);
    endRemoveRows();
    emit countChanged();
}

void CListModel::removeAll()
{
    // Clearing an empty model sends no reset and no countChanged.
    if (m_items.isEmpty())
        return;
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    endResetModel();
    emit countChanged();
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent, which is a row, has 0 rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || index.column() != 0)
        return QVariant();
    // Role FirstFieldRole + 2 reads field 2; a role below FirstFieldRole gives a negative number
    // and an invalid value.
    const int field = role - FirstFieldRole;
    if (field < 0 || field >= m_fieldCount)
        return QVariant();
    return m_items[index.row()]->field(field);
}

QHash<int, QByteArray> CListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    // Must mirror the mapping in data(): a field count of 2 gives field0 and field1.
    for (int k = 0; k < m_fieldCount; ++k)
        names.insert(FirstFieldRole + k, "field" + QByteArray::number(k));
    return names;
}
