// Log: levelled diagnostic lines. Nothing may log a body, password, token or key; LogMask.h has the
// helpers that hide secrets in what must be logged (a URL without its query or credentials).
//
//     Log::info("BaseService", "POST http://host/notice.do");
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vorlo {

enum class LogLevel { Debug = 0, Info, Warning, Error, Off };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view text)>;

    static void write(LogLevel level, std::string_view tag, std::string_view text);
    static void debug(std::string_view tag, std::string_view text) { write(LogLevel::Debug, tag, text); }
    static void info(std::string_view tag, std::string_view text) { write(LogLevel::Info, tag, text); }
    static void warning(std::string_view tag, std::string_view text) { write(LogLevel::Warning, tag, text); }
    static void error(std::string_view tag, std::string_view text) { write(LogLevel::Error, tag, text); }

    // Lines below this level are dropped; the default is Info, or VORLO_LOG_LEVEL (debug, info,
    // warning, error, off).
    static void setLevel(LogLevel level);
    static LogLevel level();
    // Replaces the sink (standard error by default); a null sink restores it. Tests capture lines.
    static void setSink(Sink sink);

    static const char* levelName(LogLevel level);
};

}
