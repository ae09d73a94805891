// The notice detail: its content column, the 20-second rule between comments (kept in
// Documents/CommentTime.plist across screens and runs), and replies and visibility switches that
// the server refuses.
#include "tests/notices/NoticeFixture.h"

#include "notices/notice/NoticeDetailViewController.h"
#include "notices/notice/VLNoticeContentCell.h"

#include "tests/support/ImageTools.h"
#include "widgets/UITool.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {

// Opens a notice detail on the fixture's navigation stack against scripted server answers and
// follows what it shows, sends and undoes. A test first sets the answers with `scriptNotice`,
// because `open` loads the notice at once and returns when its table exists. It then acts through
// `send`, a cell's buttons or the controller's own methods, and compares the controller's content
// and comment arrays with the requests the server received. Stalled answers hold a request open
// while the screen changes under it, and the test clock is moved by hand for the comment interval.
class NoticeDetailFlowTest : public NoticeFixture {
protected:
    NoticeDetailFlowTest()
    {
        // The loader is shared by the whole process, so it is reset before and after each test to
        // keep pictures and pending downloads of one test out of the next.
        ImageLoader::shared().reset();
        // Picture paths in the answers, such as "pic/slow.png", are relative; this base sends them
        // to the fake server.
        UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
        // A plain root screen lies under the detail, so a pop or a successful delete has a screen
        // to return to.
        show(std::make_shared<ViewController>());
    }
    ~NoticeDetailFlowTest() override { ImageLoader::shared().reset(); }

    std::shared_ptr<NoticeDetailViewController> open(const Json& noticeId)
    {
        auto detail = std::make_shared<NoticeDetailViewController>(noticeId);
        navigation->pushViewController(detail, false);
        // The table exists only after the notice has been answered. EXPECT is used because
        // GoogleTest's ASSERT macros cannot stand in a function that returns a value; on a timeout
        // the detail is still returned.
        EXPECT_TRUE(waitFor([&] { return detail->table() != nullptr; }));
        env.runUntilIdle();
        return detail;
    }
    void scriptNotice(Json answer, Json comments = Json::array())
    {
        // The answer is taken by value, so adding the success result leaves the caller's case data
        // unchanged.
        answer["result"] = 0;
        server.answer("GET", "notice.do?notice", Answer::envelope(answer));
        server.answer("GET", "notice.do?commentList", Answer::envelope({ { "result", 0 }, { "resultInfo", comments }, { "amount", comments.size() } }));
    }
    void send(NoticeDetailViewController& detail, const std::string& text)
    {
        auto textView = detail.inputTextView()->textView();
        // A reply button may already have started editing, so the tap is made only when it is
        // needed. The text is inserted into whatever the view holds, which is why a retry of kept
        // text presses the send button directly.
        if (!textView->isEditing())
            textView->tap();
        textView->insertText(text);
        detail.inputTextView()->sendBtn()->sendActions(ControlEvent::TouchUpInside);
    }
    // Counts the comments that reached the server; one that the screen refuses by itself leaves
    // the number unchanged.
    std::size_t saved() const { return countOf("POST", "notice.do?saveComment"); }
};

TEST_F(NoticeDetailFlowTest, TheContentColumnIsThePhotoContentOrTheTextAndItsPicture)
{
    struct Case {
        const char* name;
        Json answer;
        Json items;
    };
    // Photo content wins over "content" when both are present, which is why the first case's text
    // is "ignored". Without it the column is built from the text and then the logo, each turned
    // into an item of the same TYPE and content form.
    std::vector<Case> cases {
        { "photo content in its order",
            { { "photoContent", Json::array({ { { "TYPE", 1 }, { "content", "a.jpg" } }, { { "TYPE", 0 }, { "content", "文字" } } }) },
                { "content", "ignored" } },
            Json::array({ { { "TYPE", 1 }, { "content", "a.jpg" } }, { { "TYPE", 0 }, { "content", "文字" } } }) },
        { "text then its picture", { { "content", "文字" }, { "logoUrl", "b.jpg" } },
            Json::array({ { { "TYPE", 0 }, { "content", "文字" } }, { { "TYPE", 1 }, { "content", "b.jpg" } } }) },
        { "no picture for an empty logo", { { "content", "文字" }, { "logoUrl", "" } }, Json::array({ { { "TYPE", 0 }, { "content", "文字" } } }) },
        { "photo content elements that are no item",
            { { "photoContent", Json::array({ 1, { { "TYPE", 0 }, { "content", "文字" } }, "x", nullptr, Json::array({ 2 }) }) } },
            Json::array({ { { "TYPE", 0 }, { "content", "文字" } } }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json answer = c.answer;
        // One count is a number and the other a string, and both must be readable. The label shows
        // 7 as 8, with this visit added, while the number of readers stays at 5.
        answer["browseTimes"] = 7;
        answer["browseNumber"] = "5";
        scriptNotice(answer);
        auto detail = open(11);
        EXPECT_EQ(detail->contentArr(), c.items);
        EXPECT_EQ(detail->browseAmount()->text(), "浏览量：8    浏览人数：5");
        navigation->popViewController(false);
    }
}

TEST_F(NoticeDetailFlowTest, CommentsWaitTwentySecondsAcrossScreensAndRuns)
{
    signInParent();
    scriptNotice({ { "title", "春游" }, { "senderId", kTeacherId } });
    server.answer("POST", "notice.do?saveComment", Answer::envelope({ { "result", 0 } }));
    auto first = open(11);
    send(*first, "  收到，谢谢老师  ");
    // The saved count rises as soon as the server has the request; the enabled button shows that
    // the screen has handled the answer too. Without the second condition the pop below could come
    // before the accepted time is stored.
    ASSERT_TRUE(waitFor([&] { return saved() == 1 && first->inputTextView()->sendBtn()->isEnabled(); }));
    auto body = server.requestsTo("POST", "notice.do?saveComment")[0].json();
    EXPECT_EQ(body["content"], "收到，谢谢老师");
    EXPECT_EQ(body["accountName"], "小明的妈妈");
    EXPECT_EQ(body["contentType"], 0);
    EXPECT_EQ(body["noticeId"], 11);
    // Rounded down because the file holds whole seconds.
    double acceptedAt = std::floor(Clock::current().secondsSince1970());

    // 19 seconds later, on a screen opened again: refused with a tip, the text kept.
    navigation->popViewController(false);
    // 19 is the last whole second that must still be refused. The screen is a new one, so the time
    // it compares with cannot come from the first screen's members.
    env.advanceBy(seconds(19));
    auto again = open(11);
    send(*again, "再说一句");
    env.runUntilIdle();
    EXPECT_EQ(saved(), 1u);
    const auto& tips = again->commentTips();
    // The tip may be any of the controller's texts, so the test looks for the toast among them.
    EXPECT_NE(std::find(tips.begin(), tips.end(), env.toasts.back()), tips.end());
    EXPECT_EQ(again->inputTextView()->textView()->text(), "再说一句");

    // From 20 seconds on it goes, and the file, read by another program, holds the new time.
    env.advanceBy(seconds(1));
    // The button alone is pressed, since the kept text is still in the input. 19 + 1 makes exactly
    // 20 seconds, so the limit itself is already allowed.
    again->inputTextView()->sendBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitFor([&] { return saved() == 2 && again->inputTextView()->sendBtn()->isEnabled(); }));
    // The key ends in the parent's account id and the notice id, here "noticeComment0300311", so
    // each account and notice has its own interval.
    std::string key = "noticeComment0" + std::to_string(3003) + "11";
    // Python's plistlib reads the file independently of the app's own code, which shows that it is
    // a real property list.
    std::string script = "import plistlib,sys; print(plistlib.load(open(sys.argv[1],\"rb\"))[sys.argv[2]])";
    bool ok = false;
    std::string printed = runCommand(std::string("python3 -c ") + vorlo::test::quoted(std::filesystem::path(script)) + " " + vorlo::test::quoted(VorloNoticeBaseViewController::commentTimePath()) + " " + key, &ok);
    ASSERT_TRUE(ok) << printed;
    // The clock was moved by 19 and 1 seconds, so the second accepted comment must replace the
    // first time with one 20 later.
    EXPECT_EQ(std::stoll(printed), static_cast<long long>(acceptedAt) + 20);
}

TEST_F(NoticeDetailFlowTest, ARefusedReplyAndVisibilitySwitchAreUndone)
{
    Json comment = { { "id", 501 }, { "type", 0 }, { "accountId", 3003 }, { "accountType", 0 }, { "accountName", "小明的妈妈" },
        { "content", "收到" }, { "isShare", 1 }, { "commentTime", "09:30" } };
    scriptNotice({ { "title", "春游" }, { "senderId", kTeacherId } }, Json::array({ comment }));
    server.answer("POST", "notice.do?saveComment", Answer::envelope({ { "result", 1 } }));
    server.answer("GET", "notice.do?updateShare", Answer::envelope({ { "result", 1 } }));
    auto detail = open(11);
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 1; }));
    // Checked first, because the reply and visibility buttons pressed below depend on the
    // signed-in user being able to manage this notice.
    ASSERT_TRUE(detail->showEditButton());
    // Comments are the rows of section 3; the content column is section 1.
    auto cell = std::dynamic_pointer_cast<CommentListCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 3)));
    ASSERT_TRUE(cell);

    cell->replyBtn->sendActions(ControlEvent::TouchUpInside);
    send(*detail, "好的");
    // Read straight after sending, with no wait: the reply is shown before the server has
    // answered, and a refusal has to take it out again.
    ASSERT_EQ(detail->commentArr()[0]["replyArr"][0]["content"], "好的");
    ASSERT_TRUE(waitFor([&] { return saved() == 1 && detail->inputTextView()->sendBtn()->isEnabled(); }));
    auto body = server.requestsTo("POST", "notice.do?saveComment")[0].json();
    EXPECT_EQ(body["contentType"], 1);
    EXPECT_EQ(body["firstCommentId"], 501);
    // The reply names the person and not the comment: replyId is the comment's accountId 3003,
    // while firstCommentId carries the comment's own id 501.
    EXPECT_EQ(body["replyId"], 3003);
    EXPECT_EQ(body["replyName"], "小明的妈妈");
    // The key itself must be gone. An empty array would leave the comment different from what the
    // server sent.
    EXPECT_FALSE(detail->commentArr()[0].contains("replyArr"));
    // The refused text stands in the input again, so the user can send it without retyping.
    EXPECT_EQ(detail->inputTextView()->textView()->text(), "好的");

    // Fetched again, because the rows may have been rebuilt when the reply was shown and then
    // undone.
    cell = std::dynamic_pointer_cast<CommentListCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 3)));
    cell->openBtn->sendActions(ControlEvent::TouchUpInside);
    // The switch also shows first and asks afterwards: isShare goes from 1 to 0 at once, the
    // request carries the new 0, and the refusal brings back the 1.
    EXPECT_EQ(detail->commentArr()[0]["isShare"], 0);
    ASSERT_TRUE(waitForRequests("GET", "notice.do?updateShare", 1));
    EXPECT_EQ(server.requestsTo("GET", "notice.do?updateShare")[0].queryValue("isShare"), "0");
    // The array is tested for emptiness before element 0 is read, so the wait stays valid if the
    // list is being replaced.
    ASSERT_TRUE(waitFor([&] { return !detail->commentArr().empty() && detail->commentArr()[0]["isShare"] == 1; }));
}

// Elements that are no object, wherever they stand in the comment list, are neither comments nor
// replies: the comments around them keep their replies.
TEST_F(NoticeDetailFlowTest, CommentListElementsThatAreNoObjectAreSkipped)
{
    Json comment = { { "id", 501 }, { "type", 0 }, { "accountName", "小明的妈妈" }, { "content", "收到" } };
    Json reply = { { "id", 502 }, { "type", 1 }, { "accountName", "王老师" }, { "content", "好的" } };
    Json next = { { "id", 503 }, { "type", 0 }, { "accountName", "小红的爸爸" }, { "content", "好" } };
    // The server's list is flat, and a type 1 element belongs to the comment before it. Reply 502
    // must therefore reach comment 501 across the "x" between them, and 503 must end up with no
    // reply, so 11 elements become 2 comments.
    scriptNotice({ { "title", "春游" }, { "senderId", kTeacherId } },
        Json::array({ "0", 0, Json::array({ 0 }), nullptr, comment, "x", reply, Json::array(), 7, next, false }));
    auto detail = open(11);
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 2; }));
    env.runUntilIdle();
    ASSERT_EQ(detail->commentArr().size(), 2u);
    EXPECT_EQ(detail->commentArr()[0]["replyArr"], Json::array({ reply }));
    EXPECT_EQ(detail->commentArr()[1]["id"], 503);
    EXPECT_FALSE(detail->commentArr()[1].contains("replyArr"));
}

// A refused reply puts back the comment it was for, found by its id: the list was reloaded meanwhile
// and a new comment now stands where the replied one stood.
TEST_F(NoticeDetailFlowTest, ARefusedReplyIsUndoneOnItsOwnCommentAfterTheListMoved)
{
    auto comment = [](long long id, const char* text) {
        return Json { { "id", id }, { "type", 0 }, { "accountId", 3003 }, { "accountType", 0 }, { "accountName", "小明的妈妈" },
            { "content", text }, { "isShare", 1 }, { "commentTime", "09:30" } };
    };
    scriptNotice({ { "title", "春游" }, { "senderId", kTeacherId } }, Json::array({ comment(501, "收到"), comment(502, "好") }));
    Answer refused = Answer::envelope({ { "result", 1 } });
    // The refusal is held until `releaseStalls`, which leaves time to reload the list while the
    // reply is still undecided.
    refused.stall = true;
    server.answer("POST", "notice.do?saveComment", refused);
    auto detail = open(11);
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 2; }));
    // Row 1 is comment 502.
    auto cell = std::dynamic_pointer_cast<CommentListCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 3)));
    ASSERT_TRUE(cell);
    cell->replyBtn->sendActions(ControlEvent::TouchUpInside);
    send(*detail, "好的");
    // The reply has to be at the server before the list is scripted anew; otherwise the reload
    // might not overlap with it.
    ASSERT_TRUE(waitForRequests("POST", "notice.do?saveComment", 1));
    ASSERT_EQ(detail->commentArr()[1]["replyArr"][0]["content"], "好的");

    // The new comment 503 goes on top, which moves 502 from index 1 to 2 and puts 501 at index 1.
    server.answer("GET", "notice.do?commentList",
        Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ comment(503, "新的"), comment(501, "收到"), comment(502, "好") }) }, { "amount", 3 } }));
    detail->headerRereshing(); // a pull to refresh: page 1 again
    ASSERT_TRUE(waitFor([&] { return detail->commentArr().size() == 3; }));
    // Released only after the three comments are in, so the undo works on the moved list.
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return detail->inputTextView()->sendBtn()->isEnabled(); }));
    env.runUntilIdle();
    std::vector<long long> shown;
    for (const Json& item : detail->commentArr())
        shown.push_back(json::integerValue(item, "id"));
    // An undo by the old row would write 502 over 501 and show 503, 502, 502. An undo that
    // appended the comment would show four ids.
    EXPECT_EQ(shown, (std::vector<long long> { 503, 501, 502 }));
    for (const Json& item : detail->commentArr())
        EXPECT_FALSE(item.contains("replyArr")) << item.dump();
}

// The notice's sender deletes it: only the number 0 in "result" closes the detail; a server error
// with a JSON body and no "result" keeps it open with the notice.
TEST_F(NoticeDetailFlowTest, OnlyASuccessfulDeleteClosesTheDetail)
{
    scriptNotice({ { "title", "春游" }, { "senderId", kTeacherId } });
    // Status 500 and a body without "result": reading the missing key as 0 would pass for success
    // and close the screen.
    server.answer("GET", "notice.do?deleteNotice", Answer::envelope({ { "failInfo", "服务器忙" } }, 500));
    auto detail = open(11);
    ASSERT_TRUE(detail->deleteButton());
    detail->deleteButtonClickAction();
    auto card = dialog();
    ASSERT_TRUE(card);
    // The card's right button confirms; the delete request is sent only from here.
    card->rightBtnClicked();
    ASSERT_TRUE(waitForRequests("GET", "notice.do?deleteNotice", 1));
    // The toast shows that the failure has been handled, so the check that the detail is still on
    // top does not run too early.
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty() && env.toasts.back() == "服务器忙"; }));
    EXPECT_EQ(navigation->topViewController(), detail);

    server.answer("GET", "notice.do?deleteNotice", Answer::envelope({ { "result", 0 } }));
    env.advanceBy(seconds(1)); // the first card's dismissal ends
    detail->deleteButtonClickAction();
    card = dialog();
    ASSERT_TRUE(card);
    card->rightBtnClicked();
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != detail; }));
}

// A cell that starts a picture's download and shows a text item before the download ends: the
// picture's height is stored on the picture's item and the text item gets none.
TEST_F(NoticeDetailFlowTest, APictureHeightLandsOnTheItemWhoseDownloadItWas)
{
    // The last argument stalls slow.png until it is released, while known.png is served at once.
    servePicture("slow.png", 100, 50, true);
    servePicture("known.png", 100, 300);
    scriptNotice({ { "title", "春游" },
        { "photoContent",
            Json::array({ { { "TYPE", 0 }, { "content", "请带好水壶" } }, { { "TYPE", 1 }, { "content", "pic/slow.png" } },
                { { "TYPE", 1 }, { "content", "pic/known.png" } } }) } });
    auto detail = open(11);
    ASSERT_TRUE(waitFor([&] { return detail->contentArr()[2].contains("height"); }));
    // Heights are scaled to a width of 355: 300 * 355 / 100 = 1065.
    EXPECT_DOUBLE_EQ(detail->contentArr()[2]["height"].get<double>(), 1065);
    IndexPath pictureRow = IndexPath::forRow(1, 1), textRow = IndexPath::forRow(0, 1);
    // While its size is unknown, a picture row is the loading height plus the 5 that every content
    // row adds.
    EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), pictureRow), 5 + VLNoticeContentCell::kLoadingHeight);
    double textHeight = detail->heightForRowAtIndexPath(*detail->table(), textRow).value_or(0);
    // More than 5 means that the text itself was measured. The value is kept to show later that
    // the picture's arrival does not change this row.
    EXPECT_GT(textHeight, 5);

    // A cell made by hand makes the reuse certain; with the table's own cells it would depend on
    // scrolling. The first `initData` asks for the slow picture as item 1, and the second turns
    // the cell into text item 0 before the download ends.
    auto reused = std::make_shared<VLNoticeContentCell>();
    reused->setDelegate(std::static_pointer_cast<VLNoticeContentCellDelegate>(detail));
    reused->initData(detail->contentArr()[1], 1);
    reused->initData(detail->contentArr()[0], 0);
    EXPECT_TRUE(reused->image()->isHidden());
    EXPECT_EQ(reused->index(), 0);
    server.releaseStalls();
    // The height must arrive on item 1 although the cell that asked for it now has index 0.
    ASSERT_TRUE(waitFor([&] { return detail->contentArr()[1].contains("height"); }));
    env.runUntilIdle();
    // 50 * 355 / 100 = 177.5. The item keeps the fraction, while the row below drops it: 5 + 177.
    EXPECT_DOUBLE_EQ(detail->contentArr()[1]["height"].get<double>(), 177.5);
    EXPECT_FALSE(detail->contentArr()[0].contains("height"));
    EXPECT_EQ(detail->contentArr()[0]["TYPE"], 0);
    EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), pictureRow), 5 + 177);
    EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), textRow), textHeight);
    // The late picture must not resize the reused cell either; its height already includes the 5.
    EXPECT_EQ(reused->cellHeight(), textHeight);
}

// A picture item's own "height" becomes its row, bounded: no number, infinity, a negative or zero
// height shows the loading picture's row, and a huge one stops at the cap.
TEST_F(NoticeDetailFlowTest, APictureItemsOwnHeightIsBounded)
{
    struct Case {
        Json height;
        double row;
    };
    // 300.7 loses its fraction, giving 305. The string "1e999" is beyond the range of a double,
    // whereas 1e308 is still finite and so meets the cap instead of the loading height.
    const std::vector<Case> cases {
        { 300.7, 5 + 300 },
        { "1e999", 5 + VLNoticeContentCell::kLoadingHeight },
        { -40, 5 + VLNoticeContentCell::kLoadingHeight },
        { 0, 5 + VLNoticeContentCell::kLoadingHeight },
        { "abc", 5 + VLNoticeContentCell::kLoadingHeight },
        { 1e308, 5 + VLNoticeContentCell::kMaxPictureHeight },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height.dump());
        scriptNotice({ { "title", "春游" }, { "photoContent", Json::array({ { { "TYPE", 1 }, { "content", "pic/a.png" }, { "height", c.height } } }) } });
        auto detail = open(11);
        // Read right after opening; the row has to follow from the item's own value.
        EXPECT_EQ(detail->heightForRowAtIndexPath(*detail->table(), IndexPath::forRow(0, 1)), c.row);
        navigation->popViewController(false);
    }
}

// The reader strip rings each avatar in its reader's level; a reader the level list does not reach,
// or a notice without levels, counts as level 0.
TEST_F(NoticeDetailFlowTest, AReaderWithoutALevelIsRingedAsLevelZero)
{
    struct Case {
        const char* name;
        Json levels; // null: the answer has no "level"
        std::vector<long long> expected;
    };
    // Levels are a comma-separated string matched to the avatars by position. An empty place keeps
    // its position, so "3,,9" gives 3, 0, 9 and the 9 does not slide to the second reader.
    const std::vector<Case> cases {
        { "one level for three readers", "7", { 7, 0, 0 } },
        { "an empty level", "3,,9", { 3, 0, 9 } },
        { "no level at all", nullptr, { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json answer = { { "title", "春游" }, { "content", "文字" }, { "userLogoUrls", "pic/a.png,pic/b.png,pic/c.png" }, { "departType", 1 } };
        if (!c.levels.is_null())
            answer["level"] = c.levels;
        scriptNotice(answer);
        auto detail = open(11);
        std::vector<std::shared_ptr<ImageView>> avatars;
        for (const auto& view : detail->commentHead()->subviews()) {
            // The band also holds the "more" dot, an image view that is no reader, so it is left
            // out.
            if (auto avatar = std::dynamic_pointer_cast<ImageView>(view); avatar && avatar != detail->moreDot())
                avatars.push_back(avatar);
        }
        // Must stop the test on a mismatch, because the loop indexes both lists together.
        ASSERT_EQ(avatars.size(), c.expected.size());
        for (std::size_t i = 0; i < avatars.size(); ++i) {
            EXPECT_EQ(avatars[i]->layer()->borderColor(), UITool::colorByLevel(c.expected[i])) << i;
            EXPECT_EQ(avatars[i]->layer()->borderWidth(), 2) << i;
        }
        navigation->popViewController(false);
    }
}

// The readers' band is shown only with readers in it: a notice nobody has read yet keeps no empty
// band above its comments.
// The band under the amounts opens the read and unread records whether or not anybody has read the
// notice yet: with no readers it is lower, and a tap on it still opens them.
TEST_F(NoticeDetailFlowTest, TheReadersBandOpensTheRecordsWithOrWithoutReaders)
{
    std::vector<Json> records;
    // The records screen is replaced by a plain one that notes its arguments, so the tap can be
    // checked without the real screen sending requests.
    AppSeams::shared().screens.registerScreen("NoticeBrowseRecordViewController", [&](const ScreenArgs& args) {
        records.push_back(args.values);
        return std::make_shared<ViewController>();
    });
    for (const bool read : { true, false }) {
        SCOPED_TRACE(read ? "read by three" : "read by nobody");
        // The amounts always add up to 12 people. With no readers the avatar key is left out
        // entirely.
        Json answer = { { "title", "春游" }, { "content", "文字" }, { "departType", 1 }, { "readAmount", read ? 3 : 0 }, { "notReadAmount", read ? 9 : 12 } };
        if (read)
            answer["userLogoUrls"] = "pic/a.png,pic/b.png,pic/c.png";
        scriptNotice(answer);
        auto detail = open(11);
        auto band = detail->commentHead();
        EXPECT_FALSE(band->isHidden());
        EXPECT_EQ(band->frame().origin.y, 40);
        EXPECT_EQ(band->frame().height(), read ? 90 : 50);
        const auto head = band->superview();
        ASSERT_TRUE(head);
        // The head is the 40 above the band plus the band itself: 40 + 90 = 130 with readers, 40 +
        // 50 = 90 without.
        EXPECT_EQ(head->frame().height(), read ? 130 : 90);

        // Emptied for each round, so a size of 1 means that this tap opened the records exactly
        // once.
        records.clear();
        // The frames must be final before the band's centre is converted to window coordinates.
        detail->table()->layoutIfNeeded();
        // The tap goes through the window and not straight to the gesture, so a view covering the
        // band or a band outside its parent's bounds would fail the test.
        window->tapAt(band->convertPoint(band->bounds().center(), window.get()));
        env.runUntilIdle();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(json::integerValue(records[0]["contentId"]), 11);
        EXPECT_EQ(json::integerValue(records[0]["browseType"]), 0);
        EXPECT_EQ(json::integerValue(records[0]["notReadAmount"]), read ? 9 : 12);
        EXPECT_NE(navigation->topViewController(), detail);
        // Removes both the records screen and the detail, so the next round starts from the root.
        navigation->popToRootViewController(false);
    }
}

}
}
