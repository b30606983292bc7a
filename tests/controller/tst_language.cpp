// Language switching through the real translation files, its storage and CAN announcement, the
// 300 ms settle signal, and the theme resource.
#include <QtTest>

#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "HmiBackUp.h"
#include "VehicleSim.h"

namespace {

// Picks the language announcements out of all recorded requests, in the order they were sent.
// rfind with position 0 only matches at the start of the line. Callers wait for the simulation to
// be idle first, as a request may still be under way.
QStringList languageRequests()
{
    QStringList found;
    for (const std::string& line : VehicleSim::instance().requests())
        if (line.rfind("app_common_set_language", 0) == 0)
            found << QString::fromStdString(line);
    return found;
}

} // namespace

// Each test changes the language on one shared controller and waits for the delayed signal before
// it looks at texts, stored values and requests. init resets the coding and the requests but not
// the language, so a test that depends on the starting language sets it itself.
class TestLanguage : public QObject
{
    Q_OBJECT
    CSystemCtrl* ctrl = nullptr;

    // The spy is created after the change was asked for, which works because the signal comes from
    // a timer and not from inside changLanguage. A failed check here returns from this helper
    // only, not from the calling test.
    void settle()
    {
        QSignalSpy done(ctrl, SIGNAL(appLanguageChangOk()));
        QVERIFY(done.wait(2000));
    }

    // Forces language 1 and then drops its announcement, so that requests found later belong to
    // the call under test.
    void useChinese()
    {
        ctrl->changLanguage(1, true);
        settle();
        VehicleSim::instance().clearRequests();
    }

private slots:
    void initTestCase()
    {
        ctrl = SystemCtrlTestAccess::controllerWithCommonService();
        QVERIFY(ctrl);
    }
    void init()
    {
        SystemCtrlTestAccess().setCoding(1, 0);
        VehicleSim::instance().clearRequests();
    }

    void translationsAreLoaded_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("monday");
        QTest::newRow("chinese") << 1 << 1 << QString::fromUtf8("星期一");
        QTest::newRow("vietnamese") << 2 << 2 << QString::fromUtf8("Thứ Hai");
        QTest::newRow("russian") << 3 << 3 << QString::fromUtf8("Понедельник");
        QTest::newRow("source texts") << 0 << 0 << QString("Monday");
    }
    void translationsAreLoaded()
    {
        QFETCH(int, language);
        QFETCH(int, stored);
        QFETCH(QString, monday);
        // Forced, so the row loads, stores and announces even when the controller already has this
        // language.
        ctrl->changLanguage(language, true);
        settle();
        QCOMPARE(ctrl->getLanguage(), stored);
        QCOMPARE(ctrl->sysGetWeeksText(1), monday);
        // The number is kept in two files, and both must follow the change.
        QCOMPARE(storedValue("hmi_system.conf", "system", "m_language", -1), stored);
        QCOMPARE(storedValue("hmi_mini_get_data.conf", "hmi_mini_get_data.conf", "m_language", -1), stored);
        QVERIFY(VehicleSim::instance().waitIdle());
        QCOMPARE(languageRequests().size(), 1);
        QVERIFY(languageRequests().first().endsWith(QString::number(stored)));
    }

    void vietnameseBecomesRussianWithCoding40()
    {
        SystemCtrlTestAccess().language() = 2;
        SystemCtrlTestAccess().setCoding(1, 1);
        // Without force, a request equal to the member returns before the coding is applied, so 2
        // stays 2. Only the forced call below turns it into 3.
        ctrl->changLanguage(2, false); // 2 equals the member: skipped
        settle();
        QCOMPARE(ctrl->getLanguage(), 2);
        ctrl->changLanguage(2, true);
        settle();
        QCOMPARE(ctrl->getLanguage(), 3);
        QCOMPARE(ctrl->sysGetWeeksText(7), QString::fromUtf8("Воскресенье"));
        // 2 differs from 3 now, so the next call reloads and stores 3 again.
        VehicleSim::instance().clearRequests();
        ctrl->changLanguage(2, false);
        settle();
        QCOMPARE(ctrl->getLanguage(), 3);
        QVERIFY(VehicleSim::instance().waitIdle());
        QCOMPARE(languageRequests().size(), 1);
    }

    void unknownCodeKeepsLanguageButStoresAndSends()
    {
        useChinese();
        // The unknown code is not taken over: 1 stays, is stored again and is announced once.
        ctrl->changLanguage(7, true);
        settle();
        QCOMPARE(ctrl->getLanguage(), 1);
        QCOMPARE(storedValue("hmi_system.conf", "system", "m_language", -1), 1);
        QVERIFY(VehicleSim::instance().waitIdle());
        QCOMPARE(languageRequests().size(), 1);
    }

    void sameLanguageOnlySettles()
    {
        useChinese();
        // This spy has to exist before the call, since the test counts each signal that the call
        // causes.
        QSignalSpy done(ctrl, SIGNAL(appLanguageChangOk()));
        ctrl->changLanguage(1, false);
        QVERIFY(done.wait(2000));
        QCOMPARE(done.count(), 1);
        QVERIFY(VehicleSim::instance().waitIdle());
        QVERIFY(languageRequests().isEmpty());
    }

    void threeCallsOneSignal()
    {
        QSignalSpy done(ctrl, SIGNAL(appLanguageChangOk()));
        ctrl->changLanguage(1, true);
        ctrl->changLanguage(2, true);
        // The three calls fall within one settle time, so they share a single signal.
        ctrl->changLanguage(3, true);
        QVERIFY(done.wait(2000));
        // The timer that sends the signal has stopped: no second one can follow.
        QVERIFY(!SystemCtrlTestAccess().languageTimer()->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(done.count(), 1);
    }

    void themeResource()
    {
        QSignalSpy styled(ctrl, SIGNAL(styleChanged()));
        ctrl->changStyle(1);
        QCOMPARE(ctrl->getStyle(), QString("_"));
        QCOMPARE(ctrl->getStyleOld(), QString("_OLD"));
        QCOMPARE(ctrl->getColor(), 1);
        QVERIFY(QFile::exists(":/theme/images/panel_.svg"));
        ctrl->changStyle(2);
        // No event loop runs between the calls, so both signals must come directly from
        // changStyle.
        QCOMPARE(styled.count(), 2);
        // The names stay the same for both themes. What changes is the resource behind them:
        // panel_.svg is there after style 1 and panel_OLD.svg after style 2.
        QCOMPARE(ctrl->getStyle(), QString("_"));
        QVERIFY(QFile::exists(":/theme/images/panel_OLD.svg"));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
