#ifndef UNIXSOCKET_H
#define UNIXSOCKET_H
// Local stream sockets of the simulator: its control socket and the IPC peers.

#include <cstddef>
#include <string>
#include <thread>

namespace unixsocket {

// Listens on path (mode 0600). A stale socket file is replaced; a socket some live process still
// serves, or a path that is not a socket, is left alone and reported. Returns -1 on failure.
int listenAt(const std::string& path, std::string* error);
// Accepts one connection and keeps it only when the peer runs as this user. -1 otherwise.
int acceptOwnUser(int listenFd);
int connectTo(const std::string& path, std::string* error);
bool writeAll(int fd, const void* data, size_t length);
// Creates path and its missing parents; the last one with the given mode.
bool makeDirs(const std::string& path, unsigned mode);

// Stops a thread that polls wake[0] among its descriptors: writes one byte, joins, closes the pipe.
void wakeAndJoin(int wake[2], std::thread& thread);

} // namespace unixsocket

#endif
