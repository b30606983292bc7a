#ifndef TARGETPATH_H
#define TARGETPATH_H
#include <QString>

// Fixed target paths ("/usr/bin/qml/zh_CN.qm", ...) resolved under the root prefix of the
// HMI_ROOT_PREFIX setting: empty on the target, the build's staging folder on a desktop.
QString targetPath(const QString& fixedPath);

#endif
