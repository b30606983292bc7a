/*
 * Sends command lines over a local socket strictly one at a time, without blocking. A command
 * moves from m_queue to m_inFlight when it is written, and its answer collects in m_answer until
 * an "ok" or "error: " line ends it. send(), finish() and the connected signal all call
 * sendNext(), which connects on demand and keeps the queue moving. When the socket becomes
 * unconnected, failPending() answers whatever is outstanding.
 */
#include "SimulatorLink.h"

#include <unistd.h>

SimulatorLink::SimulatorLink(QObject* parent) : QObject(parent), m_path(defaultSocketPath())
{
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        emit connectedChanged();
        sendNext();
    });
    // A failed connection attempt and a lost connection both end in the unconnected state.
    connect(&m_socket, &QLocalSocket::stateChanged, this, [this](QLocalSocket::LocalSocketState state) {
        if (state != QLocalSocket::UnconnectedState)
            return;
        emit connectedChanged();
        failPending();
    });
    connect(&m_socket, &QLocalSocket::readyRead, this, &SimulatorLink::readAnswer);
}

SimulatorLink::~SimulatorLink()
{
    // The socket closes after the queue is gone: its last state change must not reach us.
    disconnect(&m_socket, nullptr, this, nullptr);
}

QString SimulatorLink::defaultSocketPath()
{
    const QString configured = qEnvironmentVariable("VEHICLE_SIM_SOCKET");
    if (!configured.isEmpty())
        return configured;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/vehicle-sim.sock");
    return QStringLiteral("/tmp/vehicle-sim-%1.sock").arg(getuid());
}

bool SimulatorLink::isConnected() const
{
    return m_socket.state() == QLocalSocket::ConnectedState;
}

// True means queued, not executed; the outcome arrives through replied. A line break inside the
// text would make several commands of one and put answers out of step.
bool SimulatorLink::send(const QString& line)
{
    const QString command = line.trimmed();
    if (command.isEmpty() || command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r'))) {
        m_lastCommand = command;
        m_lastReply = QStringLiteral("error: one command of one line, please");
        emit replied(command, {m_lastReply}, false);
        return false;
    }
    m_queue.enqueue(command);
    emit pendingChanged();
    sendNext();
    return true;
}

void SimulatorLink::sendNext()
{
    if (!m_inFlight.isEmpty() || m_queue.isEmpty())
        return;
    if (m_socket.state() == QLocalSocket::UnconnectedState) {
        m_socket.connectToServer(m_path);
        return;
    }
    // While the connection is being made the command stays queued; the connected handler calls
    // again.
    if (m_socket.state() != QLocalSocket::ConnectedState)
        return;
    m_inFlight = m_queue.dequeue();
    m_answer.clear();
    m_socket.write(m_inFlight.toUtf8() + '\n');
    m_socket.flush();
}

void SimulatorLink::readAnswer()
{
    // One readyRead may bring several lines, or part of one, which stays buffered until its end
    // arrives.
    while (m_socket.canReadLine()) {
        const QString reply = QString::fromUtf8(m_socket.readLine()).trimmed();
        // With nothing in flight a line belongs to no command and must not count towards the next
        // one.
        if (m_inFlight.isEmpty())
            continue;
        m_answer << reply;
        if (reply == QLatin1String("ok"))
            finish(m_answer, true);
        else if (reply.startsWith(QLatin1String("error: ")))
            finish(m_answer, false);
    }
}

// Everything sent or queued fails with the socket's reason; the next send connects again.
void SimulatorLink::failPending()
{
    if (m_inFlight.isEmpty() && m_queue.isEmpty())
        return;
    // Nothing in flight means that no command was written, so the connection attempt itself
    // failed.
    const QString why = m_inFlight.isEmpty()
            ? QStringLiteral("error: simulator socket %1 not reachable (%2)").arg(m_path, m_socket.errorString())
            : QStringLiteral("error: the simulator closed the connection");
    if (m_inFlight.isEmpty())
        m_inFlight = m_queue.dequeue();
    while (true) {
        m_lastCommand = m_inFlight;
        m_lastReply = why;
        m_inFlight.clear();
        m_answer.clear();
        emit replied(m_lastCommand, {why}, false);
        if (m_queue.isEmpty())
            break;
        m_inFlight = m_queue.dequeue();
    }
    emit pendingChanged();
}

void SimulatorLink::finish(QStringList lines, bool ok)
{
    // lines is a copy, so clearing m_answer leaves it intact. The last command and reply are set
    // before replied, which tells QML to read them again, and m_inFlight must be empty or
    // sendNext() would do nothing.
    m_lastCommand = m_inFlight;
    m_lastReply = lines.join(QLatin1Char('\n'));
    m_inFlight.clear();
    m_answer.clear();
    emit replied(m_lastCommand, lines, ok);
    emit pendingChanged();
    sendNext();
}
