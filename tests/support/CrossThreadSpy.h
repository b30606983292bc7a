#ifndef CROSSTHREADSPY_H
#define CROSSTHREADSPY_H
// Records signals that adapters emit on platform threads, in the order the test thread receives
// them. Each watched signal reaches this object through a queued connection, as it reaches the
// controller, and is re-emitted here as fired(name, args) for one QSignalSpy: the spy itself is
// then only ever touched on the test thread.
#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QVariant>

class CrossThreadSpy : public QObject
{
    Q_OBJECT
public:
    CrossThreadSpy() : m_spy(this, &CrossThreadSpy::fired) {}

    template <class Sender, class... Args>
    void watch(const QString& name, Sender* sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this, name](Args... args) { emit fired(name, QVariantList{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    // "name(arg,arg)" per received signal, in order.
    QStringList records() const
    {
        QStringList lines;
        for (const QList<QVariant>& emission : m_spy) {
            QStringList args;
            for (const QVariant& arg : emission.at(1).toList())
                args << arg.toString();
            lines << emission.at(0).toString() + "(" + args.join(",") + ")";
        }
        return lines;
    }

    QList<QVariantList> argsOf(const QString& name) const
    {
        QList<QVariantList> found;
        for (const QList<QVariant>& emission : m_spy) {
            if (emission.at(0).toString() == name)
                found << emission.at(1).toList();
        }
        return found;
    }

    int count(const QString& name) const { return argsOf(name).size(); }

    // Waits until `name` was received `times` times in all.
    bool waitFor(const QString& name, int times = 1, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (count(name) < times) {
            if (clock.elapsed() > timeoutMs)
                return false;
            m_spy.wait(50);
        }
        return true;
    }

    // Delivers whatever was already posted to this thread.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void clear() { m_spy.clear(); }

signals:
    void fired(const QString& name, const QVariantList& args);

private:
    QSignalSpy m_spy;
};

#endif
