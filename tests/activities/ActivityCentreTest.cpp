// The activities tab: the centre's list pages, its unread badge, score and seen-time bookkeeping,
// its tab, and the road from the tab through an activity page's recommend slot, the choice of a
// work and its payment, and on to the messages.
#include "tests/activities/ActivityPageTestSupport.h"
#include "tests/support/ImageTools.h"

#include "activities/centre/VorloActivityViewController.h"
#include "activities/messages/ActivityMessageView.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/page/ActivityMessageCell.h"
#include "activities/page/ActivityTableViewCell.h"
#include "activities/page/ActivityWorkHeadView.h"
#include "activities/page/RecommandPositionCell.h"
#include "activities/page/SelectActivityWorkCell.h"
#include "activities/recommend/SelectRecommandWorkViewController.h"

#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/screens/ScreenRoles.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace vorlo::test {
namespace {

constexpr const char* kList = "app/action/getActivityList";
constexpr const char* kScore = "member.do?currentScore";
constexpr const char* kRecommendJudge = "app/action/recommendJudge";

// The main road scripts the user's score with the same 30 and expects scoreIsEnoughForPay to be
// true, so an equal score is enough.
Json centreActivity(long long id) { return pageActivity({ { "activityId", id }, { "activityRescore", 30 } }); }

// Scripts the centre's three requests, the list, the unread count and the score, before any screen
// exists. Tests either open the centre alone with openCentre() or build the app's tabs and reach
// it from there. The helpers bring the centre back into view, find cells and tab items, and read
// stored texts from the defaults file.
class ActivityCentreTest : public ActivityPageFixture {
protected:
    ActivityCentreTest()
    {
        server.respond("POST", kList, [](const FakeSchoolServer::Request& request) {
            // A missing page number reads as 0 and so counts as the first page. Later pages are
            // empty, which is how the list ends.
            const bool first = json::integerValue(request.json(), "page") <= 1;
            return ok(first ? Json::array({ centreActivity(77), centreActivity(78) }) : Json::array());
        });
        // The count depends on the request: 3 without a lastTime and 0 with one. The badge thus
        // shows whether a stored time was sent along.
        server.respond("POST", kUnread, [](const FakeSchoolServer::Request& request) {
            return ok({ { "currentTime", "2026-05-20 08:00:00" }, { "unReadNum", request.json().contains("lastTime") ? 0 : 3 } });
        });
        server.answer("GET", kScore, ok({ { "scoreNum", 30 }, { "currentRank", 12 } }));
        // The time the centre stores as seen when it shows; the main road reads it back from the
        // defaults file.
        UserInfo::sharedUserInfo()->activitylastUpdateTime = "2026-05-19 10:00:00";
    }

    std::shared_ptr<VorloActivityViewController> openCentre()
    {
        auto centre = std::make_shared<VorloActivityViewController>();
        show(centre);
        // A pager at rest could also mean that loading has not begun, so the wait also wants the
        // unread request to have gone out. What is still on its way is left to drain().
        EXPECT_TRUE(waitFor([&] { return !centre->listPager().isLoading() && !posts(kUnread).empty(); }));
        drain();
        return centre;
    }
    // Comes into view again, as after a pushed screen is popped.
    void reappear()
    {
        // Pushing a screen and popping it again lets the centre run through its appearing, where
        // it asks for the unread count anew and looks at its refresh flag.
        push(std::make_shared<ViewController>());
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    std::shared_ptr<TableViewCell> cellAt(TableView& table, int index)
    {
        // Brings the row into view and lets the table lay itself out before asking for the cell.
        // The result can still be null, so callers test it.
        table.scrollToRowAtIndexPath(IndexPath::forRow(index, 0), TableViewScrollPosition::Top, false);
        env.runUntilIdle();
        return table.cellForRowAtIndexPath(IndexPath::forRow(index, 0));
    }
    // The activities tab's item: the second from the right.
    std::shared_ptr<View> activitiesItem(TabBarController& tabs)
    {
        // Counted from the right because the number of tabs depends on the user: the item has
        // index 2 for the teacher below and 3 for the parent. Asking for the size first keeps the
        // unsigned subtraction from wrapping.
        auto items = tabItems(tabs);
        return items.size() < 2 ? nullptr : items[items.size() - 2];
    }
    // The tab bar's item buttons from the left.
    std::vector<std::shared_ptr<View>> tabItems(TabBarController& tabs)
    {
        std::vector<std::shared_ptr<View>> items;
        // The bar also has subviews that are not buttons, and hidden buttons. Neither is a tab a
        // user could tap.
        for (const auto& view : tabs.tabBar()->subviews())
            if (std::dynamic_pointer_cast<Button>(view) && !view->isHidden())
                items.push_back(view);
        // The order of subviews says nothing about places on the bar, so the items are put in
        // order by their x.
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
        return items;
    }
    // A text kept in the user defaults, as another program reads it back from their file; none
    // when the key is not there.
    std::optional<std::string> storedText(const std::string& key)
    {
        // Writes the values held in memory to the file first. The file is then turned into XML by
        // plistutil and searched as text, so the test sees what was really saved and not what this
        // process remembers.
        UserDefaults::standard().synchronize();
        const std::string xml = runCommand("plistutil -i '" + UserDefaults::standardPath().string() + "' -f xml -o -");
        const std::size_t at = xml.find("<key>" + key + "</key>");
        if (at == std::string::npos)
            return std::nullopt;
        const std::size_t open = xml.find("<string>", at);
        const std::size_t close = xml.find("</string>", open);
        // The key is there but no complete string follows it: an empty text, to be told apart from
        // the missing key above.
        if (open == std::string::npos || close == std::string::npos)
            return std::string();
        // Skips the 8 characters of the opening tag and takes everything up to the closing one.
        return xml.substr(open + 8, close - open - 8);
    }
};

TEST_F(ActivityCentreTest, TheBadgeByUnreadCount)
{
    // An unread count from the server and the badge text for it, empty when the badge must be
    // hidden.
    struct Case {
        long long unread;
        std::optional<std::string> shown;
    };
    // Starts with a count of 5, so the badge is on show and the first case has something to hide.
    server.answer("POST", kUnread, ok({ { "currentTime", "t" }, { "unReadNum", 5 } }));
    auto centre = openCentre();
    // The edges of the rule: nothing for 0 or less, the number itself up to 999, and N from 1000
    // on.
    for (const Case& c : { Case { -1, std::nullopt }, Case { 0, std::nullopt }, Case { 999, "999" }, Case { 1000, "N" }, Case { 12345, "N" } }) {
        SCOPED_TRACE(c.unread);
        // The rule is checked directly first, and then through a new answer and the label on the
        // screen.
        EXPECT_EQ(VorloActivityViewController::badgeText(c.unread), c.shown);
        server.answer("POST", kUnread, ok({ { "currentTime", "t" }, { "unReadNum", c.unread } }));
        const std::size_t asked = posts(kUnread).size();
        reappear();
        ASSERT_TRUE(waitForPosts(kUnread, asked + 1));
        drain();
        EXPECT_EQ(centre->unReadCount()->isHidden(), !c.shown);
        if (c.shown) {
            EXPECT_EQ(centre->unReadCount()->text(), *c.shown);
        }
    }
    // A refused count changes nothing.
    server.answer("POST", kUnread, refused("忙"));
    reappear();
    drain();
    EXPECT_FALSE(centre->unReadCount()->isHidden());
    // The badge still has the N of the last case, 12345, because a refusal brings no number to
    // replace it.
    EXPECT_EQ(centre->unReadCount()->text(), "N");
}

TEST_F(ActivityCentreTest, PagesPlaceholderAndAPullDuringALoad)
{
    auto centre = openCentre();
    ASSERT_EQ(centre->activityArr().size(), 2u);
    EXPECT_EQ(centre->listPager().nextPage(), 2);
    const Json first = posts(kList)[0].json();
    EXPECT_EQ(first["page"], 1);
    EXPECT_EQ(first["schoolId"], 3);
    auto card = std::dynamic_pointer_cast<ActivityTableViewCell>(cellAt(*centre->tTableView(), 0));
    ASSERT_TRUE(card);
    EXPECT_NE(card->title->text().find("我的家乡"), std::string::npos);
    // An empty later page: nothing shown, the page counter stays, so the next pull-up asks it again.
    centre->tTableView()->footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kList, 2));
    ASSERT_TRUE(waitFor([&] { return !centre->listPager().isLoading(); }));
    EXPECT_EQ(centre->listPager().nextPage(), 2);
    // There may be no placeholder at all, so its pointer is tested before its superview.
    EXPECT_FALSE(ListEmptyView::current() && ListEmptyView::current()->superview());
    centre->tTableView()->footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kList, 3));
    EXPECT_EQ(posts(kList)[2].json()["page"], 2);
    ASSERT_TRUE(waitFor([&] { return !centre->listPager().isLoading(); }));

    // A pull-up while a page is out asks nothing more; the pull-down's spinner ends with the answer.
    auto stalled = ok(Json::array());
    stalled.stall = true;
    server.answer("POST", kList, stalled);
    // A pull-down asks for page 1 again although the pager stands at 2. Its answer is held, so the
    // pull-up that follows meets a page under way.
    centre->tTableView()->headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kList, 4));
    centre->tTableView()->footerBeginRefreshing();
    env.runUntilIdle();
    EXPECT_EQ(posts(kList).size(), 4u);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !centre->listPager().isLoading(); }));
    drain();
    EXPECT_FALSE(centre->tTableView()->isHeaderRefreshing());
    // That empty first page shows the placeholder over the old rows.
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), centre->view());
    EXPECT_EQ(ListEmptyView::current()->frame(), (Rect { 0, 0, 375, 667 }));
    EXPECT_EQ(centre->activityArr().size(), 2u);
    // The fourth request was the pull-down's, the only one sent while its answer was held.
    EXPECT_EQ(posts(kList)[3].json()["page"], 1);

    // A refused page keeps the list and shows the server's text.
    server.answer("POST", kList, refused("服务器忙"));
    centre->tTableView()->headerBeginRefreshing();
    // Waits for the toast, which appears only once the refusal has been handled; the list is
    // compared after that.
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty() && env.toasts.back() == "服务器忙"; }));
    EXPECT_EQ(centre->activityArr().size(), 2u);
}

TEST_F(ActivityCentreTest, TheMessagesButtonKeepsTheCountsTime)
{
    // Stored before the centre opens, because the first unread request already sends it as
    // lastTime.
    UserDefaults::standard().setObject("2026-01-01 00:00:00", StringUtil::activityMessageLastUpdateKey());
    server.answer("POST", kUnread, refused("忙"));
    auto centre = openCentre();
    EXPECT_EQ(posts(kUnread)[0].json()["lastTime"], "2026-01-01 00:00:00");
    // No count has come: there is no time to keep, and the stored one goes.
    tap(*centre->right2Btn());
    EXPECT_FALSE(UserDefaults::standard().objectForKey(StringUtil::activityMessageLastUpdateKey()));
    ASSERT_TRUE(std::dynamic_pointer_cast<ActivityMessageViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    env.runUntilIdle();
    // Coming back asks for the count a second time, now without lastTime, since the tap has
    // removed the stored value.
    ASSERT_TRUE(waitForPosts(kUnread, 2));
    EXPECT_FALSE(posts(kUnread)[1].json().contains("lastTime"));
    // Without a latest activity time the seen time is removed too.
    UserInfo::sharedUserInfo()->activitylastUpdateTime.clear();
    reappear();
    EXPECT_FALSE(UserDefaults::standard().objectForKey(StringUtil::activityLastUpdateKey()));
    // Looked up in the file as well as in memory, so a removal that never reached the disk would
    // be noticed.
    EXPECT_FALSE(storedText(StringUtil::activityLastUpdateKey()));
}

TEST_F(ActivityCentreTest, ATeacherWithoutTheUploadRightHasTheThirdTab)
{
    auto user = UserInfo::sharedUserInfo();
    // Set before initMainView(), as the tabs are built for the user at hand. This teacher gets the
    // activities as the third tab, where the parent in the next test has them fourth.
    user->userType = 1;
    user->permission = "sch:video:online";
    app->initMainView();
    auto tabs = app->tabBarController();
    ASSERT_TRUE(tabs);
    // The fixture's window is replaced by one that shows the app's own tab bar.
    window = env.showWindow(tabs);
    ASSERT_TRUE(activitiesItem(*tabs));
    tap(*activitiesItem(*tabs));
    auto centre = std::dynamic_pointer_cast<VorloActivityViewController>(app->activityView());
    ASSERT_TRUE(centre);
    ASSERT_TRUE(waitFor([&] { return !posts(kList).empty(); }));
    drain();
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(2));
    EXPECT_EQ(tabs->selectedViewController(), app->Nav3());
    EXPECT_FALSE(centre->titleLabel()->isHidden());
    // Shown while another tab is chosen, it brings its own tab forward.
    tap(*tabItems(*tabs).front());
    ASSERT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(0));
    // Called directly while the first tab is selected, as a real switch of tabs would already have
    // chosen the right one.
    centre->viewWillAppear(false);
    env.runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(2));
    drain();
}

// The road a parent takes from the tab bar: the centre, an activity's page with the slot, the work
// choice and its payment back to the page, and the messages.
TEST_F(ActivityCentreTest, TheMainRoadThroughTheSlotToTheMessages)
{
    // Counts the answers, so that only the first one has time left on the slot. The responder
    // holds it by reference, which is why it lives in the test's own scope.
    int hotAnswers = 0;
    server.respond("POST", kHotList, [&hotAnswers](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "currentPage") <= 1;
        // The first answer counts down five seconds; then the slot is free.
        const long long left = hotAnswers++ == 0 ? 5 : 0;
        // data1 holds the pick that stands at the top, data2 the state of the slot, and data3 the
        // works of the page. Later pages have no works.
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "data1", Json::array({ sampleWork(900) }) },
            { "data2", { { "leftSecond", left }, { "leftRecommendNum", 2 } } },
            { "data3", first ? Json::array({ sampleWork(11), sampleWork(12) }) : Json::array() } });
    });
    scriptWorkPages(1);
    server.answer("POST", kRecommendJudge, ok());
    server.answer("POST", kChoice, ok(Json::array({ sampleWork(501), sampleWork(502) })));
    server.answer("POST", kReplies, ok(Json::array({ { { "id", 61 }, { "product_id", 8801 }, { "user_id", 2002 }, { "user_type", 1 },
        { "replyNickName", "王老师" }, { "create_time", "05-19 18:20" }, { "content", "画得真好" }, { "activityType", 2 } } })));
    server.answer("POST", kPraises, ok(Json::array()));
    server.answer("POST", kSave, ok());
    // Weak, so only the navigation stack keeps the payment screen. The maker also records the
    // arguments it was given, which are compared after the choice is confirmed.
    std::weak_ptr<ViewController> payment;
    AppSeams::shared().screens.registerScreen("PaymentViewController", [this, &payment](const ScreenArgs& args) {
        opened.push_back({ "PaymentViewController", args.values });
        auto made = std::make_shared<ViewController>();
        payment = made;
        return made;
    });
    auto user = UserInfo::sharedUserInfo();
    user->hasBindMobilePhone = true;
    user->phoneNumber = "13900003003";
    user->hasPayPasswd = true;
    app->initMainView();
    // Set before the tab is opened. Once the centre has shown, the tab must be back to the plain
    // picture index3unsel.
    app->updateTabBarItem3BackgroundImage(true);
    auto tabs = app->tabBarController();
    window = env.showWindow(tabs);
    ASSERT_TRUE(activitiesItem(*tabs));
    tap(*activitiesItem(*tabs));
    auto centre = std::dynamic_pointer_cast<VorloActivityViewController>(app->activityView());
    ASSERT_TRUE(centre);
    // The helpers and the checks from here on work on the stack of the activities tab and no
    // longer on the fixture's own.
    navigation = app->Nav3();
    ASSERT_TRUE(waitFor([&] { return centre->activityArr().size() == 2 && !centre->unReadCount()->isHidden(); }));
    ASSERT_TRUE(waitFor([&] { return user->userScoreAmount == 30; }));
    drain();
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(3));
    EXPECT_EQ(centre->unReadCount()->text(), "3");
    EXPECT_EQ(user->userScoreRank, 12);
    EXPECT_EQ(pictureName(app->Nav3()->tabBarItem()->image()), "index3unsel");
    EXPECT_FALSE(posts(kUnread)[0].json().contains("lastTime"));
    const auto score = server.requestsTo("GET", kScore);
    ASSERT_EQ(score.size(), 1u);
    EXPECT_EQ(score[0].queryValue("userId"), std::optional<std::string>("3003"));
    EXPECT_EQ(score[0].queryValue("schoolId"), std::optional<std::string>("3"));
    EXPECT_EQ(storedText(StringUtil::activityLastUpdateKey()), std::optional<std::string>("2026-05-19 10:00:00"));
    // The title sits in the navigation bar and not in the centre's view, so it would stay visible
    // over a pushed page if the centre did not hide it.
    EXPECT_EQ(centre->titleLabel()->superview(), navigation->navigationBar());
    draw("centre");

    // The first activity's page and its hot list: the pick, then the slot counting down.
    tap(*cellAt(*centre->tTableView(), 0));
    auto page = std::dynamic_pointer_cast<ActivityWorkViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(listed(*page));
    // The bar's title and buttons hide once the page has come in.
    EXPECT_TRUE(waitFor([&] { return centre->titleLabel()->isHidden() && centre->right2Btn()->isHidden(); }));
    tap(*page->workHeadView()->tab3Button);
    ASSERT_TRUE(waitForPosts(kHotList, 1));
    ASSERT_TRUE(listed(*page));
    ASSERT_GE(page->workArr().size(), 2u);
    EXPECT_EQ(json::integerValue(page->workArr()[0], "activityProductId"), 900);
    ASSERT_TRUE(ActivityWorkViewController::isSlot(page->workArr()[1]));
    // The server sent 5 seconds and the first tick has already passed.
    EXPECT_EQ(page->recommendLeftTime(), 4);
    page->table()->scrollToRowAtIndexPath(IndexPath::forRow(1, 0), TableViewScrollPosition::Top, false);
    env.runUntilIdle();
    auto slot = std::dynamic_pointer_cast<RecommandPositionCell>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->leftlabel->attributedText()->string(), "还剩2个推荐位");
    // Index 2 is the digit in 还剩2个推荐位, which has a colour of its own.
    EXPECT_EQ(slot->leftlabel->attributedText()->attributesAt(2).foregroundColor, Color::rgb(242, 208, 100));
    // The last four seconds pass on the test's clock. At 0 the page asks for the hot list again by
    // itself, and that second answer has no time left, so the slot is free.
    env.advanceBy(seconds(4));
    EXPECT_EQ(page->recommendLeftTime(), 0);
    EXPECT_EQ(slot->timeSecond->text(), "00");
    ASSERT_TRUE(waitForPosts(kHotList, 2));
    ASSERT_TRUE(listed(*page));
    env.runUntilIdle();

    // The free slot caught: the server's check, then the choice of a work.
    slot = std::dynamic_pointer_cast<RecommandPositionCell>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(slot);
    tap(*slot->catchButton);
    // The server is asked first whether the slot may be taken; the choice of a work opens after
    // its answer.
    ASSERT_TRUE(waitForPosts(kRecommendJudge, 1));
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<SelectRecommandWorkViewController>(navigation->topViewController()) != nullptr; }));
    auto choice = std::static_pointer_cast<SelectRecommandWorkViewController>(navigation->topViewController());
    ASSERT_TRUE(waitFor([&] { return choice->zoneContentArr().size() == 2 && !choice->listPager().isLoading(); }));
    env.runUntilIdle();
    EXPECT_EQ(posts(kChoice)[0].json()["currentPage"], 1);
    EXPECT_EQ(posts(kChoice)[0].json()["activityId"], 77);
    // The second row is the work 502, which must come out as the productId in the payment's
    // arguments.
    choice->photoTable()->scrollToRowAtIndexPath(IndexPath::forRow(1, 0), TableViewScrollPosition::Top, false);
    env.runUntilIdle();
    tap(*std::dynamic_pointer_cast<SelectActivityWorkCell>(choice->photoTable()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)))->workTitle);
    draw("work-choice-road");
    tap(*choice->sureButton());
    ASSERT_EQ(openedAs("PaymentViewController").size(), 1u);
    EXPECT_EQ(openedAs("PaymentViewController")[0], (Json { { "scoreIsEnoughForPay", true },
        { "extraData", { { "activityId", 77 }, { "productId", 502 }, { "isFromActivity", true }, { "activityScore", 30 } } } }));
    ASSERT_EQ(navigation->topViewController(), payment.lock());
    // The pay screen's success: the flag, its toast and back to the activity page, which reloads.
    const std::size_t hotAsked = posts(kHotList).size();
    app->flags().workListNeedRefresh = true;
    ToastChannel::show("您已成功抢到推荐位");
    // Goes back to the nearest activity page and so passes over both the payment and the choice of
    // a work.
    ASSERT_TRUE(ScreenRoles::popToFirst<ActivityPageScreen>(*navigation, false));
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), page);
    ASSERT_TRUE(waitForPosts(kHotList, hotAsked + 1));
    // The page takes the flag back when it reloads, so the next appearance does not load once more
    // for the same payment.
    EXPECT_FALSE(app->flags().workListNeedRefresh);

    // Back on the centre, the messages button: the badge hides, the count's time is kept, and the
    // messages open with both pages.
    page->backClick();
    env.runUntilIdle();
    ASSERT_EQ(navigation->topViewController(), centre);
    // The centre has asked for the count again without a stored time, so the 3 is back.
    ASSERT_TRUE(waitFor([&] { return !centre->unReadCount()->isHidden(); }));
    drain();
    tap(*centre->right2Btn());
    EXPECT_TRUE(centre->unReadCount()->isHidden());
    // This is the currentTime from the count's answer, not the time of the tap, so messages that
    // arrive after the count stay unread.
    EXPECT_EQ(storedText(StringUtil::activityMessageLastUpdateKey()), std::optional<std::string>("2026-05-20 08:00:00"));
    auto messages = std::dynamic_pointer_cast<ActivityMessageViewController>(navigation->topViewController());
    ASSERT_TRUE(messages);
    ASSERT_TRUE(waitForPosts(kReplies, 1));
    ASSERT_TRUE(waitForPosts(kPraises, 1));
    ASSERT_TRUE(waitFor([&] { return messages->replyView()->messageArr().size() == 1; }));
    env.runUntilIdle();
    messages->replyView()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
    env.runUntilIdle();
    auto comment = std::dynamic_pointer_cast<ActivityMessageCell>(messages->replyView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(comment);
    tap(*comment->nickname);
    // Tapping the name picks the comment to answer, and the input shows whom the reply goes to.
    EXPECT_EQ(messages->inputTextView()->placeHolderLabel()->text(), "回复王老师");
    messages->inputTextView()->textView()->insertText("谢谢老师");
    tap(*messages->inputTextView()->sendBtn());
    ASSERT_TRUE(waitForPosts(kSave, 1));
    ASSERT_TRUE(waitFor([&] { return !messages->isSending(); }));
    env.runUntilIdle();
    EXPECT_EQ(env.toasts.back(), "回复成功");
    // A reply that was sent empties the input, while the comment answered, 61, stays the current
    // one.
    EXPECT_TRUE(messages->inputTextView()->textView()->text().empty());
    EXPECT_EQ(messages->curCommentInfo()["id"], 61);
    // The next count asks since the kept time.
    const std::size_t counts = posts(kUnread).size();
    messages->backClick();
    env.runUntilIdle();
    ASSERT_TRUE(waitForPosts(kUnread, counts + 1));
    EXPECT_EQ(posts(kUnread).back().json()["lastTime"], "2026-05-20 08:00:00");
    drain();
}

// A work joined elsewhere asks for the list again when the centre shows, even while a page loads.
TEST_F(ActivityCentreTest, TheRefreshAskedOnAppearingIsNotDroppedByAPageUnderWay)
{
    auto centre = openCentre();
    // Replaces the list after the centre has opened. Page 1 now has a new activity, 79, and
    // answers at once; later pages hold the activity 90 and are held back.
    server.respond("POST", kList, [](const FakeSchoolServer::Request& request) {
        const bool first = json::integerValue(request.json(), "page") <= 1;
        auto answer = ok(first ? Json::array({ centreActivity(79), centreActivity(77), centreActivity(78) }) : Json::array({ centreActivity(90) }));
        answer.stall = !first;
        return answer;
    });
    centre->tTableView()->footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kList, 2));
    // Set while page 2 is still out. The pager's guard would stop a pull-up in this state, but the
    // refresh has to go through.
    app->flags().activityListNeedRefresh = true;
    reappear();
    ASSERT_TRUE(waitForPosts(kList, 3));
    EXPECT_EQ(posts(kList)[2].json()["page"], 1);
    EXPECT_FALSE(app->flags().activityListNeedRefresh);
    // The new first page is shown while the older request for page 2 is still held at the server.
    ASSERT_TRUE(waitFor([&] { return centre->activityArr().size() == 3; }));
    server.releaseStalls();
    drain();
    std::vector<long long> shown;
    for (const auto& row : centre->activityArr())
        shown.push_back(row.mode.activityId);
    // The late page 2 belongs to the list before the refresh. Its activity 90 must not be
    // appended, and the pager must stay at 2 and not move on to 3, or the real second page would
    // be skipped.
    EXPECT_EQ(shown, (std::vector<long long> { 79, 77, 78 }));
    EXPECT_EQ(centre->listPager().nextPage(), 2);
}

}
}
