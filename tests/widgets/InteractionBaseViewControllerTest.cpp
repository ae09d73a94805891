/*
 * Tests the shared base of the list screens: who sees the edit buttons, which rows of a page hold
 * a picture, the publish button in the navigation bar and the removal of the empty-list tip. The
 * rule tests build the screen bare and call its methods directly, while the button and tip tests
 * let ListStage push a small subclass into a window so that viewDidLoad runs. The signed-in user's
 * type is shared state that initUiView turns into the hidden flag, so a test sets it before that
 * call. The picture marks pass from caculateLastPicIndex, which writes them, to
 * cellAtIndexHasPicture, which uses them up.
 */
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// A list screen as the notice list would be: it sets itself up with initUiView and shows the
// publish button for a teacher.
class PublishingListScreen : public InteractionBaseViewController {
public:
    void viewDidLoad() override
    {
        // The order matters: initUiView works out the hidden flag from the user type, and
        // hideEditButton is only meaningful for this user after it.
        InteractionBaseViewController::viewDidLoad();
        initUiView();
        if (!hideEditButton())
            showSendButton();
    }
    void sendBtnClick() override { ++publishTaps; }
    void rightButtonClickAction() override { ++rightTaps; }

    int publishTaps { 0 };
    int rightTaps { 0 };
};

// Puts the screen on top of a plain root controller in a shown window and runs the pending work,
// so a test starts with a loaded view and a filled navigation bar.
struct ListStage {
    explicit ListStage(ScreenEnvironment& env, Json userType)
    {
        // Must come before the push: loading the view reads the user type once to decide whether
        // the publish button appears.
        UserInfo::sharedUserInfo()->userType = std::move(userType);
        window = env.showWindow(navigation);
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
    }

    std::shared_ptr<PublishingListScreen> screen { std::make_shared<PublishingListScreen>() };
    std::shared_ptr<NavigationController> navigation { std::make_shared<NavigationController>(std::make_shared<ViewController>()) };
    std::shared_ptr<Window> window;
};

// Records in the shape of a notice page: rows 0, 3 and 11 have a picture; the others lack the key,
// hold the empty text or a null, or are no dictionary at all.
Json noticePage()
{
    Json page = Json::array();
    for (int i = 0; i < 12; ++i)
        page.push_back({ { "title", "通知" + std::to_string(i) } });
    page[0]["logoUrl"] = "notice/0.jpg";
    page[3]["logoUrl"] = "notice/3.jpg";
    page[11]["logoUrl"] = "notice/11.jpg";
    page[1]["logoUrl"] = "";
    page[2]["logoUrl"] = nullptr;
    // A picture under another key: a search for "logoUrl" passes this row by, and a search for
    // "url" finds it alone.
    page[4]["url"] = "course/4.jpg";
    page[5] = "not a record";
    return page;
}

}

TEST(InteractionBaseScreen, EditButtonsShowForTeachersOnly)
{
    struct Case {
        Json userType;
        bool hidden;
    };
    // The number 1 and the text "1" both count as a teacher; 0, 2, -1 and null all hide the
    // buttons.
    const Case cases[] = { { 0, true }, { 1, false }, { "1", false }, { 2, true }, { -1, true }, { nullptr, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userType.dump());
        ScreenEnvironment env;
        UserInfo::sharedUserInfo()->userType = c.userType;
        InteractionBaseViewController screen;
        // A stale value, so that the -1 expected below can only come from initUiView resetting it.
        screen.lastPicIndex = 7;
        screen.initUiView();
        EXPECT_EQ(screen.hideEditButton(), c.hidden);
        EXPECT_EQ(screen.userType, json::intValue(c.userType));
        EXPECT_EQ(screen.lastPicIndex, -1);
    }
}

TEST(InteractionBaseScreen, ATeacherWithoutTheEditingPermissionMayBeHiddenAgain)
{
    ScreenEnvironment env;
    UserInfo::sharedUserInfo()->userType = 1;
    InteractionBaseViewController screen;
    screen.initUiView();
    ASSERT_FALSE(screen.hideEditButton());
    screen.setHideEditButton(true);
    EXPECT_TRUE(screen.hideEditButton());
    // initUiView works the flag out afresh from the user type and overwrites what the setter
    // stored, so a screen that hides the buttons itself has to do so after this call.
    screen.initUiView();
    EXPECT_FALSE(screen.hideEditButton());
}

TEST(InteractionBaseScreen, MarksTheRowsWithAPictureAndAnswersTheLast)
{
    struct Case {
        const char* key;
        std::string marks;
        std::vector<std::int32_t> rows;
        std::int32_t last;
    };
    // Each marked row adds its number and a comma, so rows 0, 3 and 11 give "0,3,11,". The key has
    // to match exactly: "urls" finds nothing although row 4 has "url", and no match answers -1.
    const Case cases[] = {
        { "logoUrl", "0,3,11,", { 0, 3, 11 }, 11 },
        { "url", "4,", { 4 }, 4 },
        { "urls", "", {}, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScreenEnvironment env;
        InteractionBaseViewController screen;
        // Marks left from an earlier page; they must be replaced by the new ones, not added to.
        screen.pictureIndexString = "99,";
        screen.pictureIndexArr = { 99 };
        EXPECT_EQ(screen.caculateLastPicIndex(noticePage(), c.key), c.last);
        EXPECT_EQ(screen.pictureIndexString, c.marks);
        EXPECT_EQ(screen.pictureIndexArr, c.rows);
        ASSERT_FALSE(env.logLines.empty());
        EXPECT_EQ(env.logLines.back(), c.marks + "  lastPictureIndex-->" + std::to_string(c.last));
    }
}

TEST(InteractionBaseScreen, AMissingListKeepsTheEarlierMarksAndAnEmptyOneClearsThem)
{
    ScreenEnvironment env;
    InteractionBaseViewController screen;
    ASSERT_EQ(screen.caculateLastPicIndex(noticePage(), "logoUrl"), 11);
    // With a null list the answer is -1 while the marks still describe the previous page, so the
    // return value and the marks may disagree.
    EXPECT_EQ(screen.caculateLastPicIndex(Json(), "logoUrl"), -1);
    EXPECT_EQ(screen.pictureIndexString, "0,3,11,");
    EXPECT_EQ(screen.pictureIndexArr, (std::vector<std::int32_t> { 0, 3, 11 }));
    EXPECT_EQ(screen.caculateLastPicIndex(Json::array(), "logoUrl"), -1);
    EXPECT_EQ(screen.pictureIndexString, "");
    EXPECT_TRUE(screen.pictureIndexArr.empty());
}

TEST(InteractionBaseScreen, EachMarkedRowAnswersYesOnceAndOnlyForItsWholeEntry)
{
    struct Step {
        std::int32_t row;
        bool answer;
        std::string marksAfter;
    };
    struct Case {
        std::string marks;
        std::vector<Step> steps;
    };
    // Entries are compared whole. In "11,1," the text "1," first occurs inside "11,", yet asking
    // for row 1 must leave "11,"; in "21,12," rows 1 and 2 match only the tails of entries and
    // answer no.
    const Case cases[] = {
        { "0,3,11,", { { 1, false, "0,3,11," }, { 11, true, "0,3," }, { 11, false, "0,3," }, { 0, true, "3," }, { 3, true, "" }, { 3, false, "" } } },
        { "11,1,", { { 1, true, "11," }, { 11, true, "" } } },
        { "21,12,", { { 1, false, "21,12," }, { 2, false, "21,12," }, { 12, true, "21," } } },
        { "", { { 0, false, "" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks);
        ScreenEnvironment env;
        InteractionBaseViewController screen;
        screen.pictureIndexString = c.marks;
        screen.pictureIndexArr = { 0, 3, 11 };
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.row);
            EXPECT_EQ(screen.cellAtIndexHasPicture(step.row), step.answer);
            EXPECT_EQ(screen.pictureIndexString, step.marksAfter);
        }
        // Answering uses up the string alone; the array keeps every row.
        EXPECT_EQ(screen.pictureIndexArr, (std::vector<std::int32_t> { 0, 3, 11 }));
    }
}

TEST(InteractionBaseScreen, ATeachersListHasThePublishButtonThatOpensThePublishScreen)
{
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        ScreenEnvironment env(size);
        // A resource folder of the test's own with the publish button's picture.
        auto folder = env.root() / "resources";
        std::filesystem::create_directories(folder / "images");
        auto png = Image::imageWithColor(UITool::mainBlueColor())->pngData();
        std::ofstream(folder / "images" / "btn_publish_bg.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ::setenv("VORLO_RESOURCES", folder.c_str(), 1);
        // Pictures looked up by earlier tests may be cached, so the cache is emptied before the
        // screen loads its button from the new folder.
        ImageResources::clearCache();

        ListStage stage(env, 1);
        ::unsetenv("VORLO_RESOURCES");
        auto& screen = *stage.screen;
        const auto& button = screen.rightBtn();
        // On a 375 wide screen the button starts at 310 and ends at 365, 10 short of the edge.
        EXPECT_EQ(button->frame(), Rect(size.width - 65, 8, 55, 30));
        auto picture = button->backgroundImageForState(ControlState::Normal);
        ASSERT_TRUE(picture);
        EXPECT_EQ(ImageResources::nameOf(*picture), "btn_publish_bg");
        const auto& barViews = stage.navigation->navigationBar()->subviews();
        EXPECT_NE(std::find(barViews.begin(), barViews.end(), button), barViews.end());

        // Shown a second time (a subclass that tests the permission again), it still publishes once a tap.
        screen.showSendButton();
        button->tap();
        EXPECT_EQ(screen.publishTaps, 1);
        // The publish action takes the place of the plain right button's action; a tap must not
        // run both.
        EXPECT_EQ(screen.rightTaps, 0);
    }
}

TEST(InteractionBaseScreen, AParentsListKeepsThePlainRightButton)
{
    ScreenEnvironment env;
    ListStage stage(env, 0);
    const auto& button = stage.screen->rightBtn();
    EXPECT_EQ(button->frame(), Rect(375 - 44, 0, 44, 44));
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal), nullptr);
    button->tap();
    EXPECT_EQ(stage.screen->publishTaps, 0);
}

TEST(InteractionBaseScreen, APageWithRecordsRemovesTheEmptyListTip)
{
    ScreenEnvironment env;
    ListStage stage(env, 0);
    auto content = stage.screen->view();
    ListEmptyView::show(content->bounds(), content);
    // Held from before the removal, because current() answers null afterwards and the tip's
    // superview could no longer be checked.
    auto tip = ListEmptyView::current();
    ASSERT_EQ(tip->superview(), content);

    stage.screen->removeNoDataTipImage();
    EXPECT_EQ(tip->superview(), nullptr);
    EXPECT_EQ(ListEmptyView::current(), nullptr);
    // Nothing left to remove is no fault.
    stage.screen->removeNoDataTipImage();
    EXPECT_EQ(ListEmptyView::current(), nullptr);
}
