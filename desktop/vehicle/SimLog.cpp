// The platform's debug and error logs on the desktop: one line per call on stderr, filtered by the
// level mask HMI_LOG_LEVELS (default 16, errors only).
#include "kiv_app_service.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int DefaultLevels = 16;
constexpr int ErrorLevel = 16;

int levelMask()
{
    static const int mask = [] {
        const char* text = std::getenv("HMI_LOG_LEVELS");
        if (!text || !*text)
            return DefaultLevels;
        char* end = nullptr;
        long value = std::strtol(text, &end, 0);
        if (*end != '\0' || value < 0 || value > 0x7FFFFFFF) {
            std::fprintf(stderr, "vehicle-sim: HMI_LOG_LEVELS=\"%s\" is not a level mask; using %d\n", text,
                         DefaultLevels);
            return DefaultLevels;
        }
        return static_cast<int>(value);
    }();
    return mask;
}

// Formats the message, folds it onto one line and writes prefix + message with one call.
void writeLine(const std::string& prefix, const char* format, va_list args)
{
    std::string message;
    if (format) {
        va_list copy;
        va_copy(copy, args);
        int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (length > 0) {
            message.resize(static_cast<size_t>(length) + 1);
            std::vsnprintf(&message[0], message.size(), format, args);
            message.resize(static_cast<size_t>(length));
        }
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ' || message.back() == '\r'))
        message.pop_back();
    for (char& c : message) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    std::string line = prefix + message + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

extern "C" void kiv_debug_log(int module, int level, const char* format, ...)
{
    if (!(level & levelMask()))
        return;
    va_list args;
    va_start(args, format);
    writeLine("[" + std::to_string(module) + "][" + std::to_string(level) + "] ", format, args);
    va_end(args);
}

extern "C" void app_errorlog_output(const char* module, const char* level, const char* format, ...)
{
    // The error log carries error records; it shares the error bit of the mask.
    if (!(ErrorLevel & levelMask()))
        return;
    va_list args;
    va_start(args, format);
    writeLine(std::string("[") + (module ? module : "?") + "][" + (level ? level : "?") + "] ", format, args);
    va_end(args);
}
