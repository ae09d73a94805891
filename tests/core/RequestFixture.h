// RequestFixture: what the request-layer tests share: a test environment, a fake school server, a
// recording delegate, and captured toasts and log lines.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/Log.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vorlo::test {

// Records every answer and failure with its tag.
struct RecordingDelegate : BaseServiceDelegate {
    struct Event {
        bool complete;
        Json value;
        int tag;
    };
    void dataComplete(const Json& result, int tag) override { events.push_back({ true, result, tag }); }
    void dataFailed(const Json& error, int tag) override { events.push_back({ false, error, tag }); }

    std::vector<Event> events;
};

class RequestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start());
        ToastChannel::setHandler([this](const std::string& text) { m_toasts.push_back(text); });
        Log::setLevel(LogLevel::Debug);
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) {
            m_log += std::string(tag) + ": " + std::string(text) + "\n";
        });
    }
    void TearDown() override
    {
        m_server.stop();
        if (HasFailure())
            std::fprintf(stderr, "%s", m_log.c_str());
        Log::setSink(nullptr);
        Log::setLevel(LogLevel::Info);
        ToastChannel::setHandler(nullptr);
    }

    // Runs the loop until the delegate has `count` events.
    bool waitForEvents(std::size_t count) { return m_env.runUntil([&] { return m_delegate->events.size() >= count; }, seconds(20)); }
    std::string url(const std::string& path) const { return m_server.baseUrl() + path; }

    TestEnvironment m_env;
    FakeSchoolServer m_server;
    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> m_toasts;
    std::string m_log;
};

}
