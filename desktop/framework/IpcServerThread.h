#ifndef IPCSERVERTHREAD_H
#define IPCSERVERTHREAD_H
#include <QByteArray>
#include <QVector>
#include <thread>

class CIPCService_Com;

// Reading side of CIPCService_Com: accepts the peers of one listening socket and reads their
// frames, handing each complete frame to the service on this thread.
// Threading: start() and stop() on the owner's thread; everything else runs on the reading
// thread (a plain std::thread, so that the thread sanitizer sees its start and end).
class IpcServerThread
{
public:
    IpcServerThread(CIPCService_Com* service, int listenFd, const QByteArray& socketPath);
    ~IpcServerThread();

    void start();
    bool isRunning() const { return m_thread.joinable(); }
    // Wakes the thread, waits for it to end, closes every socket and removes the socket file.
    void stop();

private:
    void run();
    struct Peer {
        int fd = -1;
        QByteArray buffer;
        qint64 lastActiveMs = 0; // steady clock, when it last sent a byte or connected
    };
    void acceptPeers();
    bool readPeer(Peer& peer); // false: the peer is done (closed, broken or refused)
    void dropIdlePeers(qint64 nowMs);
    int pollTimeoutMs(qint64 nowMs) const;

    // Most peers served at once. When all places are taken, a new peer displaces the one idle
    // longest, if that one has sent nothing for DisplaceIdleMs; else the new one is closed.
    static const int MaxPeers = 16;
    static const int DisplaceIdleMs = 200;
    // A peer that sends nothing for this long is closed: senders connect for each record.
    static const int IdleTimeoutMs = 30000;

    CIPCService_Com* m_service;
    int m_listenFd;
    int m_wakePipe[2] = {-1, -1};
    QByteArray m_socketPath;
    QVector<Peer> m_peers;
    std::thread m_thread;
};

#endif
