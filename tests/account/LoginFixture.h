// What the login tests stand on: the application delegate launched with the real login screen and
// tab bar against a fake school server, on the manual clock, with every log line kept.
#pragma once

#include "account/login/LoginNib.h"
#include "account/login/LoginTool.h"
#include "account/login/LoginViewController.h"
#include "account/login/SavedPasswordStore.h"
#include "core/requests/LoginDeviceFields.h"
#include "core/stores/SavedAccountEntry.h"
#include "core/stores/SavedUserList.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "tests/account/WindowToasts.h"
#include "tests/core/AppDelegateFixture.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/LogCapture.h"
#include "widgets/popups/ToastPopup.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vorlo::test {

// A login answer as the server gives it: the user's fields at the top level.
inline Json userAnswer(const std::string& account, int userId, int userType)
{
    Json answer = {
        { "result", 0 }, { "account", account }, { "id", userId }, { "userType", userType },
        { "userName", account + "-name" }, { "userNickname", "昵称" + std::to_string(userId) }, { "phone", "1380000" + std::to_string(1000 + userId) },
        { "imgBaseUrl", "http://img.example/" }, { "userLogoUrl", "logo/" + std::to_string(userId) + ".jpg" },
        { "schoolId", 9 }, { "classId", 3 }, { "babyName", "小明" }, { "accountRelation", 1 }, { "roleName", "班主任" },
    };
    return answer;
}

class LoginFixture : public AppDelegateFixture {
protected:
    LoginFixture()
    {
        useOneMessagingFolderPerProcess("vorlo-login-im");
        // The delegate's platform clients are recording doubles: the messaging client is
        // registered here as the real start-up would.
        ImClient::shared()->registerApp("vorlo#tests", "production");
        AppSeams::shared().makeLoginScreen = nullptr;
        plainHomeTab();
        EXPECT_TRUE(m_server.start());
        ::setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
        Settings::reload();
        ImageLoader::shared().reset();
        SavedUserList::sharedUserList().reset();
        LoginTool::clearPendingPassword();
        UserDefaults::standard().setString(LoginDeviceFields::shortVersion(), "appVersion");
        answerWelcome("");
    }
    // The home tab a plain screen: the home page's own requests are not the login's.
    static void plainHomeTab()
    {
        AppSeams::shared().tabRoots[AppSeams::TabRoot::Home] = [](const std::string&) { return std::make_shared<ViewController>(); };
    }
    ~LoginFixture() override
    {
        if (HasFailure()) {
            for (auto& line : m_log.lines())
                std::fprintf(stderr, "%s\n", line.c_str());
        }
        auto im = ImClient::shared();
        im->setLoginOutcome(std::nullopt);
        if (im->isLoggedIn())
            im->logoff(false, {});
        m_env.runUntilIdle();
        m_server.stop();
        ::unsetenv("VORLO_BASE_URL");
        Settings::reload();
        ImageLoader::shared().reset();
    }

    void answerWelcome(const std::string& url)
    {
        m_server.answer("GET", "customerSCenter/welcomeUrl",
            FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "welcomeUrl", url } } } }));
    }
    void answerLogin(const Json& answer) { m_server.answer("POST", "member.do?login", FakeSchoolServer::Answer::envelope(answer)); }
    void answerSideRequests(int activityCount = 0)
    {
        m_server.answer("POST", "app/customServer/authority",
            FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "hasAuthority", 1 } } } }));
        m_server.answer("POST", "app/activity/newActivityInfo",
            FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "latestTime", "2026-01-01 08:00:00" }, { "activityCount", activityCount } } } }));
    }

    // Launches and waits for the welcome answer to have been handled (its delay armed).
    void launchAndWelcome()
    {
        launch();
        ASSERT_TRUE(login());
        ASSERT_TRUE(waitFor([&] { return login()->isWelcomeLoaded(); }));
    }
    bool waitFor(const std::function<bool()>& done) { return m_env.runUntil(done, seconds(20)); }

    std::shared_ptr<LoginViewController> login() const
    {
        return std::dynamic_pointer_cast<LoginViewController>(m_delegate->loginView());
    }
    bool tabBarShows() const
    {
        return m_delegate->window()->rootViewController() && m_delegate->window()->rootViewController() == m_delegate->tabBarController();
    }
    std::vector<std::string> toasts() const { return toastTexts(*m_delegate->window()); }
    bool toasted(const std::string& text) const { return windowToasted(*m_delegate->window(), text); }
    std::string banner() const
    {
        auto screen = login();
        return screen && !screen->loginErrorView->isHidden() ? screen->loginErrorLabel->text() : std::string();
    }
    // Saves an account as a login of that kind would.
    void saveAccount(const Json& answer, int kind, const std::string& password)
    {
        LoginTool::setPendingPassword(password);
        LoginTool::doAfterLoginSucess(answer, kind);
        m_env.advanceBy(seconds(1));
    }
    void typeAndLogin(const std::string& account, const std::string& password)
    {
        login()->accountTextFiled->setText(account);
        login()->pwdTextField->setText(password);
        login()->btnLogin->sendActions(ControlEvent::TouchUpInside);
    }

    LogCapture m_log;
    FakeSchoolServer m_server;
};

}
