#ifndef SIMULATORLINK_H
#define SIMULATORLINK_H
#include <QLocalSocket>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

// The simulator panel's line to the simulated vehicle: sends protocol lines to the control
// socket (VEHICLE_SIM_SOCKET) one at a time and reports each answer, so that QML never waits.
// Commands that wait for the HMI's acknowledgement (power, standby) are answered only after the
// GUI thread has handled the event, which is why nothing here blocks.
// Threading: GUI thread only.
class SimulatorLink : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(QString lastCommand READ lastCommand NOTIFY replied)
    Q_PROPERTY(QString lastReply READ lastReply NOTIFY replied)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString socketPath READ socketPath CONSTANT)

public:
    explicit SimulatorLink(QObject* parent = nullptr);
    ~SimulatorLink() override;

    // The control socket named by VEHICLE_SIM_SOCKET, else the simulator's default path.
    static QString defaultSocketPath();

    bool isConnected() const;
    QString lastCommand() const { return m_lastCommand; }
    QString lastReply() const { return m_lastReply; }
    int pending() const { return m_queue.size() + (m_inFlight.isEmpty() ? 0 : 1); }
    QString socketPath() const { return m_path; }

    // Queues one protocol line; false (and a reply "error: ...") for an empty or multi-line text.
    Q_INVOKABLE bool send(const QString& line);

signals:
    void connectedChanged();
    void pendingChanged();
    // One answer: the command, its output lines and the final "ok" or "error: ..." line.
    void replied(const QString& command, const QStringList& lines, bool ok);

private:
    void sendNext();
    void readAnswer();
    void finish(QStringList lines, bool ok);
    void failPending();

    QString m_path;
    QLocalSocket m_socket;
    QQueue<QString> m_queue;
    QString m_inFlight;
    QStringList m_answer;
    QString m_lastCommand;
    QString m_lastReply;
};

#endif
