/*
 * Lines pass an atomic level check first, so a dropped one takes no lock; the rest go, under one
 * mutex, to the sink or, with none set, to standard error.
 */
#include "platform/foundation/Log.h"

#include "platform/foundation/Text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vorlo {

namespace {

LogLevel levelFromEnvironment()
{
    const char* value = std::getenv("VORLO_LOG_LEVEL");
    if (!value)
        return LogLevel::Info;
    static constexpr std::pair<const char*, LogLevel> names[] = {
        { "debug", LogLevel::Debug }, { "info", LogLevel::Info }, { "warning", LogLevel::Warning },
        { "error", LogLevel::Error }, { "off", LogLevel::Off },
    };
    for (auto& [name, level] : names) {
        if (std::strcmp(value, name) == 0)
            return level;
    }
    // A name that matches none, including one in capitals such as "DEBUG", falls back to Info.
    return LogLevel::Info;
}

std::atomic<LogLevel>& currentLevel()
{
    static std::atomic<LogLevel> level { levelFromEnvironment() };
    return level;
}

std::mutex g_sinkMutex;
Log::Sink g_sink;

}

const char* Log::levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view tag, std::string_view text)
{
    // Off is the highest value, so as the level it drops even Error; the second test drops a line
    // written at Off itself, which no level would stop.
    if (level < currentLevel().load() || level == LogLevel::Off)
        return;
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        // Runs with the mutex held, so a sink must not write a line that passes the level, nor
        // call setSink. It gets the text as it came, neither trimmed nor escaped.
        g_sink(level, tag, text);
        return;
    }
    // Outside text reaches the terminal as text: no control sequence, no line that looks like another.
    // A message that ends its own line (as the camera kit's do) ends it once.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    const std::string shownTag = escapedControls(tag), shownText = escapedControls(text);
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(shownTag.size()), shownTag.data(),
        static_cast<int>(shownText.size()), shownText.data());
}

void Log::setLevel(LogLevel level) { currentLevel() = level; }
LogLevel Log::level() { return currentLevel().load(); }

void Log::setSink(Sink sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

}
