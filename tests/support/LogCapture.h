#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H
// Everything written to stderr (the platform debug log) and through Qt's message handler while
// it lives. One capture at a time.
#include <QMutex>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

class LogCapture
{
public:
    LogCapture()
    {
        std::fflush(stderr);
        m_file.open();
        m_savedStderr = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
        messages().clear();
        m_previous = qInstallMessageHandler(record);
    }
    ~LogCapture() { restore(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // What was written so far; ends the capture.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll()) + messages().join(QLatin1Char('\n'));
    }

private:
    static QStringList& messages()
    {
        static QStringList recorded;
        return recorded;
    }
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { messages() << message; }
    void restore()
    {
        if (m_savedStderr < 0)
            return;
        std::fflush(stderr);
        dup2(m_savedStderr, STDERR_FILENO);
        close(m_savedStderr);
        m_savedStderr = -1;
        qInstallMessageHandler(m_previous);
    }

    QTemporaryFile m_file;
    int m_savedStderr = -1;
    QtMessageHandler m_previous = nullptr;
};

#endif
