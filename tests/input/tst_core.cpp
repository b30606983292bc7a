// The input core typing into a real field in an offscreen window: the key presses each request
// sends, what the painted field and Qt Quick's own text input make of them, the composition state
// seen through the first keyboard candidate, and the start-up of the keyboard SDK.
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include "DrawTextInput.h"
#include "ListModel.h"
#include "ScreenManager.h"
#include "SystemLib_Input.h"

namespace {

// The key presses reaching the field, as "text:<t>", "left", "right", "shift+right",
// "backspace", "return"; anything else (a release, a repeat) is recorded as a fault.
class KeyRecorder : public QObject
{
public:
    QStringList keys;

protected:
    // Watches the presses without consuming them: returning false lets each event go on to the
    // field, so a test can compare both the keys sent and the text they produce.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            keys << QStringLiteral("RELEASE");
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            QString name;
            // Text travels as a press of Key_0 carrying the whole string, whatever its letters:
            // "ab" in one request is recorded as the single entry "text:ab".
            if (key->key() == Qt::Key_0)
                name = QStringLiteral("text:") + key->text();
            else if (key->key() == Qt::Key_Left)
                name = QStringLiteral("left");
            else if (key->key() == Qt::Key_Right)
                name = key->modifiers() == Qt::ShiftModifier ? QStringLiteral("shift+right") : QStringLiteral("right");
            else if (key->key() == Qt::Key_Backspace)
                name = QStringLiteral("backspace");
            else if (key->key() == Qt::Key_Return)
                name = QStringLiteral("return");
            else
                name = QStringLiteral("key:") + QString::number(key->key(), 16);
            // The suffixes make an unexpected press differ from the plain name, so the list
            // comparison fails and shows why.
            if (key->isAutoRepeat() || key->count() != 1)
                name += QStringLiteral("!");
            // Right is left out because its shift is already part of the recorded name.
            if (key->key() != Qt::Key_Right && key->modifiers() != Qt::NoModifier)
                name += QStringLiteral("+modifiers");
            keys << name;
        }
        return false;
    }
};

QStringList repeated(const QString& key, int times)
{
    QStringList keys;
    for (int i = 0; i < times; ++i)
        keys << key;
    return keys;
}

// "text|flag;text|flag": one setKeyPress each.
void pressAll(CSystemLib_Input* input, const QString& calls)
{
    for (const QString& call : calls.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = call.split(QLatin1Char('|'));
        // value() tolerates missing parts: "|1" is an empty text with flag 1, and a call without a
        // flag gets 0.
        input->setKeyPress(parts.value(0), parts.value(1).toInt());
    }
}

} // namespace

class TestInputCore : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain before it creates the application. The backend has to be chosen
    // before the first Quick window exists; the software one needs no OpenGL.
    static void initMain() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keyPresses_data();
    void keyPresses();
    void secondKeyPress_data();
    void secondKeyPress();
    void doubleClickChooseAll_data();
    void doubleClickChooseAll();
    void noFieldSendsNothing();
    void compositionStateFollowsTheFlags();
    void listModelsAndTheirEntries();
    void keyboardStartsThreeSecondsAfterCreation();

private:
    // A field made from QML, registered with the input core and watched by the recorder.
    QQuickItem* makeField(const QString& qml);

    QQmlEngine* m_engine = nullptr;
    // Has no parent, unlike the engine, so cleanupTestCase deletes it.
    QQuickWindow* m_window = nullptr;
    // The shared instance, not owned through this pointer. The last test destroys it and stores
    // the new one here, which cleanupTestCase then shuts down.
    CSystemLib_Input* m_input = nullptr;
    // The field of the current test, deleted in cleanup(). A test that deletes it earlier must
    // reset this to null, or it would be deleted twice.
    QQuickItem* m_field = nullptr;
    KeyRecorder m_recorder;
};

void TestInputCore::initTestCase()
{
    // Name and version must match the import line that makeField() puts before each snippet.
    qmlRegisterType<CDrawTextInput>("LabelInput", 2, 0, "LabelInput");
    m_engine = new QQmlEngine(this);
    m_window = new QQuickWindow;
    m_window->resize(400, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The core is told of the window before the first field is registered, so that key presses
    // have a window to go to.
    CScreenManager::instance()->setFocusWindowHandle(m_window);
    m_input = CSystemLib_Input::instance();
    // The real keyboard SDK on the staged word lists supplies the candidates.
    m_input->hciInit();
    m_input->hciKBInit();
    m_input->sessionStart(QStringLiteral("english_"));
}

// Takes the start-up apart in reverse: the session first, then the SDK, then the instance that
// held both.
void TestInputCore::cleanupTestCase()
{
    m_input->sessionEnd();
    m_input->hciRelease();
    CSystemLib_Input::destroyInstance();
    delete m_window;
}

void TestInputCore::init()
{
    m_recorder.keys.clear();
}

// Runs after each data row too. The composition state lives in the shared core, so it is ended
// while the field is still registered; the field is then unregistered before it is deleted.
void TestInputCore::cleanup()
{
    m_input->setKeyPress(QString(), 0); // ends any composition
    m_input->setTextInputHandle(nullptr);
    delete m_field;
    m_field = nullptr;
}

// Returns null and leaves m_field alone if the snippet does not compile or its root is no item.
// The caller must check the result where it goes on to use the field.
QQuickItem* TestInputCore::makeField(const QString& qml)
{
    QQmlComponent component(m_engine);
    component.setData(("import QtQuick 2.0\nimport LabelInput 2.0\n" + qml).toUtf8(), QUrl());
    auto* field = qobject_cast<QQuickItem*>(component.create());
    if (!field) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // Only an item inside a window can receive the focus, so the parent comes before setFocus.
    field->setParentItem(m_window->contentItem());
    field->setFocus(true);
    // Installed before the field is registered, so that no press from the core can go unrecorded.
    field->installEventFilter(&m_recorder);
    m_input->setTextInputHandle(field);
    m_field = field;
    return field;
}

// The calls column is in the notation of pressAll(); the keys are what the recorder must hold
// after all calls of the row, and the text is what the field ends up with.
void TestInputCore::keyPresses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");

    const QString painted = QStringLiteral("LabelInput { width: 300; height: 40; maximumLength: 32 }");
    const QString paintedNoRoom = QStringLiteral("LabelInput { width: 300; height: 40; maximumLength: 0 }");
    const QString quickFull = QStringLiteral("TextInput { width: 300; height: 40; maximumLength: 3; text: \"abc\" }");
    const QString quick = QStringLiteral("TextInput { width: 300; height: 40 }");
    const QString typed = QStringLiteral("text:");

    // Flag 1 types the text, then steps left and selects right once per letter. The letters stay
    // selected, so the next text replaces them: "a" is typed and marked, "ab" goes over it.
    QTest::newRow("one letter composing") << painted << "a|1" << QStringList{typed + "a", "left", "shift+right"} << "a";
    QTest::newRow("then two letters over it")
        << painted << "a|1;ab|1"
        << QStringList{typed + "a", "left", "shift+right", typed + "ab", "left", "left", "shift+right", "shift+right"}
        << "ab";
    // Flag 0 types without marking: "about" replaces the selected "ab" and stays as final text.
    QTest::newRow("the candidate over the letters")
        << painted << "a|1;ab|1;about|0"
        << QStringList{typed + "a", "left", "shift+right", typed + "ab", "left", "left", "shift+right",
                       "shift+right", typed + "about"}
        << "about";
    // An empty text is still sent as a press, but with no letters there is nothing to mark.
    QTest::newRow("empty text") << painted << "|1" << QStringList{typed} << "";
    // The words "delete" and "enter" stand for keys and are not typed as text.
    QTest::newRow("delete") << painted << "ab|0;delete|0" << QStringList{typed + "ab", "backspace"} << "a";
    QTest::newRow("enter") << painted << "ab|0;enter|0" << QStringList{typed + "ab", "return"} << "ab";
    // The marking counts the letters of the word passed in, not those in the field: "delete" has
    // six, hence six steps each way, although only "a" is left.
    QTest::newRow("delete marks as many as the word has letters")
        << painted << "ab|0;delete|1"
        << (QStringList{typed + "ab", "backspace"} + repeated("left", 6) + repeated("shift+right", 6)) << "a";
    QTest::newRow("flag 3 types only") << painted << "a|3" << QStringList{typed + "a"} << "a";
    // The painted field has no "length": it reads as 0, the maximum of a field without room.
    QTest::newRow("painted field, flag 2, length = maximum") << paintedNoRoom << "a|2" << QStringList{typed + "a"} << "";
    QTest::newRow("painted field, flag 1, length = maximum")
        << paintedNoRoom << "a|1" << QStringList{typed + "a", "left", "shift+right"} << "";
    // Flag 2 marks only below the maximum, flag 1 also at it. Here the length 3 equals the maximum
    // 3, so flag 2 just types; the field refuses the "d" either way.
    QTest::newRow("full text input, flag 2") << quickFull << "d|2" << QStringList{typed + "d"} << "abc";
    QTest::newRow("full text input, flag 1")
        << quickFull << "d|1" << QStringList{typed + "d", "left", "shift+right"} << "abc";
    QTest::newRow("text input composition")
        << quick << "a|1;ab|1;about|0"
        << QStringList{typed + "a", "left", "shift+right", typed + "ab", "left", "left", "shift+right",
                       "shift+right", typed + "about"}
        << "about";
    // A plain Item ignores the keys, so its length stays put and the row tests the limit alone: 5
    // is above 3, and even flag 1 marks nothing.
    QTest::newRow("length above maximum, flag 1")
        << "Item { property int length: 5; property int maximumLength: 3 }" << "ab|1" << QStringList{typed + "ab"} << "";
    QTest::newRow("length = maximum, flag 1")
        << "Item { property int length: 3; property int maximumLength: 3 }" << "ab|1"
        << QStringList{typed + "ab", "left", "left", "shift+right", "shift+right"} << "";
    QTest::newRow("length below maximum, flag 2")
        << "Item { property int length: 2; property int maximumLength: 3 }" << "ab|2"
        << QStringList{typed + "ab", "left", "left", "shift+right", "shift+right"} << "";
}

void TestInputCore::keyPresses()
{
    QFETCH(QString, field);
    QFETCH(QString, calls);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QQuickItem* item = makeField(field);
    QVERIFY(item);
    pressAll(m_input, calls);
    // The presses are delivered within the calls themselves, so they can be compared without
    // waiting.
    QCOMPARE(m_recorder.keys, keys);
    // The plain Item rows have no text property; their text column is not compared.
    if (item->metaObject()->indexOfProperty("text") >= 0)
        QCOMPARE(item->property("text").toString(), text);
}

void TestInputCore::secondKeyPress_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text"); // after typing "b" with flag 0
    // The "a" is selected at this point. Left and right together, or right alone, drop the
    // selection with the cursor behind the letter, so "b" makes "ab". With flag 0 the selection
    // stays and "b" replaces the letter.
    QTest::newRow("flag 1") << 1 << QStringList{"left", "right"} << "ab";
    QTest::newRow("flag 2") << 2 << QStringList{"right"} << "ab";
    QTest::newRow("other flag") << 0 << QStringList{} << "b";
}

// Both flags end a composition in the painted field without typing: the next text goes after the
// letters instead of over them.
void TestInputCore::secondKeyPress()
{
    QFETCH(int, flag);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QVERIFY(makeField(QStringLiteral("LabelInput { width: 300; height: 40; maximumLength: 32 }")));
    m_input->setKeyPress(QStringLiteral("a"), 1);
    // Drops the presses of the typing, so that only those of the second key press are compared.
    m_recorder.keys.clear();
    m_input->setsencodkeypress(flag);
    QCOMPARE(m_recorder.keys, keys);
    m_input->setKeyPress(QStringLiteral("b"), 0);
    QCOMPARE(m_field->property("text").toString(), text);
}

void TestInputCore::doubleClickChooseAll_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("text"); // after typing "x" over the marking
    // The count is the length plus one: six steps left reach the start of "hello" from any
    // position, and six selecting steps right cover all five letters. The surplus step has no
    // effect.
    QTest::newRow("text input of length 5") << "TextInput { width: 300; height: 40; text: \"hello\" }" << 6 << "x";
    // No "length": one character is marked, the last.
    QTest::newRow("painted field") << "LabelInput { width: 300; height: 40; maximumLength: 32; text: \"hello\" }" << 1
                                   << "hellx";
}

void TestInputCore::doubleClickChooseAll()
{
    QFETCH(QString, field);
    QFETCH(int, presses);
    QFETCH(QString, text);
    QVERIFY(makeField(field));
    m_input->doubleClickChooseAll();
    QCOMPARE(m_recorder.keys, repeated("left", presses) + repeated("shift+right", presses));
    m_input->setKeyPress(QStringLiteral("x"), 0);
    QCOMPARE(m_field->property("text").toString(), text);
}

void TestInputCore::noFieldSendsNothing()
{
    QQuickItem* field = makeField(QStringLiteral("LabelInput { width: 300; height: 40; maximumLength: 32 }"));
    QVERIFY(field);
    // The field still exists and is still watched, so a press sent to it by mistake would show in
    // the recorder.
    m_input->setTextInputHandle(nullptr);
    m_input->setKeyPress(QStringLiteral("a"), 1);
    m_input->setsencodkeypress(1);
    m_input->doubleClickChooseAll();
    QCOMPARE(m_recorder.keys, QStringList());

    // A registered field that QML destroys is no field any more.
    m_input->setTextInputHandle(field);
    delete field;
    // The field is already gone; without this, cleanup() would delete it again.
    m_field = nullptr;
    m_input->setKeyPress(QStringLiteral("a"), 1);
    m_input->doubleClickChooseAll();

    // A registered object that is no item gets no keys either.
    QObject notAnItem;
    // The object leaves scope while still registered, so the core must also cope with its
    // destruction when cleanup() makes its closing call.
    m_input->setTextInputHandle(&notAnItem);
    m_input->setKeyPress(QStringLiteral("a"), 1);
}

// The first keyboard candidate is offered only while letters are composing.
void TestInputCore::compositionStateFollowsTheFlags()
{
    QVERIFY(makeField(QStringLiteral("LabelInput { width: 300; height: 40; maximumLength: 32 }")));
    QSignalSpy listChanged(m_input, &CSystemLib_Input::inputListModeChanged);
    m_input->setHanZiListModel(QStringLiteral("w"), QStringLiteral("english_"), 0);
    m_input->setHanZiListModel(QStringLiteral("wo"), QStringLiteral("english_"), 0);
    // Each request announces the list once, within the call.
    QCOMPARE(listChanged.count(), 2);
    QCOMPARE(listChanged.last().value(0).toInt(), 1);
    CListModel* list = m_input->pinyinAlternateList();
    QVERIFY(list->rowCount() > 0);
    QCOMPARE(list->rowCount(), m_input->getPinyinAlternateListSize());
    // 257 is Qt::UserRole + 1, the role under which the list gives out its text.
    const QString first = list->data(list->index(0, 0), 257).toString();
    QVERIFY(first.startsWith(QLatin1String("wo")));
    QCOMPARE(m_input->getKeyBoard_frist(), first);
    // The list requests typed the letters themselves: no setKeyPress was made here, yet "wo" has
    // replaced "w" in the field.
    QCOMPARE(m_field->property("text").toString(), QStringLiteral("wo"));

    // Choosing the candidate types it over the letters and ends the composition, although the
    // list still holds the candidates.
    m_input->setSelectedHanZiIndex(0, first);
    QCOMPARE(m_field->property("text").toString(), first);
    QCOMPARE(m_input->getKeyBoard_frist(), QString());
    QVERIFY(list->rowCount() > 0);

    // An empty composition ends it as well.
    m_input->setHanZiListModel(QStringLiteral(" w"), QStringLiteral("english_"), 0);
    QVERIFY(!m_input->getKeyBoard_frist().isEmpty());
    // Ends the composition despite flag 1, since there are no letters to keep marked.
    m_input->setKeyPress(QString(), 1);
    QCOMPARE(m_input->getKeyBoard_frist(), QString());

    // A field above its maximum marks nothing and leaves the composition as it was.
    m_input->setHanZiListModel(QStringLiteral(" w"), QStringLiteral("english_"), 0);
    // Swaps the field in the middle of a composition. The state belongs to the core and not to the
    // field, so it outlives the swap.
    delete m_field;
    m_field = nullptr;
    makeField(QStringLiteral("Item { property int length: 5; property int maximumLength: 3 }"));
    // The length 5 exceeds the maximum 3, so the "x" is sent but the state is not touched.
    m_input->setKeyPress(QStringLiteral("x"), 1);
    QVERIFY(!m_input->getKeyBoard_frist().isEmpty());
    // "delete" with the default flag ends it.
    m_input->setKeyPress(QStringLiteral("delete"), 0);
    // The recorder has gathered presses from both fields since the test began, so only the last is
    // compared.
    QCOMPARE(m_recorder.keys.last(), QStringLiteral("backspace"));
    QCOMPARE(m_input->getKeyBoard_frist(), QString());

    // Letters no word starts with: an empty list, still announced.
    m_input->setHanZiListModel(QStringLiteral("qqqqzx"), QStringLiteral("english_"), 0);
    QCOMPARE(listChanged.last().value(0).toInt(), 1);
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(m_input->getKeyBoard_frist(), QString());
}

void TestInputCore::listModelsAndTheirEntries()
{
    QList<CListModel*> lists{m_input->pinyinAlternateList(), m_input->pinyinPredictList(),
                             m_input->getHandWriteAlternateList(), m_input->getHandWritePredictList()};
    for (CListModel* list : lists) {
        QVERIFY(list);
        QCOMPARE(list->fieldCount(), 1);
        // Each pointer occurs once among the four, so no two getters share a model.
        QCOMPARE(lists.count(list), 1);
    }
    QCOMPARE(m_input->getHandWrite_frist(), QString()); // an empty list
    QCOMPARE(m_input->getKeyboardKind(), 1);
    m_input->setKeyboardKind(4);
    QCOMPARE(m_input->getKeyboardKind(), 4);
    // Puts the initial kind back, as the instance is shared with the other tests.
    m_input->setKeyboardKind(1);
}

// Declared last because it replaces the shared instance. It must leave a started SDK and an open
// session behind, since cleanupTestCase ends both on the new instance.
void TestInputCore::keyboardStartsThreeSecondsAfterCreation()
{
    // A fresh core: its start-up timer, shortened here, brings the SDK up by itself.
    m_input->sessionEnd();
    m_input->hciRelease();
    CSystemLib_Input::destroyInstance();
    m_input = CSystemLib_Input::instance();
    // Found by its object name, so the timer has to stay a named child of the core.
    auto* timer = m_input->findChild<QTimer*>(QStringLiteral("hciInitTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    m_input->sessionStart(QStringLiteral("english_"));
    QString letters = QStringLiteral("wor");
    m_input->setInputPinyin(letters, QString(), 0);
    // The same letters give candidates below, so the zero here comes from the SDK not having
    // started.
    QCOMPARE(m_input->getPinyinAlternateListSize(), 0); // not up yet

    // Restarts the running timer with 10 ms in place of the 3000 just checked, to spare the test
    // the wait.
    timer->start(10);
    // The timer is single-shot: it turns inactive once it has fired, which tells the test that the
    // start-up was triggered.
    QTRY_VERIFY(!timer->isActive());
    // The session asked for earlier came before the SDK was up, so it is started again before the
    // lookup.
    m_input->sessionStart(QStringLiteral("english_"));
    m_input->setInputPinyin(letters, QString(), 0);
    QVERIFY(m_input->getPinyinAlternateListSize() > 0);
}

QTEST_MAIN(TestInputCore)
#include "tst_core.moc"
