/*
 * Wraps the Unix domain stream sockets that the simulator listens on and connects to, along with
 * the folders they live in and the shutdown of the threads that poll them. listenAt() relies on
 * connectTo() to find out whether an existing socket file still has a server behind it. Failures
 * come back as -1 or false, and functions with an error parameter put the reason there unless it
 * is null.
 */
#include "UnixSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace unixsocket {

namespace {

bool fillAddress(const std::string& path, sockaddr_un* address, std::string* error)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The terminating zero needs a place too: with Linux's 108-byte sun_path, 107 characters are
    // the longest path accepted.
    if (path.empty() || path.size() >= sizeof address->sun_path) {
        if (error)
            *error = "socket path empty or longer than " + std::to_string(sizeof address->sun_path - 1) + " bytes";
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

int connectTo(const std::string& path, std::string* error)
{
    sockaddr_un address;
    if (!fillAddress(path, &address, error))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = errnoText("socket");
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The text is built before close(), which may overwrite errno.
        if (error)
            *error = errnoText("connect");
        close(fd);
        return -1;
    }
    return fd;
}

int listenAt(const std::string& path, std::string* error)
{
    sockaddr_un address;
    if (!fillAddress(path, &address, error))
        return -1;
    struct stat info;
    // lstat() does not follow links, so a symbolic link at this path counts as something other
    // than a socket and is left alone.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            if (error)
                *error = "exists and is not a socket";
            return -1;
        }
        int live = connectTo(path, nullptr);
        if (live >= 0) {
            close(live);
            if (error)
                *error = "served by another process";
            return -1;
        }
        // bind() fails as long as the file exists, even when no process listens on it any more.
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = errnoText("socket");
        return -1;
    }
    // The mode is set before listen(), and until then connection attempts are refused, so no peer
    // gets in under the default mode.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0
        || listen(fd, 16) != 0) {
        if (error)
            *error = errnoText("bind/listen");
        close(fd);
        return -1;
    }
    return fd;
}

int acceptOwnUser(int listenFd)
{
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    ucred peer{};
    socklen_t length = sizeof peer;
    // The kernel supplies these credentials, as they were when the peer connected.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
        std::fprintf(stderr, "vehicle-sim: refused a connection from user %u\n", static_cast<unsigned>(peer.uid));
        close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL makes a closed peer show up as an error here instead of a SIGPIPE that
        // would end the process. A send may be partial: if 60 of 100 bytes go out, the loop
        // continues at byte 60 with 40 left.
        ssize_t written = send(fd, bytes, length, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool makeDirs(const std::string& path, unsigned mode)
{
    // The search starts at 1 to pass over the leading slash. For /tmp/a/b the loop makes /tmp and
    // /tmp/a, and b is made below.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string parent = path.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also reported for a plain file, so check that a directory is there. One that
    // already existed keeps its mode.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void wakeAndJoin(int wake[2], std::thread& thread)
{
    if (thread.joinable()) {
        char byte = 0;
        while (write(wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
        thread.join();
    }
    for (int i = 0; i < 2; ++i) {
        if (wake[i] >= 0)
            close(wake[i]);
        // Marks the end as closed, so that a repeated call cannot close a descriptor number since
        // reused elsewhere.
        wake[i] = -1;
    }
}

} // namespace unixsocket
