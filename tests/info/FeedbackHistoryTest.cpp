// The feedback history and its detail against the fake school server: the rows by picture and
// state, the shown text, the pages (a failed or empty pull asks the same page again), and the
// detail's head and reply rows by state.
#include "core/network/BaseService.h"
#include "tests/info/InfoFixture.h"

#include "info/feedback/FeedbackHistory.h"

#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {

constexpr const char* kList = "infor/getFeedBackList";
constexpr const char* kDetail = "infor/getFeedBackDetail";

// Builds one history record as the server sends it. The tests vary what the rows depend on: the
// id, by which a repeated record is known; the state, where 0 is unanswered and 1 and 2 are
// answered; and the picture path, where empty means no picture.
Json record(long long id, long long state, const std::string& url, const std::string& content = "好用")
{
    return { { "feedbackId", id }, { "feedbackState", state }, { "feedbackTime", "2026-05-10 09:00:00" }, { "feedbackType", "功能意见" },
        { "feedbackUrl", url }, { "feedbackContent", content } };
}

// Wraps records in a successful answer. No records gives an empty array, which differs from the
// refused answer below, whose resultInfo is a string.
Json page(std::vector<Json> records) { return { { "result", 0 }, { "resultInfo", std::move(records) } }; }

class FeedbackHistoryTest : public InfoFixture {
protected:
    // The current empty view is shared by all lists, so one left from an earlier test would be
    // taken for this test's own. It is dismissed here and again in the destructor.
    FeedbackHistoryTest()
    {
        show(std::make_shared<ViewController>());
        ListEmptyView::dismiss();
    }
    ~FeedbackHistoryTest() override { ListEmptyView::dismiss(); }

    // Opens the list and returns once its first page has been handled, whatever the answer was.
    // The server's answer must therefore be set before the call.
    std::shared_ptr<feedbackHistoryViewController> openList(std::size_t pages = 1)
    {
        auto list = std::make_shared<feedbackHistoryViewController>();
        navigation->pushViewController(list, false);
        EXPECT_TRUE(waitForRequests("GET", kList, pages));
        // The server has the request; its answer is on the loop once no call is in flight.
        EXPECT_TRUE(waitFor([&] { return BaseService::sharedClient()->inFlightCount() == 0 && !list->tTableView()->footer()->isRefreshing(); }));
        env.runUntilIdle();
        return list;
    }
    // Pulls the footer once and waits for the outcome. The requests value is the running total
    // with the opening request included, so the first pull after openList passes 2. Waiting for
    // the footer to stop lets the test change the server's answer without touching this pull.
    void pull(feedbackHistoryViewController& list, std::size_t requests)
    {
        list.tTableView()->footer()->beginRefreshing();
        ASSERT_TRUE(waitForRequests("GET", kList, requests));
        ASSERT_TRUE(waitFor([&] { return BaseService::sharedClient()->inFlightCount() == 0 && !list.tTableView()->footer()->isRefreshing(); }));
        env.runUntilIdle();
    }
    // Gives the page number of each list request in the order of arrival, with ? where there was
    // none, so the whole paging can be compared in one go.
    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> pages;
        for (const auto& request : server.requestsTo("GET", kList))
            pages.push_back(request.queryValue("pageNo").value_or("?"));
        return pages;
    }
    // The table is laid out first, as it may have no cell for the row before that. The cast gives
    // null if the cell is missing or of another type.
    std::shared_ptr<feedbackHistoryTableViewCell> row(feedbackHistoryViewController& list, int index)
    {
        list.tTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<feedbackHistoryTableViewCell>(list.tTableView()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
};

TEST_F(FeedbackHistoryTest, RowsByPictureAndState)
{
    // The second record has blanks and tags around its text as well as an emoji code: the row must
    // drop the first two and keep the code.
    server.answer("GET", kList,
        Answer::envelope(page({ record(1, 0, ""), record(2, 2, "pictures/album1.jpg", "  <p> 界面[微笑]好看 </p>  "), record(3, 1, "") })));
    auto list = openList();
    ASSERT_EQ(list->feedbackHistoryArr().size(), 3u);
    const auto request = server.requestsTo("GET", kList)[0];
    EXPECT_EQ(request.queryValue("imei"), std::optional<std::string>(NoticeRequest::deviceDigest()));
    EXPECT_EQ(request.queryValue("pageNo"), std::optional<std::string>("1"));
    draw("feedback-history");
    struct Case {
        int index;
        // A picture makes the row 200 high and its absence 100. The separating band is the lowest
        // 10 of the row, so it starts at 190 or 90.
        double height;
        double band;
        const char* mark;
        std::string text;
        bool picture;
    } cases[] = {
        { 0, 100, 90, "未回复", "好用", false },
        { 1, 200, 190, "已回复", "界面[微笑]好看", true },
        { 2, 100, 90, "已回复", "好用", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto cell = row(*list, c.index);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().height(), c.height);
        EXPECT_EQ(cell->sperateLine->frame().y(), c.band);
        EXPECT_EQ(cell->sperateLine->frame().height(), 10);
        EXPECT_EQ(cell->Isfeedback->titleForState(ControlState::Normal), c.mark);
        EXPECT_EQ(cell->content->emojiText(), c.text);
        EXPECT_EQ(cell->title->text(), "功能意见");
        // The picture view is there in both kinds of row and is only hidden where the record has
        // no path.
        EXPECT_EQ(cell->Image->isHidden(), !c.picture);
    }
    EXPECT_EQ(row(*list, 1)->content->emojiAmount(), 1) << "the code shows as its picture";
}

TEST_F(FeedbackHistoryTest, AnEmptyFirstPageShowsTheEmptyViewAndPullsNeverSkipAPage)
{
    server.answer("GET", kList, Answer::envelope(page({})));
    auto list = openList();
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->superview(), list->view());
    // Dismissed so that the check after the third request can only find a newly shown empty view.
    ListEmptyView::dismiss();

    // A page with records moves the page on; an empty, refused or failed one asks it again.
    server.answer("GET", kList, Answer::envelope(page({ record(1, 0, ""), record(2, 0, "") })));
    // The opening page was empty, so this pull asks page 1 again and gets two records.
    pull(*list, 2);
    EXPECT_EQ(list->feedbackHistoryArr().size(), 2u);
    server.answer("GET", kList, Answer::envelope(page({})));
    pull(*list, 3);
    EXPECT_FALSE(ListEmptyView::current()) << "a later empty page only ends the footer";
    Answer dropped = Answer::envelope(page({}));
    // The connection breaks with no answer at all, unlike the empty page before it. Old toasts are
    // cleared below so that the one found belongs to this pull.
    dropped.dropConnection = true;
    server.answer("GET", kList, dropped);
    env.toasts.clear();
    pull(*list, 4);
    EXPECT_TRUE(toasted("数据获取失败，请检查网络连接"));
    // A failed pull keeps the records already shown.
    EXPECT_EQ(list->feedbackHistoryArr().size(), 2u);
    // The result code is 0 but resultInfo is text where a list belongs; this too must not move the
    // page on.
    server.answer("GET", kList, Answer::envelope({ { "result", 0 }, { "resultInfo", "none" } }));
    pull(*list, 5);
    // This answer stays set for both pulls: request 6 gets it for page 2 and moves on, and request
    // 7 gets the same record for page 3.
    server.answer("GET", kList, Answer::envelope(page({ record(3, 0, "") })));
    pull(*list, 6);
    pull(*list, 7);
    // In order: 1 empty, 1 with two records, 2 empty, 2 dropped, 2 with text, 2 with record 3,
    // then 3. Only requests 2 and 6 brought new records, and each is followed by the next page.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "1", "2", "2", "2", "2", "3" }));
    // The third page brings record 3 again: it shows once.
    EXPECT_EQ(list->feedbackHistoryArr().size(), 3u);
}

TEST_F(FeedbackHistoryTest, TheDetailByState)
{
    // In the reply's content, type 1 is a piece of text and type 2 the path of a picture.
    const Json reply = { { "result", 0 },
        { "resultInfo",
            { { "replyName", "客服小V" }, { "replyTime", "2026-05-11 10:00:00" },
                { "content",
                    Json::array({ { { "type", 1 }, { "content", "<b>您好</b>[微笑]" } }, { { "type", 1 }, { "content", "已经修好了" } },
                        { { "type", 2 }, { "content", "pictures/album2.jpg" } } }) } } } };
    server.answer("GET", kDetail, Answer::envelope(reply));
    server.answer("GET", kList,
        Answer::envelope(page({ record(11, 1, "pictures/album1.jpg", "<p> 太慢[大哭] </p>"), record(12, 2, ""), record(13, 0, "") })));
    auto list = openList();

    // Replied (1): the reply is asked for and gives five rows in the server's order.
    ASSERT_TRUE(fingerTap(*row(*list, 0)));
    auto detail = top<feedbackDetailViewController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitForRequests("GET", kDetail, 1));
    // Five rows: the name, the time and the three pieces of content. The count is reached only
    // after the reply has been handled, so the checks below need no further wait.
    ASSERT_TRUE(waitFor([&] { return detail->feedbackContentArr().size() == 5; }));
    EXPECT_EQ(server.requestsTo("GET", kDetail)[0].queryValue("fId"), std::optional<std::string>("11"));
    EXPECT_EQ(detail->titleLabel()->text(), "反馈详情");
    EXPECT_EQ(detail->content->emojiText(), "太慢[大哭]");
    // The head ends where its picture ends, so it grows with the picture.
    EXPECT_EQ(detail->HeadView()->frame().maxY(), detail->Image->frame().maxY());
    // The picture is 10 in from each side and keeps 4 to 3: 355 wide gives 266.25 high.
    EXPECT_EQ(detail->Image->frame().height(), (375.0 - 20) * 3 / 4);
    EXPECT_EQ(detail->replyName->text(), "客服小V");
    EXPECT_EQ(detail->replyTime->text(), "2026-05-11 10:00:00");
    auto& table = *detail->tTableView();
    table.layoutIfNeeded();
    // Each row is noted with the kind of view that shows it, so the right text in the wrong kind
    // of view fails too.
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        auto cell = table.cellForRowAtIndexPath(IndexPath::forRow(i, 0));
        ASSERT_TRUE(cell && !cell->contentView()->subviews().empty()) << i;
        auto view = cell->contentView()->subviews().front();
        if (auto text = std::dynamic_pointer_cast<EmojiTextLabel>(view))
            shown.push_back("text:" + text->emojiText());
        else if (auto label = std::dynamic_pointer_cast<Label>(view))
            shown.push_back("label:" + label->text());
        else if (std::dynamic_pointer_cast<ImageView>(view))
            shown.push_back("picture");
    }
    // The reply's text keeps its <b> tags, while the record's own text above lost its <p> tags.
    EXPECT_EQ(shown, (std::vector<std::string> { "label:客服小V", "label:2026-05-11 10:00:00", "text:<b>您好</b>[微笑]", "text:已经修好了", "picture" }));
    draw("feedback-detail");
    navigation->popViewController(false);
    env.runUntilIdle();

    // Replied (2): the reply layout, no request. Not replied (0): the waiting text, no table.
    ASSERT_TRUE(fingerTap(*row(*list, 1)));
    detail = top<feedbackDetailViewController>();
    ASSERT_TRUE(detail && detail->tTableView());
    EXPECT_FALSE(detail->waitingText());
    // Record 12 has no picture, so the picture view in the head folds to no height.
    EXPECT_EQ(detail->Image->frame().height(), 0);
    navigation->popViewController(false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*row(*list, 2)));
    detail = top<feedbackDetailViewController>();
    ASSERT_TRUE(detail);
    // The table and the waiting text exclude each other: state 2 has just the table, state 0 just
    // the text.
    EXPECT_FALSE(detail->tTableView());
    ASSERT_TRUE(detail->waitingText());
    EXPECT_EQ(detail->waitingText()->text(), "  待回复.....");
    // The waiting text starts right where the head ends, in the place the reply would take.
    EXPECT_EQ(detail->waitingText()->frame().y(), detail->HeadView()->frame().maxY());
    draw("feedback-waiting");
    // The loop runs dry before the count, so that a request started by the last two details would
    // have been sent by then.
    env.runUntilIdle();
    EXPECT_EQ(server.requestsTo("GET", kDetail).size(), 1u) << "only the state-1 record asked for its reply";
}

}
}
