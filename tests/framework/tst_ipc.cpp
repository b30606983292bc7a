// Desktop IPC: client frames reaching a service socket, the gesture server's two signals from
// its own thread, and peers that are absent, stall or go away.
#include "IPCClient_Com.h"
#include "IPCService_Com.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Read from the environment on each call. initTestCase stops the run if it is empty, before any
// folder is removed.
QString ipcDir()
{
    return qEnvironmentVariable("HMI_IPC_DIR");
}

// Builds the 16-byte frame header: service at byte 0, kind at 4, message id at 8, payload length
// at 12. Each is written little-endian whatever the host, so the tests pin the wire layout rather
// than a struct in memory.
QByteArray header(qint32 service, qint32 kind, qint32 messageId, qint32 length)
{
    char bytes[16];
    qToLittleEndian<qint32>(service, bytes);
    qToLittleEndian<qint32>(kind, bytes + 4);
    qToLittleEndian<qint32>(messageId, bytes + 8);
    qToLittleEndian<qint32>(length, bytes + 12);
    return QByteArray(bytes, sizeof bytes);
}

// The length field counts the payload alone: a 4-byte payload gives a frame of 20 bytes whose
// length field says 4.
QByteArray frame(qint32 service, qint32 kind, qint32 messageId, const QByteArray& payload)
{
    return header(service, kind, messageId, payload.size()) + payload;
}

// Lays out a 40-byte gesture payload: kind at 0, direction at 8, x at 24, y at 28, the flag byte
// at 32 and the check type at 36. The gaps stay zero. The flag is a char, not a bool, so that a
// test can send values other than 0 and 1.
QByteArray gestureRecord(qint32 kind, qint32 direction, qint32 x, qint32 y, char touchCheck, qint32 checkType)
{
    char bytes[40] = {};
    qToLittleEndian<qint32>(kind, bytes);
    qToLittleEndian<qint32>(direction, bytes + 8);
    qToLittleEndian<qint32>(x, bytes + 24);
    qToLittleEndian<qint32>(y, bytes + 28);
    bytes[32] = touchCheck;
    qToLittleEndian<qint32>(checkType, bytes + 36);
    return QByteArray(bytes, sizeof bytes);
}

// A service peer of the client: records every byte its connections receive.
class ServicePeer : public QObject
{
public:
    // Must exist before the client sends to this service. A failed listen marks the test failed
    // and leaves the constructor before connections are handled.
    explicit ServicePeer(int service)
    {
        QDir().mkpath(ipcDir());
        const QString path = ipcDir() + QString("/ipc-service-%1.sock").arg(service);
        // Clears a socket file that is still there, which would make listen fail. The same service
        // number may be used by one peer after another.
        QLocalServer::removeServer(path);
        QVERIFY(m_server.listen(path));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                // Looked at once per accepted connection, so stopReading must be called before the
                // client connects. The socket is kept open but gets no reader.
                if (!m_reading)
                    continue;
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { received += socket->readAll(); });
            }
        });
    }
    void stopReading() { m_reading = false; }
    // Collects the bytes of all connections in arrival order without splitting frames, so tests
    // compare it with concatenated frames.
    QByteArray received;

private:
    QLocalServer m_server;
    // Pointers only: the sockets are children of m_server and close with it, which is how a test
    // makes a peer go away.
    QList<QLocalSocket*> m_sockets;
    bool m_reading = true;
};

// What the server's signals delivered, recorded on the emitting thread.
struct Deliveries {
    // Guards the lists and the flag, which the server's thread writes and the test thread reads.
    std::mutex lock;
    QList<QPair<IPCServiceReceivedInfo, GestureDate>> gestures;
    QList<QPair<IPCServiceReceivedInfo, QByteArray>> frames;
    // Each delivery is and-ed into it, so a single one on the test thread turns it false for good.
    bool otherThreadOnly = true;
    // Takes the lock itself, so it must not be called while the caller holds it: std::mutex is not
    // recursive. Counting both lists lets a test wait without knowing which signal a frame will
    // raise.
    int count()
    {
        std::lock_guard<std::mutex> locker(lock);
        return gestures.size() + frames.size();
    }
};

} // namespace

class TestIpc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clientSendsFrames_data();
    void clientSendsFrames();
    void clientAbsentPeer();
    void clientPeerGoesAwayAndReturns();
    void clientStalledPeerDoesNotHoldCaller();
    // Qt Test runs the slots in declared order, and the next two depend on this one: it connects
    // the recorders and starts the server, which stays up for them.
    void serverDeliversOnItsThread();
    void serverSurvivesBadPeers();
    void serverDisplacesIdlePeers();
    void serverReplacesStaleSocketAndRefusesBadNames();
    void cleanupTestCase();

private:
    // Keeps growing from test to test, so later tests measure against the count they found at
    // their start.
    Deliveries m_deliveries;
    QLocalSocket* connectGesturePeer();
};

void TestIpc::initTestCase()
{
    QVERIFY(!ipcDir().isEmpty());
    QDir(ipcDir()).removeRecursively();
    // Has to come before any sendData in the tests below.
    QVERIFY(IPCClient_Com::instance()->creatIPCClient());
}

void TestIpc::clientSendsFrames_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("messageId");
    QTest::addColumn<int>("length");
    QTest::newRow("no payload, AC service") << 1 << 25 << 0;
    QTest::newRow("form id") << 0 << 0 << 4;
    QTest::newRow("window geometry") << 0 << 2 << 36;
    QTest::newRow("window layers") << 0 << 1 << 273;
    QTest::newRow("gesture service") << 2 << 1 << 0;
}

void TestIpc::clientSendsFrames()
{
    QFETCH(int, service);
    QFETCH(int, messageId);
    QFETCH(int, length);
    ServicePeer peer(service);
    QByteArray payload(length, '\0');
    // The bytes run from 0xA0 to 0xD1 and start over at index 50, so a shifted or cut payload does
    // not match.
    for (int i = 0; i < length; ++i)
        payload[i] = char(0xA0 + i % 50);
    IPCClientSendInfo info = {service, HMI_IPC_KIND_SEND, messageId};
    QVERIFY(IPCClient_Com::instance()->sendData(info, length ? payload.data() : nullptr, length));
    // Sent twice so that two frames follow each other on the stream. Padding or a missing byte
    // between them would break the comparison.
    QVERIFY(IPCClient_Com::instance()->sendData(info, length ? payload.data() : nullptr, length));
    // The kind is written as the literal 1, so a changed HMI_IPC_KIND_SEND would show up here.
    const QByteArray expected = frame(service, 1, messageId, payload);
    QTRY_COMPARE(peer.received, expected + expected);
}

void TestIpc::clientAbsentPeer()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame 7 to service 41 dropped: peer absent"));
    int value = 3;
    QVERIFY(!IPCClient_Com::instance()->sendData({41, 1, 7}, &value, 4));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame 7 to service 0 refused"));
    // A null pointer is accepted only with length 0, as in the "no payload" row. With length 4 it
    // is refused, and the expected message says so instead of reporting an absent peer.
    QVERIFY(!IPCClient_Com::instance()->sendData({0, 1, 7}, nullptr, 4));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame 7 to service 0 refused"));
    QVERIFY(!IPCClient_Com::instance()->sendData({0, 1, 7}, &value, -1));
}

void TestIpc::clientPeerGoesAwayAndReturns()
{
    int value = 0x01020304;
    {
        ServicePeer peer(5);
        QVERIFY(IPCClient_Com::instance()->sendData({5, 1, 0}, &value, 4));
        // 20 bytes are the 16-byte header and the 4-byte value. Waiting for them makes sure the
        // link was in use before the peer is destroyed.
        QTRY_COMPARE(peer.received.size(), 20);
    }
    // The peer has gone: the frame is lost (a write on the dead link would raise SIGPIPE).
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame 0 to service 5 dropped"));
    // The very first send after the loss must already return false. Success here would mean that
    // the dead link went unnoticed.
    QVERIFY(!IPCClient_Com::instance()->sendData({5, 1, 0}, &value, 4));
    // A new peer on the same socket gets the next frame.
    ServicePeer again(5);
    // Nothing tells the client that the peer is back: sendData has to connect again by itself.
    QVERIFY(IPCClient_Com::instance()->sendData({5, 1, 0}, &value, 4));
    // The payload is passed by address, so it travels as it lies in memory: 0x01020304 is 04 03 02
    // 01 on a little-endian host.
    QTRY_COMPARE(again.received, frame(5, 1, 0, QByteArray("\x04\x03\x02\x01", 4)));
}

void TestIpc::clientStalledPeerDoesNotHoldCaller()
{
    ServicePeer peer(6);
    // Comes before the first send, since the peer decides about reading when it accepts a
    // connection.
    peer.stopReading();
    QByteArray payload(273, char(0xFF));
    QElapsedTimer longest;
    qint64 worst = 0;
    bool dropped = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame 1 to service 6 dropped: peer not reading"));
    // Enough frames to fill any socket buffer.
    for (int i = 0; i < 20000 && !dropped; ++i) {
        // Restarted for each frame, so the time taken is that of one send and not of the loop. The
        // dropped send is measured too, as it is the one that had to wait.
        longest.start();
        dropped = !IPCClient_Com::instance()->sendData({6, 1, 1}, payload.data(), payload.size());
        worst = qMax(worst, longest.elapsed());
    }
    QVERIFY2(dropped, "a peer that never reads must lose frames rather than hold the caller");
    // The bound is 50 ms; a caller held for seconds is the fault this guards against.
    QVERIFY2(worst < 2000, qPrintable(QString("a send held its caller for %1 ms").arg(worst)));
}

// Returns the socket even when connecting failed, after a warning, so callers that depend on the
// link check its state. Callers delete it. As a child of the test object it is also freed when a
// failed check leaves early.
QLocalSocket* TestIpc::connectGesturePeer()
{
    auto* socket = new QLocalSocket(this);
    socket->connectToServer(ipcDir() + "/GESTURE_TO_HMI_SERVICE.sock");
    if (!socket->waitForConnected(2000))
        qWarning("gesture peer: %s", qPrintable(socket->errorString()));
    return socket;
}

void TestIpc::serverDeliversOnItsThread()
{
    CIPCService_Com* service = CIPCService_Com::instance();
    QThread* gui = QThread::currentThread();
    // The direct connection makes the recorder run on the emitting thread, which is what is being
    // tested. An automatic one would be queued to the test thread, where this object lives. It
    // also means that the recorder must take the lock.
    connect(service, &CIPCService_Com::iPCServerFromGestureReceiveData, this,
            [this, gui](IPCServiceReceivedInfo info, GestureDate date) {
                std::unique_lock<std::mutex> locker(m_deliveries.lock);
                m_deliveries.otherThreadOnly = m_deliveries.otherThreadOnly && QThread::currentThread() != gui;
                m_deliveries.gestures.append({info, date});
            },
            Qt::DirectConnection);
    connect(service, &CIPCService_Com::iPCServerReceiveData, this,
            [this, gui](IPCServiceReceivedInfo info, void* data, int len) {
                std::unique_lock<std::mutex> locker(m_deliveries.lock);
                m_deliveries.otherThreadOnly = m_deliveries.otherThreadOnly && QThread::currentThread() != gui;
                // Copied inside the handler, so the record does not depend on how long the emitter
                // keeps the bytes.
                m_deliveries.frames.append({info, QByteArray(static_cast<const char*>(data), len)});
            },
            Qt::DirectConnection);
    // The socket folder and its parents are made as needed (the per-test work folder is the parent).
    QFileInfo(ipcDir()).dir().removeRecursively();
    QVERIFY(service->creatIPCServerFromGesture(HMI_IPC_GESTURE_SERVER_NAME));
    // Masks out the read and write bits of group and others and expects none of them, so the
    // folder is open to its owner alone.
    QCOMPARE(QFileInfo(ipcDir()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(service->creatIPCServerFromGesture(HMI_IPC_GESTURE_SERVER_NAME)); // already serving

    QLocalSocket* peer = connectGesturePeer();
    QVERIFY(peer->state() == QLocalSocket::ConnectedState);
    // 56 bytes in all: 16 of header and 40 of record.
    const QByteArray swipe = frame(2, 1, HMI_IPC_MSG_GESTURE_DATE, gestureRecord(1, 1, 900, 300, 0, 0));
    // One gesture split across writes, then a touch check whose flag byte is not 0 or 1.
    peer->write(swipe.left(10));
    // Cutting after 10 bytes splits the header itself, so the server has to keep a partial header
    // until the other 46 bytes arrive. The flush and the short wait keep the two parts from going
    // out as one write.
    peer->flush();
    QTest::qWait(20);
    peer->write(swipe.mid(10));
    peer->write(frame(2, 1, HMI_IPC_MSG_GESTURE_DATE, gestureRecord(0, 0, 0, 0, 7, 3)));
    // Not gestures: another message id, and a gesture id with a payload of the wrong size.
    peer->write(frame(9, 1, 44, "abc"));
    peer->write(frame(2, 1, HMI_IPC_MSG_GESTURE_DATE, QByteArray(12, 'g')));
    peer->write(frame(3, 1, 45, QByteArray()));
    peer->flush();
    // Two gestures and three other frames. The lock is taken only after this wait, because count()
    // needs it.
    QTRY_COMPARE(m_deliveries.count(), 5);

    std::unique_lock<std::mutex> locker(m_deliveries.lock);
    QVERIFY(m_deliveries.otherThreadOnly);
    QCOMPARE(m_deliveries.gestures.size(), 2);
    const GestureDate& first = m_deliveries.gestures[0].second;
    QCOMPARE(m_deliveries.gestures[0].first.messageId, HMI_IPC_MSG_GESTURE_DATE);
    QCOMPARE(first.gestureKind, 1);
    QCOMPARE(first.direction, 1);
    QCOMPARE(first.x, 900);
    QCOMPARE(first.y, 300);
    QVERIFY(!first.touchCheck);
    // The flag byte sent was 7: any value other than 0 has to read as true.
    QVERIFY(m_deliveries.gestures[1].second.touchCheck);
    QCOMPARE(m_deliveries.gestures[1].second.touchCheckType, 3);
    QCOMPARE(m_deliveries.frames.size(), 3);
    // The service number comes from the frame's header and is passed on as sent, though 9 is not
    // the number used for gestures.
    QCOMPARE(m_deliveries.frames[0].first.service, 9);
    QCOMPARE(m_deliveries.frames[0].first.messageId, 44);
    QCOMPARE(m_deliveries.frames[0].second, QByteArray("abc"));
    // The gesture id alone does not make a gesture: with 12 bytes instead of 40 the frame arrives
    // through the general signal, payload intact.
    QCOMPARE(m_deliveries.frames[1].second, QByteArray(12, 'g'));
    QCOMPARE(m_deliveries.frames[2].first.messageId, 45);
    QCOMPARE(m_deliveries.frames[2].second, QByteArray());
    locker.unlock();
    delete peer;
}

void TestIpc::serverSurvivesBadPeers()
{
    QVERIFY(CIPCService_Com::instance()->isServing());
    const int before = m_deliveries.count();
    // A frame claiming a huge payload closes that peer only.
    QLocalSocket* liar = connectGesturePeer();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame of 2147483647 bytes refused"));
    // Only the header is sent, with the largest positive 32-bit length, so the refusal must come
    // from the length field without waiting for payload.
    liar->write(header(2, 1, 1, 0x7fffffff));
    liar->flush();
    QTRY_COMPARE(liar->state(), QLocalSocket::UnconnectedState);
    // A peer that disappears in the middle of a frame.
    QLocalSocket* quitter = connectGesturePeer();
    // 30 of the 56 bytes: the whole header and 14 bytes of the record. Nothing may be delivered
    // for it.
    quitter->write(frame(2, 1, HMI_IPC_MSG_GESTURE_DATE, gestureRecord(5, 3, 1, 1, 0, 0)).left(30));
    quitter->flush();
    delete quitter;
    // Others are still served.
    QLocalSocket* good = connectGesturePeer();
    good->write(frame(2, 1, HMI_IPC_MSG_GESTURE_DATE, gestureRecord(4, 0, 5, 5, 0, 0)));
    good->flush();
    // Exactly one more than before, so neither the refused frame nor the broken one was counted.
    QTRY_COMPARE(m_deliveries.count(), before + 1);
    std::unique_lock<std::mutex> locker(m_deliveries.lock);
    QCOMPARE(m_deliveries.gestures.last().second.gestureKind, 4);
    locker.unlock();
    delete liar;
    delete good;
}

// Peers that connect and send nothing must not lock gestures out: a new peer takes the place
// of the one idle longest.
void TestIpc::serverDisplacesIdlePeers()
{
    QVERIFY(CIPCService_Com::instance()->isServing());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the one idle longest closed for a new one"));
    QList<QLocalSocket*> idle;
    // Sixteen peers take up the places the server has, so that the next one can only get in at the
    // cost of another.
    for (int i = 0; i < 16; ++i) {
        idle.append(connectGesturePeer());
        QVERIFY(idle.last()->state() == QLocalSocket::ConnectedState);
    }
    const int before = m_deliveries.count();
    // Refused (closed by the server) while the idle ones are fresh; served once they are not.
    QLocalSocket* sender = nullptr;
    QElapsedTimer clock;
    clock.start();
    // Tries again with a new peer each round, since a refused one is closed by the server. This
    // goes on until a gesture arrives or 5 seconds have passed.
    while (m_deliveries.count() == before && clock.elapsed() < 5000) {
        delete sender;
        sender = connectGesturePeer();
        sender->write(frame(2, 1, HMI_IPC_MSG_GESTURE_DATE, gestureRecord(5, 2, 7, 7, 0, 0)));
        sender->flush();
        // Ends on either outcome: the gesture was delivered, or the server closed this peer.
        QTRY_VERIFY_WITH_TIMEOUT(m_deliveries.count() > before || sender->state() != QLocalSocket::ConnectedState, 2000);
    }
    // One delivery however many rounds it took: the frames of refused peers must not come through.
    QCOMPARE(m_deliveries.count(), before + 1);
    // The first peer connected has been idle longest, so it is the one to go while the last stays.
    // The wait lets the close reach this side through the event loop.
    QTRY_COMPARE(idle.first()->state(), QLocalSocket::UnconnectedState);
    QCOMPARE(idle.last()->state(), QLocalSocket::ConnectedState);
    std::unique_lock<std::mutex> locker(m_deliveries.lock);
    QCOMPARE(m_deliveries.gestures.last().second.gestureKind, 5);
    locker.unlock();
    delete sender;
    qDeleteAll(idle);
}

void TestIpc::serverReplacesStaleSocketAndRefusesBadNames()
{
    // Ends the server the earlier tests shared. Its socket file must be gone, or the bind below
    // would fail on the existing path.
    CIPCService_Com::destroyInstance();
    QVERIFY(!QFile::exists(ipcDir() + "/GESTURE_TO_HMI_SERVICE.sock"));
    // A socket file left behind by a server that crashed: bound, never unlinked.
    const QByteArray path = QFile::encodeName(ipcDir() + "/GESTURE_TO_HMI_SERVICE.sock");
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // Cuts a path that does not fit the fixed-size sun_path, so HMI_IPC_DIR has to be short
    // enough.
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the file and closing the descriptor does not remove it, which leaves a path
    // that nobody listens on.
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    ::close(fd);
    QVERIFY(QFile::exists(path));
    QVERIFY(CIPCService_Com::instance()->creatIPCServerFromGesture(HMI_IPC_GESTURE_SERVER_NAME));
    QLocalSocket* peer = connectGesturePeer();
    // The file's existence would prove nothing here, as the stale one existed too. A successful
    // connection shows that a live server took its place.
    QCOMPARE(peer->state(), QLocalSocket::ConnectedState);
    delete peer;

    CIPCService_Com::destroyInstance();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a bare name"));
    // The name becomes part of a path under the IPC folder, so one that would climb out of it is
    // refused and no server is started.
    QVERIFY(!CIPCService_Com::instance()->creatIPCServerFromGesture("../elsewhere"));
    QVERIFY(!CIPCService_Com::instance()->isServing());
}

void TestIpc::cleanupTestCase()
{
    CIPCService_Com::destroyInstance();
    IPCClient_Com::destroyInstance();
}

// No windows are needed, but the local sockets and the QTRY waits need an application object with
// an event loop.
QTEST_GUILESS_MAIN(TestIpc)
#include "tst_ipc.moc"
