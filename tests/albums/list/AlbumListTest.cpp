/*
 * Drives the real album list screen in a test window against a scripted school server, and checks
 * what it shows, which requests it sends and what it leaves in its local cache. The fixture signs
 * a teacher in, installs the features over recording screen doubles and scripts default answers. A
 * test then changes answers, pushes the list, runs the environment until a condition holds, and
 * reads cells, requests and toasts. Answers have to be scripted before the screen asks for them,
 * and a stalled answer stays out until releaseStalls(), which is how the tests put late answers in
 * a chosen order. The layout test and the installation test run without the fixture.
 */
#include "albums/list/AddAlbumView.h"
#include "albums/list/AlbumCell.h"
#include "albums/list/AlbumListViewController.h"
#include "albums/photos/PhotoListViewController.h"
#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/SelectAlbumViewController.h"
#include "core/network/BaseService.h"
#include "core/network/NetworkActivityIndicator.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "core/stores/DataManager.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "tests/support/ImageTools.h"

#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/DialogBoxView.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;

// The photo count is twice the id, so album 12 must show 24 photos and a cell holding another
// album's count is noticed. A null lastPhotoTime leaves the key out altogether, while an empty
// string is stored, which lets the new-photo test tell the two inputs apart.
Json album(long long id, const std::string& name, const Json& lastPhotoTime = nullptr)
{
    Json record = { { "id", id }, { "name", name }, { "createId", 7 }, { "createName", "王老师" }, { "createTime", "2016-05-01 09:00:00" },
        { "logo", "album/logo" + std::to_string(id) + ".jpg" }, { "photoNumber", id * 2 }, { "schoolId", 3 }, { "receiverClass", "5" } };
    if (!lastPhotoTime.is_null())
        record["lastPhotoTime"] = lastPhotoTime;
    return record;
}

// Result 0 stands for success, and the tests pass 1 for a refusal. The failure text is there in
// both cases, so a toast with it shows that the screen looked at the result and not merely at the
// presence of the text.
Json envelope(const Json& info, int result = 0) { return { { "result", result }, { "resultInfo", info }, { "failInfo", "服务器拒绝" } }; }

// The default of 20 photos makes the two user types distinguishable: the teacher's row adds ten
// and shows 30, the parent's row shows 20. The order number is built from the id, so album 109
// carries NO109.
Json customAlbum(int id, int status, int photoNum = 20)
{
    return { { "albumId", id }, { "albumName", "定制" + std::to_string(id) }, { "status", status }, { "photoNum", photoNum },
        { "albumLogoUrl", "custom/" + std::to_string(id) + ".jpg" }, { "customerName", "李妈妈" }, { "customTime", "2016-05-01 10:00:00" },
        { "packageName", "成长册" }, { "teacherPrice", 88.5 }, { "customDesc", "请多拍户外活动" }, { "orderNo", "NO" + std::to_string(id) },
        { "imageLogoUrl", "logo/mom.jpg" } };
}

// Searches depth first, beginning with the root itself, and returns the first view of the type or
// null when there is none. The root must not be null, because its subviews are read as soon as the
// cast fails.
template<class T>
std::shared_ptr<T> findView(const std::shared_ptr<View>& root)
{
    if (auto found = std::dynamic_pointer_cast<T>(root))
        return found;
    for (const auto& child : root->subviews())
        if (auto found = findView<T>(child))
            return found;
    return nullptr;
}

// Records the screens the album list opens through the registry, with what they were made with.
struct OpenedScreens {
    // Openings are kept in order, so a test can count them and read each name with its values.
    // Only the latest full arguments are kept beside them, as a copy, because a typed record such
    // as the custom album does not show in the JSON values.
    std::vector<std::pair<std::string, Json>> opened;
    std::shared_ptr<ScreenArgs> lastArgs;

    void registerDouble(const std::string& name)
    {
        // The factory captures this object by pointer, so the registry must not use it after the
        // fixture is gone. TearDown resets the seams while the member still exists.
        AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
            opened.emplace_back(name, args.values);
            lastArgs = std::make_shared<ScreenArgs>(args);
            return std::make_shared<ViewController>();
        });
    }
};

// Each test gets a new environment, window and navigation stack, with an empty root screen under
// the list so that going back has somewhere to land. The server alone is shared between tests,
// which is why it is cleared on both sides of a test.
class AlbumListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An earlier test's scripts and recorded requests would otherwise answer or be counted in
        // this one, since the server object outlives the fixture.
        server.clearScripts();
        server.clearRequests();
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher("album:info:upload,album:info:add,album:info:del");
        app = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(app);
        // The doubles are registered before the features are installed, because installation keeps
        // a screen that is already registered. In the reverse order the real screens would be
        // there first.
        for (const char* name : { "AddAlbumViewController", "ApplyHistoryViewController", "AlbumProductViewController", "PhotoListViewController" })
            screens.registerDouble(name);
        installFeatures(AppSeams::shared());
        DataManager::initDatabase();
        // The default scene has both tabs, one page of three albums and no custom album. Only
        // album 11 has a last photo time, so it is the one row that can carry the new-photo mark.
        answerTab({ { "isView", 1 }, { "isDone", 0 } });
        answerAlbumPages({ { album(11, "大一班", "2016-05-03 10:00:00"), album(12, "大二班"), album(13, "小班") } });
        answerCustom(Json::array());
        root = std::make_shared<ViewController>();
        navigation = std::make_shared<BaseUINavigationController>(root);
        window = env.showWindow(navigation);
    }
    // Work still under way is ended first, then the screen is given up, and only then are the
    // delegate, the seams and the server base removed, so that late answers do not meet a
    // half-dismantled scene.
    void TearDown() override
    {
        if (auto queue = ImageUploadManager::current())
            queue->removeAllTask();
        // Held answers are let go before the wait below. A stalled upload keeps the network
        // indicator on, and the wait would then last its full ten seconds.
        server.releaseStalls();
        if (list)
            list->cakanBgViewClick();
        env.runUntil([] { return !NetworkActivityIndicator::isVisible(); }, seconds(10));
        list.reset();
        // The empty view is reached through its class and not through the list, so it is dismissed
        // separately, or the next test could find it as the current one.
        ListEmptyView::dismiss();
        Application::shared().setDelegate(nullptr);
        AppSeams::reset();
        base.reset();
        server.clearScripts();
    }

    void answerTab(const Json& info) { server.answer("POST", "app/customAlbum/isViewPrivateXCtab", Answer::envelope(envelope(info))); }
    // Page n (from 1) of "album.do?list" answers pages[n − 1]; later pages are empty.
    void answerAlbumPages(std::vector<Json> pages, bool stall = false)
    {
        // The pages are captured by value, because the handler goes on answering after this method
        // has returned. Only page 1 can be stalled. The lower bound on the page number keeps page
        // 0 from turning into a huge index in the subtraction.
        server.respond("GET", "album.do?list", [pages, stall](const FakeSchoolServer::Request& request) {
            const std::size_t page = std::stoul(request.queryValue("page").value_or("1"));
            Answer answer = Answer::envelope(envelope(page >= 1 && page <= pages.size() ? pages[page - 1] : Json::array()));
            answer.stall = stall && page == 1;
            return answer;
        });
    }
    // The number in the path follows the user type: 1 for the teacher, 0 for the parent. The
    // counts differ on purpose, 2, 1 and 0 against 9, 9 and 9, so the teacher's summary text
    // proves that the teacher's query was the one used.
    void answerCustom(const Json& albums)
    {
        server.answer("POST", "app/customAlbum/album/1/query", Answer::envelope(envelope(
            { { "inProgressNum", 2 }, { "isCompletedNum", 1 }, { "isRejectNum", 0 }, { "albums", albums } })));
        server.answer("POST", "app/customAlbum/album/0/query", Answer::envelope(envelope(
            { { "inProgressNum", 9 }, { "isCompletedNum", 9 }, { "isRejectNum", 9 }, { "albums", albums } })));
    }
    // Here the page number arrives in the JSON body as currentPage, not in the query string as it
    // does for the class albums. A page past the last one gets an empty array, and with no pages
    // at all even page 1 is empty.
    void answerDeletable(std::vector<Json> pages)
    {
        server.respond("POST", "app/album/canUploadAlbum", [pages](const FakeSchoolServer::Request& request) {
            const long long page = json::integerValue(request.json(), "currentPage");
            return Answer::envelope(envelope(page >= 1 && static_cast<std::size_t>(page) <= pages.size() ? pages[page - 1] : Json::array()));
        });
    }

    // Makes the list through the registry, the way other screens reach it, so the features must be
    // installed by then. It does not wait for an answer, which leaves room for tests that look at
    // cached rows or hold the first page.
    void push()
    {
        list = std::dynamic_pointer_cast<AlbumListViewController>(AppSeams::shared().screens.make("AlbumListViewController", ScreenArgs()));
        ASSERT_TRUE(list);
        navigation->pushViewController(list, false);
    }
    // Pushes the list and waits for its first page.
    void open(std::size_t expected = 3)
    {
        push();
        // The row count alone would not do: rows from the cache can already give the expected
        // number before the server has answered. The pager moves on to page 2 only when page 1 has
        // been taken in.
        ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == expected && list->albumPager().nextPage() == 2 && idle(); }, seconds(20)));
    }
    // Looks at the indicator and nothing else. A test that must know that no request is left also
    // asks the shared client for its in-flight count.
    static bool idle() { return !NetworkActivityIndicator::isVisible(); }
    bool waitIdle() { return env.runUntil([] { return idle(); }, seconds(20)); }
    // Counts since the last clearRequests(). Tests take this number before an action and wait for
    // it to grow, so a request from an earlier step cannot end the wait too soon.
    std::size_t requests(const std::string& method, const std::string& target) const { return server.requestsTo(method, target).size(); }
    // The grid is laid out first so that the cell reflects the latest data. The result is null
    // when the grid has no AlbumCell at that place.
    std::shared_ptr<AlbumCell> cell(int item)
    {
        list->albumList()->layoutIfNeeded();
        return std::dynamic_pointer_cast<AlbumCell>(list->albumList()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    }
    // Reads the names from the cells and not from the list's data, so the two spaces that make
    // room for the new-photo mark are part of the result.
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        for (int i = 0, n = list->albumList()->numberOfItemsInSection(0); i < n; ++i)
            shown.push_back(cell(i)->title->titleForState(ControlState::Normal));
        return shown;
    }
    std::shared_ptr<VorloPopView> menu() { return findView<VorloPopView>(window); }
    // Taps the menu's entry; the menu answers once it has closed.
    void choose(std::size_t index)
    {
        // The index counts the entries that the user's rights allow, not a fixed set. With both
        // rights deletion is entry 1, with the deletion right alone it is entry 0, and an index
        // past the end throws.
        auto pop = menu();
        ASSERT_TRUE(pop);
        pop->itemArr().at(index)->sendActions(ControlEvent::TouchUpInside);
        // One simulated second lets the menu finish closing. Callers rely on that, since the
        // chosen action runs only afterwards.
        env.advanceBy(seconds(1));
        EXPECT_FALSE(menu());
    }
    // Writes a picture for a person to look at and compares nothing, so a changed drawing does not
    // make a test fail. Pending work and layout are finished first so that the picture shows a
    // settled screen.
    void snapshot(const std::string& name)
    {
        env.runUntilIdle();
        list->albumList()->layoutIfNeeded();
        ViewRenderer::writePng(*window, test::drawingPath("albumlist/" + name + ".png"), 2);
    }
    std::shared_ptr<PopDialogView> card() { return findView<PopDialogView>(window); }
    // Reads the cache through the command-line tool, independently of DataManager, so a mistake in
    // the code that writes and reads the cache cannot hide itself. Rows come back as lines with a
    // bar between columns.
    std::string sqlite(const std::string& sql)
    {
        const auto script = env.root() / "query.sql";
        // The SQL goes through a file so that quotes in it need no escaping for the shell. The
        // unnamed stream is closed at the end of this statement, so the text is on disk before the
        // command runs.
        std::ofstream(script) << sql << "\n";
        return test::runCommand("sqlite3 -batch -noheader -separator '|' '" + DataManager::databasePath() + "' < '" + script.string() + "'");
    }

    // Declared first and therefore destroyed last, after the window, the navigation stack and the
    // list that live in it.
    test::ScreenEnvironment env;
    FakeSchoolServer& server = test::sharedAlbumServer();
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<AppDelegate> app;
    OpenedScreens screens;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
    // Keeps the screen alive after it has been popped. Tests that open the list several times
    // reset it, so that the old screen can go before the next one is made.
    std::shared_ptr<AlbumListViewController> list;
};

TEST_F(AlbumListTest, CachedRowsShowFirstThenThePageReplacesGridAndCache)
{
    // The rows are stored for user 7, the signed-in teacher. Their ids 1 and 2 do not occur in the
    // server's page, so a row left over from the cache would show up below.
    DataManager::insertAlbumData(Json::array({ album(1, "旧相册甲"), album(2, "旧相册乙") }), 7);
    answerAlbumPages({ { album(11, "大一班", "2016-05-03 10:00:00"), album(12, "大二班"), album(13, "小班") } }, true);
    push();
    ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == 2; }, seconds(20))) << "the cache shows before the server answers";
    EXPECT_EQ(server.requests().at(0).path, "/app/customAlbum/isViewPrivateXCtab") << "the tab question goes first";
    const Json tab = server.requests().at(0).json();
    EXPECT_EQ(tab["userId"], 7);
    EXPECT_EQ(tab["schoolId"], 3);
    EXPECT_EQ(names(), (std::vector<std::string> { "旧相册甲", "旧相册乙" }));
    // Cached rows do not count as a page: the pager still asks for page 1, and that answer then
    // replaces them instead of being added after them.
    EXPECT_EQ(list->albumPager().nextPage(), 1);
    snapshot("list-cached");

    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == 3 && idle(); }, seconds(20)));
    EXPECT_EQ(names(), (std::vector<std::string> { "  大一班", "大二班", "小班" })) << "a new photo puts two spaces before the name";
    EXPECT_TRUE(cell(0)->title->imageForState(ControlState::Normal));
    EXPECT_FALSE(cell(1)->title->imageForState(ControlState::Normal));
    EXPECT_EQ(cell(1)->readNum->text(), "共24张");
    // Albums 1 and 2 have gone from the table, so the page replaced the cached rows. The last two
    // columns show that the user and the school are stored with each album.
    EXPECT_EQ(sqlite("select albumId, name, userId, schoolId from album_info order by albumId;"),
        "11|大一班|7|3\n12|大二班|7|3\n13|小班|7|3\n");
    const auto page = server.requestsTo("GET", "album.do?list").at(0);
    EXPECT_EQ(page.queryValue("page"), "1");
    EXPECT_EQ(page.queryValue("schoolId"), "3");

    // A name edited on the album's photo screen shows at once.
    UserInfo::sharedUserInfo()->albumVisibleClassDic()["albumName12"] = "改过的名字";
    // Called directly in place of a return from the photo screen. The name is looked up by album
    // id, so the entry for album 12 changes the second row without a new request being awaited.
    list->viewWillAppear(false);
    EXPECT_EQ(names().at(1), "改过的名字");
    snapshot("list");

    // A tap opens the album's photos with the edited classes, else the record's.
    UserInfo::sharedUserInfo()->albumVisibleClassDic()["receiverClass12"] = "5,6";
    list->didSelectItemAtIndexPath(*list->albumList(), IndexPath::forItem(1, 0));
    // This screen is not among the fixture's doubles, so the real one opens and can be asked what
    // it was given.
    auto photos = std::dynamic_pointer_cast<SchoolPhotoListViewController>(navigation->topViewController());
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->selectId(), "12");
    EXPECT_EQ(photos->selectName(), "改过的名字");
    // The record itself says class 5 only, so the value with class 6 can have come only from the
    // edited entry.
    EXPECT_EQ(photos->classIds(), std::optional<std::string>("5,6"));
}

TEST(AlbumCell, TheLayoutFileFollowsTheScreenWidthAndFitsTheGridItem)
{
    // Width 374 is one below the step to the next layout, so the cases cover both sides of that
    // limit as well as the common widths.
    struct Case {
        double width;
        const char* file;
    } cases[] = { { 320, "album_item" }, { 374, "album_item" }, { 375, "album_item_6" }, { 414, "album_item_6p" } };
    test::ScreenEnvironment env;
    AlbumCell::registerLayouts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Screen::main().setSize({ c.width, 667 });
        EXPECT_EQ(AlbumCell::layoutFileName(c.width), c.file);
        auto cell = AlbumCell::create({});
        ASSERT_TRUE(cell && cell->photo && cell->checkBox && cell->agreeBt);
        // Two columns share the width less 30. At 375 this gives 172.5 for the cover and 232.5 for
        // the cell, which is 60 taller than the cover.
        const double side = (c.width - 30) / 2;
        // The file chosen at 374 is the one that fits width 320, where the side is 145, while the
        // formula gives 172 here. Only the choice of file and the hidden parts are checked at this
        // width.
        if (c.width != 374) {
            EXPECT_DOUBLE_EQ(cell->photo->frame().width(), side) << "the cover is the grid item's width";
            EXPECT_DOUBLE_EQ(cell->frame().height(), side + 60);
        }
        EXPECT_TRUE(cell->checkBox->isHidden());
        EXPECT_TRUE(cell->stateLabel->isHidden());
        EXPECT_LE(cell->readNum->frame().maxY(), cell->frame().height());
    }
}

TEST_F(AlbumListTest, TheNewPhotoMarkFollowsTheLastSeenTime)
{
    // Only a photo time later than the time last seen gives a mark: an equal time does not, and
    // neither does an absent or empty photo time. With a photo time but no seen time, the album
    // counts as new.
    struct Case {
        Json lastPhotoTime;
        Json seen;
        bool marked;
    } cases[] = {
        { "2016-05-03 10:00:00", nullptr, true },
        { "2016-05-03 10:00:00", "2016-05-02 08:00:00", true },
        { "2016-05-03 10:00:00", "2016-05-03 10:00:00", false },
        { "2016-05-03 10:00:00", "2016-05-04 08:00:00", false },
        { nullptr, nullptr, false },
        { "", nullptr, false },
    };
    for (const Case& c : cases) {
        auto& seen = UserInfo::sharedUserInfo()->albumDic();
        // The entry of the case before is removed first, and a null seen time leaves it out
        // instead of storing null, so the case really tests an album that was never opened.
        seen.erase("album11");
        if (!c.seen.is_null())
            seen["album11"] = c.seen;
        EXPECT_EQ(AlbumListViewController::hasNewPhoto(album(11, "大一班", c.lastPhotoTime)), c.marked) << c.lastPhotoTime << " " << c.seen;
    }
}

TEST_F(AlbumListTest, TabVisibilityPlacesTheSearchBarAndGrid)
{
    // The tab strip is 50 high and the search bar 44, so the grid starts at 94 with tabs and at 44
    // without. An answer without isDone leaves the field at -1, and an answer that is no object is
    // treated as one without tabs.
    struct Case {
        Json info;
        bool tabs;
        double barY;
        double gridY;
        int isDone;
    } cases[] = {
        { { { "isView", 1 }, { "isDone", 0 } }, true, 50, 94, 0 },
        { { { "isView", 1 } }, true, 50, 94, -1 },
        { Json::object(), false, 0, 44, -1 },
        { "not an object", false, 0, 44, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.dump());
        // Without this the custom query of the case before would be counted too, and the check for
        // exactly one query below would fail from the second case on.
        server.clearRequests();
        answerTab(c.info);
        open();
        EXPECT_EQ(bool(list->bt1()), c.tabs);
        if (c.tabs) {
            EXPECT_EQ(list->bt1()->titleForState(ControlState::Normal), "幼儿园相册");
            EXPECT_EQ(list->bt2()->frame(), (Rect { 187.5, 0, 187.5, 50 }));
        }
        EXPECT_EQ(list->searchbar()->frame(), (Rect { 0, c.barY, 375, 44 }));
        EXPECT_EQ(list->albumList()->frame(), (Rect { 0, c.gridY, 375, 603 }));
        EXPECT_EQ(list->isDone(), c.isDone);
        const auto custom = server.requestsTo("POST", "app/customAlbum/album/1/query");
        ASSERT_EQ(custom.size(), 1u);
        // The query carries isDone only when the tab answer gave 0. At -1 it must be left out,
        // since the school has said nothing about it.
        EXPECT_EQ(custom[0].body.find("isDone=0") != std::string::npos, c.isDone == 0);
        // The list asks about the tabs when it is opened, so each case needs a new one: the old
        // screen is popped and released before the next answer is scripted.
        navigation->popViewController(false);
        list.reset();
    }
}

TEST_F(AlbumListTest, ManageMenuFollowsTheRights)
{
    // The upload right brings no menu entry, so a teacher who has it alone gets no visible manage
    // button. With both rights, creation comes before deletion, an order on which the indexes
    // given to choose() depend.
    struct Case {
        std::string permission;
        std::vector<std::string> entries;
    } cases[] = {
        { "album:info:add", { "新建相册" } },
        { "album:info:del", { "批量删除相册" } },
        { "album:info:add,album:info:del", { "新建相册", "批量删除相册" } },
        { "album:info:upload", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permission);
        test::signInTeacher(c.permission);
        open();
        if (c.entries.empty()) {
            // A button that was never made and one that is hidden are equally acceptable, so a
            // later change between the two does not break this case.
            EXPECT_TRUE(!list->rightBtn() || list->rightBtn()->isHidden());
        } else {
            ASSERT_TRUE(list->rightBtn() && !list->rightBtn()->isHidden());
            list->rightBtn()->sendActions(ControlEvent::TouchUpInside);
            auto pop = menu();
            ASSERT_TRUE(pop);
            std::vector<std::string> titles;
            for (const auto& item : pop->itemArr())
                titles.push_back(item->titleForState(ControlState::Normal));
            EXPECT_EQ(titles, c.entries);
            // The menu is closed without a choice and given a second to leave, so that it is not
            // found again in the next case.
            pop->dismiss();
            env.advanceBy(seconds(1));
        }
        navigation->popViewController(false);
        list.reset();
    }
}

TEST_F(AlbumListTest, DeleteModeFlagsAlbumsOnDisplayAndSendsTheirIdsInOrder)
{
    // The first page has two albums and the second has one, so a length of three means that the
    // second page was added to the first and did not replace it.
    answerDeletable({ Json::array({ album(21, "甲"), album(22, "乙") }), Json::array({ album(23, "丙") }) });
    open();
    list->manageBtnClickAction();
    choose(1);
    ASSERT_TRUE(env.runUntil([&] { return list->isDelMode() && idle(); }, seconds(20)));
    EXPECT_EQ(server.requestsTo("POST", "app/album/canUploadAlbum").at(0).json()["currentPage"], 1);
    EXPECT_EQ(list->albumCount().size(), 2u);
    EXPECT_FALSE(cell(0)->checkBox->isHidden());
    EXPECT_FALSE(cell(0)->maskView->isHidden());
    // In delete mode the manage button turns into a cancel button. Its picture is the sign used
    // here and below for whether the mode is on.
    EXPECT_EQ(list->rightBtn()->backgroundImageForState(ControlState::Normal), Image::imageNamed("album-cancel"));

    // The next page must extend the flags together with the albums, because the two lists are
    // matched by position.
    list->footerRefreshing();
    ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == 3 && idle(); }, seconds(20)));
    EXPECT_EQ(list->albumCheck(), (std::vector<bool> { false, false, false }));
    // The third album by its check box, the first by a tap on the cell.
    cell(2)->checkBox->boxClick();
    list->didSelectItemAtIndexPath(*list->albumList(), IndexPath::forItem(0, 0));
    EXPECT_EQ(list->albumCheck(), (std::vector<bool> { true, false, true }));
    EXPECT_FALSE(list->delPop()->isHidden());
    EXPECT_EQ(list->delPop()->title()->text(), "已选择2个相册");
    snapshot("delete-mode");

    // A refusal keeps the mode and the flags.
    server.answer("GET", "album.do?delete", Answer::envelope(envelope(nullptr, 1)));
    list->delClick();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->alertContentLabel()->text(), "确定删除2个相册？");
    card()->rightBtnClicked();
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == "服务器拒绝"; }, seconds(20)));
    // The ids follow the order on the screen and not the order of choosing: album 23 was flagged
    // first, yet 21 leads.
    EXPECT_EQ(server.requestsTo("GET", "album.do?delete").at(0).queryValue("albumIds"), "21,23");
    EXPECT_TRUE(list->isDelMode());

    // A pull-down reloads the deletable albums and stays in the mode, with no flag left.
    const std::size_t before = requests("POST", "app/album/canUploadAlbum");
    list->headerRefreshing();
    // The request count is part of the condition because it proves that the reload went out. The
    // length then falls from three to two, which is page 1 alone.
    ASSERT_TRUE(env.runUntil([&] { return requests("POST", "app/album/canUploadAlbum") > before && list->albumCount().size() == 2 && idle(); }, seconds(20)));
    EXPECT_TRUE(list->isDelMode());
    EXPECT_EQ(list->albumCheck(), (std::vector<bool> { false, false }));
    EXPECT_EQ(list->rightBtn()->backgroundImageForState(ControlState::Normal), Image::imageNamed("album-cancel"));

    // Nothing flagged: nothing sent.
    list->delClick();
    EXPECT_EQ(env.toasts.back(), "请选中相册");

    // A deletion of one album sends that id alone; success leaves the mode and reloads, without a toast.
    server.answer("GET", "album.do?delete", Answer::envelope(envelope(nullptr)));
    // Flags by position: index 1 in the reloaded list is album 22, while 21 and 23 from the
    // earlier choice are no longer flagged.
    list->checkedChange(true, 1);
    const std::size_t toasts = env.toasts.size();
    const std::size_t pages = requests("GET", "album.do?list");
    // Confirms directly without the card, so the toast count taken above covers nothing but the
    // deletion and the reload.
    list->delConfirmClick();
    // Three rows are the class albums of the default answer. Together with the mode being off,
    // this tells the reloaded list from the two deletable albums shown before.
    ASSERT_TRUE(env.runUntil([&] { return requests("GET", "album.do?list") > pages && !list->isDelMode() && list->albumCount().size() == 3 && idle(); },
        seconds(20)));
    EXPECT_EQ(server.requestsTo("GET", "album.do?delete").back().queryValue("albumIds"), "22");
    EXPECT_EQ(env.toasts.size(), toasts);
    EXPECT_EQ(list->rightBtn()->backgroundImageForState(ControlState::Normal), Image::imageNamed("album-manage"));
}

// A pull-down while the next page is out: whichever answer comes first, the list (and, for the
// class albums, the cache) holds page 1 alone, and the next pull asks for page 2 again. Both the
// class albums and the delete mode's albums.
TEST_F(AlbumListTest, AnOlderPagesAnswerNeverLandsInAReloadedList)
{
    // Two switches give four cases: which of the two paged lists is shown, and whether the
    // superseded page or the new first page is answered first.
    struct Case {
        bool deleteMode;
        bool olderPageFirst;
    };
    for (const Case c : { Case { false, true }, Case { false, false }, Case { true, true }, Case { true, false } }) {
        SCOPED_TRACE(std::to_string(c.deleteMode) + " " + std::to_string(c.olderPageFirst));
        // Names the page whose answer is held back. Pages count from 1, so 0 holds none and the
        // list can open normally. The handlers share ownership of the value because they stay
        // registered beyond this round of the loop, and it is atomic because they read it while
        // the test changes it.
        auto held = std::make_shared<std::atomic<long long>>(0);
        const std::vector<Json> classPages { Json::array({ album(11, "大一班"), album(12, "大二班"), album(13, "小班") }), Json::array({ album(14, "中班") }) };
        const std::vector<Json> deletablePages { Json::array({ album(21, "甲"), album(22, "乙") }), Json::array({ album(23, "丙") }) };
        auto pageAnswer = [held](const std::vector<Json>& pages, long long page) {
            Answer answer = Answer::envelope(envelope(page >= 1 && static_cast<std::size_t>(page) <= pages.size() ? pages[page - 1] : Json::array()));
            answer.stall = page == held->load();
            return answer;
        };
        server.respond("GET", "album.do?list", [=](const FakeSchoolServer::Request& request) {
            return pageAnswer(classPages, std::stoll(request.queryValue("page").value_or("1")));
        });
        server.respond("POST", "app/album/canUploadAlbum", [=](const FakeSchoolServer::Request& request) {
            return pageAnswer(deletablePages, json::integerValue(request.json(), "currentPage"));
        });
        open();
        if (c.deleteMode) {
            list->manageBtnClickAction();
            choose(1);
            ASSERT_TRUE(env.runUntil([&] { return list->isDelMode() && list->albumCount().size() == 2 && idle(); }, seconds(20)));
        }
        // Holding page 1 lets the older page 2 answer come first, and holding page 2 lets the new
        // page 1 come first. It is set only after the list has opened, because its own first page
        // would otherwise be held.
        held->store(c.olderPageFirst ? 1 : 2);
        const std::string pagesTarget = c.deleteMode ? "app/album/canUploadAlbum" : "album.do?list";
        const std::string pagesMethod = c.deleteMode ? "POST" : "GET";
        const std::size_t asked = requests(pagesMethod, pagesTarget);
        // The footer asks for page 2, and the drag that follows at once asks for page 1, so both
        // requests are out together.
        list->albumList()->footer()->beginRefreshing();
        list->albumList()->dragBy({ 0, 160 });
        // The pull-down's first page supersedes the later one under way.
        EXPECT_TRUE(list->albumPager().isLoading());
        // The held request has reached the server before it is let go.
        ASSERT_TRUE(env.runUntil([&] { return requests(pagesMethod, pagesTarget) == asked + 2; }, seconds(20)));
        // One request left means that the other answer has arrived. Handling it before the release
        // below is what fixes the order of the two answers.
        ASSERT_TRUE(env.runUntil([&] { return BaseService::sharedClient()->inFlightCount() == 1; }, seconds(20)));
        env.runUntilIdle();
        server.releaseStalls();
        ASSERT_TRUE(waitIdle());
        // The indicator going out is not enough here. The late answer must have been received and
        // handled, or the checks could pass before it had a chance to do harm.
        ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20)));
        env.runUntilIdle();
        std::vector<long long> ids;
        for (const Json& shown : list->albumCount())
            ids.push_back(json::integerValue(shown, "id"));
        const std::vector<long long> firstPage = c.deleteMode ? std::vector<long long> { 21, 22 } : std::vector<long long> { 11, 12, 13 };
        EXPECT_EQ(ids, firstPage);
        // If the dropped page 2 had moved the pager, the next pull would ask for page 3 and album
        // 14 or 23 would be skipped.
        EXPECT_EQ(list->albumPager().nextPage(), 2);
        EXPECT_EQ(list->isDelMode(), c.deleteMode);
        if (!c.deleteMode) {
            // Only the class albums are checked against the cache. Album 14 in it would mean that
            // the late page had been written although it was kept off the screen.
            EXPECT_EQ(sqlite("select albumId from album_info order by albumId;"), "11\n12\n13\n");
        }
        navigation->popToRootViewController(false);
        list.reset();
        env.runUntilIdle();
    }
}

TEST_F(AlbumListTest, NoDeletableAlbumShowsTheEmptyViewAndStaysOutOfTheMode)
{
    // No pages at all, so the first request already gets an empty array. Signing in again with the
    // deletion right alone makes deletion entry 0 of the menu.
    answerDeletable({});
    test::signInTeacher("album:info:del");
    open();
    list->manageBtnClickAction();
    choose(0);
    ASSERT_TRUE(env.runUntil([&] { return requests("POST", "app/album/canUploadAlbum") == 1 && idle(); }, seconds(20)));
    EXPECT_FALSE(list->isDelMode());
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), list->view());
    // The class albums are gone from the list even though the mode was not entered, so the empty
    // view does not lie over old rows.
    EXPECT_TRUE(list->albumCount().empty());
}

TEST_F(AlbumListTest, QuickCreationKeepsTheNameToTenCharacters)
{
    server.answer("POST", "album.do?save", Answer::envelope(envelope(nullptr)));
    open();
    list->addAlbumClick();
    ASSERT_TRUE(list->addView());
    EXPECT_EQ(list->alertTitle()->text(), "新建相册名称");
    auto field = list->addView()->inputText;
    ASSERT_TRUE(field->becomeFirstResponder());
    // Sends the form while the field is still empty: the name is asked for in a toast, and the
    // dialog stays usable for the steps below.
    list->addAlbumOpr();
    EXPECT_EQ(env.toasts.back(), "请输入相册名称");

    // The steps build on each other: nine characters, then a tenth that still fits, then an
    // eleventh that is refused with a toast. Their order matters, since the field is not cleared
    // in between.
    struct Step {
        const char* typed;
        bool paste;
        const char* text;
        const char* toast;
    } steps[] = {
        { "一二三四五六七八九", false, "一二三四五六七八九", nullptr },
        { "十", false, "一二三四五六七八九十", nullptr },
        { "多", false, "一二三四五六七八九十", "最多输入10个字" },
    };
    for (const Step& s : steps) {
        const std::size_t toasts = env.toasts.size();
        field->insertText(s.typed);
        EXPECT_EQ(field->text(), s.text) << s.typed;
        if (s.toast) {
            EXPECT_EQ(env.toasts.back(), s.toast);
        } else {
            EXPECT_EQ(env.toasts.size(), toasts);
        }
    }
    // A paste that leaves eleven is cut back to the first ten.
    field->deleteBackward();
    field->deleteBackward();
    // Two deletions leave eight characters and the three inserted ones make eleven, so the last of
    // them is cut off and ten remain.
    field->insertText("甲乙丙");
    EXPECT_EQ(field->text(), "一二三四五六七八甲乙");
    EXPECT_EQ(env.toasts.back(), "最多输入10个字");

    snapshot("name-dialog");
    const std::size_t pages = requests("GET", "album.do?list");
    list->addView()->addAlbumBtn->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return requests("GET", "album.do?list") > pages && idle(); }, seconds(20)));
    const Json sent = server.requestsTo("POST", "album.do?save").at(0).json();
    EXPECT_EQ(sent["name"], "一二三四五六七八甲乙");
    EXPECT_EQ(sent["classIds"], "");
    EXPECT_EQ(sent["createId"], 7);
    // A new album makes the list start again at page 1 instead of asking for the page it would
    // have loaded next.
    EXPECT_EQ(server.requestsTo("GET", "album.do?list").back().queryValue("page"), "1");
}

TEST_F(AlbumListTest, ALateSearchAnswerIsDroppedAndAnEmptyOnePutsTheAlbumsBack)
{
    server.respond("POST", "app/album/queryAlbumByName", [](const FakeSchoolServer::Request& request) {
        const std::string name = json::description(request.json(), "albumName");
        Answer answer = Answer::envelope(envelope(name == "大" ? Json::array({ album(11, "大一班"), album(12, "大二班") })
                : name == "大一" ? Json::array({ album(11, "大一班") })
                                 : Json::array()));
        // Only the answer for the shorter text is held. The answer for the longer text, typed
        // after it, can therefore overtake it.
        answer.stall = name == "大";
        return answer;
    });
    open();
    auto bar = list->searchbar();
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(bar->showsCancelButton());
    bar->searchField()->insertText("大");
    bar->searchField()->insertText("一");
    // One row can only come from the longer text, since the shorter one matches two albums and its
    // answer is still held.
    ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == 1; }, seconds(20)));
    EXPECT_EQ(server.requestsTo("POST", "app/album/queryAlbumByName").size(), 2u) << "one request per change";
    EXPECT_EQ(server.requestsTo("POST", "app/album/queryAlbumByName").at(0).json()["userId"], 7);
    server.releaseStalls();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(names(), (std::vector<std::string> { "大一班" })) << "the answer for the older text came late and was dropped";
    EXPECT_EQ(list->searchbarText(), "大一");
    snapshot("search");

    bar->searchField()->insertText("x");
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == AlbumListViewController::noSearchResultText; }, seconds(20)));
    // The rows on display are kept apart from the loaded albums, so a search without a match can
    // put them back without asking the server again.
    EXPECT_EQ(list->albumCount(), list->albumData());

    // Dragging the grid puts the keyboard down.
    list->scrollViewWillBeginDragging(*list->albumList());
    EXPECT_FALSE(bar->isEditing());
    ASSERT_TRUE(bar->becomeFirstResponder());
    // The text with this letter gets an empty answer, and the cancel follows before that answer is
    // handled. The check after the wait then shows whether the late answer still touches the list.
    bar->searchField()->insertText("y");
    ASSERT_TRUE(bar->tapCancelButton());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(list->albumCount(), list->albumData());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(list->albumCount().size(), 3u) << "an answer after the cancel changes nothing";
}

// One row of the table: what a cell must show for a status and a user type. The text is compared
// even where the label is hidden, but the background only where it is shown.
struct StatusCase {
    int userType;
    int status;
    bool labelShown;
    const char* text;
    Color background;
    bool buttons;
    bool renames;
};

TEST_F(AlbumListTest, CustomCellsFollowTheStatusTableOfEachUserType)
{
    // The same status can look different to the two users. Status 2 gives the teacher a pair of
    // buttons and no rename, while the parent gets no buttons and may rename.
    const StatusCase cases[] = {
        { 1, 2, false, "待受理", Color::clear(), true, false },
        { 1, 4, true, "已驳回", Color::rgb(204, 204, 204), false, false },
        { 1, 5, true, "进行中", Color::rgb(27, 199, 107), false, false },
        { 1, 8, false, "", Color::clear(), false, false },
        { 0, 2, false, "", Color::clear(), false, true },
        { 0, 6, true, "进行中", Color::rgb(27, 199, 107), false, false },
        { 0, 9, false, "已完成", Color::clear(), false, true },
    };
    for (int userType : { 1, 0 }) {
        SCOPED_TRACE(userType);
        // Set before the list opens, because the type decides which query is sent and how the
        // cells are filled.
        UserInfo::sharedUserInfo()->userType = userType;
        Json albums = Json::array();
        for (const StatusCase& c : cases)
            if (c.userType == userType)
                albums.push_back(customAlbum(100 + c.status, c.status));
        // The albums are added in the order of the table, so the row counter below finds the cell
        // of each case. The id is 100 plus the status, which makes a failing row easy to
        // recognise.
        answerCustom(albums);
        open();
        list->titleClick(2);
        ASSERT_TRUE(list->IsPrivateAlbum());
        // The search bar is hidden on the custom tab, so the grid moves up from 94 to 50, directly
        // below the tabs.
        EXPECT_EQ(list->albumList()->frame().y(), 50);
        EXPECT_TRUE(list->searchbar()->isHidden());
        EXPECT_EQ(bool(list->bottomView()) && !list->bottomView()->isHidden(), userType == 1) << "the summary bar is the teacher's";
        if (userType == 1) {
            EXPECT_EQ(list->dingDanShu()->text(), "进行中：2单  已完成：1单  已拒绝：0单");
        }
        int row = 0;
        for (const StatusCase& c : cases) {
            if (c.userType != userType)
                continue;
            SCOPED_TRACE(c.status);
            auto shown = cell(row++);
            EXPECT_EQ(!shown->stateLabel->isHidden(), c.labelShown);
            EXPECT_EQ(shown->stateLabel->text(), c.text);
            if (c.labelShown) {
                EXPECT_EQ(shown->stateLabel->backgroundColor(), c.background);
            }
            EXPECT_EQ(!shown->agreeBt->isHidden(), c.buttons);
            EXPECT_EQ(!shown->cakanBt->isHidden(), c.buttons);
            // A gesture on the cell is the long press for renaming, so its presence stands for the
            // right to rename.
            EXPECT_EQ(!shown->gestureRecognizers().empty(), c.renames);
            EXPECT_EQ(shown->readNum->text(), userType == 1 ? "相片：30" : "相片：20");
        }
        if (userType == 1)
            snapshot("custom-teacher");
        navigation->popViewController(false);
        list.reset();
    }
}

// A photo count at the end of its range: the teacher's row and order card add the ten extra photos
// past it, in 64 bits, and the parent's row shows it as it is.
TEST_F(AlbumListTest, ACustomAlbumAtTheLargestPhotoCountShowsItsSum)
{
    // A lambda cannot call itself by name, hence the std::function captured by reference. Only the
    // end of the text is compared, so the package name in front of the count does not matter.
    std::function<bool(const View&, const std::string&)> hasLabel = [&](const View& view, const std::string& tail) {
        if (auto label = dynamic_cast<const Label*>(&view); label && label->text().ends_with(tail))
            return true;
        for (const auto& child : view.subviews())
            if (hasLabel(*child, tail))
                return true;
        return false;
    };
    server.answer("POST", "app/customAlbum/album/update", Answer::envelope(envelope(nullptr, 1)));
    for (int userType : { 1, 0 }) {
        SCOPED_TRACE(userType);
        UserInfo::sharedUserInfo()->userType = userType;
        // The largest signed 32-bit number. Ten more is 2147483657, which a 32-bit sum cannot
        // hold, so the teacher's row and card show whether the addition is done in a wider type.
        answerCustom(Json::array({ customAlbum(101, 2, 2147483647) }));
        open();
        list->titleClick(2);
        EXPECT_EQ(cell(0)->readNum->text(), userType == 1 ? "相片：2147483657" : "相片：2147483647");
        if (userType == 1) {
            list->cakanBtClick(0);
            ASSERT_TRUE(list->cakanBgView());
            EXPECT_TRUE(hasLabel(*list->cakanBgView(), "(2147483657张)"));
            // Rejecting takes the order card off the window, so it does not cover the list opened
            // in the next round. The update itself is refused by the script, which has no bearing
            // on the sums.
            list->cardRejectButton()->sendActions(ControlEvent::TouchUpInside);
            ASSERT_TRUE(env.runUntil([&] { return idle(); }, seconds(20)));
        }
        navigation->popViewController(false);
        list.reset();
    }
}

// The kindergarten albums' empty page that comes once the custom tab shows leaves the custom albums
// uncovered; the kindergarten tab shows its empty view when it is chosen again.
TEST_F(AlbumListTest, AnEmptyKindergartenPageThatComesUnderTheCustomTabCoversNothing)
{
    answerAlbumPages({ Json::array() }, true);
    answerCustom(Json::array({ customAlbum(101, 2) }));
    push();
    // Both requests must have reached the server before the tab changes, so that the held page is
    // really under way when the custom tab takes over.
    ASSERT_TRUE(env.runUntil([&] { return requests("GET", "album.do?list") == 1 && requests("POST", "app/customAlbum/album/1/query") >= 1; }, seconds(20)));
    list->titleClick(2);
    ASSERT_TRUE(env.runUntil([&] { return list->albumList()->numberOfItemsInSection(0) == 1; }, seconds(20)));
    // Guards the scene: if page 1 had already been handled, the release below would no longer test
    // a late answer.
    ASSERT_TRUE(list->albumPager().isLoading());
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return !list->albumPager().isLoading() && idle(); }, seconds(20)));
    env.runUntilIdle();
    // The parent is compared as well, because the current empty view is shared and might sit
    // somewhere other than in this list.
    EXPECT_FALSE(ListEmptyView::current() && ListEmptyView::current()->superview() == list->view()) << "the custom album stays uncovered";
    // The emptiness learned while the other tab was on display must have been remembered, since no
    // new request is awaited here.
    list->titleClick(1);
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), list->view());
}

// The custom tab chosen before its albums come shows its empty view until they come, then the albums.
TEST_F(AlbumListTest, TheCustomTabChosenBeforeItsAlbumsComeShowsThemWhenTheyCome)
{
    // Only the teacher's query is held. The class albums are answered as usual, so open() can
    // finish while the custom albums are still out.
    Answer held = Answer::envelope(envelope({ { "inProgressNum", 1 }, { "isCompletedNum", 0 }, { "isRejectNum", 0 }, { "albums", Json::array({ customAlbum(101, 2) }) } }));
    held.stall = true;
    server.answer("POST", "app/customAlbum/album/1/query", held);
    open();
    list->titleClick(2);
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), list->view()) << "no album yet";
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return list->albumList()->numberOfItemsInSection(0) == 1 && idle(); }, seconds(20)));
    EXPECT_FALSE(ListEmptyView::current() && ListEmptyView::current()->superview() == list->view()) << "the album that came is uncovered";
}

TEST_F(AlbumListTest, TeacherAcceptsFromTheCellAndRejectsFromTheOrderCard)
{
    // Both updates are refused on purpose, so the reload seen after each of them cannot depend on
    // success.
    server.answer("POST", "app/customAlbum/album/update", Answer::envelope(envelope(nullptr, 1)));
    answerCustom(Json::array({ customAlbum(101, 2), customAlbum(102, 2) }));
    open();
    list->titleClick(2);
    const std::size_t queries = requests("POST", "app/customAlbum/album/1/query");
    cell(0)->agreeBt->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return requests("POST", "app/customAlbum/album/1/query") > queries && idle(); }, seconds(20)))
        << "the list reloads whatever the result";
    Json sent = server.requestsTo("POST", "app/customAlbum/album/update").at(0).json();
    EXPECT_EQ(sent["id"], 101);
    EXPECT_EQ(sent["status"], 5);

    list->cakanBtClick(1);
    ASSERT_TRUE(list->cakanBgView());
    // The card goes into the app delegate's window when there is one and otherwise into the window
    // of the test, so the expected parent is chosen the same way.
    EXPECT_EQ(list->cakanBgView()->superview().get(), app->window() ? static_cast<View*>(app->window().get()) : static_cast<View*>(window.get()));
    EXPECT_EQ(list->cardAgreeButton()->titleForState(ControlState::Normal), "同意");
    snapshot("order-card");
    const std::size_t again = requests("POST", "app/customAlbum/album/1/query");
    list->cardRejectButton()->sendActions(ControlEvent::TouchUpInside);
    // The card leaves at once on the tap, before the server has answered the rejection.
    EXPECT_FALSE(list->cakanBgView()->superview());
    ASSERT_TRUE(env.runUntil([&] { return requests("POST", "app/customAlbum/album/1/query") > again && idle(); }, seconds(20)));
    sent = server.requestsTo("POST", "app/customAlbum/album/update").at(1).json();
    // Accepting sends status 5 and rejecting sends status 3. Id 102 shows that the card acts on
    // the album it was opened for and not on the first row.
    EXPECT_EQ(sent["id"], 102);
    EXPECT_EQ(sent["status"], 3);
}

// A finger's tap on the middle of `view`, as shown in the window.
void tapOn(Window& window, const View& view, test::TestEnvironment& env)
{
    // A null target converts the point to window coordinates, which is what the window's tap
    // expects. Going through the window means that a view lying on top would receive the tap, as
    // it would from a finger.
    window.tapAt(view.convertPoint(view.bounds().center(), nullptr));
    env.runUntilIdle();
}

TEST_F(AlbumListTest, ARenameAnsweredAfterTheListWasLeftRetitlesTheAlbumsGrid)
{
    // The real grid, as the list opens it.
    AppSeams::shared().screens.registerScreen("PhotoListViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // Takes the place of the fixture's double. The grid gets its id, its name and the album
        // record from the opening arguments, so the test sees the name the list passed on.
        auto grid = std::make_shared<PhotoListViewController>();
        grid->setSelectId(json::description(args.values, "selectId"));
        grid->setSelectName(json::description(args.values, "selectName"));
        grid->setIsPrivateAlbum(true);
        grid->setModelData(args.record<CustomAlbumMode>());
        return grid;
    });
    UserInfo::sharedUserInfo()->userType = 0;
    const char* update = "app/customAlbum/album/update";
    // The rename will succeed, but its answer is held until the list that sent it has gone and
    // another list and a grid are on display.
    Answer held = Answer::envelope(envelope(nullptr));
    held.stall = true;
    server.answer("POST", update, held);
    // Status 9 lets the parent rename an album. The second album is there to show that only the
    // renamed one changes.
    answerCustom(Json::array({ customAlbum(109, 9, 20), customAlbum(110, 9, 20) }));
    open();
    list->titleClick(2);
    ASSERT_TRUE(env.runUntil([&] { return list->customAlbumArr().size() == 2 && idle(); }, seconds(20)));
    list->titleClick(2);

    // A finger held a second on the first album, the new name typed and sent.
    const Point onPicture = cell(0)->photo->convertPoint(cell(0)->photo->bounds().center(), nullptr);
    window->touchDown(onPicture);
    // Longer than the one second a press needs, so the rename dialog is already up when the finger
    // lifts.
    env.advanceBy(milliseconds(1100));
    window->touchUp(onPicture);
    ASSERT_TRUE(list->addView());
    list->addView()->inputText->setText("毕业纪念");
    tapOn(*window, *list->addView()->addAlbumBtn, env);
    ASSERT_TRUE(env.runUntil([&] { return requests("POST", update) == 1; }, seconds(20)));
    env.advanceBy(seconds(1));
    ASSERT_FALSE(findView<DialogBoxView>(window)) << "the dialog closes once the rename is sent";

    // The list is left by its back button while the rename is out; the album's grid is opened
    // from a fresh list, which still has the old name from the school.
    tapOn(*window, *list->backBtn(), env);
    env.advanceBy(seconds(1));
    ASSERT_NE(navigation->topViewController(), list);
    // Gives up the last reference the test holds to the list that sent the rename, so the new name
    // has to reach the later screens by another way than through that list.
    list.reset();
    open();
    list->titleClick(2);
    ASSERT_TRUE(env.runUntil([&] { return list->customAlbumArr().size() == 2; }, seconds(20)));
    list->titleClick(2);
    EXPECT_EQ(names(), (std::vector<std::string> { "定制109", "定制110" })) << "the rename is still out";
    tapOn(*window, *cell(0), env);
    auto grid = std::dynamic_pointer_cast<PhotoListViewController>(navigation->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->titleLabel()->text(), "定制109");

    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return grid->titleLabel()->text() == "毕业纪念"; }, seconds(20)));
    EXPECT_EQ(grid->selectName(), "毕业纪念");
    // The new name spread without a second request, so neither the fresh list nor the grid sent
    // the rename again.
    EXPECT_EQ(requests("POST", update), 1u);
    // The list under the grid holds the new name for its row, and the other album keeps its own.
    ASSERT_EQ(list->customAlbumArr().size(), 2u);
    EXPECT_EQ(list->customAlbumArr()[0].albumName, "毕业纪念");
    EXPECT_EQ(list->customAlbumArr()[1].albumName, "定制110");
    tapOn(*window, *grid->backBtn(), env);
    env.advanceBy(seconds(1));
    ASSERT_EQ(navigation->topViewController(), list);
    // A grid opened later from a stale name shows the renamed one.
    grid.reset();
    // Made with the old name although the earlier grid has been released, so the new name must be
    // kept outside the screens and found by the album's id.
    auto later = AppSeams::shared().screens.make("PhotoListViewController", ScreenArgs(Json { { "selectId", "109" }, { "selectName", "定制109" } }));
    navigation->pushViewController(later, false);
    env.runUntilIdle();
    EXPECT_EQ(std::dynamic_pointer_cast<PhotoListViewController>(later)->titleLabel()->text(), "毕业纪念");
}

TEST_F(AlbumListTest, ParentRenamesByAPressOfOneSecondAndReachesTheProducts)
{
    UserInfo::sharedUserInfo()->userType = 0;
    server.answer("POST", "app/customAlbum/album/update", Answer::envelope(envelope(nullptr)));
    answerCustom(Json::array());
    open();
    list->titleClick(2);
    ASSERT_TRUE(list->addPhotoButton());
    EXPECT_FALSE(list->addPhotoButton()->isHidden());
    snapshot("custom-parent-empty");
    list->titleClick(1);
    EXPECT_TRUE(list->addPhotoButton()->isHidden()) << "the buy button hides on the kindergarten tab";
    list->titleClick(2);
    EXPECT_FALSE(list->addPhotoButton()->isHidden());
    list->addPhotoButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(screens.opened.size(), 1u);
    EXPECT_EQ(screens.opened[0].first, "AlbumProductViewController");
    EXPECT_EQ(screens.opened[0].second["productId"], 6);
    navigation->popToViewController(list, false);

    answerCustom(Json::array({ customAlbum(109, 9, 20) }));
    list->reloadData();
    // The reload is waited for through the custom albums themselves, since the class albums were
    // already there and would not show that it had finished.
    ASSERT_TRUE(env.runUntil([&] { return list->customAlbumArr().size() == 1 && idle(); }, seconds(20)));
    auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(cell(0)->gestureRecognizers().at(0));
    ASSERT_TRUE(press);
    // The empty-list panel of the empty answer covers the albums until the tab is chosen again.
    list->titleClick(2);
    // A finger held on the album's picture.
    auto shownIn = cell(0)->window();
    ASSERT_TRUE(shownIn);
    const Point onPicture = cell(0)->photo->convertPoint(cell(0)->photo->bounds().center(), nullptr);
    // The press is split at 900 milliseconds. The 200 that follow bring it to 1100, past the
    // limit, so the dialog has to appear between the two checks while the finger is still down.
    shownIn->touchDown(onPicture);
    env.advanceBy(milliseconds(900));
    EXPECT_FALSE(list->addView()) << "shorter than a second renames nothing";
    env.advanceBy(milliseconds(200));
    ASSERT_TRUE(list->addView());
    shownIn->touchUp(onPicture);
    // The one opening counted is the product screen from before. Lifting the finger after a long
    // press must not open the album as a tap would.
    EXPECT_EQ(screens.opened.size(), 1u) << "the long press is no tap on the album";
    EXPECT_EQ(list->alertTitle()->text(), "修改相册名称");
    EXPECT_EQ(list->addView()->addAlbumBtn->titleForState(ControlState::Normal), "确定");
    const std::size_t queries = requests("POST", "app/customAlbum/album/0/query");
    list->addView()->addAlbumBtn->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return requests("POST", "app/customAlbum/album/0/query") > queries && idle(); }, seconds(20)));
    const Json sent = server.requestsTo("POST", "app/customAlbum/album/update").at(0).json();
    EXPECT_EQ(sent["id"], 109);
    EXPECT_EQ(sent["albumName"], "") << "the empty name is sent as it stands";

    // A tap on an album opens its photos; one in progress does not open.
    list->didSelectItemAtIndexPath(*list->albumList(), IndexPath::forItem(0, 0));
    ASSERT_EQ(screens.opened.size(), 2u);
    EXPECT_EQ(screens.opened[1].first, "PhotoListViewController");
    EXPECT_EQ(screens.opened[1].second["selectId"], "109");
    // The parent's count goes on as 20, without the ten extra photos that the teacher's row adds.
    EXPECT_EQ(screens.opened[1].second["customAlbumPhotoSize"], 20);
    // The whole album travels beside the JSON values as a typed record, and the grid factory in
    // the rename test reads it from there.
    ASSERT_TRUE(screens.lastArgs->record<CustomAlbumMode>());
    EXPECT_EQ(screens.lastArgs->record<CustomAlbumMode>()->orderNo, "NO109");
}

}
}

namespace vorlo {
namespace {

TEST_F(AlbumListTest, TheUploadPanelIsBorrowedAndParkedInTheWindowOnBack)
{
    test::UploadServerScript script(server);
    // An upload that cannot finish keeps a task in the queue for the whole test, and the screen
    // shows its upload button and borrows the queue because of it.
    script.stallPut(1);
    auto queue = ImageUploadManager::currentOrNew();
    const auto lib = env.root() / "lib";
    // The queue starts hidden in the window, as another screen would have left it. The list must
    // then move it into its own view and not make a second one.
    queue->setHidden(true);
    window->addSubview(queue);
    queue->addTaskArray(test::taskRecords({ test::libraryPhoto(lib, "a.jpg", 1600, 1200) }, "11"), UploadTaskClassAlbum);
    ASSERT_GT(queue->taskCount(), 0);
    // The stalled upload keeps the network indicator on: wait for the page alone.
    push();
    ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == 3 && list->albumPager().nextPage() == 2; }, seconds(20)));
    ASSERT_TRUE(list->uploadPhotoButton());
    EXPECT_FALSE(list->uploadPhotoButton()->isHidden());
    EXPECT_EQ(list->uploadPhotoButton()->frame(), (Rect { 269, 5, 32, 32 }));
    EXPECT_EQ(queue->superview(), list->view()) << "the screen borrows the queue";
    // An x of 375 is one screen width to the right, so the borrowed panel waits just outside the
    // view. The button slides it to 0, and the 400 milliseconds below leave time for that.
    EXPECT_EQ(queue->frame(), (Rect { 375, 0, 375, 623 }));

    list->uploadPhotoButton()->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(milliseconds(400));
    EXPECT_EQ(queue->frame().x(), 0);
    EXPECT_EQ(list->titleLabel()->text(), "上传照片");
    EXPECT_TRUE(list->rightBtn()->isHidden());

    // Back while the panel shows only hides it.
    list->backClick();
    env.advanceBy(milliseconds(400));
    EXPECT_TRUE(queue->isHidden());
    EXPECT_EQ(list->titleLabel()->text(), "相册");
    EXPECT_FALSE(list->rightBtn()->isHidden());
    EXPECT_EQ(navigation->topViewController(), list);

    // Back again leaves the screen; the window keeps the queue so that its uploads go on.
    list->backClick();
    env.advanceBy(seconds(1));
    EXPECT_NE(navigation->topViewController(), list);
    // The same choice of window as for the order card: the app delegate's window if it has one,
    // else the one the test shows.
    const View* parking = app->window() ? static_cast<View*>(app->window().get()) : static_cast<View*>(window.get());
    EXPECT_EQ(queue->superview().get(), parking);
    EXPECT_EQ(queue->frame().x(), 375);
    // The button must leave its parent together with the screen, or it would stay behind in the
    // bar that the next screen uses.
    EXPECT_FALSE(list->uploadPhotoButton()->superview());
}

}
}

namespace vorlo {
namespace {

// Has two halves. With nothing registered, installation supplies the real screens, and with
// doubles registered first it leaves them alone. The fixture depends on the second rule for its
// recording screens.
TEST(AlbumsInstall, TheAlbumListAnswersTheHomePageAndTheCentreMenuKeepingATestsDouble)
{
    test::ScreenEnvironment env;
    AppSeams::reset();
    installFeatures(AppSeams::shared());
    EXPECT_TRUE(std::dynamic_pointer_cast<AlbumListViewController>(AppSeams::shared().screens.make("AlbumListViewController")));
    EXPECT_TRUE(std::dynamic_pointer_cast<AlbumListViewController>(AppSeams::shared().centerMenuScreen({ CenterMenuScreen::Kind::AlbumList })));
    auto choice = AppSeams::shared().screens.make("SelectAlbumViewController", ScreenArgs(Json { { "selectAlbumId", 44 } }));
    ASSERT_TRUE(std::dynamic_pointer_cast<SelectAlbumViewController>(choice));
    // The number in the JSON arguments reaches the screen as its selected album, which shows that
    // the registered factory passes its arguments on.
    EXPECT_EQ(std::static_pointer_cast<SelectAlbumViewController>(choice)->selectAlbumId(), 44);

    AppSeams::reset();
    // One object serves both ways in, the registry by name and the centre menu by kind, so a plain
    // comparison of pointers shows whether installation replaced either of them.
    auto mine = std::make_shared<ViewController>();
    AppSeams::shared().screens.registerScreen("AlbumListViewController", [mine](const ScreenArgs&) { return mine; });
    AppSeams::shared().centerMenuScreens[CenterMenuScreen::Kind::AlbumList] = [mine](const CenterMenuScreen&) { return mine; };
    installFeatures(AppSeams::shared());
    EXPECT_EQ(AppSeams::shared().screens.make("AlbumListViewController"), mine);
    EXPECT_EQ(AppSeams::shared().centerMenuScreen({ CenterMenuScreen::Kind::AlbumList }), mine);
    // The seams are shared by the whole process, so the double is removed before another test asks
    // for this screen.
    AppSeams::reset();
}

}
}
