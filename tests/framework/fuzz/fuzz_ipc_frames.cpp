// The desktop IPC framing and the gesture record: bytes from a peer, arriving in pieces whose
// sizes the first input byte picks, are cut into frames as the gesture server cuts them. Each
// frame lies inside what arrived; a gesture record decodes and encodes back to its fields.
#include "IpcSocket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    QByteArray buffer;
    for (size_t at = 1; at < size; at += piece) {
        buffer.append(reinterpret_cast<const char*>(data + at), int(std::min(piece, size - at)));
        IpcFrameHeader header;
        IpcSocket::FrameStatus status;
        while ((status = IpcSocket::firstFrame(buffer, &header)) == IpcSocket::FrameStatus::Complete) {
            if (header.payloadLength < 0 || 16 + header.payloadLength > buffer.size())
                std::abort();
            if (IpcSocket::encodeHeader(header) != buffer.left(16))
                std::abort();
            if (header.messageId == HMI_IPC_MSG_GESTURE_DATE && header.payloadLength == int(sizeof(GestureDate))) {
                // An exact copy: a read past the record is seen.
                char* record = static_cast<char*>(std::malloc(sizeof(GestureDate)));
                std::memcpy(record, buffer.constData() + 16, sizeof(GestureDate));
                const GestureDate date = IpcSocket::decodeGestureDate(record);
                const GestureDate again = IpcSocket::decodeGestureDate(IpcSocket::encodeGestureDate(date).constData());
                std::free(record);
                if (again.gestureKind != date.gestureKind || again.direction != date.direction || again.x != date.x
                    || again.y != date.y || again.touchCheck != date.touchCheck
                    || again.touchCheckType != date.touchCheckType || again.timestamp != date.timestamp)
                    std::abort();
            }
            buffer.remove(0, 16 + header.payloadLength);
        }
        if (status == IpcSocket::FrameStatus::Refused)
            return 0; // the server closes such a peer
    }
    return 0;
}
