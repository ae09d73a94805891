/*
 * Formats printf-style text, puts the module, line and level in front, and hands it to the common
 * log under the "camerakit" tag.
 */
#include "platform/sdk/camerakit/KitLog.h"

#include "platform/foundation/Log.h"

#include <cstdio>
#include <vector>

namespace vorlo {

const char* KitLog::levelName(KitLogLevel level)
{
    switch (level) {
    case KitLogLevel::Debug: return "DEBUG";
    case KitLogLevel::Info: return "INFO";
    case KitLogLevel::Warn: return "WARN";
    case KitLogLevel::Err: return "ERR";
    }
    return "?";
}

std::string KitLog::line(KitLogLevel level, const char* module, int line, const std::string& text)
{
    return std::string(module) + ":" + std::to_string(line) + " " + levelName(level) + " " + text;
}

void KitLog::write(KitLogLevel level, const char* module, int line, const char* format, ...)
{
    // Indexed by the KitLogLevel value, so the order must follow that enum: Warn is 2 and picks
    // Warning.
    static constexpr LogLevel levels[] = { LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error };
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up its argument list, hence the copy, which leaves args for
    // the pass that writes; an error or an empty result leaves the text empty.
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    Log::write(levels[static_cast<int>(level)], "camerakit", KitLog::line(level, module, line, text));
}

}
