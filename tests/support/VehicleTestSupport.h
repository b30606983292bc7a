#ifndef VEHICLETESTSUPPORT_H
#define VEHICLETESTSUPPORT_H
// The simulated vehicle's request log, its power state, the vehicle settling, and the settings
// files of this test run, for the adapter and controller tests.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>

#include "HmiBackUp.h"
#include "VehicleSim.h"

// Request-log lines that are `call` or start with `call `, as text.
inline QStringList simRequests(const char* call)
{
    QStringList found;
    const QString name = QString::fromLatin1(call);
    for (const std::string& line : VehicleSim::instance().requests()) {
        const QString text = QString::fromStdString(line);
        if (text == name || text.startsWith(name + ' '))
            found << text;
    }
    return found;
}

// The trailing integer arguments of each request-log line of `call`, e.g. the type, id, enable
// and front/back of app_source_switch_mode.
inline QList<QList<int>> simRequestArgs(const char* call, int trailing)
{
    QList<QList<int>> found;
    for (const QString& line : simRequests(call)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        QList<int> args;
        for (int i = qMax(1, words.size() - trailing); i < words.size(); ++i)
            args << words.at(i).toInt();
        found << args;
    }
    return found;
}

// Powers the simulated platform on or off, as the power service reports it.
inline void setPlatformPower(bool on)
{
    VehicleSim::instance().update([on](vehiclesim::State& s) { s.poweredOn = on; });
}

// Waits until the vehicle has delivered everything due and this thread has handled what that
// posted to it, again while handling it asked the vehicle for more (every request is in its log).
// False when it does not come to rest within the vehicle's timeout.
inline bool settleVehicle()
{
    for (int round = 0; round < 100; ++round) {
        if (!VehicleSim::instance().waitIdle())
            return false;
        const size_t requests = VehicleSim::instance().requests().size();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (VehicleSim::instance().requests().size() == requests)
            return true;
    }
    return false;
}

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

#endif
