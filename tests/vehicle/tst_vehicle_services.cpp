// The simulated platform services as the plug-in meets them: callbacks on the services' own
// threads, scripted answers, acknowledgements, null handles, concurrent injections.
#include "VehicleSim.h"
#include "core_rpc.h"
#include "media_hub_client.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace vehiclesim;
using namespace std::chrono_literals;

namespace {

// What the test's C callbacks saw; written on service threads, read by the test.
struct Seen {
    // Guards events and threads, which grow and are cleared together: threads[i] is the thread
    // that reported events[i].
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Whether onPower and onStandby acknowledge by themselves. It is not covered by the lock, so
    // the test changes it only while no injection is running.
    bool ackInCallback = true;

    // Called on the service threads; wakes a test that is blocked in waitCount().
    void add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    // Waits for a total since the last clear(), not for that many new events. Returns false on
    // timeout; more events than asked for also satisfy it.
    bool waitCount(size_t count, std::chrono::milliseconds timeout = 10000ms)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, timeout, [&] { return events.size() >= count; });
    }
    // Returns a copy, so the caller can compare it while service threads go on adding.
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    // at() throws if the event has not arrived yet, so wait for it first.
    std::thread::id threadOf(size_t i)
    {
        std::lock_guard<std::mutex> guard(lock);
        return threads.at(i);
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        events.clear();
        threads.clear();
    }
};
Seen seen;
// Counts key callbacks apart from the event list, which also takes in the other callbacks' events.
std::atomic<int> keyPresses{0};

void onStart(kiv_cas_int result) { seen.add("start " + std::to_string(result)); }
void onSource(source_option_t option, source_specific_t source, source_enable_t startEnd)
{
    seen.add("source " + std::to_string(option) + " " + std::to_string(source) + " " + std::to_string(startEnd));
}
void onSound(snd_response_t response, snd_result_t result)
{
    seen.add("sound " + std::to_string(response) + " " + std::to_string(result));
}
// Acknowledges from inside the callback, on the service thread, while the test thread is still
// waiting in sim.power().
void onPower(int powerOn)
{
    seen.add("power " + std::to_string(powerOn));
    if (seen.ackInCallback)
        kiv_cas_power_result(g_info, powerOn != 0, true);
}
void onStandby()
{
    seen.add("standby");
    if (seen.ackInCallback)
        kiv_cas_stdby_result(g_info, true, true);
}
// The event ends in " user" only if the pointer given at registration came through, so the text
// also checks the user argument.
void onKey(app_key_press_t key, void* user)
{
    keyPresses++;
    seen.add("key " + std::to_string(key.key_type) + " " + std::to_string(key.key_style) + " " +
             std::to_string(key.key_state) + (user ? " user" : ""));
}
void onGps(app_comm_gps_date_position_t* position, void*)
{
    // The fields are not zero-terminated when full; these texts leave zero bytes after them.
    seen.add("gps " + std::string(position->latitude, strnlen(position->latitude, 13)) + " " +
             std::string(position->longitude, strnlen(position->longitude, 14)));
}
void onV4l(unsigned short event, unsigned char status, void*)
{
    seen.add("v4l " + std::to_string(event) + " " + std::to_string(status));
}
// The user pointer must be a zero-terminated string; it tells which registration was called.
void onAnim(void* user) { seen.add(std::string("anim ") + static_cast<const char*>(user)); }

// Compares whole lines, so the arguments of a logged call must match as well as its name.
bool hasRequest(const std::string& line)
{
    for (const std::string& request : VehicleSim::instance().requests())
        if (request == line)
            return true;
    return false;
}

} // namespace

// Never set: the kiv_cas calls in these tests all get a null pointer.
kiv_cas_info_t* g_info = nullptr;

class TestVehicleServices : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and data row. The short delays still let answers come later
    // than the call that asked for them, and the 300 ms reappear in the error text of the power
    // test.
    void init()
    {
        VehicleSim::instance().reset();
        VehicleSim::instance().update([](State& s) {
            s.answerDelayMs = 5;
            s.procStartDelayMs = 5;
            s.ackTimeoutMs = 300;
        });
        // Comes after the reset, so the list starts empty for the test itself.
        seen.clear();
        seen.ackInCallback = true;
    }

    void processStartReportsLaterOnTheProcessThread()
    {
        VehicleSim& sim = VehicleSim::instance();
        // Makes the coming start of app-common fail. The start call still returns 0, since it only
        // accepts the request; the failure arrives in the callback as "start -1".
        sim.setProcessState("app-common", ProcState::Fail);
        QCOMPARE(kiv_cas_get_proc_state(g_info, "app-sound"), 1);
        QCOMPARE(kiv_cas_start_proc_async(g_info, "app-sound", onStart), 0);
        QCOMPARE(kiv_cas_start_proc_async(g_info, "app-common", onStart), 0);
        QVERIFY(seen.waitCount(2));
        // The answers come in the order of the requests, so the first belongs to app-sound and the
        // second to app-common.
        QCOMPARE(seen.all(), (std::vector<std::string>{"start 0", "start -1"}));
        QCOMPARE(seen.threadOf(0), sim.serviceThreadId(Service::Process));
        QVERIFY(seen.threadOf(0) != std::this_thread::get_id());
        QCOMPARE(kiv_cas_get_proc_state(g_info, "app-sound"), 0);   // started now
        QCOMPARE(kiv_cas_get_proc_state(g_info, "app-common"), 1);  // a failed start leaves it down
        QCOMPARE(kiv_cas_get_proc_state(g_info, "app-v4l"), 0);     // runs from the start
        QVERIFY(hasRequest("kiv_cas_start_proc_async app-sound"));
    }

    void sourceAnswers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("enable");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("interrupt");
        // Each row asks for source 2. The reported text is the option (0 granted, 1 failed), the
        // source and the start/end flag; base and interrupt are what the service names as current
        // afterwards. With no script the request is granted.
        QTest::newRow("ok base") << "" << 0 << 0 << "source 0 2 0" << 2 << 0;
        // The base is 1 after a reset, so a failed request must leave 1.
        QTest::newRow("fail keeps base") << "fail" << 0 << 0 << "source 1 2 0" << 1 << 0;
        // The answer reports success but names source 7 instead of 2, and 7 becomes the base.
        QTest::newRow("lands elsewhere") << "elsewhere 7" << 0 << 0 << "source 0 7 0" << 7 << 0;
        // Type 1 is an interrupt: it leaves the base at 1 and sets the interrupt source to 2; the
        // next row ends it, which gives 0 again.
        QTest::newRow("interrupt start") << "ok" << 1 << 0 << "source 0 2 0" << 1 << 2;
        QTest::newRow("interrupt end") << "ok" << 1 << 1 << "source 0 2 1" << 1 << 0;
    }
    void sourceAnswers()
    {
        QFETCH(QString, script);
        QFETCH(int, type);
        QFETCH(int, enable);
        QFETCH(QString, reported);
        QFETCH(int, base);
        QFETCH(int, interrupt);
        VehicleSim& sim = VehicleSim::instance();
        // An empty script sends no command, so that row tests the default answer.
        if (!script.isEmpty())
            QCOMPARE(sim.command(("source-answer " + script).toStdString()).back(), std::string("ok"));
        app_source_handle_t handle = nullptr;
        QCOMPARE(app_source_attach(&handle), 0);
        QVERIFY(handle);
        QCOMPARE(app_source_register_callback(handle, onSource), 0);
        QCOMPARE(app_source_switch_mode(handle, type, 2, enable, 0), 0);
        QVERIFY(seen.waitCount(1));
        QCOMPARE(seen.all().front(), reported.toStdString());
        QCOMPARE(seen.threadOf(0), sim.serviceThreadId(Service::Source));
        // Preset to -1, so a query that writes nothing cannot pass for a result.
        int gotBase = -1, gotInterrupt = -1;
        app_source_get_current_source(&gotBase, &gotInterrupt);
        QCOMPARE(gotBase, base);
        QCOMPARE(gotInterrupt, interrupt);
        // The log shows the word "handle" in place of the pointer, which keeps the line the same
        // on every run.
        QVERIFY(hasRequest("app_source_switch_mode handle " + std::to_string(type) + " 2 " + std::to_string(enable) + " 0"));
    }

    void scriptedAnswersAreUsedInOrder()
    {
        VehicleSim& sim = VehicleSim::instance();
        // Two answers are queued for three requests: the first lands on 27, the second fails, and
        // the third finds the queue empty and is granted as asked.
        sim.scriptSourceAnswer({SourceAnswer::Elsewhere, 27});
        sim.scriptSourceAnswer({SourceAnswer::Fail, 0});
        app_source_handle_t handle = nullptr;
        app_source_attach(&handle);
        app_source_register_callback(handle, onSource);
        app_source_switch_mode(handle, 0, 1, 0, 0);
        app_source_switch_mode(handle, 0, 2, 0, 0);
        app_source_switch_mode(handle, 0, 3, 0, 0);
        QVERIFY(seen.waitCount(3));
        QCOMPARE(seen.all(), (std::vector<std::string>{"source 0 27 0", "source 1 2 0", "source 0 3 0"}));
        // lastSource follows the latest request, here 3.
        QCOMPARE(sim.state().lastSource, 3);
    }

    // The tests' gate: answers wait until released, then arrive in order; a reset drops them.
    void heldSourceAnswersWaitForTheRelease()
    {
        VehicleSim& sim = VehicleSim::instance();
        app_source_handle_t handle = nullptr;
        QCOMPARE(app_source_attach(&handle), 0);
        QCOMPARE(app_source_register_callback(handle, onSource), 0);
        int baseBefore = -1, interruptBefore = -1;
        app_source_get_current_source(&baseBefore, &interruptBefore);
        // The check after the release expects 5, which would prove nothing if the base were 5
        // already.
        QVERIFY(baseBefore != 5);
        sim.holdSourceAnswers();
        QCOMPARE(app_source_switch_mode(handle, 0, 4, 0, 0), 0);
        QCOMPARE(app_source_switch_mode(handle, 0, 5, 0, 0), 0);
        // Held answers do not count as pending work, so this returns although two are waiting;
        // after it, an empty event list means held and not merely late.
        QVERIFY(sim.waitIdle());
        QCOMPARE(sim.heldSourceAnswers(), size_t(2));
        QVERIFY(seen.all().empty());
        int base = -1, interrupt = -1;
        app_source_get_current_source(&base, &interrupt);
        // The current source changes with the answer, not with the request, so it is still the old
        // one here.
        QCOMPARE(base, baseBefore);

        sim.releaseSourceAnswers();
        QVERIFY(seen.waitCount(2));
        QCOMPARE(seen.all(), (std::vector<std::string>{"source 0 4 0", "source 0 5 0"}));
        QCOMPARE(sim.heldSourceAnswers(), size_t(0));
        app_source_get_current_source(&base, &interrupt);
        // Both answers were applied in turn, 4 and then 5, so the later one stays.
        QCOMPARE(base, 5);

        // open now: the next answer comes by itself
        seen.clear();
        QCOMPARE(app_source_switch_mode(handle, 0, 6, 0, 0), 0);
        QVERIFY(seen.waitCount(1));

        seen.clear();
        sim.holdSourceAnswers();
        QCOMPARE(app_source_switch_mode(handle, 0, 7, 0, 0), 0);
        // The reset drops the answer held for source 7; the release after it has nothing left to
        // deliver.
        sim.reset(true);
        QCOMPARE(sim.heldSourceAnswers(), size_t(0));
        sim.releaseSourceAnswers();
        // Lets the services finish first, as an answer still on its way would make the empty list
        // meaningless.
        QVERIFY(sim.waitIdle());
        QVERIFY(seen.all().empty());
    }

    void soundAnswersWithItsResponseCodes()
    {
        app_sound_attach();
        QCOMPARE(app_sound_register_callback(SND_CLIENT_HMI, onSound), 0);
        // Muting is answered with response 0 and unmuting with response 1, both with result 0.
        app_sound_mute(14, 2, 1);
        QVERIFY(seen.waitCount(1));
        app_sound_mute(14, 2, 0);
        QVERIFY(seen.waitCount(2));
        // For the volume parameters the answer is response 13 with the resulting volume: 14 gives
        // 12, then 0 steps from 12 to 13. Waiting after each call ties each answer to its request.
        app_sound_set_param_value(SND_PARAM_ENT_VOL, 14);  // absolute: volume 12
        QVERIFY(seen.waitCount(3));
        app_sound_set_param_value(SND_PARAM_ENT_VOL, 0);   // one step up
        QVERIFY(seen.waitCount(4));
        app_sound_set_param_value(SND_PARAM_HFT_TALK_VOL, 99); // clamped to 30
        QVERIFY(seen.waitCount(5));
        QCOMPARE(seen.all(), (std::vector<std::string>{"sound 0 0", "sound 1 0", "sound 13 12", "sound 13 13", "sound 13 30"}));
        QCOMPARE(seen.threadOf(0), VehicleSim::instance().serviceThreadId(Service::Sound));
        int volume = -1;
        app_sound_get_ent_vol(&volume);
        // Still 13: the clamped value of 30 went to the talk volume, which is kept apart from this
        // one.
        QCOMPARE(volume, 13);
        QCOMPARE(app_sound_set_param_value(77, 3), -1); // unknown parameter: no answer
        QVERIFY(VehicleSim::instance().waitIdle());
        // The refused parameter must not have produced a sixth event.
        QCOMPARE(seen.all().size(), size_t(5));
    }

    void powerAndStandbyWaitForTheAcknowledgement()
    {
        VehicleSim& sim = VehicleSim::instance();
        kiv_cas_reg_signal_power(g_info, onPower);
        kiv_cas_reg_signal_stdby_in(g_info, onStandby);
        int reached = 0;
        // Blocks until onPower has acknowledged or the timeout has passed. reached receives the
        // number of callbacks called.
        Ack ack = sim.power(2, &reached);
        QCOMPARE(reached, 1);
        QVERIFY(ack.received);
        QVERIFY(ack.value); // status 2 acknowledged as "on"
        QVERIFY(ack.ok);
        int status = -1;
        kiv_cas_get_last_power_status(g_info, &status);
        QCOMPARE(status, 1); // 2 is an off state: the platform reports 1
        QVERIFY(sim.standby(&reached).received);
        QVERIFY(sim.state().standby);
        // The two values are the arguments onPower passed on: on, since status 2 is not 0, and ok.
        QVERIFY(hasRequest("kiv_cas_power_result 1 1"));
        QVERIFY(hasRequest("kiv_cas_stdby_result 1 1"));

        seen.ackInCallback = false;
        // The callback is still called but stays silent, so the command ends with an error after
        // the 300 ms set in init().
        std::vector<std::string> reply = sim.command("power 1");
        QCOMPARE(reply.back(), std::string("error: power not acknowledged within 300 ms"));
        QVERIFY(!sim.state().powerAck.received);

        // An acknowledgement that comes later, from another thread, still ends the wait.
        size_t delivered = seen.all().size() + 1;
        std::thread late([delivered] {
            if (seen.waitCount(delivered))
                kiv_cas_power_result(g_info, true, true);
        });
        ack = sim.power(1, &reached);
        // Joined before the check, because a failing QVERIFY returns at once and destroying a
        // joinable std::thread ends the program.
        late.join();
        QVERIFY(ack.received);
    }

    void nullHandleAttach_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("source") << "source";
        QTest::newRow("common") << "common";
        QTest::newRow("anim") << "anim";
        QTest::newRow("v4l") << "v4l";
        QTest::newRow("core_rpc") << "core_rpc";
        QTest::newRow("media_hub") << "media_hub";
    }
    void nullHandleAttach()
    {
        QFETCH(QString, service);
        VehicleSim& sim = VehicleSim::instance();
        // Makes the next attach to this service fail; the last line of the test switches it back.
        QCOMPARE(sim.command("attach " + service.toStdString() + " null").back(), std::string("ok"));
        // Starts as a non-null value, so finding null afterwards shows that the failed attach
        // cleared the caller's handle.
        void* handle = reinterpret_cast<void*>(1);
        int result = 0;
        if (service == "source") {
            result = app_source_attach(reinterpret_cast<app_source_handle_t*>(&handle));
            // A caller that ignores the failed attach goes on with a null handle; these calls must
            // return -1 and not crash.
            QCOMPARE(app_source_register_callback(nullptr, onSource), -1);
        } else if (service == "common") {
            result = app_common_attach(reinterpret_cast<app_common_handle_t*>(&handle));
            int mode = 7, language = 7;
            QCOMPARE(app_common_get_can_info(nullptr, &mode, &language), -1);
            QCOMPARE(mode, 7); // left as the caller preset it
        } else if (service == "anim") {
            result = app_anim_attach(reinterpret_cast<app_anim_handle_t*>(&handle));
        } else if (service == "v4l") {
            result = app_v4l_attach(reinterpret_cast<app_v4l_handle_t*>(&handle));
            unsigned char status = 0;
            QCOMPARE(app_v4l_get_reverse_status(nullptr, &status), -1);
        } else if (service == "core_rpc") {
            result = core_rpc_attach(reinterpret_cast<core_rpc_handle_t*>(&handle));
        } else {
            // This client returns the handle itself, so its result is derived from the pointer to
            // suit the common check below.
            handle = mh_ipc_connection_create();
            result = handle ? 0 : -1;
            QCOMPARE(mh_ipc_media_client_init(nullptr), -1);
        }
        QCOMPARE(result, -1);
        QVERIFY(handle == nullptr);
        QCOMPARE(sim.command("attach " + service.toStdString() + " ok").back(), std::string("ok"));
    }

    void commonCallbacksOnTheCommonThread()
    {
        VehicleSim& sim = VehicleSim::instance();
        app_common_handle_t handle = nullptr;
        QCOMPARE(app_common_attach(&handle), 0);
        // Static, because the registration keeps the pointer beyond the end of this function.
        static char user[] = "user";
        // Registration takes one general function type; the callback kind decides with which
        // arguments it is called, so kind and function must be kept in step.
        app_common_register_callback(handle, APP_COMMON_CALLBACK_KEY_PRESS,
                                     reinterpret_cast<app_common_callback_t>(onKey), user);
        app_common_register_callback(handle, APP_COMMON_CALLBACK_LLATLLON_RELEVANCE_INFORMATION,
                                     reinterpret_cast<app_common_callback_t>(onGps), nullptr);
        // An injection returns the number of callbacks it reached, and returns only after they
        // have run, which is why the events are compared without waiting.
        QCOMPARE(sim.key(1, 3, 1), 1);
        QCOMPARE(sim.gps("3958.500000", "11623.000000"), 1);
        QCOMPARE(sim.voltage(1), 0); // nothing registered for kind 29
        QCOMPARE(seen.all(), (std::vector<std::string>{"key 1 3 1 user", "gps 3958.500000 11623.000000"}));
        QCOMPARE(seen.threadOf(0), sim.serviceThreadId(Service::Common));
        // The value is stored even though no callback was there to receive it.
        QCOMPARE(sim.state().voltage, 1);
    }

    void reverseCameraFollowsTheGear()
    {
        VehicleSim& sim = VehicleSim::instance();
        app_v4l_handle_t handle = nullptr;
        app_v4l_attach(&handle);
        app_v4l_register_callback(handle, onV4l);
        sim.gearR(1);
        // Starts at 9, a value neither check expects, so the query must really write it.
        unsigned char status = 9;
        app_v4l_get_reverse_status(handle, &status);
        QCOMPARE(int(status), 1);
        sim.gearR(0);
        app_v4l_get_reverse_status(handle, &status);
        QCOMPARE(int(status), 0);
        // Each gear change gives one event, with the new status as its second number.
        QCOMPARE(seen.all(), (std::vector<std::string>{"v4l 2 1", "v4l 2 0"}));
        QCOMPARE(seen.threadOf(0), sim.serviceThreadId(Service::V4l));
    }

    void openingEndIsReported()
    {
        app_anim_handle_t handle = nullptr;
        app_anim_attach(&handle);
        // Static for the same reason as above; the two texts show which of the two registrations
        // was called.
        static char opening[] = "opening", warning[] = "warning";
        app_anim_reg_callback_signal(handle, onAnim, APP_ANIM_SIGNAL_OPENING_END, opening);
        app_anim_reg_callback_signal(handle, onAnim, APP_ANIM_SIGNAL_WARNING_END, warning);
        QCOMPARE(VehicleSim::instance().anim(APP_ANIM_SIGNAL_WARNING_END), 1);
        // Unlike anim(), this call comes from the client side and its report may arrive after it
        // returns, hence the wait.
        app_anim_opening_end(handle);
        QVERIFY(seen.waitCount(2));
        QCOMPARE(seen.all(), (std::vector<std::string>{"anim warning", "anim opening"}));
        QCOMPARE(seen.threadOf(1), VehicleSim::instance().serviceThreadId(Service::Anim));
    }

    void codingRecordFromCoreRpc()
    {
        VehicleSim& sim = VehicleSim::instance();
        QCOMPARE(sim.command("set coding 0501A3000000000000000000000000000000000000000000").back(), std::string("ok"));
        // A record of the wrong length is refused, and the bytes read below show that the earlier
        // one is kept. rfind at position 0 tests for a prefix.
        QCOMPARE(sim.command("set coding 0501").back().rfind("error:", 0), size_t(0));
        core_rpc_handle_t handle = nullptr;
        QCOMPARE(core_rpc_attach(&handle), 0);
        app_com_coding_number_t coding{};
        uint8_t length = 0;
        QCOMPARE(core_rpc_get_info(handle, 0, CORE_RPC_INFO_CODING_NUMBER, &coding, &length, &coding), 0);
        // 48 hex digits make 24 bytes; the pairs 05, 01 and A3 become data[0] to data[2].
        QCOMPARE(int(length), 24);
        QCOMPARE(int(coding.data[0]), 0x05);
        QCOMPARE(int(coding.data[2]), 0xA3);
    }

    void clockIsSetAndRead()
    {
        VehicleSim& sim = VehicleSim::instance();
        app_common_handle_t handle = nullptr;
        app_common_attach(&handle);
        // Zeroed first, so the fields not set below have a known value.
        app_comm_time_t time{};
        time.year = 2021;
        time.month = 3;
        time.day = 4;
        time.hour = 8;
        time.minute = 30;
        QCOMPARE(app_common_set_time(handle, time, 0), 0);
        app_comm_time_t read{};
        QCOMPARE(app_common_get_ipc_time(handle, &read), 0);
        QCOMPARE(int(read.year), 2021);
        QCOMPARE(int(read.month), 3);
        QCOMPARE(int(read.day), 4);
        QCOMPARE(int(read.hour), 8);
        QVERIFY(read.minute == 30 || read.minute == 31); // the clock runs on
        QCOMPARE(sim.command("set clock 2024-02-29 23:59").back(), std::string("ok"));
        // 2023 is no leap year, so 29 February is refused, while the same day in 2024 was
        // accepted.
        QCOMPARE(sim.command("set clock 2023-02-29 10:00").back(), std::string("error: clock takes YYYY-MM-DD HH:MM"));
        time.month = 13;
        // Month 13 is refused when it comes through the service call; the raw form of "set clock"
        // below takes it.
        QCOMPARE(app_common_set_time(handle, time, 0), -1);
        app_common_get_ipc_time(handle, &read);
        QVERIFY(read.year == 2024 || read.year == 2025);

        // A raw reading comes back verbatim, faults included, until the clock is set again.
        QCOMPARE(sim.command("set clock 2020 13 0 24 60").back(), std::string("ok"));
        QCOMPARE(app_common_get_ipc_time(handle, &read), 0);
        QCOMPARE(int(read.year), 2020);
        QCOMPARE(int(read.month), 13);
        QCOMPARE(int(read.day), 0);
        QCOMPARE(int(read.hour), 24);
        QCOMPARE(int(read.minute), 60);
        // Even a raw month must fit in a byte: 13 is accepted, 256 is not.
        QCOMPARE(sim.command("set clock 2020 256 1 1 1").back(),
                 std::string("error: month must be an integer in 0..255, not \"256\""));
        QCOMPARE(sim.command("set clock 2024-02-29 23:59").back(), std::string("ok"));
        app_common_get_ipc_time(handle, &read);
        // The clock restarts one minute before the end of 29 February, so it may have moved on to
        // March by now.
        QVERIFY(read.month == 2 || read.month == 3); // the running clock again
    }

    void concurrentInjections()
    {
        // Several threads inject and query at once while the plug-in side registers and requests;
        // ThreadSanitizer checks the sharing.
        VehicleSim& sim = VehicleSim::instance();
        app_common_handle_t handle = nullptr;
        app_common_attach(&handle);
        app_common_register_callback(handle, APP_COMMON_CALLBACK_KEY_PRESS,
                                     reinterpret_cast<app_common_callback_t>(onKey), nullptr);
        app_source_handle_t source = nullptr;
        app_source_attach(&source);
        app_source_register_callback(source, onSource);
        // The counter runs on across tests, so it starts again from 0 here.
        keyPresses = 0;
        constexpr int Rounds = 50;
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&sim, t] {
                for (int i = 0; i < Rounds; ++i) {
                    // The key type is the thread's number and the style the round; the final count
                    // relies on each of these calls reaching onKey once.
                    sim.key(t, i, 1);
                    sim.outsideTemperature(i);
                    sim.command("state");
                }
            });
        }
        threads.emplace_back([source] {
            for (int i = 0; i < Rounds; ++i) {
                // Each request is answered with one source event, whatever the source, which adds
                // 50 events in all.
                app_source_switch_mode(source, 0, i % 40, 0, 0);
                int base = 0, interrupt = 0;
                app_source_get_current_source(&base, &interrupt);
            }
        });
        threads.emplace_back([&sim] {
            for (int i = 0; i < Rounds; ++i) {
                sim.requests(10);
                sim.gearR(i % 2);
            }
        });
        // No thread may still be injecting when waitIdle() is called, or more work could follow
        // after it returns.
        for (auto& thread : threads)
            thread.join();
        QVERIFY(sim.waitIdle());
        // 3 threads of 50 rounds give 150 key callbacks; a lost or doubled delivery changes the
        // number.
        QCOMPARE(keyPresses.load(), 3 * Rounds);
        // 150 key events and 50 source answers make at least 200 events in the list.
        QVERIFY(seen.waitCount(3 * Rounds + Rounds));
    }
};

QTEST_APPLESS_MAIN(TestVehicleServices)
#include "tst_vehicle_services.moc"
