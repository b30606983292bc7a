#ifndef VEHICLESIM_H
#define VEHICLESIM_H
// The simulated vehicle behind the platform C services (kiv_cas_, app_source_, app_sound_,
// app_common_, app_anim_, app_v4l_, core_rpc_, mh_). Tests drive it through this class; the
// control socket (ControlServer) drives it through command().

#include "app_anim.h"
#include "app_common.h"
#include "app_sound.h"
#include "app_source.h"
#include "app_v4l.h"
#include "kiv_app_service.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServiceThread;
class ControlServer;
class IpcPeers;

namespace vehiclesim {

// The platform services; each with a callback thread except CoreRpc and MediaHub.
enum class Service { Process, Source, Sound, Common, Anim, V4l, CoreRpc, MediaHub };
constexpr int ServiceCount = 8;
const char* serviceName(Service service);
bool serviceFromName(const std::string& name, Service* service);

enum class ProcState { Running, Stopped, Fail };

// How the next app_source_switch_mode is answered.
struct SourceAnswer {
    enum Kind { Ok, Fail, Elsewhere } kind = Ok;
    int elsewhereId = 0;
};

// Acknowledgement of a power or standby event, as the HMI sent it.
struct Ack {
    bool received = false;
    bool value = false; // is_power_on / is_stdby_in
    bool ok = false;
};

struct CommonCallback {
    int kind = 0;
    app_common_callback_t callback = nullptr;
    void* userData = nullptr;
};

struct AnimCallback {
    int signalId = 0;
    app_anim_callback_t callback = nullptr;
    void* userData = nullptr;
};

// Callbacks the HMI registered, by service.
struct Registrations {
    kiv_cas_power_callback_t power = nullptr;
    kiv_cas_signal_callback_t standbyIn = nullptr;
    kiv_cas_signal_callback_t mediaHubExit = nullptr;
    source_call_back_t source = nullptr;
    source_navi_mix_notice_hmi naviMix = nullptr;
    source_carplay_mix_notice_hmi carplayMix = nullptr;
    source_androidauto_mix_notice_hmi androidAutoMix = nullptr;
    std::map<int, snd_call_back_t> sound; // by client id
    std::vector<CommonCallback> common;
    std::vector<AnimCallback> anim;
    app_v4l_callback_t v4l = nullptr;
};

// The whole simulated vehicle. Plain data; VehicleSim guards it with one lock.
struct State {
    // Source service
    int baseSource = 1;
    int interruptSource = 0;
    int lastSource = 1;
    int lastIntSource = 0;
    int aboxStatus = 0;
    int powerOnBaseSource = -1;
    bool sourcePowerOn = false;
    int cameraRequest = -1; // last app_source_req_camera_on_off enable
    int cvbsStatus = 0;
    int naviMix = 1; // 0 mixing, 1 not (the platform's convention)
    int carplayMix = 1;
    int androidAutoMix = 1;
    int carplayDuck = 0;
    std::deque<SourceAnswer> sourceAnswers;

    // Sound service: volumes 0..30 by sound parameter, mute
    std::map<int, int> volumes{{SND_PARAM_NAVI_TTS_VOL, 10}, {SND_PARAM_AUDIO_TTS_VOL, 10},
                               {SND_PARAM_HFT_TALK_VOL, 10}, {SND_PARAM_ENT_VOL, 12},
                               {SND_PARAM_ICALL_ECALL_VOL, 10}, {SND_PARAM_BTA_VOL, 12},
                               {SND_PARAM_CARPLAY_VR_VOL, 10}};
    bool mute = false;
    int lastBeep = -1;
    bool soundAttached = false;

    // Process and power service
    std::map<std::string, ProcState> processes{{"core-app-service", ProcState::Stopped},
                                               {"app-sound", ProcState::Stopped},
                                               {"app-source", ProcState::Stopped},
                                               {"app-common", ProcState::Stopped},
                                               {"hmi-dashboard", ProcState::Stopped},
                                               {"app-v4l", ProcState::Running}};
    int powerEvent = 1;   // last power event delivered: 0 off, 1 on, 2 second off, 3 second on
    bool poweredOn = true;
    bool standby = false;
    int wakeupFactor = 0;
    Ack powerAck;
    Ack standbyAck;

    // Common service
    bool ignitionOn = true;
    int voltage = 0; // 0 normal, 1 high, 2 low
    int highTemperature = 0;
    double outsideTemperature = 20.0;
    int wlcState = 0;
    int gearR = 0;
    int aboxMute = 0;
    app_comm_gps_date_position_t gps{};
    bool gpsValid = false;
    int gpsHandover = 0;
    int vehicleMode = 0;
    int canLanguage = 1;
    int commPowerStatus = 1;
    app_com_coding_number_t coding{};
    int64_t clockOffsetSeconds = 0; // simulated clock = system clock + offset
    bool rawClockSet = false;       // a raw reading replaces the running clock until the next setClock
    app_comm_time_t rawClock{};
    int timeForm = -1;
    int language = -1;
    int powerKeySts = -1; // power-key status the HMI sent: 1 enabled, 0 disabled (shielded), -1 none
    int powerOnOff = -1;
    app_comm_sky_light_t sunroof{1, 1};
    std::array<int, 3> lcd{{-1, -1, -1}}; // brightness, day/night, ACC of the last display request
    int mediaSourceId = -1;
    int lineDiagId = -1;
    app_comm_line_diag_data_t lineDiag{};

    // Animation and camera services
    int openingEndRequests = 0;
    unsigned char reverseStatus = 0;

    // Windows the window manager was asked to stack: slot -> (name, layer code); geometry by name
    std::map<int, std::pair<std::string, int>> windowLayers;
    std::map<std::string, std::array<int, 4>> windowGeometry;

    // Scripted behaviour
    std::array<bool, ServiceCount> attachNull{};
    int answerDelayMs = 50;
    int procStartDelayMs = 100;
    int ackTimeoutMs = 3000;

    Registrations registrations;
};

} // namespace vehiclesim

// Thread-safe: every member may be called from any thread. Callbacks are delivered on the thread
// of their service, never with the state lock held.
class VehicleSim
{
public:
    static VehicleSim& instance();

    // --- Tests and control ---
    vehiclesim::State state() const;
    // key=value lines of the state, in a fixed order
    std::vector<std::string> stateLines() const;
    std::vector<std::string> requests(size_t last = 0) const;
    // Waits until a request starting with prefix is in the log; returns the first such line.
    bool waitForRequest(const std::string& prefix, std::chrono::milliseconds timeout, std::string* line = nullptr) const;
    void clearRequests();
    // Back to the start state: drops pending deliveries and scripts, clears the request log;
    // registrations are dropped too unless kept.
    void reset(bool keepRegistrations = false);
    // Waits until every service thread has delivered everything due or pending.
    bool waitIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    std::thread::id serviceThreadId(vehiclesim::Service service) const;
    // One line of the control protocol; returns the output lines, the last being "ok" or "error: ...".
    std::vector<std::string> command(const std::string& line);
    // Commands of the process the simulator runs in (the desktop host's screen commands), tried
    // for names the simulator does not know, on the control thread. The handler returns no lines
    // for a name it does not know either, else the lines command() returns; help lists usage.
    using ExtraCommands = std::function<std::vector<std::string>(const std::string& line)>;
    void setExtraCommands(ExtraCommands handler, std::vector<std::string> help);
    std::vector<std::string> extraHelp() const;
    std::string controlSocketPath() const;
    std::string ipcDir() const;

    // Injections. Each updates the state and delivers the service's callback on the service's
    // thread; it returns the number of callbacks reached (0: nothing registered) once they returned.
    int key(int type, int style, int keyState);
    int rotate(int direction, int value);
    int ignitionOff();
    int sleepOut();
    int voltage(int result);
    int highTemperature(int value);
    int outsideTemperature(double celsius);
    int wlc(int wlcState);
    int gearR(int status); // also moves the reverse camera: the V4L status follows the gear
    int aboxMute(int info);
    int gps(const std::string& latitude, const std::string& longitude);
    int lvds(int status);
    int reverse(int status); // the V4L service's event 2
    int anim(int signalId);
    int sourceEvent(int option, int source, int startEnd); // raw source callback
    int mixNotice(const std::string& which, int status);    // navi, carplay or androidauto
    int sound(int response, int result);                   // raw sound response
    int mediaHubExit();
    // Power and standby: deliver, then wait for the acknowledgement up to ackTimeoutMs.
    vehiclesim::Ack power(int status, int* delivered = nullptr);
    vehiclesim::Ack standby(int* delivered = nullptr);
    // Gesture records to the HMI's gesture server; false with the reason when it cannot be reached.
    bool gesture(int kind, int direction, int x, int y, std::string* error = nullptr);
    bool touchCheck(int type, std::string* error = nullptr);

    // Scripting
    // false when MaxSourceAnswers are already waiting: the answer is not queued
    bool scriptSourceAnswer(vehiclesim::SourceAnswer answer);
    static constexpr size_t MaxSourceAnswers = 256;
    void setProcessState(const std::string& name, vehiclesim::ProcState procState);
    void setAttachNull(vehiclesim::Service service, bool null);
    // Sets the simulated clock (local time, seconds 0); false for an impossible date or time.
    bool setClock(int year, int month, int day, int hour, int minute);
    // Makes the vehicle clock read exactly these values, unchecked (a faulty clock such as month 13);
    // false when a value does not fit the clock record.
    bool setRawClock(int year, int month, int day, int hour, int minute);
    // Any other state value (coding record, CAN values, delays, ...)
    void update(const std::function<void(vehiclesim::State&)>& change);
    // The source service's gate: while held, its answers (switch results, recoveries, mixing
    // notices) wait here instead of being delivered, until releaseSourceAnswers() sends them on,
    // in order and at once. reset() opens the gate and drops what it held.
    void holdSourceAnswers();
    void releaseSourceAnswers();
    size_t heldSourceAnswers() const;

    // --- Service side, used by the platform C functions ---
    template <typename F> auto withState(F&& f) -> decltype(f(std::declval<vehiclesim::State&>()))
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return f(m_state);
    }
    void record(const std::string& line);
    void post(vehiclesim::Service service, std::function<void()> task, int delayMs = 0);
    // An answer of the source service: posted after delayMs, or held while the gate is shut.
    void postSourceAnswer(std::function<void()> task, int delayMs);
    void acknowledge(bool power, bool value, bool ok);
    void recordIpcFrame(int service, int messageId, const uint8_t* payload, size_t length);
    static std::string hex(const void* data, size_t length);

private:
    VehicleSim();
    ~VehicleSim() = delete; // lives until the process ends; shutdown() stops its threads
    friend struct VehicleSimShutdown;
    void shutdown();
    // Runs deliver on the service's thread and waits for it (inline when already there).
    int deliver(vehiclesim::Service service, const std::function<int()>& deliver);
    int deliverCommon(int kind, const std::function<void(const vehiclesim::CommonCallback&)>& call);
    vehiclesim::Ack deliverAndWaitAck(bool power, int status, int* delivered);
    bool sendGestureRecord(int kind, int direction, int x, int y, bool touchCheck, int touchType, std::string* error);

    const std::string m_socketPath;
    const std::string m_ipcDir;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed; // request log grew, an acknowledgement arrived
    vehiclesim::State m_state;
    std::deque<std::string> m_requests;
    size_t m_requestBytes = 0; // of the lines in m_requests
    bool m_sourceAnswersHeld = false;
    std::deque<std::function<void()>> m_heldSourceAnswers;
    std::array<std::unique_ptr<ServiceThread>, vehiclesim::ServiceCount> m_threads;
    std::unique_ptr<IpcPeers> m_peers;
    std::unique_ptr<ControlServer> m_control;
    std::atomic<bool> m_down{false};
    mutable std::mutex m_extraLock; // guards the two below
    std::shared_ptr<const ExtraCommands> m_extra;
    std::vector<std::string> m_extraHelp;
};

#endif
