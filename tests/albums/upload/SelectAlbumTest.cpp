/*
 * Checks the screen on which a teacher chooses the album to upload to, against a fake school
 * server that hands out the album list page by page. The fixture signs in, scripts the pages and
 * opens the screen by its registered name with a recorder as opener. Tests then load further
 * pages, pick rows or report a new album, and compare the marks, the requests sent and the
 * recorded choice. The server is shared between tests, so its scripts and request log are cleared
 * before each one. Loading runs in the background, and checks on the list have to wait for the
 * pager to come to rest.
 */
#include "albums/upload/SelectAlbumCell.h"
#include "albums/upload/SelectAlbumViewController.h"
#include "core/network/NetworkActivityIndicator.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "tests/albums/AlbumsTestSupport.h"

#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;

// Builds one album record as the server sends it. The photo count equals the id, so album 1 is
// expected to read "共1张".
Json target(long long id, const std::string& name, const Json& lastPhotoTime = nullptr)
{
    Json record = { { "id", id }, { "name", name }, { "logo", "album/" + std::to_string(id) + ".jpg" }, { "photoNumber", id } };
    // The key is left out altogether when no time is given, which is the case the missing badge
    // depends on.
    if (!lastPhotoTime.is_null())
        record["lastPhotoTime"] = lastPhotoTime;
    return record;
}

// Keeps the id as Json, so a test can compare it with the number from the record.
struct ChoiceRecorder : SelectAlbumDelegate {
    std::vector<std::pair<std::string, Json>> choices;
    void selectAlbumResult(const std::string& name, const Json& id) override { choices.emplace_back(name, id); }
};

class SelectAlbumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.clearScripts();
        server.clearRequests();
        base = std::make_unique<test::ServerBase>(server);
        // The second right brings the create button; the empty-list test signs in again without
        // it.
        test::signInTeacher("album:info:upload,album:info:add");
        app = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(app);
        // Stands in for the album form and keeps just its opener, so a test can report a finished
        // creation itself. The lambda holds `this`, so TearDown resets the seams while the fixture
        // still exists.
        AppSeams::shared().screens.registerScreen("AddAlbumViewController", [this](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
            addOpener = args.opener<AddAlbumDelegate>();
            return std::make_shared<ViewController>();
        });
        installFeatures(AppSeams::shared());
        answerPages({ Json::array({ target(1, "大一班", "2016-05-03 10:00:00"), target(2, "大二班") }), Json::array({ target(44, "小一班") }) });
        root = std::make_shared<ViewController>();
        navigation = std::make_shared<BaseUINavigationController>(root);
        window = env.showWindow(navigation);
    }
    void TearDown() override
    {
        // Gives running requests up to 10 seconds to finish before the screen, the delegate and
        // the server scripts go away.
        env.runUntil([] { return !NetworkActivityIndicator::isVisible(); }, seconds(10));
        choice.reset();
        ListEmptyView::dismiss();
        Application::shared().setDelegate(nullptr);
        AppSeams::reset();
        base.reset();
        server.clearScripts();
    }
    void answerPages(std::vector<Json> pages)
    {
        // The pages are captured by value, because the handler is called long after this function
        // has returned.
        server.respond("POST", "app/album/canUploadAlbum", [pages](const FakeSchoolServer::Request& request) {
            const long long page = json::integerValue(request.json(), "currentPage");
            // Pages count from 1 and anything outside the list gets an empty array. Without the
            // test for page >= 1, page 0 would pass the size comparison and index before the
            // start.
            return Answer::envelope({ { "result", 0 },
                { "resultInfo", page >= 1 && static_cast<std::size_t>(page) <= pages.size() ? pages[page - 1] : Json::array() } });
        });
    }
    // `selected` may be a number, a string or null. The fatal checks in here end this helper, not
    // the calling test.
    void open(const Json& selected)
    {
        choice = std::dynamic_pointer_cast<SelectAlbumViewController>(
            AppSeams::shared().screens.make("SelectAlbumViewController", [&] {
                ScreenArgs args(Json { { "selectAlbumId", selected } });
                args.setOpener<SelectAlbumDelegate>(recorder);
                return args;
            }()));
        ASSERT_TRUE(choice);
        navigation->pushViewController(choice, false);
        // A next page of 2 means that page 1 is in.
        ASSERT_TRUE(waitPage(2));
    }
    bool waitPage(int next)
    {
        return env.runUntil([&] { return choice->photoPager().nextPage() == next && !choice->photoPager().isLoading(); }, seconds(20));
    }
    std::shared_ptr<SelectAlbumCell> row(int index)
    {
        // Lays the table out first, so that rows from the latest page have their cells in place.
        choice->photoTable()->layoutIfNeeded();
        return std::dynamic_pointer_cast<SelectAlbumCell>(choice->photoTable()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    // Needs the row to have a cell and the icon to have an image, since both are dereferenced.
    std::string selectImage(int index) { return ImageResources::nameOf(*row(index)->selectIcon->image()); }

    test::ScreenEnvironment env;
    FakeSchoolServer& server = test::sharedAlbumServer();
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
    std::shared_ptr<ChoiceRecorder> recorder { std::make_shared<ChoiceRecorder>() };
    // Held weakly, so locking it also shows that the list screen is still alive behind the form.
    std::weak_ptr<AddAlbumDelegate> addOpener;
    std::shared_ptr<SelectAlbumViewController> choice;
};

TEST_F(SelectAlbumTest, TheChosenAlbumIsMarkedOnceItsPageArrives)
{
    // The id is passed as text while the records hold numbers, and 44 is on page 2, so nothing can
    // be marked yet.
    open("44");
    EXPECT_EQ(choice->titleLabel()->text(), "选择相册");
    EXPECT_FALSE(choice->photoTable()->header()) << "only the pull-up footer remains";
    EXPECT_EQ(choice->selectIndex(), -1);
    EXPECT_EQ(selectImage(0), "choose_01");
    EXPECT_EQ(row(0)->num->text(), "共1张");
    choice->tableFooterLoad();
    ASSERT_TRUE(waitPage(3));
    EXPECT_EQ(server.requestsTo("POST", "app/album/canUploadAlbum").at(1).json()["currentPage"], 2);
    // Indexes run on across pages: albums 1 and 2 take 0 and 1, album 44 takes 2.
    EXPECT_EQ(choice->selectIndex(), 2);
    EXPECT_EQ(selectImage(2), "choose_02");
    EXPECT_EQ(selectImage(0), "choose_01");
    ViewRenderer::writePng(*window, test::drawingPath("albumlist/select-album.png"), 2);

    // Past the last page.
    choice->tableFooterLoad();
    // Page 3 does not exist and comes back empty, so the wait is for the toast and an idle pager.
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && !choice->photoPager().isLoading(); }, seconds(20)));
    EXPECT_EQ(env.toasts.back(), "相册加载完毕");

    choice->didSelectRowAtIndexPath(*choice->photoTable(), IndexPath::forRow(1, 0));
    ASSERT_EQ(recorder->choices.size(), 1u);
    EXPECT_EQ(recorder->choices[0].first, "大二班");
    EXPECT_EQ(recorder->choices[0].second, 2);
    EXPECT_EQ(navigation->topViewController(), root) << "the choice closes the screen";
}

TEST_F(SelectAlbumTest, TheNewPhotoBadgeAndTheIdMatch)
{
    // The stored time is filed under "album" plus the id. Album 1 has its last photo two days
    // later, so its row gets the badge.
    UserInfo::sharedUserInfo()->albumDic()["album1"] = "2016-05-01 08:00:00";
    open(2);
    EXPECT_EQ(choice->selectIndex(), 1) << "the number 2 matches the id 2";
    ASSERT_TRUE(row(0)->albumName->imageForState(ControlState::Normal)) << "a photo after the stored time";
    EXPECT_EQ(ImageResources::nameOf(*row(0)->albumName->imageForState(ControlState::Normal)), "photo_new");
    EXPECT_FALSE(row(1)->albumName->imageForState(ControlState::Normal)) << "no last photo time, no badge";
}

TEST_F(SelectAlbumTest, CreatingAnAlbumReloadsTheFirstPage)
{
    open(nullptr);
    ASSERT_TRUE(choice->rightBtn() && !choice->rightBtn()->isHidden());
    choice->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    auto opener = addOpener.lock();
    ASSERT_TRUE(opener);
    // The stub form does not close itself, so the test returns to the list before reporting the
    // new album.
    navigation->popToViewController(choice, false);
    opener->addComplete();
    // The pager stood at 2 before the reload too; the second request, for page 1, is what shows
    // that the list was fetched again.
    ASSERT_TRUE(waitPage(2));
    const auto pages = server.requestsTo("POST", "app/album/canUploadAlbum");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].json()["currentPage"], 1);
    EXPECT_EQ(choice->zoneContentArr().size(), 2u) << "page 1 replaces the list";
}

TEST_F(SelectAlbumTest, NoAlbumCoversTheScreenWithTheEmptyView)
{
    // Replaces the sign-in from SetUp with one that has the upload right alone.
    test::signInTeacher("album:info:upload");
    // No pages at all, so page 1 is answered with an empty array.
    answerPages({});
    choice = std::make_shared<SelectAlbumViewController>(nullptr);
    navigation->pushViewController(choice, false);
    // Waits for the one request and an idle pager, which makes no assumption about the next page
    // number after an empty answer.
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "app/album/canUploadAlbum").size() == 1 && !choice->photoPager().isLoading(); }, seconds(20)));
    ASSERT_TRUE(ListEmptyView::current());
    // The frame is the full 375 by 667 screen, so the empty view lies over the navigation bar as
    // well.
    EXPECT_EQ(ListEmptyView::current()->frame(), (Rect { 0, 0, 375, 667 }));
    EXPECT_TRUE(!choice->rightBtn() || choice->rightBtn()->isHidden()) << "no creation right, no create button";
}

}
}
