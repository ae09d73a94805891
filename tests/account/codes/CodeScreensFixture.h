// What the code-screen tests stand on: the launched app against a fake school server that checks
// codes as a server would (it keeps the code of each code request and accepts a change only with
// that code as "authCode"), the toasts on the window, typing into fields, and a scan of the log for
// every secret a test handled.
#pragma once

#include "account/AccountText.h"
#include "account/codes/VerificationCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/account/LoginFixture.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/popups/ToastPopup.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlo::test {

// A value of a request: from its JSON body, else from its (form) query.
inline std::string requestValue(const FakeSchoolServer::Request& request, const std::string& key)
{
    Json body = request.json();
    if (body.is_object() && body.contains(key))
        return json::description(body, key);
    return request.queryValue(key).value_or("");
}

// Refusals whose "failInfo" gives nothing to read: none, empty, "(null)", blank and a number.
inline std::vector<Json> refusalsWithoutText()
{
    std::vector<Json> refusals;
    for (const Json& said : { Json(), Json(""), Json("(null)"), Json(" \n"), Json(7) }) {
        Json refusal = { { "result", 1 } };
        if (!said.is_null())
            refusal["failInfo"] = said;
        refusals.push_back(refusal);
    }
    return refusals;
}

class CodeScreensFixture : public LoginFixture {
protected:
    ~CodeScreensFixture() override
    {
        std::vector<std::string> secrets = m_secrets;
        {
            std::lock_guard lock(m_codesMutex);
            for (auto& [path, code] : m_codes)
                secrets.push_back(code);
        }
        if (secrets.size() > m_secrets.size()) {
            EXPECT_TRUE(m_log.contains("POST ")) << "the scan reads the requests' log lines";
        }
        for (auto& line : m_log.lines()) {
            for (auto& secret : secrets)
                EXPECT_EQ(line.find(secret), std::string::npos) << "a secret in the log: " << line;
        }
    }

    // The app launched, its login screen past its welcome picture.
    void launchReady()
    {
        answerSideRequests();
        launchAndWelcome();
        m_env.advanceBy(seconds(3));
    }
    // Signed in as a user with a bound phone, the tab bar showing.
    void signInWithPhone(int userType = 1, const std::string& phone = "13812345678")
    {
        launchReady();
        auto user = UserInfo::sharedUserInfo();
        user->account = "teacher9";
        user->phoneNumber = phone;
        user->phoneNumberForShow = UserInfo::phoneMask(phone);
        user->hasBindMobilePhone = !phone.empty();
        signIn(userType);
    }

    // The code request at `codePath` keeps the code under `codeKey`; each change path answers
    // "result" 0 only when its "authCode" is that code.
    void checkCodes(const std::string& codePath, const std::string& codeKey, const std::vector<std::string>& changePaths)
    {
        m_server.respond("POST", codePath, [this, codePath, codeKey](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(m_codesMutex);
            m_codes[codePath] = requestValue(request, codeKey);
            return FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        });
        for (auto& path : changePaths) {
            m_server.respond("POST", path, [this, codePath](const FakeSchoolServer::Request& request) {
                std::lock_guard lock(m_codesMutex);
                auto it = m_codes.find(codePath);
                bool valid = it != m_codes.end() && !it->second.empty() && requestValue(request, "authCode") == it->second;
                return FakeSchoolServer::Answer::envelope(valid ? Json { { "result", 0 } } : Json { { "result", 1 }, { "failInfo", "验证码错误" } });
            });
        }
    }
    std::string serverCode(const std::string& codePath)
    {
        std::lock_guard lock(m_codesMutex);
        return m_codes.count(codePath) ? m_codes[codePath] : std::string();
    }
    // Taps the get-code button and waits for the countdown to show.
    void getCode(Button& button, Label& label, const std::string& codePath)
    {
        m_server.clearRequests();
        button.sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(waitFor([&] { return label.text() == VerificationCode::countdownText(300); })) << codePath;
        ASSERT_FALSE(serverCode(codePath).empty());
    }
    std::size_t requestCount(const std::string& method, const std::string& path) { return m_server.requestsTo(method, path).size(); }
    bool waitForRequest(const std::string& method, const std::string& path, std::size_t count = 1)
    {
        return waitFor([&] { return requestCount(method, path) >= count; });
    }

    // The newest toast on the window.
    std::string lastToast() const
    {
        auto all = toasts();
        return all.empty() ? std::string() : all.back();
    }
    // Lets the toasts on the window go.
    void clearToasts()
    {
        // A copy: each removal changes the window's list.
        const auto views = m_delegate->window()->subviews();
        for (auto& view : views) {
            if (std::dynamic_pointer_cast<ToastPopup>(view))
                view->removeFromSuperview();
        }
    }
    // Types the text character by character, as the keyboard would.
    static void type(TextField& field, const std::string& text) { typeText(field, text); }
    static std::string L(const char* key) { return localText(key); }
    void rememberSecret(const std::string& secret) { m_secrets.push_back(secret); }

    std::mutex m_codesMutex;
    std::map<std::string, std::string> m_codes;
    std::vector<std::string> m_secrets;
};

}
