// Clock choice and formatting, weekday names, the status-bar list and its exclusion groups.
#include <QtTest>

#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "ListModel.h"
#include "VehicleSim.h"

// Drives the controller's date, weekday and status-bar calls against the simulated vehicle. A
// clock test first sets the simulator's clock, then calls getDataTime, and checks both the
// returned text and how often getGPSDataTime was emitted during the call. Controller and simulator
// are shared by the slots, so a clock setting lasts until another replaces it, and the status-bar
// test empties the list before it starts.
class TestClock : public QObject
{
    Q_OBJECT
    CSystemCtrl* ctrl = nullptr;

    void setVehicleClock(const QDateTime& when)
    {
        // The simulator takes an offset from the current time in seconds, not a fixed time, so the
        // clock set here goes on running while the test works.
        const int64_t offset = when.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
        VehicleSim::instance().update([offset](vehiclesim::State& s) {
            s.clockOffsetSeconds = offset;
            s.rawClockSet = false;
        });
    }

    static bool isHeadUnitNow(const QString& text)
    {
        // Text that does not parse, such as hour 25, gives an invalid QDateTime and so false. Two
        // seconds either way allow for the time between the controller's reading and this one.
        const QDateTime got = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
        const QDateTime now = QDateTime::currentDateTime();
        return got.isValid() && qAbs(got.secsTo(now)) <= 2;
    }

    QStringList statebar()
    {
        // Role 258 is Qt::UserRole + 2. The states are returned in row order, which the group test
        // compares as well as the contents.
        auto* model = qobject_cast<QAbstractItemModel*>(ctrl->getstatebarListmode());
        QStringList states;
        for (int row = 0; row < model->rowCount(); ++row)
            states << model->data(model->index(row, 0), 258).toString();
        return states;
    }

private slots:
    void initTestCase()
    {
        ctrl = SystemCtrlTestAccess::controllerWithCommonService();
        QVERIFY(ctrl);
    }

    void plausibleVehicleClock()
    {
        // The vehicle's time comes back with its seconds as 00. Starting at second 30 leaves half
        // a minute before the expected minute could roll over.
        setVehicleClock(QDateTime(QDate(2021, 3, 7), QTime(9, 5, 30)));
        QSignalSpy gps(ctrl, SIGNAL(getGPSDataTime()));
        QCOMPARE(ctrl->getDataTime(), QString("2021-03-07 09:05:00"));
        QCOMPARE(gps.count(), 0);
    }

    void implausibleYearAsksForGps()
    {
        setVehicleClock(QDateTime(QDate(2017, 5, 1), QTime(10, 20, 10)));
        QSignalSpy gps(ctrl, SIGNAL(getGPSDataTime()));
        // No answer: month and day are plausible, so the vehicle's date stands.
        QCOMPARE(ctrl->getDataTime(), QString("2017-05-01 10:20:00"));
        QCOMPARE(gps.count(), 1);

        // QML answers inside the emission with a GPS time.
        auto answer = connect(ctrl, &CSystemCtrl::getGPSDataTime, this,
                              [this] { ctrl->setDataTime(2024, 12, 24, 18, 30, 5); }, Qt::DirectConnection);
        // The direct connection runs the lambda before the emission returns, so getDataTime
        // already has the answer when it builds its text. The seconds, 05, are kept from the GPS
        // time.
        QCOMPARE(ctrl->getDataTime(), QString("2024-12-24 18:30:05"));
        disconnect(answer);
    }

    void implausibleGpsMonthFallsBackToHeadUnitClock()
    {
        setVehicleClock(QDateTime(QDate(2017, 5, 1), QTime(10, 20, 10)));
        auto answer = connect(ctrl, &CSystemCtrl::getGPSDataTime, this,
                              [this] { ctrl->setDataTime(2020, 13, 1, 1, 2, 3); }, Qt::DirectConnection);
        // The returned text has whole seconds only, so it can parse to a moment up to 999 ms
        // before it was read. The lower bound is therefore taken one second early and cut to a
        // whole second: 12:00:04.700 becomes 12:00:04.000.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QDateTime got = QDateTime::fromString(ctrl->getDataTime(), "yyyy-MM-dd HH:mm:ss");
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        // Disconnected ahead of the checks, because a failing QVERIFY returns at once and would
        // leave the answer connected for later tests.
        disconnect(answer);
        QVERIFY(got.isValid());
        QVERIFY(got >= before.addMSecs(-before.time().msec()) && got <= after);
    }

    // A faulty vehicle clock as the common service reports it, with no GPS answer from QML.
    void rawVehicleClock_data()
    {
        QTest::addColumn<QString>("vehicleClock");
        QTest::addColumn<QString>("expected"); // empty: the head unit's clock, seconds included
        QTest::addColumn<int>("gpsRequests");
        QTest::newRow("month 13") << "2020 13 1 8 30" << "" << 1;
        QTest::newRow("month 0") << "2020 0 1 8 30" << "" << 1;
        QTest::newRow("day 32") << "2021 3 32 8 30" << "" << 1;
        QTest::newRow("unreadable, zeros") << "0 0 0 0 0" << "" << 1;
        QTest::newRow("year 2038 only") << "2038 1 2 3 4" << "2038-01-02 03:04:00" << 1;
        // Only the date part decides whether GPS is asked: hour 25 and minute 61 go into the text
        // unchanged.
        QTest::newRow("plausible, out-of-range hour kept") << "2030 6 15 25 61" << "2030-06-15 25:61:00" << 0;
    }
    void rawVehicleClock()
    {
        QFETCH(QString, vehicleClock);
        QFETCH(QString, expected);
        QFETCH(int, gpsRequests);
        // The raw command takes year, month, day, hour and minute as plain numbers, which allows
        // values such as month 13 that no QDateTime can hold.
        const std::vector<std::string> reply = VehicleSim::instance().command("set clock " + vehicleClock.toStdString());
        QCOMPARE(reply.back(), std::string("ok"));
        QSignalSpy gps(ctrl, SIGNAL(getGPSDataTime()));
        const QString got = ctrl->getDataTime();
        QCOMPARE(gps.count(), gpsRequests);
        if (expected.isEmpty())
            QVERIFY2(isHeadUnitNow(got), qPrintable(got));
        else
            QCOMPARE(got, expected);
        setVehicleClock(QDateTime::currentDateTime());
    }

    void weekdays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("monday") << 2021 << 3 << 1 << "Monday";
        QTest::newRow("sunday") << 2021 << 3 << 7 << "Sunday";
        QTest::newRow("invalid date") << 2021 << 2 << 30 << "";
    }
    void weekdays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, name);
        // The expected names are English, so the language is set before each row reads them.
        ctrl->changLanguage(0, true);
        QCOMPARE(ctrl->sysGetWeeksName(year, month, day), name);
        // 0 and 8 lie just outside the seven weekday numbers and give empty text.
        QCOMPARE(ctrl->sysGetWeeksText(0), QString());
        QCOMPARE(ctrl->sysGetWeeksText(8), QString());
    }

    void statebarGroups()
    {
        QSignalSpy changed(ctrl, SIGNAL(statebarListmodeChanged()));
        // statebar() returns a list of its own, so deleting rows inside the loop does not disturb
        // the iteration.
        for (const QString& s : statebar())
            ctrl->statebardelete(s.toInt());
        ctrl->statebaradd(5);
        ctrl->statebaradd(6);
        // 5 and 6 exclude each other: adding 6 removes 5, and adding 5 further down removes 6
        // again. 17 and 18 behave the same way.
        QCOMPARE(statebar(), QStringList{"6"});
        ctrl->statebaradd(3);
        ctrl->statebaradd(3);
        // A new state goes to the front, and adding 3 a second time leaves a single entry.
        QCOMPARE(statebar(), (QStringList{"3", "6"}));
        ctrl->statebaradd(17);
        ctrl->statebaradd(18);
        QCOMPARE(statebar(), (QStringList{"18", "3", "6"}));
        ctrl->statebaradd(5);
        QCOMPARE(statebar(), (QStringList{"5", "18", "3"}));
        changed.clear();
        ctrl->statebardelete(4);
        // Deleting a state that is not in the list still emits the change signal, though the list
        // stays as it was.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(statebar(), (QStringList{"5", "18", "3"}));
        ctrl->statebardelete(18);
        QCOMPARE(statebar(), (QStringList{"5", "3"}));
    }

    void statebarTime()
    {
        QSignalSpy changed(ctrl, SIGNAL(statebartimeChanged()));
        ctrl->setstatebartime(1);
        QCOMPARE(ctrl->property("istatebartime").toInt(), 1);
        ctrl->setstatebartime(2);
        // Setting 2 reads back as 0, and each of the two calls emits the signal.
        QCOMPARE(ctrl->property("istatebartime").toInt(), 0);
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
