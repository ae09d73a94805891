// LogCapture: collects every log line while it lives, so a test can look for what must never appear.
#pragma once

#include "platform/foundation/Log.h"

#include <string>
#include <vector>

namespace vorlo::test {

class LogCapture {
public:
    LogCapture()
    {
        // Read before Debug is set, so that the destructor can put the caller's level back.
        m_previous = Log::level();
        Log::setLevel(LogLevel::Debug);
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) {
            // Stored as "tag: text", so contains() can match either part.
            m_lines.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    ~LogCapture()
    {
        // The sink holds this and writes to m_lines, so it is removed before the members are
        // destroyed; copying is deleted for the same reason.
        Log::setSink(nullptr);
        Log::setLevel(m_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& text) const
    {
        for (auto& line : m_lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_lines;
    LogLevel m_previous { LogLevel::Info };
};

}
