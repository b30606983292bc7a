// A controller that goes down while the platform services still have answers for it pending.
#include <QGuiApplication>
#include <QtTest>

#include "ControllerAccess.h"
#include "SignalRecorder.h"
#include "VehicleTestSupport.h"

// Deletes a controller while the simulated platform still owes it a reply, then lets the reply
// arrive and checks that it brings no controller back into being. The simulated delay of 100 ms
// has to outlast the steps between request and delete, or the reply would reach a live controller.
// After the delete, waitIdle lets the service threads finish and processEvents runs what they
// queued to this thread; only then are the results read.
class TestTeardown : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startReportedAfterControllerGone_data();
    void startReportedAfterControllerGone();
    void sourceAnswerAfterControllerGone();
};

void TestTeardown::init()
{
    clearSettings();
    VehicleSim::instance().waitIdle();
    VehicleSim::instance().reset();
    // A controller left over from an earlier test would receive the late reply and spoil the check
    // at the end.
    QVERIFY(!SystemCtrlTestAccess::singleton());
}

void TestTeardown::startReportedAfterControllerGone_data()
{
    QTest::addColumn<QString>("process");
    for (const char* process : {"core-app-service", "app-sound", "app-source", "app-common", "hmi-dashboard"})
        QTest::newRow(process) << QString::fromLatin1(process);
}

// The start callback finds no controller: it registers nothing and creates no controller on
// the process service's thread.
void TestTeardown::startReportedAfterControllerGone()
{
    QFETCH(QString, process);
    VehicleSim& sim = VehicleSim::instance();
    sim.update([](vehiclesim::State& s) { s.procStartDelayMs = 100; });
    auto* controller = new CSystemCtrl;
    if (process == "core-app-service")
        controller->startServiceAppProcess();
    else if (process == "app-sound")
        controller->startSoundAppProcess();
    else if (process == "app-source")
        controller->startSourceAppProcess();
    else if (process == "app-common")
        controller->startCommonAppProcess();
    else
        controller->startHmiDashboardProcess();
    // Shows that a start is really pending when the controller goes; without it the test could
    // pass with nothing to report.
    QCOMPARE(simRequests("kiv_cas_start_proc_async").size(), 1);
    delete controller;

    QVERIFY(sim.waitIdle());
    // The start itself did go through, so the missing registrations below are due to the
    // controller being gone.
    QCOMPARE(sim.state().processes[process.toStdString()], vehiclesim::ProcState::Running);
    QCoreApplication::processEvents();
    QVERIFY(!SystemCtrlTestAccess::singleton());
    const vehiclesim::Registrations reg = sim.state().registrations;
    QVERIFY(!reg.power);
    QVERIFY(reg.sound.empty());
    QVERIFY(!reg.source);
    QVERIFY(reg.common.empty());
}

void TestTeardown::sourceAnswerAfterControllerGone()
{
    VehicleSim& sim = VehicleSim::instance();
    // A running source service is registered inside the call, so the only reply outstanding at the
    // delete is the one to reqSource.
    sim.setProcessState("app-source", vehiclesim::ProcState::Running);
    sim.update([](vehiclesim::State& s) { s.answerDelayMs = 100; });
    auto* controller = new CSystemCtrl;
    controller->startSourceAppProcess();
    QVERIFY(sim.state().registrations.source);
    controller->reqSource(1, 0, 0);
    QCOMPARE(simRequests("app_source_switch_mode").size(), 1);
    delete controller;
    QVERIFY(sim.waitIdle());
    QCoreApplication::processEvents();
    QVERIFY(!SystemCtrlTestAccess::singleton());
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestTeardown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_teardown.moc"
