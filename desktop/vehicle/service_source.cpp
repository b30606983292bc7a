// Source service: switch requests answered after a short delay on the source thread (scriptable
// to fail or to land elsewhere, held back by the tests' gate), camera, power, mixing and last-source bookkeeping.
#include "SimRequest.h"

using namespace vehiclesim;
using simrequest::handleText;
using simrequest::query;
using simrequest::record;

// Plays the source service for one static handle: requests are recorded, checked against it and
// answered through the registered callbacks after the simulated delay. Plain settings reach the
// State at once, but source switches, the camera's interrupt and the factory reset change it only
// when the answer is due, just before the callback runs, so getters show the old source until
// then. A return of 0 means that the request was accepted; a scripted failure arrives later
// through the callback.
struct app_source_client {
    int unused;
};

namespace {

app_source_client s_client;

bool valid(app_source_handle_t handle)
{
    return handle == &s_client;
}

int answerDelay()
{
    return VehicleSim::instance().withState([](State& s) { return s.answerDelayMs; });
}

// Reports option/source/start_end through the source callback, later, on the source thread.
void reportLater(source_option_t option, source_specific_t source, source_enable_t startEnd,
                 std::function<void(State&)> change = nullptr)
{
    VehicleSim& sim = VehicleSim::instance();
    sim.postSourceAnswer([&sim, option, source, startEnd, change] {
        // The change and the callback lookup share one step, so the State is already updated when
        // the callback runs, and a callback registered after the request still gets the answer.
        // Requests without a change pass an empty function, which must not be called.
        source_call_back_t callback = sim.withState([&change](State& s) {
            if (change)
                change(s);
            return s.registrations.source;
        });
        // Without a registered callback only the notice is dropped; the change above has been
        // made.
        if (callback)
            callback(option, source, startEnd);
    }, answerDelay());
}

void mixLater(int mix, void (*callback)(int))
{
    // Here the callback is fixed when the request is made, unlike in reportLater: one registered
    // later does not get an answer already queued. With none, nothing is posted.
    if (callback)
        VehicleSim::instance().postSourceAnswer([callback, mix] { callback(mix); }, answerDelay());
}

// One body for all the callback types: slot is a pointer to member that picks the field of
// Registrations to fill. A null callback is refused, so a registration can be replaced but not
// cleared this way.
template <typename Callback>
int registerCallback(const char* name, app_source_handle_t handle, Callback callback, Callback Registrations::*slot)
{
    record(name, handleText(handle));
    if (!valid(handle) || !callback)
        return -1;
    VehicleSim::instance().update([&](State& s) { s.registrations.*slot = callback; });
    return 0;
}

// Records a handle request and applies change to the state; -1 for an unknown handle.
int handleRequest(const char* name, app_source_handle_t handle, int value, const std::function<void(State&)>& change)
{
    // Recorded before the handle check, so that refused calls show up in the record as well.
    record(name, handleText(handle), value);
    if (!valid(handle))
        return -1;
    VehicleSim::instance().update(change);
    return 0;
}

} // namespace

extern "C" {

int app_source_attach(app_source_handle_t* handle)
{
    return simrequest::attach("app_source_attach", Service::Source, handle, &s_client);
}

int app_source_dettach(app_source_handle_t handle)
{
    // Only checks the handle. Registrations stay in place, so answers still queued reach their
    // callbacks.
    record("app_source_dettach", handleText(handle));
    return valid(handle) ? 0 : -1;
}

int app_source_register_callback(app_source_handle_t handle, source_call_back_t callback)
{
    return registerCallback("app_source_register_callback", handle, callback, &Registrations::source);
}

int app_source_register_callback_for_navi_mix(app_source_handle_t handle, source_navi_mix_notice_hmi callback)
{
    return registerCallback("app_source_register_callback_for_navi_mix", handle, callback, &Registrations::naviMix);
}

int app_source_register_callback_for_carplay_mix(app_source_handle_t handle, source_carplay_mix_notice_hmi callback)
{
    return registerCallback("app_source_register_callback_for_carplay_mix", handle, callback,
                            &Registrations::carplayMix);
}

int app_source_register_callback_for_android_auto_mix(app_source_handle_t handle,
                                                      source_androidauto_mix_notice_hmi callback)
{
    return registerCallback("app_source_register_callback_for_android_auto_mix", handle, callback,
                            &Registrations::androidAutoMix);
}

int app_source_switch_mode(app_source_handle_t handle, int sourceType, int appSource, int enable, int frontBack)
{
    record("app_source_switch_mode", handleText(handle), sourceType, appSource, enable, frontBack);
    if (!valid(handle))
        return -1;
    // Each switch with a valid handle uses up one scripted answer from the front of the queue; an
    // empty queue leaves the default SourceAnswer. An unknown handle has returned by now and uses
    // up none.
    SourceAnswer answer = VehicleSim::instance().withState([](State& s) {
        SourceAnswer next;
        if (!s.sourceAnswers.empty()) {
            next = s.sourceAnswers.front();
            s.sourceAnswers.pop_front();
        }
        return next;
    });
    // A scripted failure is still accepted with 0. The callback then reports CHANGE_NG with the
    // source asked for, and the State keeps its sources.
    if (answer.kind == SourceAnswer::Fail) {
        reportLater(SOURCE_OPTION_CHANGE_NG, appSource, enable);
        return 0;
    }
    // If source 3 is asked for and the script lands on 5, the callback gets CHANGE_OK with 5 and
    // the State stores 5, so a caller has to compare the id as well as the option.
    int landed = answer.kind == SourceAnswer::Elsewhere ? answer.elsewhereId : appSource;
    reportLater(SOURCE_OPTION_CHANGE_OK, landed, enable, [sourceType, landed, enable](State& s) {
        // An interrupt source lies over the base source, which is left alone here. Stopping it
        // clears interruptSource but keeps lastIntSource, so the last one can still be asked for.
        if (sourceType == Source_Interrupt) {
            if (enable == SOURCE_ENABLE_START) {
                s.interruptSource = landed;
                s.lastIntSource = landed;
            } else {
                s.interruptSource = 0;
            }
        } else {
            s.baseSource = landed;
            s.lastSource = landed;
        }
    });
    return 0;
}

int app_source_req_camera_on_off(app_source_handle_t handle, int enable)
{
    // The request value is stored at once; the interrupt source follows only with the delayed
    // answer below.
    int result = handleRequest("app_source_req_camera_on_off", handle, enable,
                               [enable](State& s) { s.cameraRequest = enable; });
    if (result == 0) {
        // Switching off clears the interrupt only while it is still 17. If interrupt 5 has taken
        // over in the meantime, it stays.
        reportLater(SOURCE_OPTION_CHANGE_OK, 17, enable, [enable](State& s) {
            if (enable == SOURCE_ENABLE_START)
                s.interruptSource = 17;
            else if (s.interruptSource == 17)
                s.interruptSource = 0;
        });
    }
    return result;
}

int app_source_hmi_set_last_source(app_source_handle_t handle, int srcId)
{
    return handleRequest("app_source_hmi_set_last_source", handle, srcId, [srcId](State& s) { s.lastSource = srcId; });
}

int app_source_hmi_set_cvbs_status(app_source_handle_t handle, int status)
{
    return handleRequest("app_source_hmi_set_cvbs_status", handle, status, [status](State& s) { s.cvbsStatus = status; });
}

int app_source_factory_reset(app_source_handle_t handle)
{
    record("app_source_factory_reset", handleText(handle));
    if (!valid(handle))
        return -1;
    // The four source fields are cleared together when the answer is due. Power, mixing and CVBS
    // settings are not part of the reset.
    reportLater(SOURCE_OPTION_RECOVER_OK, 0, SOURCE_ENABLE_START, [](State& s) {
        s.baseSource = 0;
        s.interruptSource = 0;
        s.lastSource = 0;
        s.lastIntSource = 0;
    });
    return 0;
}

static int powerRequest(const char* name, app_source_handle_t handle, bool on)
{
    record(name, handleText(handle));
    if (!valid(handle))
        return -1;
    // Power changes at once, and the base source read in the same step is the one reported, even
    // if a switch lands before the answer is delivered.
    int base = VehicleSim::instance().withState([on](State& s) {
        s.sourcePowerOn = on;
        return s.baseSource;
    });
    reportLater(on ? SOURCE_OPTION_POWER_ON : SOURCE_OPTION_POWER_OFF, base, SOURCE_ENABLE_START);
    return 0;
}

int app_source_req_power_on(app_source_handle_t handle)
{
    return powerRequest("app_source_req_power_on", handle, true);
}

int app_source_req_power_off(app_source_handle_t handle)
{
    return powerRequest("app_source_req_power_off", handle, false);
}

int app_source_req_navi_audio_mix(app_source_handle_t handle, int mix)
{
    int result = handleRequest("app_source_req_navi_audio_mix", handle, mix, [mix](State& s) { s.naviMix = mix; });
    // The callback is looked up only after the handle has been accepted, so a refused request
    // posts nothing.
    if (result == 0)
        mixLater(mix, VehicleSim::instance().state().registrations.naviMix);
    return result;
}

int app_source_req_carplay_mix(app_source_handle_t handle, int mix)
{
    int result = handleRequest("app_source_req_carplay_mix", handle, mix, [mix](State& s) { s.carplayMix = mix; });
    if (result == 0)
        mixLater(mix, VehicleSim::instance().state().registrations.carplayMix);
    return result;
}

int app_source_req_android_auto_mix(app_source_handle_t handle, int mix)
{
    int result = handleRequest("app_source_req_android_auto_mix", handle, mix,
                               [mix](State& s) { s.androidAutoMix = mix; });
    if (result == 0)
        mixLater(mix, VehicleSim::instance().state().registrations.androidAutoMix);
    return result;
}

int app_source_req_carplay_duck(app_source_handle_t handle, int duck)
{
    return handleRequest("app_source_req_carplay_duck", handle, duck, [duck](State& s) { s.carplayDuck = duck; });
}

int app_source_get_current_source(int* base, int* interrupt)
{
    // Both ids come from one snapshot, so they belong together even if a switch lands during the
    // call.
    State s = VehicleSim::instance().state();
    if (base)
        *base = s.baseSource;
    if (interrupt)
        *interrupt = s.interruptSource;
    record("app_source_get_current_source", "=", s.baseSource, s.interruptSource);
    // Both pointers are needed for success, but a single valid one has still been filled when -1
    // is returned.
    return base && interrupt ? 0 : -1;
}

int app_source_get_last_source(int* srcId)
{
    return query("app_source_get_last_source", srcId, [](State& s) { return s.lastSource; });
}

int app_source_get_last_int_source(int* srcId)
{
    return query("app_source_get_last_int_source", srcId, [](State& s) { return s.lastIntSource; });
}

int app_source_hmi_get_abox_status(int* status)
{
    return query("app_source_hmi_get_abox_status", status, [](State& s) { return s.aboxStatus; });
}

int app_source_power_on_set_base_src(int srcId)
{
    record("app_source_power_on_set_base_src", srcId);
    // Kept apart from baseSource: the current source does not change.
    VehicleSim::instance().update([srcId](State& s) { s.powerOnBaseSource = srcId; });
    return 0;
}

} // extern "C"
