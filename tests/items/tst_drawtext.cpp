// The painted label: self-sizing, the text signals, eliding on one line and over all lines, and
// where the text lands for the alignments.
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include "DrawText.h"
#include "DrawTextInput.h"
#include "ItemFrame.h"

// Drives a CDrawText label and checks it in two ways: through its getters and signals, and by the
// pixels it leaves in a grabbed window frame. The pixel tests get their label from makeLabel,
// which puts it into an ItemFrame at a known size, then set the mode under test and the text, and
// last measure which columns or rows hold ink. Qt Test runs the private slots in declared order
// and feeds each slot from its _data twin where there is one. Every test builds its own label, so
// no state passes between them. The last test reaches the same properties from QML.
class TestDrawText : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application. The backend has to be chosen before
    // the first QQuickWindow exists, as a later call has no effect on a scene graph already set
    // up.
    static void initMain() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

private slots:
    void sizesItselfToItsFirstTextOnly();
    void sameTextTwiceStillSignals();
    void negativeWidthTurnsPositive();
    void elideKeepsTextInsideTheItem_data();
    void elideKeepsTextInsideTheItem();
    void multiLineElideUsesTheWholeArea();
    void alignment_data();
    void alignment();
    void qmlSeesTypesEnumsAndProperties();

private:
    // A size in pixels keeps the expected columns and rows independent of the screen's DPI. Tests
    // that compare against font metrics must build them from this same font.
    static QFont pixelFont()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        return font;
    }
    // The size is set before any text, so the label keeps width and height instead of taking them
    // from its first text. With no position set it sits at the window's top left corner, which
    // lets the tests read frame columns as label columns.
    static CDrawText* makeLabel(ItemFrame& frame, qreal width, qreal height)
    {
        auto* label = new CDrawText(frame.root());
        label->setFont(pixelFont());
        label->setColor(Qt::black);
        label->setSize(QSizeF(width, height));
        return label;
    }
    static const QString longText() { return QStringLiteral("The quick brown fox jumps over the lazy dog"); }
};

void TestDrawText::sizesItselfToItsFirstTextOnly()
{
    CDrawText label;
    // The font goes in before the text, because the label measures itself while the text is being
    // set.
    label.setFont(pixelFont());
    label.setText(QStringLiteral("Radio"));
    const QFontMetricsF metrics(pixelFont());
    QCOMPARE(label.width(), metrics.horizontalAdvance(QStringLiteral("Radio")));
    QCOMPARE(label.height(), metrics.height());
    // contentWidth() returns a float and QCOMPARE wants both sides of one type, hence the cast of
    // the qreal advance.
    QCOMPARE(label.contentWidth(), float(metrics.horizontalAdvance(QStringLiteral("Radio"))));
    label.setText(QStringLiteral("Bluetooth audio"));
    // The longer second text leaves the width at that of "Radio": only the first text sizes the
    // label.
    QCOMPARE(label.width(), metrics.horizontalAdvance(QStringLiteral("Radio")));

    // An empty first text leaves an unsized label unsized.
    CDrawText empty;
    empty.setText(QString());
    QCOMPARE(empty.width(), 0.0);
    QCOMPARE(empty.height(), 0.0);

    // A size given beforehand wins over the text's own, even where the text would need another
    // one.
    CDrawText sized;
    sized.setSize(QSizeF(50, 10));
    sized.setText(QStringLiteral("Radio"));
    QCOMPARE(sized.size(), QSizeF(50, 10));
}

void TestDrawText::sameTextTwiceStillSignals()
{
    CDrawText label;
    QSignalSpy textChanged(&label, &CDrawText::textChanged);
    QSignalSpy contentWidthChanged(&label, &CDrawText::contentWidthChanged);
    label.setText(QStringLiteral("FM"));
    // An unchanged text is not filtered out, so two equal calls give two of each signal. A guard
    // against equal text in setText would break this count.
    label.setText(QStringLiteral("FM"));
    QCOMPARE(textChanged.count(), 2);
    QCOMPARE(contentWidthChanged.count(), 2);
}

void TestDrawText::negativeWidthTurnsPositive()
{
    CDrawText label;
    label.setWidth(-40);
    QCOMPARE(label.width(), 40.0);
}

void TestDrawText::elideKeepsTextInsideTheItem_data()
{
    QTest::addColumn<int>("elide");
    QTest::addColumn<bool>("insideItem");
    // The enumerators travel as int, so the enum needs no metatype for the data table, and the
    // test casts them back.
    QTest::newRow("ElideRight") << int(CDrawText::ElideRight) << true;
    QTest::newRow("ElideLeft") << int(CDrawText::ElideLeft) << true;
    QTest::newRow("ElideMiddle") << int(CDrawText::ElideMiddle) << true;
    QTest::newRow("ElideNone draws on past the item") << int(CDrawText::ElideNone) << false;
}

void TestDrawText::elideKeepsTextInsideTheItem()
{
    QFETCH(int, elide);
    QFETCH(bool, insideItem);
    ItemFrame frame;
    // The item is 100 wide in a 400 wide window, so text that runs past the item still shows up in
    // the frame and can be measured.
    CDrawText* label = makeLabel(frame, 100, 30);
    label->setElide(CDrawText::Label(elide));
    label->setText(longText());
    const QVector<int> inked = ItemFrame::columnsWhere(frame.grab(), 0, 30, ItemFrame::ink);
    QVERIFY(!inked.isEmpty());
    if (insideItem) {
        QVERIFY2(inked.last() < 100, qPrintable(QString::number(inked.last())));
        QVERIFY(inked.last() > 60); // shortened to the item, not to nothing
    } else {
        // Items do not clip their painting by default, so without eliding the ink goes on well
        // past column 100.
        QVERIFY2(inked.last() > 200, qPrintable(QString::number(inked.last())));
    }
}

void TestDrawText::multiLineElideUsesTheWholeArea()
{
    const int lineHeight = QFontMetrics(pixelFont()).height();
    // The window is taller than the three lines, so ink below the label would be seen as well.
    ItemFrame frame(400, 200);
    // Exactly three line heights. With a line height of 24, say, the label is 72 tall, the third
    // line covers rows 48 to 71, and the last inked row must fall in there.
    CDrawText* label = makeLabel(frame, 100, 3 * lineHeight);
    label->setElide(CDrawText::ElideRight);
    label->setWrapMode(CDrawText::WrapAnywhere);
    label->setBMultiLine(true);
    // The sentence is doubled to 86 characters so that it overfills three lines of 100 pixels and
    // really has to be elided.
    label->setText(longText() + longText());
    QImage frameImage = frame.grab();
    QVector<int> rows = ItemFrame::rowsWhere(frameImage, ItemFrame::ink);
    QVERIFY(!rows.isEmpty());
    // Ink on the third line: the text was elided to three widths, not one.
    QVERIFY2(rows.last() >= 2 * lineHeight, qPrintable(QString::number(rows.last())));
    QVERIFY(rows.last() < 3 * lineHeight);

    label->setBMultiLine(false);
    label->update(); // the flag takes effect at the next paint
    frameImage = frame.grab();
    rows = ItemFrame::rowsWhere(frameImage, ItemFrame::ink);
    QVERIFY(!rows.isEmpty());
    // Back in single line mode the same text must stay within the first line, so no ink may be
    // left from the earlier three.
    QVERIFY2(rows.last() < lineHeight, qPrintable(QString::number(rows.last())));
}

void TestDrawText::alignment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("firstInk");   // -1: not checked
    QTest::addColumn<int>("lastInkMin");
    QTest::addColumn<int>("lastInkMax");
    // Item 200 wide at x 0 in a 400 wide window.
    QTest::newRow("left, short") << "ace" << int(CDrawText::AlignLeft) << 0 << 20 << 60;
    // The item's last column is 199. The range starts at 195 because a glyph may leave a few empty
    // pixels at its right side.
    QTest::newRow("right, short: ends at the right edge") << "ace" << int(CDrawText::AlignRight) << -1 << 195 << 199;
    // Text wider than the item has ink from the left edge to the right one, so both ends are
    // checked.
    QTest::newRow("right, long: shows the end, ends at the right edge") << longText() << int(CDrawText::AlignRight) << 0 << 195 << 199;
    // The combined value does not count as AlignRight: the text starts at the left and runs past
    // column 199, up to the window's last column 399 at most.
    QTest::newRow("right|vcenter is no right: long text runs on past the edge")
        << longText() << int(CDrawText::AlignRight | CDrawText::AlignVCenter) << 0 << 300 << 399;
}

void TestDrawText::alignment()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(int, firstInk);
    QFETCH(int, lastInkMin);
    QFETCH(int, lastInkMax);
    ItemFrame frame;
    CDrawText* label = makeLabel(frame, 200, 30);
    // The cast also carries combined flags, which match no single enumerator.
    label->setHorizontalAlignment(CDrawText::Label(alignment));
    label->setText(text);
    const QVector<int> inked = ItemFrame::columnsWhere(frame.grab(), 0, 30, ItemFrame::ink);
    QVERIFY(!inked.isEmpty());
    // Three columns of slack allow for the empty space before the first glyph: a firstInk of 0
    // accepts columns 0 to 3.
    if (firstInk >= 0)
        QVERIFY2(inked.first() <= firstInk + 3, qPrintable(QString::number(inked.first())));
    QVERIFY2(inked.last() >= lastInkMin && inked.last() <= lastInkMax, qPrintable(QString::number(inked.last())));
}

void TestDrawText::qmlSeesTypesEnumsAndProperties()
{
    // Both registrations must come before the component is compiled, since the import lines in the
    // QML text look up these module names and versions.
    qmlRegisterType<CDrawText>("Label", 2, 0, "Label");
    qmlRegisterType<CDrawTextInput>("LabelInput", 2, 0, "LabelInput");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick 2.0
        import Label 2.0
        import LabelInput 2.0
        Item {
            property alias label: label
            property alias field: field
            Label {
                id: label
                text: "FM 98.5"
                elide: Label.ElideMiddle
                wrapMode: Label.WordWrap
                // Led by a number: QML reads "Label.AlignRight | Label.AlignVCenter" written
                // alone as its last enumerator only.
                horizontalAlignment: 0 | Label.AlignRight | Label.AlignVCenter
                bMultiLine: true
            }
            LabelInput {
                id: field
                maximumLength: 5
                elide: LabelInput.ElideRight
                verticalAlignment: LabelInput.AlignBottom
                selectAllTex: false
            }
        })", QUrl());
    // The pointer is declared after the engine, so the created objects are destroyed before the
    // engine they belong to. create() returns null if the QML does not compile, for instance on an
    // unknown property, and the next check then prints why.
    QScopedPointer<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // The aliases on the root item expose the inner objects as properties. The conversion gives
    // null if the object is of another type, which the check on both pointers catches before they
    // are used.
    auto* label = root->property("label").value<CDrawText*>();
    auto* field = root->property("field").value<CDrawTextInput*>();
    QVERIFY(label && field);
    QCOMPARE(label->text(), QStringLiteral("FM 98.5"));
    QCOMPARE(label->elide(), CDrawText::ElideMiddle);
    QCOMPARE(label->wrapMode(), CDrawText::WordWrap);
    // Compared as int, because the value is a combination of two flags.
    QCOMPARE(int(label->horizontalAlignment()), int(CDrawText::AlignRight | CDrawText::AlignVCenter));
    QVERIFY(label->bMultiLine());
    QCOMPARE(field->getMaximumLength(), 5);
    QCOMPARE(field->elide(), CDrawTextInput::ElideRight);
    QCOMPARE(field->verticalAlignment(), CDrawTextInput::AlignBottom);
}

// Generates main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestDrawText)
#include "tst_drawtext.moc"
