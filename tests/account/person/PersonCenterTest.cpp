// The person centre: its bar and dots by role, the requests of each appearance, the join check and
// its answers, the grid's screens and the custom-services rule, and how it fills its header.
#include "tests/account/person/PersonCenterFixture.h"

#include "account/person/moreCollectionViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/UITool.h"

namespace vorlo::test {
namespace {

// Shows the person centre for one kind of user at a time and reads the result from its views, the
// delegate's flags, the shared session record and the fake server's request log. A test scripts
// the server's answers first, because showing the centre sends the requests at once, then waits
// until the answers have been handled. Flags, session and request log carry over from one case to
// the next, so the loops reset what they count or compare. Showing the centre to a virtual-school
// parent also starts a join check, and a test that taps the join entry must let that check end
// first.
class PersonCenterTest : public PersonCenterFixture { };

TEST_F(PersonCenterTest, TheScreenLaysOutItsHeaderAndGridOnTheUsualWidths)
{
    struct Case {
        Size screen;
        double headerHeight;
    };
    const Case cases[] = { { { 320, 568 }, 375 }, { { 375, 667 }, 417 }, { { 414, 736 }, 444 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width);
        // Screen and window are both resized before the centre is shown, so the sizes read below
        // belong to the width of this case.
        Screen::main().setSize(c.screen);
        m_delegate->window()->setFrame(Screen::main().bounds());
        auto centre = showCentre(Who::VirtualParent);
        ASSERT_TRUE(centre && centre->header());
        auto header = centre->header();
        EXPECT_EQ(header->frame().size, (Size { c.screen.width, c.headerHeight }));
        // Three cells share the width after 20 points are taken off: 320 gives exactly 100 and 375
        // gives 118.33. The same unrounded expression is compared, so a cell side rounded to whole
        // points would fail.
        const double side = (c.screen.width - 20) / 3;
        auto cell = centre->personCollectionView->cellForItemAtIndexPath(IndexPath::forItem(0, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().size, (Size { side, side }));
        // The cast keeps decimals out of the file name: std::to_string on the double would give
        // centre-320.000000.png instead of centre-320.png.
        writePng("centre-" + std::to_string(static_cast<int>(c.screen.width)) + ".png");
    }
}

// The rule is a static function of five flags, so it is tested without showing a screen. For a
// teacher the dot is task, myMessage or teacherMessage; for the others applyMenu counts as well.
// Apart from the two rows with no flag set, each row raises a single flag, which shows that this
// flag alone decides the result.
TEST_F(PersonCenterTest, TheFourthTabDotFollowsTheRoleAndTheFlags)
{
    struct Case {
        bool teacher;
        bool task;
        bool applyMenu;
        bool myMessage;
        bool teacherMessage;
        bool dot;
    };
    const Case cases[] = {
        { true, false, false, false, false, false },
        { true, true, false, false, false, true },
        { true, false, true, false, false, false },   // a teacher's dot ignores the join entry
        { true, false, false, true, false, true },
        { true, false, false, false, true, true },
        { false, false, false, false, false, false },
        { false, true, false, false, false, true },
        { false, false, true, false, false, true },
        { false, false, false, true, false, true },
        { false, false, false, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teacher << c.task << c.applyMenu << c.myMessage << c.teacherMessage);
        EXPECT_EQ(VLPersonCenterController::userCenterRedPoint(c.teacher, c.task, c.applyMenu, c.myMessage, c.teacherMessage), c.dot);
    }
}

// Each user kind gets a fresh centre, and the requests of its first appearance are counted. The
// same centre then appears a second time, to show that the task query depends on
// showMyTaskRedPoint and is not repeated once an answer has lowered that flag.
TEST_F(PersonCenterTest, EachAppearanceAsksWhatTheUserKindNeeds)
{
    struct Case {
        const char* who;
        Who kind;
        // Whether teacherRedShow is asked: by a teacher only with the audit right, and by the
        // virtual-school parent, but not by a parent of a real school.
        bool applicationDot;   // 4123
        // Whether judgeBeforeApply is asked. It goes together with joinEntry: only the
        // virtual-school parent has either.
        bool joinDot;          // 4120
        // Whether the custom-service right is asked. Both parent kinds ask it and neither teacher
        // kind does.
        bool serviceRight;     // 4030
        bool joinEntry;
    };
    const Case cases[] = {
        { "teacher", Who::Teacher, false, false, false, false },
        { "teacher with the audit right", Who::AuditTeacher, true, false, false, false },
        { "parent of a real school", Who::Parent, false, false, true, false },
        { "virtual-school parent", Who::VirtualParent, true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The counts below are totals since the last clear, so the log must be emptied for each
        // kind. The task flag is raised again as well, because the previous round's answer lowered
        // it and the task query would then not be sent.
        m_server.clearRequests();
        m_delegate->flags().showMyTaskRedPoint = true;
        auto centre = showCentre(c.kind);
        ASSERT_TRUE(centre);
        const bool teacher = c.kind == Who::Teacher || c.kind == Who::AuditTeacher;
        // Every request of the appearance arrived and the answers that change state were handled.
        ASSERT_TRUE(waitFor([&] {
            return countOf("POST", "app/scoreShop/hasNewTask") == 1 && !m_delegate->flags().showMyTaskRedPoint
                && UserInfo::sharedUserInfo()->showServiceMenu == !teacher
                && countOf("POST", "app/openRegister/teacherRedShow") == (c.applicationDot ? 1u : 0u)
                && countOf("POST", "app/openRegister/judgeBeforeApply") == (c.joinDot ? 1u : 0u)
                && countOf("POST", "app/customServer/authority") == (c.serviceRight ? 1u : 0u);
        }));
        EXPECT_EQ(countOf("GET", "member.do?currentScore"), 1u);
        EXPECT_EQ(countOf("POST", "app/activity/newActivityInfo"), 1u);
        EXPECT_EQ(countOf("POST", "app/openRegister/teacherRedShow"), c.applicationDot ? 1u : 0u);
        EXPECT_EQ(countOf("POST", "app/openRegister/judgeBeforeApply"), c.joinDot ? 1u : 0u);
        EXPECT_EQ(countOf("POST", "app/customServer/authority"), c.serviceRight ? 1u : 0u);
        EXPECT_EQ(centre->schoolBT->isHidden(), !c.joinEntry);
        EXPECT_EQ(centre->rightImage->isHidden(), !c.joinEntry);
        // Without the join entry the message button sits at x = 0; with it the button moves to x =
        // 78. Its y and its size stay the same.
        EXPECT_EQ(centre->messageButton()->frame(), (Rect { c.joinEntry ? 78.0 : 0.0, 20, 35, 36 }));
        if (c.applicationDot) {
            // The teacher and the virtual-school parent send the same three fields and differ only
            // in userType, 1 against 0. The whole object is compared, so an added field fails as
            // well as a missing one.
            auto sent = m_server.requestsTo("POST", "app/openRegister/teacherRedShow").at(0).json();
            EXPECT_EQ(sent, (Json { { "account", UserInfo::sharedUserInfo()->account }, { "userId", 11 }, { "userType", c.kind == Who::VirtualParent ? 0 : 1 } }));
        }
        if (c.joinDot) {
            auto sent = m_server.requestsTo("POST", "app/openRegister/judgeBeforeApply").at(0).json();
            EXPECT_EQ(sent["account"], "xny1008");
            EXPECT_EQ(sent["userId"], 11);
            // The device value is checked by its length, 32 characters, and not by its content.
            EXPECT_EQ(sent["imei"].get<std::string>().size(), 32u);
        }
        EXPECT_FALSE(m_delegate->flags().showMyTaskRedPoint) << "no unfinished task";
        EXPECT_EQ(UserInfo::sharedUserInfo()->showServiceMenu, !teacher) << "teachers never hold the custom-service right";

        // With the task flag off the next appearance asks no task query.
        centre->viewWillAppear(false);
        ASSERT_TRUE(waitFor([&] {
            // That no second task query was sent can be judged only after the other requests of
            // this appearance are in. The score and activity counts therefore have to reach 2
            // first, one for each appearance.
            return countOf("POST", "app/activity/newActivityInfo") == 2 && countOf("GET", "member.do?currentScore") == 2
                && countOf("POST", "app/homePage/getPersonalInfo") >= 3;
        }));
        EXPECT_EQ(countOf("POST", "app/scoreShop/hasNewTask"), 1u);
    }
}

// Follows three counts and results from the server's answers to the three dots of the bar, and
// from there to the pictures of the third and fourth tabs.
TEST_F(PersonCenterTest, TheAnswersSetTheDotsOfTheBarAndOfTheTabs)
{
    struct Case {
        const char* name;
        Who who;
        // Any count above zero shows the message dot; the rows use 1 and 2.
        int teacherNews;   // 4123
        int tasks;         // 4029
        // Only 0 shows the join dot, while 2 leaves it hidden. The teacher rows carry a 1 that
        // plays no part, since a teacher does not send this query.
        int joinResult;    // 4120
        bool messageDot;
        bool taskDot;
        bool joinDot;
        // The red picture is expected as soon as one of the three dots is, so one dot on the bar
        // is enough to mark the tab.
        const char* tabImage;
    };
    const Case cases[] = {
        { "teacher without news", Who::AuditTeacher, 0, 0, 1, false, false, false, "index4unsel" },
        { "teacher with application news", Who::AuditTeacher, 2, 0, 1, true, false, false, "index4unsel-red" },
        { "teacher with tasks", Who::AuditTeacher, 0, 3, 1, false, true, false, "index4unsel-red" },
        { "virtual parent who may apply", Who::VirtualParent, 0, 0, 0, false, false, true, "index4unsel-red" },
        { "virtual parent refused", Who::VirtualParent, 0, 0, 2, false, false, false, "index4unsel" },
        { "virtual parent with news", Who::VirtualParent, 1, 0, 2, true, false, false, "index4unsel-red" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer("POST", "app/openRegister/teacherRedShow", resultOk(c.teacherNews));
        answer("POST", "app/scoreShop/hasNewTask", resultOk(c.tasks));
        answer("POST", "app/openRegister/judgeBeforeApply", { { "result", c.joinResult }, { "failInfo", "x" } });
        // The activity count reuses the task number, so one column drives both the task dot and
        // the third tab: 3 marks them and 0 clears them.
        answer("POST", "app/activity/newActivityInfo", resultOk({ { "latestTime", "2026-03-18 09:30:00" }, { "activityCount", c.tasks } }));
        // The task query goes out only while this flag is up. An answer of 0 must then lower it
        // and an answer of 3 must leave it raised.
        m_delegate->flags().showMyTaskRedPoint = true;
        m_server.clearRequests();
        auto centre = showCentre(c.who);
        ASSERT_TRUE(centre);
        ASSERT_TRUE(waitFor([&] {
            return countOf("POST", "app/openRegister/teacherRedShow") == 1 && countOf("POST", "app/scoreShop/hasNewTask") == 1
                && m_delegate->flags().showMyTaskRedPoint == (c.tasks != 0) && centre->showTeacherMessageRedPoint() == (c.teacherNews != 0)
                && (c.who != Who::VirtualParent || countOf("POST", "app/openRegister/judgeBeforeApply") == 1);
        }));
        ASSERT_TRUE(waitFor([&] { return !centre->isJudgeThreadRunning(); }));
        // With 3 tasks the flag starts raised and stays raised, so the wait above cannot tell
        // whether that answer has been handled. The remaining work is run before the dots are
        // read.
        m_env.runUntilIdle();
        ASSERT_TRUE(centre->MessageredPonit() && centre->ScoreRedPonit() && centre->SchoolRedPonit());
        EXPECT_EQ(!centre->MessageredPonit()->isHidden(), c.messageDot);
        EXPECT_EQ(!centre->ScoreRedPonit()->isHidden(), c.taskDot);
        EXPECT_EQ(!centre->SchoolRedPonit()->isHidden(), c.joinDot);
        EXPECT_EQ(centre->MessageredPonit()->frame(), (Rect { 23, 5, 8, 8 }));
        for (const auto& dot : { centre->MessageredPonit(), centre->ScoreRedPonit(), centre->SchoolRedPonit() })
            EXPECT_TRUE(dot->image()) << "the red-dot picture";
        EXPECT_EQ(personCentreImage(), c.tabImage);
        EXPECT_EQ(activitiesImage(), c.tasks > 0 ? "index3unsel-red" : "index3unsel") << "the new-activity count marks the third tab";
        EXPECT_EQ(UserInfo::sharedUserInfo()->activitylastUpdateTime, "2026-03-18 09:30:00");
    }
}

// One centre receives four join answers in turn. Result 0 opens the school search, 5 shows a fixed
// toast and ignores the server's failInfo, 3 shows a fixed card, and 7 shows a card with the
// server's own failInfo.
TEST_F(PersonCenterTest, TheJoinEntryActsOnEachJoinAnswer)
{
    struct Case {
        Json answer;
        bool opensSearch;
        const char* toast;
        const char* card;   // message of the card, empty for none
    };
    const Case cases[] = {
        { { { "result", 0 } }, true, "", "" },
        { { { "result", 5 }, { "failInfo", "other phone" } }, false, "此账号已在其他手机登录，请退出重新登录！", "" },
        { { { "result", 3 } }, false, "", "您已通过幼儿园申请，请退出重新登录" },
        { { { "result", 7 }, { "failInfo", "本园暂停招生" } }, false, "", "本园暂停招生" },
    };
    recordScreens({ "AddSchoolViewController" });
    auto centre = showCentre(Who::VirtualParent);
    ASSERT_TRUE(centre);
    // Showing the centre has already started a join check. A tap made while that check is running
    // sends nothing, so the first case would wait in vain for its request.
    ASSERT_TRUE(waitFor([&] { return !centre->isJudgeThreadRunning(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        // Opened screens and dialogs add up over the loop; clearing them lets each case expect
        // exactly one entry or none.
        opened.clear();
        dialogs.clear();
        m_server.clearRequests();
        answer("POST", "app/openRegister/judgeBeforeApply", c.answer);
        // The touch goes through the button and not straight to attendSchoolClick, so the
        // connection between the two is tested as well.
        centre->schoolBT->sendActions(ControlEvent::TouchUpInside);
        // Both conditions are needed. The guard by itself could be read as down without proof that
        // the query went out, and the count by itself only proves that the query arrived, not that
        // its answer was handled.
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/openRegister/judgeBeforeApply") == 1 && !centre->isJudgeThreadRunning(); }));
        if (c.opensSearch) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].className, "AddSchoolViewController");
            EXPECT_EQ(opened[0].values, (Json { { "flag", false } }));
        } else {
            EXPECT_TRUE(opened.empty());
        }
        if (*c.toast) {
            EXPECT_TRUE(toasted(c.toast));
        }
        if (*c.card) {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].title, "提示");
            EXPECT_EQ(dialogs[0].message, c.card);
        } else {
            EXPECT_TRUE(dialogs.empty());
        }
    }
}

TEST_F(PersonCenterTest, AnAcceptedApplicationOffersToSignOutThroughTheDelegate)
{
    auto centre = showCentre(Who::VirtualParent);
    ASSERT_TRUE(centre);
    ASSERT_TRUE(waitFor([&] { return !centre->isJudgeThreadRunning(); }));
    // Scripted after the appearance's own check has ended, so that result 3 answers only the check
    // started by the call below.
    answer("POST", "app/openRegister/judgeBeforeApply", { { "result", 3 } });
    // Automatic login is switched on first; otherwise finding it off at the end would prove
    // nothing about the sign-out.
    UserDefaults::standard().setBool(true, "NeedAutoLogin");
    centre->attendSchoolClick();
    ASSERT_TRUE(waitFor([&] { return dialogs.size() == 1; }));
    // The card is copied, so its actions can be run without depending on what happens to the
    // dialogs list meanwhile.
    const auto card = dialogs[0];
    EXPECT_EQ(card.leftTitle, "暂不退出");
    EXPECT_EQ(card.rightTitle, "确认退出");

    // "暂不退出" leaves everything as it was.
    if (card.leftAction)
        card.leftAction();
    m_env.runUntilIdle();
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->tabBarController());
    EXPECT_EQ(UserInfo::sharedUserInfo()->account, "xny1008");

    // "确认退出" is the delegate's sign-out: automatic login off, the login screen, an empty record.
    ASSERT_TRUE(card.rightAction);
    card.rightAction();
    m_env.runUntilIdle();
    EXPECT_FALSE(UserDefaults::standard().boolForKey("NeedAutoLogin"));
    EXPECT_NE(m_delegate->window()->rootViewController(), m_delegate->tabBarController());
    EXPECT_EQ(UserInfo::sharedUserInfo()->account, "");
    EXPECT_EQ(m_delegate->flags().isUserLogin, "no");
}

// The first half shows a user without a bound phone, who is prompted and sends no query. The
// second half shows the guard that lets one query out at a time and is lowered again when the
// query fails.
TEST_F(PersonCenterTest, TheJoinCheckNeedsABoundPhoneAndSendsOneQueryAtATime)
{
    auto unbound = showCentre(Who::VirtualParent, false);
    ASSERT_TRUE(unbound);
    ASSERT_TRUE(waitFor([&] { return !unbound->isJudgeThreadRunning(); }));
    // Clears away the query of the appearance, so the count of 0 below speaks for the tap alone.
    m_server.clearRequests();
    unbound->attendSchoolClick();
    m_env.runUntilIdle();
    EXPECT_EQ(bindPrompt(), "请在加入幼儿园前，填写正确的手机号！");
    EXPECT_FALSE(unbound->isJudgeThreadRunning());
    EXPECT_EQ(countOf("POST", "app/openRegister/judgeBeforeApply"), 0u);

    auto centre = showCentre(Who::VirtualParent);
    ASSERT_TRUE(centre);
    ASSERT_TRUE(waitFor([&] { return !centre->isJudgeThreadRunning(); }));
    m_server.clearRequests();
    FakeSchoolServer::Answer dropped = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    // The server holds the request until releaseStalls and then breaks the connection. This keeps
    // the first query open long enough for the second tap and turns it into a network failure
    // afterwards.
    dropped.stall = true;
    dropped.dropConnection = true;
    m_server.answer("POST", "app/openRegister/judgeBeforeApply", dropped);
    centre->attendSchoolClick();
    centre->attendSchoolClick();
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/openRegister/judgeBeforeApply") == 1; }));
    // Gives a wrongly sent second query the chance to reach the log before the count is read.
    m_env.runUntilIdle();
    EXPECT_TRUE(centre->isJudgeThreadRunning());
    EXPECT_EQ(countOf("POST", "app/openRegister/judgeBeforeApply"), 1u) << "the second tap waits for the first answer";

    // The query fails on the network: the guard is down and the next tap asks again.
    m_server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !centre->isJudgeThreadRunning(); }));
    EXPECT_TRUE(toasted("数据获取失败，请检查网络连接"));
    answer("POST", "app/openRegister/judgeBeforeApply", { { "result", 1 }, { "failInfo", "暂不可申请" } });
    centre->attendSchoolClick();
    // The log was not cleared after the failure, so 2 means the dropped query plus the one from
    // this new tap. A guard left up by the failure would keep the count at 1.
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/openRegister/judgeBeforeApply") == 2 && !centre->isJudgeThreadRunning(); }));
}

// Grid items that open a screen directly are checked first, then item 5, whose outcome depends on
// the user kind, the custom-service right and a bound phone.
TEST_F(PersonCenterTest, TheGridOpensItsScreensAndCustomServicesByTheRule)
{
    const std::vector<std::string> screens { "MyZoneViewController", "VLCouponController", "VLMyOrderController", "VLTimePhotoController",
        "ScoreMallViewController", "RankViewController", "GrowthSystemController", "SetViewController", "MyServiceViewController" };
    recordScreens(screens);
    auto centre = showCentre(Who::Parent);
    ASSERT_TRUE(centre);
    // Item 5 is left out here because it opens its screen only under the rule tested below.
    const std::vector<std::pair<int, std::string>> items { { 0, "MyZoneViewController" }, { 1, "VLCouponController" },
        { 2, "VLMyOrderController" }, { 3, "VLTimePhotoController" }, { 4, "ScoreMallViewController" }, { 6, "RankViewController" },
        { 7, "GrowthSystemController" }, { 8, "SetViewController" } };
    for (const auto& [item, screen] : items) {
        SCOPED_TRACE(item);
        opened.clear();
        centre->didSelectItemAtIndexPath(*centre->personCollectionView, IndexPath::forItem(item, 0));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].className, screen);
        // These screens are opened by name alone, with no values handed over.
        EXPECT_EQ(opened[0].values, Json::object());
    }

    // The rows show the order of the checks. The user kind and the right come first and end in the
    // same toast, even for a teacher who has right and phone. Only a parent who holds the right
    // gets as far as the phone check, which ends in the bind prompt.
    struct Case {
        const char* who;
        Who kind;
        bool right;
        bool phone;
        bool opens;
        const char* toast;
        const char* prompt;
    };
    const Case cases[] = {
        { "teacher, whatever the right", Who::Teacher, true, true, false, "暂未开通定制服务", "" },
        { "virtual-school parent", Who::VirtualParent, true, true, false, "暂未开通定制服务", "" },
        { "parent without the right", Who::Parent, false, true, false, "暂未开通定制服务", "" },
        { "parent with the right, no phone", Who::Parent, true, false, false, "", "请先绑定手机号码！" },
        { "parent with the right and a phone", Who::Parent, true, true, true, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        auto shown = showCentre(c.kind, c.phone);
        ASSERT_TRUE(shown);
        // Written after the centre is shown, because an appearance asks the server for this right
        // and its answer changes the same field.
        UserInfo::sharedUserInfo()->showServiceMenu = c.right;
        opened.clear();
        shown->didSelectItemAtIndexPath(*shown->personCollectionView, IndexPath::forItem(5, 0));
        m_env.runUntilIdle();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0].className, "MyServiceViewController");
        }
        if (*c.toast) {
            EXPECT_TRUE(toasted(c.toast));
        }
        EXPECT_EQ(bindPrompt(), c.prompt);
        m_env.advanceBy(seconds(3));
    }
}

TEST_F(PersonCenterTest, TheHeaderShowsLevelNameAndScoreAsTheSessionHasThem)
{
    struct Case {
        // Levels of 1 and above show as LV plus the number; 0 and -1 both show as two dashes.
        int level;
        const char* levelName;
        const char* levelText;
        // The level name is shown whatever the level is, so level -1 still shows its name. Only an
        // empty name becomes two dashes.
        const char* nameText;
        Color nameColour;
    };
    const Case cases[] = {
        { 0, "", "--", "--", Color::black() },
        { -1, "新手", "--", "新手", Color::black() },
        { 1, "萌芽宝宝", "LV1", "萌芽宝宝", Color::black() },
        { 3, "书香宝宝", "LV3", "书香宝宝", Color::whiteColor() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Begin and end are both 300, so the span of the level is 0 and no reached fraction can be
        // computed for the bar.
        answer("POST", "app/homePage/getPersonalInfo",
            resultOk({ { "backUrl", "" }, { "growValue", 460 }, { "levelName", c.levelName }, { "level", c.level }, { "beginValue", 300 }, { "endValue", 300 } }));
        auto centre = showCentre(Who::Parent);
        ASSERT_TRUE(centre);
        // The score answer may come after the growth answer's reload: the next reload shows it.
        centre->personCollectionView->reloadData();
        // Forces the reloaded header to be laid out now, before its labels are read.
        centre->personCollectionView->layoutIfNeeded();
        auto header = centre->header();
        EXPECT_EQ(header->levelLB->text(), c.levelText);
        EXPECT_EQ(header->levelNameLB->text(), c.nameText);
        EXPECT_EQ(header->levelNameLB->textColor(), c.nameColour);
        EXPECT_EQ(header->levelNameLB->backgroundColor(), UITool::colorByLevel(c.level));
        EXPECT_EQ(header->scoreLB->text(), "1260");
        EXPECT_EQ(header->growthLB->text(), "460");
        EXPECT_TRUE(header->progressView->subviews().empty()) << "an end equal to the begin draws no bar";
        EXPECT_EQ(UserInfo::sharedUserInfo()->userScoreRank, 8);
    }

    // A level with a span: the picture shows over the part reached, a white cover over the rest.
    answer("POST", "app/homePage/getPersonalInfo",
        resultOk({ { "growValue", 400 }, { "levelName", "书香宝宝" }, { "level", 3 }, { "beginValue", 300 }, { "endValue", 700 } }));
    auto centre = showCentre(Who::Parent);
    ASSERT_TRUE(centre);
    auto& bars = centre->header()->progressView->subviews();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->frame(), (Rect { 0, 0, 375, 4 }));
    ASSERT_EQ(bars[0]->subviews().size(), 1u);
    // Growth 400 between 300 and 700 is (400 - 300) / (700 - 300) = 0.25. The cover therefore
    // starts at 93.75 and spans the remaining 281.25 points of 375.
    EXPECT_EQ(bars[0]->subviews()[0]->frame(), (Rect { 375 * 0.25, 0, 375 * 0.75, 4 }));
    centre->getPersonalInfo();
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/homePage/getPersonalInfo") >= 3; }));
    m_env.runUntilIdle();
    EXPECT_EQ(centre->header()->progressView->subviews().size(), 1u) << "a new bar replaces the old";
}

// At width 320 a name of more than six characters is cut to five followed by three dots.
// Characters are counted, not bytes: six Chinese characters stay whole while seven Latin letters
// are cut. At 375 and 414 the long names stay whole.
TEST_F(PersonCenterTest, OnANarrowScreenALongNameIsCut)
{
    struct Case {
        double width;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        { 320, "一二三四五六", "一二三四五六" },
        { 320, "一二三四五六七", "一二三四五..." },
        { 320, "abcdefg", "abcde..." },
        { 375, "一二三四五六七", "一二三四五六七" },
        { 414, "一二三四五六七八九", "一二三四五六七八九" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLPersonCenterController::shownName(c.name, c.width), c.shown);
    }
    Screen::main().setSize({ 320, 568 });
    m_delegate->window()->setFrame(Screen::main().bounds());
    signInAs(Who::Parent);
    UserInfo::sharedUserInfo()->userNickNameForShow = "一二三四五六七";
    auto centre = showCentre(Who::Parent);
    ASSERT_TRUE(centre);
    // The name is written again so that the reload below reads it, whatever showing the centre
    // left in the session record.
    UserInfo::sharedUserInfo()->userNickNameForShow = "一二三四五六七";
    centre->personCollectionView->reloadData();
    centre->personCollectionView->layoutIfNeeded();
    EXPECT_EQ(centre->header()->userNameLB->text(), "一二三四五...");
}

}
}
