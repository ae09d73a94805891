/*
 * Exercises the shared photo browser in a window, from opening and paging to praise, collect,
 * share, description editing, saving and closing. The fixture starts a fake school server, signs
 * in a teacher and puts recorders in place of the share and player screens; open() then shows ten
 * made-up photos. Tests act through buttons, touches or direct calls and run the event loop until
 * a request, toast or cached value appears. Marks and texts are checked both in the browser and in
 * the UserInfo dictionaries, which are keyed by photo id. Stalled answers let a test page on, or
 * open the browser, while a request is still out.
 */
#include "albums/browser/PhotoBrowser.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/albums/browser/PhotoBrowserTestSupport.h"

#include "core/shell/AppSeams.h"
#include "info/InfoInstall.h"
#include "info/share/ShareView.h"
#include "platform/sdk/share/ShareClient.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/text/EmojiTextLabel.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/Text.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include "albums/requests/PhotoService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

class PhotoBrowserTest : public ::testing::Test {
protected:
    // The server has to be running before ServerBase points the app at it, and the user is signed
    // in before a window or a browser exists.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher();
        window = env.showWindow(std::make_shared<ViewController>());
        // Showing a page posts a browse count, so this answer is needed by nearly any test that
        // opens the browser. 57 is the new count the top bar must take over.
        server.answer("POST", "app/album/addPhotoBrowseNum", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", 57 } }));
        // Records the arguments and returns no controller, so a share leaves the browser as the
        // front screen.
        AppSeams::shared().screens.registerScreen("ShareView", [this](const ScreenArgs& args) {
            shares.push_back(args.values);
            return std::shared_ptr<ViewController>();
        });
        // Returns a plain controller, unlike the share recorder, so that a test can see the
        // browser present something.
        AppSeams::shared().screens.registerScreen("PlayViewController", [this](const ScreenArgs& args) {
            players.push_back(args.values);
            return std::make_shared<ViewController>();
        });
    }
    // The browser goes first, while the screens and the server it may use still exist. The seams
    // are reset because their lambdas hold this fixture, and base goes before the server it was
    // built on is stopped.
    void TearDown() override
    {
        browser.reset();
        AppSeams::reset();
        MediaAuthorization::reset();
        base.reset();
        server.stop();
    }

    // Ten album records (the fourth a video, the last with an id too long for a composite tag),
    // opened at index 3 with bars.
    void open(int index = 3, const std::function<void(Json&)>& adjust = {})
    {
        Json records = Json::array();
        std::vector<BrowserPhoto> photos;
        for (int i = 0; i < 10; ++i) {
            // Index i has id 101 + i up to 109. The last id is beyond a signed 32-bit integer
            // (2147483647), so it survives just where ids are kept in a wider type.
            const long long id = i == 9 ? 4000000001LL : 101 + i;
            // The tests rely on these differences: index 4 has type 1, the video; index 3 alone
            // has a description; index 6 alone is collected, as 0 means yes; and the praise number
            // is 10 plus the index. The i % 9 keeps the day to one digit, so index 9 gets
            // 2026-03-01 again.
            records.push_back({ { "id", id }, { "type", i == 4 ? 1 : 0 }, { "url", "album/p" + std::to_string(i) + ".jpg" },
                { "logoUrl", "album/t" + std::to_string(i) + ".jpg" }, { "description", i == 3 ? "春天的花[微笑]" : "" },
                { "createTime", "2026-03-0" + std::to_string(i % 9 + 1) + " 10:00:00" }, { "praiseNumber", 10 + i }, { "isPraise", 0 },
                { "isCollection", i == 6 ? 0 : 1 }, { "browseNumber", 120000 } });
            BrowserPhoto photo;
            // The picture is wider than it is high, so its width tells whether a copy has been
            // turned.
            photo.image = imgtest::testPicture(750, 500);
            photos.push_back(photo);
        }
        // Runs before the browser receives the records, so a test can take keys away and the
        // browser never sees them.
        if (adjust)
            adjust(records);
        browser = PhotoBrowser::create();
        browser->setPhotoData(records);
        browser->setCurrentPhotoIndex(index);
        browser->setPhotos(photos);
        browser->setIsShowBars(true);
        browser->setSelectId("44");
        // Everything the first page depends on, from the records to the bars, is set before this
        // call.
        browser->show();
        env.runUntilIdle();
    }
    void swipeTo(int index) { test::swipeBrowserTo(*browser, index); }
    // A finger drags the photos one page to the left.
    void swipeLeft()
    {
        const Rect bounds = window->bounds();
        const double y = bounds.height() / 2;
        window->touchDown({ bounds.width() - 40, y });
        // The finger moves in steps of 20 and not in one jump, so that the scroll view sees a
        // drag. In a window 320 wide it goes down at 280 and passes 260, 240 and so on to 40.
        for (double x = bounds.width() - 60; x >= 40; x -= 20)
            window->touchMove({ x, y });
        window->touchUp({ 40, y });
        // Leaves time for the page to come to rest, so that the current index is settled when the
        // caller reads it.
        env.advanceBy(milliseconds(500));
    }
    // The more button on the top bar, then the menu's "分享", by finger.
    void shareThroughTheMenu()
    {
        // Converting to a null view gives window coordinates, which tapAt takes. The tap then has
        // to find the button by itself, so a button covered by another view would fail here.
        const auto& more = browser->topbar()->shareBtn();
        window->tapAt(more->convertPoint(more->bounds().center(), nullptr));
        std::shared_ptr<VorloPopView> menu;
        // The menu hangs directly in the window, beside the browser's view; if there were several,
        // the last and topmost is taken.
        for (const auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<VorloPopView>(view))
                menu = found;
        ASSERT_TRUE(menu);
        const auto& item = menu->itemArr().at(0);
        ASSERT_EQ(item->currentTitle(), "分享");
        window->tapAt(item->convertPoint(item->bounds().center(), nullptr));
    }
    // Waits for a total of count posts to the path since the test began, not for count new ones.
    std::vector<FakeSchoolServer::Request> waitFor(const std::string& path, std::size_t count)
    {
        return test::waitForPosts(env, server, path, count);
    }
    // The condition is never true, so the loop runs its full 300 ms. This gives an unwanted
    // request time to turn up, or an animation time to end.
    void settle() { env.runUntil([&] { return false; }, milliseconds(300)); }

    // Members are destroyed in reverse order, so the environment, declared first, outlives the
    // server, the window and the browser.
    test::ScreenEnvironment env;
    FakeSchoolServer server;
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<Window> window;
    std::shared_ptr<PhotoBrowser> browser;
    // The arguments of each opened share screen, in order; the recorder in SetUp fills it.
    std::vector<Json> shares;
    std::vector<Json> players;
};

TEST_F(PhotoBrowserTest, OpensOnTheGivenPageAndCountsEveryShowing)
{
    open(3);
    // Among ten photos, firstShow may be set on the one the browser opened at and on no other.
    for (const auto& photo : browser->photos())
        EXPECT_EQ(photo.firstShow, photo.index == 3) << photo.index;
    ASSERT_EQ(browser->visiblePhotoViews().size(), 1u);
    EXPECT_EQ((*browser->visiblePhotoViews().begin())->tag(), 1003);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    // Index 3 has the praise number 10 + 3.
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(13)");
    EXPECT_FALSE(browser->phototDetailView()->isHidden());
    EXPECT_EQ(browser->phototDetailLabel()->text().find("春天的花"), 0u);

    auto requests = waitFor("app/album/addPhotoBrowseNum", 1);
    // After the first request has arrived the loop runs on, so a second count for the same showing
    // would be caught by the size check.
    settle();
    requests = server.requestsTo("POST", "app/album/addPhotoBrowseNum");
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.at(0).json()["photoId"], 104);
    ASSERT_TRUE(env.runUntil([&] { return browser->topbar()->seeLabel()->text() == "57次浏览"; }, seconds(20)));
    // The server's 57 replaces the record's 120000 on the bar and is also cached under the photo's
    // id, here 104.
    EXPECT_EQ(UserInfo::sharedUserInfo()->photoCollectDic()["photo_browse104"], 57);

    // Index 4 is the video: it brings the play button and hides rotate. Going back to 3 must undo
    // both, since the buttons are shared by the pages.
    swipeTo(4);
    EXPECT_EQ(browser->currentPhotoIndex(), 4);
    EXPECT_TRUE(browser->phototDetailView()->isHidden()) << "an empty description hides the band";
    EXPECT_FALSE(browser->videoButton()->isHidden());
    EXPECT_TRUE(browser->toolbar()->rotateControl()->isHidden());
    swipeTo(3);
    EXPECT_TRUE(browser->videoButton()->isHidden());
    EXPECT_FALSE(browser->toolbar()->rotateControl()->isHidden());
    // Three in total: 104 on opening, 105 after the first swipe and 104 again after the second.
    requests = waitFor("app/album/addPhotoBrowseNum", 3);
    // Requests run side by side, so the server may see them in either order.
    std::multiset<long long> ids;
    for (const auto& request : requests)
        ids.insert(request.json()["photoId"].get<long long>());
    EXPECT_EQ(ids, (std::multiset<long long> { 104, 104, 105 })) << "a page shown again counts again";
    // Pages that leave the screen are kept for reuse, but the pool must stay small however far the
    // user swipes.
    EXPECT_LE(browser->reusablePhotoViews().size(), 2u);

    // A photo id too long for a composite tag still gets its own count.
    swipeTo(9);
    requests = waitFor("app/album/addPhotoBrowseNum", 4);
    // The id must arrive in full, and the answer must be cached under the same full id, which the
    // wait below checks.
    EXPECT_EQ(requests.back().json()["photoId"], 4000000001LL);
    ASSERT_TRUE(env.runUntil([&] { return UserInfo::sharedUserInfo()->photoCollectDic().contains("photo_browse4000000001"); }, seconds(20)));
    swipeTo(3);
    EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("albums/browser.png"), 2));
}

TEST_F(PhotoBrowserTest, PraiseRefusedThenAccepted)
{
    // Queued answers are used up one per request, so the first praise is refused and the second
    // accepted.
    server.enqueue("POST", "album.do?savePraise", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "稍后再试" } }));
    // The answer names another photo: the one sent for is the one praised.
    server.enqueue("POST", "album.do?savePraise", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "localPhotoId", 999 } }));
    open(3);
    // The spinner is checked before the loop runs, so it must start with the tap and not with the
    // answer.
    browser->toolbar()->zanControl()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(browser->toolbar()->progress()->isAnimating());
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(20)));
    EXPECT_EQ(env.toasts.back(), "稍后再试");
    auto sent = waitFor("album.do?savePraise", 1).at(0).json();
    EXPECT_EQ(sent["photoId"], 104);
    EXPECT_EQ(sent["subjectId"], "44");
    EXPECT_EQ(sent["classId"], 5);

    browser->zan(3);
    ASSERT_TRUE(env.runUntil([&] { return UserInfo::sharedUserInfo()->photoZanDic().contains("photo_parise104"); }, seconds(20)));
    auto& praise = UserInfo::sharedUserInfo()->photoZanDic();
    EXPECT_EQ(praise["photo_parise104"], 1);
    // The record's 13 plus the new praise makes 14, in the cache and on the bar.
    EXPECT_EQ(praise["photo_parisenumber104"], 14);
    EXPECT_FALSE(praise.contains("photo_parise999"));
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(14)");

    env.toasts.clear();
    // The third try is turned down from the cached praise: the toast is there without running the
    // loop, and the server has still seen two requests.
    browser->zan(3);
    EXPECT_EQ(env.toasts, std::vector<std::string> { "已经赞过了" });
    EXPECT_EQ(server.requestsTo("POST", "album.do?savePraise").size(), 2u);
}

// A server error with a JSON body and no "result" is no praise; a transport failure stops the spinner.
TEST_F(PhotoBrowserTest, AServerErrorOrATransportFailureLeavesThePhotoUnpraised)
{
    server.enqueue("POST", "album.do?savePraise", FakeSchoolServer::Answer::envelope({ { "error", "Internal Server Error" } }, 500));
    FakeSchoolServer::Answer dropped = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    // The connection is closed without an answer, so this attempt fails in transport and not
    // through its content.
    dropped.dropConnection = true;
    server.enqueue("POST", "album.do?savePraise", dropped);
    open(3);
    // The first attempt meets the status of 500 and the second the dropped connection, in the
    // order they were queued. The second also shows that a failed praise can be tried again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        browser->toolbar()->zanControl()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_TRUE(browser->toolbar()->progress()->isAnimating());
        waitFor("album.do?savePraise", std::size_t(attempt));
        ASSERT_TRUE(env.runUntil([&] { return !browser->toolbar()->progress()->isAnimating(); }, seconds(20)));
        EXPECT_FALSE(UserInfo::sharedUserInfo()->photoZanDic().contains("photo_parise104"));
        EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(13)");
    }
    // The whole list is searched, so other toasts before or after this one do not matter.
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "点赞失败，请稍后重试"), env.toasts.end());
}

TEST_F(PhotoBrowserTest, CollectAnswersOutOfOrderMarkTheirOwnPhotos)
{
    // The answer depends on the request: photo 104 is held back until releaseStalls, any other is
    // answered at once. That makes the second collect finish before the first.
    server.respond("POST", "static/addCollContent", [](const FakeSchoolServer::Request& request) {
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        answer.stall = request.json()["typeId"] == 104;
        return answer;
    });
    open(3);
    browser->collect(3);
    waitFor("static/addCollContent", 1);
    swipeTo(5);
    browser->collect(5);
    // 0 means collected. Photo 106 at index 5 must turn while index 3, asked for earlier, keeps
    // its 1; a browser that marked the first or the current photo would fail here or after the
    // release.
    ASSERT_TRUE(env.runUntil([&] { return browser->photoData()[5]["isCollection"] == 0; }, seconds(20)));
    EXPECT_EQ(browser->photoData()[3]["isCollection"], 1) << "the stalled answer has not arrived";
    server.releaseStalls();
    // Index 5 is on screen when this answer arrives, yet the mark must go to index 3.
    ASSERT_TRUE(env.runUntil([&] { return browser->photoData()[3]["isCollection"] == 0; }, seconds(20)));
    auto& marks = UserInfo::sharedUserInfo()->photoCollectDic();
    EXPECT_EQ(marks["photo_collection104"], 0);
    EXPECT_EQ(marks["photo_collection106"], 0);
    const auto requests = server.requestsTo("POST", "static/addCollContent");
    EXPECT_EQ(requests.at(0).json()["infoType"], 1);

    env.toasts.clear();
    // Index 6 is collected in its record already, so this gives a toast and sends nothing. The
    // video's request below is therefore the third and not the fourth.
    swipeTo(6);
    browser->collect(6);
    EXPECT_EQ(env.toasts, std::vector<std::string> { "您已经收藏过了" });
    swipeTo(4);
    browser->collect(4);
    EXPECT_EQ(waitFor("static/addCollContent", 3).back().json()["infoType"], 4) << "a video is collected as type 4";
}

TEST_F(PhotoBrowserTest, MoreMenuByRole)
{
    struct Case {
        int userType;
        std::string permission;
        std::size_t entries;
    };
    // The third entry needs both user type 1 and the upload permission; taking either away leaves
    // two.
    for (const auto& c : { Case { 1, "album:info:upload", 3 }, Case { 1, "", 2 }, Case { 0, "album:info:upload", 2 } }) {
        test::signInTeacher(c.permission);
        // Set after the sign-in so that the case's user type has the last word, and before open(),
        // as the browser must see the final role.
        UserInfo::sharedUserInfo()->userType = c.userType;
        open(6);
        browser->topbar()->shareBtn()->sendActions(ControlEvent::TouchUpInside);
        std::shared_ptr<VorloPopView> menu;
        for (const auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<VorloPopView>(view))
                menu = found;
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->itemArr().size(), c.entries);
        // Entry 1 is the collect action, and its colour marks a photo that is collected already.
        EXPECT_EQ(menu->itemArr().at(1)->titleColorForState(ControlState::Normal), Color::rgb(250, 80, 116)) << "photo 6 is collected";
        menu->dismiss();
        browser->dismissViewController(false);
        // Lets the dismissal finish before the next case opens a browser over the same root.
        settle();
    }
}

TEST_F(PhotoBrowserTest, DescriptionCutAtSixtyUnitsAndSaved)
{
    server.answer("POST", "app/album/updatePhotoDes", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    open(5);
    browser->showEditView();
    ASSERT_TRUE(browser->textView());
    EXPECT_EQ(browser->textView()->text(), "");
    // 59 letters and a smiley of two units: the cut at 60 may not split the pair.
    browser->textView()->setText(std::string(59, 'a') + "\xF0\x9F\x98\x80");
    // The limit is applied in this callback, so the test calls it directly after setting the text.
    // 59 + 2 is 61 units; a plain cut at 60 would leave half of the smiley, so 59 letters remain.
    browser->textViewDidChange(*browser->textView());
    EXPECT_EQ(browser->textView()->text(), std::string(59, 'a'));
    EXPECT_EQ(env.toasts.back(), "照片描述最多60个字");
    browser->textView()->setText("新的描述");
    browser->editViewOkAction();
    auto sent = waitFor("app/album/updatePhotoDes", 1).at(0).json();
    EXPECT_EQ(sent["photoId"], 106);
    EXPECT_EQ(sent["description"], "新的描述");
    // Photo 5 starts with an empty description and a hidden band, so the band appearing is the
    // sign that the save has come back.
    ASSERT_TRUE(env.runUntil([&] { return !browser->phototDetailView()->isHidden(); }, seconds(20)));
    // The new text is cached under the photo's id, where it outlives this browser.
    EXPECT_EQ(UserInfo::sharedUserInfo()->photoInfoDic()["photo_info106"], "新的描述");
    EXPECT_EQ(env.toasts.back(), "照片描述保存成功");
    EXPECT_EQ(browser->phototDetailLabel()->text().find("新的描述"), 0u);
}

TEST_F(PhotoBrowserTest, ADescriptionSavedWhoseSenderHasGoneShowsOnTheOpenPhoto)
{
    auto held = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    // Held back so that the browser can open while the save is still under way.
    held.stall = true;
    server.answer("POST", "app/album/updatePhotoDes", held);
    // A save whose screen has gone: nothing but the road carries its answer to this browser.
    {
        // The sender lives for this block alone, so it is gone when the answer arrives and cannot
        // pass it on.
        auto sender = std::make_shared<BaseServiceDelegate>();
        ASSERT_TRUE(PhotoService::sendPhotoDescription(106, "新的描述", sender));
    }
    waitFor("app/album/updatePhotoDes", 1);
    open(5);
    // Photo 106 is the one on screen at index 5, and before the release it must not show the new
    // text.
    EXPECT_EQ(browser->phototDetailLabel()->text().find("新的描述"), std::string::npos);

    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return browser->phototDetailLabel()->text().find("新的描述") == 0; }, seconds(20)));
    // Still one request: the browser picked up the other sender's result and did not save again
    // itself.
    EXPECT_EQ(server.requestsTo("POST", "app/album/updatePhotoDes").size(), 1u);
    // A photo the save was not about keeps its own (empty) description.
    swipeTo(6);
    EXPECT_TRUE(browser->phototDetailView()->isHidden());
}

// The editor's emotion bar follows the keyboard, switches to the emotion panel and back, and
// emotions go in at the caret within the 60-unit limit.
TEST_F(PhotoBrowserTest, DescriptionEmotionBarAndInsertionAtTheCaret)
{
    // The keyboard is shared by the whole process, so it is reset before the test and again at its
    // end.
    Keyboard::shared().reset();
    open(5);
    browser->showEditView();
    auto text = browser->textView();
    auto bar = browser->emotionHead();
    ASSERT_TRUE(text && bar);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(bar->superview()) << "the bar joins the view only when first shown";

    ASSERT_TRUE(text->becomeFirstResponder());
    env.runUntilIdle();
    // Read after the keyboard is up, since the frames below are measured from its top edge.
    const double keyboardTop = Keyboard::shared().frame().y();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->superview(), browser->view());
    // The bar is 40 high and as wide as the screen, so its lower edge meets the keyboard.
    EXPECT_EQ(bar->frame(), (Rect { 0, keyboardTop - 40, Screen::main().size().width, 40 }));
    EXPECT_EQ(browser->editView()->frame().y(), keyboardTop - 223);
    // The tag tells what the editor types with: 0 is the system keyboard, 1 the emotion panel.
    EXPECT_EQ(browser->emotionSwitchBtn()->tag(), 0);

    text->setText("春天花");
    // An empty selection after the second character is a caret between 天 and 花. The browser must
    // remember it, because emotions are inserted after the text view has stopped editing.
    text->setSelectedRange({ 2, 0 });
    EXPECT_EQ(browser->cursorLocation(), 2);

    browser->emotionSwitchBtn()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(browser->emotionSwitchBtn()->tag(), 1);
    EXPECT_FALSE(text->isEditing());
    EXPECT_FALSE(bar->isHidden()) << "the keyboard going down leaves the bar over the emotion panel";
    EXPECT_EQ(bar->frame().y(), Screen::main().size().height - 220);
    // Half of the height left over by 200 puts an editor of that height in the middle of the
    // screen.
    EXPECT_EQ(browser->editView()->frame().y(), (Screen::main().size().height - 200) / 2) << "the editor is centred again";
    ASSERT_TRUE(EmotionWindow::sharedPanel());
    EXPECT_EQ(EmotionWindow::sharedPanel()->superview(), browser->view());
    // The panel is shared, so it must point at this browser or its choices would go elsewhere. The
    // cast picks the delegate base, whose address can differ from that of the browser object.
    EXPECT_EQ(EmotionWindow::sharedPanel()->delegate().get(), static_cast<EmotionSelectDelegate*>(browser.get()));

    struct Case {
        std::string before;
        int cursor;
        std::string after;
        bool refused;
    };
    const std::string fiftySix(56, 'a');
    // "[微笑]" is 4 units long. 56 + 4 is exactly 60 and is accepted; 57 + 4 is 61, so the text
    // stays as it was and the toast appears. The first two cases place the emotion in the middle
    // and at the end.
    for (const auto& c : std::vector<Case> {
             { "春天花", 2, "春天[微笑]花", false },
             { "春天花", 3, "春天花[微笑]", false },
             { fiftySix, 0, "[微笑]" + fiftySix, false },
             { fiftySix + "b", 0, fiftySix + "b", true },
         }) {
        text->setText(c.before);
        text->setSelectedRange({ static_cast<std::size_t>(c.cursor), 0 });
        browser->textViewDidChangeSelection(*text); // the caret may already stand there after setText
        env.toasts.clear();
        browser->selectEmotionName("[微笑]");
        EXPECT_EQ(text->text(), c.after) << c.before << " @" << c.cursor;
        // Compared with the flag both ways: the toast must appear for the refused case and must be
        // absent for the others.
        EXPECT_EQ(!env.toasts.empty() && env.toasts.back() == "照片描述最多60个字", c.refused) << c.before;
    }
    // One delete removes the whole "[微笑]", not just its closing bracket.
    text->setText("春天[微笑]");
    browser->deleteEmotion();
    EXPECT_EQ(text->text(), "春天");

    browser->emotionSwitchBtn()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(browser->emotionSwitchBtn()->tag(), 0);
    EXPECT_TRUE(text->isEditing()) << "back to the system keyboard";
    // The panel leaves the view a little after the switch, so its superview is checked once that
    // time has passed.
    settle();
    EXPECT_FALSE(EmotionWindow::sharedPanel()->superview()) << "the emotion panel closed";

    ViewRenderer::writePng(*browser->view(), test::drawingPath("albumq/browser-emotion-bar.png"), 2);
    browser->dismissEditView();
    env.runUntilIdle();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(text->isEditing());
    Keyboard::shared().reset();
}

TEST_F(PhotoBrowserTest, ShareAndPlayReachTheirScreens)
{
    server.answer("POST", "app/album/shareAlbum",
        FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://share/p/105" } } } }));
    open(4);
    shareThroughTheMenu();
    ASSERT_TRUE(env.runUntil([&] { return !shares.empty(); }, seconds(20)));
    // The title is null and the empty description stays an empty string. The video is shared as
    // type 3; an ordinary photo uses 2, as a later test shows.
    EXPECT_EQ(shares[0], (Json { { "shareData", "http://share/p/105" }, { "shareTitle", nullptr }, { "shareText", "" },
                             { "shareLogoUrl", "album/t4.jpg" }, { "shareType", 3 } }));
    const Json sent = waitFor("app/album/shareAlbum", 1).at(0).json();
    EXPECT_EQ(sent["photoId"], 105);
    EXPECT_EQ(sent["infoUrl"], "album/p4.jpg");

    browser->videoButton()->sendActions(ControlEvent::TouchUpInside);
    // The player opens within the tap itself, so the loop need not run first.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]["videoFileName"], "album/p4.jpg");
    // The file name is the record's address as it stands, and the URL is built from it by
    // getOssImgUrl.
    EXPECT_EQ(players[0]["videoFileURL"], UserInfo::getOssImgUrl("album/p4.jpg"));
    EXPECT_TRUE(browser->presentedViewController());
}

TEST_F(PhotoBrowserTest, AVideoWithoutAnAddressOpensNoPlayer)
{
    open(4, [](Json& records) { records[4].erase("url"); });
    auto button = browser->videoButton();
    // The play button depends on the type, which is still there, so it shows even though there is
    // no address to play.
    ASSERT_FALSE(button->isHidden());
    auto window = button->window();
    ASSERT_TRUE(window);
    window->tapAt(button->convertPoint(button->bounds().center(), window.get()));
    env.runUntilIdle();
    // The message is evaluated just when the check fails, so players[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(players.empty()) << players[0].dump();
    EXPECT_FALSE(browser->presentedViewController());
}

TEST_F(PhotoBrowserTest, AShareIsAnsweredForThePhotoThatAskedWithEmptyTextsForWhatItLacks)
{
    // The link contains the id from the request, which shows whose answer reached the share
    // screen. The stall holds it back until the test has paged on.
    server.respond("POST", "app/album/shareAlbum", [](const FakeSchoolServer::Request& request) {
        auto answer = FakeSchoolServer::Answer::envelope(
            { { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://share/p/" + request.json()["photoId"].dump() } } } });
        answer.stall = true;
        return answer;
    });
    // Photo 2 has no address, picture, time or description.
    open(2, [](Json& records) {
        for (const char* key : { "url", "logoUrl", "createTime", "description" })
            records[2].erase(key);
    });
    shareThroughTheMenu();
    // The server records a request on arrival, so it can be read while its answer is still held.
    const Json sent = waitFor("app/album/shareAlbum", 1).at(0).json();
    EXPECT_EQ(sent["photoId"], 103);
    for (const char* key : { "infoUrl", "videoLogoUrl", "time", "content" })
        EXPECT_EQ(sent[key], "") << key;
    // The answer comes when another photo shows: it is shared for the one that asked.
    swipeLeft();
    // Two swipes lead from index 2 to 4, the video, whose id and type differ from those of the
    // photo that asked.
    swipeLeft();
    ASSERT_EQ(browser->currentPhotoIndex(), 4);
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return !shares.empty(); }, seconds(20)));
    // The link ends in 103 and the type is 2, although a video is now on screen. The missing
    // picture goes to the share screen as null, while the request carried an empty string for it.
    EXPECT_EQ(shares[0], (Json { { "shareData", "http://share/p/103" }, { "shareTitle", nullptr }, { "shareText", "" },
                             { "shareLogoUrl", nullptr }, { "shareType", 2 } }));
}

TEST_F(PhotoBrowserTest, APhotoWithoutAPictureIsSharedWithThePanelsOwn)
{
    // Drops the share recorder from SetUp so that installInfoFeature can register the real share
    // screen.
    AppSeams::reset();
    installInfoFeature(AppSeams::shared());
    server.answer("POST", "app/album/shareAlbum",
        FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://share/p/106" } } } }));
    server.answer("POST", "static/addShareScore", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    open(5, [](Json& records) { records[5].erase("logoUrl"); });
    shareThroughTheMenu();
    auto panel = ShareView::instance();
    // The panel is one shared instance and may have been loaded before, so being in a window is
    // what shows it has opened.
    ASSERT_TRUE(env.runUntil([&] { return panel->isViewLoaded() && panel->view()->window(); }, seconds(20)));
    // The client's list may hold shares from earlier tests, so the wait compares with its size
    // before the tap.
    const std::size_t before = ShareClient::shared().shares().size();
    const auto button = panel->platformButton(1);
    ASSERT_TRUE(button);
    window->tapAt(button->convertPoint(button->bounds().center(), nullptr));
    ASSERT_TRUE(env.runUntil([&] { return ShareClient::shared().shares().size() > before; }, seconds(20)));
    const auto& shared = ShareClient::shared().shares().back();
    // With no picture address, the panel's own logo goes out as a local file, and the URL stays
    // empty so that the two do not compete.
    EXPECT_EQ(shared.image.localName, ShareView::localLogo);
    EXPECT_TRUE(shared.image.url.empty());
    EXPECT_EQ(shared.platform, "wxsession");
    // Taken down because the shared panel would otherwise stay up for later tests.
    panel->hide();
}

TEST_F(PhotoBrowserTest, SaveNeedsLibraryAccess)
{
    open(2);
    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Denied);
    browser->longPressGesture(*std::make_shared<GestureRecognizer>());
    EXPECT_FALSE(browser->savePhotoPop()->isHidden());
    // The sheet slides in, so its position is read after a second, when it must have reached the
    // top.
    env.advanceBy(seconds(1));
    EXPECT_EQ(browser->savePhotoPop()->frame().origin.y, 0);
    // With access denied, the button must lead to the alert and not to a save; the file count
    // further down would show a stray one.
    browser->savePhotoPop()->saveButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts()[0]->message(), "请在iPhone的\"设置-隐私-相册\"选项中，允许Vorlo网访问你的手机相册。");
    AlertView::dismissAll();

    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Authorized);
    // Turns the picture on screen before saving. A turned 750 by 500 picture would be 500 wide, so
    // the width of the file tells which one was written.
    browser->rotate(2);
    browser->saveClick();
    EXPECT_EQ(env.toasts.back(), "相片成功保存至手机相册！");
    env.runUntilIdle();
    const auto roll = env.root() / "PhotoLibrary" / "Camera Roll";
    ASSERT_TRUE(std::filesystem::exists(roll));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(roll)) {
        ++files;
        auto saved = Image::contentsOfFile(entry.path());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->pixelWidth(), 750) << "saved as loaded, not as turned on screen";
    }
    // One file in all: the allowed save wrote it, and the denied try wrote nothing.
    EXPECT_EQ(files, 1u);
    env.advanceBy(seconds(1));
    EXPECT_FALSE(browser->savePhotoPop()->superview());
}

TEST_F(PhotoBrowserTest, ATapClosesAndRestoresTheStatusBar)
{
    // The bar starts out visible, so seeing it again at the end means it was restored to what it
    // was before opening.
    Application::shared().setStatusBarHidden(false);
    open(1);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    browser->back();
    // The close is animated, so the status bar, the toolbar and the presentation are checked after
    // it has had time to end.
    env.advanceBy(seconds(1));
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_FALSE(browser->toolbar()->superview());
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

// Taps on the photo close the browser, each after its wait and the photo's fade; one that closes it
// while an earlier one's close is still under way closes nothing more.
TEST_F(PhotoBrowserTest, TapsWhileItClosesCloseItOnce)
{
    struct Case {
        const char* taps;
        // One entry fewer than there are taps, as the first tap is made before the loop over the
        // gaps.
        std::vector<Duration> gaps;   // between one tap and the next
    };
    const Case cases[] = {
        { "two taps", { milliseconds(300) } },
        { "three quick taps", { milliseconds(100), milliseconds(100) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        open(1);
        auto root = window->rootViewController();
        ASSERT_EQ(root->presentedViewController(), browser);
        const Point middle = window->bounds().center();
        window->tapAt(middle);
        for (Duration gap : c.gaps) {
            env.advanceBy(gap);
            // This tap may land while the browser is waiting to close, fading or already gone; in
            // no case may it reach past the browser.
            window->tapAt(middle);
        }
        env.advanceBy(seconds(2));
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_FALSE(browser->view()->window());
        // A second dismissal must not take away the screen underneath, so the root has to remain
        // in the window.
        EXPECT_EQ(root->view()->window(), window);
        // The fixture's own reference is dropped next, so the weak pointer expires once no pending
        // timer or animation from the extra taps holds the browser any longer.
        std::weak_ptr<PhotoBrowser> gone = browser;
        browser.reset();
        EXPECT_TRUE(env.runUntil([&] { return gone.expired(); }, seconds(30)));
    }
}

}
}
