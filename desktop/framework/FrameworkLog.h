#ifndef FRAMEWORKLOG_H
#define FRAMEWORKLOG_H
#include <QLoggingCategory>

// Log category of the desktop host framework ("hmi.framework").
Q_DECLARE_LOGGING_CATEGORY(lcFramework)

#endif
