// The controller's text input: its QML methods reaching the input core and the field, the list
// events turned into QML signals, the keyboard SDK started once through the controller, and the
// relays between keyboard views.
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include "DrawTextInput.h"
#include "ListModel.h"
#include "LogCapture.h"
#include "ScreenManager.h"
#include "SystemCtrl.h"
#include "SystemLib_Input.h"


// Tests text input from both ends of the controller. Calls made the way QML makes them go through
// the controller to the input core and on to a painted field, while the core's list events come
// back as the controller's own signals. One controller, one input core and one window serve all
// the slots, from initTestCase to cleanupTestCase. The typing test is a single sequence in which
// each step relies on the text left by the one before.
class TestInputController : public QObject
{
    Q_OBJECT
public:
    // Runs before the application exists. The software backend lets the windows render without a
    // graphics card.
    static void initMain() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hciInitRunsOnceThroughTheController();
    void listPropertiesAreTheCoreModels();
    void listEvents_data();
    void listEvents();
    void typingThroughTheController();
    void relays_data();
    void relays();

private:
    CSystemCtrl* m_controller = nullptr;
    CSystemLib_Input* m_input = nullptr;
    // As a member, the window is built with the test object, which QTEST_MAIN creates after the
    // application that a QQuickWindow needs.
    QQuickWindow m_window;
};

void TestInputController::initTestCase()
{
    m_controller = CSystemCtrl::instance();
    m_input = CSystemLib_Input::instance();
    m_window.resize(400, 100);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    // The window is made the focus window once it is exposed, so that is settled before any test
    // types into a field.
    CScreenManager::instance()->setFocusWindowHandle(&m_window);
}

void TestInputController::cleanupTestCase()
{
    // The keyboard SDK is released through the controller, so this has to come before the delete.
    m_controller->hciRelease();
    delete m_controller;
}

void TestInputController::hciInitRunsOnceThroughTheController()
{
    // Both calls are captured, and each start line may appear only once, so the second hciInit
    // must not start anything again. The filter looks for the text as a substring, so the runs of
    // spaces have to match the log exactly.
    LogCapture capture;
    m_controller->hciInit();
    m_controller->hciInit();
    const QStringList lines = capture.text().split(QLatin1Char('\n'));
    QCOMPARE(lines.filter(QStringLiteral("[HCI]   hciInit      start")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("[HCI]   hciKBInit      start")).size(), 1);
}

void TestInputController::listPropertiesAreTheCoreModels()
{
    // Pointers are compared, not contents: the properties must hand out the core's own models, so
    // that rows the core fills in are what QML sees.
    QCOMPARE(m_controller->property("pinyinAlternateList").value<QObject*>(), static_cast<QObject*>(m_input->pinyinAlternateList()));
    QCOMPARE(m_controller->property("pinyinPredictList").value<QObject*>(), static_cast<QObject*>(m_input->pinyinPredictList()));
    QCOMPARE(m_controller->property("handWriteAlternateList").value<QObject*>(),
             static_cast<QObject*>(m_input->getHandWriteAlternateList()));
    QCOMPARE(m_controller->property("handWritePredictList").value<QObject*>(),
             static_cast<QObject*>(m_input->getHandWritePredictList()));
}

void TestInputController::listEvents_data()
{
    // Events 1 to 4 each belong to one signal. 0 and 7 lie outside that range and must emit
    // nothing.
    QTest::addColumn<int>("eventid");
    QTest::addColumn<QString>("emitted"); // empty: none
    QTest::newRow("1") << 1 << "pinyinAltListChanged()";
    QTest::newRow("2") << 2 << "pinyinPredListChanged()";
    QTest::newRow("3") << 3 << "handWriteAlternateListChanged()";
    QTest::newRow("4") << 4 << "handWritePredictListChanged()";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("7") << 7 << "";
}

void TestInputController::listEvents()
{
    QFETCH(int, eventid);
    QFETCH(QString, emitted);
    const QStringList signalNames{"pinyinAltListChanged()", "pinyinPredListChanged()",
                                  "handWriteAlternateListChanged()", "handWritePredictListChanged()"};
    QList<QSharedPointer<QSignalSpy>> spies;
    // The "2" is the prefix that the SIGNAL macro puts before a signature, and QSignalSpy expects
    // it. The spies are held by shared pointers because a QSignalSpy cannot be copied into a list.
    for (const QString& name : signalNames)
        spies << QSharedPointer<QSignalSpy>::create(m_controller, qPrintable(QStringLiteral("2") + name));
    // As the input core announces it.
    emit m_input->inputListModeChanged(eventid);
    // All four spies are checked, so an event that also set off a neighbour's signal would fail.
    // An empty name matches none of them.
    for (int i = 0; i < signalNames.size(); ++i)
        QCOMPARE(spies[i]->count(), signalNames[i] == emitted ? 1 : 0);
}

void TestInputController::typingThroughTheController()
{
    CDrawTextInput field(m_window.contentItem());
    field.setSize(QSizeF(300, 40));
    field.setMaximumLength(32);
    m_controller->setTextInputHandle(&field);
    m_controller->sessionStart(QStringLiteral("english_"));

    QSignalSpy altListChanged(m_controller, SIGNAL(pinyinAltListChanged()));
    // The short QML form: the English resource, automatic casing.
    QVERIFY(QMetaObject::invokeMethod(m_controller, "setHanZiListModel", Q_ARG(QString, QStringLiteral("w"))));
    // Each call passes the whole text typed so far, not just the new letter, so the field ends up
    // with "wo" and not "wwo".
    QVERIFY(QMetaObject::invokeMethod(m_controller, "setHanZiListModel", Q_ARG(QString, QStringLiteral("wo"))));
    QCOMPARE(altListChanged.count(), 2);
    QCOMPARE(field.text(), QStringLiteral("wo"));
    const QString first = m_controller->getKeyBoard_frist();
    QVERIFY(first.startsWith(QLatin1String("wo")));
    QVERIFY(m_controller->getPinyinAlternateListSize() > 0);

    QSignalSpy alternateListChanged(m_controller, SIGNAL(pinyinAlternateListChanged()));
    // Asks for one row starting at row 0, so the model holds exactly one row afterwards however
    // many candidates there are.
    m_controller->getpinyinAlternateList(0, 1);
    QCOMPARE(alternateListChanged.count(), 1);
    QCOMPARE(m_input->pinyinAlternateList()->rowCount(), 1);

    // The chosen candidate replaces the typed "wo" in the field, and after that there is no first
    // candidate left.
    m_controller->setSelectedHanZiListModel(QStringLiteral("wo"), first);
    QCOMPARE(field.text(), first);
    QCOMPARE(m_controller->getKeyBoard_frist(), QString());

    // The short form of setKeyPress ends nothing it did not start: flag 0.
    QVERIFY(QMetaObject::invokeMethod(m_controller, "setKeyPress", Q_ARG(QString, QStringLiteral("delete"))));
    QCOMPARE(field.text(), first.left(first.length() - 1));

    // Were the candidate "would", the delete above would leave "woul"; typing s over the marked l
    // then gives "wous". That is the candidate without its last two letters, plus s.
    m_controller->doubleClickChooseAll(); // marks the last character of the painted field
    m_controller->setKeyPress(QStringLiteral("s"), 0);
    QCOMPARE(field.text(), first.left(first.length() - 2) + QStringLiteral("s"));
    m_controller->setsencodkeypress(2);

    QSignalSpy predictListChanged(m_controller, SIGNAL(pinyinPredictListChanged()));
    // Only the signal is counted, since how many predictions there are depends on the dictionary.
    m_controller->getpinyinPredictList(0, 5);
    QCOMPARE(predictListChanged.count(), 1);

    m_controller->setKeyboardKind(3);
    QCOMPARE(m_controller->getKeyboardKind(), 3);
    m_controller->sessionEnd();
    // The field is a local object, so the controller must drop it before this function ends.
    m_controller->setTextInputHandle(nullptr);
}

// A row names a method, its argument if it has one, and the signal that must follow. Signatures
// are written without spaces or parameter names, the form in which Qt looks them up.
void TestInputController::relays_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QVariant>("argument"); // invalid: none
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("handwriteshuzi") << QByteArray("handwriteshuzi") << QVariant() << QByteArray("handwriteshuzichanged()");
    QTest::newRow("kdRulesVisibleChanged") << QByteArray("kdRulesVisibleChanged") << QVariant(true)
                                           << QByteArray("kdRulesVisibleChangedSignal(bool)");
    QTest::newRow("hdRulesVisibleChanged") << QByteArray("hdRulesVisibleChanged") << QVariant(false)
                                           << QByteArray("hdRulesVisibleChangedSignal(bool)");
    QTest::newRow("pinyinsreachclear") << QByteArray("pinyinsreachclear") << QVariant() << QByteArray("pinyinsreachclearchanged()");
    QTest::newRow("handwritekeypy") << QByteArray("handwritekeypy") << QVariant(7) << QByteArray("handwritekeypychanged(int)");
    QTest::newRow("homelinevisible") << QByteArray("homelinevisible") << QVariant() << QByteArray("homelinevisiblechange()");
    QTest::newRow("homelineopen") << QByteArray("homelineopen") << QVariant() << QByteArray("homelineopenchange()");
    QTest::newRow("homelineclose") << QByteArray("homelineclose") << QVariant() << QByteArray("homelineclosechange()");
    QTest::newRow("extendioc") << QByteArray("extendioc") << QVariant() << QByteArray("extendiocchange()");
    QTest::newRow("madieextendioc") << QByteArray("madieextendioc") << QVariant() << QByteArray("madieextendiocchange()");
    QTest::newRow("messagePopupFree") << QByteArray("messagePopupFree") << QVariant() << QByteArray("messagePopupFreechange()");
    QTest::newRow("clearPinyinSearchInfo") << QByteArray("clearPinyinSearchInfo") << QVariant()
                                           << QByteArray("pinyinSearchInfoToClear()");
}

void TestInputController::relays()
{
    QFETCH(QByteArray, method);
    QFETCH(QVariant, argument);
    QFETCH(QByteArray, signal);
    QSignalSpy spy(m_controller, QByteArray("2" + signal).constData());
    // Catches a signature the controller does not have, which would otherwise only show up as a
    // count of 0.
    QVERIFY(spy.isValid());
    // invokeMethod finds a method by its exact argument types and converts nothing, so bool and
    // int need calls of their own. It returns false when no method matches.
    bool invoked = false;
    if (!argument.isValid())
        invoked = QMetaObject::invokeMethod(m_controller, method.constData());
    else if (argument.userType() == QMetaType::Bool)
        invoked = QMetaObject::invokeMethod(m_controller, method.constData(), Q_ARG(bool, argument.toBool()));
    else
        invoked = QMetaObject::invokeMethod(m_controller, method.constData(), Q_ARG(int, argument.toInt()));
    QVERIFY(invoked);
    QCOMPARE(spy.count(), 1);
    // A relay with an argument must pass it on unchanged; the others are only counted.
    if (argument.isValid())
        QCOMPARE(spy.first().value(0), argument);
}

QTEST_MAIN(TestInputController)
#include "tst_input.moc"
