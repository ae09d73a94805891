// What the person-centre tests stand on: the application delegate launched with its tab bar (the
// other tabs plain screens) against the test binary's one fake school server, a signed-in user of a
// chosen kind, the person centre shown on its tab, screen doubles that record what it opens through
// the registry, the cards it shows, and the toasts on the window.
#pragma once

#include "account/person/VLHeaderReusableView.h"
#include "account/person/VLPersonCenterController.h"
#include "platform/foundation/Settings.h"
#include "platform/media/ImageResources.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/account/WindowToasts.h"
#include "tests/core/AppDelegateFixture.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/Drawings.h"
#include "widgets/popups/PopDialogView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vorlo::test {

// An accepted envelope carrying resultInfo (named apart from the activity fixture's ok(), which
// answers a whole Answer: two inline functions of one name and parameters would be one to the linker).
inline Json resultOk(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

class PersonCenterFixture : public AppDelegateFixture {
protected:
    struct Opened {
        std::string className;
        Json values;
        bool animated;
    };
    enum class Who { Teacher, AuditTeacher, Parent, VirtualParent };

    PersonCenterFixture()
    {
        useOneMessagingFolderPerProcess("vorlo-person-im");
        m_server.clearScripts();
        m_server.clearRequests();
        ::setenv("VORLO_BASE_URL", m_server.baseUrl().c_str(), 1);
        Settings::reload();
        ImageLoader::shared().reset();
        for (auto tab : { AppSeams::TabRoot::Home, AppSeams::TabRoot::VideoList, AppSeams::TabRoot::Activities })
            AppSeams::shared().tabRoots[tab] = [](const std::string&) { return std::make_shared<ViewController>(); };
        AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) { dialogs.push_back(dialog); };
        launch();
        answerDefaults();
    }
    ~PersonCenterFixture() override
    {
        m_env.runUntilIdle();
        m_server.releaseStalls();
        ImageLoader::shared().reset();
    }

    // Every request of the screen and its header answered plainly.
    void answerDefaults()
    {
        answer("GET", "member.do?currentScore", resultOk({ { "scoreNum", 1260 }, { "currentRank", 8 } }));
        answer("POST", "app/homePage/getPersonalInfo",
            resultOk({ { "backUrl", "" }, { "growValue", 460 }, { "levelName", "书香宝宝" }, { "level", 3 }, { "beginValue", 300 }, { "endValue", 700 } }));
        answer("POST", "app/scoreShop/hasNewTask", resultOk(0));
        answer("POST", "app/customServer/authority", resultOk({ { "hasAuthority", 1 } }));
        answer("POST", "app/activity/newActivityInfo", resultOk({ { "latestTime", "2026-03-18 09:30:00" }, { "activityCount", 0 } }));
        answer("POST", "app/openRegister/teacherRedShow", resultOk(0));
        answer("POST", "app/openRegister/judgeBeforeApply", { { "result", 1 }, { "failInfo", "暂不可申请" } });
        answer("POST", "app/homePage/getMyAlbumPhoto", resultOk(Json::array()));
        answer("POST", "app/homePage/continueLogin", resultOk({ { "canFetch", 1 }, { "nextday", 2 }, { "loginDay", 5 }, { "scoreNum", 10 } }));
    }
    void answer(const std::string& method, const std::string& target, const Json& value)
    {
        m_server.answer(method, target, FakeSchoolServer::Answer::envelope(value));
    }
    std::size_t countOf(const std::string& method, const std::string& target) const { return m_server.requestsTo(method, target).size(); }

    void signInAs(Who who, bool boundPhone = true)
    {
        auto user = UserInfo::sharedUserInfo();
        const bool teacher = who == Who::Teacher || who == Who::AuditTeacher;
        user->account = who == Who::VirtualParent ? "xny1008" : teacher ? "teacher02" : "13800000001";
        user->isVirtualSchoolAccount = who == Who::VirtualParent;
        user->userId = signedInUserId;
        user->userType = teacher ? 1 : 0;
        user->schoolId = 3;
        user->classId = 5;
        user->permission = who == Who::AuditTeacher ? "sch:audit:view,album:info:upload" : "";
        user->userNickNameForShow = "乐乐妈妈";
        user->imgBaseUrl = m_server.baseUrl();
        user->inviteCode = "A1B2C3";
        user->otherInviteCode = "";
        user->activitylastUpdateTime = "";
        user->showServiceMenu = false;
        user->userScoreAmount = 0;
        user->hasBindMobilePhone = boundPhone;
        user->phoneNumber = boundPhone ? "13800000001" : "";
    }

    // Signs in, builds the tab bar and shows the person centre on its tab, its first answers in.
    std::shared_ptr<VLPersonCenterController> showCentre(Who who, bool boundPhone = true)
    {
        signInAs(who, boundPhone);
        m_delegate->loginDone("");
        m_env.runUntilIdle();
        m_delegate->tabBarController()->setSelectedViewController(m_delegate->Nav4());
        auto centre = std::dynamic_pointer_cast<VLPersonCenterController>(m_delegate->userView());
        EXPECT_TRUE(centre);
        if (!centre)
            return nullptr;
        m_delegate->window()->layoutIfNeeded();
        // The answers the screen shows: the header's continuous-login state, the score, the growth
        // information, the new activities and the custom-service right.
        EXPECT_TRUE(waitFor([&] {
            auto header = centre->header();
            auto user = UserInfo::sharedUserInfo();
            const bool parent = who == Who::Parent || who == Who::VirtualParent;
            return header && header->canFetch() && user->userScoreAmount == 1260 && !centre->dictionary().is_null()
                && !user->activitylastUpdateTime.empty() && user->showServiceMenu == parent;
        }));
        m_env.runUntilIdle();
        return centre;
    }
    bool waitFor(const std::function<bool()>& done) { return m_env.runUntil(done, seconds(30)); }

    // Every screen the centre may open, recorded instead of made.
    void recordScreens(const std::vector<std::string>& names)
    {
        for (const auto& name : names) {
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values, true });
                return std::make_shared<ViewController>();
            });
        }
    }

    bool toasted(const std::string& text) const { return windowToasted(*m_delegate->window(), text); }
    // The phone-binding prompt's text, when one shows.
    std::string bindPrompt() const
    {
        std::string text;
        std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
            if (auto card = std::dynamic_pointer_cast<PopDialogView>(view))
                text = card->alertContentLabel()->text();
            for (auto& subview : view->subviews())
                walk(subview);
        };
        walk(m_delegate->window());
        return text;
    }
    std::string personCentreImage() const
    {
        auto item = m_delegate->Nav4()->tabBarItem();
        return item && item->image() ? ImageResources::nameOf(*item->image()) : std::string();
    }
    std::string activitiesImage() const
    {
        auto item = m_delegate->Nav3()->tabBarItem();
        return item && item->image() ? ImageResources::nameOf(*item->image()) : std::string();
    }
    void writePng(const std::string& name)
    {
        ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("person/" + name), 2);
    }

    FakeSchoolServer& m_server { baseUrlServer() };
    // The id signInAs gives the user.
    long long signedInUserId { 11 };
    std::vector<Opened> opened;
    std::vector<AppSeams::ConfirmDialog> dialogs;
};

}
