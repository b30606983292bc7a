#ifndef IPCPEERS_H
#define IPCPEERS_H

#include "IpcRecords.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class VehicleSim;

// The window-manager, AC and gesture-service peers of the HMI's IPC client, on
// $HMI_IPC_DIR/ipc-service-N.sock: one thread reads every connection and records each frame in
// the simulator's request log. Also sends gesture records to the HMI's gesture server.
// Constructed and stopped by VehicleSim; sendGesture() may be called from any thread.
class IpcPeers
{
public:
    IpcPeers(VehicleSim& sim, const std::string& dir);
    ~IpcPeers();
    void stop();
    bool sendGesture(const GestureDate& record, std::string* error);

private:
    struct Connection {
        int fd = -1;
        int service = 0;
        std::vector<uint8_t> buffer;
    };
    void run();
    // Consumes whole frames from the connection's buffer; false on a malformed frame.
    bool takeFrames(Connection& connection);

    VehicleSim& m_sim;
    std::string m_dir;
    std::vector<std::pair<int, int>> m_listeners; // (fd, service)
    std::vector<std::string> m_paths;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_stopLock;
};

#endif
