// Events the simulated vehicle raises: each updates the state and calls the registered callbacks
// on the thread of the service that owns the event.
#include "VehicleSim.h"

#include "IpcPeers.h"

#include <cstring>

using namespace vehiclesim;

// Feeds vehicle events into the simulator: methods that change stored state write it first, then
// run a lambda through deliver for the owning service, which looks up the registered callbacks and
// calls them once the state access has ended. The returned count of callbacks reached is 0 when
// nobody registered. Common events share one list filtered by kind, while the other services have
// their own slots or lists. Power and standby also wait for the application's acknowledgement.
// Gestures take another path, as records sent through the IPC peers, and the last methods prepare
// answers and process states for later requests.
int VehicleSim::deliverCommon(int kind, const std::function<void(const CommonCallback&)>& call)
{
    return deliver(Service::Common, [this, kind, call] {
        std::vector<CommonCallback> targets;
        withState([&](State& s) {
            for (const CommonCallback& callback : s.registrations.common) {
                if (callback.kind == kind)
                    targets.push_back(callback);
            }
        });
        for (const CommonCallback& target : targets)
            call(target);
        return static_cast<int>(targets.size());
    });
}

// Restores the function type that registration stored as a generic pointer. Callback has to be the
// type belonging to the event's kind, because calling through a different function type is
// undefined behaviour. Value is deduced and copied into the lambda, so the caller's local may be
// gone when the call is made.
template <typename Callback, typename Value> static std::function<void(const CommonCallback&)> passValue(Value value)
{
    return [value](const CommonCallback& target) {
        reinterpret_cast<Callback>(target.callback)(value, target.userData);
    };
}

// Serves kinds such as ignition off, whose callback gets nothing but its user data; kinds that
// carry a value need passValue.
static std::function<void(const CommonCallback&)> passNothing()
{
    return [](const CommonCallback& target) {
        reinterpret_cast<app_common_event_cb_t>(target.callback)(target.userData);
    };
}

int VehicleSim::key(int type, int style, int keyState)
{
    app_key_press_t press{type, style, keyState};
    return deliverCommon(APP_COMMON_CALLBACK_KEY_PRESS, passValue<app_common_key_press_cb_t>(press));
}

int VehicleSim::rotate(int direction, int value)
{
    app_key_rotate_t turn{};
    turn.direction = direction;
    // The cast keeps the low eight bits: 3 stays 3, -1 becomes 255 and 256 becomes 0, so a sign
    // cannot travel in value.
    turn.value = static_cast<uint8_t>(value);
    return deliverCommon(APP_COMMON_CALLBACK_KEY_ROTATE, passValue<app_common_key_rotate_cb_t>(turn));
}

int VehicleSim::ignitionOff()
{
    // The state changes before delivery, so a callback that queries the service already sees the
    // new value; the other state-changing events keep this order.
    update([](State& s) { s.ignitionOn = false; });
    return deliverCommon(APP_COMMON_CALLBACK_POWER_IGN_OFF, passNothing());
}

// Leaving sleep ends a standby as well: the HMI's screen comes back on it.
int VehicleSim::sleepOut()
{
    update([](State& s) {
        s.ignitionOn = true;
        s.standby = false;
    });
    return deliverCommon(APP_COMMON_CALLBACK_PSLEEP_OUT_INFORM, passNothing());
}

int VehicleSim::voltage(int result)
{
    update([result](State& s) { s.voltage = result; });
    return deliverCommon(APP_COMMON_CALLBACK_POWER_CHECK, passValue<app_common_power_check_cb_t>(result));
}

int VehicleSim::highTemperature(int value)
{
    update([value](State& s) { s.highTemperature = value; });
    return deliverCommon(APP_COMMON_CALLBACK_HIGH_TEMPERATURE, passValue<app_common_high_temperature_cb_t>(value));
}

int VehicleSim::outsideTemperature(double celsius)
{
    update([celsius](State& s) { s.outsideTemperature = celsius; });
    return deliverCommon(APP_COMMON_CALLBACK_OUTSIDE_TEMPERATURE,
                         passValue<app_common_outside_temperature_cb_t>(celsius));
}

int VehicleSim::wlc(int wlcState)
{
    update([wlcState](State& s) { s.wlcState = wlcState; });
    return deliverCommon(APP_COMMON_CALLBACK_WLC_RELEVANCE_INFORMATION, passValue<app_common_wlc_cb_t>(wlcState));
}

// Reports the gear and lets the camera follow. A nonzero status counts as camera 1: with
// reverseStatus 0, gearR(2) calls the gear callbacks with 2 and then reverse(1); a second gearR(2)
// repeats just the gear callbacks because the camera already stands at 1. The result counts gear
// callbacks, not the camera's.
int VehicleSim::gearR(int status)
{
    unsigned char camera = status != 0 ? 1 : 0;
    // The comparison is made before the gear callbacks run, so nothing they do can alter the
    // decision about the camera.
    bool cameraMoves = withState([&](State& s) {
        s.gearR = status;
        return s.reverseStatus != camera;
    });
    int reached = deliverCommon(APP_COMMON_CALLBACK_BACK_CAR_R_STATUS, passValue<app_common_car_r_status_cb_t>(status));
    if (cameraMoves)
        reverse(camera);
    return reached;
}

int VehicleSim::aboxMute(int info)
{
    update([info](State& s) { s.aboxMute = info; });
    return deliverCommon(APP_COMMON_CALLBACK_ABOX_MUTE, passValue<app_common_abox_mute_cb_t>(info));
}

int VehicleSim::gps(const std::string& latitude, const std::string& longitude)
{
    // Text that exactly fills its field is accepted and then has no terminating zero; shorter text
    // is followed by the zeros set here. One character more is refused with -1 before state or
    // callbacks are touched, which keeps the copies below inside the arrays.
    app_comm_gps_date_position_t position{};
    if (latitude.size() > sizeof position.latitude || longitude.size() > sizeof position.longitude)
        return -1;
    std::memcpy(position.latitude, latitude.data(), latitude.size());
    std::memcpy(position.longitude, longitude.data(), longitude.size());
    update([&position](State& s) {
        s.gps = position;
        s.gpsValid = true;
    });
    // Each callback gets its own copy, so one that writes into the buffer does not change what the
    // next one reads.
    return deliverCommon(APP_COMMON_CALLBACK_LLATLLON_RELEVANCE_INFORMATION, [position](const CommonCallback& target) {
        app_comm_gps_date_position_t copy = position; // the service's buffer, valid during the call
        reinterpret_cast<app_common_gps_cb_t>(target.callback)(&copy, target.userData);
    });
}

int VehicleSim::lvds(int status)
{
    return deliverCommon(APP_COMMON_CALLBACK_LVDS_STATUS, passValue<app_common_lvds_status_cb_t>(status));
}

// The status is cut to a byte before it is stored, so the state and the callback agree: 256
// becomes 0 in both. The state changes even if no camera callback is registered, in which case the
// result is 0.
int VehicleSim::reverse(int status)
{
    auto byte = static_cast<unsigned char>(status);
    update([byte](State& s) { s.reverseStatus = byte; });
    return deliver(Service::V4l, [this, byte] {
        // The slot is read when the service runs the event, not when reverse was called, so a
        // registration made in between is used.
        app_v4l_callback_t callback = withState([](State& s) { return s.registrations.v4l; });
        if (!callback)
            return 0;
        callback(APP_V4L_EVENT_REVERSE_STATUS, byte, nullptr);
        return 1;
    });
}

int VehicleSim::anim(int signalId)
{
    return deliver(Service::Anim, [this, signalId] {
        std::vector<AnimCallback> targets;
        withState([&](State& s) {
            for (const AnimCallback& callback : s.registrations.anim) {
                if (callback.signalId == signalId)
                    targets.push_back(callback);
            }
        });
        // Working on the copied list means a callback may register another one without disturbing
        // this loop; the new entry takes part from the next event on.
        for (const AnimCallback& target : targets)
            target.callback(target.userData);
        return static_cast<int>(targets.size());
    });
}

int VehicleSim::sourceEvent(int option, int source, int startEnd)
{
    return deliver(Service::Source, [this, option, source, startEnd] {
        source_call_back_t callback = withState([](State& s) { return s.registrations.source; });
        if (!callback)
            return 0;
        callback(option, source, startEnd);
        return 1;
    });
}

// Maps which to one of three mix slots. An unknown name and an empty slot both give 0, so the
// caller cannot tell them apart.
int VehicleSim::mixNotice(const std::string& which, int status)
{
    return deliver(Service::Source, [this, which, status] {
        // The return type is spelled out because it cannot be deduced from a lambda that returns
        // both function pointers and nullptr.
        void (*callback)(int) = withState([&which](State& s) -> void (*)(int) {
            if (which == "navi")
                return s.registrations.naviMix;
            if (which == "carplay")
                return s.registrations.carplayMix;
            if (which == "androidauto")
                return s.registrations.androidAutoMix;
            return nullptr;
        });
        if (!callback)
            return 0;
        callback(status);
        return 1;
    });
}

int VehicleSim::sound(int response, int result)
{
    return deliver(Service::Sound, [this, response, result] {
        // The whole map is copied, and its callbacks run in ascending key order with the same two
        // values; the key itself is not passed on.
        std::map<int, snd_call_back_t> targets = withState([](State& s) { return s.registrations.sound; });
        for (const auto& target : targets)
            target.second(response, result);
        return static_cast<int>(targets.size());
    });
}

int VehicleSim::mediaHubExit()
{
    return deliver(Service::Process, [this] {
        kiv_cas_signal_callback_t callback = withState([](State& s) { return s.registrations.mediaHubExit; });
        if (!callback)
            return 0;
        callback();
        return 1;
    });
}

// Runs the power or standby callback, then waits for the application's answer. The caller must
// have reset the matching ack beforehand, since a leftover received flag would end the wait at
// once. With no callback registered it returns the ack as it stands without waiting; after a
// timeout the returned ack still has received false.
Ack VehicleSim::deliverAndWaitAck(bool power, int status, int* delivered)
{
    int reached = deliver(Service::Process, [this, power, status] {
        kiv_cas_power_callback_t powerCallback = nullptr;
        kiv_cas_signal_callback_t standbyCallback = nullptr;
        withState([&](State& s) {
            powerCallback = s.registrations.power;
            standbyCallback = s.registrations.standbyIn;
        });
        if (power && powerCallback)
            powerCallback(status);
        else if (!power && standbyCallback)
            standbyCallback();
        else
            return 0;
        return 1;
    });
    // Lets the caller tell a missing callback (0) from a missing answer (1 with received false).
    if (delivered)
        *delivered = reached;
    // The lock is taken after delivery, not around it, because the callback may answer from inside
    // through kiv_cas_power_result or kiv_cas_stdby_result, which have to change this same state.
    std::unique_lock<std::mutex> guard(m_lock);
    Ack& ack = power ? m_state.powerAck : m_state.standbyAck;
    // The predicate is tested before sleeping, so an answer given during the callback ends the
    // wait immediately; wait_for gives up the lock while it sleeps.
    if (reached)
        m_changed.wait_for(guard, std::chrono::milliseconds(m_state.ackTimeoutMs), [&ack] { return ack.received; });
    return ack;
}

Ack VehicleSim::power(int status, int* delivered)
{
    update([status](State& s) {
        s.powerEvent = status;
        // Status 1 and 3 mean on, 0 and 2 off; a value outside 0 to 3 is stored as the event but
        // leaves poweredOn unchanged. Status 7 while powered on therefore still clears standby
        // below.
        if (status >= 0 && status <= 3)
            s.poweredOn = status == 1 || status == 3;
        if (s.poweredOn)
            s.standby = false;
        // Reset before delivery, so that the answer to an earlier event is not mistaken for this
        // one and an answer given inside the callback is not wiped.
        s.powerAck = Ack();
    });
    return deliverAndWaitAck(true, status, delivered);
}

Ack VehicleSim::standby(int* delivered)
{
    update([](State& s) {
        s.standby = true;
        s.standbyAck = Ack();
    });
    // The 0 is a filler: the standby callback takes no status.
    return deliverAndWaitAck(false, 0, delivered);
}

// Builds the record for both gestures and touch checks; touchCheck tells them apart, and the two
// callers pass 0 for the fields they do not use. error may be null.
bool VehicleSim::sendGestureRecord(int kind, int direction, int x, int y, bool touchCheck, int touchType,
                                   std::string* error)
{
    GestureDate record{};
    record.gestureKind = kind;
    record.direction = direction;
    record.x = x;
    record.y = y;
    record.touchCheck = touchCheck;
    record.touchCheckType = touchType;
    if (!m_peers) {
        if (error)
            *error = "IPC peers not running";
        return false;
    }
    return m_peers->sendGesture(record, error);
}

bool VehicleSim::gesture(int kind, int direction, int x, int y, std::string* error)
{
    return sendGestureRecord(kind, direction, x, y, false, 0, error);
}

bool VehicleSim::touchCheck(int type, std::string* error)
{
    return sendGestureRecord(0, 0, 0, 0, true, type, error);
}

// Appends to a bounded queue. Once it holds MaxSourceAnswers entries the new answer is dropped and
// false returned; those already waiting stay.
bool VehicleSim::scriptSourceAnswer(SourceAnswer answer)
{
    bool queued = false;
    update([answer, &queued](State& s) {
        queued = s.sourceAnswers.size() < MaxSourceAnswers;
        if (queued)
            s.sourceAnswers.push_back(answer);
    });
    return queued;
}

// Sets what the process service reports: Running makes kiv_cas_get_proc_state answer 0, and Fail
// makes a later kiv_cas_start_proc_async hand -1 to its callback. An unknown name is added.
void VehicleSim::setProcessState(const std::string& name, ProcState procState)
{
    update([&](State& s) { s.processes[name] = procState; });
}

void VehicleSim::setAttachNull(Service service, bool null)
{
    update([service, null](State& s) { s.attachNull[static_cast<int>(service)] = null; });
}
