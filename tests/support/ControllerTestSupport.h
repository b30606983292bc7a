#ifndef CONTROLLERTESTSUPPORT_H
#define CONTROLLERTESTSUPPORT_H
// Shared pieces of the controller tests: the C++-only access to the controller's bookkeeping,
// a recorder for signals that may come from service threads, the settings files, and the
// simulated vehicle's request log.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaMethod>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <string>

#include "HmiBackUp.h"
#include "SystemCtrl.h"
#include "VehicleSim.h"

// The controller's private bookkeeping, read and set by the tests.
class SystemCtrlTestAccess
{
public:
    explicit SystemCtrlTestAccess(CSystemCtrl* controller) : c(controller) {}

    // The singleton holder's pointer, without creating the controller.
    static CSystemCtrl* singleton() { return CSystemCtrl::m_instance1; }

    int& language() { return c->m_language; }
    int& hourMode() { return c->m_hourMode; }
    QStringList& favourites() { return c->m_favoList; }
    int& unreadMessages() { return c->m_UnReadMsgNum; }
    int& carImage() { return c->m_carimgState; }
    int& aboxAutoOffTime() { return c->m_aboxAutoOffTime; }
    int& ipodCarplayFlag() { return c->m_ipodCarplayFlag; }
    int& mduUpdateFlag() { return c->m_mduUpdateFlag; }
    int& minisystemUpdateFlag() { return c->m_minisystemUpdateFlag; }
    std::atomic<int>& procStartBits() { return c->m_procStartBits; }
    int& autoShutScreenTime() { return c->m_autoShutScreenTime; }
    bool& autoScreenOffSwitch() { return c->m_autoScreenOffSwitch; }

    int& powerCheckFlag() { return c->m_powerCheckFlag; }
    bool& warningFlag() { return c->m_warningFlag; }
    bool& ignOffPending() { return c->m_ignOffPending; }
    int& reqACCOFFsource() { return c->m_reqACCOFFsource; }
    int& reqlastSource() { return c->m_reqlastSource; }
    int& lastNonDummySource() { return c->m_lastNonDummySource; }
    int& reqSourceId() { return c->m_reqSourceId; }

    int& volVal() { return c->m_volVal; }
    bool& volChangeReady() { return c->m_volChangeReady; }
    QTimer* volChangeTimer() { return c->m_volChangeTimer; }
    QTimer* volumeBarTimer() { return c->m_volumeBarTimer; }
    int& muteKeyShield() { return c->m_HK_mute; }
    int& pdcChangeHk() { return c->m_pdcChangeHk; }

    void setFavoBtnData() { c->setFavoBtnData(); }
    void setFileData(const char* name, int value) { c->setFileData(name, value); }

private:
    CSystemCtrl* c;
};

// Records signals of an object as "name(arg,arg)", in the order this (the test) thread receives
// them. Cross-thread emissions come through a queued connection, so they never touch the
// recorder on a service thread; same-thread ones may be recorded directly, at emission.
// Works like QSignalSpy: connections to method indexes past QObject's, served by qt_metacall.
class SignalRecorder : public QObject
{
public:
    // Watches the signals of sender named in names (every signal when names is empty).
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

    // Appended to each record (for example how far the vehicle's request log had got).
    std::function<QString()> stamp;

    QStringList records() const { return m_records; }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : m_records)
            if (line.startsWith(prefix))
                ++n;
        return n;
    }
    bool waitFor(const QString& prefix, int times = 1, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (count(prefix) < times) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(5);
        }
        return true;
    }
    // Delivers what is already queued, then waits ms more.
    void settle(int ms = 0)
    {
        QCoreApplication::processEvents();
        if (ms > 0)
            QTest::qWait(ms);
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
            QStringList values;
            for (int i = 0; i < method.parameterCount(); ++i)
                values << QVariant(method.parameterType(i), args[i + 1]).toString();
            QString line = QString::fromLatin1(method.name()) + '(' + values.join(',') + ')';
            if (stamp)
                line += stamp();
            m_records << line;
        }
        return -1;
    }

private:
    QList<QMetaMethod> m_watched;
    QStringList m_records;
};

// Settings folder of this test run (HMI_SETTINGS_DIR, set per test by CTest).
inline QString settingsDir()
{
    return QFile::decodeName(qgetenv("HMI_SETTINGS_DIR"));
}

inline void clearSettings()
{
    const QString dir = settingsDir();
    if (!dir.isEmpty())
        QDir(dir).removeRecursively();
}

inline QByteArray settingsFileText(const char* file)
{
    QFile f(settingsDir() + '/' + QString::fromLatin1(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One stored integer, read the way the controller reads it; fallback when it is not there.
inline int storedValue(const char* file, const char* section, const char* key, int fallback = -9999)
{
    _io_conf_inst_t* inst = nullptr;
    int value = fallback;
    CHmiBackUp::openConfigFile(&inst, file, "");
    if (inst) {
        CHmiBackUp::getIntegerValue(inst, section, key, &value);
        CHmiBackUp::ConfigFileRelease(inst);
    }
    return value;
}

inline void storeValue(const char* file, const char* section, const char* key, int value)
{
    _io_conf_inst_t* inst = nullptr;
    CHmiBackUp::openConfigFile(&inst, file, "");
    if (inst) {
        CHmiBackUp::setIntegerValue(inst, section, key, value);
        CHmiBackUp::ConfigFileRelease(inst);
    }
}

// Request-log lines of the simulated vehicle that start with call.
inline QStringList simRequests(const char* call)
{
    QStringList found;
    const QString prefix = QString::fromLatin1(call);
    for (const std::string& line : VehicleSim::instance().requests()) {
        const QString text = QString::fromStdString(line);
        if (text == prefix || text.startsWith(prefix + ' '))
            found << text;
    }
    return found;
}

#endif
