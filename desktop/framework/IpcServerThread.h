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
    };
    void acceptPeers();
    bool readPeer(Peer& peer); // false: the peer is done (closed, broken or refused)

    // Most peers served at once; a further one is closed at once.
    static const int MaxPeers = 16;

    CIPCService_Com* m_service;
    int m_listenFd;
    int m_wakePipe[2] = {-1, -1};
    QByteArray m_socketPath;
    QVector<Peer> m_peers;
    std::thread m_thread;
};

#endif
