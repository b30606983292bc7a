// The common-service adapter against the simulated common service: keys and vehicle data from the
// service thread, the GPS hand-over, the records the adapter builds, and a missing handle.
#include <QtTest>

#include <QDate>
#include <cstring>
#include <atomic>
#include <thread>

#include "VehicleTestSupport.h"
#include "SignalRecorder.h"
#include "SystemLib_HdKey.h"

using vehiclesim::Service;

// Checks the common-service adapter in both directions: events injected into VehicleSim must come
// out as adapter signals, and adapter calls must reach the simulator as logged requests or changed
// state. init seeds the simulator, connects the recorder and only then registers the adapter's
// callback. Injected events arrive through the service thread and are therefore awaited with
// waitFor or settle, whereas the effect of a direct call is checked as soon as it returns. Some
// tests destroy and recreate the adapter, so they reassign m_hdkey, and a recorder connected to
// the old instance no longer serves them.
class TestCommonAdapter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registrationReadsCanInfo();
    void keysAndEncoder();
    void eventValues_data();
    void eventValues();
    void gpsPositionHandOver();
    void gpsCopyRacingReaders();
    void destroyWhileGpsArrives();
    void lineDiagnosisData_data();
    void lineDiagnosisData();
    void mediaRecordBytes_data();
    void mediaRecordBytes();
    void clockWithCurrentDate();
    void sunroofStatus_data();
    void sunroofStatus();
    void languageAndRequests();
    void codingRecords();
    void nullHandleSkipsRequests();

private:
    CSystemLib_HdKey* m_hdkey = nullptr;
    SignalRecorder* m_spy = nullptr;
};

void TestCommonAdapter::init()
{
    VehicleSim::instance().reset();
    // Mode 1 and language 3 differ from the 0 and 1 that nullHandleSkipsRequests gets without a
    // handle, so registrationReadsCanInfo can tell values really read from fallbacks.
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.vehicleMode = 1;
        s.canLanguage = 3;
    });
    m_hdkey = CSystemLib_HdKey::instance();
    m_spy = new SignalRecorder;
    m_spy->watch("keyPressed", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_keyPressed);
    m_spy->watch("keyRotated", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_keyRotated);
    m_spy->watch("highTemperature", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_lineDiagHighTemperatureChanged);
    m_spy->watch("powerCheck", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_PowerCheckRes);
    m_spy->watch("outsideTemperature", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_outsideTemperatureChanged);
    m_spy->watch("sleepOut", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_psleepout);
    m_spy->watch("ignitionOff", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_powerignoff);
    m_spy->watch("wlc", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_get_wlc_state);
    m_spy->watch("gearR", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_car_r_status);
    m_spy->watch("aboxMute", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_abox_mute_status);
    m_spy->watch("gps", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_GpsPosition);
    m_hdkey->registerCommonCallBack();
    // Requests logged while attaching and registering are dropped, so tests that expect an empty
    // log or exactly one entry count only their own calls.
    VehicleSim::instance().clearRequests();
}

void TestCommonAdapter::cleanup()
{
    CSystemLib_HdKey::destroyInstance();
    delete m_spy;
    m_spy = nullptr;
    // Nothing may be pending when the simulator drops its queues.
    VehicleSim::instance().waitIdle(std::chrono::milliseconds(10000));
    VehicleSim::instance().reset();
}

void TestCommonAdapter::registrationReadsCanInfo()
{
    QCOMPARE(m_hdkey->getVehicleMode(), 1);
    QCOMPARE(m_hdkey->getCanLanguage(), 3);
}

void TestCommonAdapter::keysAndEncoder()
{
    QCOMPARE(VehicleSim::instance().key(1, 3, 1), 1);
    // 200 does not fit a signed byte: a step count widened with its sign would come out as -56.
    QCOMPARE(VehicleSim::instance().rotate(1, 200), 1);
    // The key was injected first, so waiting for the later event is enough, and the comparison
    // below also fixes the order of the two.
    QVERIFY(m_spy->waitFor("keyRotated"));
    // Style and state first, the key type last; the one-byte step count widened unchanged.
    QCOMPARE(m_spy->records(), (QStringList{"keyPressed(3,1,1)", "keyRotated(1,200)"}));
}

void TestCommonAdapter::eventValues_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("record");
    QTest::newRow("high temperature 1") << "highTemperature" << 1 << "highTemperature(1)";
    QTest::newRow("high temperature 0") << "highTemperature" << 0 << "highTemperature(0)";
    // A value outside the known ones must be reported as 0 and not passed on or dropped; the
    // voltage row with 3 expects the same.
    QTest::newRow("high temperature 7 is 0") << "highTemperature" << 7 << "highTemperature(0)";
    QTest::newRow("voltage normal") << "powerCheck" << 0 << "powerCheck(0)";
    QTest::newRow("voltage low") << "powerCheck" << 2 << "powerCheck(2)";
    QTest::newRow("voltage 3 is 0") << "powerCheck" << 3 << "powerCheck(0)";
    QTest::newRow("wireless charger") << "wlc" << 4 << "wlc(4)";
    QTest::newRow("reverse gear") << "gearR" << 1 << "gearR(1)";
    QTest::newRow("a-box mute") << "aboxMute" << 1 << "aboxMute(1)";
    QTest::newRow("ignition off") << "ignitionOff" << 0 << "ignitionOff()";
    QTest::newRow("sleep out") << "sleepOut" << 0 << "sleepOut()";
    // The value column holds integers, so eventValues subtracts 0.5 before injecting: -3 becomes
    // -3.5, a negative fraction that would expose truncation to a whole number.
    QTest::newRow("outside temperature") << "outsideTemperature" << -3 << "outsideTemperature(-3.5)";
}

void TestCommonAdapter::eventValues()
{
    QFETCH(QString, event);
    QFETCH(int, value);
    QFETCH(QString, record);
    VehicleSim& sim = VehicleSim::instance();
    // The key of each entry is also the recorder's label, so the event column selects both what to
    // inject and which signal to wait for. Ignition off and sleep out carry no value and ignore
    // the column. A new row needs an entry here: a missing name yields an empty std::function, and
    // calling that throws.
    const QHash<QString, std::function<int()>> inject{
        {"highTemperature", [&] { return sim.highTemperature(value); }},
        {"powerCheck", [&] { return sim.voltage(value); }},
        {"wlc", [&] { return sim.wlc(value); }},
        {"gearR", [&] { return sim.gearR(value); }},
        {"aboxMute", [&] { return sim.aboxMute(value); }},
        {"ignitionOff", [&] { return sim.ignitionOff(); }},
        {"sleepOut", [&] { return sim.sleepOut(); }},
        {"outsideTemperature", [&] { return sim.outsideTemperature(value - 0.5); }}};
    QCOMPARE(inject.value(event)(), 1);
    QVERIFY(m_spy->waitFor(event));
    QCOMPARE(m_spy->records(), QStringList{record});
}

void TestCommonAdapter::gpsPositionHandOver()
{
    // Nothing to hand over before the first position.
    m_hdkey->sysSendGpsPositionInfo();
    // The absence of a signal cannot be waited for, so pending deliveries are flushed before the
    // count is checked.
    m_spy->settle();
    QCOMPARE(m_spy->count("gps"), 0);

    // Degrees and minutes are run together in the text: 11623.000000 is 116 degrees 23 minutes, or
    // 6983 minutes. Multiplying by 60 and 256 gives units of 1/256 arc second.
    QCOMPARE(VehicleSim::instance().gps("3958.500000", "11623.000000"), 1);
    QVERIFY(m_spy->waitFor("gps"));
    // Longitude first: (116 * 60 + 23) * 60 * 256 and (39 * 60 + 58.5) * 60 * 256.
    QCOMPARE(m_spy->argsOf("gps"), (QList<QVariantList>{{107258880, 36840960}}));
    // The copy outlives the service's buffer: asking again repeats it.
    m_hdkey->sysSendGpsPositionInfo();
    QVERIFY(m_spy->waitFor("gps", 2));
    QCOMPARE(m_spy->argsOf("gps").last(), (QVariantList{107258880, 36840960}));

    app_comm_gps_date_position_t garbage;
    // Fills every byte, leaving no digit and no terminating zero anywhere in the record. The
    // conversion must give 0 for such text.
    std::memset(&garbage, 'x', sizeof garbage);
    QCOMPARE(m_hdkey->gpsInfoTolLatlLon(0, &garbage), 0);
    // Read as degrees and minutes this is 999999999 degrees 99 minutes, about 9.2e14 units against
    // an int32 limit of 2147483647.
    std::memcpy(garbage.latitude, "99999999999", 11);
    QCOMPARE(m_hdkey->gpsInfoTolLatlLon(0, &garbage), 0); // out of the int32 range
    QCOMPARE(m_hdkey->gpsInfoTolLatlLon(1, nullptr), 0);
}

void TestCommonAdapter::gpsCopyRacingReaders()
{
    std::atomic<bool> done{false};
    // The two records differ only in latitude: 0100.000000 is 60 minutes, so 60 * 60 * 256 =
    // 921600, against 36840960 for the other. A copy read halfway through a write would give a
    // third value.
    std::thread service([&done] {
        for (int i = 0; i < 200; ++i)
            VehicleSim::instance().gps(i % 2 ? "3958.500000" : "0100.000000", "11623.000000");
        done.store(true);
    });
    // Runs until the writer is done and for at least 200 rounds, so there are plenty of reads even
    // if one thread gets far ahead. Events are processed every 30th round to deliver signals while
    // the race is still on.
    for (int i = 0; !done.load() || i < 200; ++i) {
        m_hdkey->sysSendGpsPositionInfo();
        if (i % 30 == 0)
            QCoreApplication::processEvents();
    }
    // Joined before waitIdle, so that no further position can be injected once the simulator has
    // been found idle.
    service.join();
    QVERIFY(VehicleSim::instance().waitIdle());
    m_spy->settle();
    // Every hand-over shows one whole record: one of the two latitudes, never a mixture.
    for (const QVariantList& args : m_spy->argsOf("gps")) {
        QCOMPARE(args.at(0).toInt(), 107258880);
        QVERIFY(args.at(1).toInt() == 36840960 || args.at(1).toInt() == 921600);
    }
}

void TestCommonAdapter::destroyWhileGpsArrives()
{
    // The GPS copy is freed with the adapter; a callback in progress keeps it alive until done.
    std::atomic<bool> done{false};
    std::thread service([&done] {
        for (int i = 0; i < 200; ++i)
            VehicleSim::instance().gps("3958.500000", "11623.000000");
        done.store(true);
    });
    int rounds = 0;
    // Recreates the adapter at least 20 times and for as long as positions keep arriving, so a
    // teardown can fall at any point of a callback. registerCommonCallBack is not repeated: the
    // injection after the loop still has to return 1 and reach the newest instance.
    while (!done.load() || rounds < 20) {
        CSystemLib_HdKey::destroyInstance();
        m_hdkey = CSystemLib_HdKey::instance();
        m_hdkey->sysSendGpsPositionInfo();
        QCoreApplication::processEvents();
        ++rounds;
    }
    service.join();
    QVERIFY(VehicleSim::instance().waitIdle());
    // m_spy was connected to the instance from init, which the first round destroyed, so the
    // surviving instance needs a recorder of its own.
    SignalRecorder spy;
    spy.watch("gps", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_GpsPosition);
    // A latitude the loop never sent, so the final 921600 proves that a new position got through.
    QCOMPARE(VehicleSim::instance().gps("0100.000000", "11623.000000"), 1);
    QVERIFY(spy.waitFor("gps"));
    QCOMPARE(spy.argsOf("gps").last(), (QVariantList{107258880, 921600}));
}

void TestCommonAdapter::lineDiagnosisData_data()
{
    QTest::addColumn<int>("eventid");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lineDiagId");
    QTest::addColumn<int>("firstWord");
    QTest::newRow("event 2 answers 0x80") << 2 << 1 << 128 << 1;
    // For an event other than 2 the value must not leak into the record: 1 goes in, yet both the
    // identifier and the data are expected to be zero.
    QTest::newRow("event 3 goes out empty") << 3 << 1 << 0 << 0;
}

void TestCommonAdapter::lineDiagnosisData()
{
    QFETCH(int, eventid);
    QFETCH(int, value);
    QFETCH(int, lineDiagId);
    QFETCH(int, firstWord);
    m_hdkey->lineDiagFunResponse(eventid, value);
    const vehiclesim::State state = VehicleSim::instance().state();
    QCOMPARE(state.lineDiagId, lineDiagId);
    app_comm_line_diag_data_t expected{};
    expected.type = firstWord;
    // Comparing all bytes also catches a stray value in any field other than type.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&state.lineDiag), sizeof state.lineDiag),
             QByteArray(reinterpret_cast<const char*>(&expected), sizeof expected));
}

void TestCommonAdapter::mediaRecordBytes_data()
{
    QTest::addColumn<int>("sourceID");
    QTest::addColumn<QByteArray>("head"); // hex of the first eight bytes, empty when nothing is sent
    QTest::newRow("0") << 0 << QByteArray("0006010001000100");
    // Only the first byte follows sourceID, 12 giving 0C and 13 giving 0D; the other seven are the
    // same in each row that is sent.
    QTest::newRow("12") << 12 << QByteArray("0C06010001000100");
    QTest::newRow("13") << 13 << QByteArray("0D06010001000100");
    QTest::newRow("5 not sent") << 5 << QByteArray();
}

void TestCommonAdapter::mediaRecordBytes()
{
    QFETCH(int, sourceID);
    QFETCH(QByteArray, head);
    m_hdkey->setSourceIDtoIPC(sourceID);
    const QStringList sent = simRequests("app_comm_set_media_information");
    // An empty head means that no request may go out, and the checks below need a first entry to
    // look at.
    if (head.isEmpty()) {
        QVERIFY(sent.isEmpty());
        return;
    }
    QCOMPARE(sent.size(), 1);
    // Built as hex text: 16 characters of head plus 180 letters doubled to 360 make 376
    // characters, a record of 188 bytes with 0xFF throughout its tail.
    const QByteArray expected = head + QByteArray(180, 'F').replace('F', "FF");
    QCOMPARE(sent.first().split(' ').last().toLatin1(), expected);
}

void TestCommonAdapter::clockWithCurrentDate()
{
    // The date is taken on both sides of the call, so a run that crosses midnight still matches
    // one of them.
    const QDate before = QDate::currentDate();
    // The three -1 arguments stand for year, month and day and must be replaced by today's date;
    // the seconds are not passed and go out as 0.
    m_hdkey->setDatetime(-1, -1, -1, 8, 30);
    const QDate after = QDate::currentDate();
    const QList<QList<int>> sent = simRequestArgs("app_common_set_time", 6);
    QCOMPARE(sent.size(), 1);
    const QDate date(sent.first().at(0), sent.first().at(1), sent.first().at(2));
    QVERIFY(date == before || date == after);
    QCOMPARE(sent.first().mid(3), (QList<int>{8, 30, 0}));
}

void TestCommonAdapter::sunroofStatus_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("openState");
    QTest::addColumn<bool>("result");
    QTest::newRow("open asked, 5 5") << 5 << 5 << true << true;
    QTest::newRow("open asked, 5 1") << 5 << 1 << true << false;
    // With openState false the result is not a plain yes to "closed": 1 and 1 gives false, while 1
    // and 5 gives true.
    QTest::newRow("closed asked, 1 1") << 1 << 1 << false << false;
    QTest::newRow("closed asked, 1 5") << 1 << 5 << false << true;
}

void TestCommonAdapter::sunroofStatus()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, openState);
    QFETCH(bool, result);
    VehicleSim::instance().update([a, b](vehiclesim::State& s) { s.sunroof = {a, b}; });
    QCOMPARE(m_hdkey->getWindowState(openState), result);
}

void TestCommonAdapter::languageAndRequests()
{
    // Type 4 must be stopped before the service call, so the request log is checked here; type 2
    // below passes and is checked in the stored state.
    m_hdkey->setLanguageTypeToCAN(4);
    QVERIFY(simRequests("app_common_set_language").isEmpty());
    QVERIFY(m_hdkey->getLanguageTypeToIPCStatus());
    m_hdkey->setLanguageTypeToCAN(2);
    QCOMPARE(VehicleSim::instance().state().language, 2);

    // The service receives the opposite sense: 0 is sent as 1, and a non-zero argument such as 5
    // as 0.
    m_hdkey->setPowerKeyEnable(0);
    QCOMPARE(VehicleSim::instance().state().powerKeySts, 1);
    m_hdkey->setPowerKeyEnable(5);
    QCOMPARE(VehicleSim::instance().state().powerKeySts, 0);
    m_hdkey->setPowerState(3);
    // Still -1, so the unsupported 3 never reached the service, whereas the 1 that follows does.
    QCOMPARE(VehicleSim::instance().state().powerOnOff, -1);
    m_hdkey->setPowerState(1);
    QCOMPARE(VehicleSim::instance().state().powerOnOff, 1);
    m_hdkey->setWindowState(3);
    QVERIFY(simRequests("app_common_set_voice_control_skylight").isEmpty());
    m_hdkey->setWindowState(2);
    // The one argument fills both parameters of the request.
    QCOMPARE(simRequestArgs("app_common_set_voice_control_skylight", 2), (QList<QList<int>>{{2, 2}}));
    m_hdkey->sentlLatlLonToAppComm(7);
    QCOMPARE(VehicleSim::instance().state().gpsHandover, 0);
    m_hdkey->sentlLatlLonToAppComm(1);
    QCOMPARE(VehicleSim::instance().state().gpsHandover, 1);

    // Changed after registration and without any event, so the three getters below have to query
    // the service when called and not return a stored value.
    VehicleSim::instance().update([](vehiclesim::State& s) {
        s.wlcState = 3;
        s.gearR = 1;
        s.outsideTemperature = -0.5;
    });
    QCOMPARE(m_hdkey->getChargeState(), 3);
    QCOMPARE(m_hdkey->getBackCar_R_Status(), 1);
    QCOMPARE(m_hdkey->getOutsideTempStatus(), -0.5);
}

void TestCommonAdapter::codingRecords()
{
    SignalRecorder spy;
    spy.watch("coding", m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_codingchanged);
    app_com_coding_number_t coding{};
    // Gives each byte its own value, 0xA0 to 0xB7, so a shortened or shifted copy cannot pass.
    for (int i = 0; i < 24; ++i)
        coding.data[i] = static_cast<uint8_t>(0xA0 + i);
    VehicleSim::instance().update([coding](vehiclesim::State& s) { s.coding = coding; });

    // QSignalSpy connects directly, so it counts emissions without an event loop; all three must
    // have happened by the time the calls return.
    QSignalSpy direct(m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_codingchanged);
    m_hdkey->getAppCommCodingData();
    m_hdkey->getCoreRPCCodingData();
    m_hdkey->getCoreRPCCodingData();
    // Emitted synchronously on the caller's thread, the whole 24-byte record each time.
    QCOMPARE(direct.size(), 3);
    for (const QList<QVariant>& emission : direct) {
        const auto got = emission.at(0).value<app_com_coding_number_t>();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(got.data), 24),
                 QByteArray(reinterpret_cast<const char*>(coding.data), 24));
    }
    // The two RPC reads share one handle: the first attaches and the second reuses it.
    QCOMPARE(simRequests("core_rpc_attach").size(), 1);
}

void TestCommonAdapter::nullHandleSkipsRequests()
{
    CSystemLib_HdKey::destroyInstance();
    VehicleSim::instance().reset();
    // The null handles must be in force before the adapter attaches again, so the instance from
    // init is destroyed first and a new one registered afterwards.
    VehicleSim::instance().setAttachNull(Service::Common, true);
    VehicleSim::instance().setAttachNull(Service::CoreRpc, true);
    m_hdkey = CSystemLib_HdKey::instance();
    m_hdkey->registerCommonCallBack();
    VehicleSim::instance().clearRequests();
    QCOMPARE(m_hdkey->getVehicleMode(), 0);
    QCOMPARE(m_hdkey->getCanLanguage(), 1);

    QSignalSpy coding(m_hdkey, &CSystemLib_HdKey::sysLib_HdKey_codingchanged);
    // Apart from the getters, these calls mostly use arguments that other tests show being sent,
    // such as source 12, window 2 and language 1. A missing request therefore comes from the null
    // handle and not from a range check.
    m_hdkey->setPowerKeyEnable(1);
    m_hdkey->setDatetime(2024, 1, 2, 3, 4);
    m_hdkey->setSourceIDtoIPC(12);
    m_hdkey->lineDiagFunResponse(2, 1);
    m_hdkey->setLanguageTypeToCAN(1);
    m_hdkey->setPowerState(1);
    m_hdkey->setWindowState(2);
    m_hdkey->setHourMode(0);
    m_hdkey->sentlLatlLonToAppComm(1);
    m_hdkey->getAppCommCodingData();
    m_hdkey->getCoreRPCCodingData();
    QCOMPARE(m_hdkey->getChargeState(), 0);
    QCOMPARE(m_hdkey->getBackCar_R_Status(), 0);
    QVERIFY(!m_hdkey->getWindowState(false));
    QCOMPARE(m_hdkey->getOutsideTempStatus(), 0.0);
    QCOMPARE(m_hdkey->getAppCommPowerStatus(), 0);
    QVERIFY(!m_hdkey->getLanguageTypeToIPCStatus());
    QCOMPARE(m_hdkey->getIPCDataTime()[0], 0);
    // Only the RPC attach went out; the coding signal still carries the (zeroed) record.
    QCOMPARE(QString::fromStdString(VehicleSim::instance().requests().front()).section(' ', 0, 0),
             QString("core_rpc_attach"));
    QCOMPARE(VehicleSim::instance().requests().size(), size_t(1));
    // One emission from getAppCommCodingData and one from getCoreRPCCodingData.
    QCOMPARE(coding.size(), 2);
    // The injected key finds no registered callback, hence 0 where keysAndEncoder gets 1.
    QCOMPARE(VehicleSim::instance().key(1, 1, 1), 0);
}

QTEST_GUILESS_MAIN(TestCommonAdapter)
#include "tst_common_adapter.moc"
