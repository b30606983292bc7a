/*
 * Keeps the simulated vehicle's state and the log of requests, and runs one thread for each
 * simulated platform service. instance() builds the object first and then the IPC peers and the
 * control server, which both work on it; shutdown() stops those two before the service threads.
 * m_lock guards the state, the log and the held source answers, and m_changed wakes
 * waitForRequest(). Work for a service goes through post(), which returns at once, or deliver(),
 * which waits for the result; waitIdle() and reset() bring the threads to rest.
 */
#include "VehicleSim.h"

#include "ControlServer.h"
#include "IpcPeers.h"
#include "IpcRecords.h"
#include "ServiceThread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include <unistd.h>

using namespace vehiclesim;

namespace {

constexpr size_t MaxRequests = 20000;
// The log is also bounded by its size: IPC frames are logged whole, in hex.
constexpr size_t MaxRequestBytes = 16u << 20;
// Limits the wait in deliver(), and the wait for each thread in reset(). A task that takes longer
// is not cancelled.
constexpr std::chrono::milliseconds DeliveryTimeout(5000);

// Set as soon as the object exists, so that the exit handler can find the simulator without
// creating one.
std::atomic<VehicleSim*> s_instance{nullptr};

// A variable that is set but empty counts as not set.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// The user id keeps the sockets of two users apart in the shared /tmp folder.
std::string defaultSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/vehicle-sim.sock";
    return "/tmp/vehicle-sim-" + std::to_string(getuid()) + ".sock";
}

const char* procStateName(ProcState procState)
{
    switch (procState) {
    case ProcState::Running: return "running";
    case ProcState::Stopped: return "stopped";
    case ProcState::Fail: return "fail";
    }
    return "?";
}

// A name from a peer as it may stand in a key=value line: bytes outside visible ASCII, "=" and
// "\\" as \xHH, so that no name breaks the framing of the state answer.
std::string escapedName(const std::string& name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would give a negative index into digits. A space, 0x20,
    // comes out as \x20.
    for (unsigned char c : name) {
        if (c > 0x20 && c < 0x7f && c != '=' && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

// Reads a fixed-size field that need not end in a zero byte: copying stops at the first zero or
// after length characters.
std::string text(const char* chars, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length && chars[i]; ++i)
        out += chars[i];
    return out;
}

} // namespace

namespace vehiclesim {

// Indexed by the numeric value of Service, so the order has to follow that enum. The names also
// appear in the thread names and in the attach lines of the state answer.
static const char* const ServiceNames[ServiceCount] = {"process", "source", "sound", "common",
                                                       "anim", "v4l", "core_rpc", "media_hub"};

const char* serviceName(Service service)
{
    return ServiceNames[static_cast<int>(service)];
}

// The match is exact, and *service is left untouched when the name is unknown.
bool serviceFromName(const std::string& name, Service* service)
{
    for (int i = 0; i < ServiceCount; ++i) {
        if (name == ServiceNames[i]) {
            *service = static_cast<Service>(i);
            return true;
        }
    }
    return false;
}

} // namespace vehiclesim

// Stops the simulator's threads when the process ends, before the libraries go away.
struct VehicleSimShutdown {
    ~VehicleSimShutdown()
    {
        // The pointer is null when the simulator was never used in this process, and then there is
        // nothing to stop.
        if (VehicleSim* sim = s_instance.load())
            sim->shutdown();
    }
};
static VehicleSimShutdown s_shutdown;

VehicleSim& VehicleSim::instance()
{
    // Initialised once, with concurrent first callers waiting until both servers are up. The
    // object is held by a plain pointer and not destroyed at exit, so code still running then does
    // not meet a dead object; s_shutdown stops the threads instead.
    static VehicleSim* sim = [] {
        auto* created = new VehicleSim();
        s_instance = created;
        // The peers receive the object itself, since calling instance() from here would re-enter
        // the unfinished initialisation. They come before the control server, so m_peers is set by
        // the time a control command can arrive.
        created->m_peers = std::make_unique<IpcPeers>(*created, created->m_ipcDir);
        created->m_control = std::make_unique<ControlServer>(*created, created->m_socketPath);
        return created;
    }();
    return *sim;
}

VehicleSim::VehicleSim()
    : m_socketPath(envOr("VEHICLE_SIM_SOCKET", defaultSocketPath()))
    , m_ipcDir(envOr("HMI_IPC_DIR", "/tmp/hmi-ipc-" + std::to_string(getuid())))
{
    for (int i = 0; i < ServiceCount; ++i)
        m_threads[i] = std::make_unique<ServiceThread>(std::string("sim-") + ServiceNames[i]);
}

void VehicleSim::shutdown()
{
    // Only the first caller does the work. A second one returns at once, possibly before the
    // threads have stopped.
    if (m_down.exchange(true))
        return;
    // The control server and the peers take input from outside, so they end before the service
    // threads do.
    if (m_control)
        m_control->stop();
    if (m_peers)
        m_peers->stop();
    for (auto& thread : m_threads)
        thread->stop();
}

std::string VehicleSim::controlSocketPath() const
{
    return m_socketPath;
}

std::string VehicleSim::ipcDir() const
{
    return m_ipcDir;
}

// Hands out a copy, so the caller reads one consistent moment without holding the lock.
State VehicleSim::state() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

// The change runs with m_lock held and must not call methods that take it, such as record() or
// state(): the mutex is not recursive and the thread would block on itself.
void VehicleSim::update(const std::function<void(State&)>& change)
{
    std::lock_guard<std::mutex> guard(m_lock);
    change(m_state);
}

// Stores the distance to the real clock rather than the time itself, so the simulated clock keeps
// running. A time one hour ahead gives an offset of 3600 seconds.
bool VehicleSim::setClock(int year, int month, int day, int hour, int minute)
{
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23
        || minute < 0 || minute > 59)
        return false;
    struct tm wanted{};
    wanted.tm_year = year - 1900;
    wanted.tm_mon = month - 1;
    wanted.tm_mday = day;
    wanted.tm_hour = hour;
    wanted.tm_min = minute;
    // Lets mktime() work out whether daylight saving applies on that date.
    wanted.tm_isdst = -1;
    time_t at = mktime(&wanted);
    // mktime() rolls impossible dates over instead of failing: 31 February 2023 becomes 3 March,
    // and the changed day gives it away.
    if (at == static_cast<time_t>(-1) || wanted.tm_mday != day) // 31 February and the like
        return false;
    int64_t offset = static_cast<int64_t>(at) - static_cast<int64_t>(std::time(nullptr));
    update([offset](State& s) {
        s.clockOffsetSeconds = offset;
        // Ends a raw clock set earlier, which would otherwise still take precedence in
        // stateLines().
        s.rawClockSet = false;
    });
    return true;
}

// Takes any values that fit the record's fields, even an impossible month 13, and stores them as
// they are. This clock stands still. The range check comes first because the casts below would
// turn 256 into 0.
bool VehicleSim::setRawClock(int year, int month, int day, int hour, int minute)
{
    auto byte = [](int v) { return v >= 0 && v <= 255; };
    if (year < 0 || year > 65535 || !byte(month) || !byte(day) || !byte(hour) || !byte(minute))
        return false;
    app_comm_time_t raw{};
    raw.year = static_cast<uint16_t>(year);
    raw.month = static_cast<uint8_t>(month);
    raw.day = static_cast<uint8_t>(day);
    raw.hour = static_cast<uint8_t>(hour);
    raw.minute = static_cast<uint8_t>(minute);
    update([raw](State& s) {
        s.rawClock = raw;
        s.rawClockSet = true;
    });
    return true;
}

void VehicleSim::record(const std::string& line)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(line);
    m_requestBytes += line.size();
    // The oldest lines go first until both bounds hold. The newest line stays even if it alone
    // exceeds the byte limit, so a waiter can still see it.
    while (m_requests.size() > 1 && (m_requests.size() > MaxRequests || m_requestBytes > MaxRequestBytes)) {
        m_requestBytes -= m_requests.front().size();
        m_requests.pop_front();
    }
    m_changed.notify_all();
}

std::vector<std::string> VehicleSim::requests(size_t last) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A count of 0 asks for the whole log. With 10 lines and last = 3, copying starts at index 7.
    size_t first = last == 0 || last >= m_requests.size() ? 0 : m_requests.size() - last;
    return std::vector<std::string>(m_requests.begin() + first, m_requests.end());
}

bool VehicleSim::waitForRequest(const std::string& prefix, std::chrono::milliseconds timeout, std::string* line) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The log is searched before the first wait, so a line recorded earlier matches at once, and
    // the oldest match wins. A caller who wants a new occurrence has to clear the log before
    // triggering it. An empty prefix matches any line.
    bool found = m_changed.wait_for(guard, timeout, [&] {
        for (const std::string& request : m_requests) {
            if (request.compare(0, prefix.size(), prefix) == 0) {
                if (line)
                    *line = request;
                return true;
            }
        }
        return false;
    });
    return found;
}

void VehicleSim::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
    m_requestBytes = 0;
}

// Empties all queues first, so that mostly tasks already running are left to wait for, and
// replaces the state last, so that what those tasks wrote is wiped too. If a thread is still busy
// after the timeout, the reset goes on regardless.
void VehicleSim::reset(bool keepRegistrations)
{
    for (auto& thread : m_threads)
        thread->clear();
    for (auto& thread : m_threads) {
        // When reset() is called from a service task, that thread is busy with this very call and
        // would wait for itself.
        if (!thread->isCurrent())
            thread->waitIdle(DeliveryTimeout);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    Registrations kept = m_state.registrations;
    m_state = State();
    if (keepRegistrations)
        m_state.registrations = kept;
    m_requests.clear();
    m_requestBytes = 0;
    m_sourceAnswersHeld = false;
    // Held answers are dropped without being run.
    m_heldSourceAnswers.clear();
}

void VehicleSim::holdSourceAnswers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sourceAnswersHeld = true;
}

void VehicleSim::releaseSourceAnswers()
{
    // The answers are moved out under the lock and posted after it is released, in the order in
    // which they were held.
    std::deque<std::function<void()>> held;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sourceAnswersHeld = false;
        held.swap(m_heldSourceAnswers);
    }
    for (auto& task : held)
        post(Service::Source, std::move(task));
}

size_t VehicleSim::heldSourceAnswers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_heldSourceAnswers.size();
}

// While answers are held only the task is kept, so its delay is lost and does not apply on
// release.
void VehicleSim::postSourceAnswer(std::function<void()> task, int delayMs)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_sourceAnswersHeld) {
            m_heldSourceAnswers.push_back(std::move(task));
            return;
        }
    }
    post(Service::Source, std::move(task), delayMs);
}

bool VehicleSim::waitIdle(std::chrono::milliseconds timeout)
{
    // A task may post further tasks on other services (a switch answer re-requesting a source),
    // so go round until one pass finds every thread idle at once.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool allIdle = true;
        for (auto& thread : m_threads) {
            // Worked out anew for each thread, so the timeout covers the whole call and not each
            // wait.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (thread->isCurrent())
                continue;
            // The probe with no timeout tells a thread that was idle already from one that had to
            // be waited for. In the second case its tasks may have given work to threads checked
            // earlier, so another round is needed.
            if (!thread->waitIdle(std::chrono::milliseconds(0))) {
                allIdle = false;
                if (!thread->waitIdle(left))
                    return false;
            }
        }
        if (allIdle)
            return true;
    }
}

std::thread::id VehicleSim::serviceThreadId(Service service) const
{
    return m_threads[static_cast<int>(service)]->id();
}

// A negative delay counts as none.
void VehicleSim::post(Service service, std::function<void()> task, int delayMs)
{
    m_threads[static_cast<int>(service)]->post(std::move(task), std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs));
}

// Runs the callback on the service's own thread and returns its result, or 0 when the simulator is
// shut down or the callback has not finished in time. Called from that same thread, it runs
// inline.
int VehicleSim::deliver(Service service, const std::function<int()>& deliverNow)
{
    if (m_down)
        return 0;
    // Shared, so that a delivery finishing after the timeout writes into live memory.
    auto reached = std::make_shared<std::atomic<int>>(0);
    m_threads[static_cast<int>(service)]->runAndWait([reached, deliverNow] { *reached = deliverNow(); },
                                                      DeliveryTimeout);
    return *reached;
}

void VehicleSim::acknowledge(bool power, bool value, bool ok)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The flag picks which of the two acknowledgements is overwritten; the other keeps its last
    // answer.
    Ack& ack = power ? m_state.powerAck : m_state.standbyAck;
    ack.received = true;
    ack.value = value;
    ack.ok = ok;
    m_changed.notify_all();
}

// Two upper-case digits per byte without separators: the bytes 0A FF give 0AFF.
std::string VehicleSim::hex(const void* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

// Logs the frame whatever its service, then decodes two window manager messages into the state.
// record() takes m_lock itself, so it has to be called before the lock is taken further down.
void VehicleSim::recordIpcFrame(int service, int messageId, const uint8_t* payload, size_t length)
{
    std::string line = "ipc " + std::to_string(service) + " " + std::to_string(messageId);
    if (length)
        line += " " + hex(payload, length);
    record(line);
    if (service != HMI_IPC_SERVICE_WINDOW_MANAGER)
        return;

    // Window layers: 13 slots of a 20-byte name and a layer code; 0xFF marks a slot left alone.
    constexpr size_t SlotSize = 21;
    constexpr size_t NameSize = 20;
    std::string stacking;
    // The exact length keeps the reads inside the payload: 13 slots of 21 bytes are 273, the last
    // slot starts at 252 and its layer code is byte 272.
    if (messageId == 1 && length == 13 * SlotSize) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (int slot = 0; slot < 13; ++slot) {
            const uint8_t* entry = payload + slot * SlotSize;
            if (entry[0] == 0xFF)
                continue;
            std::string name = text(reinterpret_cast<const char*>(entry), NameSize);
            // The state keeps the name as received; it is escaped only where it is printed.
            m_state.windowLayers[slot] = {name, entry[NameSize]};
            stacking += " " + escapedName(name) + "=" + std::to_string(entry[NameSize]);
        }
    } else if (messageId == 2 && length == NameSize + 16) {
        // The message is 36 bytes, a 20-byte name and four 4-byte words. A first byte of 0xFF
        // leaves the geometry as it was, and nothing is printed.
        if (payload[0] == 0xFF)
            return;
        std::string name = text(reinterpret_cast<const char*>(payload), NameSize);
        std::array<int, 4> rect{};
        for (int i = 0; i < 4; ++i) {
            const uint8_t* word = payload + NameSize + 4 * i;
            // Low byte first, as in the frame header; the cast to a signed type lets FF FF FF FF
            // come out as -1.
            rect[i] = static_cast<int32_t>(uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16
                                           | uint32_t(word[3]) << 24);
        }
        std::lock_guard<std::mutex> guard(m_lock);
        // Keyed by window name, so a later message for the same window replaces its rectangle.
        m_state.windowGeometry[name] = rect;
        stacking = " " + escapedName(name) + " at " + std::to_string(rect[0]) + "," + std::to_string(rect[1]) + " size "
            + std::to_string(rect[2]) + "x" + std::to_string(rect[3]);
    } else {
        return;
    }
    // The line says "no change" when all 13 slots were marked to be left alone. It is built whole
    // and written with one call, so that output from other threads does not split it.
    std::string out = "vehicle-sim: window manager:" + (stacking.empty() ? std::string(" no change") : stacking) + "\n";
    std::fputs(out.c_str(), stderr);
}

// Works on a snapshot, so the lines agree with each other and m_lock is not held during the
// formatting.
std::vector<std::string> VehicleSim::stateLines() const
{
    State s = state();
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& key, const std::string& value) { lines.push_back(key + "=" + value); };
    auto num = [](long long v) { return std::to_string(v); };

    add("source.base", num(s.baseSource));
    add("source.interrupt", num(s.interruptSource));
    add("source.last", num(s.lastSource));
    add("source.last_interrupt", num(s.lastIntSource));
    add("source.power", s.sourcePowerOn ? "on" : "off");
    add("source.camera_request", num(s.cameraRequest));
    add("source.cvbs", num(s.cvbsStatus));
    add("source.abox", num(s.aboxStatus));
    add("source.power_on_base", num(s.powerOnBaseSource));
    add("mix.navi", num(s.naviMix));
    add("mix.carplay", num(s.carplayMix));
    add("mix.androidauto", num(s.androidAutoMix));
    add("duck.carplay", num(s.carplayDuck));
    add("source.answers_scripted", num(static_cast<long long>(s.sourceAnswers.size())));
    static const std::pair<int, const char*> channels[] = {
        {SND_PARAM_ENT_VOL, "ent"},        {SND_PARAM_HFT_TALK_VOL, "hft_talk"},
        {SND_PARAM_AUDIO_TTS_VOL, "audiotts"}, {SND_PARAM_ICALL_ECALL_VOL, "icallecall"},
        {SND_PARAM_NAVI_TTS_VOL, "navitts"}, {SND_PARAM_BTA_VOL, "bta"},
        {SND_PARAM_CARPLAY_VR_VOL, "carplay_vr"}};
    for (const auto& channel : channels)
        add(std::string("volume.") + channel.second, num(s.volumes[channel.first]));
    add("mute", s.mute ? "1" : "0");
    add("beep", num(s.lastBeep));
    add("power.event", num(s.powerEvent));
    add("power", s.poweredOn ? "on" : "off");
    // Shows the value and then the ok flag, so 1,0 is a value of 1 that was answered with a
    // failure. It reads none until acknowledge() has been called.
    add("power.ack", s.powerAck.received ? num(s.powerAck.value) + "," + num(s.powerAck.ok) : "none");
    add("standby", s.standby ? "1" : "0");
    add("standby.ack", s.standbyAck.received ? num(s.standbyAck.value) + "," + num(s.standbyAck.ok) : "none");
    add("wakeup_factor", num(s.wakeupFactor));
    add("ignition", s.ignitionOn ? "on" : "off");
    add("voltage", num(s.voltage));
    add("high_temperature", num(s.highTemperature));
    char celsius[32];
    std::snprintf(celsius, sizeof celsius, "%g", s.outsideTemperature);
    add("outside_temperature", celsius);
    add("wlc", num(s.wlcState));
    add("gear_r", num(s.gearR));
    add("reverse", num(s.reverseStatus));
    add("abox_mute", num(s.aboxMute));
    // The coordinates are fixed-size character arrays, so text() is given their size as the limit.
    add("gps", s.gpsValid ? text(s.gps.latitude, sizeof s.gps.latitude) + " " + text(s.gps.longitude, sizeof s.gps.longitude)
                          : "none");
    add("gps.handover", num(s.gpsHandover));
    add("vehicle_mode", num(s.vehicleMode));
    add("can_language", num(s.canLanguage));
    add("comm_power_status", num(s.commPowerStatus));
    add("coding", hex(&s.coding, sizeof s.coding));
    time_t now = std::time(nullptr) + s.clockOffsetSeconds;
    struct tm local{};
    localtime_r(&now, &local);
    char clock[32];
    // Raw fields are printed as stored, without calendar rules. The longest result, 65535-255-255
    // 255:255:00 (raw), has 30 characters and fits the buffer with its terminator.
    if (s.rawClockSet)
        std::snprintf(clock, sizeof clock, "%d-%02d-%02d %02d:%02d:00 (raw)", s.rawClock.year, s.rawClock.month,
                      s.rawClock.day, s.rawClock.hour, s.rawClock.minute);
    else
        std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", &local);
    add("clock", clock);
    add("time_form", num(s.timeForm));
    add("language", num(s.language));
    // A negative value means that no setting has arrived, which is told apart from 0, disabled.
    add("powerkey", s.powerKeySts < 0 ? "none" : s.powerKeySts != 0 ? "enabled" : "disabled");
    add("power_request", num(s.powerOnOff));
    add("sunroof", num(s.sunroof.sts1) + "," + num(s.sunroof.sts2));
    add("display", s.lcd[0] < 0 ? "none" : num(s.lcd[0]) + "," + num(s.lcd[1]) + "," + num(s.lcd[2]));
    add("media_source", num(s.mediaSourceId));
    add("line_diag", s.lineDiagId < 0 ? "none" : num(s.lineDiagId) + "," + num(s.lineDiag.type));
    add("anim.opening_end_requests", num(s.openingEndRequests));
    for (const auto& proc : s.processes)
        add("proc." + proc.first, procStateName(proc.second));
    for (int i = 0; i < ServiceCount; ++i)
        add(std::string("attach.") + ServiceNames[i], s.attachNull[i] ? "null" : "ok");
    // The name is part of the key here, so an unescaped "=" in it would move the point where a
    // reader splits the line.
    for (const auto& layer : s.windowLayers)
        add("window." + std::to_string(layer.first) + "." + escapedName(layer.second.first), num(layer.second.second));
    for (const auto& geometry : s.windowGeometry)
        add("geometry." + escapedName(geometry.first), num(geometry.second[0]) + "," + num(geometry.second[1]) + ","
                + num(geometry.second[2]) + "," + num(geometry.second[3]));
    std::string kinds;
    for (const auto& callback : s.registrations.common)
        kinds += (kinds.empty() ? "" : ",") + num(callback.kind);
    add("registered.common", kinds.empty() ? "none" : kinds);
    add("registered.power", s.registrations.power ? "1" : "0");
    add("registered.source", s.registrations.source ? "1" : "0");
    add("registered.sound", num(static_cast<long long>(s.registrations.sound.size())));
    add("registered.anim", num(static_cast<long long>(s.registrations.anim.size())));
    add("registered.v4l", s.registrations.v4l ? "1" : "0");
    add("answer_delay_ms", num(s.answerDelayMs));
    add("proc_start_delay_ms", num(s.procStartDelayMs));
    add("ack_timeout_ms", num(s.ackTimeoutMs));
    return lines;
}
