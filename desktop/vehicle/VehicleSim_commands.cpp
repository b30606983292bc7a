// The control protocol: one command per line, answered by output lines and a last line "ok" or
// "error: <why>". docs/vehicle-simulator.md describes every command.
#include "VehicleSim.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace vehiclesim;

namespace {

using Args = std::vector<std::string>;
using Out = std::vector<std::string>;

// A failed command: its message becomes the "error: " line.
struct Failure {
    // Text without the "error: " prefix, which command() adds when it catches the Failure.
    std::string why;
};

// Turns one word into an int or throws a Failure that names the argument by what. Base 0 lets
// strtol read decimal, 0x hex and leading-zero octal, so "0x10" gives 16, "010" gives 8 and "08"
// is refused. Both limits are inclusive, and the message states them only when the caller narrowed
// the range.
int toInt(const std::string& text, const char* what, long low = INT_MIN, long high = INT_MAX)
{
    // strtol sets errno on overflow but never clears it, so a leftover ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    // On overflow strtol returns the nearest long. Where long is as wide as int, that value would
    // pass the range test, so ERANGE is tested too.
    long value = std::strtol(text.c_str(), &end, 0);
    // The whole word: a zero byte inside it must not end the number early.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || value < low || value > high)
        throw Failure{std::string(what) + " must be an integer" +
                      (low != INT_MIN || high != INT_MAX ? " in " + std::to_string(low) + ".." + std::to_string(high) : "") +
                      ", not \"" + text + "\""};
    // Lossless, because the default limits are those of int and the callers only narrow them.
    return static_cast<int>(value);
}

// Like toInt, the whole word must be used up. strtod also reads "nan" and "inf" and returns an
// infinity on overflow, and isfinite() refuses all of these without a look at errno.
double toDouble(const std::string& text, const char* what)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw Failure{std::string(what) + " must be a number, not \"" + text + "\""};
    return value;
}

// A missing callback is no failure: the line is added, nothing is thrown, and the command still
// ends with "ok".
void delivered(int reached, Out& out)
{
    if (reached == 0)
        out.push_back("not delivered: no callback registered");
}

// Reports a power or standby event in one of three ways: nobody registered (a note, then "ok"), no
// acknowledgement in time (a Failure), or the acknowledgement itself. timeoutMs only words the
// message, since the wait is already over.
void acked(const char* event, const Ack& ack, int reached, int timeoutMs, Out& out)
{
    // Tested before ack.received: with no callback reached, an unset acknowledgement would
    // otherwise be reported as a timeout.
    if (reached == 0) {
        out.push_back("not delivered: no callback registered");
        return;
    }
    if (!ack.received)
        throw Failure{std::string(event) + " not acknowledged within " + std::to_string(timeoutMs) + " ms"};
    // The flags print as 0 or 1, as in "ack power value=1 ok=0". An acknowledgement with ok=0
    // still ends the command with "ok", because the HMI's answer is reported and not judged.
    out.push_back(std::string("ack ") + event + " value=" + std::to_string(ack.value) + " ok=" + std::to_string(ack.ok));
}

// Decodes exactly size bytes, two digits each in either case, so "1f" becomes 31. On false, out
// may already be partly written, so pass a scratch buffer.
bool fromHex(const std::string& text, uint8_t* out, size_t size)
{
    if (text.size() != size * 2)
        return false;
    for (size_t i = 0; i < size; ++i) {
        // The closing zero stops strtol after these two digits, otherwise it would read on into
        // the following ones.
        char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        char* end = nullptr;
        long byte = std::strtol(pair, &end, 16);
        // strtol stops at the first character that is no hex digit, so "1g" leaves end on the g.
        // It would accept a sign, though, and read "-1" as a byte, hence the extra tests.
        if (*end != '\0' || pair[0] == '-' || pair[0] == '+')
            return false;
        out[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

// a[0] is the key and the values follow it. The command table admits one to five values for set,
// and each key then checks its own count. Values are parsed before the simulator is called, so a
// bad word throws with the state unchanged.
void setValue(VehicleSim& sim, const Args& a)
{
    const std::string& key = a[0];
    // a also holds the key, hence count + 1.
    auto need = [&a](size_t count) {
        if (a.size() != count + 1)
            throw Failure{"set " + a[0] + " takes " + std::to_string(count) + " value(s)"};
    };
    // Keys that map straight to an int member of State; a further one needs just a row here. A
    // name ending in _ms also gets the delay limits below. The bool members mute and poweredOn
    // cannot be listed and have their own branches.
    static const std::map<std::string, int State::*> plain = {
        {"source.last", &State::lastSource},
        {"source.last_interrupt", &State::lastIntSource},
        {"source.abox", &State::aboxStatus},
        {"wakeup_factor", &State::wakeupFactor},
        {"vehicle_mode", &State::vehicleMode},
        {"can_language", &State::canLanguage},
        {"comm_power_status", &State::commPowerStatus},
        {"answer_delay_ms", &State::answerDelayMs},
        {"proc_start_delay_ms", &State::procStartDelayMs},
        {"ack_timeout_ms", &State::ackTimeoutMs}};
    // The value is the sound parameter that indexes State::volumes.
    static const std::map<std::string, int> channels = {
        {"volume.ent", SND_PARAM_ENT_VOL},        {"volume.hft_talk", SND_PARAM_HFT_TALK_VOL},
        {"volume.audiotts", SND_PARAM_AUDIO_TTS_VOL}, {"volume.icallecall", SND_PARAM_ICALL_ECALL_VOL},
        {"volume.navitts", SND_PARAM_NAVI_TTS_VOL}, {"volume.bta", SND_PARAM_BTA_VOL},
        {"volume.carplay_vr", SND_PARAM_CARPLAY_VR_VOL}};
    if (auto it = plain.find(key); it != plain.end()) {
        need(1);
        // The suffix picks the range: answer_delay_ms must lie in 0..600000 (ten minutes), while
        // wakeup_factor takes any int. The length test keeps size() - 3 from wrapping below zero.
        bool delay = key.size() > 3 && key.compare(key.size() - 3, 3, "_ms") == 0;
        int value = delay ? toInt(a[1], key.c_str(), 0, 600000) : toInt(a[1], key.c_str());
        sim.update([member = it->second, value](State& s) { s.*member = value; });
    } else if (auto channel = channels.find(key); channel != channels.end()) {
        need(1);
        int value = toInt(a[1], key.c_str(), 0, 30);
        sim.update([parameter = channel->second, value](State& s) { s.volumes[parameter] = value; });
    } else if (key == "power") {
        need(1);
        if (a[1] != "on" && a[1] != "off")
            throw Failure{"set power takes on or off"};
        // Changes only the poweredOn flag. The power event and its acknowledgement belong to the
        // power command.
        sim.update([on = a[1] == "on"](State& s) { s.poweredOn = on; });
    } else if (key == "mute") {
        need(1);
        int value = toInt(a[1], "mute", 0, 1);
        sim.update([value](State& s) { s.mute = value == 1; });
    } else if (key == "sunroof") {
        need(2);
        app_comm_sky_light_t sunroof{toInt(a[1], "sunroof"), toInt(a[2], "sunroof")};
        sim.update([sunroof](State& s) { s.sunroof = sunroof; });
    } else if (key == "clock" && a.size() == 6) {
        // A raw reading, unchecked: lets a faulty vehicle clock (month 13, day 0) be played.
        sim.setRawClock(toInt(a[1], "year", 0, 65535), toInt(a[2], "month", 0, 255), toInt(a[3], "day", 0, 255),
                        toInt(a[4], "hour", 0, 255), toInt(a[5], "minute", 0, 255));
    } else if (key == "clock") {
        // Five values were handled by the branch above, so any other count than two ends here:
        // three values give "set clock takes 2 value(s)".
        need(2);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        // Catches trailing text: "2024-05-01x" fills it and sscanf returns 4 instead of 3.
        char end = 0;
        // setClock() runs only when both words have parsed, and itself refuses impossible dates.
        // Unlike toInt, %d reads decimal only, so "08" is a valid month here.
        if (std::sscanf(a[1].c_str(), "%d-%d-%d%c", &year, &month, &day, &end) != 3
            || std::sscanf(a[2].c_str(), "%d:%d%c", &hour, &minute, &end) != 2
            || !sim.setClock(year, month, day, hour, minute))
            throw Failure{"clock takes YYYY-MM-DD HH:MM"};
    } else if (key == "coding") {
        need(1);
        // A local record, so that a word with a bad digit halfway leaves the coding in the state
        // untouched.
        app_com_coding_number_t coding{};
        if (!fromHex(a[1], coding.data, sizeof coding.data))
            throw Failure{"coding takes 48 hex digits (24 bytes)"};
        sim.update([coding](State& s) { s.coding = coding; });
    } else {
        throw Failure{"unknown key \"" + key + "\" (see help)"};
    }
}

// One row of the command table. run gets the words after the command name, so a[0] is the first
// argument. It is a plain function pointer, so the lambdas cannot capture and receive everything
// as parameters.
struct Command {
    const char* name;
    // Shown by help, and as the error when the number of words is wrong.
    const char* usage;
    const char* effect;
    // Both limits are inclusive and checked before run, which may therefore index a up to minArgs
    // - 1 without a test.
    size_t minArgs;
    size_t maxArgs;
    void (*run)(VehicleSim& sim, const Args& a, Out& out);
};

// command() searches this in order, and help prints it in the same order.
const std::vector<Command> Commands = {
    {"key", "key TYPE STYLE STATE", "key press record to the common service's key callback (kind 0)", 3, 3,
     [](VehicleSim& sim, const Args& a, Out& out) {
         // All words are converted before key() is entered, so a bad one injects nothing.
         delivered(sim.key(toInt(a[0], "TYPE"), toInt(a[1], "STYLE"), toInt(a[2], "STATE")), out);
     }},
    {"rotate", "rotate DIR VALUE", "encoder turn (kind 1); VALUE is one byte, 0..255", 2, 2,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.rotate(toInt(a[0], "DIR"), toInt(a[1], "VALUE", 0, 255)), out); }},
    {"power", "power STATUS", "power event (0 off, 1 on, 2 second off, 3 second on); waits for the acknowledgement", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) {
         int reached = 0;
         // Blocks the calling thread until the acknowledgement arrives or ackTimeoutMs has passed.
         // reached tells a missing callback from a missing answer.
         Ack ack = sim.power(toInt(a[0], "STATUS"), &reached);
         acked("power", ack, reached, sim.state().ackTimeoutMs, out);
     }},
    {"standby", "standby", "standby-in event; waits for the acknowledgement", 0, 0,
     [](VehicleSim& sim, const Args&, Out& out) {
         int reached = 0;
         Ack ack = sim.standby(&reached);
         acked("standby", ack, reached, sim.state().ackTimeoutMs, out);
     }},
    {"ignoff", "ignoff", "ignition off (kind 19)", 0, 0,
     [](VehicleSim& sim, const Args&, Out& out) { delivered(sim.ignitionOff(), out); }},
    {"sleepout", "sleepout", "sleep-out (kind 20); ignition on again, out of standby", 0, 0,
     [](VehicleSim& sim, const Args&, Out& out) { delivered(sim.sleepOut(), out); }},
    {"voltage", "voltage RESULT", "supply-voltage check (kind 29): 0 normal, 1 high, 2 low", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.voltage(toInt(a[0], "RESULT")), out); }},
    {"hightemp", "hightemp VALUE", "high-temperature warning (kind 9): 1 warning, 0 none", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.highTemperature(toInt(a[0], "VALUE")), out); }},
    {"outsidetemp", "outsidetemp CELSIUS", "outside temperature (kind 15), also what the temperature query reads", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.outsideTemperature(toDouble(a[0], "CELSIUS")), out); }},
    {"wlc", "wlc STATE", "wireless-charger state (kind 56), also what the charger query reads", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.wlc(toInt(a[0], "STATE")), out); }},
    {"gear-r", "gear-r STATUS", "reverse-gear status (kind 58); the reverse camera follows (0 off, else on)", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.gearR(toInt(a[0], "STATUS")), out); }},
    {"abox-mute", "abox-mute INFO", "A-box mute request (kind 67): 0 unmute, 1 mute", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.aboxMute(toInt(a[0], "INFO")), out); }},
    {"gps", "gps LAT_TEXT LON_TEXT", "GPS position (kind 59): latitude 2 degree digits and 9 characters of minutes (3958.500000), longitude 3 and 9 (11623.000000); at most 13 and 14 characters", 2, 2,
     [](VehicleSim& sim, const Args& a, Out& out) {
         // Only the length is checked. gps() returns just a count of callbacks, so a text that is
         // too long has to be reported from here.
         if (a[0].size() > 13 || a[1].size() > 14)
             throw Failure{"latitude takes at most 13 characters, longitude at most 14"};
         delivered(sim.gps(a[0], a[1]), out);
     }},
    {"lvds", "lvds STATUS", "LVDS link status (kind 49): 0 or 1", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.lvds(toInt(a[0], "STATUS")), out); }},
    {"reverse", "reverse STATUS", "reverse camera status, the V4L service's event 2 (0 off, 1 and 2 on); 0..255", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.reverse(toInt(a[0], "STATUS", 0, 255)), out); }},
    {"anim", "anim opening|warning", "end of the opening (signal 0) or warning (signal 1) animation", 1, 1,
     [](VehicleSim& sim, const Args& a, Out& out) {
         if (a[0] != "opening" && a[0] != "warning")
             throw Failure{"anim takes opening or warning"};
         // The test above leaves warning as the only other word.
         delivered(sim.anim(a[0] == "opening" ? APP_ANIM_SIGNAL_OPENING_END : APP_ANIM_SIGNAL_WARNING_END), out);
     }},
    {"source-answer", "source-answer ok | source-answer fail | source-answer elsewhere ID", "how the next switch request is answered (queued, one per request; default ok)", 1, 2,
     [](VehicleSim& sim, const Args& a, Out&) {
         SourceAnswer answer;
         // The table admits one or two words for every form, so each form tests its exact count:
         // "ok 5" and "elsewhere" without an ID both fail.
         if (a[0] == "ok" && a.size() == 1)
             answer.kind = SourceAnswer::Ok;
         else if (a[0] == "fail" && a.size() == 1)
             answer.kind = SourceAnswer::Fail;
         else if (a[0] == "elsewhere" && a.size() == 2) {
             answer.kind = SourceAnswer::Elsewhere;
             answer.elsewhereId = toInt(a[1], "ID");
         } else
             throw Failure{"source-answer takes ok, fail or elsewhere ID"};
         // A refused answer is not queued, so those already waiting are unchanged.
         if (!sim.scriptSourceAnswer(answer))
             throw Failure{"already " + std::to_string(VehicleSim::MaxSourceAnswers) + " answers waiting"};
     }},
    {"source-event", "source-event OPTION SOURCE ENABLE", "raw source callback (option, source, start_end)", 3, 3,
     [](VehicleSim& sim, const Args& a, Out& out) {
         delivered(sim.sourceEvent(toInt(a[0], "OPTION"), toInt(a[1], "SOURCE"), toInt(a[2], "ENABLE")), out);
     }},
    {"mix", "mix navi|carplay|androidauto STATUS", "mixing notification of the source service", 2, 2,
     [](VehicleSim& sim, const Args& a, Out& out) {
         // Checked here because the count from mixNotice() could not tell a wrong name from a
         // missing callback.
         if (a[0] != "navi" && a[0] != "carplay" && a[0] != "androidauto")
             throw Failure{"mix takes navi, carplay or androidauto"};
         delivered(sim.mixNotice(a[0], toInt(a[1], "STATUS")), out);
     }},
    {"sound", "sound RESPONSE RESULT", "raw response of the sound service", 2, 2,
     [](VehicleSim& sim, const Args& a, Out& out) { delivered(sim.sound(toInt(a[0], "RESPONSE"), toInt(a[1], "RESULT")), out); }},
    {"mh-exit", "mh-exit", "media hub exit signal of the process service", 0, 0,
     [](VehicleSim& sim, const Args&, Out& out) { delivered(sim.mediaHubExit(), out); }},
    {"proc", "proc NAME running|stopped|fail", "process state: running (already up), stopped (starts on request), fail (start reports failure)", 2, 2,
     [](VehicleSim& sim, const Args& a, Out&) {
         // Needs no start value: each branch below assigns it or throws.
         ProcState procState;
         if (a[1] == "running")
             procState = ProcState::Running;
         else if (a[1] == "stopped")
             procState = ProcState::Stopped;
         else if (a[1] == "fail")
             procState = ProcState::Fail;
         else
             throw Failure{"proc takes running, stopped or fail"};
         sim.setProcessState(a[0], procState);
     }},
    {"attach", "attach SERVICE ok|null", "attach calls of source, sound, common, anim, v4l, core_rpc or media_hub give a null handle", 2, 2,
     [](VehicleSim& sim, const Args& a, Out&) {
         Service service;
         // service is read only after a successful lookup. Process is refused because attach does
         // not cover it.
         if (!serviceFromName(a[0], &service) || service == Service::Process)
             throw Failure{"unknown service \"" + a[0] + "\""};
         if (a[1] != "ok" && a[1] != "null")
             throw Failure{"attach takes ok or null"};
         sim.setAttachNull(service, a[1] == "null");
     }},
    {"gesture", "gesture KIND DIR X Y", "gesture record to GESTURE_TO_HMI_SERVICE (kind 1 single, 4 corner, 5 two fingers; dir 1 left, 2 right, 3 up, 4 down)", 4, 4,
     [](VehicleSim& sim, const Args& a, Out&) {
         // Filled with the reason on failure. There is no callback count, because the record goes
         // to the HMI's gesture server and not to a registered callback.
         std::string error;
         if (!sim.gesture(toInt(a[0], "KIND"), toInt(a[1], "DIR"), toInt(a[2], "X"), toInt(a[3], "Y"), &error))
             throw Failure{error};
     }},
    {"touchcheck", "touchcheck TYPE", "touch-check record to GESTURE_TO_HMI_SERVICE (1 touch down, 3 released)", 1, 1,
     [](VehicleSim& sim, const Args& a, Out&) {
         std::string error;
         if (!sim.touchCheck(toInt(a[0], "TYPE"), &error))
             throw Failure{error};
     }},
    {"set", "set KEY VALUE...", "set a state value: source.last, source.last_interrupt, source.abox, volume.CHANNEL, mute, power on|off, wakeup_factor, vehicle_mode, can_language, comm_power_status, sunroof A B, clock YYYY-MM-DD HH:MM, clock Y M D h m (a raw reading, unchecked), coding HEX48, answer_delay_ms, proc_start_delay_ms, ack_timeout_ms", 2, 6,
     [](VehicleSim& sim, const Args& a, Out&) { setValue(sim, a); }},
    {"state", "state", "the simulated state as key=value lines", 0, 0,
     [](VehicleSim& sim, const Args&, Out& out) {
         for (const std::string& line : sim.stateLines())
             out.push_back(line);
     }},
    {"requests", "requests [N]", "the last N (default all) platform calls and IPC frames, oldest first", 0, 1,
     [](VehicleSim& sim, const Args& a, Out& out) {
         // requests() takes 0 as all lines, so an explicit N starts at 1; "requests 0" is an error
         // and does not list everything.
         size_t last = a.empty() ? 0 : static_cast<size_t>(toInt(a[0], "N", 1));
         for (const std::string& line : sim.requests(last))
             out.push_back(line);
     }},
    {"clear", "clear", "empty the request log", 0, 0, [](VehicleSim& sim, const Args&, Out&) { sim.clearRequests(); }},
    {"reset", "reset", "state, scripts and request log back to the start; registered callbacks stay", 0, 0,
     [](VehicleSim& sim, const Args&, Out&) { sim.reset(true); }},
    {"help", "help", "this list", 0, 0,
     [](VehicleSim& sim, const Args&, Out& out) {
         // The table can be read from inside its own row because this runs only after it has been
         // built.
         for (const Command& command : Commands)
             out.push_back(std::string(command.usage) + "  -  " + command.effect);
         for (const std::string& line : sim.extraHelp())
             out.push_back(line);
     }},
};

} // namespace

// Splits the line, refuses control characters, then looks the name up in the table and last asks
// the extra commands. A table name therefore wins over an extra command of the same name.
std::vector<std::string> VehicleSim::command(const std::string& line)
{
    // Words are split at white space and there is no quoting, so no argument can contain a space.
    std::istringstream words(line);
    std::string name;
    words >> name;
    Args args;
    for (std::string word; words >> word;)
        args.push_back(word);
    Out out;
    // Checks the raw line, because error messages quote words back to the caller. Tab passes as a
    // separator. The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text,
    // would be negative and count as control characters.
    for (char c : line) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) {
            out.push_back("error: control character in the command");
            return out;
        }
    }
    // Also the case for a line of nothing but blanks.
    if (name.empty()) {
        out.push_back("error: empty command (try help)");
        return out;
    }
    for (const Command& command : Commands) {
        if (name != command.name)
            continue;
        if (args.size() < command.minArgs || args.size() > command.maxArgs) {
            out.push_back(std::string("error: usage: ") + command.usage);
            return out;
        }
        try {
            // A Failure skips the "ok", so exactly one closing line is added. Output lines already
            // pushed stay in front of the error.
            command.run(*this, args, out);
            out.push_back("ok");
        } catch (const Failure& failure) {
            out.push_back("error: " + failure.why);
        }
        return out;
    }
    // The pointer is copied under the lock and the handler called without it. A handler may thus
    // run long, or call extraHelp() itself, without blocking on m_extraLock, and it stays alive if
    // it is replaced meanwhile.
    std::shared_ptr<const ExtraCommands> extra;
    {
        std::lock_guard<std::mutex> guard(m_extraLock);
        extra = m_extra;
    }
    if (extra) {
        // The handler gets the whole line and splits it itself. Its output is returned unchanged,
        // so it must supply the closing "ok" or error line; an empty result means the name is
        // unknown.
        out = (*extra)(line);
        if (!out.empty())
            return out;
    }
    out.push_back("error: unknown command \"" + name + "\" (try help)");
    return out;
}

// Replaces handler and help together under one lock. A command() call that already took the old
// handler may still be running it after this returns, so whatever that handler refers to must
// outlive the call.
void VehicleSim::setExtraCommands(ExtraCommands handler, std::vector<std::string> help)
{
    std::lock_guard<std::mutex> guard(m_extraLock);
    // An empty function is stored as a null pointer, since command() tests only the pointer and
    // calling an empty std::function throws.
    m_extra = handler ? std::make_shared<const ExtraCommands>(std::move(handler)) : nullptr;
    m_extraHelp = std::move(help);
}

// Returns a copy made under the lock, so the caller can walk it while setExtraCommands() replaces
// the list.
std::vector<std::string> VehicleSim::extraHelp() const
{
    std::lock_guard<std::mutex> guard(m_extraLock);
    return m_extraHelp;
}
