// The older notice list and form: the cache of the first notices, the id cursor, the rows' cuts and
// pictures, deleting, opening a notice, and publishing in one multipart post; the older homework
// detail's rows.
#include "tests/notices/NoticeFixture.h"

#include "notices/older/HomeworkDetailCell.h"
#include "notices/older/NoticeListCell.h"
#include "notices/older/ReleaseNoticeViewController.h"
#include "notices/older/VorloNoticeViewController.h"

#include "tests/support/ImageTools.h"
#include "tests/support/MultipartParts.h"

#include "core/network/BaseService.h"
#include "core/stores/DataManager.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <fstream>

namespace vorlo::test {
namespace {

// Holds both kinds of quotes. A single quote ends a string literal in SQL, so this title comes
// back whole from the cache only if the store binds or escapes it.
constexpr const char* kQuotedTitle = "家长会\"周五\"的'安排'";

// Builds one record as the server sends it. An empty title becomes "通知" plus the id, so
// oldNotice(60) is "通知60". The content carries a tag and a CRLF for the text clean-up, and the
// default sender 2002 is the signed-in teacher, which is what makes the delete button appear.
// isTop is 1 here, the value that hides the top marker.
Json oldNotice(int id, std::string title = "", std::string logo = "", long long senderId = 2002)
{
    return { { "id", id }, { "title", title.empty() ? "通知" + std::to_string(id) : title }, { "content", "<p>请家长\r\n按时接送</p>" },
        { "sendTimeNew", "03-18 09:30" }, { "sendTime", "2026-03-18 09:30:00" }, { "browseTimes", 3 }, { "browseNumber", 2 },
        { "isBrowse", 0 }, { "isTop", 1 }, { "logoUrl", logo }, { "senderId", senderId }, { "classId", "5" }, { "schoolId", 3 },
        { "source", "园办" } };
}

// Wraps the records in an accepted answer (result 0). An empty vector gives an accepted page
// without rows, which is how the tests mark the end of the list.
Json oldPage(const std::vector<Json>& records)
{
    return { { "result", 0 }, { "resultInfo", records } };
}

// The answer waits at the server until releaseStalls(), so a test can look at the screen between
// the request and its answer.
Answer heldAnswer(Answer answer)
{
    answer.stall = true;
    return answer;
}

// The body says success on purpose: an error a test then sees can come only from the broken
// connection, not from the result code.
Answer droppedAnswer()
{
    Answer answer = Answer::envelope({ { "result", 0 } });
    answer.dropConnection = true;
    return answer;
}

// Keeps the row numbers in call order, repeats included. The size serves as the signal that a
// picture has arrived, and as proof that no further layout was asked for.
struct RefreshRecorder : RefreshCellHeghtDelegate {
    void contentDetailRefresh(int index) override { rows.push_back(index); }
    std::vector<int> rows;
};

class OlderNoticeFlowTest : public NoticeFixture {
protected:
    // A row's picture already in memory is laid out inside the row picture's show: filled row after
    // row in a fresh cell, each row keeps the height it had when its picture came from the network,
    // its picture (and buttons) added once.
    template<class Cell>
    void expectHeightsOnceFromMemory(const std::function<void(Cell&, int, const std::string&)>& fill)
    {
        // One picture is wider than tall and the other taller than wide, so the two rows take
        // different branches of the size rule and end with different heights.
        servePicture("wide.png", 400, 200);
        servePicture("tall.png", 100, 300);
        auto recorder = std::make_shared<RefreshRecorder>();
        const std::vector<std::string> pictures { "pic/wide.png", "pic/tall.png" };
        std::vector<int> loaded;
        {
            // This first cell brings the pictures in from the network and gives the reference
            // heights. It lives in its own block, so the cell under test below starts without a
            // picture of its own.
            auto first = std::make_shared<Cell>();
            first->delegate = recorder;
            for (std::size_t row = 0; row < pictures.size(); ++row) {
                fill(*first, int(row), pictures[row]);
                // The next row must not be filled before this row's picture has landed, because
                // the same cell is reused and cellHeight() would still be the height before the
                // picture. A failed ASSERT here leaves only this helper, not the calling test.
                ASSERT_TRUE(waitFor([&] { return recorder->rows.size() == row + 1; }));
                loaded.push_back(first->cellHeight());
            }
        }
        // With equal heights, a height carried over from the row before would go unnoticed below.
        ASSERT_NE(loaded[0], loaded[1]);
        auto cell = std::make_shared<Cell>();
        cell->delegate = recorder;
        // The second pass fills row 0 in a cell that has just shown row 1, so each row is also
        // checked right after the other one; the first pass starts from an empty cell.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t row = 0; row < pictures.size(); ++row) {
                SCOPED_TRACE(pictures[row]);
                fill(*cell, int(row), pictures[row]);
                EXPECT_FALSE(cell->pictureView()->isLoadingImage()) << "the picture is in memory";
                // Read at once, without waiting: the layout for a picture in memory happens inside
                // fill. A picture height added twice, or added and then reset by setData, would
                // show here.
                EXPECT_EQ(cell->cellHeight(), loaded[row]);
            }
        }
    }
    OlderNoticeFlowTest()
    {
        // The database must exist before a test seeds or opens a list. The loader is emptied so
        // that a picture loaded by an earlier test does not count as being in memory, and the
        // picture base address points at the test server, which turns "pic/wide.png" into a
        // request the test can answer.
        DataManager::initDatabase();
        ImageLoader::shared().reset();
        UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
    }
    ~OlderNoticeFlowTest() override
    {
        // The empty view and the image loader are shared by the whole process, so both are cleared
        // here before the next test looks at them.
        ListEmptyView::dismiss();
        ImageLoader::shared().reset();
    }

    // With wait false the list comes back while its first request may still be out; tests that
    // hold the answer need this, or the wait would run into its time limit. A timeout is reported
    // with EXPECT, so the list is returned even then.
    std::shared_ptr<VorloNoticeViewController> openList(bool wait = true)
    {
        auto list = std::make_shared<VorloNoticeViewController>();
        show(list);
        if (wait) {
            EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        }
        return list;
    }
    // Keeps the order of the rows, so comparing the result checks the order as well as the
    // content.
    static std::vector<long long> ids(const Json& rows)
    {
        std::vector<long long> out;
        for (const auto& record : rows)
            out.push_back(json::integerValue(record, "id"));
        return out;
    }
    // The cache file as the sqlite3 tool reads it ("|" between columns, a line per row).
    std::string sqlite(const std::string& sql)
    {
        // The SQL goes through a file and standard input, so its quotes and semicolons need no
        // escaping for the shell.
        auto script = env.root() / "query.sql";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before sqlite3 reads it.
        std::ofstream(script) << sql << "\n";
        // A separate process reads the database, so the result shows what has really been written
        // to the file, not what the app holds in memory.
        return runCommand("sqlite3 -batch -noheader -separator '|' " + test::quoted(std::filesystem::path(DataManager::databasePath())) + " < " + test::quoted(script));
    }
    // One entry per list request, in order, so the result also proves how many requests went out.
    // A request without an id becomes "?" and fails the comparison instead of being skipped.
    std::vector<std::string> listedCursors() const
    {
        std::vector<std::string> cursors;
        for (const auto& request : server.requestsTo("GET", "notice.do?list"))
            cursors.push_back(request.queryValue("id").value_or("?"));
        return cursors;
    }
    std::shared_ptr<NoticeListCell> rowCell(VorloNoticeViewController& list, int row)
    {
        // Lays the table out first so that the cell handed back belongs to the current rows. The
        // result is null when the row has no cell or a cell of another type, so callers check it
        // or rely on the row being on screen.
        list.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<NoticeListCell>(list.tableView()->cellForRowAtIndexPath(IndexPath { 0, row }));
    }
};

// Follows the cache through one life: seeded rows 90 and 91 show first, the first page 60 to 55
// replaces them with 60, 59, 58 and 57, the next page changes nothing, and a second opening starts
// from those four.
TEST_F(OlderNoticeFlowTest, TheCacheShowsFirstAndOnlyAFirstPageRewritesItsFourRows)
{
    DataManager::insertNoticeData(Json::array({ oldNotice(90, "旧的通知"), oldNotice(91) }), kTeacherId, 1);
    // Rows of another user and user type in the same table; they must survive the rewrite of the
    // teacher's rows.
    DataManager::insertNoticeData(Json::array({ oldNotice(70, "家长的") }), 3003, 0);
    std::vector<Json> first;
    // Gives six records, 60 down to 55: two more than the cache keeps, so the cut to four can be
    // seen. The quoted title sits at 59, inside those four.
    for (int id = 60; id > 54; --id)
        first.push_back(oldNotice(id, id == 59 ? kQuotedTitle : ""));
    // Queued answers are used in order: the held one for the first page, the next for the footer's
    // page.
    server.enqueue("GET", "notice.do?list", heldAnswer(Answer::envelope(oldPage(first))));
    server.enqueue("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(54) })));

    auto list = openList(false);
    // Before the server answers, the cached rows show; a cached row has no display time.
    EXPECT_EQ(ids(list->tableData()), (std::vector<long long> { 90, 91 }));
    auto cached = rowCell(*list, 0);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->titleLabel()->text(), "旧的通知");
    // The fallback takes the date part of sendTime and drops the clock time.
    EXPECT_EQ(cached->timeLabel()->text(), "时间：2026-03-18");
    ASSERT_TRUE(waitForRequests("GET", "notice.do?list", 1));
    auto request = server.requestsTo("GET", "notice.do?list")[0];
    // The role name holds spaces and an "&". Unencoded, the "&" would end the parameter and the
    // rest would be read as another one, so the raw query is checked and not the parsed value.
    EXPECT_NE(request.query.find("roleName=" + percentEncode("班主任 & 老师") + "&"), std::string::npos) << request.query;
    // Id 0 asks for the first page; later pages send the id of the last row on show.
    EXPECT_EQ(request.queryValue("id"), "0");
    EXPECT_EQ(request.queryValue("schoolId"), "3");

    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    EXPECT_EQ(ids(list->tableData()), (std::vector<long long> { 60, 59, 58, 57, 56, 55 }));
    // Sorted by the table's own id and not by noticeId, so the text below also checks that the
    // rows were stored in page order.
    const std::string teacherRows = "SELECT noticeId, title, sendTime FROM notice_info WHERE userId = 2002 AND userType = 1 ORDER BY id;";
    const std::string stored = "60|通知60|2026-03-18 09:30:00\n59|" + std::string(kQuotedTitle) + "|2026-03-18 09:30:00\n"
                                                                                              "58|通知58|2026-03-18 09:30:00\n57|通知57|2026-03-18 09:30:00\n";
    EXPECT_EQ(sqlite(teacherRows), stored);
    // The rewrite is limited to the signed-in user and user type: 70 is still there.
    EXPECT_EQ(sqlite("SELECT noticeId, userType FROM notice_info WHERE userId = 3003;"), "70|0\n");

    // A later page leaves the cache as the first page wrote it.
    list->footerRereshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    // The last row shown was 55, so that is the second cursor, although the cache ends at 57.
    EXPECT_EQ(listedCursors(), (std::vector<std::string> { "0", "55" }));
    EXPECT_EQ(sqlite(teacherRows), stored);

    // The next opening shows the stored four at once, the quote intact.
    server.answer("GET", "notice.do?list", heldAnswer(Answer::envelope(oldPage({}))));
    auto again = openList(false);
    EXPECT_EQ(ids(again->tableData()), (std::vector<long long> { 60, 59, 58, 57 }));
    EXPECT_EQ(json::description(again->tableData()[1], "title"), kQuotedTitle);
    ViewRenderer::writePng(*window, test::drawingPath("oldnotice/older-list-cached.png"), 2);
}

// Pages are asked for by the last id shown: 30 and 29 arrive for cursor 0, 28 for cursor 29, and
// the empty page for cursor 28 ends the list.
TEST_F(OlderNoticeFlowTest, TheIdCursorPagesOnAndTheEndsOfTheListSaySo)
{
    server.enqueue("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(30), oldNotice(29) })));
    server.enqueue("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(28) })));
    server.enqueue("GET", "notice.do?list", Answer::envelope(oldPage({})));
    auto list = openList();
    EXPECT_TRUE(list->tableView()->footer());
    list->footerRereshing();
    // A page under way holds back another.
    list->getData(false);
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    list->footerRereshing();
    ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
    EXPECT_EQ(listedCursors(), (std::vector<std::string> { "0", "29", "28" }));
    EXPECT_EQ(ids(list->tableData()), (std::vector<long long> { 30, 29, 28 }));
    // The empty page brings the toast and takes the footer away, so no further page can be pulled.
    // The empty view stays away because there are rows to show.
    EXPECT_EQ(env.toasts.back(), "没有更多数据啦");
    EXPECT_FALSE(list->tableView()->footer());
    EXPECT_FALSE(ListEmptyView::current());

    struct Case {
        const char* name;
        Answer answer;
        std::vector<std::string> toasts;
    };
    // An empty page and a refusal (result 2) both end in the empty view without a toast; only the
    // broken connection is also reported in words.
    std::vector<Case> cases {
        { "empty first page", Answer::envelope(oldPage({})), {} },
        { "refused first page", Answer::envelope({ { "result", 2 } }), {} },
        { "first page failed", droppedAnswer(), { "数据获取失败，请检查网络连接" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first half of this test filled the cache. Without clearing it, the cached rows would
        // show and the empty view would not appear.
        DataManager::clearNoticeData(kTeacherId, 1);
        server.answer("GET", "notice.do?list", c.answer);
        env.toasts.clear();
        auto empty = openList();
        ASSERT_TRUE(ListEmptyView::current());
        EXPECT_EQ(ListEmptyView::current()->title()->text(), "暂时木有通知哦");
        EXPECT_EQ(env.toasts, c.toasts);
        // Removes the view so that the next case has to bring up its own and cannot pass on this
        // one.
        ListEmptyView::dismiss();
    }
    // Result 5 has its own meaning on a first page: the account is signed in elsewhere, and the
    // user is told so.
    server.answer("GET", "notice.do?list", Answer::envelope({ { "result", 5 } }));
    env.toasts.clear();
    openList();
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "此账号已在其他手机登录，请退出重新登录！" }));
}

TEST_F(OlderNoticeFlowTest, TitlesAndTextsAreCutAtTheirLengths)
{
    // The limit is 14 UTF-16 units, and three dots are added only after a cut. The first title has
    // exactly 14 and stays; the second has 15 and loses its last character.
    struct Case {
        std::string title;
        std::string shown;
    } titles[] = {
        { "一二三四五六七八九十一二三四", "一二三四五六七八九十一二三四" },
        { "一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四..." },
        // The cut keeps a surrogate pair whole: 13 characters and the pair are 15 units.
        { "一二三四五六七八九十一二三😀", "一二三四五六七八九十一二三..." },
    };
    for (const auto& c : titles)
        EXPECT_EQ(NoticeListCell::shownTitle(c.title), c.shown) << c.title;

    // The text limit is 45 characters counted after the tags are gone: 45 inside a paragraph stay
    // whole, while 46 are cut to 45 with six dots. The last line shows the outer blanks trimmed
    // and the CRLF turned into a single line feed.
    std::string fortyFive(45, 'a');
    EXPECT_EQ(NoticeListCell::shownText("<p>" + fortyFive + "</p>"), fortyFive);
    EXPECT_EQ(NoticeListCell::shownText("<b>" + fortyFive + "b</b>"), fortyFive + "......");
    EXPECT_EQ(NoticeListCell::shownText("  <p>请家长\r\n按时接送</p>\n"), "请家长\n按时接送");

    // Through a row: the title, the time fallback, the top marker and the text with its emotion.
    NoticeListCell cell;
    Json record = oldNotice(1, "一二三四五六七八九十一二三四五");
    // Without the display time the row falls back to the date in sendTime, just as a cached row
    // does.
    record.erase("sendTimeNew");
    // The flag works the other way round from its name: 0 shows the marker and 1 hides it, as the
    // last two lines of this test check.
    record["isTop"] = 0;
    record["content"] = "<p>今天[微笑]春游</p>";
    cell.setData(record, 0, 0);
    EXPECT_EQ(cell.titleLabel()->text(), "一二三四五六七八九十一二三四...");
    EXPECT_EQ(cell.timeLabel()->text(), "时间：2026-03-18");
    EXPECT_EQ(cell.browseLabel()->text(), "浏览量：3");
    EXPECT_FALSE(cell.topMarker()->isHidden());
    EXPECT_EQ(cell.subTitleLabel()->emojiAmount(), 1);
    // The text's height plus 85 is cut to a whole number before 15 is added: a text 20.6 high
    // gives 105 and then 120. The same order is needed here, or a comparison of fractions would
    // fail.
    EXPECT_EQ(cell.cellHeight(), static_cast<int>(cell.subTitleLabel()->frame().height() + 85) + 15);
    record["isTop"] = 1;
    cell.setData(record, 1, 0);
    EXPECT_TRUE(cell.topMarker()->isHidden());
}

TEST_F(OlderNoticeFlowTest, AReusedCellLoadsItsOwnRowsPicture)
{
    servePicture("wide.png", 400, 200);
    servePicture("tall.png", 100, 300);
    // The last argument holds this picture at the server until releaseStalls(), so the cell can
    // move on before it arrives.
    servePicture("slow.png", 300, 100, true);
    auto recorder = std::make_shared<RefreshRecorder>();
    auto cell = std::make_shared<NoticeListCell>();
    cell->delegate = recorder;
    // The widest a row's picture may be: 295 for a screen 375 wide.
    const double imageWidth = 375 - 80;

    cell->setData(oldNotice(1, "", "pic/wide.png"), 0, 0);
    // Until the size of the picture is known, the view takes a fixed 200 by 150.
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 200, 150 }));
    ASSERT_TRUE(waitFor([&] { return !recorder->rows.empty(); }));
    EXPECT_EQ(recorder->rows, (std::vector<int> { 0 }));
    // The wide picture fills the width and keeps its proportions: 400 by 200 becomes 295 by 147.5.
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { imageWidth, imageWidth / 2 }));

    // The view still holds the wide picture; the next row's own is loaded, shown at its own size.
    cell->setData(oldNotice(2, "", "pic/tall.png"), 1, 0);
    EXPECT_EQ(cell->pictureView()->imageUrl(), server.baseUrl() + "pic/tall.png");
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 200, 150 }));
    ASSERT_TRUE(waitFor([&] { return recorder->rows.size() == 2; }));
    EXPECT_EQ(recorder->rows.back(), 1);
    // Taller than wide: at most half the picture width, and narrower already.
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 100, 300 }));
    const int height = cell->cellHeight();

    // The same row again keeps its picture and starts no load.
    std::size_t loads = ImageLoader::shared().networkLoads();
    cell->setData(oldNotice(2, "", "pic/tall.png"), 1, 0);
    EXPECT_FALSE(cell->pictureView()->isLoadingImage());
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 100, 300 }));
    EXPECT_EQ(cell->cellHeight(), height);
    EXPECT_EQ(ImageLoader::shared().networkLoads(), loads);

    // A picture that arrives after the cell has moved on to a row without one changes nothing.
    cell->setData(oldNotice(3, "", "pic/slow.png"), 2, 0);
    cell->setData(oldNotice(4), 3, 0);
    // The height of the row without a picture, taken before the late picture arrives, to compare
    // with afterwards.
    const int plain = cell->cellHeight();
    // The request has to reach the server before the stalls are released, so that it really is the
    // late answer that gets delivered.
    ASSERT_TRUE(waitForRequests("GET", "pic/slow.png", 1));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([] { return ImageLoader::shared().pendingLoads() == 0; }));
    // The loader being done does not mean the callbacks have run; this gives a wrong late layout
    // the chance to happen before the checks.
    env.runUntilIdle();
    EXPECT_EQ(recorder->rows.size(), 2u);
    EXPECT_EQ(cell->pictureView()->frame().height(), 0);
    EXPECT_TRUE(cell->pictureFrame()->isHidden());
    EXPECT_EQ(cell->cellHeight(), plain);
}

// A picture already in memory is laid out inside the row picture's show: a row's height is the one
// it had when its picture came from the network, its picture and delete button added once.
TEST_F(OlderNoticeFlowTest, RowsWithPicturesInMemoryAddTheirHeightsOnce)
{
    // The cell type is written out because it cannot be deduced from a lambda passed as
    // std::function. User type 1 together with the default sender gives each row a delete button,
    // whose height must also be added just once.
    expectHeightsOnceFromMemory<NoticeListCell>([](NoticeListCell& cell, int row, const std::string& picture) {
        cell.setData(oldNotice(row + 1, "", picture), row, 1);
    });
}

TEST_F(OlderNoticeFlowTest, ARowsPictureLaysTheListOutAgain)
{
    servePicture("wide.png", 400, 200);
    server.answer("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(1), oldNotice(2, "", "pic/wide.png"), oldNotice(3) })));
    auto list = openList();
    // The list notes which rows have pictures; of the three only row 1 does.
    EXPECT_EQ(list->pictureIndexArr, (std::vector<std::int32_t> { 1 }));
    // Both conditions mark the end of the relayout that follows the picture: no picture row is
    // left to wait for and the refresh has finished. Measuring earlier could catch the height
    // without the picture.
    ASSERT_TRUE(waitFor([&] { return list->lastPicIndex == -1 && list->finishedRefreshCell; }));
    env.runUntilIdle();
    auto cell = rowCell(*list, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->pictureView()->frame().width(), 375 - 80);
    // The table's height for the row and the cell's own height are kept in different places; if
    // the table were not laid out again, the picture would run over the next row.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath { 0, 1 }).height(), cell->cellHeight());
    ViewRenderer::writePng(*window, test::drawingPath("oldnotice/older-list.png"), 2);
}

TEST_F(OlderNoticeFlowTest, OnlyTheSenderDeletesAndARefusedOrFailedDeleteBringsTheRowBack)
{
    struct Case {
        const char* name;
        Answer answer;
        std::vector<long long> after;
        std::string toast;
    };
    // The row comes back for a refusal, for an HTTP 500 without a result and for a broken
    // connection. The server's failInfo is shown where there is one, otherwise the general network
    // message.
    std::vector<Case> cases {
        { "accepted", Answer::envelope({ { "result", 0 } }), { 2, 3 }, "" },
        { "refused", Answer::envelope({ { "result", 1 }, { "failInfo", "该通知不能删除" } }), { 1, 2, 3 }, "该通知不能删除" },
        { "server error without a result", Answer::envelope({ { "failInfo", "服务器忙" } }, 500), { 1, 2, 3 }, "服务器忙" },
        { "failed", droppedAnswer(), { 1, 2, 3 }, "数据获取失败，请检查网络连接" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are looked up by index 0 below, so those of the previous case must be gone.
        server.clearRequests();
        server.answer("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(1), oldNotice(2, "", "", 9999), oldNotice(3) })));
        // Held, so the row's removal can be seen before the server has agreed to it.
        server.answer("GET", "notice.do?deleteNotice", heldAnswer(c.answer));
        env.toasts.clear();
        auto list = openList();
        // Row 1 was sent by 9999, not by the signed-in teacher, so it offers no delete button.
        EXPECT_TRUE(rowCell(*list, 1)->deleteButton()->isHidden());
        auto cell = rowCell(*list, 0);
        ASSERT_FALSE(cell->deleteButton()->isHidden());
        cell->deleteButton()->sendActions(ControlEvent::TouchUpInside);
        auto card = dialog();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->alertContentLabel()->text(), "确定要删除这条通知吗？");
        // The left button of the dialog is the one that confirms.
        card->leftBtnClicked();
        // The row goes at once.
        EXPECT_EQ(ids(list->tableData()), (std::vector<long long> { 2, 3 }));
        ASSERT_TRUE(waitForRequests("GET", "notice.do?deleteNotice", 1));
        EXPECT_EQ(server.requestsTo("GET", "notice.do?deleteNotice")[0].queryValue("id"), "1");
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return ids(list->tableData()) == c.after; }));
        // In the accepted case the wait above is met at once, since the row is already gone.
        // Running until idle lets the answer arrive, so a row wrongly put back or an unexpected
        // toast would be caught.
        env.runUntilIdle();
        if (!c.toast.empty()) {
            EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), c.toast), env.toasts.end());
        } else {
            EXPECT_TRUE(env.toasts.empty());
        }
    }

    // A parent sees no delete button, even on a notice whose sender id is the parent's.
    signInParent();
    server.answer("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(1, "", "", 3003) })));
    auto list = openList();
    EXPECT_TRUE(rowCell(*list, 0)->deleteButton()->isHidden());
    // A parent cannot publish either: the button that opens the form for a teacher has no picture.
    EXPECT_FALSE(list->rightBtn()->backgroundImageForState(ControlState::Normal));
}

TEST_F(OlderNoticeFlowTest, ARowOpensItsNoticeCountingTheVisit)
{
    Json opened;
    // Stands in for the detail screen and keeps the arguments it is opened with, so the test
    // depends only on what the list passes on.
    AppSeams::shared().screens.registerScreen("NoticeDetailViewController", [&](const ScreenArgs& args) {
        opened = args.values;
        return std::make_shared<ViewController>();
    });
    server.answer("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(7), oldNotice(8) })));
    auto list = openList();
    list->didSelectRowAtIndexPath(*list->tableView(), IndexPath { 0, 1 });
    EXPECT_EQ(opened, (Json { { "noticeId", 8 } }));
    // The visit is counted in the list's own row, 3 to 4, without loading the list again; row 0
    // keeps its 3.
    EXPECT_EQ(json::integerValue(list->tableData()[1], "browseTimes"), 4);
    EXPECT_EQ(json::integerValue(list->tableData()[1], "isBrowse"), 1);
    EXPECT_EQ(json::integerValue(list->tableData()[0], "browseTimes"), 3);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

class ReleaseNoticeFlowTest : public OlderNoticeFlowTest {
protected:
    // Goes through the list and its send button, so the form lies on top of the list in the
    // navigation stack and has something to return to. It waits for both classes because
    // chooseTargets() copies classData. The checks are EXPECTs since an ASSERT cannot be used in a
    // function that returns a value, so callers test the pointer.
    std::shared_ptr<ReleaseNoticeViewController> openForm()
    {
        server.answer("GET", "notice.do?list", Answer::envelope(oldPage({ oldNotice(1) })));
        server.answer("GET", "entrance.do?class",
            Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ { { "id", 5 }, { "className", "大一班" } }, { { "id", 6 }, { "className", "大二班" } } }) } }));
        list = openList();
        list->sendBtnClick();
        auto form = top<ReleaseNoticeViewController>();
        EXPECT_TRUE(form);
        if (form) {
            EXPECT_TRUE(waitFor([&] { return form->classData.size() == 2; }));
        }
        return form;
    }
    // Gives the form what the class chooser would hand back. isAllMember is 1 in each call, so
    // even an empty id list with no classes counts as a choice of targets.
    static void chooseTargets(ReleaseNoticeViewController& form, const std::string& ids, int classes, int teachers)
    {
        Json data = form.classData;
        form.returnSelectClassInfo({ { "selectCount", classes }, { "selectClassData", data }, { "selectClassId", ids },
            { "selectTeacher", teachers }, { "isAllMember", 1 } });
    }
    // Sets the texts directly, without the change callback, so the length limits are not applied
    // here.
    static void write(ReleaseNoticeViewController& form, const std::string& title, const std::string& content)
    {
        form.textViewTitle->setText(title);
        form.textViewContent->setText(content);
    }

    // Kept by the fixture so that a test can open a second form from the same list after the first
    // has gone.
    std::shared_ptr<VorloNoticeViewController> list;
};

TEST_F(ReleaseNoticeFlowTest, ANoticeGoesInOneMultipartPostAndTheListReloads)
{
    auto form = openForm();
    ASSERT_TRUE(form);
    // The first class arrives with selectState 1, yet sending still asks for targets until a
    // choice has come back from the chooser.
    EXPECT_EQ(json::integerValue(form->classData[0], "selectState"), 1);
    EXPECT_EQ(form->sourceInput->text(), "阳光幼儿园");
    write(*form, "春游", "明天春游[微笑]");
    form->sendBtnClick();
    EXPECT_EQ(env.toasts.back(), "请选择发布对象！");
    chooseTargets(*form, "5,6", 2, 0);
    // Two classes, no teachers and all members as one more: 2 + 0 + 1 = 3.
    EXPECT_EQ(form->btnSelect->titleForState(ControlState::Normal), "共计3个对象");
    form->selectOk({ Image::imageWithColor(Color::rgb(250, 80, 116)) });
    env.runUntilIdle();
    ViewRenderer::writePng(*window, test::drawingPath("oldnotice/release-notice.png"), 2);

    server.answer("POST", "notice.do?save", heldAnswer(Answer::envelope({ { "result", 0 } })));
    // The answer is held, so the second call meets a notice that is still out and must not post
    // again.
    form->sendBtnClick();
    form->sendBtnClick();
    ASSERT_TRUE(waitForRequests("POST", "notice.do?save", 1));
    // Without this a second post might still be on its way when the count is taken.
    env.runUntilIdle();
    EXPECT_EQ(countOf("POST", "notice.do?save"), 1u);
    auto request = server.requestsTo("POST", "notice.do?save")[0];
    auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
    // One part for the notice's fields as JSON and one for the single chosen picture.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "msg");
    Json msg = Json::parse(parts[0].payload);
    EXPECT_EQ(msg["title"], "春游");
    EXPECT_EQ(msg["content"], "明天春游[微笑]");
    // By default the sender's name is added in brackets to the source; the next test switches this
    // off.
    EXPECT_EQ(msg["source"], "阳光幼儿园(王老师)");
    EXPECT_EQ(msg["sender"], "王老师");
    EXPECT_EQ(msg["senderId"], kTeacherId);
    EXPECT_EQ(msg["classId"], "5,6");
    EXPECT_EQ(msg["isTeacher"], 0);
    EXPECT_EQ(msg["isMember"], 1);
    EXPECT_EQ(msg["userClassId"], 5);
    EXPECT_EQ(msg["schoolId"], 3);
    EXPECT_EQ(msg["contentType"], 1);
    // Only the length is checked, not the value.
    EXPECT_EQ(msg["imei"].get<std::string>().size(), 32u);
    EXPECT_EQ(parts[1].name, "image");
    // The three bytes a JPEG file starts with: the picture is sent as JPEG.
    EXPECT_EQ(parts[1].payload.substr(0, 3), "\xFF\xD8\xFF");

    // Cleared before the answer is let go. The other way round, the list's reload could arrive
    // first and be wiped out, and the wait below would fail.
    server.clearRequests();
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return top<VorloNoticeViewController>() != nullptr; }));
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "发布成功"), env.toasts.end());
    ASSERT_TRUE(waitForRequests("GET", "notice.do?list", 1));
    // The reload starts again at cursor 0, so the new notice can appear at the top.
    EXPECT_EQ(listedCursors(), (std::vector<std::string> { "0" }));
}

TEST_F(ReleaseNoticeFlowTest, ARefusalOrAFailureKeepsTheFormAndTheSignatureCanBeLeftOut)
{
    struct Case {
        const char* name;
        Answer answer;
        std::string toast;
    };
    // The two failure texts differ in one word: a refusal and a 500 without a result end in "重试",
    // a broken connection in "再试". Result 5 has its own message here too.
    std::vector<Case> cases {
        { "refused", Answer::envelope({ { "result", 3 } }), "发布失败，请稍后重试" },
        { "signed elsewhere", Answer::envelope({ { "result", 5 } }), "此账号已在其他手机登录，请退出重新登录！" },
        { "server error without a result", Answer::envelope({ { "error", "Internal Server Error" } }, 500), "发布失败，请稍后重试" },
        { "failed", droppedAnswer(), "发布失败，请稍后再试" },
    };
    auto form = openForm();
    ASSERT_TRUE(form);
    // One press turns the signature off; isSignIn is 1 when the name is left out.
    form->btnSignInAction();
    EXPECT_EQ(form->isSignIn, 1);
    // No class and no teacher, only all members: the form accepts this, since the toasts that
    // follow are about the content and the title and not about the targets.
    chooseTargets(*form, "", 0, 0);
    write(*form, "通知", "");
    form->sendBtnClick();
    EXPECT_EQ(env.toasts.back(), "请输入内容");
    write(*form, "", "内容");
    form->sendBtnClick();
    EXPECT_EQ(env.toasts.back(), "请输入标题");
    // A missing content or title stops the notice before anything is sent.
    EXPECT_EQ(countOf("POST", "notice.do?save"), 0u);
    // Written once, before the loop. Each later case sends the same form again, so it passes only
    // if the failure before it left the texts and the targets in place.
    write(*form, "通知", "内容");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.answer("POST", "notice.do?save", c.answer);
        form->sendBtnClick();
        ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(env.toasts.back(), c.toast);
        EXPECT_EQ(top<ReleaseNoticeViewController>(), form);
        ASSERT_EQ(countOf("POST", "notice.do?save"), 1u);
        auto request = server.requestsTo("POST", "notice.do?save")[0];
        auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
        // No picture was chosen, so the post has the msg part alone, and its source is the plain
        // name without the sender.
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(Json::parse(parts[0].payload)["source"], "阳光幼儿园");
    }
}

// The send button sends a notice once per tap: taps while it is out send nothing more; once it is
// answered a new tap sends again; a form left while its notice is out goes, and the one opened next
// for the same classes waits for that notice's answer before it sends.
TEST_F(ReleaseNoticeFlowTest, ANoticeGoesOncePerTapAndAnotherFormOfItsClassesWaitsForIt)
{
    // Taps the middle of the button in window coordinates, unlike the direct sendBtnClick() of the
    // other tests, so a button that is covered or disabled counts too. Running until idle lets a
    // wrong extra post leave before the count.
    auto tapSend = [&](ReleaseNoticeViewController& form) {
        window->tapAt(form.rightBtn()->convertRect(form.rightBtn()->bounds(), nullptr).center());
        env.runUntilIdle();
    };
    auto form = openForm();
    ASSERT_TRUE(form);
    chooseTargets(*form, "5", 1, 0);
    write(*form, "通知", "内容");
    // Refused with result 3 so that the form stays open after the answer and can be tapped again;
    // an accepted notice would close it.
    server.answer("POST", "notice.do?save", heldAnswer(Answer::envelope({ { "result", 3 } })));
    tapSend(*form);
    ASSERT_TRUE(waitForRequests("POST", "notice.do?save", 1));
    tapSend(*form);
    tapSend(*form);
    EXPECT_TRUE(form->isThreadRunning());
    EXPECT_EQ(countOf("POST", "notice.do?save"), 1u);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
    // The held answer is still set for this address, so the second notice stays out as well, and
    // the form is left in that state.
    tapSend(*form);
    ASSERT_TRUE(waitForRequests("POST", "notice.do?save", 2));
    EXPECT_TRUE(form->isThreadRunning());

    // Once popped and reset here, nothing in the test holds the form any more. The weak pointer
    // shows that the notice still under way does not keep it alive.
    std::weak_ptr<ReleaseNoticeViewController> left = form;
    form->navigationController()->popViewController(false);
    form.reset();
    env.runUntilIdle();
    EXPECT_FALSE(left.lock());
    list->sendBtnClick();
    auto next = top<ReleaseNoticeViewController>();
    ASSERT_TRUE(next);
    ASSERT_TRUE(waitFor([&] { return next->classData.size() == 2; }));
    // The same class id as the notice still out; this is what makes the new form wait.
    chooseTargets(*next, "5", 1, 0);
    write(*next, "通知", "内容");
    // The new form has sent nothing itself, so the running state must be kept outside the forms
    // and looked up by the classes.
    EXPECT_TRUE(next->isThreadRunning()) << "the left form's notice to these classes is out";
    tapSend(*next);
    EXPECT_EQ(countOf("POST", "notice.do?save"), 2u);

    // Replaced before the release, so the held notice is let go while the third one gets its
    // answer at once.
    server.answer("POST", "notice.do?save", Answer::envelope({ { "result", 3 } }));
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !next->isThreadRunning(); }));
    tapSend(*next);
    ASSERT_TRUE(waitForRequests("POST", "notice.do?save", 3));
    ASSERT_TRUE(waitFor([&] { return !next->isThreadRunning(); }));
}

TEST_F(ReleaseNoticeFlowTest, TypingStopsAtEachFieldsLimit)
{
    auto form = openForm();
    ASSERT_TRUE(form);
    struct Case {
        std::shared_ptr<TextView> view;
        std::size_t length;
        std::size_t kept;
        const char* toast;
    };
    // Limits are 30, 15 and 5000. The first three cases go one over and are cut back to the limit
    // with a toast; the last one is exactly at the limit and passes without a word.
    std::vector<Case> cases {
        { form->textViewTitle, 31, 30, "通知标题最多输入30字" },
        { form->sourceInput, 16, 15, "通知来源最多输入15字" },
        { form->textViewContent, 5001, 5000, "通知内容最多输入5000字" },
        { form->textViewTitle, 30, 30, nullptr },
    };
    for (const auto& c : cases) {
        env.toasts.clear();
        c.view->setText(std::string(c.length, 'x'));
        // Called by hand because the text was set from code; this callback does the cutting.
        form->textViewDidChange(*c.view);
        EXPECT_EQ(c.view->text().size(), c.kept) << c.length;
        EXPECT_EQ(env.toasts.empty(), c.toast == nullptr);
        if (c.toast) {
            EXPECT_EQ(env.toasts.back(), c.toast);
        }
    }
    // Past its limit, a field takes no more but lets a deletion through; a return ends the title.
    form->textViewTitle->setText(std::string(31, 'x'));
    EXPECT_FALSE(form->shouldChangeTextInRange(*form->textViewTitle, { 31, 0 }, "y"));
    // The range covers the last character and the new text is empty, so this is a deletion;
    // refusing it would leave the user unable to get back under the limit.
    EXPECT_TRUE(form->shouldChangeTextInRange(*form->textViewTitle, { 30, 1 }, ""));
    // The source takes no line break either, while the content does.
    EXPECT_FALSE(form->shouldChangeTextInRange(*form->sourceInput, { 0, 0 }, "\n"));
    EXPECT_TRUE(form->shouldChangeTextInRange(*form->textViewContent, { 0, 0 }, "\n"));

    // An emotion bringing the content to 5000 stays whole; past 5000 leaves 4999.
    for (auto [before, kept] : { std::pair<std::size_t, std::size_t> { 4996, 5000 }, { 4997, 4999 } }) {
        form->textViewContent->setText(std::string(before, 'x'));
        // The emotion goes into the current field at the cursor, so both must be set first; here
        // the cursor stands at the end of the text.
        form->curTextView = form->textViewContent;
        form->cursorLocation = static_cast<std::int64_t>(before);
        form->selectEmotionName("[微笑]");
        EXPECT_EQ(utf16Length(form->textViewContent->text()), kept) << before;
    }
}

// The older homework detail's rows: the post, and an answer as each reader sees it.
class OlderHomeworkRowTest : public OlderNoticeFlowTest {
protected:
    // One answer of a child to the homework. isShare 0 means recommended and other values mean
    // not. The logo and urls are empty, so no picture is loaded unless a test sets one.
    static Json answer(long long memberId, int isShare, std::string content = "画了一棵树")
    {
        return { { "feedbackId", 41 }, { "memberId", memberId }, { "babyName", "小红" }, { "babyLogo", "" }, { "content", content },
            { "isShare", isShare }, { "praiseNum", 2 }, { "isPraise", 0 }, { "feedbackTimeNew", "05-12 18:00" }, { "urls", "" },
            { "commentList", Json::array() } };
    }
};

TEST_F(OlderHomeworkRowTest, EachReaderSeesTheButtonsTheirRightsGive)
{
    auto cell = std::make_shared<HomeworkDetailCell>();
    Json post = { { "publishId", 2002 }, { "teacherName", "王老师" }, { "teacherLogo", "" }, { "title", "画一棵树" }, { "content", "周末\r\n画画" },
        { "publishDateNew", "05-12 17:00" }, { "browseNum", 7 }, { "urls", "" } };
    cell->setData(post, 0, 1);
    // The record says 7 and the row shows 8: the present visit is counted in.
    EXPECT_EQ(cell->timeLabel()->text(), "时间：05-12 17:00    浏览量：8");
    EXPECT_FALSE(cell->titleLabel()->isHidden());
    // Sharing, praise and comments belong to answers only, so all their views are hidden on the
    // post.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { cell->shareMarker(), cell->praiseButton(), cell->praiseCount(),
             cell->praiseHeart(), cell->shareButton(), cell->commentButton() })
        EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(cell->contentLabel()->attributedText().value_or(AttributedString()).string(), "周末\n画画");
    // The content's height plus 102, cut to a whole number, then 5 and 20. There is no row of
    // buttons, which for an answer adds another 36.
    EXPECT_EQ(cell->cellHeight(), static_cast<int>(cell->contentLabel()->frame().height() + 102) + 5 + 20);

    // The parent's own child is 77, so an answer of member 77 is their own and one of 78 is
    // another child's.
    UserInfo::sharedUserInfo()->babyId = 77;
    // A teacher can recommend or withdraw any of these answers. A parent can change their own
    // child's answer until it is recommended, and may still comment on it afterwards; on another
    // child's answer they get neither button. The comment button is 60 wide beside the share
    // button and 120 when it stands alone.
    struct Case {
        const char* name;
        int userType;
        long long memberId;
        int isShare;
        bool shareShown;
        std::string shareTitle;
        bool commentShown;
        double commentWidth;
    } cases[] = {
        { "teacher, not recommended", 1, 78, 1, true, "推荐", true, 60 },
        { "teacher, recommended", 1, 78, 0, true, "撤销", true, 60 },
        { "parent, own child", 0, 77, 1, true, "修改", true, 60 },
        { "parent, own child recommended", 0, 77, 0, false, "", true, 120 },
        { "parent, another child", 0, 78, 1, false, "", false, 0 },
    };
    // The same cell goes through all the cases, so a button left visible or a width kept from the
    // previous reader would fail the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->setData(answer(c.memberId, c.isShare), 1, c.userType);
        EXPECT_EQ(cell->shareMarker()->isHidden(), c.isShare != 0);
        EXPECT_EQ(!cell->shareButton()->isHidden(), c.shareShown);
        if (c.shareShown) {
            EXPECT_EQ(cell->shareButton()->titleForState(ControlState::Normal), c.shareTitle);
        }
        EXPECT_EQ(!cell->commentButton()->isHidden(), c.commentShown);
        if (c.commentShown) {
            EXPECT_EQ(cell->commentButton()->frame().width(), c.commentWidth);
        }
        EXPECT_TRUE(cell->titleLabel()->isHidden());
        EXPECT_EQ(cell->praiseCount()->text(), "2");
        EXPECT_EQ(cell->timeLabel()->text(), "时间：05-12 18:00");
        // With a content 20 high this is 122, so the praise button lies at 137, the heart at 142
        // and the cell is 183 high.
        const int text = static_cast<int>(cell->contentLabel()->frame().height() + 102);
        EXPECT_EQ(cell->praiseButton()->frame().y(), text + 5 + 10);
        EXPECT_EQ(cell->praiseHeart()->frame().y(), text + 5 + 15);
        EXPECT_EQ(cell->cellHeight(), text + 5 + 36 + 20);
        EXPECT_TRUE(cell->replyLabel()->isHidden());
    }

    // Replies in list order under the buttons; an empty answer text takes no room.
    Json replied = answer(78, 1, "");
    replied["commentList"] = Json::array({ { { "accountName", "小红的妈妈" }, { "content", "谢谢老师" } }, { { "accountName", "王老师" }, { "content", "不客气" } } });
    cell->setData(replied, 2, 1);
    // The text opens with a line break and each reply ends with one; without replies it is empty,
    // not a lone line break, so the reply label can be hidden.
    EXPECT_EQ(HomeworkDetailCell::createReplyContent(replied["commentList"]), "\n小红的妈妈:谢谢老师\n王老师:不客气\n");
    EXPECT_EQ(HomeworkDetailCell::createReplyContent(Json::array()), "");
    EXPECT_FALSE(cell->replyLabel()->isHidden());
    EXPECT_EQ(cell->contentLabel()->frame().y(), 77);
    // The bottom edge of the row of buttons, from which the reply line, the reply label and the
    // cell's height are measured.
    const int buttons = static_cast<int>(cell->contentLabel()->frame().height() + 102) + 5 + 36;
    EXPECT_EQ(cell->replyLine()->frame().y(), buttons + 5);
    // The label starts 8 above the bottom of the buttons; its text begins with an empty line, so
    // the first reply still comes below them.
    EXPECT_EQ(cell->replyLabel()->frame().y(), buttons - 8);
    EXPECT_EQ(cell->cellHeight(), buttons + static_cast<int>(cell->replyLabel()->frame().height()) + 20);
    EXPECT_EQ(cell->bottomLine()->frame().y(), cell->cellHeight());
    // A value other than 0 and 1 also counts as not recommended, so the teacher is offered to
    // recommend.
    EXPECT_EQ(HomeworkDetailCell::shareButtonTitle(answer(1, 3), 1), "推荐");
    // This cell is not in a table, so it needs its size and background set by hand before it can
    // be drawn.
    cell->setFrame({ 0, 0, 375 - 16, double(cell->cellHeight()) });
    cell->setBackgroundColor(Color::whiteColor());
    ViewRenderer::writePng(*cell, test::drawingPath("oldnotice/homework-row.png"), 2);
}

// A post without text measures the same in a fresh cell and in one that held a long answer before.
TEST_F(OlderHomeworkRowTest, APostWithoutTextTakesNoRoomForItInAReusedRow)
{
    Json post = { { "publishId", 2002 }, { "teacherName", "王老师" }, { "teacherLogo", "" }, { "title", "画一棵树" }, { "content", "" },
        { "publishDateNew", "05-12 17:00" }, { "browseNum", 7 }, { "urls", "" } };
    auto fresh = std::make_shared<HomeworkDetailCell>();
    fresh->setData(post, 0, 1);
    auto reused = std::make_shared<HomeworkDetailCell>();
    reused->setData(answer(78, 1, std::string(300, 'x')), 1, 1);
    // Makes sure the long answer really took several lines; otherwise the reused cell would have
    // no old height to carry over.
    ASSERT_GT(reused->contentLabel()->frame().height(), 40);
    reused->setData(post, 0, 1);
    for (const auto& cell : { fresh, reused }) {
        EXPECT_EQ(cell->contentLabel()->frame().height(), 0);
        // No content height at all: 102 + 5 + 20 = 127 in both cells.
        EXPECT_EQ(cell->cellHeight(), 102 + 5 + 20);
    }
}

TEST_F(OlderHomeworkRowTest, AReusedRowLoadsItsOwnAnswersPicture)
{
    servePicture("wide.png", 400, 200);
    servePicture("tall.png", 100, 300);
    auto recorder = std::make_shared<RefreshRecorder>();
    auto cell = std::make_shared<HomeworkDetailCell>();
    cell->delegate = recorder;
    Json first = answer(78, 1);
    first["urls"] = "pic/wide.png";
    cell->setData(first, 1, 1);
    ASSERT_TRUE(waitFor([&] { return recorder->rows.size() == 1; }));
    // Answers leave 100 beside the picture where notices leave 80, so the widest is 275 and the
    // wide picture becomes 275 by 137.5.
    const double maxWidth = 375 - 100;
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { maxWidth, maxWidth / 2 }));
    const int top = static_cast<int>(cell->contentLabel()->frame().height() + 102 + 5);
    EXPECT_EQ(cell->pictureView()->frame().y(), top);
    // The border starts 2 above the picture and is 4 wider and 3 higher than it: 279 by 140.5
    // here.
    EXPECT_EQ(cell->pictureFrame()->frame(), (Rect { 8, top - 2.0, maxWidth + 4, maxWidth / 2 + 3 }));

    Json second = answer(79, 1);
    second["urls"] = "pic/tall.png";
    cell->setData(second, 2, 1);
    EXPECT_EQ(cell->pictureView()->imageUrl(), server.baseUrl() + "pic/tall.png");
    // Back to the fixed size while the new picture loads, so the first answer's size does not stay
    // on the second.
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 200, 150 }));
    ASSERT_TRUE(waitFor([&] { return recorder->rows.size() == 2; }));
    EXPECT_EQ(recorder->rows, (std::vector<int> { 1, 2 }));
    // Half of 275 is 137.5; at 100 wide the picture is below that and keeps its own size.
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 100, 300 }));

    std::size_t loads = ImageLoader::shared().networkLoads();
    cell->setData(second, 2, 1);
    EXPECT_FALSE(cell->pictureView()->isLoadingImage());
    EXPECT_EQ(cell->pictureView()->frame().size, (Size { 100, 300 }));
    EXPECT_EQ(ImageLoader::shared().networkLoads(), loads);
}

// As on the notice rows: answers whose pictures are in memory keep the heights they had when the
// pictures arrived, row after row in a fresh cell.
TEST_F(OlderHomeworkRowTest, AnswersWithPicturesInMemoryAddTheirHeightsOnce)
{
    // Rows start at 1 here because row 0 of the detail is the post, which is laid out differently
    // from an answer.
    expectHeightsOnceFromMemory<HomeworkDetailCell>([](HomeworkDetailCell& cell, int row, const std::string& picture) {
        Json record = answer(78, 1);
        record["urls"] = picture;
        cell.setData(record, row + 1, 1);
    });
}
}
}
