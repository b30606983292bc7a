// Process and power service: process states and asynchronous starts, power and standby events
// and their acknowledgements.
#include "SimRequest.h"

using namespace vehiclesim;
using simrequest::record;

namespace {

// Implements the C calls of the process service: process queries and starts, event registration
// and acknowledgements. Registrations fill single slots that the VehicleSim power, standby and
// media hub events read, and the two result calls answer the first two of these. A start is posted
// with a delay and reports its outcome through the callback. The info pointer is ignored
// throughout, so the shared simulator state serves all callers.
template <typename Callback> kiv_cas_int registerSignal(const char* name, Callback callback, Callback Registrations::*slot)
{
    record(name);
    if (!callback)
        return -1;
    // The member pointer selects the slot, and its type must match the callback's, so a function
    // of the wrong signature does not compile.
    VehicleSim::instance().update([&](State& s) { s.registrations.*slot = callback; });
    return 0;
}

} // namespace

extern "C" {

kiv_cas_int kiv_cas_get_proc_state(kiv_cas_info_t*, const char* proc_name)
{
    std::string name = proc_name ? proc_name : "";
    // Unknown processes are treated as not started yet.
    int mustStart = VehicleSim::instance().withState([&name](State& s) {
        // find is used rather than [], so that asking about a process does not add it. A Fail
        // entry gives 1 just like an unknown name.
        auto it = s.processes.find(name);
        return it != s.processes.end() && it->second == ProcState::Running ? 0 : 1;
    });
    record("kiv_cas_get_proc_state", name, "=", mustStart);
    return mustStart;
}

// Returns -1 at once only for a null name; otherwise 0 means the start was posted, and success or
// failure arrives later in the callback, which may be null.
kiv_cas_int kiv_cas_start_proc_async(kiv_cas_info_t*, const char* proc_name, kiv_cas_start_callback_t callback)
{
    record("kiv_cas_start_proc_async", proc_name ? proc_name : "(null)");
    if (!proc_name)
        return -1;
    std::string name = proc_name;
    VehicleSim& sim = VehicleSim::instance();
    int delay = sim.withState([](State& s) { return s.procStartDelayMs; });
    // name is a copy because the caller's proc_name need not outlive this call.
    sim.post(Service::Process, [&sim, name, callback] {
        kiv_cas_int result = sim.withState([&name](State& s) {
            ProcState& procState = s.processes[name];
            // Evaluated when the task runs, so setProcessState can still make a pending start
            // fail. The Fail state stays, and later starts fail too until it is changed.
            if (procState == ProcState::Fail)
                return -1;
            procState = ProcState::Running;
            return 0;
        });
        // Called after the state access, so the callback already finds the process Running when
        // the result is 0.
        if (callback)
            callback(result);
    }, delay);
    return 0;
}

kiv_cas_int kiv_cas_reg_signal_power(kiv_cas_info_t*, kiv_cas_power_callback_t callback)
{
    return registerSignal("kiv_cas_reg_signal_power", callback, &Registrations::power);
}

kiv_cas_int kiv_cas_reg_signal_stdby_in(kiv_cas_info_t*, kiv_cas_signal_callback_t callback)
{
    return registerSignal("kiv_cas_reg_signal_stdby_in", callback, &Registrations::standbyIn);
}

kiv_cas_int kiv_cas_reg_signal_mh_exit(kiv_cas_info_t*, kiv_cas_signal_callback_t callback)
{
    return registerSignal("kiv_cas_reg_signal_mh_exit", callback, &Registrations::mediaHubExit);
}

kiv_cas_int kiv_cas_power_result(kiv_cas_info_t*, bool is_power_on, bool is_ok)
{
    record("kiv_cas_power_result", int(is_power_on), int(is_ok));
    // The first argument picks the ack: true for power, false for standby, as in
    // deliverAndWaitAck.
    VehicleSim::instance().acknowledge(true, is_power_on, is_ok);
    return 0;
}

kiv_cas_int kiv_cas_stdby_result(kiv_cas_info_t*, bool is_stdby_in, bool is_ok)
{
    record("kiv_cas_stdby_result", int(is_stdby_in), int(is_ok));
    VehicleSim::instance().acknowledge(false, is_stdby_in, is_ok);
    return 0;
}

kiv_cas_int kiv_cas_get_last_power_status(kiv_cas_info_t*, int* power_status)
{
    // The value is inverted: 0 means powered on and 1 off, so after power(3) it is 0.
    return simrequest::query("kiv_cas_get_last_power_status", power_status,
                             [](State& s) { return s.poweredOn ? 0 : 1; });
}

kiv_cas_int kiv_cas_get_wakeup_factor(kiv_cas_info_t*, int* wakeup_factor)
{
    return simrequest::query("kiv_cas_get_wakeup_factor", wakeup_factor, [](State& s) { return s.wakeupFactor; });
}

} // extern "C"
