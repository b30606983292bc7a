// Figures of the host framework's costs on the GUI thread: one settings access (read, and a
// write with its fsync'd atomic replace), and one IPC frame to a peer that reads.
#include "HmiBackUp.h"
#include "IPCClient_Com.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The text openConfigFile gets for a settings file that does not exist yet. It holds m_language,
// the key that the steps below read and write.
const char* const Defaults = "[system]\nm_language = 2\nm_UnReadMsgNum = 0\nfavoBtn0 = 0\nfavoBtn1 = 0\n"
                             "favoBtn2 = 0\nfavoBtn3 = 0\ncarimg = 0\nm_aboxAutoOffTime = 0\n";

// Runs step(i) for i from 0 to runs - 1. The mean comes from one clock around the whole loop, so
// it includes the small cost of the inner timers, while worst is the longest single step. runs
// must not be 0, as it divides the total.
template <typename F> void measure(const char* what, int runs, F&& step)
{
    QElapsedTimer total;
    qint64 worst = 0;
    total.start();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer one;
        one.start();
        step(i);
        worst = qMax(worst, one.nsecsElapsed());
    }
    std::printf("%-44s %9.1f us mean %9.1f us worst (%d runs)\n", what, total.nsecsElapsed() / 1000.0 / runs,
                worst / 1000.0, runs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Both folders are set before the first settings or IPC call, so the run works inside the
    // temporary directory, which QTemporaryDir removes at the end.
    qputenv("HMI_SETTINGS_DIR", dir.filePath("settings").toLocal8Bit());
    qputenv("HMI_IPC_DIR", dir.path().toLocal8Bit());

    // Has to come before the write measurement: that one creates bench.conf, and from then on a
    // read takes the stored file.
    measure("settings read access (file never written)", 2000, [](int) {
        _io_conf_inst_t* inst = nullptr;
        int value = 0;
        CHmiBackUp::openConfigFile(&inst, "bench.conf", Defaults);
        CHmiBackUp::getIntegerValue(inst, "system", "m_language", &value);
        CHmiBackUp::ConfigFileRelease(inst);
    });
    // The run number is the value written, so each run stores something else than the run before
    // it.
    measure("settings write access (atomic, fsync)", 300, [](int i) {
        _io_conf_inst_t* inst = nullptr;
        CHmiBackUp::openConfigFile(&inst, "bench.conf", Defaults);
        CHmiBackUp::setIntegerValue(inst, "system", "m_language", i);
        CHmiBackUp::ConfigFileRelease(inst);
    });
    // The same steps as the first measurement, now with the file the writes left behind, so the
    // difference between the two figures is the cost of the stored file.
    measure("settings read access (stored file)", 2000, [](int) {
        _io_conf_inst_t* inst = nullptr;
        int value = 0;
        CHmiBackUp::openConfigFile(&inst, "bench.conf", Defaults);
        CHmiBackUp::getIntegerValue(inst, "system", "m_language", &value);
        CHmiBackUp::ConfigFileRelease(inst);
    });

    // A window-manager peer that drains what it gets.
    const QByteArray path = QFile::encodeName(dir.filePath("ipc-service-0.sock"));
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The socket must be listening before the client is created further down. The thread's accept
    // may come later, since the backlog holds the connection.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 4) != 0) {
        std::fprintf(stderr, "bench: cannot listen on %s\n", path.constData());
        return 1;
    }
    // Written by the peer thread and read by the main thread.
    std::atomic<long long> drained{0};
    std::thread peer([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        char buffer[65536];
        ssize_t n;
        // Ends when read returns 0 at the close of the other end, or a negative value on an error.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            drained += n;
        ::close(fd);
    });
    IPCClient_Com* client = IPCClient_Com::instance();
    client->creatIPCClient();
    // The payload has a fixed size, so the expected total at the end can be computed.
    QByteArray layers(273, char(0xFF));
    measure("IPC frame of 273 bytes to a reading peer", 20000,
            [&](int) { client->sendData({0, 1, 1}, layers.data(), layers.size()); });
    // Closing the client's end is what ends the peer's read loop, so this must come before join,
    // or join would wait for ever.
    IPCClient_Com::destroyInstance();
    peer.join();
    ::close(listener);
    // Read after join, so the count is final. The expected total is 20000 frames of a 16-byte
    // header and 273 bytes of payload, 5780000 bytes.
    std::printf("IPC bytes received by the peer: %lld of %d\n", drained.load(), 20000 * (16 + 273));
    return 0;
}
