#ifndef CONTROLSERVER_H
#define CONTROLSERVER_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class VehicleSim;

// The simulator's control socket: a line-based text protocol (VehicleSim::command). One thread
// accepts, one thread per connection reads lines and answers them, at most MaxClients at once
// (commands may wait for the HMI, so connections are served side by side); a further one is
// answered with an error and closed. Constructed and stopped by VehicleSim.
class ControlServer
{
public:
    ControlServer(VehicleSim& sim, const std::string& path);
    ~ControlServer();
    void stop();

private:
    struct Client {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    void acceptLoop();
    void serve(Client& client);
    void reapFinished();
    static constexpr size_t MaxClients = 32;

    VehicleSim& m_sim;
    std::string m_path;
    int m_listenFd = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_lock; // guards m_clients
    std::vector<std::unique_ptr<Client>> m_clients;
    std::mutex m_stopLock;
};

#endif
