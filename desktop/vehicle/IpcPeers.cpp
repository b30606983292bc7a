/*
 * Listens on one local socket per IPC service and turns the frames that arrive into entries of the
 * simulator's request log. The constructor opens the listeners and starts a single poll thread;
 * run() accepts connections and gathers their bytes, and takeFrames() cuts whole frames out of
 * them for VehicleSim::recordIpcFrame(). Nothing is written back on these links. sendGesture()
 * works the other way round, over a new connection for each record, and shares only the constant
 * folder name with the poll thread. stop() joins that thread before it closes the listeners.
 */
#include "IpcPeers.h"

#include "UnixSocket.h"
#include "VehicleSim.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Writes the low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void putWord(uint8_t* out, int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
int32_t getWord(const uint8_t* in)
{
    return static_cast<int32_t>(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

} // namespace

IpcPeers::IpcPeers(VehicleSim& sim, const std::string& dir)
    : m_sim(sim)
    , m_dir(dir)
{
    if (!unixsocket::makeDirs(dir, 0700)) {
        std::fprintf(stderr, "vehicle-sim: cannot create the IPC folder %s: %s\n", dir.c_str(), std::strerror(errno));
        return;
    }
    // A service whose socket cannot be opened is reported and skipped, and the others are still
    // served.
    for (int service : {HMI_IPC_SERVICE_WINDOW_MANAGER, HMI_IPC_SERVICE_AC, HMI_IPC_SERVICE_GESTURE}) {
        std::string path = dir + "/ipc-service-" + std::to_string(service) + ".sock";
        std::string error;
        int fd = unixsocket::listenAt(path, &error);
        if (fd < 0) {
            std::fprintf(stderr, "vehicle-sim: IPC peer %s not served: %s\n", path.c_str(), error.c_str());
            continue;
        }
        m_listeners.emplace_back(fd, service);
        m_paths.push_back(path);
    }
    // Without a listener or a wake pipe no thread is started; stop() then skips the join and only
    // closes and unlinks what was opened.
    if (m_listeners.empty() || pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this] { run(); });
}

IpcPeers::~IpcPeers()
{
    stop();
}

void IpcPeers::stop()
{
    // A second stop(), such as the one from the destructor, finds no thread and empty lists, and
    // so does nothing.
    std::lock_guard<std::mutex> guard(m_stopLock);
    // run() reads m_listeners without a lock, so the thread has to be gone before the list is
    // closed and cleared.
    unixsocket::wakeAndJoin(m_wake, m_thread);
    for (auto& listener : m_listeners)
        close(listener.first);
    m_listeners.clear();
    for (const std::string& path : m_paths)
        unlink(path.c_str());
    m_paths.clear();
}

void IpcPeers::run()
{
    pthread_setname_np(pthread_self(), "sim-ipc-peers");
    std::vector<Connection> connections;
    for (;;) {
        // The set is rebuilt each round in a fixed order: wake pipe, listeners, connections. With
        // three listeners, connection 0 sits at index 4.
        std::vector<pollfd> fds;
        fds.push_back({m_wake[0], POLLIN, 0});
        for (auto& listener : m_listeners)
            fds.push_back({listener.first, POLLIN, 0});
        for (auto& connection : connections)
            fds.push_back({connection.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (!(fds[1 + i].revents & POLLIN))
                continue;
            int fd = unixsocket::acceptOwnUser(m_listeners[i].first);
            if (fd >= 0)
                connections.push_back({fd, m_listeners[i].second, {}});
        }
        size_t base = 1 + m_listeners.size();
        std::vector<Connection> kept;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& connection = connections[i];
            bool open = true;
            // Connections accepted in this round came after the poll set was built and have no
            // entry in it; the size check keeps them for the next round.
            if (i + base < fds.size() && fds[i + base].revents) {
                uint8_t chunk[65536];
                ssize_t got = read(connection.fd, chunk, sizeof chunk);
                // A read of 0 bytes means the peer closed the link. An interrupted read leaves the
                // connection open for another try.
                if (got <= 0 && !(got < 0 && errno == EINTR)) {
                    open = false;
                } else if (got > 0) {
                    connection.buffer.insert(connection.buffer.end(), chunk, chunk + got);
                    open = takeFrames(connection);
                }
            }
            if (open)
                kept.push_back(std::move(connection));
            else
                close(connection.fd);
        }
        connections = std::move(kept);
    }
    for (auto& connection : connections)
        close(connection.fd);
}

bool IpcPeers::takeFrames(Connection& connection)
{
    constexpr size_t HeaderSize = sizeof(IpcFrameHeader);
    size_t offset = 0;
    while (connection.buffer.size() - offset >= HeaderSize) {
        const uint8_t* header = connection.buffer.data() + offset;
        // The logged service is the one named in the frame, not the one whose socket it came in
        // on; the word at offset 4 is not looked at.
        int32_t service = getWord(header);
        int32_t messageId = getWord(header + 8);
        int32_t length = getWord(header + 12);
        // Checked before the cast to size_t, where a negative length would turn into a huge one.
        if (length < 0 || length > HMI_IPC_MAX_PAYLOAD) {
            std::fprintf(stderr, "vehicle-sim: IPC peer %d: bad payload length %d, closing the link\n",
                         connection.service, length);
            return false;
        }
        // An incomplete frame stays in the buffer until a later read brings the rest.
        if (connection.buffer.size() - offset < HeaderSize + static_cast<size_t>(length))
            break;
        m_sim.recordIpcFrame(service, messageId, header + HeaderSize, static_cast<size_t>(length));
        offset += HeaderSize + static_cast<size_t>(length);
    }
    connection.buffer.erase(connection.buffer.begin(), connection.buffer.begin() + static_cast<long>(offset));
    return true;
}

// True means that the whole frame was handed to the socket, not that the HMI has handled it, since
// no answer is read.
bool IpcPeers::sendGesture(const GestureDate& record, std::string* error)
{
    std::string path = m_dir + "/" + HMI_IPC_GESTURE_SERVER_NAME + ".sock";
    int fd = unixsocket::connectTo(path, error);
    if (fd < 0) {
        if (error)
            *error = "gesture server " + path + " not reachable (" + *error + ")";
        return false;
    }
    uint8_t frame[sizeof(IpcFrameHeader) + sizeof(GestureDate)];
    putWord(frame, HMI_IPC_SERVICE_GESTURE);
    putWord(frame + 4, HMI_IPC_KIND_SEND);
    putWord(frame + 8, HMI_IPC_MSG_GESTURE_DATE);
    putWord(frame + 12, static_cast<int32_t>(sizeof(GestureDate)));
    std::memcpy(frame + sizeof(IpcFrameHeader), &record, sizeof record);
    bool sent = unixsocket::writeAll(fd, frame, sizeof frame);
    close(fd);
    if (!sent && error)
        *error = "gesture server " + path + " closed the link";
    return sent;
}
