// vehicle-sim: the simulated vehicle on its own, without an HMI. Serves the control socket and the
// IPC peers until SIGINT or SIGTERM; useful to try the protocol or to stand in for the peers.
#include "VehicleSim.h"

#include <csignal>
#include <cstdio>

int main()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the simulator starts its threads, so that only sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    VehicleSim& sim = VehicleSim::instance();
    std::printf("vehicle-sim: control socket %s, IPC peers in %s\n", sim.controlSocketPath().c_str(),
                sim.ipcDir().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
