/*
 * Serves a listening socket on a thread of its own: accepts peers, collects their bytes and hands
 * complete frames to the service. run() waits in poll() for the wake-up pipe, the listening socket
 * and the peers, and leaves the loop when stop() writes to the pipe. While the thread runs,
 * m_peers belongs to it alone, without a lock; stop() touches the list only after the join. Peers
 * that stay silent too long are closed, and the poll timeout is set so that this happens on time.
 */
#include "IpcServerThread.h"

#include "FrameworkLog.h"
#include "IPCService_Com.h"
#include "IpcSocket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A clock that never jumps, so changing the system time cannot make peers look idle.
static qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

IpcServerThread::IpcServerThread(CIPCService_Com* service, int listenFd, const QByteArray& socketPath)
    : m_service(service), m_listenFd(listenFd), m_socketPath(socketPath)
{
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qCWarning(lcFramework, "IPC server: no wake-up pipe; stopping will wait for the next frame");
}

IpcServerThread::~IpcServerThread()
{
    stop();
}

void IpcServerThread::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread(&IpcServerThread::run, this);
}

// The order matters: wake, join, then close, as the thread uses these descriptors until it ends. A
// repeated call finds nothing left to do, which lets the destructor call it again.
void IpcServerThread::stop()
{
    if (m_thread.joinable()) {
        if (m_wakePipe[1] >= 0) {
            const char byte = 0;
            while (::write(m_wakePipe[1], &byte, 1) < 0 && errno == EINTR) {
            }
        }
        m_thread.join();
    }
    for (const Peer& peer : qAsConst(m_peers))
        ::close(peer.fd);
    m_peers.clear();
    for (int& fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_socketPath.constData());
        m_listenFd = -1;
    }
}

void IpcServerThread::run()
{
    for (;;) {
        QVector<pollfd> fds;
        fds.append({m_wakePipe[0], POLLIN, 0});
        fds.append({m_listenFd, POLLIN, 0});
        for (const Peer& peer : qAsConst(m_peers))
            fds.append({peer.fd, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), pollTimeoutMs(steadyMs())) < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcFramework, "IPC server: poll failed; server ends");
            return;
        }
        // Nothing is cleaned up here, as stop() closes everything after the join.
        if (fds[0].revents)
            return;
        // Peers first, in the order they came, then new ones: m_peers[i] is fds[i + 2].
        QVector<Peer> open;
        for (int i = 0; i < m_peers.size(); ++i) {
            // A hang-up or error also sets revents; readPeer() then meets the end or the error in
            // recv() and the peer is closed.
            if (fds[i + 2].revents && !readPeer(m_peers[i]))
                ::close(m_peers[i].fd);
            else
                open.append(m_peers[i]);
        }
        m_peers.swap(open);
        dropIdlePeers(steadyMs());
        // New peers come last because they would shift the pairing with fds, and because places
        // freed above can then be used.
        if (fds[1].revents & POLLIN)
            acceptPeers();
    }
}

void IpcServerThread::dropIdlePeers(qint64 nowMs)
{
    QVector<Peer> open;
    for (const Peer& peer : qAsConst(m_peers)) {
        if (nowMs - peer.lastActiveMs >= IdleTimeoutMs) {
            qCWarning(lcFramework, "IPC server %s: peer idle for %d s closed", m_socketPath.constData(),
                      IdleTimeoutMs / 1000);
            ::close(peer.fd);
        } else {
            open.append(peer);
        }
    }
    m_peers.swap(open);
}

int IpcServerThread::pollTimeoutMs(qint64 nowMs) const
{
    // With no peers nothing can expire, so poll() waits without limit.
    if (m_peers.isEmpty())
        return -1;
    qint64 oldest = nowMs;
    for (const Peer& peer : m_peers)
        oldest = qMin(oldest, peer.lastActiveMs);
    // The peer silent longest sets the wait: if it was last active 10 ms ago, the result is
    // IdleTimeoutMs - 10; if it is overdue, 0.
    return int(qBound<qint64>(0, oldest + IdleTimeoutMs - nowMs, IdleTimeoutMs));
}

void IpcServerThread::acceptPeers()
{
    for (;;) {
        // Takes waiting connections until accept4() fails, so m_listenFd has to be non-blocking or
        // the thread would hang here.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ucred cred;
        socklen_t size = sizeof cred;
        // Only processes of the same user or of root may connect; a peer whose credentials cannot
        // be read is refused too.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0
            || (cred.uid != getuid() && cred.uid != 0)) {
            qCWarning(lcFramework, "IPC server %s: peer of another user refused", m_socketPath.constData());
            ::close(fd);
            continue;
        }
        const qint64 now = steadyMs();
        if (m_peers.size() >= MaxPeers) {
            int idlest = 0;
            for (int i = 1; i < m_peers.size(); ++i) {
                if (m_peers[i].lastActiveMs < m_peers[idlest].lastActiveMs)
                    idlest = i;
            }
            // A full server gives up its idlest peer only if that one has been silent for at least
            // DisplaceIdleMs; otherwise the newcomer is turned away.
            if (now - m_peers[idlest].lastActiveMs < DisplaceIdleMs) {
                qCWarning(lcFramework, "IPC server %s: %d busy peers; one more refused", m_socketPath.constData(),
                          MaxPeers);
                ::close(fd);
                continue;
            }
            qCWarning(lcFramework, "IPC server %s: %d peers; the one idle longest closed for a new one",
                      m_socketPath.constData(), MaxPeers);
            ::close(m_peers[idlest].fd);
            m_peers.remove(idlest);
        }
        Peer peer;
        peer.fd = fd;
        peer.lastActiveMs = now;
        m_peers.append(peer);
    }
}

// Reads until the socket is empty. False tells run() to close the descriptor; this method does not
// close it itself.
bool IpcServerThread::readPeer(Peer& peer)
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(peer.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0)
            return false;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // No more data for now is the normal way out and keeps the peer.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        peer.buffer.append(chunk, int(n));
        peer.lastActiveMs = steadyMs();
        IpcFrameHeader header;
        // One read may hold several frames or part of one. With 30 bytes and frames of 16 + 4, the
        // first 20 are delivered and removed, and 10 wait in the buffer for the next read.
        for (IpcSocket::FrameStatus status; (status = IpcSocket::firstFrame(peer.buffer, &header))
                                            != IpcSocket::FrameStatus::Incomplete;) {
            if (status == IpcSocket::FrameStatus::Refused) {
                qCWarning(lcFramework, "IPC server %s: frame of %d bytes refused; peer closed",
                          m_socketPath.constData(), header.payloadLength);
                return false;
            }
            m_service->deliverFrame(header, header.payloadLength > 0 ? peer.buffer.data() + 16 : nullptr);
            // Must follow the delivery, as the payload pointer leads into this buffer.
            peer.buffer.remove(0, 16 + header.payloadLength);
        }
    }
}
