/*
 * Runs the custom-album photo browser against a fake school server and checks praising, collecting
 * and sharing for a parent, and plain viewing for a teacher. The fixture signs in a teacher, so a
 * parent test has to switch the user before it opens the browser, because opening already asks for
 * the praise status. Answers reach the browser with an integer tag, and what they say is kept in
 * dictionaries on the signed-in user that outlive the browser. Stalled answers hold a request
 * open, so a test can look at the spinner or swipe away before the reply lands.
 */
#include "albums/browser/PrivatePhotoBrowser.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/albums/browser/PhotoBrowserTestSupport.h"

#include "core/network/BaseService.h"
#include "core/shell/AppSeams.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/widgets/PublishFormTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;

// The same strings script the server's answers and count its requests.
constexpr const char* praiseInfoPath = "app/customAlbum/praise/info";
constexpr const char* praiseSavePath = "app/customAlbum/praise/save";
constexpr const char* collectPath = "static/addCollContent";
constexpr const char* sharePath = "photoStatic/sharePhoto";

// The browser with the tags its answers and failures came back with.
class TagRecordingBrowser : public PrivatePhotoBrowser {
public:
    void dataComplete(const Json& result, int tag) override
    {
        // Recorded before the base class handles the answer, since handling it may send the next
        // request.
        answerTags.push_back(tag);
        PrivatePhotoBrowser::dataComplete(result, tag);
    }
    void dataFailed(const Json& error, int tag) override
    {
        failureTags.push_back(tag);
        PrivatePhotoBrowser::dataFailed(error, tag);
    }
    // A praise tag is a two-digit step followed by the photo id: 98 for the button's status, 97
    // for the status a tap asks, 99 for the save. Photo 45 gives 9845, 9745 and 9945.
    std::vector<int> answerTags;
    std::vector<int> failureTags;
};

// A successful envelope has result 0; hasPraise is 1 when the user has praised the photo.
Answer praiseStatus(int hasPraise) { return Answer::envelope({ { "result", 0 }, { "resultInfo", { { "hasPraise", hasPraise } } } }); }
// A refusal is still a delivered answer, so it arrives through dataComplete() and its tag lands in
// answerTags; failInfo is the text shown as a toast.
Answer refusal(const std::string& failInfo) { return Answer::envelope({ { "result", 1 }, { "failInfo", failInfo } }); }
// An HTTP 500 goes to dataFailed() instead, so its tag lands in failureTags.
Answer transportFailure() { return Answer::text("down", "text/plain", 500); }
// Holds the answer back until the test calls releaseStalls().
Answer stalled(Answer answer)
{
    answer.stall = true;
    return answer;
}

// Page i shows photo 40 + i, so page 5 is photo 45.
const std::vector<long long> photoIds { 40, 41, 42, 43, 44, 45, 46, 47 };

// Each test gets its own server, window and signed-in teacher, and opens the browser itself
// through open() once the user and the server's answers are in place.
class PrivatePhotoBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher();
        window = env.showWindow(std::make_shared<ViewController>());
        // Stands in for the share panel: it keeps the arguments the browser passes and returns an
        // empty controller, so sharing can be checked by its values.
        AppSeams::shared().screens.registerScreen("ShareView", [this](const ScreenArgs& args) {
            shares.push_back(args.values);
            return std::make_shared<ViewController>();
        });
    }
    // Waits for requests under way before the browser is dropped, then undoes the setup in
    // reverse, with the server stopped last. Tests that leave stalled answers must release them,
    // or this wait runs to its 20 seconds.
    void TearDown() override
    {
        if (browser)
            env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20));
        browser.reset();
        AppSeams::reset();
        base.reset();
        server.stop();
    }

    // Turns the shared user into a parent (userType 0) in place. Call it before open(), which
    // draws the bars and sends the first status request for the user signed in at that time.
    static void signInParent()
    {
        auto user = UserInfo::sharedUserInfo();
        user->userType = 0;
        user->userId = 9;
        user->account = "13900000009";
        user->userName = "小明";
        user->setLogoUrl("logo/parent.jpg");
    }

    // A custom album's photos (album 88, three praises each, none collected), opened at `index`.
    void open(int index, const std::vector<long long>& ids = photoIds, const Json& praises = 3)
    {
        // Records and pages are filled in the same loop because the browser matches them by index.
        std::vector<CustomPhotoMode> records;
        std::vector<BrowserPhoto> pages;
        for (long long id : ids) {
            const std::string name = std::to_string(id);
            // isCollection runs opposite to hasPraise: 1 means not collected, and it becomes 0
            // once the photo is collected.
            records.emplace_back(Json { { "albumId", 88 }, { "photoId", id }, { "praiseNumber", praises }, { "isCollection", 1 },
                { "browseNumber", 20 }, { "logoUrl", "custom/t" + name + ".jpg" }, { "photoUrl", "custom/p" + name + ".jpg" },
                { "createTime", "2026-05-04 09:00:00" }, { "uploader", 7 } });
            BrowserPhoto page;
            // The picture is supplied directly, so showing a page needs no download and the server
            // sees just the requests under test.
            page.image = imgtest::testPicture(750, 500);
            pages.push_back(page);
        }
        // The records, start page and pages are set before show(), which builds the screen from
        // them. A second open() in the same test replaces the earlier browser.
        browser = std::make_shared<TagRecordingBrowser>();
        browser->setCustomPhotoData(records);
        browser->setCurrentPhotoIndex(index);
        browser->setPhotos(pages);
        browser->setIsShowBars(true);
        browser->setSelectId("88");
        browser->show();
        env.runUntilIdle();
    }
    void swipeTo(int index) { test::swipeBrowserTo(*browser, index); }
    std::vector<FakeSchoolServer::Request> waitFor(const std::string& path, std::size_t count)
    {
        return test::waitForPosts(env, server, path, count);
    }
    // Every request sent so far has answered (so the server has seen all there are).
    void drain()
    {
        ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20)));
        env.runUntilIdle();
    }
    bool until(const std::function<bool()>& condition) { return env.runUntil(condition, seconds(20)); }
    // The picture is compared by name, so tests that use this or collectPicture() create
    // NamedPictures first.
    std::string praisePicture() const { return test::pictureName(browser->toolbar()->image()->image()); }
    std::string collectPicture() const { return test::pictureName(browser->toolbar()->collectImg()->image()); }
    bool spinning() const { return browser->toolbar()->progress()->isAnimating(); }
    // Keys are "photo_parise" plus the photo id. 1 means praised and 0 means asked and not
    // praised; a missing key means no status has been received, so the next tap has to ask.
    Json& praiseCache() { return UserInfo::sharedUserInfo()->privatePhotoZanDic(); }
    // Keys are "photo_collection" plus the photo id, and the value 0 marks the photo as collected.
    Json& collectCache() { return UserInfo::sharedUserInfo()->privatePhotoCollectDic(); }
    // Counts what has arrived so far without waiting; call drain() first when the exact total
    // matters.
    std::size_t count(const std::string& path) const { return server.requestsTo("POST", path).size(); }

    // Declared first, so it is built before the server, window and browser and destroyed after
    // them.
    test::ScreenEnvironment env;
    FakeSchoolServer server;
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<Window> window;
    std::shared_ptr<TagRecordingBrowser> browser;
    std::vector<Json> shares;
};

// The status is asked when a page is first shown and read from the cache afterwards. Pages 5, 6
// and 5 again therefore cost two requests.
TEST_F(PrivatePhotoBrowserTest, ParentAsksEachPhotosPraiseOnce)
{
    test::NamedPictures pictures(env.root(), { "praise_photo", "praise-image-click", "album_collect", "album_collect_red" });
    // Photo 45 is answered as praised and the others as not. The stall keeps the spinner running
    // long enough to be checked.
    server.respond("POST", praiseInfoPath,
        [](const FakeSchoolServer::Request& request) { return stalled(praiseStatus(request.json()["photoId"] == 45 ? 1 : 0)); });
    signInParent();
    open(5);
    EXPECT_TRUE(spinning()) << "the status is being asked";
    // The request has to reach the server before the stalls are released, otherwise there is
    // nothing to release yet.
    const Json sent = waitFor(praiseInfoPath, 1).at(0).json();
    server.releaseStalls();
    // The user's id and type travel as strings here, while the collect request sends them as
    // numbers.
    EXPECT_EQ(sent, (Json { { "imei", test::deviceDigest() }, { "account", "13900000009" }, { "userId", "9" }, { "userType", "0" },
                        { "photoId", 45 }, { "albumId", "88" }, { "operateType", "0" }, { "operatorId", "9" }, { "operatorType", "0" } }));
    ASSERT_TRUE(until([&] { return praiseCache().contains("photo_parise45"); }));
    EXPECT_EQ(praiseCache()["photo_parise45"], 1);
    EXPECT_EQ(browser->answerTags, std::vector<int> { 9845 });
    EXPECT_EQ(praisePicture(), "praise-image-click.png");
    EXPECT_FALSE(spinning());
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(3)");
    EXPECT_EQ(collectPicture(), "album_collect.png");

    swipeTo(6);
    EXPECT_EQ(browser->currentIndex(), 6);
    EXPECT_TRUE(spinning());
    waitFor(praiseInfoPath, 2);
    server.releaseStalls();
    ASSERT_TRUE(until([&] { return praiseCache().contains("photo_parise46"); }));
    EXPECT_EQ(praiseCache()["photo_parise46"], 0);
    EXPECT_EQ(praisePicture(), "praise_photo.png");
    swipeTo(5);
    EXPECT_EQ(praisePicture(), "praise-image-click.png") << "drawn from the session's cache";
    drain();
    EXPECT_EQ(count(praiseInfoPath), 2u) << "swiping back asks nothing again";
    EXPECT_EQ(count("app/album/addPhotoBrowseNum"), 0u) << "custom-album photos are not counted as viewed";

    // No browse count, description band, play button or more menu; the position label stays hidden.
    EXPECT_TRUE(browser->topbar()->seeLabel()->isHidden());
    EXPECT_TRUE(browser->topbar()->positionLabel()->isHidden());
    // The text is filled in even though the label is hidden; it counts from one, so index 5 of
    // eight pages reads 6 / 8.
    EXPECT_EQ(browser->topbar()->positionLabel()->text(), "6 / 8");
    EXPECT_FALSE(browser->phototDetailView());
    EXPECT_FALSE(browser->videoButton());
    ASSERT_TRUE(browser->toolbar()->collectControl());
    EXPECT_FALSE(browser->topbar()->shareBtn()->isHidden());
}

// A praise count at the end of its range stays there when the photo is praised once more.
TEST_F(PrivatePhotoBrowserTest, APraiseAtTheLargestCountStaysThere)
{
    test::NamedPictures pictures(env.root(), { "praise_photo", "praise-image-click" });
    // The count may come as the largest int, as a string beyond it or as a double far beyond it.
    // Each must be held at 2147483647, and adding one for the praise must not wrap it round.
    for (const Json& praises : { Json(2147483647), Json("99999999999"), Json(9.9e300) }) {
        SCOPED_TRACE(praises.dump());
        server.answer("POST", praiseInfoPath, praiseStatus(0));
        server.answer("POST", praiseSavePath, Answer::envelope({ { "result", 0 } }));
        // The previous round left photo 45 praised; without clearing, this tap would be turned
        // away and no praise would be counted.
        praiseCache().clear();
        signInParent();
        open(5, photoIds, praises);
        browser->toolbar()->zanControl()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(until([&] { return praiseCache().contains("photo_parise45") && praiseCache()["photo_parise45"] == 1; }));
        EXPECT_EQ(browser->customPhotoData()[5].praiseNumber, 2147483647);
        drain();
    }
}

// Follows one praise from start to end. The refused status leaves nothing in the cache, the tap
// asks again, the answer 0 triggers the save, and the successful save sets the cache to 1 and
// raises the count from 3 to 4.
TEST_F(PrivatePhotoBrowserTest, PraiseAsksTheStatusThenSaves)
{
    test::NamedPictures pictures(env.root(), { "praise_photo", "praise-image-click" });
    // The status for the button is refused, so the tap has to ask again before it saves.
    server.enqueue("POST", praiseInfoPath, refusal("查询太频繁"));
    server.enqueue("POST", praiseInfoPath, praiseStatus(0));
    server.answer("POST", praiseSavePath, Answer::envelope({ { "result", 0 } }));
    signInParent();
    open(5);
    ASSERT_TRUE(until([&] { return !env.toasts.empty(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "查询太频繁" });
    EXPECT_FALSE(spinning()) << "a refused status ends the progress";
    EXPECT_FALSE(praiseCache().contains("photo_parise45"));

    browser->toolbar()->zanControl()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(spinning());
    ASSERT_TRUE(until([&] { return praiseCache().contains("photo_parise45") && praiseCache()["photo_parise45"] == 1; }));
    EXPECT_EQ(waitFor(praiseSavePath, 1).at(0).json(), waitFor(praiseInfoPath, 2).at(1).json()) << "the save repeats the query's fields";
    // The refused status (9845) is listed too, followed by the tap's status (9745) and the save
    // (9945).
    EXPECT_EQ(browser->answerTags, (std::vector<int> { 9845, 9745, 9945 }));
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(4)");
    EXPECT_EQ(browser->customPhotoData()[5].praiseNumber, 4);
    EXPECT_EQ(praisePicture(), "praise-image-click.png");
    EXPECT_FALSE(spinning());

    env.toasts.clear();
    browser->toolbar()->zanControl()->sendActions(ControlEvent::TouchUpInside);
    // Checked straight after the tap with no wait, because the cached 1 settles it without a
    // request.
    EXPECT_EQ(env.toasts, std::vector<std::string> { "已经赞过了" });
    drain();
    EXPECT_EQ(count(praiseInfoPath), 2u);
    EXPECT_EQ(count(praiseSavePath), 1u);
}

// Two ways of learning that the photo is already praised, both ending in the same toast, no save
// and an unchanged count of 3. In the first the tap's own status answers 1 after the button's was
// refused; in the second the cache already holds 1, so nothing is asked.
TEST_F(PrivatePhotoBrowserTest, AlreadyPraisedPhotosAreNotSavedAgain)
{
    struct Case {
        const char* name;
        bool cachedPraised;         // the session already knows the photo as praised
        std::size_t statusRequests; // praise status requests in all
    };
    for (const Case& c : { Case { "the tap's status answer says praised", false, 2 }, Case { "the session cache says praised", true, 0 } }) {
        SCOPED_TRACE(c.name);
        // Both cases share one server and one user, so scripts, recorded requests and caches are
        // emptied to let the counts start from zero.
        server.clearScripts();
        server.clearRequests();
        server.enqueue("POST", praiseInfoPath, refusal("稍后再试"));
        server.enqueue("POST", praiseInfoPath, praiseStatus(1));
        UserInfo::sharedUserInfo()->clearTempDic();
        if (c.cachedPraised)
            praiseCache()["photo_parise45"] = 1;
        signInParent();
        open(5);
        // The refusal's toast must have come and been cleared before the tap, or it would be taken
        // for the tap's own.
        if (!c.cachedPraised) {
            ASSERT_TRUE(until([&] { return !env.toasts.empty(); })) << "the button's status was refused";
        }
        env.toasts.clear();
        browser->zan(5);
        if (!c.cachedPraised) {
            ASSERT_TRUE(until([&] { return !env.toasts.empty(); }));
        }
        EXPECT_EQ(env.toasts, std::vector<std::string> { "已经赞过了" });
        drain();
        EXPECT_EQ(count(praiseInfoPath), c.statusRequests);
        EXPECT_EQ(count(praiseSavePath), 0u);
        EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(3)");
        browser->dismissViewController(false);
        env.toasts.clear();
    }
}

// The user taps praise on photo 45 and swipes to 46 while the status is still open. The save, the
// cache entry and the raised count must all go to 45, and the bar must keep showing 46.
TEST_F(PrivatePhotoBrowserTest, AStatusAnswerAfterASwipePraisesItsOwnPhoto)
{
    test::NamedPictures pictures(env.root(), { "praise_photo", "praise-image-click" });
    server.enqueue("POST", praiseInfoPath, refusal("稍后再试"));
    server.enqueue("POST", praiseInfoPath, stalled(praiseStatus(0)));
    server.answer("POST", praiseSavePath, Answer::envelope({ { "result", 0 } }));
    signInParent();
    // With 46 already known as not praised, the swipe sends no status request of its own, so the
    // second scripted answer is left for the tap.
    praiseCache()["photo_parise46"] = 0;
    open(5);
    // Answers are handed out in order, so the button's request must arrive first to take the
    // refusal and leave the stalled answer to the tap.
    waitFor(praiseInfoPath, 1);
    browser->zan(5);
    waitFor(praiseInfoPath, 2);
    swipeTo(6);
    EXPECT_EQ(praisePicture(), "praise_photo.png");
    server.releaseStalls();

    ASSERT_TRUE(until([&] { return praiseCache()["photo_parise45"] == 1; }));
    const auto saves = waitFor(praiseSavePath, 1);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].json()["photoId"], 45) << "the photo asked about, not the one shown";
    EXPECT_EQ(praiseCache()["photo_parise46"], 0);
    EXPECT_EQ(browser->customPhotoData()[5].praiseNumber, 4);
    EXPECT_EQ(browser->customPhotoData()[6].praiseNumber, 3);
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(3)") << "the photo shown keeps its own count";
    EXPECT_EQ(praisePicture(), "praise_photo.png");
    // Returning to page 5 redraws the bar from the updated record and cache.
    swipeTo(5);
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(4)");
    EXPECT_EQ(praisePicture(), "praise-image-click.png");
    drain();
    EXPECT_EQ(count(praiseInfoPath), 2u) << "the swipe asks nothing for the photo it leaves";
}

// Ids this long make the tags useless for telling photos apart: 98 followed by 12345678 is
// 9812345678, above the int limit of 2147483647. The answers must still reach the photo each was
// asked for.
TEST_F(PrivatePhotoBrowserTest, EightDigitPhotoIdsKeepTheirOwnAnswers)
{
    server.respond("POST", praiseInfoPath, [](const FakeSchoolServer::Request& request) {
        return stalled(praiseStatus(request.json()["photoId"] == 12345678 ? 1 : 0));
    });
    server.answer("POST", praiseSavePath, Answer::envelope({ { "result", 0 } }));
    signInParent();
    open(0, { 12345678, 12345679, 12345680 });
    // Swiping before the release leaves two status requests open at once, with the same tag and
    // different answers.
    swipeTo(1);
    waitFor(praiseInfoPath, 2);
    server.releaseStalls();
    ASSERT_TRUE(until([&] { return praiseCache().contains("photo_parise12345678") && praiseCache().contains("photo_parise12345679"); }));
    EXPECT_EQ(praiseCache()["photo_parise12345678"], 1);
    EXPECT_EQ(praiseCache()["photo_parise12345679"], 0);
    EXPECT_EQ(browser->answerTags, (std::vector<int> { INT_MAX, INT_MAX })) << "both composite tags saturate";

    // The cached 0 lets this tap go straight to the save, whose tag is too large as well, yet
    // photo 12345679 alone gains a praise.
    browser->zan(1);
    ASSERT_TRUE(until([&] { return praiseCache()["photo_parise12345679"] == 1; }));
    EXPECT_EQ(waitFor(praiseSavePath, 1).at(0).json()["photoId"], 12345679);
    EXPECT_EQ(browser->customPhotoData()[1].praiseNumber, 4);
    EXPECT_EQ(browser->customPhotoData()[0].praiseNumber, 3);
    EXPECT_EQ(browser->toolbar()->label()->text(), "点赞(4)");
}

// Walks through a failure at each step. A failed status leaves no cache entry, so the next tap
// asks again; a failed save keeps the 0 already received, so the tap after it goes directly to
// saving.
TEST_F(PrivatePhotoBrowserTest, PraiseFailuresEndTheProgressAndATapTriesAgain)
{
    server.enqueue("POST", praiseInfoPath, transportFailure()); // the button's status
    server.enqueue("POST", praiseInfoPath, transportFailure()); // the first tap's status
    server.enqueue("POST", praiseInfoPath, praiseStatus(0));    // the second tap's
    server.enqueue("POST", praiseSavePath, transportFailure());
    server.enqueue("POST", praiseSavePath, refusal("今日点赞已达上限"));
    signInParent();
    open(2);
    ASSERT_TRUE(until([&] { return browser->failureTags.size() == 1; }));
    // Page 2 is photo 42, hence 9842 here, 9742 for the tap's status and 9942 for the save.
    EXPECT_EQ(browser->failureTags, std::vector<int> { 9842 });
    // Searched for instead of comparing the whole list, which leaves room for other toasts about
    // the failed request.
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "获取点赞数失败"), env.toasts.end());
    EXPECT_FALSE(spinning());

    browser->zan(2);
    EXPECT_TRUE(spinning());
    ASSERT_TRUE(until([&] { return browser->failureTags.size() == 2; }));
    EXPECT_EQ(browser->failureTags.back(), 9742);
    EXPECT_FALSE(spinning());
    EXPECT_FALSE(praiseCache().contains("photo_parise42"));

    env.toasts.clear();
    browser->zan(2);
    ASSERT_TRUE(until([&] { return browser->failureTags.size() == 3; })) << "the status is asked again, then the save fails";
    EXPECT_EQ(count(praiseInfoPath), 3u);
    EXPECT_EQ(browser->failureTags.back(), 9942);
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "点赞失败，请稍后重试"), env.toasts.end());
    EXPECT_FALSE(spinning());
    EXPECT_EQ(praiseCache()["photo_parise42"], 0) << "the status answer is kept";

    env.toasts.clear();
    // The third tap uses the cached 0 and gets the refused save; neither the count nor the cache
    // changes.
    browser->zan(2);
    ASSERT_TRUE(until([&] { return !env.toasts.empty(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "今日点赞已达上限" });
    EXPECT_FALSE(spinning());
    EXPECT_EQ(browser->customPhotoData()[2].praiseNumber, 3);
    EXPECT_EQ(praiseCache()["photo_parise42"], 0);
}

// A refused collect leaves the picture as it was, and the next tap sends the request again.
// Success stores 0 in the cache and in the record, which later swipes draw from.
TEST_F(PrivatePhotoBrowserTest, CollectOnPageSix)
{
    test::NamedPictures pictures(env.root(), { "album_collect", "album_collect_red" });
    server.answer("POST", praiseInfoPath, praiseStatus(0));
    server.enqueue("POST", collectPath, refusal("收藏失败"));
    server.enqueue("POST", collectPath, Answer::envelope({ { "result", 0 } }));
    signInParent();
    open(6);
    browser->toolbar()->collectControl()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(until([&] { return !env.toasts.empty(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "收藏失败" });
    EXPECT_EQ(collectPicture(), "album_collect.png");

    env.toasts.clear();
    browser->toolbar()->collectControl()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(until([&] { return !env.toasts.empty(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "成功收藏到个人中心~我的空间" });
    const auto sent = waitFor(collectPath, 2);
    EXPECT_EQ(sent.at(1).json(),
        (Json { { "imei", test::deviceDigest() }, { "userId", 9 }, { "userType", 0 }, { "typeId", 46 }, { "infoType", 7 } }));
    std::vector<int> collectTags;
    // Praise status answers are recorded as well, so the collect answers are picked out by their
    // hundreds digit. These tags carry the page index, not the photo id: 300 + 6 = 306.
    for (int tag : browser->answerTags)
        if (tag / 100 == 3)
            collectTags.push_back(tag);
    EXPECT_EQ(collectTags, (std::vector<int> { 306, 306 }));
    EXPECT_EQ(collectPicture(), "album_collect_red.png");
    EXPECT_EQ(collectCache()["photo_collection46"], 0);
    EXPECT_EQ(browser->customPhotoData()[6].isCollection, 0);

    swipeTo(5);
    EXPECT_EQ(collectPicture(), "album_collect.png");
    swipeTo(6);
    EXPECT_EQ(collectPicture(), "album_collect_red.png");
    env.toasts.clear();
    // Refused on the spot from what is already known, so the server still counts two collect
    // requests after the drain.
    browser->collect(6);
    EXPECT_EQ(env.toasts, std::vector<std::string> { "您已经收藏过了" });
    drain();
    EXPECT_EQ(count(collectPath), 2u);
}

// The first share is refused and must open no panel. The second is answered after a swipe to photo
// 46, and the panel must still get the link and thumbnail of photo 45.
TEST_F(PrivatePhotoBrowserTest, ShareOpensThePanelWithTheAskedPhotosThumbnail)
{
    server.answer("POST", praiseInfoPath, praiseStatus(0));
    server.enqueue("POST", sharePath, refusal("分享失败"));
    server.enqueue("POST", sharePath, stalled(Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://share/c/45" } } } })));
    signInParent();
    open(5);
    browser->topbar()->shareBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(until([&] { return !env.toasts.empty(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "分享失败" });
    EXPECT_TRUE(shares.empty());

    browser->topbar()->shareBtn()->sendActions(ControlEvent::TouchUpInside);
    const auto sent = waitFor(sharePath, 2);
    // The logo and the name come from the signed-in parent, the album and photo fields from the
    // record of page 5.
    EXPECT_EQ(sent.at(1).json(), (Json { { "photoId", 45 }, { "albumId", 88 }, { "imgLogoUrl", "logo/parent.jpg" }, { "babyName", "小明" },
                                     { "photoUrl", "custom/p45.jpg" }, { "description", "" } }));
    swipeTo(6);
    server.releaseStalls();
    ASSERT_TRUE(until([&] { return !shares.empty(); }));
    EXPECT_EQ(shares.at(0), (Json { { "shareData", "http://share/c/45" }, { "shareTitle", nullptr }, { "shareText", nullptr },
                                { "shareLogoUrl", "custom/t45.jpg" }, { "shareType", 2 } }));
    EXPECT_NE(std::find(browser->answerTags.begin(), browser->answerTags.end(), 4307), browser->answerTags.end());

    // The browser appears again when the panel closes, with its bars as they were.
    auto panel = browser->presentedViewController();
    ASSERT_TRUE(panel);
    // Counted while the panel is up, so that a collect button added again when the browser
    // reappears would show as a difference.
    const std::size_t controls = browser->toolbar()->subviews().size();
    panel->dismissViewController(false);
    env.runUntilIdle();
    EXPECT_FALSE(browser->presentedViewController());
    EXPECT_EQ(browser->toolbar()->subviews().size(), controls) << "one collect button";
    EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("custombrowser/parent.png"), 2));
}

// Praise and collect states belong to the user's session, not to the browser. A second browser
// shows them without asking, and clearing the user's dictionaries makes the third start afresh.
TEST_F(PrivatePhotoBrowserTest, TheCachesOutlastTheBrowserUntilLogout)
{
    test::NamedPictures pictures(env.root(), { "praise_photo", "praise-image-click", "album_collect", "album_collect_red" });
    server.answer("POST", praiseInfoPath, praiseStatus(1));
    server.answer("POST", collectPath, Answer::envelope({ { "result", 0 } }));
    signInParent();
    open(3);
    browser->collect(3);
    ASSERT_TRUE(until([&] { return praiseCache().contains("photo_parise43") && collectCache().contains("photo_collection43"); }));
    browser->dismissViewController(false);
    drain();

    // The grid hands a new browser the records as the server sent them.
    open(3);
    // The new records again say not collected, so the red picture can come from the cache alone.
    EXPECT_EQ(praisePicture(), "praise-image-click.png");
    EXPECT_EQ(collectPicture(), "album_collect_red.png");
    drain();
    EXPECT_EQ(count(praiseInfoPath), 1u) << "answered once for the session";
    browser->dismissViewController(false);

    // Both dictionaries are emptied: the collect picture falls back to the record's value and the
    // praise status is requested a second time.
    UserInfo::sharedUserInfo()->clearTempDic();
    open(3);
    EXPECT_EQ(collectPicture(), "album_collect.png");
    waitFor(praiseInfoPath, 2);
    drain();
}

// Runs as the teacher signed in by SetUp(). The praise, collect and share controls are hidden or
// absent, while rotation stays available.
TEST_F(PrivatePhotoBrowserTest, TeachersOnlyLook)
{
    open(5);
    auto toolbar = browser->toolbar();
    auto topbar = browser->topbar();
    EXPECT_TRUE(toolbar->label()->isHidden());
    EXPECT_TRUE(toolbar->image()->isHidden());
    EXPECT_TRUE(toolbar->progress()->isHidden());
    EXPECT_FALSE(toolbar->collectControl());
    EXPECT_TRUE(topbar->shareBtn()->isHidden());
    EXPECT_TRUE(topbar->seeLabel()->isHidden());
    EXPECT_FALSE(toolbar->rotateControl()->isHidden());
    auto texts = [&] {
        return std::vector<std::string> { toolbar->label()->text(), topbar->positionLabel()->text(), topbar->seeLabel()->text() };
    };
    // The label texts are compared before and after the swipes, since a teacher's bars are not
    // refilled on a page change.
    const auto before = texts();
    swipeTo(6);
    swipeTo(4);
    EXPECT_EQ(browser->currentIndex(), 4);
    EXPECT_EQ(texts(), before);

    // Rotation turns the page shown, not the one the browser opened on.
    toolbar->rotateControl()->sendActions(ControlEvent::TouchUpInside);
    // Exactly one page must be loaded, so the loop below cannot pass by having nothing to check.
    // Page tags are 1000 plus the index, so page 4 is 1004.
    ASSERT_EQ(browser->visiblePhotoViews().size(), 1u);
    for (const auto& page : browser->visiblePhotoViews())
        EXPECT_EQ(page->imageView()->image()->orientation() == ImageOrientation::Right, page->tag() == 1004) << page->tag();

    // Called directly because the controls are hidden; the methods themselves must turn a teacher
    // away.
    browser->zan(4);
    browser->collect(4);
    browser->share(4);
    drain();
    // Covers the opening and both swipes too, so no praise status was requested for a teacher
    // either.
    EXPECT_EQ(server.requestCount(), 0u) << "teachers neither praise, collect nor share";
    EXPECT_TRUE(env.toasts.empty());
    EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("custombrowser/teacher.png"), 2));
}

}
}
