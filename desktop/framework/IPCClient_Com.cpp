/*
 * Sends frames to other processes over one cached socket per service number. creatIPCClient() has
 * to succeed first; sendData() then checks the frame, prepends the header, and gets the socket
 * from connectedSocket(), which connects on first use. A socket on which a write did not complete
 * is closed and forgotten, so the next attempt connects afresh. m_lock covers the cache and the
 * whole sending of a frame, so frames from two threads cannot mix on one socket.
 */
#include "IPCClient_Com.h"

#include "FrameworkLog.h"
#include "IpcSocket.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/un.h>
#include <unistd.h>

IPCClient_Com* IPCClient_Com::m_instance = nullptr;

// Longest time one frame may hold its caller (the GUI thread) when the peer does not read.
static const int SendTimeoutMs = 50;

IPCClient_Com* IPCClient_Com::instance()
{
    if (!m_instance)
        m_instance = new IPCClient_Com;
    return m_instance;
}

void IPCClient_Com::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

IPCClient_Com::~IPCClient_Com()
{
    for (int fd : qAsConst(m_sockets))
        ::close(fd);
}

bool IPCClient_Com::creatIPCClient()
{
    // INT_MIN is used below as the service number with the longest decimal form, and the strict
    // comparison leaves room for the closing zero byte of sun_path.
    std::lock_guard<std::mutex> lock(m_lock);
    // Peers come and go on their own; all the client needs is a usable socket folder name.
    m_created = IpcSocket::servicePath(INT_MIN).size() < int(sizeof(sockaddr_un::sun_path));
    if (!m_created)
        qCWarning(lcFramework, "IPC client: socket folder name too long: %s", IpcSocket::directory().constData());
    return m_created;
}

// Does not lock by itself: the caller holds m_lock, as sendData() does. A failed connection is not
// cached, so the next frame tries again.
int IPCClient_Com::connectedSocket(int service)
{
    const auto it = m_sockets.constFind(service);
    if (it != m_sockets.constEnd())
        return it.value();
    const int fd = IpcSocket::connectTo(IpcSocket::servicePath(service));
    if (fd >= 0)
        m_sockets.insert(service, fd);
    return fd;
}

void IPCClient_Com::closeSocket(int service)
{
    const auto it = m_sockets.find(service);
    if (it == m_sockets.end())
        return;
    ::close(it.value());
    m_sockets.erase(it);
}

bool IPCClient_Com::sendData(IPCClientSendInfo info, void* data, int len)
{
    // An empty frame may come with a null pointer; a null pointer with a positive length may not.
    if (len < 0 || len > HMI_IPC_MAX_PAYLOAD || (len > 0 && !data)) {
        qCWarning(lcFramework, "IPC client: frame %d to service %d refused: %d bytes at %p", info.messageId,
                  info.service, len, data);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_created) {
        qCWarning(lcFramework, "IPC client: frame %d to service %d dropped: client not created", info.messageId,
                  info.service);
        return false;
    }
    QByteArray frame = IpcSocket::encodeHeader({info.service, info.kind, info.messageId, len});
    if (len > 0)
        frame.append(static_cast<const char*>(data), len);
    // A connection to a peer that has since ended fails before anything is written: one retry
    // on a fresh connection reaches a restarted peer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = connectedSocket(info.service);
        if (fd < 0) {
            qCWarning(lcFramework, "IPC client: frame %d to service %d dropped: peer absent (%s)", info.messageId,
                      info.service, strerror(errno));
            return false;
        }
        const IpcSocket::WriteResult result = IpcSocket::writeAll(fd, frame.constData(), frame.size(), SendTimeoutMs);
        if (result == IpcSocket::WriteResult::Complete)
            return true;
        // Part of the frame may already be out, and a further frame on this socket would then be
        // read from the middle of the broken one.
        closeSocket(info.service);
        // No second attempt for a peer that does not read, as it could hold the caller for another
        // SendTimeoutMs.
        if (result == IpcSocket::WriteResult::Stalled) {
            qCWarning(lcFramework, "IPC client: frame %d to service %d dropped: peer not reading", info.messageId,
                      info.service);
            return false;
        }
    }
    qCWarning(lcFramework, "IPC client: frame %d to service %d dropped: peer gone", info.messageId, info.service);
    return false;
}
