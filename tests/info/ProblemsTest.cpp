// The common problems against the fake school server: the numbered questions opened from the
// about screen, the empty and refused lists, and the answer page's rows (the placeholder's size
// until the delayed reloads, the pictures' own sizes after them, reloads bounded and ended with the
// page) and the browser's start index for each tapped picture.
#include "tests/info/InfoFixture.h"
#include "tests/support/SampleSchool.h"

#include "info/about/AboutPages.h"
#include "info/problems/ProblemDetailViewController.h"
#include "info/problems/ProblemViewController.h"

#include "app/drive/GalleryDriver.h"
#include "core/network/BaseService.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <type_traits>

namespace vorlo::test {
namespace {

// The same target string picks the canned answer, drives the wait and finds the recorded request,
// so a changed address is changed in one place.
constexpr const char* kQuestionList = "infor.do?problem";
constexpr const char* kQuestionAnswer = "infor.do?answer";

// Wraps any JSON as a successful reply: "result" 0 with the payload under "resultInfo". The
// payload need not be a list, which the "no list" case uses by passing a plain string.
Json okAnswer(Json info) { return { { "result", 0 }, { "resultInfo", std::move(info) } }; }
Json questionRecord(long long id, const std::string& title) { return { { "id", id }, { "title", title } }; }
Json answerItem(int type, const std::string& answer) { return { { "TYPE", type }, { "answer", answer } }; }

// The first view of that class under `view` that the page put there (a cell's own label and image
// view are left empty).
template<class Found> std::shared_ptr<Found> firstViewIn(const std::shared_ptr<View>& view)
{
    auto found = std::dynamic_pointer_cast<Found>(view);
    // The choice has to be made at compile time: image views are judged by imageUrl() and labels
    // by text(), and the branch not taken is discarded for the given type.
    if constexpr (std::is_same_v<Found, ImageView>) {
        if (found && !found->imageUrl().empty())
            return found;
    } else if (found && !found->text().empty()) {
        return found;
    }
    // The search goes depth first in subview order, and a view that qualifies is returned before
    // its own children are looked at. An empty view is not returned, but its children are still
    // searched.
    for (const auto& child : view->subviews())
        if (auto inner = firstViewIn<Found>(child))
            return inner;
    // Null means that nothing filled was found, so callers test the result before using it.
    return nullptr;
}

// Drives the question list and the answer page. openList and openAnswer push a page and return
// once its request has been answered; pictures are loaded separately, so tests that need them go
// on with picturesIn, after releasePictures where the pictures were stalled.
class ProblemsTest : public InfoFixture {
protected:
    // What one call of the photo browser seam was given, copied so that it can be compared after
    // the tap.
    struct Browsed {
        std::vector<std::string> urls;
        int index;
        bool bars;
    };

    ProblemsTest()
    {
        show(std::make_shared<ViewController>());
        // ListEmptyView::current() is state shared by the whole process. It is dismissed before
        // and after each test so that a view left by one list is not taken for another's.
        ListEmptyView::dismiss();
        // Replaces the browser with a recorder: the addresses keep their order and no screen
        // opens. The lambda writes into this fixture, so it may be called only while the fixture
        // lives.
        AppSeams::shared().showPhotoBrowser = [this](std::vector<BrowserPhoto> photos, int index, bool bars) {
            std::vector<std::string> urls;
            for (const auto& photo : photos)
                urls.push_back(photo.url);
            browsed.push_back({ urls, index, bars });
        };
    }
    ~ProblemsTest() override { ListEmptyView::dismiss(); }

    // Lets the stalled pictures come once their requests have reached the server.
    void releasePictures(std::vector<std::string> names)
    {
        // Every named request has to be at the server before the stalls are released together. A
        // failed ASSERT leaves only this helper, not the test that called it.
        for (const auto& name : names)
            ASSERT_TRUE(waitForRequests("GET", "pic/" + name, 1)) << name;
        server.releaseStalls();
    }
    // Waits for `count` requests to `target` and for their answers to have been taken in.
    void answered(const std::string& target, std::size_t count = 1)
    {
        ASSERT_TRUE(waitForRequests("GET", target, count));
        // The count covers the whole shared client, not only `target`, so any other request still
        // in flight holds this wait as well. The idle run after it lets the pages act on the
        // answer before the test looks at them.
        ASSERT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
    }
    void picturesIn()
    {
        // Waits for the loads themselves, not for the page's reload that follows them; tests move
        // the clock on for that. Stalled pictures have to be released first, or the loads stay
        // pending.
        ASSERT_TRUE(waitFor([] { return ImageLoader::shared().pendingLoads() == 0; }));
        env.runUntilIdle();
    }
    std::shared_ptr<ProblemViewController> openList()
    {
        // Made by name through the screen registry, as the app's own navigation would. The check
        // below is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
        // value.
        auto list = std::dynamic_pointer_cast<ProblemViewController>(AppSeams::shared().screens.make("ProblemViewController"));
        EXPECT_TRUE(list);
        navigation->pushViewController(list, false);
        answered(kQuestionList);
        return list;
    }
    std::shared_ptr<ProblemDetailViewController> openAnswer(std::vector<Json> items, long long id = 12)
    {
        // The answer is set before the page is pushed, so it is in place whenever the page asks.
        // Taking the items as a vector makes even a single item a JSON array.
        server.answer("GET", kQuestionAnswer, Answer::envelope(okAnswer(std::move(items))));
        auto page = std::make_shared<ProblemDetailViewController>(id, "怎样查看孩子在园的照片？");
        navigation->pushViewController(page, false);
        answered(kQuestionAnswer);
        return page;
    }
    // Answers carry relative paths such as "pic/b.png", while the browser is handed full
    // addresses. This builds the full form to compare with.
    std::string pictureUrl(const std::string& name) const { return server.baseUrl() + "pic/" + name; }

    static std::shared_ptr<TableViewCell> cell(const TableView& table, int row)
    {
        // The table's lookup is not const, hence the cast. Tests also compare the returned
        // pointers: the same cell twice means the row was not rebuilt in between.
        return const_cast<TableView&>(table).cellForRowAtIndexPath(IndexPath::forRow(row, 0));
    }
    // Read from the table's layout and not from the cell, so it shows whether the table has taken
    // in a new height.
    static double height(TableView& table, int row) { return table.rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height(); }
    static Rect pictureFrame(TableView& table, int row)
    {
        // A missing cell or a row without a filled image view gives an empty rectangle, so the
        // comparison fails instead of a null pointer being followed.
        auto shown = cell(table, row);
        auto picture = shown ? firstViewIn<ImageView>(shown->contentView()) : nullptr;
        return picture ? picture->frame() : Rect {};
    }

    std::vector<Browsed> browsed;
};

TEST_F(ProblemsTest, TheAboutEntryListsTheQuestionsInServerOrderAndARowOpensItsAnswer)
{
    // The 5, the "x" and the null are not records and must be skipped. They stand before the last
    // question to show that they use up no number either.
    server.answer("GET", kQuestionList,
        Answer::envelope(okAnswer({ questionRecord(11, "如何上传照片？"), questionRecord(12, "收不到通知怎么办？"), 5, "x", nullptr, questionRecord(13, "怎样绑定家长？") })));
    server.answer("GET", kQuestionAnswer, Answer::envelope(okAnswer({ answerItem(1, "打开相册即可。") })));
    auto about = std::dynamic_pointer_cast<AboutViewController>(AppSeams::shared().screens.make("AboutViewController"));
    navigation->pushViewController(about, false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*about->problemsEntry));
    auto list = top<ProblemViewController>();
    ASSERT_TRUE(list);
    answered(kQuestionList);
    EXPECT_EQ(list->titleLabel()->text(), "常见问题");
    const auto request = server.requestsTo("GET", kQuestionList).at(0);
    EXPECT_EQ(request.queryValue("imei"), std::optional<std::string>(NoticeRequest::deviceDigest()));
    EXPECT_EQ(request.queryValue("userId"), std::optional<std::string>("3003"));
    EXPECT_EQ(request.queryValue("userType"), std::optional<std::string>("0"));

    // Six entries arrive and three are records, so three rows remain.
    ASSERT_EQ(list->cellArr().size(), 3u);
    // The number is the row plus one among the kept records, not the place in the answer: question
    // 13 is the sixth entry but reads "3.".
    const std::vector<std::string> titles { "1.如何上传照片？", "2.收不到通知怎么办？", "3.怎样绑定家长？" };
    for (int row = 0; row < 3; ++row) {
        auto shown = cell(*list->tableView(), row);
        ASSERT_TRUE(shown) << row;
        auto title = firstViewIn<Label>(shown->contentView());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), titles[std::size_t(row)]);
        EXPECT_EQ(height(*list->tableView(), row), 60);
    }
    EXPECT_FALSE(ListEmptyView::current());
    EXPECT_TRUE(env.toasts.empty());
    draw("problems");

    // Row 1 holds the second record, so the page must open with id 12 and the bare title, without
    // the "2." that the list puts before it.
    ASSERT_TRUE(fingerTap(*cell(*list->tableView(), 1)));
    auto page = top<ProblemDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->detailId(), 12);
    EXPECT_EQ(page->detailTitle(), "收不到通知怎么办？");
    answered(kQuestionAnswer);
    EXPECT_EQ(server.requestsTo("GET", kQuestionAnswer).at(0).queryValue("id"), std::optional<std::string>("12"));
    EXPECT_EQ(page->titleLabel()->text(), "常见问题");
    EXPECT_EQ(page->tableView()->frame(), (Rect { 0, 0, 375, 623 }));
}

TEST_F(ProblemsTest, AnEmptyListShowsTheEmptyViewARefusedOrFailedOneOnlyItsToast)
{
    // The reply itself is a valid empty list and only the connection is dropped, so the toast
    // expected below can come from nothing but the transport failure.
    Answer dropped = Answer::envelope(okAnswer({}));
    dropped.dropConnection = true;
    struct Case {
        const char* name;
        Answer answer;
        bool emptyView;
        const char* toast;
    };
    // The first three replies succeed but leave no usable record, which counts as an empty list.
    // The last two fail, and there the empty view must stay away.
    const std::vector<Case> cases {
        { "empty", Answer::envelope(okAnswer(Json::array())), true, nullptr },
        { "no list", Answer::envelope(okAnswer("none")), true, nullptr },
        { "only non-records", Answer::envelope(okAnswer({ 1, "x", nullptr })), true, nullptr },
        { "refused", Answer::envelope({ { "result", 1 }, { "failInfo", "服务维护中" } }), false, "服务维护中" },
        { "transport", dropped, false, "数据获取失败，请检查网络连接" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round opens a new list on the same server. Requests kept from the round before
        // could satisfy the wait in openList too early, and old toasts could pass for new ones.
        server.clearRequests();
        server.answer("GET", kQuestionList, c.answer);
        env.toasts.clear();
        auto list = openList();
        EXPECT_TRUE(list->cellArr().empty());
        EXPECT_EQ(bool(ListEmptyView::current()), c.emptyView);
        if (c.emptyView) {
            // The empty view sits inside the list's own view but takes the bounds of the whole
            // screen.
            EXPECT_EQ(ListEmptyView::current()->superview(), list->view());
            EXPECT_EQ(ListEmptyView::current()->frame(), Screen::main().bounds());
        }
        // Checks both directions in one line: a case with a message must have shown it, and a case
        // without one asks for an empty message and must get false.
        EXPECT_EQ(c.toast != nullptr, toasted(c.toast ? c.toast : ""));
        // Without this the empty view of the third case would still be current when the refused
        // case expects none.
        ListEmptyView::dismiss();
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(ProblemsTest, PicturesTakeTheirOwnSizeAfterTheDelayedReloadAndTheReloadsEnd)
{
    // The last argument stalls the picture, so the placeholder can be measured before
    // releasePictures lets it come.
    servePicture("wide.png", 600, 300, true);
    servePicture("narrow.png", 200, 100, true);
    auto page = openAnswer({ answerItem(1, "  <p>先打开[微笑]相册</p>\n "), answerItem(2, "pic/wide.png"), answerItem(2, "pic/narrow.png") });
    TableView& table = *page->tableView();
    ASSERT_EQ(page->cellArr().size(), 3u);
    // One row more than the items, because row 0 holds the question; item n is therefore in row n
    // + 1, counting items from 0.
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);

    EXPECT_EQ(height(table, 0), 90);
    auto question = firstViewIn<Label>(cell(table, 0)->contentView());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "怎样查看孩子在园的照片？");
    auto text = firstViewIn<EmojiTextLabel>(cell(table, 1)->contentView());
    ASSERT_TRUE(text);
    // The tags and the surrounding spaces and line breaks are gone, while the bracketed emoji code
    // stays in the text and is counted once.
    EXPECT_EQ(text->emojiText(), "先打开[微笑]相册");
    EXPECT_EQ(text->emojiAmount(), 1);
    // Rows leave 10 points above and 10 below their content. The same sum gives the pictures their
    // 200 while loading: 180 + 20.
    EXPECT_EQ(height(table, 1), text->frame().height() + 20);
    // The placeholder (150 by 180 points) while the pictures are on their way.
    for (int row : { 2, 3 }) {
        EXPECT_EQ(pictureFrame(table, row), (Rect { 50, 10, 150, 180 })) << row;
        EXPECT_EQ(height(table, row), 200) << row;
    }
    draw("problem-answer-loading");

    releasePictures({ "wide.png", "narrow.png" });
    picturesIn();
    // The pictures have arrived, but the rows are measured again only by the delayed reload, and
    // the test clock has not moved yet.
    EXPECT_EQ(height(table, 2), 200) << "nothing moves before the delayed reload";
    EXPECT_EQ(page->updateCount(), 0);
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    // A lower bound only, because the exact number of steps taken by now is not what this test
    // fixes; the sizes below show that the reload took effect.
    EXPECT_GE(page->updateCount(), 1);
    // Wider than W - 100 is shrunk to it with its aspect kept; a narrower picture keeps its size.
    EXPECT_EQ(pictureFrame(table, 2), (Rect { 50, 10, 275, 137.5 }));
    // The page is 375 wide, so the limit is 275. The 600 by 300 picture becomes 275 by 137.5, and
    // 20 points of margin give 157.5.
    EXPECT_EQ(height(table, 2), 157.5);
    EXPECT_EQ(pictureFrame(table, 3), (Rect { 50, 10, 200, 100 }));
    EXPECT_EQ(height(table, 3), 120);
    draw("problem-answer");

    // The reloads stop: later steps rebuild no row.
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    auto settledCell = cell(table, 2);
    const int settledCount = page->updateCount();
    for (int step = 0; step < 5; ++step) {
        env.advanceBy(seconds(2));
        env.runUntilIdle();
    }
    // The pointers are compared, not the contents: a rebuilt row could look the same and still be
    // a new cell.
    EXPECT_EQ(cell(table, 2), settledCell);
    EXPECT_EQ(page->updateCount(), settledCount);
}

TEST_F(ProblemsTest, APageOfOneItemIsNeverReloaded)
{
    // At most items - 1 reloads: a picture alone stays at the placeholder's size once it has come.
    servePicture("alone.png", 200, 100, true);
    auto page = openAnswer({ answerItem(2, "pic/alone.png") });
    TableView& table = *page->tableView();
    // Kept from before the picture comes, to be compared with the cell found after the delay.
    auto first = cell(table, 1);
    releasePictures({ "alone.png" });
    picturesIn();
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    // The delayed step still runs and is counted, so the count alone does not show a reload. The
    // unchanged cell and height do: a reloaded row would be 120 high, 100 for the picture and 20
    // for the margins.
    EXPECT_EQ(page->updateCount(), 1);
    EXPECT_EQ(cell(table, 1), first);
    EXPECT_EQ(height(table, 1), 200);
}

TEST_F(ProblemsTest, AClosedPageReloadsNothingLater)
{
    servePicture("late.png", 200, 100, true);
    // Three items, so that the limit of items - 1 leaves room for a reload. With a single item
    // nothing would be reloaded even if the page stayed open.
    auto page = openAnswer({ answerItem(1, "先看这里"), answerItem(2, "pic/late.png"), answerItem(2, "pic/late.png") });
    releasePictures({ "late.png" });
    picturesIn();
    // The pictures came: a reload of the rows is on its way, and leaving drops it.
    ASSERT_TRUE(page->hasPendingUpdate());
    // The test still holds the page, so the page outlives the pop. The pending update must go
    // because the screen was left, not because the object was destroyed.
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_FALSE(page->hasPendingUpdate());
    // Well past the two seconds that are enough for a reload in the other tests, so an update that
    // survived would have shown up in the count.
    env.advanceBy(seconds(10));
    env.runUntilIdle();
    EXPECT_EQ(page->updateCount(), 0);
}

TEST_F(ProblemsTest, ATappedPictureOpensTheBrowserAtItsFirstIndex)
{
    for (const char* name : { "b.png", "a.png", "c.png" })
        servePicture(name, 60, 40);
    // Browsable: b, a, a (the "TYPE" 3 picture shows but is not browsed).
    auto page = openAnswer({ answerItem(1, "看图"), answerItem(2, "pic/b.png"), answerItem(2, "pic/a.png"), answerItem(2, "pic/a.png"), answerItem(3, "pic/c.png") });
    picturesIn();
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    // Of the five items, the text and the "TYPE" 3 picture are left out; the repeated picture is
    // kept twice.
    ASSERT_EQ(page->picArr().size(), 3u);
    TableView& table = *page->tableView();
    // The index is the first place of the tapped address in the browsable list b, a, a. Row 4
    // shows the second a, yet gives 1 and not 2. Row 5's address is not in the list and gives 0.
    struct Case {
        int row;
        int index;
    };
    // Rows are items + 1: b, the first a, the repeated a, the "TYPE" 3 picture.
    for (const Case& c : std::vector<Case> { { 2, 0 }, { 3, 1 }, { 4, 1 }, { 5, 0 } }) {
        SCOPED_TRACE(c.row);
        auto shown = cell(table, c.row);
        ASSERT_TRUE(shown);
        auto picture = firstViewIn<ImageView>(shown->contentView());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->frame(), (Rect { 50, 10, 60, 40 }));
        browsed.clear();
        ASSERT_TRUE(fingerTap(*picture));
        ASSERT_EQ(browsed.size(), 1u);
        EXPECT_EQ(browsed[0].index, c.index);
        EXPECT_FALSE(browsed[0].bars);
        // Every tap passes the same full list with its repeat, whichever picture was tapped; only
        // the index differs.
        EXPECT_EQ(browsed[0].urls, (std::vector<std::string> { pictureUrl("b.png"), pictureUrl("a.png"), pictureUrl("a.png") }));
    }

    // With no browsable picture a tap opens nothing.
    navigation->popViewController(false);
    env.runUntilIdle();
    // Neither item is browsable: the first has "TYPE" 3 and the second has no address. The first
    // still shows a picture, so there is something to tap.
    auto other = openAnswer({ answerItem(3, "pic/c.png"), answerItem(2, "") });
    picturesIn();
    EXPECT_TRUE(other->picArr().empty());
    EXPECT_EQ(height(*other->tableView(), 2), other->tableView()->rowHeight()) << "an empty picture row has the default height";
    auto picture = firstViewIn<ImageView>(cell(*other->tableView(), 1)->contentView());
    ASSERT_TRUE(picture);
    browsed.clear();
    ASSERT_TRUE(fingerTap(*picture));
    EXPECT_TRUE(browsed.empty());
}

TEST_F(ProblemsTest, TheSampleSchoolsQuestionsAndAnswerAreDrawn)
{
    auto file = SampleSchool::readJson(SampleSchool::defaultFolder() / "info.json");
    ASSERT_TRUE(file);
    // The questions, their answers and the pictures must all be served before the list opens,
    // because the pages ask for them as they are shown.
    SampleSchool::installAnswerList(server, (*file)["answers"]);
    server.serveFolder("pictures/", SampleSchool::defaultFolder() / "pictures");
    auto list = openList();
    ASSERT_EQ(list->cellArr().size(), 4u);
    draw("sample-problems");
    ASSERT_TRUE(fingerTap(*cell(*list->tableView(), 0)));
    auto page = top<ProblemDetailViewController>();
    ASSERT_TRUE(page);
    answered(kQuestionAnswer);
    picturesIn();
    env.advanceBy(seconds(2));
    // Drawing waits until the window has settled, with 30 seconds as the limit, so the picture is
    // not taken halfway through a reload.
    EXPECT_TRUE(env.runUntil([&] { return GalleryDriver::settled(window); }, seconds(30)));
    ASSERT_EQ(page->cellArr().size(), 4u);
    EXPECT_EQ(page->picArr().size(), 2u);
    // The 640-pixel photo is shrunk to the page, the small one kept.
    EXPECT_EQ(pictureFrame(*page->tableView(), 2).size, (Size { 275, 206.25 }));
    draw("sample-problem-answer");
    EXPECT_TRUE(env.toasts.empty());
}

}
}
