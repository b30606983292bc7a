// The painted field: the key protocol of the input core, the signals of each edit, touch
// placement of the cursor, clicks and double clicks, and the cursor and marking bar as drawn.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include "DrawTextInput.h"
#include "ItemFrame.h"

namespace {
// Sends keys and touches to a CDrawTextInput in a real window and checks the text, cursor
// position, signals and painted pixels that result. FieldFixture holds the window and the field,
// turns short scripts into key events and finds the cursor and the marking bar by their colours in
// a grabbed frame. Most tests are tables of scripts or touch positions with their expected result.
// The pixel expectations rest on this string and cjkFont(): character boundaries lie at 0, 20, 40,
// 60, 80 and 100, which initTestCase confirms before anything else runs.
const QString kCjk = QStringLiteral("中文输入法"); // five characters of exactly 20 pixels each
}

// Fully hinted: every ideograph advances exactly its 20 pixels.
QFont cjkFont()
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(20);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// One field in a real window; keys go through the window to its focus item, touches through
// the window's touch delivery.
class FieldFixture
{
public:
    // The size is set before any text, so the field stays 300 by 40 instead of sizing itself to
    // its first text. Text and cursor are red and the marking is blue, which is how
    // cursorColumns() and markColumns() tell them apart. Focus is never requested here; the
    // construction test checks that the field has it.
    explicit FieldFixture(int maximumLength = 10)
    {
        input = new CDrawTextInput(frame.root());
        input->setFont(cjkFont());
        input->setColor(Qt::red);
        input->setSelecteColor(Qt::blue);
        input->setSize(QSizeF(300, 40));
        input->setMaximumLength(maximumLength);
        // The blink and the double-click window only move when a test says so.
        blinkTimer()->setInterval(3600 * 1000);
        // The timer keeps running, as in normal use, but with an hour between ticks a test sees
        // the cursor change only when it asks for it.
        blinkTimer()->start();
    }

    // Looks the timer up by object name, as the field offers no accessor. The names must match
    // those the field gives its timers, because findChild returns null for an unknown one.
    QTimer* blinkTimer() { return input->findChild<QTimer*>(QStringLiteral("cursorTimer")); }
    QTimer* doubleClickTimer() { return input->findChild<QTimer*>(QStringLiteral("doubleClickTimer")); }

    // sendEvent delivers synchronously, so the effect of the key is complete on return. The key
    // code and the text are independent: run() types any text with one fixed key.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, false, 1);
        QGuiApplication::sendEvent(&frame.window(), &event);
    }

    // Steps separated by spaces: t:<text> types, T:<text> sets the text, L Left, S Shift+Right,
    // R Right, B Backspace, A select-all (written with false), P:<n> sets the cursor position.
    void run(const QString& script)
    {
        // Splitting at spaces means that a typed text cannot contain one, and that an empty script
        // does nothing. An unknown step records a failure and leaves run(), but the calling test
        // goes on.
        for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString arg = step.mid(2);
            // Typed text always arrives with Key_0, whatever the characters are. The field goes by
            // the key code: keyProtocol() shows that Key_A with the text "a" types nothing. "t:"
            // alone sends an empty text.
            if (step.startsWith(QLatin1String("t:")))
                key(Qt::Key_0, Qt::NoModifier, arg);
            else if (step.startsWith(QLatin1String("T:")))
                input->setText(arg);
            else if (step.startsWith(QLatin1String("P:")))
                input->setCursorPos(arg.toInt());
            else if (step == QLatin1String("L"))
                key(Qt::Key_Left);
            else if (step == QLatin1String("S"))
                key(Qt::Key_Right, Qt::ShiftModifier);
            else if (step == QLatin1String("R"))
                key(Qt::Key_Right);
            else if (step == QLatin1String("B"))
                key(Qt::Key_Backspace);
            else if (step == QLatin1String("A"))
                input->setSelectAllText(false);
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    void tap(int x, int y = 20)
    {
        // The temporary sequence sends its event when it is destroyed at the end of the statement,
        // so the press has been delivered before the release is built. The field lies at the
        // window's origin, which makes x a field coordinate too, and the default y of 20 is its
        // middle.
        QTest::touchEvent(&frame.window(), touchDevice()).press(0, QPoint(x, y), &frame.window());
        QTest::touchEvent(&frame.window(), touchDevice()).release(0, QPoint(x, y), &frame.window());
    }

    static QTouchDevice* touchDevice()
    {
        // Created at the first call, when the application already exists, and shared from then on,
        // so that a press and its release come from the same device.
        static QTouchDevice* device = QTest::createTouchDevice();
        return device;
    }

    // Columns holding a run of cursor colour as tall as the cursor: the drawn cursor (glyphs of a
    // 20 pixel font are never that tall).
    QVector<int> cursorColumns()
    {
        // The frame is grabbed once and all columns are read from that one image. The font must be
        // set in pixels, because pixelSize() is -1 for a font given in points.
        const QImage image = frame.grab();
        const int height = input->font().pixelSize() + 2;
        const int top = int((input->height() - height) / 2);
        QVector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            int run = 0;
            // For a 20 pixel font height is 22 and top is (40 - 22) / 2 = 9, so rows 9 to 31 are
            // scanned. Any other colour resets the run, and it is read only after the last row, so
            // a column counts when at least rows 10 to 31 are red throughout.
            for (int y = top; y <= top + height && y < image.height(); ++y)
                run = ItemFrame::reddish(image.pixel(x, y)) ? run + 1 : 0;
            if (run >= height)
                columns.append(x);
        }
        return columns;
    }

    QVector<int> markColumns()
    {
        // The same band as for the cursor: rows 9 to 31 with a 20 pixel font, as the lower bound
        // passed on is exclusive. One blue pixel is enough for a column to count.
        const int top = int((input->height() - input->font().pixelSize() - 2) / 2);
        return ItemFrame::columnsWhere(frame.grab(), top, top + input->font().pixelSize() + 3, ItemFrame::bluish);
    }

    // Every fixture has its own window, so text, marking and timers start anew in each test and
    // each data row. It is declared before input because the constructor needs its root item.
    ItemFrame frame;
    CDrawTextInput* input = nullptr;
};

class TestDrawTextInput : public QObject
{
    Q_OBJECT
public:
    // Has to run before the first window is created, and QTEST_MAIN calls it even before the
    // application exists.
    static void initMain() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

private slots:
    void initTestCase();
    void construction();
    void sizesItselfToItsFirstTextOnly();
    void keyProtocol_data();
    void keyProtocol();
    void signalsOfEachEdit_data();
    void signalsOfEachEdit();
    void touchPlacesCursor_data();
    void touchPlacesCursor();
    void touchDropsMarkingAndSelectAll();
    void touchWithAFontInPoints();
    void clicksAndDoubleClicks();
    void secondFingerCancelsTheClick();
    void cursorBlinksAtItsColumn();
    void cursorBeyondTheTextIsDrawnAtItsEnd();
    void markingBarExtent_data();
    void markingBarExtent();
};

void TestDrawTextInput::initTestCase()
{
    // Five characters of 20 pixels. If the font is missing or its advances differ, this fails and
    // Qt Test runs none of the other tests, whose pixel positions would mean nothing.
    QCOMPARE(QFontMetricsF(cjkFont()).horizontalAdvance(kCjk), 100.0);
}

void TestDrawTextInput::construction()
{
    FieldFixture field;
    // The defaults are read from a bare field without a window, because the fixture changes the
    // blink interval, size, font, colours and maximum length of its own one. That one serves only
    // for the focus check at the end.
    CDrawTextInput fresh;
    const QTimer* blink = fresh.findChild<QTimer*>(QStringLiteral("cursorTimer"));
    const QTimer* doubleClick = fresh.findChild<QTimer*>(QStringLiteral("doubleClickTimer"));
    QVERIFY(blink && doubleClick);
    QCOMPARE(blink->interval(), 800);
    // The blink runs from construction on, while the double-click timer waits for a first click.
    QVERIFY(blink->isActive());
    QCOMPARE(doubleClick->interval(), 320);
    QVERIFY(!doubleClick->isActive());
    QCOMPARE(fresh.getMaximumLength(), 0);
    QCOMPARE(fresh.getCursorPos(), 0);
    QCOMPARE(fresh.elide(), CDrawTextInput::ElideNone);
    QCOMPARE(fresh.horizontalAlignment(), CDrawTextInput::AlignLeft);
    QCOMPARE(fresh.verticalAlignment(), CDrawTextInput::AlignTop);
    QCOMPARE(fresh.wrapMode(), CDrawTextInput::NoWrap);
    QVERIFY(fresh.flags() & QQuickItem::ItemAcceptsInputMethod);
    QCOMPARE(int(fresh.acceptedMouseButtons()), 0x07FFFFFF);
    // The field in the window has the keyboard focus, so window key events reach it.
    QCOMPARE(field.frame.window().activeFocusItem(), field.input);
}

void TestDrawTextInput::sizesItselfToItsFirstTextOnly()
{
    CDrawTextInput unsized;
    const QFont font = cjkFont();
    unsized.setFont(font);
    unsized.setText(kCjk);
    QCOMPARE(unsized.width(), 100.0);
    QCOMPARE(unsized.height(), QFontMetricsF(font).height());
    // Twice the text would need 200 pixels, but the width stays at the 100 taken from the first
    // text.
    unsized.setText(kCjk + kCjk);
    QCOMPARE(unsized.width(), 100.0);

    FieldFixture field;
    field.input->setText(kCjk);
    QCOMPARE(field.input->size(), QSizeF(300, 40));
    // A negative width is turned positive here as well: -20 becomes 20.
    field.input->setWidth(-20);
    QCOMPARE(field.input->width(), 20.0);
}

void TestDrawTextInput::keyProtocol_data()
{
    QTest::addColumn<int>("maximumLength");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorPos");
    QTest::addColumn<int>("textChanged");

    // Left moves nothing. Shift+Right marks one character before the cursor, here the "a", and
    // typing puts "bc" in its place. The textChanged column counts replacements and setText calls;
    // plain typing does not add to it.
    QTest::newRow("one letter marked, replaced by two") << 10 << "t:a L S t:bc" << "bc" << 2 << 1;
    // With two of three places taken only the first letter of "xyz" fits, so a text that is too
    // long is cut rather than refused.
    QTest::newRow("room for one of three letters") << 3 << "t:ab t:xyz" << "abx" << 3 << 0;
    QTest::newRow("full field, nothing marked: nothing typed") << 2 << "t:ab t:c" << "ab" << 2 << 0;
    // "xya" has its "a" marked and replaced by "ab", which fills the field with "xyab". The two
    // marked letters then make room for "cd", so the count is two replacements.
    QTest::newRow("full field, two marked: two letters fit")
        << 4 << "t:x t:y t:a L S t:ab L L S S t:cd" << "xycd" << 4 << 2;
    QTest::newRow("full field, two marked: first two of three")
        << 4 << "t:x t:y t:a L S t:ab L L S S t:cde" << "xycd" << 4 << 2;
    QTest::newRow("maximum length 0 takes nothing") << 0 << "t:a" << "" << 0 << 0;
    // setText does not apply the maximum length: all six characters stay although the limit is 3.
    // Its one textChanged is the one counted here.
    QTest::newRow("a field over its maximum takes nothing") << 3 << "T:abcdef t:x" << "abcdef" << 6 << 1;
    QTest::newRow("two typed at once, both marked, both replaced") << 10 << "t:ab S S t:x" << "x" << 1 << 1;
    QTest::newRow("the marked last character is replaced after a finished composition")
        << 10 << "t:a L S t:ab S t:d" << "ad" << 2 << 2;
    QTest::newRow("select-all then Backspace empties") << 10 << "t:abc A B" << "" << 0 << 0;
    QTest::newRow("select-all then typing replaces all") << 10 << "t:abc A t:x" << "x" << 1 << 1;
    // Right ends the select-all and leaves the cursor at the end, so Backspace takes one character
    // instead of everything.
    QTest::newRow("select-all then Right keeps the text") << 10 << "t:abc A R B" << "ab" << 2 << 0;
    QTest::newRow("Right drops the marking") << 10 << "t:a S R t:b" << "ab" << 2 << 0;
    QTest::newRow("Left is ignored") << 10 << "t:ab L t:c" << "abc" << 3 << 0;
    QTest::newRow("Backspace deletes before the cursor") << 10 << "t:abc B B" << "a" << 1 << 0;
    QTest::newRow("Backspace on an empty field") << 10 << "B" << "" << 0 << 0;
    // Two marked characters are "bc". Backspace removes only the "c" and leaves a marking of one,
    // so the "x" then replaces "b" and the result is "ax".
    QTest::newRow("Backspace counts the marking down") << 10 << "t:abc S S B t:x" << "ax" << 2 << 1;
    // Four marking steps on two characters mark just two. Two Backspaces use both up, so "x" goes
    // in as a plain insertion, which the count of 0 confirms.
    QTest::newRow("marking stops at the cursor") << 10 << "t:a t:b S S S S B B t:x" << "x" << 1 << 0;
    // setText replaces the typed text and puts the cursor at its end. The marking then covers "y",
    // and the two signals come from setText and from the replacement.
    QTest::newRow("marking after setText") << 10 << "t:abc T:xy S t:z" << "xz" << 2 << 2;
    QTest::newRow("Shift+Right on an empty field") << 10 << "S t:a" << "a" << 1 << 0;
    QTest::newRow("empty typed text") << 10 << "t:" << "" << 0 << 0;
    // The position 99 is kept as given and only pulled back to the text's end when an edit uses
    // it, here to 5 before the "x" goes in.
    QTest::newRow("cursor set beyond the text types at its end") << 10 << "t:hello P:99 t:x" << "hellox" << 6 << 0;
    QTest::newRow("cursor set beyond the text deletes at its end") << 10 << "t:hello P:99 B" << "hell" << 4 << 0;
    QTest::newRow("cursor set inside the text") << 10 << "t:hello P:2 t:x" << "hexllo" << 3 << 0;
    // The script is empty because the test itself sends the letter key before each row.
    QTest::newRow("other printable keys do not type") << 10 << "" << "" << 0 << 0;
}

void TestDrawTextInput::keyProtocol()
{
    QFETCH(int, maximumLength);
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(int, cursorPos);
    QFETCH(int, textChanged);
    FieldFixture field(maximumLength);
    QSignalSpy textSpy(field.input, &CDrawTextInput::textChanged);
    // Sent before the script in each row, with the spy already listening, so a letter that got
    // typed would upset every expected text.
    field.key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    field.run(script);
    QCOMPARE(field.input->text(), text);
    QCOMPARE(field.input->getCursorPos(), cursorPos);
    QCOMPARE(textSpy.count(), textChanged);
}

void TestDrawTextInput::signalsOfEachEdit_data()
{
    QTest::addColumn<int>("maximumLength");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("emitted");
    const QString width = QStringLiteral("contentWidthChanged");
    const QString text = QStringLiteral("textChanged");
    const QString length = QStringLiteral("maxLengthSignal");
    const QString dropped = QStringLiteral("xuanzhongClose");
    // A plain insertion does not emit textChanged. The lists are compared with their order, so
    // they fix the sequence of the signals as well as their number.
    QTest::newRow("insertion") << 10 << "" << "t:a" << QStringList{width, length};
    QTest::newRow("replacement") << 10 << "t:a S" << "t:b" << QStringList{text, width, length};
    // maxLengthSignal comes even when the full field takes nothing, so it does not mean that the
    // text has changed.
    QTest::newRow("full field") << 2 << "t:ab" << "t:c" << QStringList{length};
    // Deleting emits the same two signals as an insertion, but the other way round.
    QTest::newRow("Backspace") << 10 << "t:ab" << "B" << QStringList{length, width};
    QTest::newRow("Backspace on empty") << 10 << "" << "B" << QStringList{};
    QTest::newRow("Right with a marking") << 10 << "t:a S" << "R" << QStringList{dropped};
    QTest::newRow("Right without a marking") << 10 << "t:a" << "R" << QStringList{};
    QTest::newRow("select-all") << 10 << "t:a" << "A" << QStringList{};
    // Moving the cursor emits the length and width signals although the text stays the same.
    QTest::newRow("setCursorPos") << 10 << "t:ab" << "P:1" << QStringList{length, width};
    QTest::newRow("setText") << 10 << "" << "T:ab" << QStringList{text, length, width};
}

void TestDrawTextInput::signalsOfEachEdit()
{
    QFETCH(int, maximumLength);
    QFETCH(QString, before);
    QFETCH(QString, edit);
    QFETCH(QStringList, emitted);
    FieldFixture field(maximumLength);
    // The preparation runs before the connections are made, so that only the signals of the edit
    // itself are recorded.
    field.run(before);
    QStringList seen;
    CDrawTextInput* input = field.input;
    QObject::connect(input, &CDrawTextInput::textChanged, [&] { seen << "textChanged"; });
    QObject::connect(input, &CDrawTextInput::contentWidthChanged, [&] { seen << "contentWidthChanged"; });
    QObject::connect(input, &CDrawTextInput::maxLengthSignal, [&] { seen << "maxLengthSignal"; });
    QObject::connect(input, &CDrawTextInput::xuanzhongClose, [&] { seen << "xuanzhongClose"; });
    field.run(edit);
    QCOMPARE(seen, emitted);
}

void TestDrawTextInput::touchPlacesCursor_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("cursorPos");
    // Boundaries every 20 pixels; half a character is 10.
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("just before half a character") << 9 << 0;
    // x 10 lies halfway between the boundaries 0 and 20, and such a tie goes to the lower one. One
    // pixel further, 11 already belongs to position 1. The same holds at 30 and 70.
    QTest::newRow("exactly half a character after 0") << 10 << 0;
    QTest::newRow("just past half a character") << 11 << 1;
    QTest::newRow("exactly half a character after 1") << 30 << 1;
    QTest::newRow("on boundary 2") << 40 << 2;
    QTest::newRow("exactly half a character after 3") << 70 << 3;
    QTest::newRow("past half a character after 3") << 71 << 4;
    QTest::newRow("just before the end") << 99 << 5;
    QTest::newRow("at the end") << 100 << 5;
    // Past the last character the cursor stops at the text length of 5.
    QTest::newRow("beyond the end") << 250 << 5;
}

void TestDrawTextInput::touchPlacesCursor()
{
    QFETCH(int, x);
    QFETCH(int, cursorPos);
    FieldFixture field;
    field.input->setText(kCjk);
    // setText leaves the cursor at the end, position 5. Moving it away means that the rows
    // expecting 5 pass only if the touch places it there.
    field.input->setCursorPos(3);
    field.tap(x);
    QCOMPARE(field.input->getCursorPos(), cursorPos);
}

void TestDrawTextInput::touchDropsMarkingAndSelectAll()
{
    FieldFixture field;
    field.input->setText(kCjk);
    field.run("S S");
    // The spies start after the marking is made, so they count only what the touches cause.
    QSignalSpy pressed(field.input, &CDrawTextInput::singlePressSignal);
    QSignalSpy dropped(field.input, &CDrawTextInput::xuanzhongClose);
    // x 40 is boundary 2, so the "x" typed next lands between the second and third character and
    // nothing is replaced.
    field.tap(40);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(dropped.count(), 1);
    // The letters now go in at the touched place instead of over the marking.
    field.run("t:x");
    QCOMPARE(field.input->text(), QStringLiteral("中文x输入法"));

    field.run("A");
    field.tap(20);
    // The count is cumulative: one drop for the marking earlier and one for the select-all now.
    QCOMPARE(dropped.count(), 2);
    // The touch at 20 put the cursor after the first character, so that one is deleted and the
    // rest stays.
    field.run("B"); // no longer everything selected: one character goes
    QCOMPARE(field.input->text(), QStringLiteral("文x输入法"));
}

// A font given in points walks from the pixel size it resolves to.
void TestDrawTextInput::touchWithAFontInPoints()
{
    FieldFixture field;
    QFont font(QStringLiteral("DejaVu Sans"));
    // pixelSize() is -1 for such a font, so a cursor search based on that value would put every
    // touch in the wrong place.
    font.setPointSize(12);
    field.input->setFont(font);
    field.input->setText(QStringLiteral("abcdef"));
    const QFontMetricsF metrics(font);
    for (int boundary = 0; boundary <= 6; ++boundary) {
        // The cast cuts off the fraction and the 1 is added after it, so the touch lands at most
        // one pixel right of the boundary. That is far less than half a letter and must give
        // exactly this boundary; the last one lies just past the text.
        field.tap(int(metrics.horizontalAdvance(QStringLiteral("abcdef").left(boundary))) + 1);
        QCOMPARE(field.input->getCursorPos(), boundary);
    }
}

void TestDrawTextInput::clicksAndDoubleClicks()
{
    FieldFixture field;
    field.input->setText(kCjk);
    QStringList seen;
    QObject::connect(field.input, &CDrawTextInput::singleClickSignal, [&] { seen << "single"; });
    QObject::connect(field.input, &CDrawTextInput::doubleClickSignal, [&] { seen << "double"; });

    // Two releases inside the double-click window.
    field.doubleClickTimer()->setInterval(3600 * 1000);
    field.tap(10);
    field.tap(10);
    // Each release reports a single click, the second one too, and the double click follows it. A
    // receiver of both signals therefore sees two singles before the double.
    QCOMPARE(seen, QStringList({"single", "single", "double"}));
    // The double click closes the window at once instead of letting it run out.
    QVERIFY(!field.doubleClickTimer()->isActive());

    // Two releases with the window closed in between.
    seen.clear();
    field.doubleClickTimer()->setInterval(1);
    field.tap(10);
    QVERIFY(field.doubleClickTimer()->isActive());
    // Runs the event loop until the timer has ended by itself, so the next release starts a new
    // window and gives no double click.
    QTRY_VERIFY(!field.doubleClickTimer()->isActive());
    field.tap(10);
    QCOMPARE(seen, QStringList({"single", "single"}));
}

void TestDrawTextInput::secondFingerCancelsTheClick()
{
    FieldFixture field;
    QSignalSpy clicked(field.input, &CDrawTextInput::singleClickSignal);
    QWindow* window = &field.frame.window();
    QTest::touchEvent(window, FieldFixture::touchDevice()).press(0, QPoint(10, 20), window);
    // The first finger has to be listed as stationary, so that the event carries both points and
    // the field sees two fingers at once.
    QTest::touchEvent(window, FieldFixture::touchDevice()).stationary(0).press(1, QPoint(60, 20), window);
    // Both fingers lift in one event, and still no click may be reported.
    QTest::touchEvent(window, FieldFixture::touchDevice()).release(0, QPoint(10, 20), window).release(1, QPoint(60, 20), window);
    QCOMPARE(clicked.count(), 0);
    // The cancelling holds only for that gesture; the next touch with one finger clicks as usual.
    field.tap(10);
    QCOMPARE(clicked.count(), 1);
}

void TestDrawTextInput::cursorBlinksAtItsColumn()
{
    FieldFixture field;
    field.input->setText(kCjk);
    // 31 is just past half of the second character, which ends at 40, so the cursor belongs at
    // column 40.
    field.tap(31);
    QCOMPARE(field.cursorColumns(), QVector<int>()); // the blink starts hidden
    // Each call stands for one blink tick and flips the cursor: the first shows it, the second
    // hides it again.
    field.input->refreshTime_guangbiao();
    QVERIFY(field.blinkTimer()->isActive());
    const QVector<int> shown = field.cursorColumns();
    // The cursor may be one or two columns wide, 40 and at most 41. The tall red run rules out the
    // glyphs, which have the same colour.
    QVERIFY2(!shown.isEmpty() && shown.first() == 40 && shown.last() <= 41, qPrintable(QString::number(shown.value(0))));
    field.input->refreshTime_guangbiao();
    QCOMPARE(field.cursorColumns(), QVector<int>());

    // The real blink, shortened: it comes back by itself at the next tick (held there, so that a
    // slow grab cannot see a later tick hide it again).
    QSignalSpy tick(field.blinkTimer(), &QTimer::timeout);
    field.blinkTimer()->setInterval(20);
    field.blinkTimer()->start();
    QVERIFY(tick.wait());
    field.blinkTimer()->stop();
    // The cursor was hidden before the timer started, so this one tick must have shown it.
    QVERIFY(!field.cursorColumns().isEmpty());
}

void TestDrawTextInput::cursorBeyondTheTextIsDrawnAtItsEnd()
{
    FieldFixture field;
    field.input->setText(kCjk);
    field.input->setCursorPos(99);
    // The getter gives back the position exactly as set, without limiting it to the text.
    QCOMPARE(field.input->getCursorPos(), 99);
    field.input->refreshTime_guangbiao();
    const QVector<int> shown = field.cursorColumns();
    QVERIFY(!shown.isEmpty());
    // Drawn behind the fifth character: 5 times 20 is 100.
    QCOMPARE(shown.first(), 100);
}

void TestDrawTextInput::markingBarExtent_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("first"); // -1: no bar
    QTest::addColumn<int>("last");
    QTest::newRow("nothing marked") << QString("T:%1").arg(kCjk) << -1 << -1;
    // setText leaves the cursor at 100, and two marked characters reach back 2 times 20 pixels to
    // 60.
    QTest::newRow("two before the cursor") << QString("T:%1 S S").arg(kCjk) << 60 << 100;
    // The cursor stands at 40 with only two characters before it, so the bar ends at 0 however
    // often the marking is extended.
    QTest::newRow("more than stand before the cursor") << "T:中文 S S S S" << 0 << 40;
    // One of the two marked characters is deleted, but the bar keeps the extent it had, 60 to 100,
    // and does not shrink to the shorter text.
    QTest::newRow("Backspace keeps the bar while marked") << QString("T:%1 S S B").arg(kCjk) << 60 << 100;
    // The only marked character is deleted, the marking falls to zero and the bar goes with it.
    QTest::newRow("Backspace to no marking") << QString("T:%1 S B").arg(kCjk) << -1 << -1;
    QTest::newRow("select-all") << QString("T:%1 A").arg(kCjk) << 0 << 100;
    QTest::newRow("dropped by Right") << QString("T:%1 S R").arg(kCjk) << -1 << -1;
}

void TestDrawTextInput::markingBarExtent()
{
    QFETCH(QString, script);
    QFETCH(int, first);
    QFETCH(int, last);
    FieldFixture field;
    field.run(script);
    const QVector<int> bar = field.markColumns();
    // A negative start means that not one blue column may be found, and there is no extent left to
    // compare.
    if (first < 0) {
        QCOMPARE(bar, QVector<int>());
        return;
    }
    QVERIFY(!bar.isEmpty());
    QCOMPARE(bar.first(), first);
    // The left edge must match exactly. On the right, a bar ending at 100 may have its last
    // painted column at 99 or 100, so both are accepted.
    QVERIFY2(bar.last() == last || bar.last() == last - 1, qPrintable(QString::number(bar.last())));
}

QTEST_MAIN(TestDrawTextInput)
#include "tst_drawtextinput.moc"
