#ifndef SIGNALRECORDER_H
#define SIGNALRECORDER_H
// Records signals as "name(arg,arg)", in the order this (the test) thread receives them.
// Emissions from service threads come through a queued connection, so the recorder is only ever
// touched on the test thread; same-thread ones may be recorded directly, at emission.
// Watch by meta-object (every signal of a sender, or those named, under their own names) or one
// signal by its member pointer, under a name of the test's choosing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <functional>

class SignalRecorder : public QObject
{
public:
    // The signals of sender named in names (every signal when names is empty). Connections to
    // method indexes past QObject's, served by qt_metacall, as QSignalSpy does.
    void watch(QObject* sender, const QStringList& names = {}, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        const QMetaObject* meta = sender->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // A default-argument form shares its original's emissions; watch the original only.
            const int clonedAttribute = 0x02;
            if (method.methodType() != QMetaMethod::Signal || (method.attributes() & clonedAttribute))
                continue;
            if (!names.isEmpty() && !names.contains(QString::fromLatin1(method.name())))
                continue;
            const int slot = QObject::staticMetaObject.methodCount() + m_watched.size();
            m_watched.append(method);
            QMetaObject::connect(sender, i, this, slot, type, nullptr);
        }
    }

    // One signal, recorded as name.
    template <class Sender, class... Args>
    void watch(const QString& name, Sender* sender, void (Sender::*signal)(Args...),
               Qt::ConnectionType type = Qt::QueuedConnection)
    {
        connect(
            sender, signal, this, [this, name](Args... args) { add(name, QVariantList{QVariant::fromValue(args)...}); },
            type);
    }

    // Appended to each record (for example how far the vehicle's request log had got).
    std::function<QString()> stamp;

    QStringList records() const
    {
        QStringList lines;
        for (const Record& r : m_records)
            lines << r.line;
        return lines;
    }
    QList<QVariantList> argsOf(const QString& name) const
    {
        QList<QVariantList> found;
        for (const Record& r : m_records)
            if (r.name == name)
                found << r.args;
        return found;
    }
    // Records of the signal named key, or starting with key when it holds arguments ("name(1,").
    int count(const QString& key) const
    {
        const bool prefix = key.contains('(');
        int n = 0;
        for (const Record& r : m_records)
            if (prefix ? r.line.startsWith(key) : r.name == key)
                ++n;
        return n;
    }
    // Waits until key was recorded times times in all.
    bool waitFor(const QString& key, int times = 1, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (count(key) < times) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(5);
        }
        return true;
    }
    // Delivers whatever was already posted to this thread.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    void clear() { m_records.clear(); }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id < m_watched.size()) {
            const QMetaMethod& method = m_watched.at(id);
            QVariantList values;
            for (int i = 0; i < method.parameterCount(); ++i)
                values << QVariant(method.parameterType(i), args[i + 1]);
            add(QString::fromLatin1(method.name()), values);
        }
        return -1;
    }

private:
    struct Record {
        QString name;
        QVariantList args;
        QString line;
    };
    void add(const QString& name, const QVariantList& args)
    {
        QStringList values;
        for (const QVariant& arg : args)
            values << arg.toString();
        QString line = name + '(' + values.join(',') + ')';
        if (stamp)
            line += stamp();
        m_records.append({name, args, line});
    }

    QList<QMetaMethod> m_watched;
    QList<Record> m_records;
};

#endif
