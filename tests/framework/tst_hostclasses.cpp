// The smaller host classes: the controller base, the message hub's ignition delivery, the
// screen manager's window and the projection size.
#include "AppControl.h"
#include "CarplayCtrl.h"
#include "MessageTransfer.h"
#include "ScreenManager.h"
#include "kiv_app_service.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <thread>

namespace {

// A controller as the plug-in derives it: records what the host base made it do.
class Controller : public CAppControl
{
    Q_OBJECT
public:
    // Notes the state at the moment the base calls it, which is how the test below can tell
    // whether starting came before publishing.
    void startApp(void (*callback)(void*, int)) override
    {
        startedWith = callback;
        // The lookup runs inside startApp, so it shows what QML could see at that moment. With a
        // null context it short-circuits to false.
        publishedAtStart = context && context->contextProperty("ctrl").isValid();
        ++starts;
    }
    void doAction(int action) override { lastAction = action; }

    // Set by the test before createAppControl. The ignition test leaves it null.
    QQmlContext* context = nullptr;
    void (*startedWith)(void*, int) = nullptr;
    bool publishedAtStart = false;
    int starts = 0;
    int lastAction = 0;
    QList<int> ignitions;
    // Runs parallel to ignitions: entry i is the thread on which state i arrived.
    QList<QThread*> ignitionThreads;

public slots:
    // Must stay a slot with exactly this name: the hub accepts a plain QObject and warns when it
    // has no slot called noticeIgnitionStatus.
    void noticeIgnitionStatus(int ignitionState)
    {
        ignitions.append(ignitionState);
        ignitionThreads.append(QThread::currentThread());
    }
};

// Empty on purpose: only its address matters, compared with what startApp received.
void hostCallback(void*, int)
{
}

} // namespace

class TestHostClasses : public QObject
{
    Q_OBJECT
private slots:
    void appControlStartsThenPublishes();
    void ignitionReachesControllerOnItsThread();
    void screenAndParkingStates();
    void screenManagerWindow();
    void carplaySize_data();
    void carplaySize();
    void processServiceHandle();
};

void TestHostClasses::appControlStartsThenPublishes()
{
    QQmlEngine engine;
    Controller controller;
    // Needed before createAppControl. With a null context publishedAtStart would stay false
    // whatever the order, and the check on it would prove nothing.
    controller.context = engine.rootContext();
    QVERIFY(!controller.parent());
    controller.createAppControl(engine.rootContext(), "ctrl", &hostCallback);
    QCOMPARE(controller.starts, 1);
    QVERIFY(controller.startedWith == &hostCallback);
    QVERIFY2(!controller.publishedAtStart, "startApp runs before the controller is published");
    QCOMPARE(engine.rootContext()->contextProperty("ctrl").value<QObject*>(), &controller);
    // Called again: started again and published again.
    controller.createAppControl(engine.rootContext(), "ctrl", &hostCallback);
    QCOMPARE(controller.starts, 2);
    // Goes through a base reference, so the call has to reach the override by virtual dispatch.
    static_cast<CAppControl&>(controller).doAction(7);
    QCOMPARE(controller.lastAction, 7);
}

void TestHostClasses::ignitionReachesControllerOnItsThread()
{
    Controller controller;
    CMessageTransfer* transfer = CMessageTransfer::instance();
    transfer->attachSystemCtrl(&controller);
    // Before connectionSystemCtrl the state is kept, then delivered once connected.
    transfer->noticeIgnitionStatus(1);
    // Gives a queued delivery its chance to run, so an empty list means the state was held back
    // and not merely still on its way.
    QCoreApplication::processEvents();
    QVERIFY(controller.ignitions.isEmpty());
    QVERIFY(transfer->connectionSystemCtrl());
    // The 1 sent before the connection is the value expected here. It was not sent a second time.
    QTRY_COMPARE(controller.ignitions, QList<int>{1});

    // From another thread, through the C entry the simulated vehicle uses.
    std::thread sender([] { hmi_framework_notice_ignition(0); });
    // The sender has ended before the checks start, so what remains is delivery through this
    // thread's event loop, which QTRY_COMPARE keeps running.
    sender.join();
    QTRY_COMPARE(controller.ignitions, (QList<int>{1, 0}));
    // Proves the slot ran on the controller's thread and not on the sender's, so a controller
    // needs no locking for it.
    QCOMPARE(controller.ignitionThreads.last(), QThread::currentThread());

    // A controller without the slot is reported, not crashed on.
    QObject plain;
    transfer->attachSystemCtrl(&plain);
    // Registered before the call that warns. Qt Test fails the function if an announced message
    // never comes, so this also checks that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no slot noticeIgnitionStatus"));
    transfer->noticeIgnitionStatus(0);
    transfer->attachSystemCtrl(nullptr);
    transfer->noticeIgnitionStatus(0); // nobody to tell: kept
    // The hub is a singleton that the next test asks for again, so it is torn down here.
    CMessageTransfer::destroyInstance();
}

void TestHostClasses::screenAndParkingStates()
{
    CMessageTransfer* transfer = CMessageTransfer::instance();
    // Starts below the accepted range, so an output that getScreenStatus leaves untouched fails
    // the check for values of 0 or more.
    int brightness = -1;
    int daynight = -1;
    transfer->getScreenStatus(brightness, daynight);
    QVERIFY(brightness >= 0 && daynight >= 0);
    transfer->setScreenStatus(3, 1);
    transfer->setPdcRearSysStatus(1);
    transfer->getScreenStatus(brightness, daynight);
    QCOMPARE(brightness, 3);
    QCOMPARE(daynight, 1);
    QCOMPARE(transfer->getPdcRearSysStatustosys(), 1);
    // Only the rear state was set, so a front state still at 0 shows that the two are kept apart.
    QCOMPARE(transfer->getPdcFrontSysStatustosys(), 0);
    CMessageTransfer::destroyInstance();
}

void TestHostClasses::screenManagerWindow()
{
    // Qt wants the backend chosen before the first QQuickWindow exists. Software rendering lets
    // the test run without a GPU.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    CScreenManager* screens = CScreenManager::instance();
    // No Quick window has been created in this test yet, so there is nothing to fall back on.
    QVERIFY(!screens->getFocusWindowHandle());
    {
        QQuickWindow any;
        // Without a window set by the host: the Quick window there is.
        QCOMPARE(screens->getFocusWindowHandle(), &any);
        QQuickWindow hmi;
        screens->setFocusWindowHandle(&hmi);
        QCOMPARE(screens->getFocusWindowHandle(), &hmi);
    }
    // Both windows died with the block above, so neither the handle that was set nor the fallback
    // may be returned.
    QVERIFY2(!screens->getFocusWindowHandle(), "a closed window is never handed out");
    CScreenManager::destroyInstance();
}

void TestHostClasses::carplaySize_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("default") << QByteArray() << 960 << 880;
    QTest::newRow("set") << QByteArray("800x480") << 800 << 480;
    QTest::newRow("upper-case x") << QByteArray("1280X720") << 1280 << 720;
    QTest::newRow("nonsense keeps the default") << QByteArray("wide") << 960 << 880;
    QTest::newRow("negative keeps the default") << QByteArray("-5x10") << 960 << 880;
}

void TestHostClasses::carplaySize()
{
    QFETCH(QByteArray, setting);
    QFETCH(int, width);
    QFETCH(int, height);
    qputenv("HMI_CARPLAY_SIZE", setting);
    // A warning is due only when a non-empty setting was rejected, recognised by the width still
    // being the default: "wide" gives 960 and must warn, "800x480" gives 800 and must not. A row
    // with a valid setting of width 960 would therefore need another test for this.
    if (!setting.isEmpty() && width == 960)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("HMI_CARPLAY_SIZE"));
    CCarplayCtrl carplay;
    QCOMPARE(carplay.get_Ctrl_carplay_width(), width);
    QCOMPARE(carplay.get_Ctrl_carplay_height(), height);
    // The environment belongs to the whole process, so the setting is removed before anything else
    // can read it.
    qunsetenv("HMI_CARPLAY_SIZE");
}

void TestHostClasses::processServiceHandle()
{
    QVERIFY(g_info);
}

// The windows created above need a GUI application object, so the guiless variant would not do.
QTEST_MAIN(TestHostClasses)
#include "tst_hostclasses.moc"
