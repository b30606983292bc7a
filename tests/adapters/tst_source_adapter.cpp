// The source adapter against the simulated source service: request types, the refusal rule, the
// correction when a change lands elsewhere, the guard timer, and callbacks racing the GUI thread.
#include <QtTest>

#include <atomic>
#include <thread>

#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "SystemLib_Source.h"

using vehiclesim::Service;
using vehiclesim::SourceAnswer;

// The tests compare three things: the switch requests the simulator logged, the adapter's own
// change state, and the signals it emitted. Where a check depends on the state before the service
// replies, the answers are held; elsewhere they run freely and the test waits for the resulting
// signal.
class TestSourceAdapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestType_data();
    void requestType();
    void requestArgumentsNormalised();
    void secondBaseRequestRefusedThenCorrected();
    void changeLandingElsewhereIsCorrected_data();
    void changeLandingElsewhereIsCorrected();
    void refusedChangeKeepsTheSourcePlaying();
    void interruptStartPassesPendingBaseChange();
    void guardTimeoutCorrectsLostChange();
    void guardTimeoutClearsFinishedChange();
    void interruptRequestVersusCallback_data();
    void interruptRequestVersusCallback();
    void cameraRequestLeavesChangeState();
    void resultForwarded_data();
    void resultForwarded();
    void phoneChangeReportedDuringCorrection();
    void lvdsStatus_data();
    void lvdsStatus();
    void mixingRequestsAndNotices();
    void queriesAndCommands();
    void nullHandleOnlyLogs();
    void callbackAfterDestroyFindsNoInstance();
    void callbacksRacingRequests();
    void destroyWhileCallbacksArrive();

private:
    // Each row is {type, source id, and the two remaining arguments as sent}, in sending order, so
    // the size counts the requests that really went out and leaves out refused ones.
    QList<QList<int>> switchRequests() const { return simRequestArgs("app_source_switch_mode", 4); }
    // The service's answers wait at the vehicle's gate: the checks that follow a request see the
    // state before any answer (and a shortened guard fires first). cleanup() drops them.
    void holdAnswers() { VehicleSim::instance().holdSourceAnswers(); }
    size_t heldAnswers() const { return VehicleSim::instance().heldSourceAnswers(); }
    // The order matters: callbacks running on the service's side may still emit signals, so the
    // service must be idle before the recorder collects what is queued.
    void settle()
    {
        QVERIFY(VehicleSim::instance().waitIdle());
        m_spy->settle();
    }

    CSystemLib_Source* m_source = nullptr;
    SignalRecorder* m_spy = nullptr;
};

void TestSourceAdapter::init()
{
    VehicleSim::instance().reset();
    m_source = CSystemLib_Source::instance();
    m_spy = new SignalRecorder;
    m_spy->watch("sourceChanged", m_source, &CSystemLib_Source::sysLib_src_sourceChanged);
    m_spy->watch("phoneChgOK", m_source, &CSystemLib_Source::sysLib_src_sourcePhoneChgOK);
    m_spy->watch("lvds", m_source, &CSystemLib_Source::sysLib_src_LvdsStatus);
    m_spy->watch("naviMix", m_source, &CSystemLib_Source::sysLib_src_naviMixStsChanged);
    m_spy->watch("carplayMix", m_source, &CSystemLib_Source::sysLib_src_carplayNaviMixStsChanged);
    m_spy->watch("androidAutoMix", m_source, &CSystemLib_Source::sysLib_src_androidautoNaviMixStsChanged);
    // The signals are connected first, so that nothing is missed once callbacks can arrive.
    // Clearing the log afterwards lets the tests expect exact request lists.
    m_source->registerCallBack();
    VehicleSim::instance().clearRequests();
}

void TestSourceAdapter::cleanup()
{
    // Destroying the adapter first means that callbacks still on their way find no instance while
    // the recorder is deleted and the simulator runs dry.
    CSystemLib_Source::destroyInstance();
    m_source = nullptr;
    delete m_spy;
    m_spy = nullptr;
    // Nothing may be pending when the simulator drops its queues.
    VehicleSim::instance().waitIdle(std::chrono::milliseconds(10000));
    VehicleSim::instance().reset();
}

void TestSourceAdapter::requestType_data()
{
    QTest::addColumn<int>("srcid");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("requestedId");
    // Type 0 is a base request, 1 an interrupt and 2 video. Source 17 is in none of the lists
    // because it takes the camera path and produces no switch request, see
    // cameraRequestLeavesChangeState().
    const QList<int> base{0, 1, 11, 24, 27, 31, 34, 36, 38, 40};
    const QList<int> interrupt{13, 14, 15, 16, 28, 29, 35, 37};
    const QList<int> video{12, 18, 19, 23, 30};
    for (int id : base)
        QTest::addRow("base %d", id) << id << 0 << id;
    for (int id : interrupt)
        QTest::addRow("interrupt %d", id) << id << 1 << id;
    for (int id : video)
        QTest::addRow("video %d", id) << id << 2 << id;
    // Ids just outside 0 to 40 are replaced by base source 0 and still sent, not dropped.
    QTest::newRow("41 becomes base 0") << 41 << 0 << 0;
    QTest::newRow("-1 becomes base 0") << -1 << 0 << 0;
}

void TestSourceAdapter::requestType()
{
    QFETCH(int, srcid);
    QFETCH(int, type);
    QFETCH(int, requestedId);
    holdAnswers();
    m_source->reqSource(srcid, 0, 0);
    QCOMPARE(switchRequests(), (QList<QList<int>>{{type, requestedId, 0, 0}}));
    QCOMPARE(heldAnswers(), size_t(1));
    // Only base and video requests move the HMI's base source.
    QCOMPARE(m_source->getBaseSource(), type == 1 ? 0 : requestedId);
    // The changing source is recorded for every type, but the changing status covers only base and
    // video changes. Interrupt 14 gives changing source 14, status false and the interrupt flag
    // true; video 12 gives 12, true and false.
    QCOMPARE(m_source->getChangingSource(), requestedId);
    QCOMPARE(m_source->getSourceChangingStatus(), type != 1);
    QCOMPARE(m_source->getPreInterruptSource(), type == 1);
}

void TestSourceAdapter::requestArgumentsNormalised()
{
    holdAnswers();
    // The arguments 7 and 3 are both sent as 0, while 1 and 2 in the next call pass unchanged.
    m_source->reqSource(14, 7, 3);
    m_source->reqSource(14, 1, 2);
    QCOMPARE(switchRequests(), (QList<QList<int>>{{1, 14, 0, 0}, {1, 14, 1, 2}}));
    // The second request, with 1 as its first argument, clears the interrupt flag that a request
    // with 0 sets. It also goes out although the first one has not been answered.
    QVERIFY(!m_source->getPreInterruptSource());
}

void TestSourceAdapter::secondBaseRequestRefusedThenCorrected()
{
    m_source->reqSource(1, 0, 0);
    // The change to 1 is still pending, so this request is not sent. The adapter still records 5
    // as the base source, and that record is what the later correction works from.
    m_source->reqSource(5, 0, 0);
    QCOMPARE(switchRequests().size(), 1);
    QCOMPARE(m_source->getBaseSource(), 5);

    // The service confirms 1; the adapter asks for 5 instead of reporting 1.
    QVERIFY(m_spy->waitFor("sourceChanged"));
    QCOMPARE(switchRequests(), (QList<QList<int>>{{0, 1, 0, 0}, {0, 5, 0, 0}}));
    QCOMPARE(m_spy->argsOf("sourceChanged"), (QList<QVariantList>{{0, 5, 0}}));
    settle();
    // The confirmed correction must leave no change state behind, or the next base request would
    // be refused.
    QVERIFY(!m_source->getSourceChangingStatus());
    QCOMPARE(m_source->getChangingSource(), 0);
}

void TestSourceAdapter::changeLandingElsewhereIsCorrected_data()
{
    // A change reported done on another source than asked is asked for again, whether a second
    // request overwrote the base source or not, until the service lands where the HMI asked.
    QTest::addColumn<QList<int>>("requested");
    QTest::addColumn<int>("elsewhereAnswers");
    QTest::addColumn<QList<QList<int>>>("switches");
    // Request 1 goes out and 3 is refused but recorded. The service lands on 9, so 3 is asked for;
    // it lands on 9 again, so 3 is asked for once more and now succeeds. That makes one request
    // plus one for each answer elsewhere.
    QTest::newRow("second request overwrote the base, twice elsewhere")
            << QList<int>{1, 3} << 2 << QList<QList<int>>{{0, 1, 0, 0}, {0, 3, 0, 0}, {0, 3, 0, 0}};
    QTest::newRow("one request, once elsewhere") << QList<int>{2} << 1 << QList<QList<int>>{{0, 2, 0, 0}, {0, 2, 0, 0}};
    QTest::newRow("one request, twice elsewhere")
            << QList<int>{2} << 2 << QList<QList<int>>{{0, 2, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}};
}

void TestSourceAdapter::changeLandingElsewhereIsCorrected()
{
    QFETCH(QList<int>, requested);
    QFETCH(int, elsewhereAnswers);
    QFETCH(QList<QList<int>>, switches);
    SourceAnswer elsewhere;
    elsewhere.kind = SourceAnswer::Elsewhere;
    // 9 is used by none of the rows as a requested source, so landing there always counts as a
    // mismatch.
    elsewhere.elsewhereId = 9;
    // Each scripted answer serves one switch request. Once they are used up, the simulator lands
    // where it is asked to, which ends the chain of corrections.
    for (int i = 0; i < elsewhereAnswers; ++i)
        VehicleSim::instance().scriptSourceAnswer(elsewhere);
    for (int id : requested)
        m_source->reqSource(id, 0, 0);
    // Only the change that lands where the HMI asked is reported.
    QVERIFY(m_spy->waitFor("sourceChanged"));
    QCOMPARE(switchRequests(), switches);
    QCOMPARE(m_spy->argsOf("sourceChanged"), (QList<QVariantList>{{0, requested.last(), 0}}));
    settle();
    QCOMPARE(m_source->getBaseSource(), requested.last());
    QVERIFY(!m_source->getSourceChangingStatus());
}

void TestSourceAdapter::refusedChangeKeepsTheSourcePlaying()
{
    // A confirmed source has to be in place first, so that there is something to fall back on when
    // the next change is refused.
    m_source->reqSource(4, 0, 0);
    QVERIFY(m_spy->waitFor("sourceChanged"));
    settle();
    m_spy->clear();
    SourceAnswer refused;
    refused.kind = SourceAnswer::Fail;
    VehicleSim::instance().scriptSourceAnswer(refused);
    m_source->reqSource(2, 0, 0);
    // The base source moves to 2 as soon as the request is made, before the outcome is known. The
    // failure is reported as event 1 for source 2, and the base source then returns to 4.
    QCOMPARE(m_source->getBaseSource(), 2);
    QVERIFY(m_spy->waitFor("sourceChanged"));
    QCOMPARE(m_spy->argsOf("sourceChanged"), (QList<QVariantList>{{1, 2, 0}}));
    settle();
    // The vehicle stayed on 4; nothing is asked again, and the next request goes out.
    QCOMPARE(m_source->getBaseSource(), 4);
    QVERIFY(!m_source->getSourceChangingStatus());
    // The two requests are the ones for 4 and 2. Unlike a change that lands elsewhere, a refused
    // one is not repeated, since that could go on for as long as the service refuses.
    QCOMPARE(switchRequests().size(), 2);
    m_source->reqSource(1, 0, 0);
    // A third request shows that the failure also cleared the pending state.
    QCOMPARE(switchRequests().size(), 3);
}

void TestSourceAdapter::interruptStartPassesPendingBaseChange()
{
    holdAnswers();
    m_source->reqSource(1, 0, 0);
    // An interrupt may start while a base change is pending, so it is sent at once, and 14
    // replaces 1 as the changing source.
    m_source->reqSource(14, 0, 0);
    m_source->reqSource(2, 0, 0);
    // Both 2 and video 12 are held back because the change to 1 is unanswered, yet each overwrites
    // the recorded base source, so the last one, 12, remains.
    m_source->reqSource(12, 0, 0);
    QCOMPARE(switchRequests(), (QList<QList<int>>{{0, 1, 0, 0}, {1, 14, 0, 0}}));
    QCOMPARE(m_source->getBaseSource(), 12);
    QCOMPARE(m_source->getChangingSource(), 14);
}

void TestSourceAdapter::guardTimeoutCorrectsLostChange()
{
    QCOMPARE(m_source->sourceGuardInterval(), 3000);
    m_source->setSourceGuardInterval(100);
    holdAnswers();
    m_source->reqSource(1, 0, 0);
    // This leaves 1 as the changing source and 5 as the base source. The guard acts on that
    // difference when no answer comes.
    m_source->reqSource(5, 0, 0);
    QVERIFY(m_source->sourceGuardActive());
    // The macro keeps the event loop running while it polls, which a Qt timer needs in order to
    // fire. The second request is the correction sent by the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(switchRequests().size(), 2, 3000);
    QCOMPARE(switchRequests().last(), (QList<int>{0, 5, 0, 0}));
    // The correction set the change state again and restarted the guard.
    QVERIFY(m_source->getSourceChangingStatus());
    QCOMPARE(m_source->getChangingSource(), 5);
    QVERIFY(m_source->sourceGuardActive());
}

void TestSourceAdapter::guardTimeoutClearsFinishedChange()
{
    m_source->setSourceGuardInterval(100);
    holdAnswers();
    // With a single request the changing source and the base source are both 4, so the timeout has
    // nothing to correct and only clears the change state.
    m_source->reqSource(4, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_source->getSourceChangingStatus(), 3000);
    QCOMPARE(m_source->getChangingSource(), 0);
    QVERIFY(!m_source->sourceGuardActive());
    m_source->reqSource(6, 0, 0);
    // The two requests are 4 and 6: the timeout sent none of its own, and it left nothing pending
    // that would hold back the 6.
    QCOMPARE(switchRequests().size(), 2);
}

void TestSourceAdapter::interruptRequestVersusCallback_data()
{
    QTest::addColumn<int>("interrupt");
    QTest::addColumn<bool>("stillPending");
    QTest::newRow("14 is an interrupt both ways") << 14 << false;
    // 35 is an interrupt for requests only: its callback clears the base change instead.
    QTest::newRow("35 only for requests") << 35 << true;
}

void TestSourceAdapter::interruptRequestVersusCallback()
{
    QFETCH(int, interrupt);
    QFETCH(bool, stillPending);
    m_source->reqSource(interrupt, 0, 0);
    QVERIFY(m_source->getPreInterruptSource());
    // The answer must get through here, as the callback's effect on the interrupt flag is what the
    // rows compare. Answers are held only from the next request on.
    QVERIFY(m_spy->waitFor("sourceChanged"));
    QCOMPARE(m_spy->argsOf("sourceChanged").first(), (QVariantList{0, interrupt, 0}));
    QCOMPARE(m_source->getPreInterruptSource(), stillPending);
    QCOMPARE(m_source->getChangingSource(), 0);

    holdAnswers();
    m_source->reqSource(1, 0, 0);
    // After 14 the flag is clear and the base request goes out, giving two requests. After 35 the
    // flag is still set, so the base request is held back and only the interrupt's own request is
    // logged.
    QCOMPARE(switchRequests().size(), stillPending ? 1 : 2);
}

void TestSourceAdapter::cameraRequestLeavesChangeState()
{
    holdAnswers();
    m_source->reqSource(1, 0, 0);
    // The new interval is set while the guard is already running for source 1. It is long enough
    // that the guard can't fire during the remaining checks.
    m_source->setSourceGuardInterval(60000);
    // The camera request reaches the simulator as a request of its own, not as a source switch.
    // The pending change to 1 must therefore survive it untouched: status, changing source and
    // base source all stay.
    m_source->reqSource(17, 1, 2);
    QCOMPARE(VehicleSim::instance().state().cameraRequest, 1);
    QCOMPARE(switchRequests().size(), 1);
    QVERIFY(m_source->getSourceChangingStatus());
    QCOMPARE(m_source->getChangingSource(), 1);
    QCOMPARE(m_source->getBaseSource(), 1);
    // The guard was restarted with the new interval.
    QVERIFY(m_source->sourceGuardActive());
}

// 0, 1 and 9 keep their value as the event id, while 10, 12 and -1 all turn into 255.
void TestSourceAdapter::resultForwarded_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("eventid");
    QTest::newRow("0 change OK") << 0 << 0;
    QTest::newRow("1 change NG") << 1 << 1;
    QTest::newRow("9 power off") << 9 << 9;
    QTest::newRow("10") << 10 << 255;
    QTest::newRow("12") << 12 << 255;
    QTest::newRow("-1") << -1 << 255;
}

void TestSourceAdapter::resultForwarded()
{
    QFETCH(int, result);
    QFETCH(int, eventid);
    // The HMI has asked for nothing here, so even result 0 on source 3 is reported as it is and
    // not corrected. The source id 3 and the last argument 1 pass unchanged.
    QCOMPARE(VehicleSim::instance().sourceEvent(result, 3, 1), 1);
    QVERIFY(m_spy->waitFor("sourceChanged"));
    QCOMPARE(m_spy->argsOf("sourceChanged"), (QList<QVariantList>{{eventid, 3, 1}}));
}

void TestSourceAdapter::phoneChangeReportedDuringCorrection()
{
    holdAnswers();
    m_source->reqSource(1, 0, 0);
    // This sets up the mismatch of 1 changing and 5 recorded, so the phone event for 14 below
    // meets a correction that is still owed.
    m_source->reqSource(5, 0, 0);
    // The delivery returns once the callback, correction included, has run.
    QCOMPARE(VehicleSim::instance().sourceEvent(0, 14, 0), 1);
    QVERIFY(m_spy->waitFor("phoneChgOK"));
    m_spy->settle();
    // The phone change has its own signal, and the general one stays silent because the correction
    // to 5 takes its place.
    QCOMPARE(m_spy->count("sourceChanged"), 0);
    QCOMPARE(switchRequests().last(), (QList<int>{0, 5, 0, 0}));
    // The phone is an interrupt source: after the correction no base change counts as pending.
    QVERIFY(!m_source->getSourceChangingStatus());
}

void TestSourceAdapter::lvdsStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2 invalid") << 2 << false;
    QTest::newRow("-1 invalid") << -1 << false;
}

void TestSourceAdapter::lvdsStatus()
{
    QFETCH(int, status);
    QFETCH(bool, emitted);
    // The callback is reached for invalid values too, so it is the adapter that keeps 2 and -1
    // from becoming signals.
    QCOMPARE(VehicleSim::instance().lvds(status), 1);
    settle();
    QCOMPARE(m_spy->argsOf("lvds"), emitted ? QList<QVariantList>{{status}} : QList<QVariantList>{});
}

void TestSourceAdapter::mixingRequestsAndNotices()
{
    // In these calls the flag is true when 0 is sent to the service and false when 1 is sent. The
    // arguments 1 and 0 both send 0 and set the flag, while 3 sends 1 and leaves it false.
    m_source->reqNaviAudioMix(1);
    QVERIFY(m_source->getNavittssource());
    m_source->reqCarplayNaviAudioMix(0);
    QVERIFY(m_source->getCarplayNavittssource());
    m_source->reqAndroidAutoNaviAudioMix(3);
    QVERIFY(!m_source->getAndroidAutoNavittssource());
    m_source->setCarplayduck(5);
    QCOMPARE(simRequestArgs("app_source_req_navi_audio_mix", 1), (QList<QList<int>>{{0}}));
    QCOMPARE(simRequestArgs("app_source_req_carplay_mix", 1), (QList<QList<int>>{{0}}));
    QCOMPARE(simRequestArgs("app_source_req_android_auto_mix", 1), (QList<QList<int>>{{1}}));
    QCOMPARE(simRequestArgs("app_source_req_carplay_duck", 1), (QList<QList<int>>{{1}}));

    // Notices pass unchanged and leave the flags, which follow the HMI's requests only.
    settle();
    // The requests above may have produced mix signals of their own; they are dropped so that the
    // lists below hold only the notices.
    m_spy->clear();
    VehicleSim::instance().mixNotice("navi", 1);
    VehicleSim::instance().mixNotice("carplay", 7);
    VehicleSim::instance().mixNotice("androidauto", 0);
    settle();
    QCOMPARE(m_spy->argsOf("naviMix"), (QList<QVariantList>{{1}}));
    QCOMPARE(m_spy->argsOf("carplayMix"), (QList<QVariantList>{{7}}));
    QCOMPARE(m_spy->argsOf("androidAutoMix"), (QList<QVariantList>{{0}}));
    // The notices carried 1 for navi and 0 for Android Auto, the opposite of what was requested
    // for each, so a flag that followed them would have flipped.
    QVERIFY(m_source->getNavittssource());
    QVERIFY(!m_source->getAndroidAutoNavittssource());
}

// The pass-through operations each reach their own service call; the power-on base source is the
// last source last read.
void TestSourceAdapter::queriesAndCommands()
{
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.lastSource = 8;
        s.lastIntSource = 14;
        s.aboxStatus = 3;
    });
    QCOMPARE(m_source->getLastIntSource(), 14);
    QCOMPARE(m_source->getAboxSourceStatus(), 3);
    QCOMPARE(m_source->getLastSource(), 8);
    // The service now says 2, but the adapter already read 8. Sending 8 proves that the power-on
    // source comes from the remembered value and not from a new query.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.lastSource = 2; });
    m_source->SetPoweronBaseSrc();
    QCOMPARE(VehicleSim::instance().state().powerOnBaseSource, 8);

    VehicleSim::instance().clearRequests();
    m_source->setCarplayduck(0);
    // This call adds no request, so five calls give only four names in the list below.
    m_source->setAndroidAutoduck(1);
    m_source->systemRecoverStart();
    m_source->reqSourcePowerOff();
    m_source->reqSourcePowerOn();
    QStringList calls;
    // Only the first word of each logged line, the name of the service call, is kept, which also
    // checks the order of the calls.
    for (const std::string& line : VehicleSim::instance().requests())
        calls << QString::fromStdString(line).section(' ', 0, 0);
    QCOMPARE(calls, (QStringList{"app_source_req_carplay_duck", "app_source_factory_reset", "app_source_req_power_off",
                                 "app_source_req_power_on"}));
    QCOMPARE(simRequestArgs("app_source_req_carplay_duck", 1), (QList<QList<int>>{{0}}));
    settle();
}

void TestSourceAdapter::nullHandleOnlyLogs()
{
    // The adapter from init() already holds real handles, so it is destroyed and the null attaches
    // are set up before a new one is created.
    CSystemLib_Source::destroyInstance();
    VehicleSim::instance().reset();
    VehicleSim::instance().setAttachNull(Service::Source, true);
    VehicleSim::instance().setAttachNull(Service::Common, true);
    m_source = CSystemLib_Source::instance();
    m_source->registerCallBack();
    VehicleSim::instance().clearRequests();

    m_source->reqSource(1, 0, 0);
    m_source->reqSource(17, 1, 0);
    m_source->reqNaviAudioMix(1);
    m_source->setlastsource(3);
    m_source->reqSourcePowerOn();
    m_source->systemRecoverStart();
    QVERIFY(VehicleSim::instance().requests().empty());
    // The flag is set only when the request can be sent; with a handle the same call turns it
    // true.
    QVERIFY(!m_source->getNavittssource());
    // Nothing was registered, so the service has nobody to call back.
    QCOMPARE(VehicleSim::instance().lvds(1), 0);
    QCOMPARE(VehicleSim::instance().sourceEvent(0, 1, 0), 0);
    // The handle-free queries still reach the service.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.lastSource = 8; });
    QCOMPARE(m_source->getLastSource(), 8);
}

void TestSourceAdapter::callbackAfterDestroyFindsNoInstance()
{
    CSystemLib_Source::destroyInstance();
    m_source = nullptr;
    // The service still holds the registration: its callbacks must find no adapter and do nothing.
    QCOMPARE(VehicleSim::instance().sourceEvent(0, 1, 0), 1);
    // Each call still reaches one callback, because destroying the adapter does not remove its
    // registration from the service.
    QCOMPARE(VehicleSim::instance().lvds(1), 1);
    QCOMPARE(VehicleSim::instance().mixNotice("navi", 0), 1);
    settle();
    QVERIFY(m_spy->records().isEmpty());

    // A new adapter is found by the old registration.
    m_source = CSystemLib_Source::instance();
    // A second recorder is needed because m_spy was connected to the destroyed adapter.
    // registerCallBack() is not called again: the registered callback looks up the current
    // instance each time it runs.
    SignalRecorder spy;
    spy.watch("sourceChanged", m_source, &CSystemLib_Source::sysLib_src_sourceChanged);
    QCOMPARE(VehicleSim::instance().sourceEvent(0, 2, 0), 1);
    QVERIFY(spy.waitFor("sourceChanged"));
}

void TestSourceAdapter::callbacksRacingRequests()
{
    // Service callbacks (and the corrections they send) race GUI-thread requests and queries.
    VehicleSim::instance().update([](vehiclesim::State& s) { s.answerDelayMs = 1; });
    std::atomic<bool> done{false};
    std::thread service([&done] {
        for (int i = 0; i < 300; ++i)
            VehicleSim::instance().sourceEvent(0, 1 + i % 11, 0);
        done.store(true);
    });
    // The loop goes on until the other thread has finished and at least 300 requests were made, so
    // the two sides overlap however they are scheduled. The ids 1 + i % 11 stay within 1 to 11,
    // which leaves out 0, the value that also means no changing source.
    for (int i = 0; !done.load() || i < 300; ++i) {
        m_source->reqSource(1 + i % 11, 0, 0);
        m_source->getChangingSource();
        m_source->getSourceChangingStatus();
        if (i % 20 == 0)
            QCoreApplication::processEvents();
    }
    // Joining comes before any check, because a failing check returns from the test and would
    // destroy a joinable thread.
    service.join();
    settle();
    // Base requests only: a change is pending exactly when a changing source is recorded.
    QCOMPARE(m_source->getSourceChangingStatus(), m_source->getChangingSource() != 0);
    // How many changes are reported depends on how the threads interleave, so only the presence of
    // one is required.
    QVERIFY(m_spy->count("sourceChanged") > 0);
}

void TestSourceAdapter::destroyWhileCallbacksArrive()
{
    // The controller going down while the service keeps calling back: each callback finds the
    // adapter alive for as long as it uses it, or finds none.
    std::atomic<bool> done{false};
    std::thread service([&done] {
        for (int i = 0; i < 300; ++i) {
            VehicleSim::instance().sourceEvent(0, 1 + i % 11, 0);
            VehicleSim::instance().lvds(i % 2);
        }
        done.store(true);
    });
    int rounds = 0;
    // At least 20 rounds run even if the service thread finishes early, so the adapter is replaced
    // many times in any case.
    while (!done.load() || rounds < 20) {
        CSystemLib_Source::destroyInstance();
        m_source = CSystemLib_Source::instance();
        // The request gives each new adapter a change in progress, so arriving callbacks have
        // state to work on and may send corrections while the next destruction is near.
        m_source->reqSource(1 + rounds % 11, 0, 0);
        QCoreApplication::processEvents();
        ++rounds;
    }
    service.join();
    settle();
    QVERIFY(rounds >= 20);
    // The last adapter still works once the storm is over.
    SignalRecorder spy;
    // The recorder from init() watches the first adapter, which is long gone, so the current one
    // gets its own.
    spy.watch("sourceChanged", m_source, &CSystemLib_Source::sysLib_src_sourceChanged);
    QCOMPARE(VehicleSim::instance().sourceEvent(4, 2, 1), 1);
    QVERIFY(spy.waitFor("sourceChanged"));
    // Result 4 passes through unchanged as the event id, together with source 2 and the argument
    // 1.
    QCOMPARE(spy.argsOf("sourceChanged").last(), (QVariantList{4, 2, 1}));
}

// This main creates a QCoreApplication without a GUI, which is enough for the event loop that
// queued signals and the guard timer rely on.
QTEST_GUILESS_MAIN(TestSourceAdapter)
#include "tst_source_adapter.moc"
