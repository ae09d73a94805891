// UploadFixture: what the upload and publish-task tests share: a fake school server that signs
// every requested object name with a URL of its own ("oss?name=<name>") and stores PUTs there, a
// signed-in user, and the toasts, notifications and log lines of the test.
#pragma once

#include "core/background/VLBackgroundTaskManager.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"

#include "core/media/ImageUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/Image.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vorlo::test {

// The callback-style session takes the base address once per process, so the tests of one process
// share one server.
inline FakeSchoolServer& uploadServer() { return baseUrlServer(); }

inline std::shared_ptr<Image> testPicture(int width, int height)
{
    return Image::withSurface(makeSurface(width, height), 1);
}

// Writes straight into the shared record without parsing an answer, so fields that parsing derives
// are not filled in here. User 1234 gets the account "acc1234"; school and class are fixed at 10
// and 20.
inline void signIn(long long userId, long long userType)
{
    auto user = UserInfo::sharedUserInfo();
    user->userId = userId;
    user->userType = userType;
    user->account = "acc" + std::to_string(userId);
    user->schoolId = 10;
    user->classId = 20;
}

// Base for tests that send uploads: they start the work, wait with runUntil, then compare the
// recorded requests, toasts, notes and log. The handlers installed in SetUp capture this object,
// so TearDown has to remove them before it is destroyed.
class UploadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server outlives each test, so earlier scripts and requests go first; clearing after
        // the scripting below would wipe the new answers.
        server().clearScripts();
        server().clearRequests();
        scriptSigning();
        server().answer("PUT", "oss", FakeSchoolServer::Answer::text("", "text/plain", 200));
        ToastChannel::setHandler([this](const std::string& text) { m_toasts.push_back(text); });
        // The debug level lets the detailed lines reach m_log as well.
        Log::setLevel(LogLevel::Debug);
        Log::setSink([this](LogLevel, std::string_view tag, std::string_view text) {
            m_log += std::string(tag) + ": " + std::string(text) + "\n";
        });
        // A note whose object is not text is recorded as "?", because get<std::string>() would
        // throw on it.
        m_taskToken = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::taskNotification,
            [this](const Notification& note) { m_taskNotes.push_back(note.object.is_string() ? note.object.get<std::string>() : "?"); });
        m_restartToken = NotificationCenter::defaultCenter().addObserver(VLBackgroundTaskManager::restartNotification,
            [this](const Notification&) { ++m_restarts; });
        // Replaces real video decoding: an existing file yields a 64 by 48 picture and a missing
        // one yields null, so tests need no playable video.
        ImageUtils::setVideoStillMaker([](const std::filesystem::path& file) {
            return std::filesystem::exists(file) ? testPicture(64, 48) : nullptr;
        });
        signIn(1234, 0);
    }
    void TearDown() override
    {
        // Answers still held back are let go first, and the short run gives them time to land
        // while the handlers are still in place.
        server().releaseStalls();
        m_env.runUntil([] { return false; }, milliseconds(20));
        // The collected log is printed for failed tests alone, which keeps passing runs quiet.
        if (HasFailure())
            std::fprintf(stderr, "%s", m_log.c_str());
        ImageUtils::setVideoStillMaker(nullptr);
        Log::setSink(nullptr);
        Log::setLevel(LogLevel::Info);
        ToastChannel::setHandler(nullptr);
        UserInfo::clearUserInfo();
    }

    FakeSchoolServer& server() { return uploadServer(); }

    // Signs every name, except those listed in `withoutUrl`, with "oss?name=<name>".
    void scriptSigning(std::vector<std::string> withoutUrl = {}, int result = 0, bool stall = false)
    {
        // Copied into the handler by value, since the handler runs after this function has
        // returned.
        std::string base = server().baseUrl();
        server().respond("POST", "member.do?ossUrl", [base, withoutUrl, result, stall](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            Json body = request.json();
            for (const auto& key : body["keys"]) {
                std::string name = key["name"].get<std::string>();
                // A listed name is left out of the answer altogether, not given an empty address.
                if (std::find(withoutUrl.begin(), withoutUrl.end(), name) == withoutUrl.end())
                    urls[name] = base + "oss?name=" + percentEncode(name);
            }
            // The addresses are sent along even with a non-zero result, so a test can check that
            // the result code decides.
            auto answer = FakeSchoolServer::Answer::envelope({ { "result", result }, { "resultInfo", urls } });
            answer.stall = stall;
            return answer;
        });
    }

    // These readers are const and therefore call uploadServer() directly, as server() is not.
    std::vector<FakeSchoolServer::Request> signings() const { return uploadServer().requestsTo("POST", "member.do?ossUrl"); }
    std::vector<FakeSchoolServer::Request> puts() const { return uploadServer().requestsTo("PUT", "oss"); }
    // A PUT without a name adds "" instead of being skipped, so the list stays in step with
    // puts().
    std::vector<std::string> putNames() const
    {
        std::vector<std::string> names;
        for (const auto& put : puts())
            names.push_back(put.queryValue("name").value_or(""));
        return names;
    }
    std::vector<FakeSchoolServer::Request> posts(const std::string& path) const { return uploadServer().requestsTo("POST", path); }

    // Returns false if the condition has not come true within 20 seconds, so callers should check
    // the result.
    bool runUntil(const std::function<bool()>& done) { return m_env.runUntil(done, seconds(20)); }
    // Lets answers that should not come have their chance to arrive.
    void settle() { m_env.runUntil([] { return false; }, milliseconds(150)); }

    // Declared first, so it is built before the other members and destroyed after them.
    TestEnvironment m_env;
    std::vector<std::string> m_toasts;
    std::vector<std::string> m_taskNotes;
    int m_restarts { 0 };
    std::string m_log;
    ObserverToken m_taskToken;
    ObserverToken m_restartToken;
};

}
