// The host list model: fields pushed as UTF-16 read back through roles 257 + k, from C++ and
// from a real QML binding; row operations and malformed fields.
#include "ListModel.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A row of string fields, pushed as the plug-in does: code units including the terminating zero.
CListItem* stringRow(const QStringList& fields)
{
    auto* item = new CListItem;
    // Sizes are in bytes and include the terminating zero that utf16() provides: "12" is pushed as
    // 6 bytes, an empty text as 2.
    for (const QString& text : fields)
        item->pushData(DATA_TYPE_STRING, text.utf16(), (text.size() + 1) * 2);
    // Nothing in these tests deletes the item: each caller passes it straight to a model.
    return item;
}

// Qt::UserRole is 256, so field 0 is role 257 and field 2 is role 259. An invalid QVariant also
// turns into an empty string, so a missing field has to be checked through data() itself.
QString fieldAt(const QAbstractItemModel& model, int row, int field)
{
    return model.data(model.index(row, 0), Qt::UserRole + 1 + field).toString();
}

} // namespace

class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    void rolesFromCpp();
    void rolesFromQml();
    void rowOperations();
    void malformedFields_data();
    void malformedFields();
};

void TestListModel::rolesFromCpp()
{
    CListModel model(3);
    model.addItem(stringRow({"", "12", "x"}));
    // The last field lies outside the basic plane: one character but two UTF-16 units, so the size
    // must count units and not characters.
    model.addItem(stringRow({QString::fromUtf8("中文"), QString::fromUtf8("Tiếng Việt"), QString::fromUtf16(u"\U0001F600")}));
    QCOMPARE(model.rowCount(QModelIndex()), 2);
    QCOMPARE(model.data(model.index(0, 0), 258).toString(), QString("12"));
    QCOMPARE(fieldAt(model, 1, 0), QString::fromUtf8("中文"));
    QCOMPARE(fieldAt(model, 1, 1), QString::fromUtf8("Tiếng Việt"));
    QCOMPARE(fieldAt(model, 1, 2), QString::fromUtf16(u"\U0001F600"));
    // Roles outside the fields and rows outside the model have no data.
    QVERIFY(!model.data(model.index(0, 0), 256).isValid());
    // With three fields the roles are 257 to 259: 256 lies just below the first and 260 just past
    // the last.
    QVERIFY(!model.data(model.index(0, 0), 260).isValid());
    QVERIFY(!model.data(model.index(2, 0), 257).isValid());
    QCOMPARE(model.roleNames().value(257), QByteArray("field0"));
    QCOMPARE(model.roleNames().value(259), QByteArray("field2"));
    QCOMPARE(model.roleNames().size(), 3);
}

void TestListModel::rolesFromQml()
{
    // Declared before the engine, so it outlives the engine and the objects bound to it.
    CListModel model(2);
    model.addItem(stringRow({"ni", "0"}));
    model.addItem(stringRow({QString::fromUtf8("你"), "1"}));
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("candidates", &model);
    QQmlComponent component(&engine);
    // rows reads the model's count property, while the delegates read field0 and field1, the names
    // given by roleNames. Both ways into the model are covered.
    component.setData("import QtQuick 2.15\n"
                      "Item {\n"
                      "  property int rows: candidates.count\n"
                      "  function textAt(row) { var item = rows_.itemAt(row); return item ? item.text : '<none>' }\n"
                      "  Repeater {\n"
                      "    id: rows_\n"
                      "    model: candidates\n"
                      "    delegate: Item { property string text: field0 + '/' + field1 }\n"
                      "  }\n"
                      "}\n",
                      QUrl());
    // Destroyed before the component and the engine, being declared after them.
    QScopedPointer<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // A function written in QML takes and returns QVariant when called through invokeMethod, hence
    // the wrapped argument and result.
    auto text = [&](int row) {
        QVariant result;
        QMetaObject::invokeMethod(root.data(), "textAt", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, row));
        return result.toString();
    };
    QCOMPARE(root->property("rows").toInt(), 2);
    QCOMPARE(text(0), QString("ni/0"));
    QCOMPARE(text(1), QString::fromUtf8("你/1"));
    // The bindings follow the model.
    model.insertItem(0, stringRow({"first", "9"}));
    QCOMPARE(root->property("rows").toInt(), 3);
    // Row 0 is now the inserted one, so the Repeater has placed its delegate by index and not at
    // the end.
    QCOMPARE(text(0), QString("first/9"));
    model.removeAll();
    QCOMPARE(root->property("rows").toInt(), 0);
}

void TestListModel::rowOperations()
{
    CListModel model(1);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy count(&model, &CListModel::countChanged);
    model.addItem(stringRow({"b"}));
    model.insertItem(0, stringRow({"a"}));
    // Index 2 equals the row count at this point. That is a valid place to append, so no warning
    // is announced.
    model.insertItem(2, stringRow({"c"}));
    QCOMPARE(inserted.count(), 3);
    // Second emission, second argument: rowsInserted carries parent, first and last, so this is
    // the row where "a" went in.
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    QCOMPARE(fieldAt(model, 0, 0) + fieldAt(model, 1, 0) + fieldAt(model, 2, 0), QString("abc"));
    model.removeItem(1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(fieldAt(model, 0, 0) + fieldAt(model, 1, 0), QString("ac"));
    // Out-of-range indexes: an insert appends, a remove does nothing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("insert at 7 of 2 rows"));
    model.insertItem(7, stringRow({"d"}));
    QCOMPARE(fieldAt(model, 2, 0), QString("d"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no row 3 to remove"));
    // Three rows are numbered 0 to 2, so 3 is the first index past the end.
    model.removeItem(3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no row -1 to remove"));
    model.removeItem(-1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("null item"));
    model.addItem(nullptr);
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.rowCount(model.index(0, 0)) == 0); // a list has no children
    model.removeAll();
    QCOMPARE(model.rowCount(QModelIndex()), 0);
    // Three inserts, one removal, the insert of "d" and removeAll make six. The refused removals
    // and the null item add nothing.
    QCOMPARE(count.count(), 6);
    model.removeAll(); // already empty: no signal
    QCOMPARE(count.count(), 6);
}

void TestListModel::malformedFields_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warns");
    // The sizes apply to the text in malformedFields, whose units are a, b, 0, z, z and a final 0.
    // 8 bytes cover a, b, 0, z and give "ab"; 4 bytes cover just a and b.
    QTest::newRow("zero inside the size ends the text") << 8 << false << "ab" << false;
    QTest::newRow("no terminating zero: read up to the size") << 4 << false << "ab" << false;
    // UTF-16 units take two bytes, so 5 bytes cannot be whole units. The field is refused rather
    // than cut to 4.
    QTest::newRow("odd size") << 5 << false << "" << true;
    QTest::newRow("empty") << 0 << false << "" << true;
    QTest::newRow("negative size") << -2 << false << "" << true;
    QTest::newRow("null data") << 6 << true << "" << true;
}

void TestListModel::malformedFields()
{
    QFETCH(int, bytes);
    QFETCH(bool, nullData);
    QFETCH(QString, expected);
    QFETCH(bool, warns);
    // The letters after the inner zero would show up in the result if reading went past it.
    const char16_t text[] = u"ab\0zz";
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("string field of -?\\d+ bytes refused"));
    CListModel model(2);
    auto* item = new CListItem;
    item->pushData(DATA_TYPE_STRING, nullData ? nullptr : text, bytes);
    const QString after("after");
    // A valid field after the bad one shows whether a refused field still takes up its place. Were
    // it skipped, "after" would move to role 257.
    item->pushData(DATA_TYPE_STRING, after.utf16(), (after.size() + 1) * 2);
    model.addItem(item);
    QCOMPARE(fieldAt(model, 0, 0), expected);
    QCOMPARE(fieldAt(model, 0, 1), after); // the next field keeps its role
}

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
