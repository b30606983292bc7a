#ifndef LISTMODEL_H
#define LISTMODEL_H
#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QVector>

// Type of one data field pushed into a CListItem.
enum DATA_TYPE {
    DATA_TYPE_STRING = 1, // UTF-16 code units including the terminating zero
    DATA_TYPE_INT = 2,    // one int32
};

// One row of a CListModel: its data fields in push order.
// Threading: built on one thread, then handed to the model.
class CListItem
{
public:
    CListItem() = default;
    virtual ~CListItem() = default;

    // Appends one field. A malformed field is logged and stored as an empty value, so that the
    // fields after it keep their positions.
    void pushData(DATA_TYPE type, const void* data, int bytes);
    int fieldCount() const { return m_fields.size(); }
    QVariant field(int index) const { return m_fields.value(index); }

private:
    QVector<QVariant> m_fields;
};

// List model read by QML: field k of a row is role 257 + k (Qt::UserRole + 1 + k), named
// "field<k>" for QML delegates. The model owns the items handed to it.
// Threading: GUI thread only.
class CListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum { FirstFieldRole = Qt::UserRole + 1 };

    explicit CListModel(int fieldCount, QObject* parent = nullptr);
    ~CListModel() override;

    void addItem(CListItem* item);
    void insertItem(int index, CListItem* item);
    void removeItem(int index);
    void removeAll();
    int count() const { return m_items.size(); }
    int fieldCount() const { return m_fieldCount; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    int m_fieldCount = 0;
    QList<CListItem*> m_items;
};

#endif
