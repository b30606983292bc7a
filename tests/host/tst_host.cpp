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

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
