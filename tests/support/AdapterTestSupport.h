#ifndef ADAPTERTESTSUPPORT_H
#define ADAPTERTESTSUPPORT_H
// Reading the simulated vehicle's request log in the adapter tests.
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "VehicleSim.h"

// Request-log lines that start with `call`, as text.
inline QStringList simRequests(const char* call)
{
    QStringList found;
    const QString prefix = QString::fromLatin1(call) + ' ';
    for (const std::string& line : VehicleSim::instance().requests()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(prefix) || text == QLatin1String(call))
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

#endif
