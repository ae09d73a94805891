// What the settings and profile tests stand on: the launched application delegate (recording
// platform clients) with a signed-in user on the person-centre tab, the run's fake school server as
// the base address, toasts recorded, and helpers to find views, tap them as a finger would and close the
// app's alert cards.
#pragma once

#include "tests/account/FindView.h"
#include "tests/core/AppDelegateFixture.h"
#include "tests/support/BaseUrlServer.h"

#include "core/shell/ToastChannel.h"
#include "platform/foundation/Settings.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/popups/PopDialogView.h"
#include "tests/support/Drawings.h"

#include <cstdlib>
#include <filesystem>

namespace vorlo::test {

class SettingsFixture : public AppDelegateFixture {
protected:
    SettingsFixture()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        ::setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
        Settings::reload();
        ImageLoader::shared().reset();
        ImageResources::clearCache();
    }
    ~SettingsFixture() override
    {
        m_env.runUntilIdle();
        ToastChannel::setHandler(nullptr);
        m_server.clearScripts();
        ::unsetenv("VORLO_BASE_URL");
        Settings::reload();
        ImageLoader::shared().reset();
    }

    // Launched and signed in as a user of `userType`, the person-centre tab selected; toasts are
    // recorded from here on.
    void signInOnPersonTab(int userType)
    {
        if (!m_launched) {
            // Plain tabs: their own requests are not these tests' business.
            for (auto root : { AppSeams::TabRoot::Home, AppSeams::TabRoot::VideoList, AppSeams::TabRoot::Activities, AppSeams::TabRoot::PersonCenter })
                AppSeams::shared().tabRoots[root] = [](const std::string&) { return std::make_shared<ViewController>(); };
            launch();
            m_launched = true;
        }
        auto user = UserInfo::sharedUserInfo();
        user->account = "member7";
        user->babyId = userType == 1 ? 42 : 77;
        user->schoolId = 4;
        user->classId = 3;
        signIn(userType);
        m_delegate->flags().isUserLogin = "yes";
        m_delegate->tabBarController()->setSelectedViewController(m_delegate->Nav4());
        m_env.runUntilIdle();
        ToastChannel::setHandler([this](const std::string& text) { m_toasts.push_back(text); });
    }
    template<class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen)
    {
        m_delegate->Nav4()->pushViewController(screen, false);
        m_env.advanceBy(seconds(1));
        return screen;
    }
    std::shared_ptr<ViewController> top() const { return m_delegate->Nav4()->topViewController(); }
    const std::shared_ptr<Window>& window() const { return m_delegate->window(); }
    // A finger's tap on the middle of `view`.
    void tap(const View& view)
    {
        window()->tapAt(view.convertPoint(view.bounds().center(), window().get()));
        m_env.advanceBy(seconds(1));
    }
    std::shared_ptr<PopDialogView> dialog() const { return findView<PopDialogView>(window()); }
    // Closes the alert card with its right (true) or left button.
    void answerDialog(bool right)
    {
        auto card = dialog();
        ASSERT_TRUE(card);
        tap(right ? *card->rightBtn() : *card->leftBtn());
        m_env.advanceBy(seconds(1));
    }
    bool waitFor(const std::function<bool()>& done) { return m_env.runUntil(done, seconds(20)); }
    // Signs each requested object name with an address on the fake server, whose PUT answers `putStatus`.
    void scriptStorage(int putStatus, bool signs = true)
    {
        std::string base = m_server.baseUrl();
        m_server.respond("POST", "member.do?ossUrl", [base, signs](const FakeSchoolServer::Request& request) {
            if (!signs)
                return FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "签名失败" } });
            Json urls = Json::object();
            const Json body = request.json();
            for (const auto& key : body["keys"])
                urls[key["name"].get<std::string>()] = base + "oss/put";
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
        });
        m_server.answer("PUT", "oss/put", FakeSchoolServer::Answer::text("", "text/plain", putStatus));
    }
    void writePng(const std::string& name)
    {
        ViewRenderer::writePng(*window(), test::drawingPath("setting/" + name), 2);
    }

    // The callback-style requests' shared session keeps the first base address of the run.
    FakeSchoolServer& m_server { baseUrlServer() };
    std::vector<std::string> m_toasts;
    bool m_launched { false };
};

}
