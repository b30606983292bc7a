// The platform log on the desktop: one line per call on stderr, filtered by HMI_LOG_LEVELS.
#include <QtTest>

// Runs the probe program once per data row, with HMI_LOG_LEVELS in its environment, and compares
// what it writes to stderr with the expected lines in order. The mask reaches only the child
// process, so one row cannot affect the next.
class TestVehicleLog : public QObject
{
    Q_OBJECT

private slots:
    void levelMask_data()
    {
        QTest::addColumn<QString>("mask"); // "-" leaves HMI_LOG_LEVELS unset
        QTest::addColumn<QStringList>("lines");
        const QString info = "[2012][1] CSystemLib_Media::getMuteStatus() _mutestatus = 0";
        const QString start = "[2012][2] reqSource() app_source_switch_mode start";
        const QString error = "[2012][16] Invalid monveNum: 40";
        const QString callback = "[2011][8] two lines";
        const QString record = "[HMI][LOG_ERR] setHourMode,m_AppCommon = 0";
        QTest::newRow("default: errors") << "-" << QStringList{error, record};
        QTest::newRow("info only") << "1" << QStringList{info};
        // 0x0A is 2 + 8, so just the lines tagged [2] and [8] pass.
        QTest::newRow("hex mask") << "0x0A" << QStringList{start, callback};
        QTest::newRow("everything") << "127" << QStringList{info, start, error, callback, record};
        QTest::newRow("nothing") << "0" << QStringList{};
        QTest::newRow("not a mask") << "loud"
                                    << QStringList{"vehicle-sim: HMI_LOG_LEVELS=\"loud\" is not a level mask; using 16",
                                                   error, record};
    }
    void levelMask()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, lines);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited value would otherwise reach the "-" row, which needs the variable unset.
        environment.remove("HMI_LOG_LEVELS");
        if (mask != "-")
            environment.insert("HMI_LOG_LEVELS", mask);
        probe.setProcessEnvironment(environment);
        probe.start(VEHICLE_LOG_PROBE, QStringList());
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitCode(), 0);
        QString output = QString::fromUtf8(probe.readAllStandardError());
        QStringList got = output.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(got, lines);
        // The split above drops empty parts, so a missing final line feed would go unnoticed
        // without this check.
        QVERIFY(output.isEmpty() || output.endsWith('\n'));
    }
};

QTEST_GUILESS_MAIN(TestVehicleLog)
#include "tst_vehicle_log.moc"
