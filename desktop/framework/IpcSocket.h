#ifndef IPCSOCKET_H
#define IPCSOCKET_H
#include <QByteArray>
#include <QString>
#include "IpcRecords.h"

// Local-socket plumbing shared by the IPC client and server.
namespace IpcSocket {

// Folder of the sockets: HMI_IPC_DIR, else /tmp/hmi-ipc-<uid>.
QByteArray directory();
// Socket of a receiving service, and of a named server.
QByteArray servicePath(int service);
QByteArray serverPath(const QByteArray& name);
// Creates the folder (mode 0700) when missing; refuses one that another user owns or may write.
bool ensurePrivateDirectory(const QByteArray& dir, QString* error);

// Non-blocking stream socket connected to path, or -1 (errno set).
int connectTo(const QByteArray& path);
// Listening socket bound to path; a stale socket file nobody serves is replaced.
int listenOn(const QByteArray& path, QString* error);

enum class WriteResult { Complete, PeerGone, Stalled };
// Writes all of data, waiting at most timeoutMs in all for a peer that is slow to read.
// PeerGone: the peer has closed its end and nothing of data was written.
WriteResult writeAll(int fd, const char* data, int size, int timeoutMs);

enum class FrameStatus { Incomplete, Complete, Refused };
// The first frame of the bytes a peer sent so far: Complete (header set, its payload the
// header->payloadLength bytes after the 16 of the header), Incomplete, or Refused for a length
// outside 0..HMI_IPC_MAX_PAYLOAD (header set, the peer is to be closed).
FrameStatus firstFrame(const QByteArray& buffer, IpcFrameHeader* header);

QByteArray encodeHeader(const IpcFrameHeader& header);
IpcFrameHeader decodeHeader(const char* bytes);
// Decodes one GestureDate record from its little-endian wire form.
GestureDate decodeGestureDate(const char* bytes);
QByteArray encodeGestureDate(const GestureDate& date);

} // namespace IpcSocket

#endif
