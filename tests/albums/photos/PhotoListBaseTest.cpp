/*
 * Checks how photo records are grouped into day sections, how those days and row heights are
 * worked out, how the short-video list loads and opens its browser, and how the two delete bars
 * report taps. The grouping tests hand JSON to a small subclass and need no server. The video
 * tests run the real screen in a window: an answer is set on the fake server first, then the
 * action is fired, then the event loop is pumped until the pager is idle, and only then is the
 * list read. Request counts there run over the whole test.
 */
#include "albums/browser/PhotoBrowser.h"
#include "albums/PhotoDelPop.h"
#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/photos/ShortVideoViewController.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/support/ImageTools.h"

#include "core/StringUtil.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

// The two picture paths differ only in their letter, so a test can tell which one a screen used:
// id 33 gives album/p33.jpg as the url and album/t33.jpg as the logoUrl.
Json record(long long id, const std::string& createTime, int type = 0)
{
    return { { "id", id }, { "type", type }, { "url", "album/p" + std::to_string(id) + ".jpg" },
        { "logoUrl", "album/t" + std::to_string(id) + ".jpg" }, { "createTime", createTime } };
}

// Packs each section's day and count into one text, so that one comparison covers the days, their
// sizes and their order. Two records on 2016-05-03 become "2016-05-03x2". The number is the
// section's own itemCount, not the length of its contentList.
std::vector<std::string> days(const Json& sections)
{
    std::vector<std::string> result;
    for (const auto& section : sections)
        result.push_back(section["time"].get<std::string>() + "x" + std::to_string(section["itemCount"].get<int>()));
    return result;
}

// A base screen that only groups what a test hands it.
class GroupingScreen : public SchoolPhotoBaseViewController {
public:
    using SchoolPhotoBaseViewController::SchoolPhotoBaseViewController;
    // Cancels the pager instead of asking it for a page, so the only records in this screen are
    // those a test passes to sortZoneContentData.
    void loadPhotoData(const ListPager::Ask&) override { m_photoPager.cancel(); }
    void enterDeleteMode(bool on)
    {
        m_deleteMode = on;
        // Without this guard, index 0 of an empty list would name a section that does not exist.
        if (!m_zoneContentArr.empty())
            m_zoneContentArr[0]["check"] = true;
    }
};

TEST(PhotoListBase, GroupsConsecutiveRecordsOfOneDay)
{
    auto screen = std::make_shared<GroupingScreen>("44", "大一班");
    // Records 1 and 3 share a day but record 2 stands between them, so they stay in separate
    // sections: a record is compared with its neighbour, not with all the days so far.
    screen->sortZoneContentData(Json::array({ record(1, "2016-05-03 10:00:00"), record(2, "2016-05-02 09:00:00"), record(3, "2016-05-03 08:00:00") }), false);
    EXPECT_EQ(days(screen->zoneContentArr()), (std::vector<std::string> { "2016-05-03x1", "2016-05-02x1", "2016-05-03x1" }));
    // record() sets no "check", so the false found here was added by the grouping.
    EXPECT_EQ(screen->zoneContentArr()[0]["contentList"][0]["check"], false);

    // A page continuing the last day adds to its section; older records put first come first.
    screen->sortZoneContentData(Json::array({ record(4, "2016-05-03 07:00:00"), record(5, "2016-05-01 07:00:00") }), false);
    EXPECT_EQ(days(screen->zoneContentArr()), (std::vector<std::string> { "2016-05-03x1", "2016-05-02x1", "2016-05-03x2", "2016-05-01x1" }));
    // The flag true puts the page in front. Record 6 opens a new first day, and record 7 meets the
    // old first section at the seam and joins it, taking 2016-05-03 from one to two.
    screen->sortZoneContentData(Json::array({ record(6, "2016-05-04 07:00:00"), record(7, "2016-05-03 23:00:00") }), true);
    EXPECT_EQ(days(screen->zoneContentArr()).front(), "2016-05-04x1");
    EXPECT_EQ(days(screen->zoneContentArr())[1], "2016-05-03x2");
    // The flat list keeps every record handed in, 3 + 2 + 2, next to the sections that split them
    // by day.
    EXPECT_EQ(screen->zoneContentTempArr().size(), 7u);

    // A short creation time is its own day, read no further than it goes.
    const Json odd = SchoolPhotoBaseViewController::daySections(Json::array({ record(8, "2016-5"), record(9, "2016-5"), record(10, "") }));
    // Equal short texts still share a section, and an empty time makes a section with an empty
    // day, hence "x1" with nothing before the x.
    EXPECT_EQ(days(odd), (std::vector<std::string> { "2016-5x2", "x1" }));
    EXPECT_EQ(SchoolPhotoBaseViewController::dayText("2016-5", "2016-05-03"), "2016-5");
    EXPECT_EQ(SchoolPhotoBaseViewController::daySections(Json::array()).size(), 0u);
}

TEST(PhotoListBase, APageLeavesOutTheRecordsTheDaysHoldAlready)
{
    auto screen = std::make_shared<GroupingScreen>("44", "大一班");
    // Reads the flat list anew on each call, so the same helper shows the order after every page.
    auto ids = [&screen] {
        std::vector<long long> result;
        for (const auto& each : screen->zoneContentTempArr())
            result.push_back(each["id"].get<long long>());
        return result;
    };
    screen->sortZoneContentData(Json::array({ record(1, "2016-05-03 10:00:00"), record(2, "2016-05-03 09:00:00"), record(3, "2016-05-02 09:00:00") }), false);

    // The older page starts with the last record again (one was published in between).
    screen->sortZoneContentData(Json::array({ record(3, "2016-05-02 09:00:00"), record(4, "2016-05-02 08:00:00") }), false);
    // Record 3 is recognised by its id and dropped, while 4 joins its day: 2016-05-02 ends with
    // two records, where counting 3 again would give three.
    EXPECT_EQ(ids(), (std::vector<long long> { 1, 2, 3, 4 }));
    EXPECT_EQ(days(screen->zoneContentArr()), (std::vector<std::string> { "2016-05-03x2", "2016-05-02x2" }));

    // Newer records put first bring a held one along: it stays where it was.
    screen->sortZoneContentData(Json::array({ record(5, "2016-05-04 07:00:00"), record(1, "2016-05-03 10:00:00") }), true);
    EXPECT_EQ(ids(), (std::vector<long long> { 5, 1, 2, 3, 4 }));
    EXPECT_EQ(days(screen->zoneContentArr()), (std::vector<std::string> { "2016-05-04x1", "2016-05-03x2", "2016-05-02x2" }));
}

TEST(PhotoListBase, DayTexts)
{
    struct Case {
        const char* day;
        const char* text;
    };
    // Today is passed in as the second argument, so the results don't depend on the clock. The
    // date form starts two days back, drops leading zeros, and adds the year only when it differs
    // from today's: 2015-12-31 gets one, 2016-01-05 doesn't.
    for (const Case& c : std::vector<Case> { { "2016-05-03", "今天" }, { "2016-05-02", "昨天" }, { "2016-05-01", "5月1日" }, { "2016-01-05", "1月5日" },
             { "2015-12-31", "2015年12月31日" }, { "2015-05-03", "2015年5月3日" } })
        EXPECT_EQ(SchoolPhotoBaseViewController::dayText(c.day, "2016-05-03"), c.text) << c.day;
}

TEST(PhotoListBase, RowHeightsByScreenWidth)
{
    test::ScreenEnvironment env;
    struct Case {
        double width;
        int side;
        double pitch;
    };
    // The sides agree with (width - 30) / 3 cut to a whole number: 290 / 3 gives 96, 345 / 3 gives
    // 115 and 384 / 3 gives 128. The pitch of a row is the side plus 6.
    for (const Case& c : std::vector<Case> { { 320, 96, 102 }, { 375, 115, 121 }, { 414, 128, 134 } }) {
        Screen::main().setSize({ c.width, 667 });
        EXPECT_EQ(SchoolPhotoCell::itemSide(), c.side);
        // An empty row has no height at all, not even the 14 that is added once below whatever the
        // number of lines.
        EXPECT_EQ(SchoolPhotoCell::caculateCellHeightWithData(Json::array()), 0);
        EXPECT_EQ(SchoolPhotoCell::caculateCellHeightWithData(Json::array({ 1, 2, 3 })), c.pitch + 14) << c.width;
        // A fourth item starts a second line of three: at width 320 the height goes from 102 + 14
        // = 116 to 204 + 14 = 218. Only the number of items counts, so plain integers serve as
        // records.
        EXPECT_EQ(SchoolPhotoCell::caculateCellHeightWithData(Json::array({ 1, 2, 3, 4 })), 2 * c.pitch + 14) << c.width;
    }
}

class ShortVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the server doesn't start, this leaves SetUp, and GoogleTest skips the test body but
        // still runs TearDown, which therefore has to cope with an empty base.
        ASSERT_TRUE(server.start());
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher();
        root = std::make_shared<ViewController>();
        navigation = std::make_shared<BaseUINavigationController>(root);
        window = env.showWindow(navigation);
    }
    void TearDown() override
    {
        // The empty view is reached through a static, so it is taken down here rather than carried
        // into the next test. The base goes before the server it was built on.
        ListEmptyView::dismiss();
        base.reset();
        server.stop();
    }
    // Sets the answer for the page requests that follow, so it has to be called before the action
    // that sends one. A result of 0 marks success.
    void answerPage(const Json& records) { server.answer("GET", "album.do?albumPhotoList", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", records } })); }
    // The first page request goes out from here, so its answer must be set beforehand. Idle does
    // not mean that the page has come: callers still wait for it.
    std::shared_ptr<ShortVideoViewController> open()
    {
        auto list = std::make_shared<ShortVideoViewController>("44", "大一班");
        navigation->pushViewController(list, false);
        env.runUntilIdle();
        return list;
    }
    // Counts requests that reached the server since the test began, not answers the list has taken
    // in. Tests that read the list therefore also wait for the pager to stop loading.
    bool waitForPages(std::size_t count)
    {
        return env.runUntil([&] { return server.requestsTo("GET", "album.do?albumPhotoList").size() >= count; }, seconds(20));
    }

    // Members are destroyed in reverse order, so the window and the controllers go before the
    // server and this environment.
    test::ScreenEnvironment env;
    FakeSchoolServer server;
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
};

TEST_F(ShortVideoTest, ATapOnTheThirdVideoOpensTheBrowserThereAndMarksTheAlbumSeen)
{
    answerPage(Json::array({ record(31, "2016-05-03 10:00:00", 1), record(32, "2016-05-02 10:00:00", 1), record(33, "2016-04-01 10:00:00", 1) }));
    auto list = open();
    ASSERT_TRUE(waitForPages(1));
    ASSERT_TRUE(env.runUntil([&] { return !list->photoPager().isLoading(); }, seconds(20)));
    // The list asks with type 2, although the records that come back carry type 1.
    EXPECT_EQ(server.requestsTo("GET", "album.do?albumPhotoList")[0].queryValue("type"), "2");
    ASSERT_EQ(list->photoTable()->numberOfSections(), 1);
    EXPECT_EQ(list->zoneContentArr()[0]["itemCount"], 3) << "one section for every video, whatever its day";
    EXPECT_EQ(list->photoPager().nextPage(), 2);
    ViewRenderer::writePng(*window, test::drawingPath("albumq/short-videos.png"), 2);

    // All videos share one table row, and the collection view inside it holds them as items, so
    // item 2 is the third record, id 33.
    auto cell = std::dynamic_pointer_cast<SchoolPhotoCell>(list->photoTable()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    cell->photoCollect()->tapItemAtIndexPath(IndexPath::forItem(2, 0));
    env.runUntilIdle();
    // The browser may be presented by the list or by the navigation controller, so both are asked.
    auto browser = std::dynamic_pointer_cast<PhotoBrowser>(list->presentedViewController() ? list->presentedViewController()
                                                                                         : navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 2);
    EXPECT_EQ(browser->photos().at(2).url, UserInfo::getImgUrl("album/t33.jpg")) << "a video shows its cover";
    EXPECT_EQ(browser->selectId(), "44");
    // The mark is the creation time of the first record, 31, not that of the tapped 33, kept under
    // "album" plus the album id.
    EXPECT_EQ(UserInfo::sharedUserInfo()->albumDic()["album44"], "2016-05-03 10:00:00");

    // The seen mark is in the user defaults' file as "albumInfo".
    UserDefaults::standard().synchronize();
    // The defaults are written out first because plistutil, which must be installed, reads the
    // file and not the values in memory.
    const std::string command = "plistutil -i '" + UserDefaults::standardPath().string() + "' -f xml -o -";
    const std::string xml = test::runCommand(command);
    EXPECT_NE(xml.find("<key>albumInfo</key>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<key>album44</key>"), std::string::npos);
    EXPECT_NE(xml.find("2016-05-03 10:00:00"), std::string::npos);
}

TEST_F(ShortVideoTest, EmptyFirstPageLaterPagesAndFailures)
{
    answerPage(Json::array());
    auto list = open();
    ASSERT_TRUE(waitForPages(1));
    ASSERT_TRUE(env.runUntil([&] { return ListEmptyView::current() != nullptr; }, seconds(20)));
    EXPECT_EQ(ListEmptyView::current()->superview(), list->view());
    EXPECT_FALSE(list->photoPager().isLoading());

    // Pull down after videos were added: the fresh first page replaces the list.
    answerPage(Json::array({ record(31, "2016-05-03 10:00:00", 1) }));
    list->tableHeaderRefresh();
    ASSERT_TRUE(env.runUntil([&] { return list->zoneContentTempArr().size() == 1 && !list->photoPager().isLoading(); }, seconds(20)))
        << server.requestsTo("GET", "album.do?albumPhotoList").size() << list->zoneContentTempArr().dump() << list->photoPager().isLoading();
    EXPECT_FALSE(ListEmptyView::current() && ListEmptyView::current()->superview());
    // Record 31 comes again beside the new 30, so adding this answer to the held list without care
    // would give three.
    answerPage(Json::array({ record(31, "2016-05-03 10:00:00", 1), record(30, "2016-05-01 10:00:00", 1) }));
    list->tableHeaderRefresh();
    ASSERT_TRUE(env.runUntil([&] { return list->zoneContentTempArr().size() == 2 && !list->photoPager().isLoading(); }, seconds(20)));
    EXPECT_EQ(list->zoneContentArr()[0]["itemCount"], 2) << "nothing listed twice";

    // Pull up past the end: the toast, the list kept.
    answerPage(Json::array());
    list->tableFooterLoad();
    // This wait works only because no toast has appeared earlier in the test. The next one must
    // compare the text, as the list of toasts is no longer empty by then.
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(20)));
    EXPECT_EQ(env.toasts.back(), "没有更多数据啦");
    EXPECT_EQ(list->zoneContentArr()[0]["itemCount"], 2);

    // A refused page shows its text; a transport failure lets the list load again.
    server.answer("GET", "album.do?albumPhotoList", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "相册不存在" } }));
    list->tableFooterLoad();
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == "相册不存在"; }, seconds(20)));
    EXPECT_FALSE(list->photoPager().isLoading());
    // With the server gone the next request fails in transport. TearDown calls stop() a second
    // time after this test.
    server.stop();
    list->tableFooterLoad();
    ASSERT_TRUE(env.runUntil([&] { return !list->photoPager().isLoading(); }, seconds(20)));
    EXPECT_FALSE(list->photoTable()->isFooterRefreshing());
    EXPECT_EQ(list->zoneContentArr()[0]["itemCount"], 2);
}

}
}

namespace vorlo {
namespace {

// Serves as delegate of both bars and keeps the calls in one list, so a single comparison shows
// which methods were reached and in what order.
struct RecordingDelBars : PhotoDelPopDelegrate, PhotoDelPopConfirmDelegrate {
    void cancelClick() override { calls.push_back("cancel"); }
    void delClick() override { calls.push_back("del"); }
    void cancelConfirmClick() override { calls.push_back("cancelConfirm"); }
    void delConfirmClick() override { calls.push_back("delConfirm"); }
    std::vector<std::string> calls;
};

TEST(PhotoDelPops, GeometryAtThreeTwentyAndForwarding)
{
    test::ScreenEnvironment env({ 320, 568 });
    auto bar = PhotoDelPop::initWithCoder({ 0, 0, 320, 55 });
    auto confirm = PhotoDelConfirmPop::initWithCoder({ 0, 0, 320, 140 });
    // The numbers fill the 320 by 55 bar: the title ends at 180, the button runs from 190 to 310,
    // and 10 is left at the right edge as well as above and below.
    EXPECT_EQ(bar->delButton()->frame(), (Rect { 190, 10, 120, 35 }));
    EXPECT_EQ(bar->title()->frame(), (Rect { 20, 10, 160, 35 }));
    // The two buttons split the 320 in half, with the divider where they meet.
    EXPECT_EQ(confirm->delButton()->frame().width(), 160);
    EXPECT_EQ(confirm->cancelButton()->frame().width(), 160);
    EXPECT_EQ(confirm->divider()->frame().x(), 160);
    // No delegate: the taps do nothing.
    bar->delButton()->sendActions(ControlEvent::TouchUpInside);
    confirm->cancelButton()->sendActions(ControlEvent::TouchUpInside);
    auto holder = std::make_shared<RecordingDelBars>();
    bar->setDelegrate(holder);
    confirm->setDelegrate(holder);
    bar->delButton()->sendActions(ControlEvent::TouchUpInside);
    // The bar's cancel is called directly; the other three calls come through button actions.
    bar->cancelClick();
    confirm->delButton()->sendActions(ControlEvent::TouchUpInside);
    confirm->cancelButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(holder->calls, (std::vector<std::string> { "del", "cancel", "delConfirm", "cancelConfirm" }));
}

}
}
