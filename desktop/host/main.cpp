// The desktop HMI host: loads the system-control plug-in into a QML engine the way the head
// unit's host does, then shows the HMI page.
#include "DemoTranslator.h"
#include "FrameGrabber.h"
#include "PluginLoader.h"
#include "ScreenCommands.h"
#include "SimulatorLink.h"

#include "InstallEventFilter.h"
#include "MessageTransfer.h"
#include "ScreenManager.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <cstdio>
#include <cstring>

namespace {

// What onControllerCreated() saw, for main() to check afterwards. calls tells a missing callback
// from a repeated one, which result alone could not. sinceStart must be set before the record is
// handed out, because the callback dereferences it.
struct CallbackRecord {
    int calls = 0;
    int result = 0;
    qint64 elapsedMs = 0;
    QElapsedTimer* sinceStart = nullptr;
};

// A plain function, with the record passed through arg. On repeated calls the last result and time
// win.
void onControllerCreated(void* arg, int result)
{
    auto* record = static_cast<CallbackRecord*>(arg);
    ++record->calls;
    record->result = result;
    record->elapsedMs = record->sinceStart->elapsed();
}

// Qt's own "-platform"/"--platform" option, read before the application parses it.
QByteArray platformArgument(int argc, char** argv)
{
    // The first match wins, and an option without a value at the end of the line is skipped. The
    // command line thus takes precedence over QT_QPA_PLATFORM.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform"))
            return argv[i + 1];
    }
    return qgetenv("QT_QPA_PLATFORM");
}

// Returns the code so that main() can report and leave in one statement: 2 for a bad option value,
// 3 for the plug-in, 1 for the page.
int fail(const QString& message, int code)
{
    std::fprintf(stderr, "hmi-host: %s\n", qPrintable(message));
    return code;
}

// The QML root as a window: a Window root is used as it is, an Item root gets a window.
QQuickWindow* hostWindow(QObject* root)
{
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        return window;
    auto* item = qobject_cast<QQuickItem*>(root);
    if (!item)
        return nullptr;
    // The item becomes a child of the window's content item, without which it would not be drawn.
    // An item that has no size yet still gets a window of at least 1 x 1. A root that is neither
    // kind gives null, which main() turns into an error.
    auto* window = new QQuickWindow;
    item->setParentItem(window->contentItem());
    window->resize(qMax(1, int(item->width())), qMax(1, int(item->height())));
    window->show();
    return window;
}

} // namespace

// Runs in a fixed order: options, plug-in, controller, context properties, page, window, then the
// event loop. Objects on the stack are destroyed in reverse order, so the engine goes before the
// simulator link and the plug-in loader that it depends on.
int main(int argc, char** argv)
{
    // Started before anything else, so that the times printed with --timing include the start of
    // Qt itself.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Without a display server there is no OpenGL either: draw with Qt Quick's software renderer.
    if (platformArgument(argc, argv) == "offscreen" && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");

    // Takes the options Qt knows, such as -platform, out of argc and argv. The parser below
    // therefore does not stumble over them, and platformArgument() has to run earlier.
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("hmi-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop HMI host: loads libsystemCtrl.so and shows the HMI."));
    parser.addHelpOption();
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Context-property name of the controller."),
                                        QStringLiteral("NAME"), QStringLiteral("systemCtrl"));
    const QCommandLineOption qmlOption(QStringLiteral("qml"), QStringLiteral("QML file to show (default: the demo HMI)."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the first frame to FILE as PNG, then exit."), QStringLiteral("FILE"));
    const QCommandLineOption timingOption(QStringLiteral("timing"),
                                          QStringLiteral("Print the time from start to the plug-in's callback and to the first frame."));
    const QCommandLineOption delayOption(QStringLiteral("screenshot-delay"),
                                         QStringLiteral("With --screenshot: the frame MS milliseconds after the first."),
                                         QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption whenOption(QStringLiteral("screenshot-when"),
                                        QStringLiteral("With --screenshot: the first frame in which the item OBJECTNAME is visible."),
                                        QStringLiteral("OBJECTNAME"));
    const QCommandLineOption noPanelOption(QStringLiteral("no-panel"),
                                           QStringLiteral("The head-unit screen alone, without the simulator panel."));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Scale of the demo window (0.25 to 4)."),
                                         QStringLiteral("FACTOR"), QStringLiteral("1"));
    parser.addOptions({nameOption, qmlOption, shotOption, delayOption, whenOption, timingOption, noPanelOption, scaleOption});
    // Prints a message and ends the process by itself for --help or an unknown option, so the code
    // below sees only options declared above.
    parser.process(app);
    const QString name = parser.value(nameOption);
    const bool timing = parser.isSet(timingOption);
    bool numbers = true;
    FrameGrabber::Shot shot{parser.value(shotOption), parser.value(delayOption).toInt(&numbers), parser.value(whenOption)};
    if (!numbers || shot.delayMs < 0 || shot.delayMs > 600000)
        return fail(QStringLiteral("--screenshot-delay takes milliseconds in 0..600000"), 2);
    const double scale = parser.value(scaleOption).toDouble(&numbers);
    if (!numbers || scale < 0.25 || scale > 4)
        return fail(QStringLiteral("--scale takes a factor in 0.25..4"), 2);

    PluginLoader plugin;
    const QString pluginPath = PluginLoader::defaultPath();
    if (!plugin.load(pluginPath))
        return fail(plugin.errorString(), 3);

    // The simulator panel's line to the simulated vehicle's control socket; it outlives the page.
    SimulatorLink simulator;
    QQmlApplicationEngine engine;
    CallbackRecord record;
    record.sinceStart = &sinceStart;
    // The callback has to come during this call, since record is read straight afterwards; a later
    // one would be reported as 0 calls. A wrong count or result only gives a warning, and the host
    // goes on.
    plugin.createAppControl()(engine.rootContext(), name, &onControllerCreated, &record);
    if (record.calls != 1 || record.result != 1)
        std::fprintf(stderr, "hmi-host: the plug-in's callback came %d times (last result %d); expected once with 1\n",
                     record.calls, record.result);
    if (timing)
        std::printf("hmi-host: plug-in callback after %lld ms (result %d)\n", static_cast<long long>(record.elapsedMs),
                    record.result);

    // Null when no property of that name exists or when it holds no QObject. The host still
    // starts, but then the built-in page is HostPage.qml.
    auto* controller = engine.rootContext()->contextProperty(name).value<QObject*>();
    if (!controller)
        std::fprintf(stderr, "hmi-host: the plug-in published no controller as \"%s\"\n", qPrintable(name));
    CMessageTransfer::instance()->attachSystemCtrl(controller);
    // The built-in page finds the controller whatever name it was published under.
    engine.rootContext()->setContextProperty(QStringLiteral("hmiHostController"), controller);
    engine.rootContext()->setContextProperty(QStringLiteral("hmiHostControllerName"), name);
    engine.rootContext()->setContextProperty(QStringLiteral("vehicleSim"), &simulator);
    // The page gets the positive sense: true unless --no-panel was given.
    engine.rootContext()->setContextProperty(QStringLiteral("hmiHostPanel"), !parser.isSet(noPanelOption));
    engine.rootContext()->setContextProperty(QStringLiteral("hmiHostScale"), scale);
    // The demo's icons, beside the host (bin/../share/hmi-host/icons).
    engine.rootContext()->setContextProperty(
        QStringLiteral("hmiHostIcons"), QUrl::fromLocalFile(DemoTranslator::defaultFolder() + QStringLiteral("/icons/")).toString());
    InstallEventFilter::instance();
    // The demo's own texts follow the controller's language, as the plug-in's do.
    DemoTranslator demoTranslator(controller, DemoTranslator::defaultFolder());

    // The demo HMI speaks to "systemCtrl"; a controller published under another name gets the
    // plain page, which finds it whatever its name.
    const QUrl builtIn(controller && name == QLatin1String("systemCtrl") ? QStringLiteral("qrc:/host/qml/Main.qml")
                                                                         : QStringLiteral("qrc:/host/qml/HostPage.qml"));
    // --qml replaces the built-in choice. A relative FILE is resolved against the working
    // directory, because the engine needs a full URL.
    const QUrl page = parser.isSet(qmlOption) ? QUrl::fromLocalFile(QFileInfo(parser.value(qmlOption)).absoluteFilePath())
                                              : builtIn;
    // The context properties must all be set by now, since the page's bindings are evaluated
    // during the load.
    engine.load(page);
    // load() returns nothing; an empty list of root objects is the sign that it failed.
    if (engine.rootObjects().isEmpty())
        return fail(QStringLiteral("cannot load the page %1").arg(page.toString()), 1);
    QQuickWindow* window = hostWindow(engine.rootObjects().first());
    if (!window)
        return fail(QStringLiteral("the root of %1 is neither a Window nor an Item").arg(page.toString()), 1);
    CScreenManager::instance()->setFocusWindowHandle(window);
    new FrameGrabber(window, sinceStart, timing, shot);
    // Scripts drive the screen through the simulator's control socket as well.
    auto* screenCommands = new ScreenCommands(window, scale, &app);
    // From here commands can arrive on the control thread. One that comes before app.exec() waits
    // in the queue until the event loop runs drain(), with its answer timeout already counting.
    screenCommands->attach();
    // hostWindow() shows only a window it made itself; a QML Window stays hidden unless the page
    // sets it visible.
    if (!window->isVisible())
        window->show();
    return app.exec();
}
