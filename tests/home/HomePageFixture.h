// What the home page and header tests stand on: the screen environment, one fake school server per
// test binary as the base address (the callback-style session takes it once per run), a signed-in
// user with plates, the app delegate and its flags, and screen doubles that record what the page
// opens through the registry.
#pragma once

#include "tests/support/BaseUrlServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "home/VLMainHeaderView.h"
#include "home/VLMainViewController4_3.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "widgets/screens/BaseUINavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace vorlo::test {

class HomePageFixture : public ::testing::Test {
protected:
    struct Opened {
        std::string className;
        Json values;
    };

    HomePageFixture()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        AppSeams::reset();
        m_delegate = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(m_delegate);
        signIn(0, "");
        AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) { dialogs.push_back(dialog); };
    }
    ~HomePageFixture() override
    {
        AppSeams::reset();
        Application::shared().reset();
        m_server.releaseStalls();
    }

    void signIn(int userType, const std::string& plates, const std::string& permission = {}, int classId = 5)
    {
        auto user = UserInfo::sharedUserInfo();
        user->account = "parent01";
        user->userId = 11;
        user->userType = userType;
        user->schoolId = 3;
        user->classId = classId;
        user->schoolName = "阳光实验幼儿园";
        user->permission = permission;
        user->mainPagePlate = plates;
        user->imgBaseUrl = m_server.baseUrl();
    }

    static Json envelope(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }
    static Json ads(int count)
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({ { "url", "pictures/ad" + std::to_string(i) + ".jpg" }, { "type", 3 }, { "linkId", 40 + i } });
        return list;
    }
    static Json infoItems(int count)
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({ { "title", "资讯" + std::to_string(i) }, { "url", "pictures/info" + std::to_string(i) + ".jpg" },
                { "linkId", 900 + i }, { "type", i % 2 } });
        return list;
    }
    void answer(const std::string& path, const Json& value)
    {
        m_server.answer("POST", path, FakeSchoolServer::Answer::envelope(value));
    }
    // The header's three lists.
    void scriptHeader(const Json& adList, const Json& infoList, const Json& iconList = envelope(Json::object()))
    {
        answer("app/homePage/adList", adList);
        answer("app/homePage/newInfoList", infoList);
        answer("app/homePage/iconList", iconList);
    }
    std::size_t countOf(const std::string& method, const std::string& target) const { return m_server.requestsTo(method, target).size(); }

    // Every screen the page may open, recorded instead of made.
    void recordScreens(const std::vector<std::string>& names)
    {
        for (const auto& name : names) {
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values });
                return std::make_shared<ViewController>();
            });
        }
    }

    // The page in a navigation controller in a window, built on its first appearance.
    std::shared_ptr<VLMainViewController4_3> showPage()
    {
        m_delegate->flags().isMainNeedRefresh = true;
        auto page = VLMainViewController4_3::create();
        m_navigation = std::make_shared<BaseUINavigationController>(page);
        m_window = env.showWindow(m_navigation);
        return page;
    }

    ScreenEnvironment env;
    FakeSchoolServer& m_server { baseUrlServer() };
    std::shared_ptr<AppDelegate> m_delegate;
    std::shared_ptr<NavigationController> m_navigation;
    std::shared_ptr<Window> m_window;
    std::vector<Opened> opened;
    std::vector<AppSeams::ConfirmDialog> dialogs;
};

}
