// The debug-log levels and <syslog.h> in one file, in either order: each keeps its own values.
#include <syslog.h>
#include "SystemLog.h"
#include <syslog.h>

#include <cstdio>

// Compares each macro, as it reads after both headers, with a literal number, so a macro redefined
// by either header shows up as a mismatch. It goes through the whole table before returning, so
// one run names every wrong value. The exit status is 1 for one failure or several.
int main()
{
    struct Level {
        const char* name;
        int value;
        int expected;
    };
    const Level levels[] = {
        {"HMI_LOG_INFO", HMI_LOG_INFO, 1},         {"HMI_LOG_START", HMI_LOG_START, 2},
        {"HMI_LOG_END", HMI_LOG_END, 4},           {"HMI_LOG_CALLBACK", HMI_LOG_CALLBACK, 8},
        {"HMI_LOG_ERROR", HMI_LOG_ERROR, 16},      {"HMI_LOG_HANDWRITE", HMI_LOG_HANDWRITE, 32},
        {"HMI_LOG_KEYBOARD", HMI_LOG_KEYBOARD, 64}, {"syslog LOG_INFO", LOG_INFO, 6},
        {"syslog LOG_ERR", LOG_ERR, 3},
    };
    int failures = 0;
    for (const Level& level : levels) {
        if (level.value != level.expected) {
            std::printf("FAIL %s = %d, expected %d\n", level.name, level.value, level.expected);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
