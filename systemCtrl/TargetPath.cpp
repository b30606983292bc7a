/*
 * Prefixes absolute paths from HMI_ROOT_PREFIX, reading it at each call; relative paths return
 * unchanged.
 */
#include "TargetPath.h"

#include <QByteArray>

QString targetPath(const QString& fixedPath)
{
    const QString prefix = QString::fromLocal8Bit(qgetenv("HMI_ROOT_PREFIX"));
    if (prefix.isEmpty() || !fixedPath.startsWith(QLatin1Char('/')))
        return fixedPath;
    return prefix + fixedPath;
}
