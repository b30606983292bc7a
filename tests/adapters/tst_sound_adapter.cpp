// The sound adapter against the simulated sound service: the response mapping of the callback and
// the parameter values the setters send.
#include <QtTest>

#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "SystemLib_Media.h"

// Every row starts with a new adapter and ends with it destroyed. Callbacks are driven through
// sound(), and setters are judged by the requests the simulator logged.
class TestSoundAdapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void responseMapping_data();
    void responseMapping();
    void setterValues_data();
    void setterValues();
    void gettersReadTheService();
    void beepAndMute();
    void callbackAfterDestroyFindsNoInstance();

private:
    CSystemLib_Media* m_media = nullptr;
    SignalRecorder* m_spy = nullptr;
};

void TestSoundAdapter::init()
{
    VehicleSim::instance().reset();
    m_media = CSystemLib_Media::instance();
    m_spy = new SignalRecorder;
    m_spy->watch("soundChanged", m_media, &CSystemLib_Media::sysLib_media_soundChanged);
    // Watching comes before registering so that no signal is missed, and the registration's own
    // requests are cleared afterwards so that the setter tests can expect an exact list.
    m_media->registerCallBack();
    VehicleSim::instance().clearRequests();
}

void TestSoundAdapter::cleanup()
{
    CSystemLib_Media::destroyInstance();
    delete m_spy;
    m_spy = nullptr;
    // Nothing may be pending when the simulator drops its queues.
    VehicleSim::instance().waitIdle(std::chrono::milliseconds(10000));
    VehicleSim::instance().reset();
}

// For response 13 a result from 0 to 31 passes as the volume. In the other emitted rows, 0 stays 0
// and any other result becomes 1, as with beep 10 and result 3, which gives {10, 1}.
void TestSoundAdapter::responseMapping_data()
{
    QTest::addColumn<int>("response");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVariantList>("emitted"); // {eventid, value}, or empty when dropped
    QTest::newRow("mute ok") << 0 << 0 << QVariantList{0, 0};
    QTest::newRow("mute result 5 is 1") << 0 << 5 << QVariantList{0, 1};
    QTest::newRow("unmute") << 1 << 0 << QVariantList{1, 0};
    QTest::newRow("beep") << 10 << 3 << QVariantList{10, 1};
    QTest::newRow("volume 25") << 13 << 25 << QVariantList{13, 25};
    QTest::newRow("volume 31") << 13 << 31 << QVariantList{13, 31};
    // 40 is above the volume range, so it is treated like a plain result and turns into 1 instead
    // of being clamped to 31.
    QTest::newRow("volume 40 is 1") << 13 << 40 << QVariantList{13, 1};
    QTest::newRow("volume 0") << 13 << 0 << QVariantList{13, 0};
    QTest::newRow("ecall") << 21 << 0 << QVariantList{21, 0};
    QTest::newRow("navi") << 23 << 2 << QVariantList{23, 1};
    QTest::newRow("11 dropped") << 11 << 4 << QVariantList{};
    QTest::newRow("12 dropped") << 12 << 4 << QVariantList{};
    QTest::newRow("26 dropped") << 26 << 1 << QVariantList{};
    QTest::newRow("30 dropped") << 30 << 1 << QVariantList{};
    QTest::newRow("99 dropped") << 99 << 1 << QVariantList{};
}

void TestSoundAdapter::responseMapping()
{
    QFETCH(int, response);
    QFETCH(int, result);
    QFETCH(QVariantList, emitted);
    // One callback is reached even in the dropped rows, so the dropping happens in the adapter and
    // not in the service.
    QCOMPARE(VehicleSim::instance().sound(response, result), 1);
    QVERIFY(VehicleSim::instance().waitIdle());
    // A dropped response can't be waited for by name. The service has to be idle first, then the
    // recorder collects whatever is still queued, and only then does an empty list prove anything.
    m_spy->settle();
    QCOMPARE(m_spy->argsOf("soundChanged"), emitted.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{emitted});
}

// Type 2 means an absolute volume and sends the volume argument. In the step rows the type itself
// is sent as the value: "ent" with type 1 and volume 12 sends 1.
void TestSoundAdapter::setterValues_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("value");
    QTest::newRow("ent absolute") << "ent" << 2 << 12 << 13 << 12;
    QTest::newRow("ent step") << "ent" << 1 << 12 << 13 << 1;
    // The two 12s are unrelated: the first is the parameter number, the second is the value 10 +
    // 2.
    QTest::newRow("phone absolute adds 2") << "phone" << 2 << 10 << 12 << 12;
    QTest::newRow("phone step") << "phone" << 0 << 10 << 12 << 0;
    QTest::newRow("tts absolute") << "tts" << 2 << 7 << 10 << 7;
    QTest::newRow("ecall absolute adds 2") << "ecall" << 2 << 7 << 21 << 9;
    QTest::newRow("navi step") << "navi" << 1 << 7 << 9 << 1;
    QTest::newRow("bta absolute") << "bta" << 2 << 14 << 25 << 14;
    // This setter ignores the type: even with type 0 the volume 9 is sent.
    QTest::newRow("siri always the volume") << "siri" << 0 << 9 << 31 << 9;
}

void TestSoundAdapter::setterValues()
{
    QFETCH(QString, setter);
    QFETCH(int, type);
    QFETCH(int, volume);
    QFETCH(int, parameter);
    QFETCH(int, value);
    // Every setter name used in the data rows needs an entry here, since value() returns a null
    // member pointer for an unknown key and calling through it is undefined.
    const QHash<QString, void (CSystemLib_Media::*)(int, int)> setters{
        {"ent", &CSystemLib_Media::setSoundEntVol},       {"phone", &CSystemLib_Media::setSoundPhoneVol},
        {"tts", &CSystemLib_Media::setSoundttsVol},       {"ecall", &CSystemLib_Media::setSoundEcallVol},
        {"navi", &CSystemLib_Media::setSoundNaviTTSVol},  {"bta", &CSystemLib_Media::setSoundBTAVol},
        {"siri", &CSystemLib_Media::setSoundCarplySiriVol}};
    (m_media->*setters.value(setter))(type, volume);
    QCOMPARE(simRequestArgs("app_sound_set_param_value", 2), (QList<QList<int>>{{parameter, value}}));
}

void TestSoundAdapter::gettersReadTheService()
{
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.volumes[SND_PARAM_ENT_VOL] = 17;
        // The phone getter reads the hands-free talk volume, so this is the entry that must come
        // back as 4.
        s.volumes[SND_PARAM_HFT_TALK_VOL] = 4;
        s.volumes[SND_PARAM_CARPLAY_VR_VOL] = 22;
    });
    QCOMPARE(m_media->getsoundEntVol(), 17);
    QCOMPARE(m_media->getsoundPhoneVol(), 4);
    QCOMPARE(m_media->getSoundCarplySiriVol(), 22);
    // This setter sends no request, even with an absolute volume, and its getter reports 0.
    m_media->setSoundABOXVol(2, 10);
    QCOMPARE(m_media->getsoundABOXVol(), 0);
    QVERIFY(simRequests("app_sound_set_param_value").isEmpty());
}

void TestSoundAdapter::beepAndMute()
{
    // Only 1 triggers a beep here; 2 leaves the simulator's lastBeep at its reset value.
    m_media->touchBeep(2);
    QCOMPARE(VehicleSim::instance().state().lastBeep, 0);
    m_media->touchBeep(1);
    QCOMPARE(VehicleSim::instance().state().lastBeep, 1);

    m_media->reqMute(3, 0, 1);
    QCOMPARE(simRequestArgs("app_sound_mute", 3), (QList<QList<int>>{{3, 0, 1}}));
    QCOMPARE(m_media->getMuteStatus(), 1);
    // The service answers the mute on its own thread.
    QVERIFY(m_spy->waitFor("soundChanged", 3));
    // Three signals are waited for, and only the presence of the mute answer {0, 0} is required,
    // whatever its position.
    QVERIFY(m_spy->argsOf("soundChanged").contains(QVariantList{0, 0}));
}

// The service keeps its registration after the adapter is gone, so the callback is still reached
// but has no object to emit from. cleanup() then calls destroyInstance() again, which therefore
// has to accept that there is no instance.
void TestSoundAdapter::callbackAfterDestroyFindsNoInstance()
{
    CSystemLib_Media::destroyInstance();
    QCOMPARE(VehicleSim::instance().sound(13, 5), 1);
    QVERIFY(VehicleSim::instance().waitIdle());
    m_spy->settle();
    QCOMPARE(m_spy->count("soundChanged"), 0);
}

QTEST_GUILESS_MAIN(TestSoundAdapter)
#include "tst_sound_adapter.moc"
