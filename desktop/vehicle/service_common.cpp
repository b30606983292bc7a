// Common vehicle service: callback registration per kind, vehicle data queries and the requests
// the HMI sends (clock, language, display, power, sunroof, media information, line diagnosis).
#include "SimRequest.h"

#include <ctime>

using namespace vehiclesim;
using simrequest::handleText;
using simrequest::record;

// Implements the C calls of the common service on top of the simulator's shared state. Setters go
// mostly through request, which records the call and applies a change, and scalar getters through
// handleQuery, which reads a value and records it; calls with structs or several outputs do the
// same steps by hand. A handle other than the static client's address yields -1 and leaves the
// state alone, yet the attempt is still recorded. Registered callbacks are kept per kind for
// VehicleSim::deliverCommon.
struct app_common_client {
    int unused;
};

namespace {

// Its address is the handle; the content is never read.
app_common_client s_client;

bool valid(app_common_handle_t handle)
{
    return handle == &s_client;
}

// Records the request; applies change when the handle is the service's. 0 or -1.
int request(const std::string& line, app_common_handle_t handle, const std::function<void(State&)>& change)
{
    // Recorded before the handle check, so refused calls show up in the record too.
    VehicleSim::instance().record(line);
    if (!valid(handle))
        return -1;
    VehicleSim::instance().update(change);
    return 0;
}

// Joins name, handle text and arguments with single spaces: arguments 1 and 2 after a name f give
// "f", the handle text, "1 2". Each argument needs a stream operator, which is why structs are
// passed through hex first.
template <typename... Args> std::string line(const char* name, app_common_handle_t handle, const Args&... args)
{
    std::ostringstream out;
    out << name << ' ' << handleText(handle);
    ((out << ' ' << args), ...);
    return out.str();
}

// Query with a handle: fills *out and records the value; -1 and nothing filled otherwise.
template <typename T, typename Fill> int handleQuery(const char* name, app_common_handle_t handle, T* out, Fill fill)
{
    if (!valid(handle) || !out) {
        VehicleSim::instance().record(line(name, handle, "(not filled)"));
        return -1;
    }
    *out = VehicleSim::instance().withState(fill);
    // The unary plus promotes small integers to int; without it a uint8_t of 49 would be written
    // as the character 1. It also limits T to arithmetic-like types, so struct queries such as the
    // coding number are written out separately.
    VehicleSim::instance().record(line(name, handle, "=", +*out));
    return 0;
}

} // namespace

extern "C" {

int app_common_attach(app_common_handle_t* handle)
{
    return simrequest::attach("app_common_attach", Service::Common, handle, &s_client);
}

int app_common_register_callback(app_common_handle_t handle, int kind, app_common_callback_t callback, void* user_data)
{
    record("app_common_register_callback", handleText(handle), kind);
    if (!valid(handle) || !callback)
        return -1;
    // A second registration of the same function for a kind replaces the first.
    VehicleSim::instance().update([&](State& s) {
        for (CommonCallback& known : s.registrations.common) {
            if (known.kind == kind && known.callback == callback) {
                known.userData = user_data;
                return;
            }
        }
        // The kind is stored unchecked next to the generic pointer. It later decides to which
        // function type the pointer is cast back, so the caller must register a function of the
        // type that belongs to the kind.
        s.registrations.common.push_back({kind, callback, user_data});
    });
    return 0;
}

int app_common_set_car_lcd_off(app_common_handle_t handle, int brightness, int daynight, int accStatus)
{
    return request(line("app_common_set_car_lcd_off", handle, brightness, daynight, accStatus), handle,
                   [=](State& s) { s.lcd = {{brightness, daynight, accStatus}}; });
}

// The power-key status: 1 the key works, 0 it is disabled (the HMI sends 0 while it shields the key).
int app_common_set_powerkey_sts(app_common_handle_t handle, int sts)
{
    return request(line("app_common_set_powerkey_sts", handle, sts), handle, [sts](State& s) { s.powerKeySts = sts; });
}

int app_common_get_can_temperature(app_common_handle_t handle, double* celsius)
{
    return handleQuery("app_common_get_can_temperature", handle, celsius,
                       [](State& s) { return s.outsideTemperature; });
}

int app_common_get_can_info(app_common_handle_t handle, int* vehicleMode, int* canLanguage)
{
    if (!valid(handle) || !vehicleMode || !canLanguage) {
        record("app_common_get_can_info", handleText(handle), "(not filled)");
        return -1;
    }
    // One snapshot supplies both values, so they belong to the same moment even if the state
    // changes in between.
    State s = VehicleSim::instance().state();
    *vehicleMode = s.vehicleMode;
    *canLanguage = s.canLanguage;
    record("app_common_get_can_info", handleText(handle), "=", s.vehicleMode, s.canLanguage);
    return 0;
}

int app_common_set_time(app_common_handle_t handle, app_comm_time_t time, int flag)
{
    record("app_common_set_time", handleText(handle), int(time.year), int(time.month), int(time.day), int(time.hour),
           int(time.minute), flag);
    // The clock is touched only with a valid handle, because || stops at the first true operand. A
    // time that setClock refuses gives -1 as well; flag is recorded and has no other effect.
    if (!valid(handle) || !VehicleSim::instance().setClock(time.year, time.month, time.day, time.hour, time.minute))
        return -1;
    return 0;
}

// Answers with the raw clock as stored if one is set, otherwise with the host's time shifted by
// the stored offset.
int app_common_get_ipc_time(app_common_handle_t handle, app_comm_time_t* time)
{
    if (!valid(handle) || !time) {
        record("app_common_get_ipc_time", handleText(handle), "(not filled)");
        return -1;
    }
    app_comm_time_t raw{};
    bool rawSet = false;
    // All three values are read in one access, so the raw clock, its flag and the offset fit
    // together.
    const int64_t offset = VehicleSim::instance().withState([&raw, &rawSet](State& s) {
        raw = s.rawClock;
        rawSet = s.rawClockSet;
        return s.clockOffsetSeconds;
    });
    *time = app_comm_time_t{};
    if (rawSet) {
        *time = raw;
    } else {
        // The offset is in seconds: 3600 reports a time one hour ahead of the host.
        time_t now = std::time(nullptr) + offset;
        struct tm local{};
        // localtime_r fills the caller's struct, whereas localtime shares a static one that calls
        // on several threads could overwrite.
        localtime_r(&now, &local);
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become 2024 and 3.
        time->year = static_cast<uint16_t>(local.tm_year + 1900);
        time->month = static_cast<uint8_t>(local.tm_mon + 1);
        time->day = static_cast<uint8_t>(local.tm_mday);
        time->hour = static_cast<uint8_t>(local.tm_hour);
        time->minute = static_cast<uint8_t>(local.tm_min);
    }
    record("app_common_get_ipc_time", handleText(handle), "=", int(time->year), int(time->month), int(time->day),
           int(time->hour), int(time->minute));
    return 0;
}

int app_common_set_time_form(app_common_handle_t handle, int mode)
{
    return request(line("app_common_set_time_form", handle, mode), handle, [mode](State& s) { s.timeForm = mode; });
}

int app_comm_set_media_information(app_common_handle_t handle, app_comm_media_information_t* info)
{
    // Checked ahead of request, because building the record line already reads the struct.
    if (!info) {
        record("app_comm_set_media_information", handleText(handle), "(null)");
        return -1;
    }
    // Of the struct just source_id reaches the state; the full bytes appear in the record as hex.
    return request(line("app_comm_set_media_information", handle, VehicleSim::hex(info, sizeof *info)), handle,
                   [info](State& s) { s.mediaSourceId = info->source_id; });
}

int app_common_line_diag_func(app_common_handle_t handle, int lineDiagId, app_comm_line_diag_data_t data)
{
    return request(line("app_common_line_diag_func", handle, lineDiagId, VehicleSim::hex(&data, sizeof data)), handle,
                   [lineDiagId, data](State& s) {
                       s.lineDiagId = lineDiagId;
                       s.lineDiag = data;
                   });
}

int app_common_set_language(app_common_handle_t handle, int languageType)
{
    return request(line("app_common_set_language", handle, languageType), handle,
                   [languageType](State& s) { s.language = languageType; });
}

int app_common_get_power_status(app_common_handle_t handle, uint8_t* status)
{
    return handleQuery("app_common_get_power_status", handle, status,
                       [](State& s) { return static_cast<uint8_t>(s.commPowerStatus); });
}

int app_common_get_coding_number(app_common_handle_t handle, app_com_coding_number_t* coding)
{
    if (!valid(handle) || !coding) {
        record("app_common_get_coding_number", handleText(handle), "(not filled)");
        return -1;
    }
    *coding = VehicleSim::instance().withState([](State& s) { return s.coding; });
    record("app_common_get_coding_number", handleText(handle), "=", VehicleSim::hex(coding, sizeof *coding));
    return 0;
}

int app_common_set_power_on_off(app_common_handle_t handle, int onOff)
{
    // Kept apart from poweredOn, which VehicleSim::power sets; this request does not change what
    // kiv_cas_get_last_power_status reports.
    return request(line("app_common_set_power_on_off", handle, onOff), handle, [onOff](State& s) { s.powerOnOff = onOff; });
}

int app_common_set_voice_control_skylight(app_common_handle_t handle, app_comm_sky_light_t requestState)
{
    // The sunroof follows a voice request at once: 2 opens it (status 5, 5), 4 closes it (1, 1).
    return request(line("app_common_set_voice_control_skylight", handle, requestState.sts1, requestState.sts2), handle,
                   [requestState](State& s) {
                       // Only sts1 decides. Other values leave the sunroof as it is, though the
                       // request is recorded and still returns 0.
                       if (requestState.sts1 == 2)
                           s.sunroof = {5, 5};
                       else if (requestState.sts1 == 4)
                           s.sunroof = {1, 1};
                   });
}

int app_common_get_sky_light_status(app_common_handle_t handle, app_comm_sky_light_t* status)
{
    if (!valid(handle) || !status) {
        record("app_common_get_sky_light_status", handleText(handle), "(not filled)");
        return -1;
    }
    *status = VehicleSim::instance().withState([](State& s) { return s.sunroof; });
    record("app_common_get_sky_light_status", handleText(handle), "=", status->sts1, status->sts2);
    return 0;
}

int app_common_get_wlc_relevance_information(app_common_handle_t handle, app_com_wlc_st_sysinfo_sts_t* state)
{
    return handleQuery("app_common_get_wlc_relevance_information", handle, state, [](State& s) { return s.wlcState; });
}

int app_common_get_back_car_r_status(app_common_handle_t handle, app_com_back_car_r_status_t* status)
{
    // Reads the gear status set by VehicleSim::gearR, not the camera's reverseStatus, so gearR(2)
    // is reported here as 2 while the camera holds 1.
    return handleQuery("app_common_get_back_car_r_status", handle, status, [](State& s) { return s.gearR; });
}

// Stores the flag and, when it is 1 and a position is known, sends that position to the GPS
// callbacks. The result covers the request alone; the delivery is posted and its outcome is not
// reported.
int app_common_set_longitude_and_latitude_get_from_gps(app_common_handle_t handle, int flag)
{
    int result = request(line("app_common_set_longitude_and_latitude_get_from_gps", handle, flag), handle,
                         [flag](State& s) { s.gpsHandover = flag; });
    // Turning the hand-over on delivers the position the vehicle knows, as a fresh one would be.
    State s = VehicleSim::instance().state();
    // result is tested so that a refused handle triggers no delivery; without gpsValid there is no
    // position to send.
    if (result == 0 && flag == 1 && s.gpsValid) {
        // Built with an explicit length because a completely filled field has no terminating zero.
        std::string latitude(s.gps.latitude, sizeof s.gps.latitude);
        std::string longitude(s.gps.longitude, sizeof s.gps.longitude);
        // The strings are captured by value, as the snapshot s may be gone when the task runs.
        // c_str() then cuts each at its first zero, dropping the padding, so gps receives the
        // original text and its length check passes.
        VehicleSim::instance().post(Service::Common, [latitude, longitude] {
            VehicleSim::instance().gps(latitude.c_str(), longitude.c_str());
        });
    }
    return result;
}

} // extern "C"
