// The simulator's control-line parser: every line is answered, the last answer line is "ok" or
// "error: ...", and the state answer keeps one key=value a line. Waits the lines could ask for
// (acknowledgements, answer delays) are held at zero after each line, so inputs stay fast.
#include "VehicleSim.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Sockets of its own, never those of a running HMI.
    static QTemporaryDir dir;
    qputenv("VEHICLE_SIM_SOCKET", QFile::encodeName(dir.filePath("control.sock")));
    qputenv("HMI_IPC_DIR", QFile::encodeName(dir.filePath("ipc")));
    VehicleSim::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VehicleSim& sim = VehicleSim::instance();
    sim.reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        sim.update([](vehiclesim::State& s) {
            s.ackTimeoutMs = 0;
            s.answerDelayMs = 0;
            s.procStartDelayMs = 0;
        });
        const std::vector<std::string> answer = sim.command(text.substr(start, end - start));
        if (answer.empty() || (answer.back() != "ok" && answer.back().rfind("error: ", 0) != 0))
            std::abort();
        for (const std::string& line : answer) {
            if (line.find('\n') != std::string::npos)
                std::abort();
        }
        start = end + 1;
    }
    for (const std::string& line : sim.stateLines()) {
        if (line.find('\n') != std::string::npos || line.find('=') == std::string::npos)
            std::abort();
    }
    return 0;
}
