/*
 * Serves a line-based text protocol on a Unix socket and passes each line to the vehicle
 * simulation. One thread accepts connections and starts a further thread for each client, which
 * runs serve() until the peer leaves. Finished clients stay in m_clients until the accept thread
 * reaps them or stop() clears the list; m_lock guards that list while the accept thread runs.
 */
#include "ControlServer.h"

#include "UnixSocket.h"
#include "VehicleSim.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr size_t MaxLine = 4096;
}

ControlServer::ControlServer(VehicleSim& sim, const std::string& path)
    : m_sim(sim)
    , m_path(path)
{
    // A failure here is not fatal: the object remains without a thread and with m_listenFd at -1,
    // which stop() copes with.
    std::string error;
    m_listenFd = unixsocket::listenAt(path, &error);
    if (m_listenFd < 0) {
        std::fprintf(stderr, "vehicle-sim: control socket %s not served: %s\n", path.c_str(), error.c_str());
        return;
    }
    if (pipe2(m_wake, O_CLOEXEC) != 0) {
        close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_thread = std::thread([this] { acceptLoop(); });
}

ControlServer::~ControlServer()
{
    stop();
}

void ControlServer::stop()
{
    // Serialises callers, so an explicit stop() followed by the destructor finds an empty list and
    // no listening socket.
    std::lock_guard<std::mutex> stopGuard(m_stopLock);
    // The accept thread must be gone first; otherwise it could add a client after the shutdown
    // loop.
    unixsocket::wakeAndJoin(m_wake, m_thread);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Ends a read() that a client thread is blocked in, without which the join below could
        // wait for ever.
        for (auto& client : m_clients)
            shutdown(client->fd, SHUT_RDWR);
    }
    for (auto& client : m_clients) {
        if (client->thread.joinable())
            client->thread.join();
        close(client->fd);
    }
    m_clients.clear();
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlink(m_path.c_str());
        m_listenFd = -1;
    }
}

void ControlServer::acceptLoop()
{
    pthread_setname_np(pthread_self(), "sim-control");
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is looked at first, so a stop wins over a waiting connection.
        if (fds[0].revents)
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        int fd = unixsocket::acceptOwnUser(m_listenFd);
        if (fd < 0)
            continue;
        // Frees the places of finished clients before they are counted. It takes m_lock itself, so
        // it must run before the guard below.
        reapFinished();
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_clients.size() >= MaxClients) {
            static const char refusal[] = "error: too many control connections\n";
            unixsocket::writeAll(fd, refusal, sizeof refusal - 1);
            close(fd);
            continue;
        }
        // Held by pointer so that the Client keeps its address when the vector grows; its thread
        // works on a reference to it.
        m_clients.push_back(std::make_unique<Client>());
        Client& client = *m_clients.back();
        client.fd = fd;
        client.thread = std::thread([this, &client] { serve(client); });
    }
}

void ControlServer::reapFinished()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        // The flag is the last thing serve() sets, so this join is short.
        if ((*it)->finished) {
            (*it)->thread.join();
            close((*it)->fd);
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

void ControlServer::serve(Client& client)
{
    std::string pending;
    bool overlong = false;
    char chunk[1024];
    for (;;) {
        ssize_t got = read(client.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(chunk, static_cast<size_t>(got));
        size_t newline;
        bool writeFailed = false;
        // One read may bring several lines, or only part of one; the unfinished rest stays in
        // pending and is dropped if the peer leaves.
        while ((newline = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::string reply;
            // A line may also pass the limit in the read that brings its end.
            if (overlong || line.size() > MaxLine) {
                reply = "error: line longer than " + std::to_string(MaxLine) + " bytes\n";
                overlong = false;
            } else {
                // Runs on the client's own thread, so several clients may be inside command() at
                // once.
                for (const std::string& out : m_sim.command(line))
                    reply += out + "\n";
            }
            if (!unixsocket::writeAll(client.fd, reply.data(), reply.size())) {
                writeFailed = true;
                break;
            }
        }
        if (writeFailed)
            break;
        // A line of 5000 bytes in full 1024-byte reads passes the limit at the fifth read and is
        // dropped; its newline then brings a single error reply.
        if (pending.size() > MaxLine) {
            // Drop the rest of an overlong line; answer once its end arrives.
            pending.clear();
            overlong = true;
        }
    }
    // Let the peer see the end at once; the descriptor is closed when the client is reaped.
    shutdown(client.fd, SHUT_RDWR);
    // Must stay last: once it is set, the accept thread may join this thread and destroy the
    // client.
    client.finished = true;
}
