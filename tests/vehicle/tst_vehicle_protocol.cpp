// The simulator's control socket and its desktop IPC peers, over real local sockets.
#include "IpcRecords.h"
#include "VehicleSim.h"

#include <QtTest>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Drives the simulator inside the test process through real Unix sockets. Control sends a command
// line and collects its reply, connectTo with sendFrame acts as an IPC peer, and listenAt with
// readExactly stands in for the gesture server that the simulator itself connects to. All tests
// share the one VehicleSim instance, which init() resets before each of them. Frames get no reply,
// so a test waits until the request log shows its frame before it looks at the state. g_info stays
// null here and is handed on as it is.
kiv_cas_info_t* g_info = nullptr;

namespace {

// Returns a connected descriptor that the caller closes, or -1 when nobody listens at the path.
int connectTo(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed struct supplies the
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Returns a listening descriptor that the caller closes, or -1. The caller also removes the socket
// file, as closing the descriptor leaves it behind.
int listenAt(const std::string& path)
{
    // bind fails on a name that already exists, so a file left by an earlier run has to go first.
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A stream may hand over a record in pieces, so this reads on until length bytes are in. The 5
// seconds apply to each wait, not to the whole read. On false the buffer may be partly filled.
bool readExactly(int fd, void* data, size_t length)
{
    auto* bytes = static_cast<char*>(data);
    while (length > 0) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 5000) <= 0)
            return false;
        ssize_t got = read(fd, bytes, length);
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

// One control-socket connection: sends a line, returns the reply lines up to "ok"/"error: ...".
class Control
{
public:
    // Connects at once; a failure shows only through connected(), as a constructor has no result
    // to return.
    Control() : m_fd(connectTo(VehicleSim::instance().controlSocketPath())) {}
    ~Control()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }
    // The list is never empty: it ends with the closing line of the answer or with a marker such
    // as "(timeout)", "(closed)" or "(write failed)", so callers may use last() directly.
    // MSG_NOSIGNAL turns a write to a closed link into an error instead of a SIGPIPE that would
    // end the test.
    QStringList send(const QByteArray& line)
    {
        QByteArray out = line + "\n";
        // A refused connection answers before it closes: the answer is read even when the line
        // could not be sent.
        if (::send(m_fd, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL) != out.size()
            && m_pending.isEmpty() && !readable())
            return {"(write failed)"};
        QStringList reply;
        for (;;) {
            int newline;
            // Takes whole lines out of the buffer first. Bytes after the closing line stay in
            // m_pending and would open the reply of the next send().
            while ((newline = m_pending.indexOf('\n')) >= 0) {
                QString text = QString::fromUtf8(m_pending.left(newline));
                m_pending.remove(0, newline + 1);
                reply << text;
                if (text == "ok" || text.startsWith("error: "))
                    return reply;
            }
            char chunk[4096];
            pollfd wait{m_fd, POLLIN, 0};
            // The wait starts anew for each chunk, so a long reply may take more than 5 seconds in
            // total.
            if (poll(&wait, 1, 5000) <= 0)
                return reply << "(timeout)";
            ssize_t got = read(m_fd, chunk, sizeof chunk);
            if (got <= 0)
                return reply << "(closed)";
            m_pending.append(chunk, static_cast<int>(got));
        }
    }

private:
    // Polls without waiting. A closed link also counts as readable, in which case the following
    // read returns 0 and send() reports "(closed)".
    bool readable() const
    {
        pollfd wait{m_fd, POLLIN, 0};
        return poll(&wait, 1, 0) == 1;
    }
    int m_fd;
    QByteArray m_pending;
};

// Puts header and payload into one buffer and one write. The header goes out as the raw struct in
// the machine's own byte order. A failing QCOMPARE marks the test as failed but returns from this
// helper only, so the calling test runs on.
void sendFrame(int fd, int32_t service, int32_t messageId, const QByteArray& payload)
{
    IpcFrameHeader header{service, HMI_IPC_KIND_SEND, messageId, static_cast<int32_t>(payload.size())};
    QByteArray frame(reinterpret_cast<const char*>(&header), sizeof header);
    frame += payload;
    QCOMPARE(write(fd, frame.constData(), static_cast<size_t>(frame.size())), ssize_t(frame.size()));
}

// Service 0, for example, gives "ipc-service-0.sock" in the simulator's IPC directory.
std::string peerPath(int service)
{
    return VehicleSim::instance().ipcDir() + "/ipc-service-" + std::to_string(service) + ".sock";
}

} // namespace

class TestVehicleProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no row sees the log or
    // state of the one before.
    void init() { VehicleSim::instance().reset(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("last");
        QTest::newRow("injection") << QByteArray("key 1 3 1") << "ok";
        QTest::newRow("missing argument") << QByteArray("key 1 3") << "error: usage: key TYPE STYLE STATE";
        QTest::newRow("unknown") << QByteArray("fly 3") << "error: unknown command \"fly\" (try help)";
        QTest::newRow("empty") << QByteArray("") << "error: empty command (try help)";
        QTest::newRow("byte out of range") << QByteArray("rotate 0 256") << "error: VALUE must be an integer in 0..255, not \"256\"";
        QTest::newRow("not a number") << QByteArray("outsidetemp warm") << "error: CELSIUS must be a number, not \"warm\"";
        QTest::newRow("bad answer") << QByteArray("source-answer elsewhere") << "error: source-answer takes ok, fail or elsewhere ID";
        QTest::newRow("bad anim") << QByteArray("anim closing") << "error: anim takes opening or warning";
        QTest::newRow("bad proc state") << QByteArray("proc app-sound dead") << "error: proc takes running, stopped or fail";
        QTest::newRow("unknown service") << QByteArray("attach radio null") << "error: unknown service \"radio\"";
        QTest::newRow("long latitude") << QByteArray("gps 3958.500000000000 11623.0") << "error: latitude takes at most 13 characters, longitude at most 14";
        QTest::newRow("unknown key") << QByteArray("set colour red") << "error: unknown key \"colour\" (see help)";
        // One carriage return at the end of the line is accepted, while the control characters in
        // the rows below are refused.
        QTest::newRow("crlf line") << QByteArray("clear\r") << "ok";
        // The explicit length carries the zero byte into the array; without it QByteArray would
        // stop there and the line would be a valid command.
        QTest::newRow("zero byte in a number") << QByteArray("set volume.ent 7\0" "999", 19) << "error: control character in the command";
        QTest::newRow("escape in a word") << QByteArray("rotate 0 2\x1b") << "error: control character in the command";
        QTest::newRow("number with a tail") << QByteArray("rotate 0 2x") << "error: VALUE must be an integer in 0..255, not \"2x\"";
    }
    void answers()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, last);
        Control control;
        QVERIFY(control.connected());
        QStringList reply = control.send(line);
        QCOMPARE(reply.last(), last);
    }

    void stateRequestsAndClear()
    {
        Control control;
        QVERIFY(control.connected());
        // An injection that reaches no callback is still "ok"; the line before it tells that
        // nothing was delivered.
        QCOMPARE(control.send("key 1 3 1"), QStringList({"not delivered: no callback registered", "ok"}));
        QCOMPARE(control.send("set volume.bta 17").last(), QString("ok"));
        QCOMPARE(control.send("proc app-source running").last(), QString("ok"));
        QCOMPARE(control.send("outsidetemp -2.5").last(), QString("ok"));
        QStringList state = control.send("state");
        QCOMPARE(state.last(), QString("ok"));
        QVERIFY(state.contains("volume.bta=17"));
        QVERIFY(state.contains("proc.app-source=running"));
        QVERIFY(state.contains("outside_temperature=-2.5"));
        QVERIFY(state.contains("source.base=1"));
        QVERIFY(state.contains("power=on"));

        int volume = 0;
        // These three calls go straight to the service functions, not through the socket, to put
        // entries into the request log.
        app_sound_get_bta_vol(&volume);
        app_source_power_on_set_base_src(9);
        kiv_cas_get_proc_state(g_info, "app-source");
        // A count gives the newest entries, oldest of them first. The " = 0" is the state returned
        // for a running process.
        QCOMPARE(control.send("requests 2"),
                 QStringList({"app_source_power_on_set_base_src 9", "kiv_cas_get_proc_state app-source = 0", "ok"}));
        // Three logged calls and the closing "ok": the commands sent over the control socket are
        // not in the log.
        QCOMPARE(control.send("requests").size(), 4);
        QCOMPARE(control.send("clear"), QStringList({"ok"}));
        QCOMPARE(control.send("requests"), QStringList({"ok"}));
        QVERIFY(control.send("help").contains("gesture KIND DIR X Y  -  gesture record to GESTURE_TO_HMI_SERVICE (kind 1 single, 4 corner, 5 two fingers; dir 1 left, 2 right, 3 up, 4 down)"));
    }

    // Outside input cannot make the simulator grow without end: connections, queued answers and
    // the request log are bounded.
    void bounds()
    {
        std::vector<std::unique_ptr<Control>> idle;
        for (int i = 0; i < 32; ++i) {
            idle.push_back(std::make_unique<Control>());
            // Waiting for the answer makes sure that this connection has been accepted and holds
            // its place before the next one is opened.
            QCOMPARE(idle.back()->send("clear").last(), QString("ok"));
        }
        Control refused;
        // The 33rd connection gets its error without having to be served; send() reads it even if
        // the line itself could not be written.
        QCOMPARE(refused.send("clear").last(), QString("error: too many control connections"));
        idle.pop_back();
        // Each try is a connection of its own that holds the freed place until the server sees
        // it close: once one is served, the check is not made again.
        bool served = false;
        QTRY_VERIFY((served = served || Control().send("clear").last() == QString("ok")));
        idle.clear();

        Control control;
        for (size_t i = 0; i < VehicleSim::MaxSourceAnswers; ++i)
            QCOMPARE(control.send("source-answer fail").last(), QString("ok"));
        // The queue takes 256 answers; one more is refused and the count below stays at 256.
        QCOMPARE(control.send("source-answer ok").last(), QString("error: already 256 answers waiting"));
        QVERIFY(control.send("state").contains("source.answers_scripted=256"));

        // 64 KiB frames logged in hex: the log keeps the newest within its size.
        VehicleSim& sim = VehicleSim::instance();
        // 300 lines of a little over 128 KiB come to about 37 MiB, well past the 16 MiB checked
        // below, so old lines must have been dropped.
        for (int i = 0; i < 300; ++i)
            sim.record("ipc 0 9 " + std::to_string(i) + " " + std::string(128 << 10, 'A'));
        const std::vector<std::string> log = sim.requests();
        size_t bytes = 0;
        for (const std::string& line : log)
            bytes += line.size();
        QVERIFY2(bytes <= (16u << 20), qPrintable(QString::number(bytes)));
        // 16 MiB has room for 127 such lines. More than 100 left shows that the log drops single
        // old lines and is not emptied when full.
        QVERIFY(log.size() > 100);
        // The last line must be number 299, the newest; the first 12 characters end just after
        // that number.
        QCOMPARE(log.back().substr(0, 12), std::string("ipc 0 9 299 "));
    }

    void overlongLineIsRefusedAndTheLinkStays_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        QTest::newRow("many reads") << 10000 << true;
        // The end of the line comes in the read that takes it past the limit.
        QTest::newRow("one past the limit") << 4097 << true;
        QTest::newRow("end in the fifth read") << 5000 << true;
        QTest::newRow("at the limit") << 4096 << false;
    }
    void overlongLineIsRefusedAndTheLinkStays()
    {
        QFETCH(int, length);
        QFETCH(bool, refused);
        Control control;
        QVERIFY(control.connected());
        QStringList reply = control.send(QByteArray(length, 'x'));
        // At the limit the line is still an error, as a row of x is no command, so only the text
        // of the error tells a refused length from an accepted one.
        QCOMPARE(reply.last() == QString("error: line longer than 4096 bytes"), refused);
        // The rest of the overlong line must have been discarded: were any of it left, it would
        // spoil the answer to this command.
        QCOMPARE(control.send("clear").last(), QString("ok"));
    }

    void halfClosedClientGetsItsAnswersAndTheEnd()
    {
        // printf 'cmd\n' | socat ...: the client closes its side after the last line.
        int fd = connectTo(VehicleSim::instance().controlSocketPath());
        QVERIFY(fd >= 0);
        const char lines[] = "clear\nrequests\n";
        // The size less one leaves out the string's terminating zero, which would otherwise start
        // a third line.
        QCOMPARE(write(fd, lines, sizeof lines - 1), ssize_t(sizeof lines - 1));
        // Ends only the sending direction; the answers can still be read from the same descriptor.
        shutdown(fd, SHUT_WR);
        QByteArray reply;
        char chunk[256];
        for (;;) {
            pollfd wait{fd, POLLIN, 0};
            QVERIFY2(poll(&wait, 1, 10000) == 1, "no end of the reply");
            ssize_t got = read(fd, chunk, sizeof chunk);
            // A read of 0 is the server closing its side, the end that this test waits for.
            if (got <= 0)
                break;
            reply.append(chunk, static_cast<int>(got));
        }
        close(fd);
        // One "ok" for each command: the log was just cleared, so "requests" has no lines of its
        // own.
        QCOMPARE(reply, QByteArray("ok\nok\n"));
    }

    void peersRecordFramesAndTheWindowStack()
    {
        VehicleSim::instance();
        int windowManager = connectTo(peerPath(HMI_IPC_SERVICE_WINDOW_MANAGER));
        int ac = connectTo(peerPath(HMI_IPC_SERVICE_AC));
        QVERIFY(windowManager >= 0 && ac >= 0);
        // 273 bytes are 13 slots of 21: a name padded with zeros to 20 bytes and one value byte.
        // Slot 8 starts at byte 168 and must show up as "window.8.black=14"; the other slots stay
        // filled with 0xFF.
        QByteArray layers(273, char(0xFF));
        QByteArray slot = QByteArray("black").leftJustified(20, '\0') + char(14);
        layers.replace(8 * 21, 21, slot);
        sendFrame(windowManager, HMI_IPC_SERVICE_WINDOW_MANAGER, 1, layers);
        // The geometry payload is 36 bytes: the 20-byte name and four int32 values, shown in the
        // state as "0,51,960,576".
        QByteArray geometry = QByteArray("glsinkwindow").leftJustified(20, '\0');
        for (int32_t value : {0, 51, 960, 576})
            geometry.append(reinterpret_cast<const char*>(&value), 4);
        sendFrame(windowManager, HMI_IPC_SERVICE_WINDOW_MANAGER, 2, geometry);
        sendFrame(ac, HMI_IPC_SERVICE_AC, 25, QByteArray());
        std::string line;
        // The two links are independent, so the order in which their frames are logged is not
        // fixed; each frame is waited for by itself.
        QVERIFY(VehicleSim::instance().waitForRequest("ipc 1 25", std::chrono::milliseconds(10000), &line));
        // A log line reads "ipc SERVICE MESSAGE" followed by the payload in hex; an empty payload
        // adds nothing, not even a space.
        QCOMPARE(line, std::string("ipc 1 25"));
        QVERIFY(VehicleSim::instance().waitForRequest("ipc 0 2", std::chrono::milliseconds(10000)));
        QVERIFY(VehicleSim::instance().waitForRequest("ipc 0 1 " + VehicleSim::hex(layers.constData(), 273),
                                                      std::chrono::milliseconds(10000)));
        std::vector<std::string> state = VehicleSim::instance().stateLines();
        QVERIFY(std::find(state.begin(), state.end(), "window.8.black=14") != state.end());
        QVERIFY(std::find(state.begin(), state.end(), "geometry.glsinkwindow=0,51,960,576") != state.end());

        // A name holding a line feed (or "=") stays inside its one state line.
        QByteArray evil = QByteArray("a\nb=c\\").leftJustified(20, '\0');
        for (int32_t value : {1, 2, 3, 4})
            evil.append(reinterpret_cast<const char*>(&value), 4);
        sendFrame(windowManager, HMI_IPC_SERVICE_WINDOW_MANAGER, 2, evil);
        QVERIFY(VehicleSim::instance().waitForRequest("ipc 0 2 " + VehicleSim::hex(evil.constData(), evil.size()),
                                                      std::chrono::milliseconds(10000)));
        Control control;
        const QStringList answer = control.send("state");
        QVERIFY2(answer.contains("geometry.a\\x0Ab\\x3Dc\\x5C=1,2,3,4"), qPrintable(answer.join('|')));
        for (const QString& stateLine : answer)
            QVERIFY2(stateLine == "ok" || stateLine.contains('='), qPrintable(stateLine));

        // A malformed frame closes that link only; a new connection is served.
        IpcFrameHeader bad{0, 1, 1, -5};
        QCOMPARE(write(ac, &bad, sizeof bad), ssize_t(sizeof bad));
        char byte;
        pollfd wait{ac, POLLIN, 0};
        // A read of 0 bytes after the poll means that the simulator closed the link; a timeout
        // would mean that it still waits for a payload.
        QVERIFY(poll(&wait, 1, 10000) == 1 && read(ac, &byte, 1) == 0);
        close(ac);
        close(windowManager);
        int again = connectTo(peerPath(HMI_IPC_SERVICE_GESTURE));
        QVERIFY(again >= 0);
        sendFrame(again, HMI_IPC_SERVICE_GESTURE, 1, QByteArray());
        QVERIFY(VehicleSim::instance().waitForRequest("ipc 2 1", std::chrono::milliseconds(10000)));
        close(again);
    }

    void gestureRecordsReachTheGestureServer_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("touchCheck");
        QTest::addColumn<int>("touchType");
        QTest::newRow("swipe") << QByteArray("gesture 1 2 100 200") << 1 << 2 << 100 << 200 << false << 0;
        QTest::newRow("two fingers") << QByteArray("gesture 5 3 480 300") << 5 << 3 << 480 << 300 << false << 0;
        // A touch check travels in the same record type as a gesture: the flag is set, the type is
        // 3 and the gesture fields stay 0.
        QTest::newRow("touch released") << QByteArray("touchcheck 3") << 0 << 0 << 0 << 0 << true << 3;
    }
    void gestureRecordsReachTheGestureServer()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, kind);
        QFETCH(int, direction);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, touchCheck);
        QFETCH(int, touchType);
        std::string path = VehicleSim::instance().ipcDir() + "/" + HMI_IPC_GESTURE_SERVER_NAME + ".sock";
        // Must listen before the command is sent, because the simulator connects while it handles
        // the line and answers with an error if nobody is there.
        int server = listenAt(path);
        QVERIFY(server >= 0);
        Control control;
        QCOMPARE(control.send(line).last(), QString("ok"));
        // The "ok" above implies that the connection was made, so it already waits in the backlog
        // and accept has something to return.
        int link = accept(server, nullptr, nullptr);
        QVERIFY(link >= 0);
        IpcFrameHeader header{};
        GestureDate record{};
        // Header and record are read as raw structs, so both sides must be built with the same
        // layout.
        QVERIFY(readExactly(link, &header, sizeof header));
        QVERIFY(readExactly(link, &record, sizeof record));
        close(link);
        close(server);
        // Takes the socket file away so that gestureWithoutServerIsAnError finds no server at this
        // path.
        unlink(path.c_str());
        QCOMPARE(header.service, int32_t(HMI_IPC_SERVICE_GESTURE));
        QCOMPARE(header.kind, int32_t(HMI_IPC_KIND_SEND));
        QCOMPARE(header.messageId, int32_t(HMI_IPC_MSG_GESTURE_DATE));
        QCOMPARE(header.payloadLength, int32_t(sizeof(GestureDate)));
        QCOMPARE(record.gestureKind, kind);
        QCOMPARE(record.direction, direction);
        QCOMPARE(record.x, x);
        QCOMPARE(record.y, y);
        QCOMPARE(record.touchCheck, touchCheck);
        QCOMPARE(record.touchCheckType, touchType);
    }

    void gestureWithoutServerIsAnError()
    {
        Control control;
        QString last = control.send("touchcheck 1").last();
        QVERIFY2(last.startsWith("error: gesture server ") && last.contains("not reachable"), qPrintable(last));
    }
};

// Creates no application object, so nothing tested here may depend on a Qt event loop.
QTEST_APPLESS_MAIN(TestVehicleProtocol)
#include "tst_vehicle_protocol.moc"
