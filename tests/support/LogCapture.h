// LogCapture: collects every log line ("tag: text") written while it lives, so that a test can look
// for the fixed log texts and for what must never appear.
#pragma once

#include "platform/foundation/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace vorlo::test {

class LogCapture {
public:
    LogCapture()
    {
        m_level = Log::level();
        Log::setLevel(LogLevel::Debug);
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    ~LogCapture()
    {
        Log::setSink(nullptr);
        Log::setLevel(m_level);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool contains(std::string_view text) const
    {
        for (auto& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string all() const
    {
        std::string joined;
        for (auto& line : lines())
            joined += line + "\n";
        return joined;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogLevel m_level;
};

}
