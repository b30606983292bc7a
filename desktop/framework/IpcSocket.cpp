/*
 * Names the local sockets, opens their connecting and listening ends, and turns frame headers and
 * gesture records into little-endian bytes and back. Every path starts from directory(), so two
 * processes meet only if they get the same folder from it. connectTo and listenOn hand back
 * non-blocking descriptors that the caller must close, and writeAll does its own waiting with
 * poll. Nothing is remembered between calls: failures come back through errno, an error string or
 * a result value.
 */
#include "IpcSocket.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace IpcSocket {

QByteArray directory()
{
    const QByteArray fromEnv = qgetenv("HMI_IPC_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // The user id keeps the users of one machine apart: user 1000 gets /tmp/hmi-ipc-1000. An empty
    // HMI_IPC_DIR counts as unset.
    return "/tmp/hmi-ipc-" + QByteArray::number(uint(getuid()));
}

QByteArray servicePath(int service)
{
    return directory() + "/ipc-service-" + QByteArray::number(service) + ".sock";
}

QByteArray serverPath(const QByteArray& name)
{
    return directory() + '/' + name + ".sock";
}

bool ensurePrivateDirectory(const QByteArray& dir, QString* error)
{
    // Parents as for any folder; the socket folder itself private.
    const int slash = dir.lastIndexOf('/');
    // For /tmp/hmi-ipc-1000 the last slash is at 4, so /tmp is made if missing. A failure here
    // needs no check, as the mkdir below then fails and reports it.
    if (slash > 0)
        QDir().mkpath(QFile::decodeName(dir.left(slash)));
    // A folder that exists already is no error yet; the checks below decide whether it may be
    // used.
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create %1: %2").arg(QString::fromLocal8Bit(dir), QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // lstat looks at a symbolic link itself, so a link to a folder is refused rather than
    // followed.
    struct stat st;
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("%1 is not a folder").arg(QString::fromLocal8Bit(dir));
        return false;
    }
    // 022 is the write bit of group and others: mode 0755 passes, 0775 is refused.
    if (st.st_uid != getuid() || (st.st_mode & 022) != 0) {
        *error = QStringLiteral("%1 is owned or writable by another user").arg(QString::fromLocal8Bit(dir));
        return false;
    }
    return true;
}

static bool address(const QByteArray& path, sockaddr_un* addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // One byte must remain for the terminating zero, which the memset has already put there. With
    // a 108-byte sun_path, 107 characters fit and 108 do not.
    if (path.size() >= int(sizeof addr->sun_path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr->sun_path, path.constData(), size_t(path.size()));
    return true;
}

int connectTo(const QByteArray& path)
{
    sockaddr_un addr;
    if (!address(path, &addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A local connect completes at once or fails at once (EAGAIN: the peer's backlog is full).
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // close() may change errno, and callers read the reason for the failed connect from it.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int listenOn(const QByteArray& path, QString* error)
{
    sockaddr_un addr;
    if (!address(path, &addr)) {
        *error = QStringLiteral("socket path too long");
        return -1;
    }
    // A connect that succeeds means a live server holds the path. Unlinking its file would leave
    // it listening where no new client could find it, so the probe comes first.
    const int probe = connectTo(path);
    if (probe >= 0) {
        ::close(probe);
        *error = QStringLiteral("%1 is already served by another process").arg(QString::fromLocal8Bit(path));
        return -1;
    }
    ::unlink(path.constData()); // a socket file left by a server that ended
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(errno)));
        // Closed only after the message is built, since close() could change the errno it reports.
        // fd is negative when socket() itself failed.
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

static qint64 nowMs()
{
    // The monotonic clock does not jump when the time of day is set, so a deadline keeps its
    // length.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

WriteResult writeAll(int fd, const char* data, int size, int timeoutMs)
{
    // One deadline covers the whole call; a peer that reads a little at a time does not extend it.
    const qint64 deadline = nowMs() + timeoutMs;
    int written = 0;
    while (written < size) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which ends the
        // process by default; with it, send fails with EPIPE.
        const ssize_t n = ::send(fd, data + written, size_t(size - written), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            written += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // PeerGone promises that no byte went out. If 16 of 40 bytes were sent before the
        // connection broke, the result is Stalled.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return written == 0 ? WriteResult::PeerGone : WriteResult::Stalled;
        const qint64 left = deadline - nowMs();
        // Checked only when send cannot go on, so even a timeout of 0 makes one attempt.
        if (left <= 0)
            return WriteResult::Stalled;
        // The result of poll is not needed: after readiness, timeout or a signal, the loop tries
        // send again and then checks the deadline.
        pollfd p = {fd, POLLOUT, 0};
        ::poll(&p, 1, int(left));
    }
    return WriteResult::Complete;
}

QByteArray encodeHeader(const IpcFrameHeader& header)
{
    char bytes[16];
    // Four 4-byte fields at offsets 0, 4, 8 and 12; decodeHeader must use the same layout.
    qToLittleEndian<qint32>(header.service, bytes);
    qToLittleEndian<qint32>(header.kind, bytes + 4);
    qToLittleEndian<qint32>(header.messageId, bytes + 8);
    qToLittleEndian<qint32>(header.payloadLength, bytes + 12);
    return QByteArray(bytes, sizeof bytes);
}

FrameStatus firstFrame(const QByteArray& buffer, IpcFrameHeader* header)
{
    // A stream may deliver any part of a frame, and the length field ends at byte 16. Until then
    // header is left untouched.
    if (buffer.size() < 16)
        return FrameStatus::Incomplete;
    *header = decodeHeader(buffer.constData());
    // Must precede the size comparison below, which would take a negative length for a complete
    // frame.
    if (header->payloadLength < 0 || header->payloadLength > HMI_IPC_MAX_PAYLOAD)
        return FrameStatus::Refused;
    // With a payload of 20, 35 buffered bytes are Incomplete and 36 Complete. 50 are Complete too;
    // the 14 left over belong to the next frame.
    return buffer.size() - 16 < header->payloadLength ? FrameStatus::Incomplete : FrameStatus::Complete;
}

// Reads 16 bytes without a check, so the caller must have them, as firstFrame makes sure.
IpcFrameHeader decodeHeader(const char* bytes)
{
    IpcFrameHeader header;
    header.service = qFromLittleEndian<qint32>(bytes);
    header.kind = qFromLittleEndian<qint32>(bytes + 4);
    header.messageId = qFromLittleEndian<qint32>(bytes + 8);
    header.payloadLength = qFromLittleEndian<qint32>(bytes + 12);
    return header;
}

// The caller must supply sizeof(GestureDate) bytes. Fields are read at their struct offsets, so
// bytes needs no alignment, but reordering the struct changes the wire format.
GestureDate decodeGestureDate(const char* bytes)
{
    GestureDate date;
    std::memset(&date, 0, sizeof date);
    date.gestureKind = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, gestureKind));
    date.reserved0 = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, reserved0));
    date.direction = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, direction));
    date.reserved1 = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, reserved1));
    date.timestamp = qFromLittleEndian<qint64>(bytes + offsetof(GestureDate, timestamp));
    date.x = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, x));
    date.y = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, y));
    date.touchCheck = bytes[offsetof(GestureDate, touchCheck)] != 0; // any non-zero byte is set
    date.touchCheckType = qFromLittleEndian<qint32>(bytes + offsetof(GestureDate, touchCheckType));
    return date;
}

QByteArray encodeGestureDate(const GestureDate& date)
{
    // Zeroed so that padding between the fields goes out as zeros, not as leftover stack contents.
    char b[sizeof(GestureDate)] = {};
    qToLittleEndian<qint32>(date.gestureKind, b + offsetof(GestureDate, gestureKind));
    qToLittleEndian<qint32>(date.reserved0, b + offsetof(GestureDate, reserved0));
    qToLittleEndian<qint32>(date.direction, b + offsetof(GestureDate, direction));
    qToLittleEndian<qint32>(date.reserved1, b + offsetof(GestureDate, reserved1));
    qToLittleEndian<qint64>(date.timestamp, b + offsetof(GestureDate, timestamp));
    qToLittleEndian<qint32>(date.x, b + offsetof(GestureDate, x));
    qToLittleEndian<qint32>(date.y, b + offsetof(GestureDate, y));
    b[offsetof(GestureDate, touchCheck)] = date.touchCheck ? 1 : 0;
    qToLittleEndian<qint32>(date.touchCheckType, b + offsetof(GestureDate, touchCheckType));
    return QByteArray(b, sizeof b);
}

} // namespace IpcSocket
