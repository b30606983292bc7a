// Start-up and memory of the desktop host with the real plug-in and the demo HMI: the time from
// process start to the plug-in's callback and to the first frame, as the host measures it from
// main() and as seen from outside (from the fork, loading included), and the memory of the
// running host (VmRSS, VmHWM) once its first frame is shown and again when it has settled.
// Run from build/bin (./hmi bench host): the host runs offscreen with the software renderer.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
    double callbackMs = -1;
    double frameMs = -1;
    double outsideFrameMs = -1;
    long rssFirstKb = -1;
    long rssSettledKb = -1;
    long hwmSettledKb = -1;
};

long statusKb(qint64 pid, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool runOnce(const QString& host, const QString& work, Run& run)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("HMI_SETTINGS_DIR", work + "/settings");
    env.insert("VEHICLE_SIM_SOCKET", work + "/vehicle.sock");
    env.insert("HMI_IPC_DIR", work + "/ipc");
    if (!env.contains("HMI_ROOT_PREFIX"))
        env.insert("HMI_ROOT_PREFIX", QDir::current().absoluteFilePath("../stage"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer outside;
    outside.start();
    process.start(host, {"--platform", "offscreen", "--timing"});
    if (!process.waitForStarted(10000))
        return false;
    const QRegularExpression callback(QStringLiteral("plug-in callback after (\\d+) ms"));
    const QRegularExpression frame(QStringLiteral("first frame after (\\d+) ms"));
    QByteArray out;
    while (run.frameMs < 0 && process.state() == QProcess::Running && outside.elapsed() < 60000) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        const QString text = QString::fromLocal8Bit(out);
        const auto c = callback.match(text);
        if (c.hasMatch())
            run.callbackMs = c.captured(1).toDouble();
        const auto f = frame.match(text);
        if (f.hasMatch()) {
            run.frameMs = f.captured(1).toDouble();
            run.outsideFrameMs = outside.elapsed();
        }
    }
    if (run.frameMs >= 0) {
        run.rssFirstKb = statusKb(process.processId(), "VmRSS:");
        // Settled: the services have started and the input engines are up.
        QThread::msleep(3000);
        run.rssSettledKb = statusKb(process.processId(), "VmRSS:");
        run.hwmSettledKb = statusKb(process.processId(), "VmHWM:");
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run.frameMs >= 0;
}

template <typename F>
void report(const char* what, const std::vector<Run>& runs, F field, const char* unit, double scale)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(field(run) / scale);
    std::sort(values.begin(), values.end());
    std::printf("  %-46s median %8.1f %s   min %8.1f   max %8.1f\n", what, values[values.size() / 2], unit,
                values.front(), values.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString host = QDir::current().absoluteFilePath("hmi-host");
    if (!QFile::exists(host)) {
        std::fprintf(stderr, "bench_host: %s not found; run from build/bin\n", qPrintable(host));
        return 1;
    }
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<Run> runs;
    for (int i = 0; i < count; ++i) {
        QTemporaryDir work;
        Run run;
        if (!runOnce(host, work.path(), run)) {
            std::fprintf(stderr, "bench_host: run %d showed no first frame\n", i + 1);
            return 1;
        }
        runs.push_back(run);
    }
    std::printf("bench_host: hmi-host with libsystemCtrl.so and the demo HMI, offscreen, software renderer, %d runs\n",
                count);
    report("plug-in callback (from main)", runs, [](const Run& r) { return r.callbackMs; }, "ms", 1);
    report("first frame (from main)", runs, [](const Run& r) { return r.frameMs; }, "ms", 1);
    report("first frame (from the fork, loading included)", runs, [](const Run& r) { return r.outsideFrameMs; }, "ms", 1);
    report("VmRSS at the first frame", runs, [](const Run& r) { return double(r.rssFirstKb); }, "MiB", 1024);
    report("VmRSS settled (3 s later)", runs, [](const Run& r) { return double(r.rssSettledKb); }, "MiB", 1024);
    report("VmHWM settled", runs, [](const Run& r) { return double(r.hwmSettledKb); }, "MiB", 1024);
    return 0;
}
