// The activity page through the window against the fake server: opening without the description,
// tabs, sorts, paging both ways and the jumper, the privacy filter, the hot and award tabs, the
// unread badge, the work actions, and joining from it with three photos (the main road of a parent).
#include "tests/activities/ActivityPageTestSupport.h"

#include "activities/page/ActivityWorkHeadView.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/shell/AppDelegate.h"
#include "widgets/popups/ActivityFloorView.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

#include <cstdio>
#include <sstream>

namespace vorlo::test {
namespace {

// identify-im6.q16's reading of a JPEG: its width and height, or none.
std::optional<std::pair<int, int>> identify(const std::string& bytes, const std::filesystem::path& folder)
{
    // Successive calls reuse the name put.jpg in the given folder. That works because the tool has
    // finished and its output has been read before the function returns, so one photo's bytes are
    // no longer needed when the next ones replace them.
    const auto file = folder / "put.jpg";
    test::writeBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // The tool prints the format, width and height separated by spaces, for example "JPEG 600
    // 800". Its error text is dropped, so a file it cannot read leaves little or nothing to parse,
    // and the caller gets none.
    const std::string command = "identify-im6.q16 -format '%m %w %h' '" + file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    char buffer[128] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    // The string is built from the number of bytes read, so an empty output gives an empty stream
    // and the first extraction below fails.
    std::istringstream words(std::string(buffer, read));
    std::string format;
    int width = 0, height = 0;
    // The format comes from the bytes and not from the file name, so another image type saved as
    // put.jpg also gives none.
    if (!(words >> format >> width >> height) || format != "JPEG")
        return std::nullopt;
    return std::pair { width, height };
}

// Adds to the page fixture two views of the recorded work list requests. Both read the server's
// record anew on every call, so they cover whatever has been sent since the requests were last
// cleared.
class ActivityPageFlowTest : public ActivityPageFixture {
protected:
    // One flag per work list request in the order sent, repeats included, so a test can check both
    // which sorts were asked and that no extra request slipped in between.
    std::vector<long long> sortFlags() const
    {
        std::vector<long long> flags;
        for (const auto& request : posts(kWorkList))
            flags.push_back(json::integerValue(request.json(), "sortFlag"));
        return flags;
    }
    // Takes the last recorded request, so at least one must exist: callers first wait for the post
    // they expect.
    long long lastPageAsked() const { return json::integerValue(posts(kWorkList).back().json(), "page"); }
    FormSeams forms;
};

TEST_F(ActivityPageFlowTest, TheMainRoadOfAParent)
{
    // The description arrives through this answer alone, since the record the page opens with has
    // it erased below. The image tag in it is looked for again in the HTML the web view was given.
    server.answer("POST", kActivityDetail, ok(pageActivity({ { "activityDetails", "<p>和孩子一起画家乡<img src=\"a.jpg\"></p>" } })));
    // Scripted now but used much later, when the first row's praise button is tapped.
    server.answer("POST", kPraise, refused("点赞失败"));
    scriptWorkPages(3);
    Json record = pageActivity();
    record.erase("activityDetails");
    auto page = openPage(record);
    // A recorded post shows that the request went out, not that its answer is on screen. That is
    // why the waits for posts are followed by a wait for the listed rows before ids are compared.
    ASSERT_TRUE(waitForPosts(kActivityDetail, 1));
    ASSERT_TRUE(waitForPosts(kWorkList, 1));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(json::integerValue(posts(kActivityDetail)[0].json(), "activityId"), 77);
    EXPECT_EQ(sortFlags(), std::vector<long long> { 3 });
    // The scripted ids carry their page number: 101 and 102 are page 1, 201 and 202 page 2, 301
    // and 302 page 3. The order of ids therefore shows which pages are loaded and how they were
    // joined.
    EXPECT_EQ(ids(*page), (std::vector<long long> { 101, 102 }));
    ASSERT_TRUE(page->pageButton());
    EXPECT_EQ(page->pageButton()->titleForState(ControlState::Normal), "1/3");
    EXPECT_EQ(page->titleLabel()->text(), "Vorlo活动");
    draw("page-all-works");

    // The description tab: one row as high as the page's content.
    tap(*page->workHeadView()->tab1Button);
    // The row takes its height from the loaded content, so it can be measured only after the web
    // view has finished and the table has had a chance to lay out again.
    ASSERT_TRUE(waitFor([&] { return page->isDetailInfoFinishLoad(); }));
    env.runUntilIdle();
    EXPECT_EQ(page->table()->numberOfRowsInSection(0), 1);
    EXPECT_DOUBLE_EQ(page->table()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 800);
    EXPECT_TRUE(page->workHeadView()->typeBg->isHidden());
    EXPECT_NE(page->preWebView()->loadedHTML().find("<img"), std::string::npos);
    draw("page-details");

    tap(*page->workHeadView()->tab2Button);
    ASSERT_TRUE(listed(*page));
    tap(*page->workHeadView()->type2Button);
    // Three requests by now: the opening, the return to the works tab, which asks again with the
    // unchanged sort 3, and the new sort 1.
    ASSERT_TRUE(waitForPosts(kWorkList, 3));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(sortFlags(), (std::vector<long long> { 3, 3, 1 }));

    // The jumper to page 3, then a pull-down puts page 2 in front.
    tap(*page->pageButton());
    ASSERT_TRUE(page->floorView());
    // Items count from zero while pages count from one, so item 2 is page 3.
    auto third = page->floorView()->cellForItem(2);
    ASSERT_TRUE(third);
    tap(*third);
    ASSERT_TRUE(waitForPosts(kWorkList, 4));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(lastPageAsked(), 3);
    EXPECT_EQ(page->pageButton()->titleForState(ControlState::Normal), "3/3");
    EXPECT_EQ(ids(*page), (std::vector<long long> { 301, 302 }));
    page->table()->headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kWorkList, 5));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(lastPageAsked(), 2);
    EXPECT_EQ(ids(*page), (std::vector<long long> { 201, 202, 301, 302 }));
    // The pager keeps a range of loaded pages, not just a current one. After the jump it was 3 to
    // 3; the pull-down asked for the page before the first and widened it to 2 to 3.
    EXPECT_EQ(page->listPager().firstLoadedPage(), 2);
    EXPECT_EQ(page->listPager().loadedPage(), 3);
    // A pull-up past the last page sends nothing.
    page->table()->footerBeginRefreshing();
    // There is no request to wait for when none is expected, so the pending work is drained before
    // the count is checked; otherwise a late request could be missed. Loaded page 3 equals the
    // total of 3, so the count stays at 5.
    drain();
    EXPECT_EQ(posts(kWorkList).size(), 5u);
    EXPECT_FALSE(page->table()->isFooterRefreshing());

    // A refused praise is undone on the record and in the cache.
    auto cell = row(*page, 0);
    ASSERT_TRUE(cell);
    tap(*cell->praiseButton);
    ASSERT_TRUE(waitForToast("点赞失败"));
    // In these records 1 means the work can still be praised and 0 that it has been. A praise the
    // server takes gives 0 and a count of 9, so 1 and 8 show that both changes were rolled back.
    EXPECT_EQ(json::integerValue(page->workArr()[0], "isPraise"), 1);
    EXPECT_EQ(json::integerValue(page->workArr()[0], "activityPraiseNum"), 8);
    // Cache keys are the work's id followed directly by the field name. Nothing may be left here,
    // or a later reload from the cache would show a praise the server refused.
    EXPECT_EQ(ActivityCacheInfo::sharedInstance().lookup("201isPraise"), nullptr);

    // Joining with three photos and a text: the landscape one goes first.
    ASSERT_TRUE(page->joinButton());
    EXPECT_FALSE(page->joinBgView()->isHidden());
    tap(*page->joinButton());
    auto join = std::dynamic_pointer_cast<JoinActivityViewController>(navigation->topViewController());
    ASSERT_TRUE(join);
    EXPECT_EQ(join->titleLabel()->text(), "参加活动");
    int sourcePops = 0;
    // The seam takes the place of the photo source panel and must be set before the add button is
    // tapped. It counts its calls, and the photos are then handed to the join page directly.
    AppSeams::shared().showSelectPhotoPopWithChosen = [&sourcePops](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate>,
                                                          int max, std::vector<std::string>, bool ignorePixel) {
        EXPECT_EQ(max, 3);
        EXPECT_TRUE(ignorePixel);
        ++sourcePops;
    };
    tap(*join->btnAddPicture);
    EXPECT_EQ(sourcePops, 1);
    // The landscape photo is deliberately picked last. Had it been picked first, the order checked
    // below would prove nothing about it being moved to the front.
    pick(*join, { libraryPhoto(300, 400), libraryPhoto(320, 480), libraryPhoto(800, 600) }, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(join->selectImageViews().size(), 3u);
    EXPECT_TRUE(join->btnAddPicture->isHidden());
    tap(*join->textViewContent);
    ASSERT_TRUE(join->textViewContent->insertText("我们画的家乡"));
    draw("join-photos");
    tap(*join->rightBtn());
    ASSERT_TRUE(waitForToast("提交成功"));
    const auto signs = posts(kSign);
    // One signing request covers the three photos, and its keys are compared with the uploads
    // index by index, so key, upload and final address must share one order.
    ASSERT_EQ(signs.size(), 1u);
    const Json keys = json::member(signs[0].json(), "keys");
    ASSERT_EQ(keys.size(), 3u);
    const auto puts = server.requestsTo("PUT", "oss");
    ASSERT_EQ(puts.size(), 3u);
    // The limit is in points while the tool reports pixels, so the limit is multiplied by the
    // screen scale before the two are compared.
    const Size limit = ImageUtils::photoUploadSizeLimit();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string name = json::text(keys[i], "name");
        EXPECT_TRUE(hasPrefix(name, "/activity/activity"));
        EXPECT_TRUE(hasSuffix(name, ".jpg"));
        EXPECT_EQ(json::text(keys[i], "contentType"), "image/jpg");
        EXPECT_EQ(puts[i].queryValue("key"), name);
        auto size = identify(puts[i].body, env.root());
        ASSERT_TRUE(size);
        EXPECT_LE(size->first, limit.width * Screen::main().scale());
        EXPECT_LE(size->second, limit.height * Screen::main().scale());
        // Reading the uploaded bytes ties the order to the picture itself and not to its name. The
        // 800 by 600 photo is wider than high and must be at index 0; 300 by 400 and 320 by 480
        // are not, and fill the other two places.
        EXPECT_EQ(size->first > size->second, i == 0) << "only the landscape photo, first, is wider than high";
    }
    const Json saved = posts(kSaveWork)[0].json();
    // The saved addresses are the signed names joined by commas in upload order, so the landscape
    // photo is also the first one stored with the work.
    EXPECT_EQ(saved["activityProductUrl"], json::text(keys[0], "name") + "," + json::text(keys[1], "name") + "," + json::text(keys[2], "name"));
    EXPECT_EQ(saved["activityVideoLogoUrl"], Json(""));
    EXPECT_EQ(saved["activityProductDes"], Json("我们画的家乡"));
    // The ids must go out as JSON numbers; a string such as "77" would fail here.
    for (const char* key : { "activityId", "userId", "userType", "activityType" })
        EXPECT_TRUE(saved[key].is_number()) << key;
    EXPECT_EQ(saved["activityId"], 77);
    EXPECT_EQ(saved["userId"], kParentId);
    // A successful save raises these flags for other lists, and they stay raised here. The work
    // list's own flag is different: the page clears it when it comes back and reloads.
    EXPECT_TRUE(app->flags().activityListNeedRefresh);
    EXPECT_TRUE(app->flags().myActivityListNeedRefresh);

    // Back on the page, the new work's page 1 is asked again and the flag is consumed.
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == page; }));
    ASSERT_TRUE(waitForPosts(kWorkList, 6));
    ASSERT_TRUE(listed(*page));
    // Pages 2 and 3 were loaded before joining. The refresh starts over from page 1 and replaces
    // them, which is why the ids go back to 101 and 102 instead of growing.
    EXPECT_EQ(lastPageAsked(), 1);
    EXPECT_FALSE(app->flags().workListNeedRefresh);
    EXPECT_EQ(ids(*page), (std::vector<long long> { 101, 102 }));
}

TEST_F(ActivityPageFlowTest, PrivateWorksAndThePageButton)
{
    const long long me = kParentId;
    server.respond("POST", kWorkList, [me](const FakeSchoolServer::Request& request) {
        // The page count depends on the sort, so one test sees both cases: a single page under the
        // opening sort 3, with no page button, and two pages under the others.
        const long long pages = json::integerValue(request.json(), "sortFlag") == 3 ? 1 : 2;
        // Four visibility cases in one answer: work 1 is marked 1 and has no owner set here, work
        // 2 has the same mark but belongs to the signed-in parent, work 3 sets no mark, and work 4
        // is marked 2. Works 2 and 3 are expected to remain, so the own work survives a mark that
        // hides another's.
        Json works = Json::array({ sampleWork(1, { { "activityMakePublic", 1 } }),
            sampleWork(2, { { "activityMakePublic", 1 }, { "activityUserId", me } }), sampleWork(3), sampleWork(4, { { "activityMakePublic", 2 } }) });
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "pageNum", pages }, { "resultInfo", works } });
    });
    auto page = openPage(pageActivity());
    ASSERT_TRUE(waitForPosts(kWorkList, 1));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(ids(*page), (std::vector<long long> { 2, 3 }));
    EXPECT_FALSE(page->pageButton()) << "one page makes no page button";
    // The own private work is listed but not shared.
    auto own = row(*page, 0);
    ASSERT_TRUE(own);
    own->shareButton->sendActions(ControlEvent::TouchUpInside);
    drain();
    EXPECT_TRUE(posts(kShare).empty());
    scrollToTop(*page);
    tap(*page->workHeadView()->type3Button);
    ASSERT_TRUE(waitForPosts(kWorkList, 2));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(json::integerValue(posts(kWorkList).back().json(), "sortFlag"), 4);
    ASSERT_TRUE(page->pageButton());
    EXPECT_EQ(page->pageButton()->titleForState(ControlState::Normal), "1/2");
    tap(*page->workHeadView()->type1Button);
    ASSERT_TRUE(waitForPosts(kWorkList, 3));
    EXPECT_EQ(json::integerValue(posts(kWorkList).back().json(), "sortFlag"), 0);
}

TEST_F(ActivityPageFlowTest, TheUnreadBadgeAndTheMessagesButton)
{
    scriptWorkPages(1);
    struct Case {
        long long count;
        bool shown;
        const char* text;
    };
    const std::string key = StringUtil::activityMessageLastUpdateKey();
    // The values sit on the badge's boundaries: 0 hides it, 999 is the last count shown in digits,
    // and 1000 turns into "N". The case of 1 comes last because its answer stays in force after
    // the loop, where the badge must be showing for the later hidden check to mean anything.
    for (const Case& c : { Case { 0, false, "" }, Case { 999, true, "999" }, Case { 1000, true, "N" }, Case { 1, true, "1" } }) {
        SCOPED_TRACE(c.count);
        // Clearing makes index 0 below this opening's own request and not one left from an earlier
        // case.
        server.clearRequests();
        server.answer("POST", kUnread, ok({ { "currentTime", "2026-05-20 09:00:00" }, { "unReadNum", c.count } }));
        auto page = openPage(pageActivity());
        ASSERT_TRUE(waitFor([&] { return page->messageLastUpdateTime() == "2026-05-20 09:00:00"; }));
        // Opening the page and receiving a time does not store it. Were it stored on arrival, the
        // second case would already send a lastTime.
        EXPECT_FALSE(json::member(posts(kUnread)[0].json(), "lastTime").is_string());
        EXPECT_EQ(!page->unReadCount()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(page->unReadCount()->text(), c.text);
        }
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    // The messages button stores the last answer's time, which the next appearance sends.
    server.clearRequests();
    auto page = openPage(pageActivity());
    ASSERT_TRUE(waitFor([&] { return !page->messageLastUpdateTime().empty(); }));
    tap(*page->right2Btn());
    EXPECT_EQ(openedAs("ActivityMessageViewController").size(), 1u);
    EXPECT_TRUE(page->unReadCount()->isHidden());
    EXPECT_EQ(UserDefaults::standard().objectForKey(key), Json("2026-05-20 09:00:00"));
    // Popping the messages page makes the activity page appear again, which sends the second
    // unread request, now with the stored time.
    navigation->popViewController(false);
    ASSERT_TRUE(waitForPosts(kUnread, 2));
    EXPECT_EQ(json::text(posts(kUnread)[1].json(), "lastTime"), "2026-05-20 09:00:00");
}

TEST_F(ActivityPageFlowTest, TheHotAndAwardTabs)
{
    scriptWorkPages(1);
    server.respond("POST", kHotList, [](const FakeSchoolServer::Request& request) {
        const long long page = json::integerValue(request.json(), "currentPage");
        // Hot ids are the page times ten plus 1 or 2, and the pick is 900 plus the page. Page 1
        // gives pick 901 with 11 and 12, page 2 gives pick 902 with 21 and 22, and later pages
        // have no hot works.
        Json hot = page <= 2 ? Json::array({ sampleWork(page * 10 + 1), sampleWork(page * 10 + 2) }) : Json::array();
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "data1", Json::array({ sampleWork(900 + page) }) }, { "data3", hot } });
    });
    auto page = openPage(pageActivity());
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(page->workHeadView()->tab3Button->titleForState(ControlState::Normal), "热门推荐");
    tap(*page->workHeadView()->tab3Button);
    ASSERT_TRUE(waitForPosts(kHotList, 1));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(ids(*page), (std::vector<long long> { 901, 11, 12 }));
    // Pick and hot works share one array, so marks on the records tell them apart: a "YES" text on
    // the pick, a number on the hot works.
    EXPECT_EQ(json::text(page->workArr()[0], "isEditorRecommand"), "YES");
    EXPECT_EQ(json::integerValue(page->workArr()[1], "activityRecommand"), 1);
    EXPECT_TRUE(page->joinBgView()->isHidden());
    EXPECT_TRUE(page->workHeadView()->typeBg->isHidden());
    draw("page-hot");
    // A later page refreshes the pick in place and appends the next hot works.
    page->table()->footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kHotList, 2));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(json::integerValue(posts(kHotList)[1].json(), "currentPage"), 2);
    EXPECT_EQ(ids(*page), (std::vector<long long> { 902, 11, 12, 21, 22 }));
    navigation->popViewController(false);
    env.runUntilIdle();

    // An activity that is over lists its award works.
    server.respond("POST", kWorkList, [](const FakeSchoolServer::Request& request) {
        // Works come back for sort 2 on page 1 alone. The opening sort therefore finds an empty
        // list, and work 5 can appear only if the third tab asks for the awards.
        const bool award = json::integerValue(request.json(), "sortFlag") == 2 && json::integerValue(request.json(), "page") == 1;
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "pageNum", 1 },
            { "resultInfo", award ? Json::array({ sampleWork(5, { { "activityAward", 1 } }) }) : Json::array() } });
    });
    auto over = openPage(pageActivity({ { "leftTime", 0 } }));
    ASSERT_TRUE(listed(*over));
    EXPECT_TRUE(over->noData());
    EXPECT_FALSE(over->joinBgView()) << "no join bar once over";
    EXPECT_EQ(over->workHeadView()->tab3Button->titleForState(ControlState::Normal), "获奖作品");
    // The count is taken just before the tap, so the wait needs no knowledge of how many requests
    // the two openings made.
    const std::size_t before = posts(kWorkList).size();
    tap(*over->workHeadView()->tab3Button);
    ASSERT_TRUE(waitForPosts(kWorkList, before + 1));
    ASSERT_TRUE(listed(*over));
    EXPECT_EQ(json::integerValue(posts(kWorkList).back().json(), "sortFlag"), 2);
    EXPECT_EQ(ids(*over), std::vector<long long> { 5 });
    // Praising after the end is refused before anything else.
    auto cell = row(*over, 0);
    ASSERT_TRUE(cell);
    cell->praiseButton->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(env.toasts.back(), "活动已结束");
}

TEST_F(ActivityPageFlowTest, ATabChosenWhileAPageLoadsSupersedesItAndTheReloadFlagReloadsEachTime)
{
    server.answer("POST", kWorkList, [] {
        FakeSchoolServer::Answer answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "pageNum", 1 }, { "resultInfo", Json::array({ sampleWork(1) }) } });
        // A stalled answer is held back until the stalls are released, which lets the test choose
        // the order in which the two lists answer.
        answer.stall = true;
        return answer;
    }());
    server.answer("POST", kHotList, Answer::envelope({ { "result", 0 }, { "data3", Json::array({ sampleWork(7) }) } }));
    auto page = openPage(pageActivity());
    ASSERT_TRUE(waitForPosts(kWorkList, 1));
    EXPECT_TRUE(page->listPager().isLoading());
    // The newest choice counts: the hot list is asked at once, and the works page that answers
    // after it does not show on the hot tab.
    tap(*page->workHeadView()->tab3Button);
    EXPECT_EQ(page->tabButtonIndex(), ActivityWorkViewController::thirdTab);
    ASSERT_TRUE(waitForPosts(kHotList, 1));
    ASSERT_TRUE(listed(*page));
    // The works page is released once the hot list is already shown. Merging it would put work 1
    // on the hot tab; the list must still hold work 7 alone.
    server.releaseStalls();
    drain();
    EXPECT_EQ(ids(*page), std::vector<long long> { 7 });
    EXPECT_EQ(posts(kWorkList).size(), 1u);
    // The stalled script has to be replaced before going back to the works tab, or the new request
    // would hang as the first one did.
    server.answer("POST", kWorkList, Answer::envelope({ { "result", 0 }, { "pageNum", 1 }, { "resultInfo", Json::array({ sampleWork(1) }) } }));
    tap(*page->workHeadView()->tab2Button);
    ASSERT_TRUE(waitForPosts(kWorkList, 2));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(ids(*page), std::vector<long long> { 1 });

    // Changed elsewhere: each appearance shows the cached marks again.
    app->flags().workListNeedReload = true;
    ActivityCacheInfo::sharedInstance().store("1activityPraiseNum", 41);
    // Covering the page and popping back makes it appear again, and that is when it looks at the
    // reload flag. The count of 41 exists only in the cache, so finding it on the button shows the
    // cached mark was applied. The flag stays set, unlike the refresh flag, which is used up.
    push(std::make_shared<ViewController>());
    navigation->popViewController(false);
    env.runUntilIdle();
    auto cell = row(*page, 0);
    ASSERT_TRUE(cell);
    EXPECT_NE(cell->praiseButton->titleForState(ControlState::Normal).find("41"), std::string::npos);
    EXPECT_TRUE(app->flags().workListNeedReload);
}

TEST_F(ActivityPageFlowTest, CommentAuthorAndShareActions)
{
    // The works belong to user 4004 and not to the signed-in parent, which is what makes the
    // author page opened at the end someone else's.
    scriptWorkPages(1, { { "activityUserId", 4004 } });
    // The share page answers late: the panel must still get the work that was tapped.
    server.answer("POST", kShare, [this] {
        FakeSchoolServer::Answer answer = ok({ { "htmlUrl", server.baseUrl() + "share/101.html" } });
        answer.stall = true;
        return answer;
    }());
    auto page = openPage(pageActivity());
    ASSERT_TRUE(listed(*page));
    auto cell = row(*page, 0);
    ASSERT_TRUE(cell);
    cell->shareButton->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForPosts(kShare, 1));
    // The list changes under the request: page 1 comes again with other works first.
    scriptWorkPages(1, { { "activityProductDes", "换过的作品" } });
    page->table()->headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kWorkList, 2));
    ASSERT_TRUE(listed(*page));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !openedAs("ShareView").empty(); }));
    const Json shared = openedAs("ShareView")[0];
    EXPECT_EQ(shared["shareText"], "我们的家乡[微笑]");
    EXPECT_EQ(shared["shareTitle"], "我的家乡");
    EXPECT_EQ(shared["shareLogoUrl"], "w/1.jpg");
    EXPECT_EQ(shared["shareType"], 0);
    EXPECT_EQ(shared["shareData"], server.baseUrl() + "share/101.html");
    page->dismissViewController(false);
    env.runUntilIdle();

    // The comment button opens the detail focused; the mark stays on the record.
    cell = row(*page, 1);
    ASSERT_TRUE(cell);
    cell->commentButton->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivityWorkDetailViewController>(navigation->topViewController()));
    EXPECT_TRUE(json::boolValue(page->workArr()[1], "fromComment"));
    EXPECT_EQ(json::integerValue(page->workArr()[1], "isOver"), 0);
    navigation->popViewController(false);
    env.runUntilIdle();
    cell = row(*page, 1);
    cell->userButton->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    auto author = std::dynamic_pointer_cast<MyActivityWorkViewController>(navigation->topViewController());
    ASSERT_TRUE(author);
    EXPECT_FALSE(author->isMyWork());
}

TEST_F(ActivityPageFlowTest, MarksTheServerDidNotTakeAreUndone)
{
    scriptWorkPages(1);
    struct Case {
        const char* name;
        FakeSchoolServer::Answer answer;
        const char* toast;
    };
    // The order matters: both failures come before the success. A taken praise leaves the mark at
    // 0, after which a tap sends nothing, so a failure case placed later would have no request to
    // refuse.
    const Case cases[] = { { "refused", refused("收藏失败"), "收藏失败" }, { "unreachable", unreachable(), ActivityWorkViewController::kNetworkFailure },
        { "taken", ok(), "已收藏至个人中心-我的空间" } };
    auto page = openPage(pageActivity());
    ASSERT_TRUE(listed(*page));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("POST", kCollect, c.answer);
        server.answer("POST", kPraise, c.answer);
        auto cell = row(*page, 1);
        ASSERT_TRUE(cell);
        env.toasts.clear();
        cell->collectButton->sendActions(ControlEvent::TouchUpInside);
        cell->praiseButton->sendActions(ControlEvent::TouchUpInside);
        // Both answers are in once the praise's (sent second) has come back.
        ASSERT_TRUE(waitFor([&] {
            // On failure the collect and the praise each show the same text, so two toasts mean
            // both answers are in. On success the text belongs to the collect alone, so one is
            // awaited and the drain below lets the praise finish.
            return std::count(env.toasts.begin(), env.toasts.end(), std::string(c.toast)) >= (std::string(c.name) == "taken" ? 1 : 2);
        }));
        drain();
        const bool taken = std::string(c.name) == "taken";
        EXPECT_EQ(json::integerValue(page->workArr()[1], "isCollection"), taken ? 0 : 1);
        EXPECT_EQ(json::integerValue(page->workArr()[1], "isPraise"), taken ? 0 : 1);
        // Each failure starts from 8 and must return to 8, so a missed rollback would also upset
        // the next case. The taken praise moves the count to 9.
        EXPECT_EQ(json::integerValue(page->workArr()[1], "activityPraiseNum"), taken ? 9 : 8);
        EXPECT_EQ(ActivityCacheInfo::sharedInstance().lookup("102isCollection") != nullptr, taken);
    }
    // Done once, a second tap asks nothing.
    const std::size_t praises = posts(kPraise).size();
    row(*page, 1)->praiseButton->sendActions(ControlEvent::TouchUpInside);
    drain();
    EXPECT_EQ(env.toasts.back(), "您已经点过赞啦");
    EXPECT_EQ(posts(kPraise).size(), praises);
}

TEST_F(ActivityPageFlowTest, WithoutAnActivityThePageStaysEmpty)
{
    // A null, a string and an array: none is an object with an activity's fields. The page must
    // refuse each one before building its table, and the check after the loop covers requests from
    // any of the three.
    for (const Json& values : { Json(), Json("77"), Json::array() }) {
        auto page = openPage(values);
        EXPECT_FALSE(page->table());
        EXPECT_EQ(env.toasts.back(), ActivityWorkViewController::kNetworkFailure);
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    drain();
    EXPECT_TRUE(posts(kWorkList).empty());
    EXPECT_TRUE(posts(kActivityDetail).empty());
}

// The page jumped to while an older page is still under way (its unread count failing meanwhile):
// the older page, answering last, is not merged into the new one.
TEST_F(ActivityPageFlowTest, AnOlderPageAnsweringAfterAPageJumpIsDropped)
{
    server.respond("POST", kWorkList, [](const FakeSchoolServer::Request& request) {
        const long long page = json::integerValue(request.json(), "page");
        Json works = Json::array({ sampleWork(page * 100 + 1), sampleWork(page * 100 + 2) });
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "pageNum", 4 }, { "resultInfo", works } });
        // Page 2 alone is held back, so page 4 can be asked for and shown while page 2 is still
        // unanswered.
        answer.stall = page == 2;
        return answer;
    });
    auto page = openPage(pageActivity());
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(ids(*page), (std::vector<long long> { 101, 102 }));
    page->table()->footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kWorkList, 2));
    // The unread count of an appearance fails while page 2 loads: page 2 is still loading.
    server.answer("POST", kUnread, unreachable());
    push(std::make_shared<ViewController>());
    navigation->popViewController(false);
    ASSERT_TRUE(waitForPosts(kUnread, 2));
    // At most one request left in flight means the failed unread count has ended and just the
    // stalled page 2 remains. The loading check that follows would prove little if made earlier.
    ASSERT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() <= 1; }));
    env.runUntilIdle();
    EXPECT_TRUE(page->listPager().isLoading());
    tap(*page->pageButton());
    ASSERT_TRUE(page->floorView());
    auto fourth = page->floorView()->cellForItem(3);
    ASSERT_TRUE(fourth);
    tap(*fourth);
    ASSERT_TRUE(waitForPosts(kWorkList, 3));
    ASSERT_TRUE(listed(*page));
    server.releaseStalls();
    drain();
    // Page 2 is answered after page 4 is in place. Were it merged, 201 and 202 would appear here
    // and the loaded range would no longer start at 4, so the pull-down below would ask for the
    // wrong page.
    EXPECT_EQ(ids(*page), (std::vector<long long> { 401, 402 }));
    EXPECT_EQ(page->pageButton()->titleForState(ControlState::Normal), "4/4");
    EXPECT_EQ(page->listPager().firstLoadedPage(), 4);
    // Pulled down, the page before comes in front.
    page->table()->headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kWorkList, 4));
    ASSERT_TRUE(listed(*page));
    EXPECT_EQ(lastPageAsked(), 3);
    EXPECT_EQ(ids(*page), (std::vector<long long> { 301, 302, 401, 402 }));
}

// A detail answer without the description's HTML is not asked again and again: one request per
// opening, and the page left goes.
TEST_F(ActivityPageFlowTest, TheDetailIsAskedOnceWhenItsAnswerHasNoDescription)
{
    scriptWorkPages(1);
    server.answer("POST", kActivityDetail, ok({ { "activityId", 77 } }));
    // The weak pointer outlives the inner scope without keeping the page alive. The local shared
    // pointer ends with that scope, so the final check fails if a request, timer or callback still
    // owns the page.
    std::weak_ptr<ActivityWorkViewController> left;
    {
        auto page = openPage(pageActivity({ { "activityDetails", "" } }));
        left = page;
        ASSERT_TRUE(listed(*page));
        ASSERT_TRUE(waitForPosts(kActivityDetail, 1));
        drain();
        // Moving the clock on gives a delayed retry time to fire, so the count of one also rules
        // out a repeat within those five seconds.
        env.advanceBy(seconds(5));
        drain();
        EXPECT_EQ(posts(kActivityDetail).size(), 1u);
        // The details tab without a description asks for it again, once.
        tap(*page->workHeadView()->tab1Button);
        drain();
        EXPECT_EQ(posts(kActivityDetail).size(), 2u);
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    drain();
    env.runUntilIdle();
    // Checked again after the page has gone: leaving it must not set off another request.
    EXPECT_EQ(posts(kActivityDetail).size(), 2u);
    EXPECT_TRUE(left.expired());
}

}
}
