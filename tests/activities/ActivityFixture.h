// What the activity screen tests stand on: a window on the 375 x 667 screen, the one fake school
// server of the binary as the base address, the activity screens installed, doubles registered for
// the screens of other folders (share panel, player, activity page) and the end-marker row, a
// signed-in parent, and the work-state cache installed as the activity centre installs it.
#pragma once

#include "activities/ActivitiesInstall.h"
#include "activities/ActivityCacheInfo.h"

#include "tests/support/BaseUrlServer.h"
#include "tests/support/Drawings.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/network/BaseService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/JsonReaders.h"
#include "widgets/screens/BaseUINavigationController.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo::test {

using Answer = FakeSchoolServer::Answer;

// The paths of the activity requests the screens send.
constexpr const char* kDetail = "app/action/getProductDetail";
constexpr const char* kComments = "app/action/productDetailReply";
constexpr const char* kSave = "app/action/saveReply";
constexpr const char* kPraise = "app/activity/savePraiseOrCollection";
constexpr const char* kSign = "member.do?ossUrl";
constexpr const char* kCollect = "static/addCollContent";
constexpr const char* kShare = "static/shareProduct";
constexpr const char* kMyWorks = "app/action/getMyselfWorks";
constexpr const char* kReplies = "app/action/myReplyList";
constexpr const char* kPraises = "app/action/myPraiseList";
constexpr const char* kChoice = "app/action/chooseRecommendProduct";


// A null `resultInfo` leaves the key out, so `ok()` answers a bare `{"result": 0}`. An empty array
// is not null and is still sent, which is how a test answers a page without records.
inline Answer ok(Json resultInfo = nullptr)
{
    Json envelope = { { "result", 0 } };
    if (!resultInfo.is_null())
        envelope["resultInfo"] = std::move(resultInfo);
    return Answer::envelope(envelope);
}
// The `failInfo` text comes back as a toast in the message tests, so give it wording that differs
// from the screen's own messages; otherwise a test can't tell who refused.
inline Answer refused(const std::string& failInfo) { return Answer::envelope({ { "result", 1 }, { "failInfo", failInfo } }); }
// A status 500 with a plain text body: unlike `refused`, it carries no envelope, hence no `result`
// and no `failInfo`.
inline Answer unreachable() { return Answer::text("down", "text/plain", 500); }

// A work record as the server sends it; `extra` overrides.
inline Json sampleWork(long long id, Json extra = Json::object())
{
    Json work = { { "activityProductId", id }, { "activityId", 77 }, { "activityTitle", "我的家乡" }, { "activityUserId", 4004 },
        { "activityUserType", 0 }, { "productNickName", "小红妈妈" }, { "productLogoUrl", "logo/4004.jpg" }, { "level", 3 },
        { "floorNum", 12 }, { "createTime", "2026-05-04 09:00" }, { "activityUploadTime", "2026-05-04 09:00:00" }, { "activityType", 0 },
        { "imageUrlArray", Json::array({ "w/1.jpg", "w/2.jpg", "w/3.jpg" }) }, { "activityProductUrl", "w/1.jpg" },
        { "activityVideoLogoUrl", "" }, { "activityProductDes", "我们的家乡[微笑]" }, { "activityPraiseNum", 8 }, { "isPraise", 1 },
        { "isCollection", 1 }, { "replyCount", 2 }, { "reply", Json::array({ { { "replyNickName", "豆豆" }, { "content", "真好看" } } }) },
        { "activityAward", 0 }, { "activityRecommand", 0 }, { "activityMakePublic", 0 } };
    // Only top-level keys are replaced, without merging: passing `reply` swaps the whole array,
    // and a key the sample lacks is added.
    for (const auto& [key, value] : extra.items())
        work[key] = value;
    return work;
}

// Constructor and destructor are a pair: server, settings, seams, nib builders, signed-in user and
// work-state cache are shared by the whole binary, so whatever one installs the other has to take
// down. A test calls `show` first, since `push`, `tap` and `draw` use the window or navigation it
// stores.
class ActivityFixture : public ::testing::Test {
protected:
    // Differs from the 4004 of `sampleWork` and from the 4000 + id users of the message records,
    // so those belong to other people.
    static constexpr long long kParentId = 3003;

    ActivityFixture()
    {
        ::setenv("VORLO_BASE_URL", server.baseUrl().c_str(), 1);
        // Comes after `setenv`, so that the reload finds the new address.
        Settings::reload();
        // The server outlives each test. Answers left by an earlier one would be served here, and
        // its recorded requests would be counted by `posts`.
        server.clearScripts();
        server.clearRequests();
        server.clearUnscripted();
        Keyboard::shared().reset();
        EmotionWindow::discardSharedPanel();
        // Has to precede the registrations below, which a later reset would throw away.
        AppSeams::reset();
        auto& screens = AppSeams::shared().screens;
        // The lambda keeps `this` and the literal's pointer. The literal lives as long as the
        // program, but the fixture doesn't, so the destructor resets the seams before `opened` is
        // gone.
        for (const char* name : { "ShareView", "PlayViewController", "ActivityWorkViewController" })
            screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values });
                return std::make_shared<ViewController>();
            });
        Nib::registerBuilder("ActivityCommentTimeLine", [](Responder*) {
            auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "ActivityCommentTimeLine");
            cell->setTag(54);
            return Nib::Objects { cell };
        });
        installActivitiesFeature(AppSeams::shared());
        app = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(app);
        signInParent();
        // As the app delegate installs it at launch: the per-user keys of the user defaults.
        SignedInUser::setReader([] {
            auto user = UserInfo::sharedUserInfo();
            return SignedInUserFields { user->userId, user->userType, user->relation, user->babyName, user->imgBaseUrl };
        });
        ActivityCacheInfo::sharedInstance().setCacheInfo(Json::object());
        // Debug lines are wanted in case the test fails, when the destructor prints what `env` has
        // collected.
        Log::setLevel(LogLevel::Debug);
    }
    // Runs while all members still exist, so late callbacks find their window and navigation. The
    // failure output comes first, before the teardown can add lines of its own.
    ~ActivityFixture() override
    {
        if (HasFailure()) {
            for (const auto& line : env.logLines)
                std::fprintf(stderr, "log: %s\n", line.c_str());
            for (const auto& toast : env.toasts)
                std::fprintf(stderr, "toast: %s\n", toast.c_str());
        }
        // A stalled answer keeps its request in flight, so without this the wait below would run
        // to its 20 second limit. The wait's result is ignored: teardown goes on either way.
        server.releaseStalls();
        env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20));
        env.runUntilIdle();
        Log::setLevel(LogLevel::Info);
        SignedInUser::setReader(nullptr);
        Nib::unregisterBuilder("ActivityCommentTimeLine");
        ActivityCacheInfo::sharedInstance().removeCacheInfo();
        EmotionWindow::discardSharedPanel();
        Keyboard::shared().reset();
        AppSeams::reset();
        Application::shared().reset();
    }

    // Writes straight into the shared user, with no login request, so `posts` stays empty of
    // anything the test didn't cause.
    static void signInParent()
    {
        auto user = UserInfo::sharedUserInfo();
        user->userId = kParentId;
        user->userType = 0;
        user->account = "13900003003";
        user->schoolId = 3;
        user->classId = 5;
        user->imgBaseUrl = "http://img.example/";
    }

    // Keeps both objects for the helpers; a second call replaces them, and later taps go to the
    // new window.
    std::shared_ptr<NavigationController> show(std::shared_ptr<ViewController> root)
    {
        navigation = std::make_shared<BaseUINavigationController>(std::move(root));
        window = env.showWindow(navigation);
        return navigation;
    }
    // Pushed without animation and run until idle, so the screen is on top when this returns. Its
    // requests may still be on their way.
    void push(std::shared_ptr<ViewController> screen)
    {
        navigation->pushViewController(std::move(screen), false);
        env.runUntilIdle();
    }

    // A finger on the middle of `view`, through the window; the view that was hit.
    std::shared_ptr<View> tap(const View& view)
    {
        // Half the size gives the centre in the view's own coordinates, (40, 15) for a view of 80
        // x 30; the null target converts it to the window's. The hit is decided by the window, so
        // a covering view takes the tap and is what comes back.
        const Rect bounds = view.bounds();
        const Point centre = view.convertPoint({ bounds.width() / 2, bounds.height() / 2 }, nullptr);
        auto hit = window->tapAt(centre);
        env.runUntilIdle();
        return hit;
    }
    // A tap on a picture view's tap gesture (pictures take taps by gesture, not as controls).
    static bool tapPicture(const View& view)
    {
        // Only the first tap gesture is fired, directly and without a hit test, so it works on a
        // covered view too. Nothing is run afterwards: callers advance the clock or run `env`
        // themselves. False means the view has no tap gesture or the gesture didn't take the tap.
        for (const auto& recognizer : view.gestureRecognizers())
            if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer))
                return tap->tap({ 1, 1 });
        return false;
    }

    std::vector<FakeSchoolServer::Request> posts(const std::string& path) const { return server.requestsTo("POST", path); }
    bool waitFor(const std::function<bool()>& done) { return env.runUntil(done, seconds(30)); }
    // Waits for at least `count` requests, so an exact number needs its own check on `posts`. A
    // request is listed once it reaches the server; the screen may not have its answer yet.
    bool waitForPosts(const std::string& path, std::size_t count)
    {
        return waitFor([&] { return posts(path).size() >= count; });
    }
    // Every request sent so far has answered.
    void drain()
    {
        // `ASSERT_TRUE` leaves only this function; after a timeout the calling test is marked
        // failed but carries on.
        ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(30)));
        env.runUntilIdle();
    }
    void draw(const std::string& name)
    {
        env.runUntilIdle();
        ViewRenderer::writePng(*window, test::drawingPath("activities/" + name + ".png"), 2);
    }
    // One entry for each time the registry made the screen, in that order, whether or not it was
    // then shown.
    std::vector<Json> openedAs(const std::string& name) const
    {
        std::vector<Json> values;
        for (const auto& [screen, args] : opened)
            if (screen == name)
                values.push_back(args);
        return values;
    }

    // Declared first, so it is built before and destroyed after the window, navigation and
    // delegate that run on it.
    ScreenEnvironment env;
    // A reference to the shared server, bound before the constructor body reads its address.
    FakeSchoolServer& server { baseUrlServer() };
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
    std::vector<std::pair<std::string, Json>> opened;
};

}
