#ifndef SYSTEMLOG_H
#define SYSTEMLOG_H
// The plug-in's debug log: one line per call through the platform's kiv_debug_log, so that a
// line in the code reads like the line in the log.
#include "kiv_app_service.h"

enum SystemLogModule {
    LOG_MODULE_SYSTEMCTRL = 2012,
    LOG_MODULE_DATETIME = 2011,
    LOG_MODULE_LINEDIAG = 2013,
};

// HMI_ prefixed: <syslog.h> takes LOG_INFO, LOG_ERR and the like as macros.
enum SystemLogLevel {
    HMI_LOG_INFO = 1,
    HMI_LOG_START = 2,
    HMI_LOG_END = 4,
    HMI_LOG_CALLBACK = 8,
    HMI_LOG_ERROR = 16,
    HMI_LOG_HANDWRITE = 32,
    HMI_LOG_KEYBOARD = 64,
};

#define SYS_LOG(level, ...) kiv_debug_log(LOG_MODULE_SYSTEMCTRL, (level), __VA_ARGS__)

#endif
