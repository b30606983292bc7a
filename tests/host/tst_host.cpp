// hmi-host as a process: a clear failure when the plug-in cannot be used, and with a plug-in,
// the controller published under the configured name, the callback once with 1, and a
// screenshot of the first frame.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runHost(const QString& plugin, const QStringList& args)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (plugin.isEmpty())
        env.remove("HMI_PLUGIN");
    else
        env.insert("HMI_PLUGIN", plugin);
    host.setProcessEnvironment(env);
    host.start(HOST_EXE, QStringList{"--platform", "offscreen"} + args);
    Run run;
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished();
        run.err = "hmi-host did not finish";
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = QString::fromLocal8Bit(host.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(host.readAllStandardError());
    return run;
}

} // namespace

class TestHost : public QObject
{
    Q_OBJECT
private slots:
    void unusablePlugin_data();
    void unusablePlugin();
    void screenshotWithPlugin_data();
    void screenshotWithPlugin();
    void realPlugin();
    void runScriptWithoutDisplay();
    void scriptedScreen_data();
    void scriptedScreen();
    void documentedScenario();
};

void TestHost::unusablePlugin_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "/nonexistent/libsystemCtrl.so"
                             << "cannot load the system-control plug-in /nonexistent/libsystemCtrl.so";
    QTest::newRow("no entry point") << FRAMEWORK_LIB << "does not export CreateAppControl";
}

void TestHost::unusablePlugin()
{
    QFETCH(QString, plugin);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const Run run = runHost(plugin, {"--screenshot", dir.filePath("shot.png")});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains("hmi-host: " + message) || run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath("shot.png")));
}

void TestHost::screenshotWithPlugin_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("Window root") << TEST_PAGES "/ColorPage.qml";
    QTest::newRow("Item root") << TEST_PAGES "/ItemPage.qml";
}

void TestHost::screenshotWithPlugin()
{
    QFETCH(QString, page);
    QTemporaryDir dir;
    const QString shot = dir.filePath("shot.png");
    const Run run = runHost(FAKE_PLUGIN, {"--name", "fakeCtrl", "--qml", page, "--screenshot", shot, "--timing"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(run.out.count("fake plug-in: startApp"), 1);
    QVERIFY2(run.out.contains(QRegularExpression("plug-in callback after \\d+ ms \\(result 1\\)")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QRegularExpression("first frame after \\d+ ms")), qPrintable(run.out));
    QVERIFY2(run.out.contains("screenshot written to " + shot), qPrintable(run.out));
    QVERIFY2(!run.err.contains("callback came"), qPrintable(run.err));
    const QImage image(shot);
    QVERIFY(!image.isNull());
    // The page could only be red by reading the controller under the configured name.
    QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor("#ff0000"));
}

void TestHost::realPlugin()
{
#ifdef REAL_PLUGIN
    // Found where the host looks by default: ../lib beside the executable.
    QVERIFY(QFile::exists(REAL_PLUGIN));
    QTemporaryDir dir;
    const QString shot = dir.filePath("shot.png");
    const Run run = runHost(QString(), {"--qml", TEST_PAGES "/DefaultsPage.qml", "--screenshot", shot, "--timing"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QRegularExpression("plug-in callback after \\d+ ms \\(result 1\\)")), qPrintable(run.out));
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor("#00ff00"));

    // The demo HMI as ./hmi run shows it: no QML warning or error (a missing image plug-in or
    // a broken binding prints one and would still show a frame).
    const Run demo = runHost(QString(), {"--screenshot", dir.filePath("demo.png")});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.out + demo.err));
    QStringList qmlLines;
    for (const QString& line : demo.err.split(QLatin1Char('\n'))) {
        if (line.contains(QRegularExpression("^(qrc:/|file:///)|QML|Unsupported image format")))
            qmlLines << line;
    }
    QVERIFY2(qmlLines.isEmpty(), qPrintable(qmlLines.join(QLatin1Char('\n'))));
#else
    QSKIP("this build has no system-control plug-in");
#endif
}

void TestHost::runScriptWithoutDisplay()
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("HMI_PLUGIN", FAKE_PLUGIN);
    script.setProcessEnvironment(env);
    const QString shot = BUILD_DIR "/hmi-screenshot.png";
    QFile::remove(shot);
    script.start(RUN_HOST, {BUILD_DIR, "--name", "fakeCtrl", "--qml", TEST_PAGES "/ColorPage.qml"});
    QVERIFY(script.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(script.readAllStandardOutput());
    QVERIFY2(script.exitCode() == 0, qPrintable(out + script.readAllStandardError()));
    QVERIFY2(out.contains("no display"), qPrintable(out));
    QVERIFY2(out.contains("screenshot written to " + shot), qPrintable(out));
    QCOMPARE(QColor(QImage(shot).pixel(10, 10)), QColor("#ff0000"));
}

namespace {

// A host of the demo on sockets and settings of its own, and ./hmi sim's client against it.
struct ScriptedHost {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess host;

    explicit ScriptedHost(const QStringList& options)
    {
        env.remove("HMI_PLUGIN");
        env.insert("VEHICLE_SIM_SOCKET", dir.filePath("sim.sock"));
        env.insert("HMI_IPC_DIR", dir.filePath("ipc"));
        env.insert("HMI_SETTINGS_DIR", dir.filePath("settings"));
        env.insert("HMI_CALLER_DIR", dir.path());
        env.insert("HMI_LOG_LEVELS", "0");
        host.setProcessEnvironment(env);
        host.start(HOST_EXE, QStringList{"--platform", "offscreen"} + options);
    }
    QString sim(const QStringList& args, int* exitCode)
    {
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(SIM_SCRIPT, QStringList{"--wait-for-host", "60"} + args);
        if (!client.waitForFinished(120000))
            client.kill();
        *exitCode = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
        return QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
    }
};

} // namespace

// ./hmi sim drives the screen and the vehicle of a running host in one script: taps and clicks
// reach the QML, screenshots come at the window's size (scale, panel), bad commands answer errors.
void TestHost::scriptedScreen_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::newRow("whole demo") << QStringList() << QSize(1320, 720);
    QTest::newRow("no panel, half scale") << QStringList{"--no-panel", "--scale", "0.5"} << QSize(480, 360);
}

void TestHost::scriptedScreen()
{
#ifdef REAL_PLUGIN
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    ScriptedHost run(options);
    QTemporaryDir& dir = run.dir;
    QProcess& host = run.host;
    QVERIFY(host.waitForStarted());
    auto sim = [&run](const QStringList& args, int* exitCode) { return run.sim(args, exitCode); };

    QFile script(dir.filePath("scenario.sim"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The agree button of the start-up warning sits at the screen's centre line (design pixels,
    // whatever the scale); once it closed the warning, it is no longer there to click.
    script.write("# a scenario\n"
                 "tap 480 444\n"
                 "wait 100\n"
                 "clear\n"
                 "click source_2\n"
                 "wait 200\n"
                 "requests\n"
                 "screenshot shot.png\n"
                 // pinyin keystrokes: with an empty log mask they print nothing
                 "click tab_1\n"
                 "click modePinyin\n"
                 "click key_n\n"
                 "click key_i\n"
                 "wait 300\n");
    script.close();
    int exitCode = -1;
    QString out = sim({"scenario.sim"}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression("app_source_switch_mode \\S+ \\d+ 2 ")), qPrintable(out));
    QVERIFY2(out.contains("screenshot written to " + dir.filePath("shot.png")), qPrintable(out));
    QCOMPARE(QImage(dir.filePath("shot.png")).size(), size);

    // Each bad line answers an error and makes the client fail; the host carries on.
    const QStringList bad = {"click warningAgree", "click noSuchItem", "tap -1 5", "tap 1", "swipe 1 2 3 4 999999",
                             "wait 600001", "screenshot /nonexistent/dir/x.png", "type"};
    for (const QString& line : bad) {
        out = sim({line}, &exitCode);
        QVERIFY2(exitCode == 1 && out.contains("error: "), qPrintable(line + " -> " + out));
    }
    out = sim({"quit"}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(out));
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    // Every debug line goes through the log mask: with an empty mask the session prints nothing
    // (Qt's own note on a missing XDG_RUNTIME_DIR aside).
    QStringList printed;
    for (const QString& line : QString::fromLocal8Bit(host.readAllStandardError()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith("QStandardPaths:"))
            printed << line;
    }
    QVERIFY2(printed.isEmpty(), qPrintable(printed.join(QLatin1Char('\n'))));
#else
    QSKIP("this build has no system-control plug-in");
#endif
}

// The worked example of docs/scripting.md runs as documented and writes its eight screenshots.
void TestHost::documentedScenario()
{
#ifdef REAL_PLUGIN
    ScriptedHost run({"--no-panel"});
    QVERIFY(run.host.waitForStarted());
    int exitCode = -1;
    const QString out = run.sim({DOCS_DIR "/examples/first-hour.sim", "quit"}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(out));
    QVERIFY(run.host.waitForFinished(60000));
    const QStringList shots = QDir(run.dir.path()).entryList({"step-*.png"}, QDir::Files, QDir::Name);
    QCOMPARE(shots.size(), 8);
    for (const QString& shot : shots)
        QCOMPARE(QImage(run.dir.filePath(shot)).size(), QSize(960, 720));
#else
    QSKIP("this build has no system-control plug-in");
#endif
}

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
