#ifndef QMLWARNINGGUARD_H
#define QMLWARNINGGUARD_H
// Collects every QML warning and error of a test (binding and type errors, images that cannot
// be read, console.warn/error) so that the test fails on them instead of printing and passing.
// Messages still reach the previous handler. One guard at a time; GUI thread and others alike.
#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>

class QmlWarningGuard
{
public:
    explicit QmlWarningGuard(QQmlEngine* engine = nullptr)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&QmlWarningGuard::handle);
        if (engine)
            watch(engine);
    }
    ~QmlWarningGuard()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QmlWarningGuard(const QmlWarningGuard&) = delete;
    QmlWarningGuard& operator=(const QmlWarningGuard&) = delete;

    // The engine's own warnings, also those it does not print.
    void watch(QQmlEngine* engine)
    {
        QObject::connect(engine, &QQmlEngine::warnings, engine, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                record(error.toString());
        });
    }

    // The messages since the last call, and forgets them.
    QStringList take()
    {
        QMutexLocker lock(&m_lock);
        QStringList taken;
        taken.swap(m_messages);
        return taken;
    }

    // A QML message: its category, or the file location QML puts in front of it.
    static bool fromQml(const QMessageLogContext& context, const QString& message)
    {
        const QLatin1String category(context.category ? context.category : "");
        return category == QLatin1String("qml") || category == QLatin1String("js")
                || category.startsWith(QLatin1String("qt.qml")) || message.startsWith(QLatin1String("qrc:/"))
                || message.startsWith(QLatin1String("file:///"));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_current && type != QtDebugMsg && type != QtInfoMsg && fromQml(context, message))
            s_current->record(message);
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    void record(const QString& message)
    {
        QMutexLocker lock(&m_lock);
        // the engine signal and the handler may both report one warning
        if (!m_messages.contains(message))
            m_messages << message;
    }

    static inline QmlWarningGuard* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QMutex m_lock;
    QStringList m_messages;
};

#endif
