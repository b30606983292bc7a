// Volume, mute and the volume bar through the sound and source adapters and the simulated
// sound service.
#include <QGuiApplication>
#include <QtTest>

#include "ControllerAccess.h"
#include "SignalRecorder.h"
#include "VehicleTestSupport.h"
#include "MessageTransfer.h"
#include "app_sound.h"

namespace {
// Labels local to this test for which navigation mix is on, at most one at a time. setCurrent
// translates them into the controller's three separate flags.
enum Mix { NoMix, NativeMix, CarplayMix, AndroidAutoMix };

// Builds the exact request text the simulated sound service logs. Requests are compared as whole
// strings, so the spacing and the order of parameter and value must match the log.
QString setParam(int parameter, int value)
{
    return QStringLiteral("app_sound_set_param_value %1 %2").arg(parameter).arg(value);
}
} // namespace
// QTest stores column values in QVariant, so addColumn<Mix> and QFETCH need this declaration. It
// has to stand at global scope, after the enum and before the first use.
Q_DECLARE_METATYPE(Mix)

class TestVolume : public QObject
{
    Q_OBJECT
private slots:
    // Runs once. The source and sound adapters registered here serve all tests in the class.
    void initTestCase();
    // Runs before each test function and also before each data row, so rows do not inherit volumes
    // or mute state from one another.
    void init();
    void cleanup();
    // Lets outstanding vehicle traffic finish before the application object in main goes away.
    void cleanupTestCase() { settle(); }
    void setVolumeChannel_data();
    void setVolumeChannel();
    void setVolumeOutOfRange();
    void volumeShown_data();
    void volumeShown();
    void encoderBurstBecomesOneRequest_data();
    void encoderBurstBecomesOneRequest();
    void encoderBurstFromVehicle();
    void parkingDistanceDiscardsSteps_data();
    void parkingDistanceDiscardsSteps();
    void muteToggleRoundTrip();
    void lineDiagMute_data();
    void lineDiagMute();
    void soundEvents_data();
    void soundEvents();
    void aboxMute_data();
    void aboxMute();
    void aboxMuteFromVehicle();
    void volumeBar();
    void voiceRecognitionVolume();
    void visibleAndPopup();

private:
    // The source heard now, as the service reports it (the interrupt slot), and the mixing state.
    void setCurrent(int source, Mix mix);
    // A failed check in here returns from settle only. The test is marked failed, but the calling
    // function carries on with its next line.
    void settle();

    CSystemCtrl* m_controller = nullptr;
};

// The simulated processes must be Running before the adapters are started, and the two
// registration checks stop the run early. Without a registration no sound request or service
// report would arrive, and the later tests would fail with misleading differences.
void TestVolume::initTestCase()
{
    // Settings are cleared before the controller is first fetched, so that values left by an
    // earlier run cannot influence it.
    clearSettings();
    m_controller = CMultileton<CSystemCtrl>::instance();
    VehicleSim& sim = VehicleSim::instance();
    sim.reset();
    sim.setProcessState("app-source", vehiclesim::ProcState::Running);
    sim.setProcessState("app-sound", vehiclesim::ProcState::Running);
    m_controller->startSourceAppProcess();
    m_controller->startSoundAppProcess();
    QVERIFY(sim.state().registrations.source);
    QVERIFY(!sim.state().registrations.sound.empty());
    m_messageTransfer = CMessageTransfer::instance();
    settle();
}

// The controller is one shared instance, so its flags outlive a test. Each test starts with the
// parking distance state and the mute key shield off, and tests that need them set switch them on
// themselves.
void TestVolume::init()
{
    // Work left over from the previous test is finished first. If the reset came before it, a late
    // report could change the fresh state.
    settle();
    VehicleSim::instance().reset(true);
    SystemCtrlTestAccess access(m_controller);
    access.pdcChangeHk() = 0;
    access.muteKeyShield() = 0;
    m_messageTransfer->setPdcRearSysStatus(0);
    m_messageTransfer->setPdcFrontSysStatus(0);
}

// Puts the source and all three mix flags back to neutral, because they live in the shared
// controller and the simulator and init does not touch the mix flags itself.
void TestVolume::cleanup()
{
    setCurrent(0, NoMix);
}

void TestVolume::settle()
{
    QVERIFY(settleVehicle());
}

// Sets all three mix flags on every call, so a mix chosen by an earlier row is switched off by the
// next one. Tests that count requests from this point rely on the log being emptied at the end.
void TestVolume::setCurrent(int source, Mix mix)
{
    VehicleSim::instance().update([source](vehiclesim::State& s) { s.interruptSource = source; });
    m_controller->reqNaviAudioMix(mix == NativeMix ? 1 : 0);
    // The two phone projection flags are inverted compared with the native one: 0 turns the mix on
    // and 1 turns it off. NoMix therefore sends 0, 1, 1.
    m_controller->reqCarplayNaviAudioMix(mix == CarplayMix ? 0 : 1);
    m_controller->reqAndroidAutoNaviAudioMix(mix == AndroidAutoMix ? 0 : 1);
    // Must stay last, so that anything the mix calls request is not counted as a result of the
    // test.
    VehicleSim::instance().clearRequests();
}

// Each row sends volume 10 and names the channel and number the service must receive. Most
// channels get the value plus an offset of 2, so 10 goes out as 12, while the navi channel gets
// the plain 10. A dir of 2 sends an absolute value.
void TestVolume::setVolumeChannel_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<Mix>("mix");
    QTest::addColumn<int>("dir");
    QTest::addColumn<QString>("request"); // empty: no sound-service request

    const QString ent12 = setParam(SND_PARAM_ENT_VOL, 12);
    const QString navi10 = setParam(SND_PARAM_NAVI_TTS_VOL, 10);
    QTest::newRow("radio") << 1 << NoMix << 2 << ent12;
    // With dir 1 or 0 the entertainment channel receives the dir itself, so the 10 passed by the
    // test does not appear in the request.
    QTest::newRow("radio, step down") << 1 << NoMix << 1 << setParam(SND_PARAM_ENT_VOL, 1);
    QTest::newRow("radio, step up") << 1 << NoMix << 0 << setParam(SND_PARAM_ENT_VOL, 0);
    QTest::newRow("radio, native mix") << 1 << NativeMix << 2 << navi10;
    QTest::newRow("radio, carplay mix") << 1 << CarplayMix << 2 << navi10;
    // Android Auto mixing leaves the entertainment channel in charge, unlike native mixing, which
    // moves the same source to the navi channel.
    QTest::newRow("radio, android auto mix") << 1 << AndroidAutoMix << 2 << ent12;
    QTest::newRow("usb, native mix") << 2 << NativeMix << 2 << navi10;
    // Carplay mixing redirects by source when writing: 1, 7 and 9 go to the navi channel, while 2
    // and 4 stay on entertainment.
    QTest::newRow("usb, carplay mix") << 2 << CarplayMix << 2 << ent12;
    QTest::newRow("4, carplay mix") << 4 << CarplayMix << 2 << ent12;
    QTest::newRow("ipod, carplay mix") << 9 << CarplayMix << 2 << navi10;
    QTest::newRow("carplay music") << 36 << NoMix << 2 << ent12;
    QTest::newRow("other id") << 40 << NoMix << 2 << ent12;
    QTest::newRow("bt audio") << 7 << NoMix << 2 << setParam(SND_PARAM_BTA_VOL, 12);
    QTest::newRow("bt audio, carplay mix") << 7 << CarplayMix << 2 << navi10;
    QTest::newRow("phone") << 14 << NoMix << 2 << setParam(SND_PARAM_HFT_TALK_VOL, 12);
    // The phone channel ignores both the mix and dir: even with dir 1 it gets the absolute 10 + 2
    // = 12. The siri row below expects the same.
    QTest::newRow("phone ignores mix") << 14 << NativeMix << 1 << setParam(SND_PARAM_HFT_TALK_VOL, 12);
    QTest::newRow("vr") << 15 << NoMix << 2 << navi10;
    QTest::newRow("audio tts") << 16 << NoMix << 2 << navi10;
    // For the camera source nothing goes to the service, yet setVolumeChannel still expects the
    // signal with 10.
    QTest::newRow("camera") << 17 << NoMix << 2 << QString();
    QTest::newRow("ecall") << 28 << NoMix << 2 << setParam(SND_PARAM_ICALL_ECALL_VOL, 12);
    QTest::newRow("abox") << 35 << NoMix << 2 << QString(); // not a sound-service channel
    QTest::newRow("carplay siri") << 37 << NativeMix << 1 << setParam(SND_PARAM_CARPLAY_VR_VOL, 12);
}

// Checks two results of one call: the signal carries the value as passed in, without offset, and
// the service gets at most one request. The signal is expected for every row, even when the
// request is empty.
void TestVolume::setVolumeChannel()
{
    QFETCH(int, source);
    QFETCH(Mix, mix);
    QFETCH(int, dir);
    QFETCH(QString, request);
    setCurrent(source, mix);
    SignalRecorder recorder;
    // A direct connection records the signal during the call itself, so the comparison below needs
    // no event loop.
    recorder.watch(m_controller, {"setVolumeValueChanged"}, Qt::DirectConnection);

    m_controller->setVolumeValue(2, 10, dir);

    QCOMPARE(recorder.records(), QStringList{"setVolumeValueChanged(10)"});
    QCOMPARE(simRequests("app_sound_set_param_value"), request.isEmpty() ? QStringList() : QStringList{request});
}

// Valid values run from 0 to 30 inclusive. Values outside are dropped whole, without clamping,
// without a signal and without a request, whatever dir says. The two limits are accepted and go
// out with the offset as 32 and 2.
void TestVolume::setVolumeOutOfRange()
{
    setCurrent(1, NoMix);
    SignalRecorder recorder;
    // With an empty name list the recorder is not tied to particular signals, so the check for no
    // records covers more than setVolumeValueChanged.
    recorder.watch(m_controller, {}, Qt::DirectConnection);
    m_controller->setVolumeValue(2, 31, 2);
    m_controller->setVolumeValue(2, -1, 2);
    m_controller->setVolumeValue(2, 1000, 1);
    QVERIFY(recorder.records().isEmpty());
    QVERIFY(simRequests("app_sound_set_param_value").isEmpty());
    m_controller->setVolumeValue(2, 30, 2);
    m_controller->setVolumeValue(2, 0, 2);
    QCOMPARE(simRequests("app_sound_set_param_value"),
             (QStringList{setParam(SND_PARAM_ENT_VOL, 32), setParam(SND_PARAM_ENT_VOL, 2)}));
}

// The reading side of the routing. The numbers are what the service stores, and they are shown
// without the offset of 2 used for writing.
void TestVolume::volumeShown_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<Mix>("mix");
    QTest::addColumn<int>("shown");
    // Channel volumes set below: navi 3, ent 5, bta 7, phone 9, ecall 11, siri 13.
    QTest::newRow("radio") << 1 << NoMix << 5;
    QTest::newRow("radio, native mix") << 1 << NativeMix << 3;
    // Reading does not route carplay mixing the way writing does. Usb shows the navi channel here
    // although setVolumeChannel expects its writes on entertainment, and bt audio is the reverse:
    // it shows 7 but writes to navi. Check both tables when changing either side.
    QTest::newRow("usb, carplay mix") << 2 << CarplayMix << 3;
    QTest::newRow("carplay music, android auto mix") << 36 << AndroidAutoMix << 5;
    QTest::newRow("other id") << 33 << NoMix << 5;
    QTest::newRow("bt audio") << 7 << NoMix << 7;
    QTest::newRow("bt audio, native mix") << 7 << NativeMix << 3;
    QTest::newRow("bt audio, carplay mix") << 7 << CarplayMix << 7;
    QTest::newRow("phone") << 14 << NativeMix << 9;
    QTest::newRow("vr") << 15 << NoMix << 3;
    QTest::newRow("audio tts") << 16 << NoMix << 3;
    QTest::newRow("ecall") << 28 << NoMix << 11;
    // The abox has no channel in the sound service, so the volume reads as 0.
    QTest::newRow("abox") << 35 << NoMix << 0;
    QTest::newRow("carplay siri") << 37 << NoMix << 13;
}

// Each channel gets a different volume, so a wrong channel shows up as a wrong number.
void TestVolume::volumeShown()
{
    QFETCH(int, source);
    QFETCH(Mix, mix);
    QFETCH(int, shown);
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.volumes[SND_PARAM_NAVI_TTS_VOL] = 3;
        s.volumes[SND_PARAM_ENT_VOL] = 5;
        s.volumes[SND_PARAM_BTA_VOL] = 7;
        s.volumes[SND_PARAM_HFT_TALK_VOL] = 9;
        s.volumes[SND_PARAM_ICALL_ECALL_VOL] = 11;
        s.volumes[SND_PARAM_CARPLAY_VR_VOL] = 13;
        // No row expects 15. The audio tts source has to show the navi channel's 3, and a read
        // from this channel would be noticed.
        s.volumes[SND_PARAM_AUDIO_TTS_VOL] = 15;
    });
    setCurrent(source, mix);
    QCOMPARE(m_controller->getVolumeValue(), shown);
}

// Steps collected while the 200 ms timer runs become one absolute request, clamped to 0-30.
void TestVolume::encoderBurstBecomesOneRequest_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("requested");
    QTest::newRow("28 + 5 clockwise") << 28 << QList<int>{1, 1, 1, 1, 1} << 30;
    QTest::newRow("10 + 3 - 1") << 10 << QList<int>{1, 2, -1} << 12;
    // 2 - 6 gives -4, which is clamped to 0 and sent as 2 because of the offset.
    QTest::newRow("2 - 6 anticlockwise") << 2 << QList<int>{-3, -3} << 0;
}

// Replays the encoder bookkeeping by hand through the access class, so that the sum, the clamp and
// the timer are tested without another thread. For the first row, 28 + 5 = 33 is clamped to 30,
// goes out as 32 and is stored by the service as 30.
void TestVolume::encoderBurstBecomesOneRequest()
{
    QFETCH(int, start);
    QFETCH(QList<int>, steps);
    QFETCH(int, requested);
    VehicleSim::instance().update([start](vehiclesim::State& s) { s.volumes[SND_PARAM_ENT_VOL] = start; });
    setCurrent(1, NoMix);
    SystemCtrlTestAccess access(m_controller);
    // What the encoder handler does per step.
    for (int step : steps) {
        access.volVal() += step;
        // volChangeReady is true while no burst is running. Only the first step clears it and
        // starts the timer, and later steps just add to volVal, so the 200 ms count from the first
        // step and not from the last.
        if (access.volChangeReady()) {
            access.volChangeReady() = false;
            access.volChangeTimer()->start();
        }
    }
    QCOMPARE(access.volChangeTimer()->interval(), 200);
    // Nothing may go out before the timer fires, otherwise each step would become a request of its
    // own.
    QVERIFY(simRequests("app_sound_set_param_value").isEmpty());
    // Keeps the event loop running until the timer slot sets the flag again, which marks the end
    // of the burst.
    QTRY_VERIFY(access.volChangeReady());
    QCOMPARE(simRequests("app_sound_set_param_value"), QStringList{setParam(SND_PARAM_ENT_VOL, requested + 2)});
    // The sum has to be back at 0, or the next burst would add these steps a second time.
    QCOMPARE(access.volVal(), 0);
    QVERIFY(!access.volChangeTimer()->isActive());
    // The service applies the request asynchronously, so its stored volume is read only after
    // things have settled.
    settle();
    QCOMPARE(VehicleSim::instance().state().volumes[SND_PARAM_ENT_VOL], requested);
}

// Five clockwise encoder steps from the common service's thread: one marker for QML and one
// absolute request when the 200 ms burst ends.
void TestVolume::encoderBurstFromVehicle()
{
    VehicleSim& sim = VehicleSim::instance();
    sim.setProcessState("app-common", vehiclesim::ProcState::Running);
    m_controller->startCommonAppProcess();
    settle();
    // Comes after settle, so that start-up traffic cannot interfere with the starting volume, and
    // before the first step, which counts from 28.
    sim.update([](vehiclesim::State& s) { s.volumes[SND_PARAM_ENT_VOL] = 28; });
    setCurrent(1, NoMix);
    SignalRecorder recorder;
    // The signal may be emitted on another thread. A direct connection records it where it is
    // emitted, without waiting for this thread's event loop.
    recorder.watch(m_controller, {"hkNoseEncoderRotated"}, Qt::DirectConnection);
    for (int step = 0; step < 5; ++step)
        QVERIFY(sim.rotate(0, 1) > 0);
    // 28 + 5 = 33 is clamped to 30 and sent as 32. Comparing the whole list also proves that there
    // is one request and not five.
    QTRY_COMPARE(simRequests("app_sound_set_param_value"), QStringList{setParam(SND_PARAM_ENT_VOL, 32)});
    QCOMPARE(recorder.records(), QStringList{"hkNoseEncoderRotated(1,0)"});
    // The burst has to be closed before the test ends, or the next test would start with the timer
    // state of this one.
    QTRY_VERIFY(SystemCtrlTestAccess(m_controller).volChangeReady());
    settle();
    QCOMPARE(sim.state().volumes[SND_PARAM_ENT_VOL], 30);
}

// All channels start at 10 and two steps are pending. An applied change therefore reads 12, which
// goes out as 14 on channels with the offset and as plain 12 on navi. Steps are discarded for
// radio and bt audio without a mix, but applied for phone and siri and while native or Android
// Auto mixing is on.
void TestVolume::parkingDistanceDiscardsSteps_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<Mix>("mix");
    QTest::addColumn<QString>("request");
    QTest::newRow("radio: discarded") << 1 << NoMix << QString();
    QTest::newRow("bt audio: discarded") << 7 << NoMix << QString();
    QTest::newRow("phone: applied") << 14 << NoMix << setParam(SND_PARAM_HFT_TALK_VOL, 14);
    QTest::newRow("siri: applied") << 37 << NoMix << setParam(SND_PARAM_CARPLAY_VR_VOL, 14);
    QTest::newRow("radio, navi mixed: applied") << 1 << NativeMix << setParam(SND_PARAM_NAVI_TTS_VOL, 12);
    QTest::newRow("radio, android auto mixed: applied") << 1 << AndroidAutoMix << setParam(SND_PARAM_ENT_VOL, 14);
}

void TestVolume::parkingDistanceDiscardsSteps()
{
    QFETCH(int, source);
    QFETCH(Mix, mix);
    QFETCH(QString, request);
    VehicleSim::instance().update([](vehiclesim::State& s) {
        for (auto& channel : s.volumes)
            channel.second = 10;
    });
    setCurrent(source, mix);
    SystemCtrlTestAccess access(m_controller);
    access.pdcChangeHk() = 1;
    // The state of a burst in progress is set directly and the slot is called by hand, so the test
    // does not have to wait for the timer.
    access.volVal() = 2;
    access.volChangeReady() = false;
    m_controller->slot_volChangeTimer();
    QCOMPARE(simRequests("app_sound_set_param_value"), request.isEmpty() ? QStringList() : QStringList{request});
    // Discarded steps are used up as well. If they stayed in volVal they would be applied after
    // the parking distance state ends, and without the ready flag no later step could start the
    // timer.
    QCOMPARE(access.volVal(), 0);
    QVERIFY(access.volChangeReady());
}

// The controller only asks for the change. The status becomes 1 or 0 when the service reports
// back, which is why the test waits for the signal before it reads the property.
void TestVolume::muteToggleRoundTrip()
{
    SignalRecorder recorder;
    recorder.watch(m_controller, {"muteStatusChanged"}, Qt::DirectConnection);
    VehicleSim::instance().update([](vehiclesim::State& s) { s.mute = false; });

    m_controller->reqMute();
    QCOMPARE(simRequests("app_sound_mute"), QStringList{"app_sound_mute 14 2 1"});
    QVERIFY(recorder.waitFor("muteStatusChanged(1)"));
    QCOMPARE(m_controller->property("iMuteStatus").toInt(), 1);

    // Writing the state it already has asks for nothing.
    VehicleSim::instance().clearRequests();
    // A write is compared with the known status first, so repeating a state cannot cause another
    // request.
    m_controller->setProperty("iMuteStatus", 1);
    QVERIFY(simRequests("app_sound_mute").isEmpty());
    m_controller->setProperty("iMuteStatus", 0);
    QCOMPARE(simRequests("app_sound_mute"), QStringList{"app_sound_mute 14 2 0"});
    QVERIFY(recorder.waitFor("muteStatusChanged(0)"));
    QCOMPARE(m_controller->getMuteStatus(), 0);
}

// The emitted code tells the outcome: 3 for mute accepted, 5 for unmute accepted and 2 for
// refused. A refused row expects no request.
void TestVolume::lineDiagMute_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("pdc"); // 0 none, 1 rear, 2 front
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QString>("request");

    QTest::newRow("on, radio") << true << false << 1 << 0 << 3 << "app_sound_mute 14 2 1";
    QTest::newRow("on, phone: refused") << true << false << 14 << 0 << 2 << QString();
    QTest::newRow("on, rear pdc: refused") << true << false << 1 << 1 << 2 << QString();
    QTest::newRow("on, front pdc: refused") << true << false << 1 << 2 << 2 << QString();
    // Phone and parking distance block only a real change of the mute state. Already muted and
    // asked to mute, the call is accepted during a phone call too and the request is sent again.
    // The last row shows the same for unmute, with rear parking distance active as well.
    QTest::newRow("on, already muted, phone") << true << true << 14 << 0 << 3 << "app_sound_mute 14 2 1";
    QTest::newRow("off, radio") << false << true << 1 << 0 << 5 << "app_sound_mute 14 2 0";
    QTest::newRow("off, phone: refused") << false << true << 14 << 0 << 2 << QString();
    QTest::newRow("off, front pdc: refused") << false << true << 1 << 2 << 2 << QString();
    QTest::newRow("off, not muted, phone") << false << false << 14 << 1 << 5 << "app_sound_mute 14 2 0";
}

// The mute state, source and parking distance status are all in place before the call, because the
// decision is made from them at that moment.
void TestVolume::lineDiagMute()
{
    QFETCH(bool, on);
    QFETCH(bool, muted);
    QFETCH(int, source);
    QFETCH(int, pdc);
    QFETCH(int, emitted);
    QFETCH(QString, request);
    VehicleSim::instance().update([muted](vehiclesim::State& s) { s.mute = muted; });
    setCurrent(source, NoMix);
    m_messageTransfer->setPdcRearSysStatus(pdc == 1 ? 1 : 0);
    m_messageTransfer->setPdcFrontSysStatus(pdc == 2 ? 1 : 0);
    SignalRecorder recorder;
    recorder.watch(m_controller, {"muteStatusChanged"}, Qt::DirectConnection);

    if (on)
        m_controller->reqMuteONforlinediag();
    else
        m_controller->reqMuteOFFforlinediag();

    // Only the first record is compared, since an accepted request can be followed by the status
    // the service reports.
    QCOMPARE(recorder.records().value(0), QStringLiteral("muteStatusChanged(%1)").arg(emitted));
    QCOMPARE(simRequests("app_sound_mute"), request.isEmpty() ? QStringList() : QStringList{request});
    settle();
}

// Event 0 means muted and event 1 unmuted, the opposite of the status values in the signal. For
// volume events the second argument of the slot, 17, is passed on.
void TestVolume::soundEvents_data()
{
    QTest::addColumn<int>("eventid");
    QTest::addColumn<QString>("emitted");
    QTest::newRow("mute") << 0 << "muteStatusChanged(1)";
    QTest::newRow("unmute") << 1 << "muteStatusChanged(0)";
    for (int volumeEvent : {11, 12, 13, 26, 30})
        QTest::addRow("volume %d", volumeEvent) << volumeEvent << "volumeValueChanged(17)";
    // These ids include the direct neighbours of the handled ones, such as 10 and 14 around 11 to
    // 13, so a handled range that grows by one is caught.
    for (int ignored : {2, 10, 14, 25, 27, 31, 255, -1})
        QTest::addRow("ignored %d", ignored) << ignored << QString();
}

void TestVolume::soundEvents()
{
    QFETCH(int, eventid);
    QFETCH(QString, emitted);
    SignalRecorder recorder;
    recorder.watch(m_controller, {}, Qt::DirectConnection);
    m_controller->slot_sysLib_media_soundChanged(eventid, 17);
    QCOMPARE(recorder.records(), emitted.isEmpty() ? QStringList() : QStringList{emitted});
}

// A press is reported only if info is 0 or 1, differs from the current mute state and the mute key
// is not shielded. Info 1 while unmuted gives a press, but info 1 while already muted does not.
void TestVolume::aboxMute_data()
{
    QTest::addColumn<int>("info");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("shielded");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("mute while unmuted") << 1 << false << false << true;
    QTest::newRow("unmute while muted") << 0 << true << false << true;
    QTest::newRow("mute while muted") << 1 << true << false << false;
    QTest::newRow("unmute while unmuted") << 0 << false << false << false;
    QTest::newRow("mute key shielded") << 1 << false << true << false;
    QTest::newRow("invalid info") << 2 << false << false << false;
    // Starts muted, so a check that only compared info with the mute state would take -1 for a
    // change.
    QTest::newRow("negative info") << -1 << true << false << false;
}

void TestVolume::aboxMute()
{
    QFETCH(int, info);
    QFETCH(bool, muted);
    QFETCH(bool, shielded);
    QFETCH(bool, pressed);
    VehicleSim::instance().update([muted](vehiclesim::State& s) { s.mute = muted; });
    SystemCtrlTestAccess(m_controller).muteKeyShield() = shielded ? 1 : 0;
    SignalRecorder recorder;
    recorder.watch(m_controller, {}, Qt::DirectConnection);
    m_controller->slot_sysLib_HdKey_abox_mute_status(info);
    QCOMPARE(recorder.records(), pressed ? QStringList{"hkMflMutePressed(1)"} : QStringList());
    // The slot only reports a key press and sends no mute request itself, even for an accepted
    // one.
    QVERIFY(simRequests("app_sound_mute").isEmpty());
}

// The common service's A-box mute request arrives on its own thread and reaches the slot queued.
void TestVolume::aboxMuteFromVehicle()
{
    VehicleSim& sim = VehicleSim::instance();
    sim.setProcessState("app-common", vehiclesim::ProcState::Running);
    m_controller->startCommonAppProcess();
    settle();
    // The simulator has to be unmuted, because a mute request that changes nothing produces no
    // signal.
    sim.update([](vehiclesim::State& s) { s.mute = false; });
    SignalRecorder recorder;
    recorder.watch(m_controller, {"hkMflMutePressed"});
    QVERIFY(sim.aboxMute(1) > 0);
    QVERIFY(recorder.waitFor("hkMflMutePressed(1)"));
}

// Each display call restarts a single 4 s timer, so the bar disappears 4 s after the last call and
// not after the first.
void TestVolume::volumeBar()
{
    SystemCtrlTestAccess access(m_controller);
    QTimer* bar = access.volumeBarTimer();
    QVERIFY(!bar->isActive());
    m_controller->volumebarDisplay();
    QVERIFY(bar->isActive());
    QCOMPARE(bar->interval(), 4000);
    // Far enough from the start that the coarse timer's slack cannot hide the restart.
    QTest::qWait(500);
    // About 3500 ms are left here, and a restart brings it back to about 4000. Qt's coarse timers
    // may be off by 5 percent, here 200 ms, which is less than the 500 ms waited.
    const int left = bar->remainingTime();
    m_controller->volumebarDisplay(); // postpones the end to 4 s after this call
    QVERIFY(bar->remainingTime() > left);

    SignalRecorder recorder;
    recorder.watch(m_controller, {"volumebarDisplayOff"}, Qt::DirectConnection);
    // Calling the slot directly saves waiting 4 s for the timeout. The slot also has to stop the
    // timer, which is still running at this point.
    m_controller->slot_volumebarDisplayTimer();
    QCOMPARE(recorder.records(), QStringList{"volumebarDisplayOff()"});
    QVERIFY(!bar->isActive());
}

// The first argument selects the action: 2 raises, 3 lowers, 1 mutes and 0 unmutes. 7 does
// nothing, so only two volume requests are expected.
void TestVolume::voiceRecognitionVolume()
{
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.volumes[SND_PARAM_ENT_VOL] = 10;
        s.mute = false;
    });
    setCurrent(1, NoMix);
    m_controller->systemForVRVolumnchange(2, 3);
    // Starts from the volume the service holds after the previous call, not from the sum the first
    // call requested.
    m_controller->systemForVRVolumnchange(3, 4);
    m_controller->systemForVRVolumnchange(7, 1);
    // 10 + 3 is written as 13 without the offset (the service keeps 11); then 11 - 4.
    QCOMPARE(simRequests("app_sound_set_param_value"),
             (QStringList{setParam(SND_PARAM_ENT_VOL, 13), setParam(SND_PARAM_ENT_VOL, 7)}));

    SignalRecorder recorder;
    recorder.watch(m_controller, {"muteStatusChanged"}, Qt::DirectConnection);
    m_controller->systemForVRVolumnchange(1, 0);
    QCOMPARE(recorder.records().value(0), QStringLiteral("muteStatusChanged(3)"));
    // The mute has to reach the controller before unmuting, and clear then drops the reported
    // status so that the first record belongs to the next call.
    settle();
    recorder.clear();
    m_controller->systemForVRVolumnchange(0, 0);
    QCOMPARE(recorder.records().value(0), QStringLiteral("muteStatusChanged(5)"));
    QCOMPARE(simRequests("app_sound_mute"), (QStringList{"app_sound_mute 14 2 1", "app_sound_mute 14 2 0"}));
    // Compared with the media volume as the controller reads it and not with a fixed number, so
    // the check holds for whatever the service has stored.
    QCOMPARE(m_controller->systemForVRMediaVolumnFull(), m_controller->getsoundEntVol());
    settle();
}

// The visible flag can be written through the property or the setter, and both emit the new value.
// The popup flag is written twice, but the list expects its signal only once, and the signal
// carries no value.
void TestVolume::visibleAndPopup()
{
    SignalRecorder recorder;
    recorder.watch(m_controller, {"volumeVisibleChanged", "volPopDisplayStatus"}, Qt::DirectConnection);
    m_controller->setProperty("volumeVisible", true);
    QCOMPARE(m_controller->property("volumeVisible").toBool(), true);
    m_controller->setvolumeVisible(false);
    QCOMPARE(m_controller->getvolumeVisible(), false);
    m_controller->setVolPopDisplayStatus(true);
    QVERIFY(m_controller->getVolPopDisplayStatus());
    m_controller->setVolPopDisplayStatus(false);
    QVERIFY(!m_controller->getVolPopDisplayStatus());
    QCOMPARE(recorder.records(),
             (QStringList{"volumeVisibleChanged(true)", "volumeVisibleChanged(false)", "volPopDisplayStatus()"}));
}

// The application object is created before the test object and so outlives it, which the timers
// and queued signals need. The value returned by qExec becomes the exit code, and it is nonzero
// when a test fails.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestVolume test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_volume.moc"
