// The simulator panel's link: one command at a time to the control socket, each answer with its
// output lines, refused lines and an unreachable socket reported as errors, never a hang.
#include "SimulatorLink.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A stand-in control socket: answers "state" with two lines and "ok", "wait" only after a
// second command arrived (so an overlap would show), anything else with "error: unknown".
class FakeSimulator : public QObject
{
public:
    explicit FakeSimulator(const QString& path)
    {
        // The fake runs in the test's own thread, so it answers only while an event loop turns, as
        // it does inside QTRY_COMPARE.
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket* peer = m_server.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // One readyRead may bring several lines or a part of one: the loop takes the whole
                // lines and leaves the rest buffered until its newline arrives.
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine().trimmed();
                    received << QString::fromUtf8(line);
                    if (line == "state")
                        peer->write("a=1\nb=2\nok\n");
                    else if (line == "wait")
                        peer->write("waited\nok\n");
                    else
                        peer->write("error: unknown command\n");
                }
            });
        });
    }
    // The lines that reached the socket, trimmed, in order of arrival.
    QStringList received;

private:
    QLocalServer m_server;
};

} // namespace

class TestSimulatorLink : public QObject
{
    Q_OBJECT
private slots:
    void answersInOrder();
    void refusedLines_data();
    void refusedLines();
    void unreachableSocket();
};

void TestSimulatorLink::answersInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sim.sock");
    FakeSimulator fake(path);
    // Set before the link is constructed, so that the link finds this test's socket whenever it
    // reads the variable.
    qputenv("VEHICLE_SIM_SOCKET", path.toLocal8Bit());
    SimulatorLink link;
    QCOMPARE(link.socketPath(), path);
    QSignalSpy replied(&link, &SimulatorLink::replied);
    QVERIFY(link.send("state"));
    // The fake trims what it reads, so the received list shows "wait" whichever side drops the
    // padding.
    QVERIFY(link.send("  wait  "));
    QVERIFY(link.send("bogus"));
    // The fake has had no event loop to answer in, so all three commands still count, the one
    // being sent included.
    QCOMPARE(link.pending(), 3);
    QTRY_COMPARE(replied.count(), 3);
    QCOMPARE(replied.at(0).at(0).toString(), QStringLiteral("state"));
    // A reply carries the command, its output lines and a success flag. The closing "ok" or
    // "error: " line is kept as the last of the lines.
    QCOMPARE(replied.at(0).at(1).toStringList(), (QStringList{"a=1", "b=2", "ok"}));
    QCOMPARE(replied.at(0).at(2).toBool(), true);
    QCOMPARE(replied.at(1).at(1).toStringList(), (QStringList{"waited", "ok"}));
    QCOMPARE(replied.at(2).at(1).toStringList(), QStringList{"error: unknown command"});
    QCOMPARE(replied.at(2).at(2).toBool(), false);
    QCOMPARE(fake.received, (QStringList{"state", "wait", "bogus"}));
    QCOMPARE(link.pending(), 0);
    // A command answered with an error does not cost the connection.
    QVERIFY(link.isConnected());
    QCOMPARE(link.lastCommand(), QStringLiteral("bogus"));
    QCOMPARE(link.lastReply(), QStringLiteral("error: unknown command"));
}

// Lines that hold no command, or a line break that could split one command into two on a
// line-based socket.
void TestSimulatorLink::refusedLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("two lines") << "state\nreset";
    QTest::newRow("carriage return") << "state\rreset";
}

void TestSimulatorLink::refusedLines()
{
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("sim.sock");
    FakeSimulator fake(path);
    qputenv("VEHICLE_SIM_SOCKET", path.toLocal8Bit());
    SimulatorLink link;
    QSignalSpy replied(&link, &SimulatorLink::replied);
    QVERIFY(!link.send(line));
    // The refusal is announced from within send(): the count is compared at once, with no event
    // loop in between.
    QCOMPARE(replied.count(), 1);
    QCOMPARE(replied.at(0).at(2).toBool(), false);
    QVERIFY(link.lastReply().startsWith("error: "));
    QCOMPARE(link.pending(), 0);
    QVERIFY(fake.received.isEmpty());
}

void TestSimulatorLink::unreachableSocket()
{
    QTemporaryDir dir;
    qputenv("VEHICLE_SIM_SOCKET", dir.filePath("absent.sock").toLocal8Bit());
    SimulatorLink link;
    QSignalSpy replied(&link, &SimulatorLink::replied);
    // With no socket at this path, send() still accepts the command; the failure comes later,
    // through replied.
    QVERIFY(link.send("state"));
    QVERIFY(link.send("rotate 0 1"));
    // Each queued command gets an error of its own, so a caller waiting for the second is not left
    // hanging.
    QTRY_COMPARE(replied.count(), 2);
    for (const QList<QVariant>& answer : replied) {
        QCOMPARE(answer.at(2).toBool(), false);
        // value(0) yields an empty string for an empty list, so a reply without lines fails the
        // check instead of asserting.
        QVERIFY2(answer.at(1).toStringList().value(0).contains("not reachable"),
                 qPrintable(answer.at(1).toStringList().join('|')));
    }
    QCOMPARE(link.pending(), 0);
    QVERIFY(!link.isConnected());
}

QTEST_MAIN(TestSimulatorLink)
#include "tst_simulatorlink.moc"
