// The home page: its staged build by plates, the stretching header, its four requests, and where
// the header's icons, banners and ads and the sections' callbacks lead.
#include "tests/home/HomePageFixture.h"

#include "albums/AlbumsInstall.h"
#include "albums/photos/SchoolPhotoListViewController.h"
#include "core/StringUtil.h"
#include "home/VLDynamicView.h"
#include "home/VLMainActivityView.h"
#include "home/VLMainGiftView.h"
#include "home/VLMainScoreRankView.h"
#include "home/VLMainServiceView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <filesystem>

namespace vorlo::test {
namespace {

// Runs the home page controller against a scripted school server and checks its build stages, its
// layout and the screens its handlers open. A test signs in and scripts answers first, then shows
// the page, because the plates and requests are taken up as the page is built; after that it waits
// on a condition instead of a fixed time. The class names listed here are handed to recordScreens,
// and an opened screen is then read from opened as a class name with its values. The last test
// does without that record and opens the real album screen.
const std::vector<std::string> kScreens { "AlbumListViewController", "AttendancePagerViewController", "AttendanceUserLidtViewController",
    "VLNoticeListViewController", "VorloInfoViewController", "ClassListViewController", "HomeworkViewController", "VLCourseController",
    "VLRecipeViewController", "ContactsViewController", "NoticeDetailViewController", "VorloInfoDetailViewController",
    "ActivityWorkViewController", "VLTimePhotoController", "CouponRoomViewController", "GiftDetailViewController",
    "ActivityWorkDetailViewController", "SchoolPhotoListViewController", "VLHomeworkDetailViewController", "CookBookDetailController",
    "VLCourseDetailController", "ServiceDetailViewController", "AlbumProductViewController", "ScoreMallViewController", "RankViewController" };

// Adds to the home page fixture the answers that the tests have in common and a helper that
// returns a page whose build is over. A test that needs another course of events, such as a
// stalled answer, signs in and shows the page itself.
class VLMainViewController4_3Test : public HomePageFixture {
protected:
    VLMainViewController4_3Test()
    {
        // A file on disk outlives the test that wrote it, so it is removed before a page exists;
        // otherwise a header could start with content from an earlier run.
        std::filesystem::remove(VLMainHeaderView::cachePath());
        recordScreens(kScreens);
        // These answers stand for every test of the class, and a test may replace one by calling
        // answer again for the same path. The figures 460 and 3 and the time are the ones that the
        // test of the four requests expects to find in the session.
        answer("app/scoreShop/hasNewTask", envelope(0));
        answer("app/activity/newActivityInfo", envelope({ { "latestTime", "2026-03-18 09:30:00" }, { "activityCount", 2 } }));
        answer("app/homePage/getPersonalInfo", envelope({ { "growValue", 460 }, { "level", 3 } }));
    }
    // The page shown and built, with the header's answers in.
    std::shared_ptr<VLMainViewController4_3> builtPage(const std::string& plates)
    {
        // Signing in comes first because the plate list decides which sections the page builds.
        // Two ads are scripted even for a plate list without "ad"; such a page doesn't ask for
        // them.
        signIn(0, plates);
        scriptHeader(envelope(ads(2)), envelope(infoItems(3)));
        auto page = showPage();
        // Complete alone isn't enough: without the ad plate the build doesn't wait for the header,
        // so the information banner may still be empty then. The check is an EXPECT because the
        // function returns a value, which a gtest ASSERT doesn't allow; after a timeout the page
        // is still returned and the failure is on record.
        EXPECT_TRUE(env.runUntil([&] {
            return page->buildStage() == VLMainViewController4_3::BuildStage::Complete && page->headerView()->inforBanner()->numberOfItems() > 0;
        }));
        return page;
    }
    const Opened* last() const { return opened.empty() ? nullptr : &opened.back(); }
};

// Holds the ad answer back to stop the build at its first stage, then releases it and compares the
// layout before and after. The heights are taken from the page, so the test doesn't depend on one
// screen size.
TEST_F(VLMainViewController4_3Test, WithTheAdPlateTheBuildWaitsForTheFirstAdAnswer)
{
    signIn(0, "ad,rank");
    // A stalled answer leaves the request open at the server until releaseStalls, so the waiting
    // stage lasts as long as the test needs it.
    FakeSchoolServer::Answer stalled = FakeSchoolServer::Answer::envelope(envelope(Json::array()));
    stalled.stall = true;
    m_server.answer("POST", "app/homePage/adList", stalled);
    answer("app/homePage/newInfoList", envelope(infoItems(2)));
    answer("app/homePage/iconList", envelope(Json::object()));
    auto page = showPage();
    ASSERT_TRUE(page->headerView());
    const double width = Screen::main().size().width;
    const double withStrip = page->kHeaderOriginHeight();
    EXPECT_EQ(page->buildStage(), VLMainViewController4_3::BuildStage::WaitingForHeader);
    EXPECT_EQ(page->scrollView()->contentInset().top, withStrip);
    EXPECT_EQ(page->headerView()->frame().y(), -withStrip) << "the header sits in the inset";
    // The stage is checked again only after the request has arrived and the loop has gone idle.
    // That shows that the build waits for the answer itself and not just for the request to be
    // sent.
    ASSERT_TRUE(env.runUntil([&] { return countOf("POST", "app/homePage/adList") == 1; }));
    env.runUntilIdle();
    EXPECT_EQ(page->buildStage(), VLMainViewController4_3::BuildStage::WaitingForHeader);

    // An empty ad list: the header loses its strip and the page moves up under it.
    m_server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return page->buildStage() == VLMainViewController4_3::BuildStage::Complete; }));
    // The strip takes 0.22 of the screen width, so at a width of 375 the header gets 82.5 lower.
    // The tolerance allows for rounding in the subtraction.
    EXPECT_NEAR(page->kHeaderOriginHeight(), withStrip - width * 0.22, 0.01);
    // The inset has to follow the new height exactly, since the header lies in it; with the old
    // inset a gap as high as the strip would remain.
    EXPECT_EQ(page->scrollView()->contentInset().top, page->kHeaderOriginHeight());
    EXPECT_EQ(page->scrollView()->contentSize().height, page->scrollViewFinalHeight() + 120);
}

// Checks at the page what the plate list means for the build: without the exact code "ad" there is
// no strip, no waiting stage and no ad request.
TEST_F(VLMainViewController4_3Test, PlatesAreMatchedByTheirWholeCode)
{
    // "adv,rank" begins with the letters of "ad", so a plain substring search would show the strip
    // here. The other two lists cover no plates at all and plates without ads.
    for (const std::string plates : { "adv,rank", "", "activity,dynamic" }) {
        SCOPED_TRACE(plates);
        signIn(0, plates);
        scriptHeader(envelope(ads(2)), envelope(infoItems(1)));
        auto page = showPage();
        EXPECT_FALSE(page->headerView()->advBanner()) << "no ad strip";
        // This is read straight after showPage, before the loop has run, so the build must have
        // passed over the waiting stage without any answer.
        EXPECT_NE(page->buildStage(), VLMainViewController4_3::BuildStage::WaitingForHeader);
        // Lets the requests of this page reach the server before the next page is made, so the
        // count after the loop covers all three.
        env.runUntilIdle();
    }
    EXPECT_EQ(countOf("POST", "app/homePage/adList"), 0u);
}

// Sets the scroll offset directly instead of dragging, and the header must follow at once. The
// three parts are measured at rest first, so that each can be compared with its own height.
TEST_F(VLMainViewController4_3Test, PullingDownStretchesTheHeaderUpToItsMaximum)
{
    auto page = builtPage("ad");
    auto header = page->headerView();
    const double height = page->kHeaderOriginHeight();
    const double most = header->maxViewHeight();
    // The header may grow by 0.35 of the screen width: at a width of 375 that is 131.25 above its
    // resting height.
    EXPECT_NEAR(most, height + Screen::main().size().width * 0.35, 0.01);
    const double grid = header->collectionTable()->frame().height();
    const double strip = header->advBanner()->frame().height();
    const double banner = header->inforBanner()->frame().height();

    // With an inset as high as the header, the offset at rest is minus that height. Going 50
    // further is a pull of 50, and the header has to take up exactly that much.
    page->scrollView()->setContentOffset({ 0, -height - 50 });
    EXPECT_EQ(header->frame().height(), height + 50);
    EXPECT_EQ(header->inforBanner()->frame().height(), banner + 50) << "only the banner grows";
    EXPECT_EQ(header->collectionTable()->frame().height(), grid);
    EXPECT_EQ(header->advBanner()->frame().height(), strip);
    EXPECT_EQ(header->advBanner()->frame().maxY(), height + 50) << "the strip stays at the bottom";

    // The pull of 1000 is far beyond the allowed growth, so the height stops at the maximum
    // instead of following the finger.
    page->scrollView()->setContentOffset({ 0, -height - 1000 });
    EXPECT_EQ(header->frame().height(), most);
    // The offset jumps from a full pull to a pushed-up page in one step, so the resting height
    // must be set again even though no offset in between was seen.
    page->scrollView()->setContentOffset({ 0, 200 });
    EXPECT_EQ(header->frame().height(), height) << "pushing up scrolls normally";
}

// Follows the requests of the first appearance into the session and the tab marks, then those of a
// second appearance, and last a direct call of the activity check.
TEST_F(VLMainViewController4_3Test, TheFourRequestsFillTheSessionAndTheTabMarks)
{
    // The mark is set before the page is built because the task check is made only while it is on.
    // The scripted answer 0 then has to take it off.
    m_delegate->flags().showMyTaskRedPoint = true;
    auto page = builtPage("");
    auto user = UserInfo::sharedUserInfo();
    // The answers come in any order, so the wait covers one sign of each: the growth value, the
    // activity time and the cleared mark.
    ASSERT_TRUE(env.runUntil([&] { return user->userGrowth == 460 && !user->activitylastUpdateTime.empty() && !m_delegate->flags().showMyTaskRedPoint; }));
    EXPECT_EQ(user->levelLB, 3);
    EXPECT_EQ(user->activitylastUpdateTime, "2026-03-18 09:30:00");
    auto task = m_server.requestsTo("POST", "app/scoreShop/hasNewTask");
    ASSERT_EQ(task.size(), 1u);
    EXPECT_EQ(task[0].queryValue("account"), "parent01");
    EXPECT_EQ(task[0].queryValue("userId"), "11");

    // No unfinished task: no further task request until the next login turns the mark on again.
    page->viewWillAppear(false);
    // The appearance's requests go out together and reach the server in any order.
    EXPECT_TRUE(env.runUntil([&] { return countOf("POST", "app/activity/newActivityInfo") >= 2 && countOf("POST", "app/homePage/newInfoList") >= 2; }))
        << "a later appearance checks the activities again and refreshes the header";
    EXPECT_EQ(countOf("POST", "app/scoreShop/hasNewTask"), 1u);

    // The stored last-activity time goes with the activity check.
    UserDefaults::standard().setString("2026-03-01 08:00:00", StringUtil::activityLastUpdateKey());
    // Called directly, this sends a third activity request without another appearance. The stored
    // time must arrive unchanged, with its space and colons intact after the trip through the
    // query string.
    page->getActivityRedDotState();
    ASSERT_TRUE(env.runUntil([&] { return countOf("POST", "app/activity/newActivityInfo") >= 3; }));
    EXPECT_EQ(m_server.requestsTo("POST", "app/activity/newActivityInfo").back().queryValue("time"), "2026-03-01 08:00:00");
}

// Each row signs in as another user, taps one icon and states either the screen with its values,
// or the alert, or neither.
TEST_F(VLMainViewController4_3Test, FeatureIconsOpenByUserTypePermissionAndClass)
{
    struct Case {
        int userType;
        std::string permission;
        int classId;
        int index;
        std::string screen;   // empty: nothing opens
        Json values;
        std::string alertKey;
    };
    // User type 0 needs no permission for homework and the course. User type 1 does: without it an
    // alert comes up, with it and class 0 the class list opens first, and with a class the
    // homework or contacts screen opens directly. Attendance never refuses: type 1 gets the pager
    // with the permission or with a class, and otherwise the same screen as type 0. Index 8
    // belongs to no icon and must open nothing and show nothing.
    const std::vector<Case> cases {
        { 0, "", 5, 0, "AlbumListViewController", Json::object(), "" },
        { 0, "", 5, 1, "AttendanceUserLidtViewController", Json::object(), "" },
        { 1, "sch:attendance:teacher", 0, 1, "AttendancePagerViewController", { { "haveTeacherPermission", true }, { "haveStudentsPermission", false } }, "" },
        { 1, "", 5, 1, "AttendancePagerViewController", { { "haveTeacherPermission", false }, { "haveStudentsPermission", false } }, "" },
        { 1, "", 0, 1, "AttendanceUserLidtViewController", Json::object(), "" },
        { 0, "", 5, 2, "VLNoticeListViewController", Json::object(), "" },
        { 0, "", 5, 3, "VorloInfoViewController", Json::object(), "" },
        { 0, "", 0, 4, "HomeworkViewController", Json::object(), "" },
        { 1, "sch:homework:view", 0, 4, "ClassListViewController", { { "type", 0 } }, "" },
        { 1, "sch:homework:view", 5, 4, "HomeworkViewController", Json::object(), "" },
        { 1, "", 5, 4, "", nullptr, "TOAST_NO_HOMEWORK_PERMISSION" },
        { 1, "course:info:view", 0, 5, "ClassListViewController", { { "type", 1 } }, "" },
        { 1, "", 0, 5, "", nullptr, "TOAST_NO_COURSE_PERMISSION" },
        { 0, "", 5, 5, "VLCourseController", Json::object(), "" },
        { 0, "", 5, 6, "VLRecipeViewController", Json::object(), "" },
        { 1, "phonebook:info:view", 0, 7, "ClassListViewController", { { "type", 7 } }, "" },
        { 1, "phonebook:info:view", 5, 7, "ContactsViewController", Json::object(), "" },
        { 1, "", 5, 7, "", nullptr, "TOAST_NO_CONTACTS_PERMISSION" },
        { 0, "", 5, 8, "", nullptr, "" },
    };
    // One page serves all rows while the session changes under it, so user type, permission and
    // class have to be read at the tap and not kept from the build.
    auto page = builtPage("");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.userType) + " " + c.permission + " class " + std::to_string(c.classId) + " icon " + std::to_string(c.index));
        opened.clear();
        dialogs.clear();
        signIn(c.userType, "", c.permission, c.classId);
        page->quikEnterItemClickAction(c.index);
        if (c.screen.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].className, c.screen);
            EXPECT_EQ(opened[0].values, c.values);
        }
        if (c.alertKey.empty()) {
            EXPECT_TRUE(dialogs.empty());
        } else {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].title, "提示");
            // The expected text is looked up by its key, so an empty text would be equal on both
            // sides; the next check rules that out.
            EXPECT_EQ(dialogs[0].message, Bundle::localizedString(c.alertKey, "?"));
            EXPECT_NE(dialogs[0].message, "");
            EXPECT_EQ(dialogs[0].leftTitle, "") << "one button";
            EXPECT_EQ(dialogs[0].rightTitle, "确定");
        }
    }
    // The home page itself is the 1. Of the 19 rows, 4 name no screen, which leaves 15 pushes;
    // none is popped between the rows.
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u + 15u) << "every opened screen was pushed";
}

// Calls the banner and ad handlers directly, with records made here, so it doesn't matter what the
// header shows. Ads that carry all they need open at once; an activity ad asks the server first.
TEST_F(VLMainViewController4_3Test, BannersAndAdsOpenByTheirType)
{
    auto page = builtPage("");
    // The last argument chooses the screen: 1 opens a notice by its id alone, 0 passes the id
    // together with the picture path.
    page->informationBannerItemClickAction(5003, "pictures/n.jpg", 1);
    page->informationBannerItemClickAction(901, "pictures/i.jpg", 0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].className, "NoticeDetailViewController");
    EXPECT_EQ(opened[0].values, Json({ { "obj", 5003 } }));
    EXPECT_EQ(opened[1].values, Json({ { "inforId", 901 }, { "inforLogoUrl", "pictures/i.jpg" } }));

    struct Case {
        int type;
        std::string screen;
        Json values;
    };
    const Json ad = { { "url", "pictures/ad.jpg" }, { "linkId", 88 }, { "id", 7 } };
    // The gift screen gets the whole ad with two changes: productId is added, and id, 7 in the ad,
    // is overwritten, both with the linkId 88. An ad id left in place would name the wrong
    // product.
    auto product = [&](int giftType) {
        Json gift = ad;
        gift["productId"] = 88;
        gift["id"] = 88;
        return Json { { "giftInfo", gift }, { "giftType", giftType } };
    };
    // Types 2 and 5 lead to the same gift type 0, while 6 gives 1 and 7 gives 2. Types 3 and 4
    // open their screens without any values.
    const std::vector<Case> cases {
        { 2, "GiftDetailViewController", product(0) },
        { 3, "VLTimePhotoController", Json::object() },
        { 4, "CouponRoomViewController", Json::object() },
        { 5, "GiftDetailViewController", product(0) },
        { 6, "GiftDetailViewController", product(1) },
        { 7, "GiftDetailViewController", product(2) },
        { 9, "VorloInfoDetailViewController", { { "inforId", 88 }, { "inforLogoUrl", "pictures/ad.jpg" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        opened.clear();
        Json typed = ad;
        typed["type"] = c.type;
        page->advBannerItemClickAction(typed);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].className, c.screen);
        Json expected = c.values;
        // Since giftInfo is a copy of the ad, it also carries the type set for this row, which the
        // table can't hold because product builds on the ad without one.
        if (expected.contains("giftInfo"))
            expected["giftInfo"]["type"] = c.type;
        EXPECT_EQ(opened[0].values, expected);
    }
    opened.clear();
    page->advBannerItemClickAction(nullptr);
    EXPECT_TRUE(opened.empty());

    // An activity ad: its record when the server has it, the page without one when it fails.
    answer("app/action/getActivityDetail", envelope({ { "activityId", 12 }, { "activityTitle", "亲子运动会" } }));
    // The screen opens only once the detail answer is in, hence the wait. The linkId 12 goes out
    // as activityId in the request's JSON body.
    page->advBannerItemClickAction({ { "type", 1 }, { "linkId", 12 } });
    ASSERT_TRUE(env.runUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0].values["activityInfo"]["activityTitle"], "亲子运动会");
    EXPECT_EQ(m_server.requestsTo("POST", "app/action/getActivityDetail").back().json()["activityId"], 12);
    // A result other than 0 counts as a failure here. The page still opens, with a null
    // activityInfo, and the list isn't cleared, so the wait is for a second entry.
    answer("app/action/getActivityDetail", { { "result", 1 } });
    page->advBannerItemClickAction({ { "type", 1 }, { "linkId", 13 } });
    ASSERT_TRUE(env.runUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[1].className, "ActivityWorkViewController");
    EXPECT_TRUE(opened[1].values["activityInfo"].is_null());
}

// Calls the handlers that the sections use, one per row, and compares the opened screen with all
// its values, including those that are passed as null.
TEST_F(VLMainViewController4_3Test, SectionCallbacksOpenTheirScreens)
{
    auto page = builtPage("");
    // The item has neither a senderId nor any classes, so the homework and album rows expect null
    // for them. The recipe row expects the id as the text "321", the others as a number.
    const Json item = { { "originalId", 321 }, { "classId", 5 } };
    struct Case {
        std::function<void()> call;
        std::string screen;
        Json values;
    };
    // The number after the item or the service id picks the screen; 6 for an item and 3 for a
    // service open nothing. The service ids 31 to 35 differ from every expected value: the product
    // screens get the fixed ids 1 and 6 instead.
    const std::vector<Case> cases {
        { [&] { page->dynamicItemClickAction(item, 0); }, "SchoolPhotoListViewController", { { "albumId", 321 }, { "albumName", "Vorlo相册" }, { "classIds", nullptr } } },
        { [&] { page->dynamicItemClickAction(item, 1); }, "VLHomeworkDetailViewController", { { "data", 321 }, { "senderId", nullptr }, { "classId", 5 } } },
        { [&] { page->dynamicItemClickAction(item, 2); }, "CookBookDetailController", { { "recipeID", "321" } } },
        { [&] { page->dynamicItemClickAction(item, 3); }, "NoticeDetailViewController", { { "obj", 321 } } },
        { [&] { page->dynamicItemClickAction(item, 4); }, "VLCourseDetailController", { { "courseID", 321 } } },
        { [&] { page->dynamicItemClickAction(item, 5); }, "AttendanceUserLidtViewController", Json::object() },
        { [&] { page->dynamicItemClickAction(item, 6); }, "", nullptr },
        { [&] { page->activityItemClickAction({ { "workId", 3 } }); }, "ActivityWorkDetailViewController", { { "workInfo", { { "workId", 3 } } } } },
        { [&] { page->activityLogoClickAction({ { "activityId", 4 } }); }, "ActivityWorkViewController", { { "activityInfo", { { "activityId", 4 } } } } },
        { [&] { page->giftItemClickAction({ { "id", 9 } }); }, "GiftDetailViewController", { { "giftInfo", { { "id", 9 } } }, { "giftType", 0 } } },
        { [&] { page->mainServiceInfoViewDetailButtonClickAction(31, 0); }, "ServiceDetailViewController", { { "productId", 1 }, { "productName", "视频套餐" } } },
        { [&] { page->mainServiceInfoViewDetailButtonClickAction(32, 1); }, "VLTimePhotoController", Json::object() },
        { [&] { page->mainServiceInfoViewDetailButtonClickAction(33, 2); }, "AlbumProductViewController", { { "productId", 6 }, { "productName", "定制相册" } } },
        { [&] { page->mainServiceInfoViewDetailButtonClickAction(34, 3); }, "", nullptr },
        { [&] { page->mainServiceInfoViewDetailButtonClickAction(35, 6); }, "ScoreMallViewController", Json::object() },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The rows have no names, so the index tells which one failed.
        SCOPED_TRACE(i);
        opened.clear();
        cases[i].call();
        if (cases[i].screen.empty()) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].className, cases[i].screen);
        EXPECT_EQ(opened[0].values, cases[i].values);
    }
}

TEST_F(VLMainViewController4_3Test, TheTitleShowsOnlyWhileThePageIsOnScreen)
{
    auto page = builtPage("ad");
    ASSERT_TRUE(page->titleLabel());
    EXPECT_EQ(page->titleLabel()->text(), "阳光实验幼儿园");
    EXPECT_FALSE(page->titleLabel()->isHidden());
    // builtPage waits for the information banner but not for the ads, so both ads are awaited
    // here; otherwise the drawing could show an empty strip.
    ASSERT_TRUE(env.runUntil([&] { return page->headerView()->advBanner()->numberOfItems() == 2; }));
    env.runUntilIdle();
    // The picture is written for looking at; nothing in the test compares it.
    ViewRenderer::writePng(*m_window, test::drawingPath("homepage/page.png"), 2);
    // Pushed without animation, the plain controller covers the home page, which must then hide
    // its title.
    m_navigation->pushViewController(std::make_shared<ViewController>(), false);
    env.runUntilIdle();
    EXPECT_TRUE(page->titleLabel()->isHidden());
}

// Rebuilds the page in place, as after a new login, and looks for remains of the first build.
TEST_F(VLMainViewController4_3Test, ARebuildAfterANewLoginLeavesNoOldHeaderOrTimer)
{
    auto page = builtPage("");
    // Only a weak pointer is kept, because a shared one would itself keep the old header alive and
    // make the check for its release fail.
    std::weak_ptr<VLMainHeaderView> old = page->headerView();
    ASSERT_TRUE(old.lock()->isTimerRunning());
    // The flag makes the next appearance build the page anew instead of just refreshing it.
    m_delegate->flags().isMainNeedRefresh = true;
    page->viewWillAppear(false);
    EXPECT_TRUE(old.expired()) << "the old header is freed";
    ASSERT_TRUE(page->headerView());
    ASSERT_TRUE(env.runUntil([&] { return page->headerView()->inforBanner()->numberOfItems() == 3; }));
    // The new banner starts at item 0 and takes one step in three seconds. A second timer moving
    // the same banner would have taken it past item 1.
    env.advanceBy(seconds(3));
    EXPECT_EQ(page->headerView()->inforBanner()->currentItemIndex(), 1) << "one timer, the new header's";
}

}
}

namespace vorlo::test {
namespace {

// Covers the second stop of the build, at the activity section, and the layout below it once a
// section turns out to be empty.
TEST_F(VLMainViewController4_3Test, TheActivitySectionHoldsBackWhatIsBelowAndAnEmptyGiftSectionFolds)
{
    // Every plate but "ad" is on, so the build goes past the header and can stop only at the
    // activity section.
    signIn(0, "activity,dynamic,exchange,addvalue,rank");
    scriptHeader(envelope(Json::array()), envelope(infoItems(1)));
    FakeSchoolServer::Answer stalled = FakeSchoolServer::Answer::envelope(envelope(Json::array()));
    stalled.stall = true;
    m_server.answer("POST", "app/homePage/homeActivity", stalled);
    answer("app/homePage/scoreExchange", envelope(Json::array()));
    auto page = showPage();
    ASSERT_TRUE(page->activityView());
    EXPECT_EQ(page->buildStage(), VLMainViewController4_3::BuildStage::WaitingForActivity);
    EXPECT_FALSE(page->dynamicView()) << "nothing under the activity section before its data";

    m_server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return page->buildStage() == VLMainViewController4_3::BuildStage::Complete; }));
    ASSERT_TRUE(page->dynamicView() && page->giftView() && page->serviceView() && page->rankView());
    EXPECT_NEAR(page->dynamicView()->frame().y(), page->activityView()->frame().maxY(), 0.001);
    // The gift section learns that it is empty from its own answer, which may come after the build
    // is complete, so its height is awaited.
    ASSERT_TRUE(env.runUntil([&] { return page->giftView()->frame().height() == 0; }));
    EXPECT_NEAR(page->serviceView()->frame().y(), page->giftView()->frame().y(), 0.001) << "the service section moves up";
    EXPECT_NEAR(page->rankView()->frame().y(), page->serviceView()->frame().maxY(), 0.001);
    // The content ends 120 below the last section. It must be computed again after the fold, or
    // the page would scroll on into the space the gift section has left.
    EXPECT_NEAR(page->scrollView()->contentSize().height, page->rankView()->frame().maxY() + 120, 0.001);

    page->rankViewClickAction();
    // The list must not be empty before back is called on it, so this check ends the test if
    // nothing opened.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().className, "RankViewController");
    EXPECT_EQ(opened.back().values, Json({ { "showScoreRank", true } }));
}

// An album of the dynamics opens with no classes, so it is visible to everybody: also to a
// teacher with a class, before its cover record has said anything.
TEST_F(VLMainViewController4_3Test, AnAlbumTappedInTheDynamicsIsVisibleToATeacherWithAClass)
{
    // The reset has to come before the install: it drops what the constructor registered, and the
    // albums feature then supplies the real screen. The result is therefore read from the
    // navigation controller and not from opened.
    AppSeams::reset();
    installAlbumsFeature(AppSeams::shared());
    signIn(1, "dynamic", "", 5);
    scriptHeader(envelope(Json::array()), envelope(infoItems(1)));
    answer("app/homePage/homeRed", envelope(Json::object()));
    answer("app/homePage/dynamicList", envelope(Json::array({ { { "originalId", 321 }, { "name", "王老师" }, { "formatTime", "今天" },
                                                     { "title", "春游" }, { "content", "" }, { "thumbnail", "" } } })));
    auto page = showPage();
    // The tap has to wait until the entries are there and the pager has finished loading, so that
    // the table doesn't change under it.
    ASSERT_TRUE(env.runUntil([&] {
        return page->buildStage() == VLMainViewController4_3::BuildStage::Complete && page->dynamicView()
            && !page->dynamicView()->shownEntries().empty() && !page->dynamicView()->listPager().isLoading();
    }));
    auto& dynamics = *page->dynamicView();
    // This offset brings the section's top to just below the inset, so its first row is on screen
    // and can be tapped.
    page->scrollView()->setContentOffset({ 0, dynamics.frame().y() - page->scrollView()->contentInset().top });
    auto row = dynamics.contentTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    // The row's centre is converted to window coordinates, and the tap goes through the window as
    // a finger's would, not straight to the page's handler.
    m_window->tapAt(row->convertPoint(row->bounds().center(), m_window.get()));
    auto album = std::dynamic_pointer_cast<SchoolPhotoListViewController>(m_navigation->topViewController());
    ASSERT_TRUE(album);
    // The page passes null classes for an album from the dynamics, and the album screen turns that
    // into "all", which is what lets the teacher of class 5 see it.
    EXPECT_EQ(album->classIds(), std::optional<std::string>("all"));
    EXPECT_TRUE(album->currentAlbumIsVisibleToBindClass());
}

}
}
