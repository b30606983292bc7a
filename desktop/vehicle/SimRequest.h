#ifndef SIMREQUEST_H
#define SIMREQUEST_H
// Helpers of the platform C functions: one request-log line per call, handle checks.

#include "VehicleSim.h"

#include <sstream>
#include <string>

namespace simrequest {

inline const char* handleText(const void* handle)
{
    return handle ? "handle" : "null";
}

// "name arg1 arg2 ..." recorded in the simulator's request log.
template <typename... Args> void record(const char* name, const Args&... args)
{
    std::ostringstream line;
    line << name;
    ((line << ' ' << args), ...);
    VehicleSim::instance().record(line.str());
}

// Attach: writes the service's handle, or null when the attach is scripted to fail.
template <typename Handle, typename Client>
int attach(const char* name, vehiclesim::Service service, Handle* handle, Client* client)
{
    bool null = VehicleSim::instance().withState(
        [service](vehiclesim::State& s) { return s.attachNull[static_cast<int>(service)]; });
    if (handle)
        *handle = null ? nullptr : client;
    record(name, "=", null || !handle ? "null" : "handle");
    return null || !handle ? -1 : 0;
}

// Handle-free getter: fills *out from the state and records the value.
template <typename T, typename Fill> int query(const char* name, T* out, Fill fill)
{
    if (!out) {
        record(name, "(null)");
        return -1;
    }
    *out = VehicleSim::instance().withState(fill);
    record(name, "=", +*out);
    return 0;
}

} // namespace simrequest

#endif
