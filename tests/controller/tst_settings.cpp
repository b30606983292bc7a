// The controller's settings files: what a first start and a later start read, the single-key
// writers, and the mirror for the minimal HMI.
#include <QGuiApplication>
#include <QtTest>

#include "ControllerAccess.h"
#include "SignalRecorder.h"
#include "VehicleTestSupport.h"

namespace {
// Checks what a CSystemCtrl reads from its settings files when it is built and what it writes
// back. Each test starts from cleared settings, puts values into the files first if it needs any,
// and then builds its own controller, because loading happens during construction. Results are
// read from two sides: the members through SystemCtrlTestAccess, and the files through storedValue
// or their whole text. Where persistence matters, a second controller is built to stand for a
// restart.
const char* const kSystem = "hmi_system.conf";
const char* const kDiag = "hmi_diag.conf";
const char* const kSetting = "hmi_setting.cfg";
const char* const kMini = "hmi_mini_get_data.conf";
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Without this, values written by one test would look like stored settings to the next.
    void init() { clearSettings(); }
    void firstStartReadsDefaults();
    void laterStartReadsStoredValues();
    void unreadableValueKeepsDefault();
    void onlyLanguageIsMirrored();
    void favouritesWrittenInOneGo();
    void iPodCarplayFlagRoundTrip();
};

void TestSettings::firstStartReadsDefaults()
{
    std::unique_ptr<CSystemCtrl> controller(new CSystemCtrl);
    SystemCtrlTestAccess access(controller.get());
    QCOMPARE(access.language(), 2);
    QCOMPARE(access.hourMode(), 1);
    // Eight entries even without a file, one for each favourite button.
    QCOMPARE(access.favourites(), (QStringList{"0", "0", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(access.unreadMessages(), 0);
    QCOMPARE(access.carImage(), 0);
    QCOMPARE(access.aboxAutoOffTime(), 0);
    // No stored screen-off time: automatic screen-off stays off.
    QCOMPARE(access.autoShutScreenTime(), 0);
    QCOMPARE(access.autoScreenOffSwitch(), false);
    QCOMPARE(access.ipodCarplayFlag(), 0);
    QCOMPARE(access.mduUpdateFlag(), 0);
    QCOMPARE(access.minisystemUpdateFlag(), 0);
    QCOMPARE(controller->getiPodorCarpalyFlag(), 0);
    QCOMPARE(controller->getACCOFFSource(), 0);
}

void TestSettings::laterStartReadsStoredValues()
{
    // Everything is stored before the controller exists. The values differ from the defaults in
    // firstStartReadsDefaults, including the hour mode of 0 against 1, so a key that is not read
    // shows up.
    storeValue(kSystem, "system", "m_language", 1);
    storeValue(kSystem, "system", "m_UnReadMsgNum", 4);
    for (int i = 0; i < 8; ++i)
        storeValue(kSystem, "system", QByteArray("favoBtn" + QByteArray::number(i)).constData(), 10 + i);
    storeValue(kSystem, "system", "carimg", 1);
    storeValue(kSystem, "system", "m_aboxAutoOffTime", 60000);
    storeValue(kSystem, "system", "m_ipodCarplayFlag", 1);
    storeValue(kDiag, "diag", "m_mduUpdateFlag", 1);
    storeValue(kDiag, "diag", "m_minisystemUpdateFlag", 1);
    storeValue(kSetting, "setup", "m_hourMode", 0);

    std::unique_ptr<CSystemCtrl> controller(new CSystemCtrl);
    SystemCtrlTestAccess access(controller.get());
    QCOMPARE(access.language(), 1);
    QCOMPARE(access.unreadMessages(), 4);
    QCOMPARE(access.favourites(), (QStringList{"10", "11", "12", "13", "14", "15", "16", "17"}));
    QCOMPARE(access.carImage(), 1);
    QCOMPARE(access.aboxAutoOffTime(), 60000);
    // One stored key feeds three members: the stored time, the time used for the count-down, and
    // the switch, which turns on because the time is not 0.
    QCOMPARE(access.autoShutScreenTime(), 60000);
    QCOMPARE(access.autoScreenOffSwitch(), true);
    QCOMPARE(access.ipodCarplayFlag(), 1);
    QCOMPARE(access.mduUpdateFlag(), 1);
    QCOMPARE(access.minisystemUpdateFlag(), 1);
    QCOMPARE(access.hourMode(), 0);
}

// A value that is not an integer leaves the member at its start value; the others still load.
void TestSettings::unreadableValueKeepsDefault()
{
    // QFile does not create missing directories, and the settings were cleared just before.
    QDir().mkpath(settingsDir());
    QFile file(settingsDir() + "/hmi_system.conf");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written as raw text to get values that are not integers: a word, a good number, and nothing
    // at all. Only the good one may replace its default, so the language stays 2 and the car image
    // 0.
    file.write("[system]\nm_language = twelve\nm_UnReadMsgNum = 6\ncarimg = \n");
    // Closing flushes the text to disk before the controller reads it.
    file.close();

    std::unique_ptr<CSystemCtrl> controller(new CSystemCtrl);
    SystemCtrlTestAccess access(controller.get());
    QCOMPARE(access.language(), 2);
    QCOMPARE(access.unreadMessages(), 6);
    QCOMPARE(access.carImage(), 0);
    QCOMPARE(access.favourites().size(), 8);
}

void TestSettings::onlyLanguageIsMirrored()
{
    std::unique_ptr<CSystemCtrl> controller(new CSystemCtrl);
    SystemCtrlTestAccess access(controller.get());
    // Read after the controller is built, so that anything written during start-up belongs to the
    // baseline.
    const QByteArray miniBefore = settingsFileText(kMini);

    access.setFileData("m_UnReadMsgNum", 3);
    QCOMPARE(storedValue(kSystem, "system", "m_UnReadMsgNum"), 3);
    QCOMPARE(settingsFileText(kMini), miniBefore);

    access.setFileData("m_language", 5);
    QCOMPARE(storedValue(kSystem, "system", "m_language"), 5);
    // In the mirror the section carries the file's own name, not "system".
    QCOMPARE(storedValue(kMini, "hmi_mini_get_data.conf", "m_language"), 5);
    // Writing the language rewrites one key and leaves the value stored a moment ago in place.
    QCOMPARE(storedValue(kSystem, "system", "m_UnReadMsgNum"), 3);
    // The mirror's own keys are untouched.
    QCOMPARE(storedValue(kMini, "diag", "m_mduUpdateFlag", 0), 0);

    // A key name that is not there is refused without touching either file.
    const QByteArray systemBefore = settingsFileText(kSystem);
    // Both a null and an empty key must leave the file text identical, byte for byte.
    access.setFileData(nullptr, 1);
    access.setFileData("", 1);
    QCOMPARE(settingsFileText(kSystem), systemBefore);
}

void TestSettings::favouritesWrittenInOneGo()
{
    std::unique_ptr<CSystemCtrl> controller(new CSystemCtrl);
    SystemCtrlTestAccess access(controller.get());
    // The values are in no sorted order, so an entry saved under the wrong button number is
    // noticed.
    access.favourites() = QStringList{"3", "0", "7", "1", "2", "9", "4", "5"};
    access.setFavoBtnData();
    QList<int> stored;
    for (int i = 0; i < 8; ++i)
        stored << storedValue(kSystem, "system", QByteArray("favoBtn" + QByteArray::number(i)).constData());
    QCOMPARE(stored, (QList<int>{3, 0, 7, 1, 2, 9, 4, 5}));

    // Buttons without an entry keep what was stored.
    access.favourites() = QStringList{"8", "8"};
    // Two entries reach only favoBtn0 and favoBtn1. The file becomes 8, 8 and then the old 7, 1,
    // 2, 9, 4, 5.
    access.setFavoBtnData();
    stored.clear();
    for (int i = 0; i < 8; ++i)
        stored << storedValue(kSystem, "system", QByteArray("favoBtn" + QByteArray::number(i)).constData());
    QCOMPARE(stored, (QList<int>{8, 8, 7, 1, 2, 9, 4, 5}));

    // A restart loads all eight from the file, although the first controller's list held only two
    // entries.
    std::unique_ptr<CSystemCtrl> restarted(new CSystemCtrl);
    QCOMPARE(SystemCtrlTestAccess(restarted.get()).favourites(),
             (QStringList{"8", "8", "7", "1", "2", "9", "4", "5"}));
}

// The getter re-reads the file, so a value written elsewhere is seen.
void TestSettings::iPodCarplayFlagRoundTrip()
{
    {
        // The inner block destroys this controller before the next one is built, so the restart
        // can only know the value from the file.
        std::unique_ptr<CSystemCtrl> controller(new CSystemCtrl);
        controller->setiPodorCarpalyFlag(1);
        QCOMPARE(storedValue(kSystem, "system", "m_ipodCarplayFlag"), 1);
        QCOMPARE(controller->getiPodorCarpalyFlag(), 1);
        // Changes the file behind the controller's back; a getter that returned its member would
        // still say 1.
        storeValue(kSystem, "system", "m_ipodCarplayFlag", 2);
        QCOMPARE(controller->getiPodorCarpalyFlag(), 2);
    }
    std::unique_ptr<CSystemCtrl> restarted(new CSystemCtrl);
    QCOMPARE(SystemCtrlTestAccess(restarted.get()).ipodCarplayFlag(), 2);
}

int main(int argc, char** argv)
{
    // Created before the test object and every controller, and destroyed after them.
    QGuiApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
