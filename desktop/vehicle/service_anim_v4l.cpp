// Animation service (opening and warning animations) and V4L camera service (reverse status).
#include "SimRequest.h"

using namespace vehiclesim;
using simrequest::handleText;
using simrequest::record;

// Implements the C calls of two services. Attaching supplies the address of a static client object
// as the handle, and later calls accept just that address, answering -1 otherwise. Accepted
// registrations go into the simulator's shared state, where VehicleSim::anim and
// VehicleSim::reverse find them when an event is raised.
struct app_anim_client {
    int unused;
};
struct app_v4l_client {
    int unused;
};

namespace {
app_anim_client s_anim;
app_v4l_client s_v4l;
} // namespace

extern "C" {

int app_anim_attach(app_anim_handle_t* handle)
{
    return simrequest::attach("app_anim_attach", Service::Anim, handle, &s_anim);
}

// A pair of signal and function is stored once, so repeating it swaps the user data instead of
// making anim call the function twice; one function may still serve several signals.
int app_anim_reg_callback_signal(app_anim_handle_t handle, app_anim_callback_t callback, int signalId, void* user_data)
{
    record("app_anim_reg_callback_signal", handleText(handle), signalId);
    if (handle != &s_anim || !callback)
        return -1;
    VehicleSim::instance().update([&](State& s) {
        for (AnimCallback& known : s.registrations.anim) {
            if (known.signalId == signalId && known.callback == callback) {
                known.userData = user_data;
                // Leaves the lambda, not the function, so the outer call still returns 0.
                return;
            }
        }
        s.registrations.anim.push_back({signalId, callback, user_data});
    });
    return 0;
}

int app_anim_opening_end(app_anim_handle_t handle)
{
    record("app_anim_opening_end", handleText(handle));
    if (handle != &s_anim)
        return -1;
    VehicleSim& sim = VehicleSim::instance();
    int delay = sim.withState([](State& s) {
        ++s.openingEndRequests;
        return s.answerDelayMs;
    });
    // Ending the opening animation is reported like its natural end.
    sim.post(Service::Anim, [&sim] { sim.anim(APP_ANIM_SIGNAL_OPENING_END); }, delay);
    // Says that the request was taken, not that a callback received the event.
    return 0;
}

int app_v4l_attach(app_v4l_handle_t* handle)
{
    return simrequest::attach("app_v4l_attach", Service::V4l, handle, &s_v4l);
}

int app_v4l_register_callback(app_v4l_handle_t handle, app_v4l_callback_t callback)
{
    record("app_v4l_register_callback", handleText(handle));
    if (handle != &s_v4l || !callback)
        return -1;
    // There is one slot, so a later registration replaces the earlier one.
    VehicleSim::instance().update([callback](State& s) { s.registrations.v4l = callback; });
    return 0;
}

int app_v4l_get_reverse_status(app_v4l_handle_t handle, unsigned char* status)
{
    if (handle != &s_v4l || !status) {
        record("app_v4l_get_reverse_status", handleText(handle), "(not filled)");
        return -1;
    }
    *status = VehicleSim::instance().withState([](State& s) { return s.reverseStatus; });
    record("app_v4l_get_reverse_status", handleText(handle), "=", int(*status));
    return 0;
}

} // extern "C"
