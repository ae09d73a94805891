// The homework detail against the fake school server: what it asks for and with whose values,
// a teacher's praise, recommendation and hiding that the server refuses or never answers (the
// rows return to their state), who may recommend and hide, comments and the comment bar, a
// parent's pending answers (placeholders, then thumbnails made off the main loop; change, retry and
// the queue's reports) and the ways out to the browser, the player and the change screen.
#include "tests/notices/homework/HomeworkTestSupport.h"
#include "tests/notices/NoticeFixture.h"

#include "notices/homework/VLHomeworkDetailViewController.h"
#include "notices/homework/VLHomeWorkStudentCell.h"
#include "notices/homework/VLHomeWorkTeacherSendCell.h"

#include "core/background/VLBackgroundTask.h"
#include "widgets/popups/VLLoadingAnimationView.h"
#include "widgets/text/EmojiTextLabel.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <fstream>

namespace vorlo::test {
namespace {

// The rights the fixture signs its teacher in with. The edit half gives the modify button and the
// tall header that opens the read records; one test signs in again with the view half alone to see
// both go.
constexpr const char* kRights = "sch:homework:view,sch:homework:edit";

struct OpenedScreen {
    std::string name;
    Json values;
    bool hasOpener { false };
};

// Puts a detail screen on a navigation stack and replaces its ways out with recorders: three
// screens that append to opened, and the photo browser, which appends to browsed. A test scripts
// the fake server, opens the detail, asks the controller for its cells and presses their buttons.
// The session starts as a teacher's; a test for a parent signs in again before it builds the
// screen.
class HomeworkDetailFlowTest : public NoticeFixture {
protected:
    HomeworkDetailFlowTest()
    {
        signInTeacher(kRights);
        show(std::make_shared<ViewController>());
        for (const char* name : { "VLHomeworkModifyViewController", "VLSubmitHomeworkViewController", "PlayViewController" }) {
            // The name is captured by value because the loop variable is gone by the time a screen
            // is opened. The pointer stays good, since it points at a string literal.
            AppSeams::shared().screens.registerScreen(name, [this, name](const ScreenArgs& args) {
                opened.push_back({ name, args.values, args.opener<PublishRefreshDelegate>().lock() != nullptr });
                return std::make_shared<ViewController>();
            });
        }
        // The browser is a function rather than a registered screen, so it has its own recorder
        // and pushes nothing onto the navigation stack.
        AppSeams::shared().showActivityPhotoBrowser = [this](std::vector<BrowserPhoto> photos, int index, bool bars) {
            browsed.push_back({ photos, index, bars });
        };
    }

    static Json answerRecord(int feedbackId, const Json& extra = Json::object()) { return homeworkAnswer(feedbackId, extra); }
    // Scripts the post and two pages of answers: the given ones, then an empty one. Earlier
    // scripts are dropped here, so a test sets the replies of its other addresses after this call;
    // set before it, they would be lost.
    void scriptDetail(Json answers, Json post = nullptr)
    {
        // A null post stands for the usual one. Its 12 read and 3 not read come back in the test
        // of the read records, which expects the same numbers to be handed on.
        if (post.is_null())
            post = { { "title", "画一只小猫" }, { "formatTime", "05-12 09:00" }, { "name", "王老师" }, { "photoType", 0 }, { "urls", "a.jpg,b.jpg" },
                { "content", "用彩笔" }, { "readAmount", 12 }, { "notReadAmount", 3 }, { "browseNum", 20 }, { "visitorNum", 15 } };
        // The first page, then empty pages.
        server.clearScripts();
        server.answer("POST", "app/garden/homeworkDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", post } }));
        server.enqueue("GET", "homework.do?detail", Answer::envelope({ { "result", 0 }, { "resultInfo", answers } }));
        server.enqueue("GET", "homework.do?detail", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    }
    // The detail once its post and its first page of `answers` answers are in.
    std::shared_ptr<VLHomeworkDetailViewController> open(long long senderId, std::size_t answers, Json classId = 99)
    {
        // The default class, 99, differs on purpose from the session's class, 5. That lets a test
        // tell them apart: the requests are expected to carry 5, the parent's answer form 99.
        auto detail = std::make_shared<VLHomeworkDetailViewController>(Json("7001"), senderId, classId);
        navigation->pushViewController(detail, false);
        // Three conditions, because the post and the page arrive by separate requests in either
        // order, and the pager may still be busy when the rows are in. With 0 answers expected,
        // the count holds from the start and the other two do the waiting. It is EXPECT and not
        // ASSERT because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(waitFor([&] { return !detail->teacherSubmitArr().empty() && detail->homeworkData().size() == answers && !detail->listPager().isLoading(); }));
        env.runUntilIdle();
        return detail;
    }
    // Asks the controller for the cell, so the row reflects the data held now. The section is
    // asked for and not fixed: answers sit in section 2 until pending answers take that place and
    // push them down.
    std::shared_ptr<VLHomeWorkStudentCell> answerRow(VLHomeworkDetailViewController& detail, int row)
    {
        return std::dynamic_pointer_cast<VLHomeWorkStudentCell>(
            detail.cellForRowAtIndexPath(*detail.homeworkTable(), IndexPath::forRow(row, detail.answerSection())));
    }
    // Valid while the screen holds pending answers. Without them section 2 is the section of the
    // server's answers, and the cast would not notice, because both kinds of row are the same cell
    // class.
    std::shared_ptr<VLHomeWorkStudentCell> pendingRow(VLHomeworkDetailViewController& detail, int row)
    {
        return std::dynamic_pointer_cast<VLHomeWorkStudentCell>(detail.cellForRowAtIndexPath(*detail.homeworkTable(), IndexPath::forRow(row, 2)));
    }
    // Sends the event straight to the button's handlers, with no touch point involved. The retry
    // test relies on this when it presses a button that it has just found hidden.
    static void press(const std::shared_ptr<Button>& button) { button->sendActions(ControlEvent::TouchUpInside); }
    // Writes a real encoded JPEG, because the thumbnails are made from the file itself. The stream
    // is a temporary that closes at the end of its statement, so the file is complete before the
    // path is handed out.
    std::filesystem::path writeJpeg(const std::string& name, int width, int height)
    {
        auto path = Sandbox::documents() / name;
        auto bytes = picture(width, height)->jpegData(0.8);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // A type-4 task in the queue that does not run: a failed one, or one shown as still sending.
    std::shared_ptr<VLBackgroundTask> pendingAnswer(const std::vector<std::filesystem::path>& pictures, bool failed)
    {
        auto task = VLBackgroundTask::create();
        task->taskType = VLBackgroundTask::Feedback;
        task->senderName = "小明的妈妈";
        task->firstTextShowInList = "我的作业";
        task->homeworkId = 7001;
        // Set before the task joins the queue, since a failed task is not started there. The flag
        // the test wants is written after that; the other way round, a task meant to look as if it
        // were sending would really be sent.
        task->isFailed = true;
        // The text comes first, so entry 0 of contentArr is the text and the pictures start at 1.
        // The test with an uploaded picture counts on this when it inserts at begin() + 1.
        auto text = std::make_shared<VLBackgroundTaskData>();
        text->content = task->firstTextShowInList;
        task->contentArr.push_back(text);
        for (const auto& path : pictures) {
            auto item = std::make_shared<VLBackgroundTaskData>();
            item->dataType = VLBackgroundTaskData::Picture;
            item->asset = path;
            task->contentArr.push_back(item);
        }
        VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
        task->isFailed = failed;
        return task;
    }

    // One call of the photo browser: the pictures, the zero-based index of the one to start with,
    // and the bars flag as it was passed.
    struct Browsed {
        std::vector<BrowserPhoto> photos;
        int index;
        bool bars;
    };
    // Both lists grow in the order of opening and are not emptied within a test, so a second
    // opening is found at index 1.
    std::vector<OpenedScreen> opened;
    std::vector<Browsed> browsed;
};

TEST_F(HomeworkDetailFlowTest, ItAsksForThePostAndTheAnswersWithTheSessionsValuesAndPagesOn)
{
    // Set before the screen is opened, because the first page is asked for on the way in and takes
    // the child's id from the session.
    UserInfo::sharedUserInfo()->babyId = 31;
    scriptDetail(Json::array({ answerRecord(71), answerRecord(72) }));
    auto detail = open(kTeacherId, 2);
    auto body = server.requestsTo("POST", "app/garden/homeworkDetail").at(0).json();
    EXPECT_EQ(body["homeworkId"], "7001");
    // 5 is the session's class, though the screen was built with 99. The body is JSON and keeps
    // the number a number, while the page request below carries the same value as query text.
    EXPECT_EQ(body["classId"], 5);
    auto page1 = server.requestsTo("GET", "homework.do?detail").at(0);
    EXPECT_EQ(page1.queryValue("homeworkId"), "7001");
    EXPECT_EQ(page1.queryValue("page"), "1");
    EXPECT_EQ(page1.queryValue("classId"), "5");
    EXPECT_EQ(page1.queryValue("schoolId"), "3");
    EXPECT_EQ(page1.queryValue("babyId"), "31");
    auto& table = *detail->homeworkTable();
    // Section 0 is the post, section 1 the read-count header and section 2 the answers. Pending
    // answers would add a fourth section between the header and the answers.
    EXPECT_EQ(detail->numberOfSectionsInTableView(table), 3);
    EXPECT_EQ(detail->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(detail->numberOfRowsInSection(table, 2), 2);
    EXPECT_EQ(detail->titleLabel()->text(), "作业详情");
    // The right button is a parent's way to the answer form, so for a teacher it carries no
    // picture.
    EXPECT_EQ(detail->rightBtn()->backgroundImageForState(ControlState::Normal), nullptr);

    // The next page is empty: the footer goes and, with two answers held, the no-more toast shows.
    table.footerBeginRefreshing();
    // The request count alone would be too early: it reaches 2 when the server sees the request,
    // before the screen has handled the reply. The missing footer shows that the empty page has
    // been taken in.
    ASSERT_TRUE(waitFor([&] { return countOf("GET", "homework.do?detail") == 2 && table.footer() == nullptr; }));
    EXPECT_EQ(server.requestsTo("GET", "homework.do?detail").at(1).queryValue("page"), "2");
    EXPECT_EQ(env.toasts.back(), "没有更多数据啦");
    EXPECT_EQ(detail->homeworkData().size(), 2u);
}

// Runs three actions against three replies, nine cases in all. Each case looks twice at the same
// answer: right after the press, when the change must already show, and after the reply, when it
// must have stayed or be gone without trace.
TEST_F(HomeworkDetailFlowTest, RefusedOrUnansweredTeacherActionsAreTakenBack)
{
    enum class Action { Praise, Recommend, Hide };
    enum class Reply { Accepted, Refused, Broken };
    struct Case {
        const char* name;
        Action action;
        Reply reply;
    };
    std::vector<Case> cases;
    for (auto action : { Action::Praise, Action::Recommend, Action::Hide })
        for (auto reply : { Reply::Accepted, Reply::Refused, Reply::Broken })
            cases.push_back({ "", action, reply });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int(c.action) << " reply " << int(c.reply));
        // Each case counts from zero, so that one request, found at index 0, means the request of
        // this case and not one left by the case before.
        server.clearRequests();
        // The answer starts with two praises and one comment, so a praise has something to add to:
        // 2 becomes 3, and the heart goes to index 0, in front of the comment already there.
        scriptDetail(Json::array({ answerRecord(71, { { "praiseNum", 2 }, { "commentList", Json::array({ { { "accountName", "妈妈" }, { "content", "好" } } }) } }) }));
        const char* method = c.action == Action::Recommend ? "GET" : "POST";
        const char* target = c.action == Action::Praise ? "homework.do?savePraise"
            : c.action == Action::Recommend           ? "homework.do?updateShare"
                                                      : "app/garden/replyShieldOpen";
        // Refused is a well-formed reply with a nonzero result and a reason. Broken is a 502 with
        // an HTML page, which holds no result to read. Both must end in the same restored row and
        // a toast.
        Answer reply = c.reply == Reply::Accepted ? Answer::envelope({ { "result", 0 } })
            : c.reply == Reply::Refused           ? Answer::envelope({ { "result", 1 }, { "failInfo", "操作失败" } })
                                                  : Answer::text("<html>busy</html>", "text/html", 502);
        server.answer(method, target, reply);
        auto detail = open(kTeacherId, 1);
        // A copy and not a reference, because the press changes the record in place. The refused
        // cases compare the whole record with it, so count, comments and flags must all be back.
        const Json before = detail->homeworkData().at(0);
        auto row = answerRow(*detail, 0);
        env.toasts.clear();
        press(c.action == Action::Praise ? row->praiseButton : c.action == Action::Recommend ? row->recommendButton : row->screenButton);
        // At once, before any answer.
        const Json& shown = detail->homeworkData().at(0);
        // The titles are read from the row fetched before the press, so the visible cell itself
        // must have changed. The button names the next step: at isShare 0 it offers to take the
        // recommendation back, at isOpen 0 to make the answer public again.
        switch (c.action) {
        case Action::Praise:
            EXPECT_EQ(shown["praiseNum"], 3);
            EXPECT_EQ(shown["commentList"].at(0)["content"], "[心]");
            EXPECT_EQ(shown["commentList"].at(0)["accountName"], "王老师");
            break;
        case Action::Recommend:
            EXPECT_EQ(shown["isShare"], 0);
            EXPECT_EQ(row->recommendButton->titleForState(ControlState::Normal), "    撤销");
            break;
        case Action::Hide:
            EXPECT_EQ(shown["isOpen"], 0);
            EXPECT_EQ(row->screenButton->titleForState(ControlState::Normal), "    公开");
            break;
        }
        ASSERT_TRUE(waitForRequests(method, target, 1));
        auto sent = server.requestsTo(method, target).at(0);
        if (c.action == Action::Recommend) {
            EXPECT_EQ(sent.queryValue("feedbackId"), "71");
            EXPECT_EQ(sent.queryValue("isShare"), "0");
        } else if (c.action == Action::Hide) {
            EXPECT_EQ(sent.json()["serviceId"], 71);
            EXPECT_EQ(sent.json()["type"], 2);
            EXPECT_EQ(sent.json()["isOpen"], 0);
        } else {
            EXPECT_EQ(sent.json()["feedbackId"], 71);
        }
        // Wait until no list load is out, so that the look at the data below does not fall in the
        // middle of a reload.
        ASSERT_TRUE(waitFor([&] { return !detail->listPager().isLoading(); }));
        // The condition is never true, so this runs the loop for the full 50 ms. An accepted
        // action gives no sign to wait for; the pause leaves time for a wrong restore or a stray
        // toast to turn up.
        env.runUntil([] { return false; }, milliseconds(50));
        env.runUntilIdle();
        auto again = answerRow(*detail, 0);
        if (c.reply == Reply::Accepted) {
            // An accepted action must just not fall back to the old record. Its exact new values
            // were checked right after the press.
            EXPECT_NE(detail->homeworkData().at(0), before);
            EXPECT_TRUE(env.toasts.empty());
        } else {
            EXPECT_EQ(detail->homeworkData().at(0), before);
            EXPECT_EQ(again->recommendButton->titleForState(ControlState::Normal), "    推荐");
            EXPECT_EQ(again->screenButton->titleForState(ControlState::Normal), "    屏蔽");
            EXPECT_EQ(again->praiseButton->titleForState(ControlState::Normal), " 2");
            EXPECT_FALSE(env.toasts.empty());
        }
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

// All three cases have the same teacher with the same rights; what differs is who sent the
// homework. An id of 0 is what the screen holds when it is opened without a sender, as from the
// home page, and it must not match anyone. Praise and comment stay open to all three.
TEST_F(HomeworkDetailFlowTest, OnlyTheSendingTeacherRecommendsAndHides)
{
    struct Case {
        const char* name;
        long long senderId;
        bool moderates;
    };
    for (const Case& c : { Case { "the sender", kTeacherId, true }, Case { "another teacher", 4004, false }, Case { "sender unknown", 0, false } }) {
        SCOPED_TRACE(c.name);
        scriptDetail(Json::array({ answerRecord(71) }));
        auto detail = open(c.senderId, 1);
        auto row = answerRow(*detail, 0);
        EXPECT_EQ(row->recommendButton->isHidden(), !c.moderates);
        EXPECT_EQ(row->screenButton->isHidden(), !c.moderates);
        EXPECT_FALSE(row->praiseButton->isHidden());
        EXPECT_FALSE(row->commentButton->isHidden());
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(HomeworkDetailFlowTest, ASecondPraiseSendsNothingAndARefusedCommentReturnsToTheBar)
{
    // Answer 71 arrives already praised, so the first press in this test counts as a second praise
    // and is met with thanks.
    scriptDetail(Json::array({ answerRecord(71, { { "isPraise", 1 }, { "praiseNum", 1 } }), answerRecord(72) }));
    // The replies are queued in order: the first comment sent is accepted, the second is refused.
    // The blank comment must not reach the server, or it would use up the first reply.
    server.enqueue("POST", "homework.do?saveComment", Answer::envelope({ { "result", 0 } }));
    server.enqueue("POST", "homework.do?saveComment", Answer::envelope({ { "result", 3 } }));
    auto detail = open(kTeacherId, 2);
    press(answerRow(*detail, 0)->praiseButton);
    EXPECT_EQ(env.toasts.back(), "您已点赞，感谢参与！");

    auto textView = detail->inputTextView()->textView();
    // Goes the way a user does: the row's comment button sets whom the text is for and opens the
    // keyboard, then the bar's send button sends it. insertText adds to what the bar still holds.
    auto comment = [&](int row, const std::string& text) {
        press(answerRow(*detail, row)->commentButton);
        EXPECT_TRUE(textView->isEditing());
        textView->insertText(text);
        press(detail->inputTextView()->sendBtn());
    };
    comment(1, "   ");
    EXPECT_EQ(env.toasts.back(), "请输入评论内容");
    // Empties the bar, so that the blanks around the next text are its own and the trimmed result
    // comes from that text alone.
    textView->setText("");
    comment(1, "  画得真好  ");
    // The trimmed comment is in the row before any reply has been waited for, and the bar has been
    // emptied in the same step.
    EXPECT_EQ(detail->homeworkData().at(1)["commentList"].at(0)["content"], "画得真好");
    EXPECT_EQ(textView->text(), "");
    // 667 - 64 = 603 is the lower edge of the visible area. A closed bar without text has its top
    // there, which puts it just out of sight; one that still holds text stays above that edge.
    EXPECT_DOUBLE_EQ(detail->inputTextView()->frame().y(), 667 - 64);
    // Both conditions are needed: the server counts the request before the screen has its reply,
    // and isCommentSending falls when the reply has been handled.
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "homework.do?saveComment") == 1 && !detail->isCommentSending(); }));
    auto body = server.requestsTo("POST", "homework.do?saveComment").at(0).json();
    EXPECT_EQ(body["feedbackId"], 72);
    EXPECT_EQ(body["content"], "画得真好");
    EXPECT_EQ(body["contentType"], 3);
    EXPECT_EQ(body["accountName"], "王老师");
    EXPECT_EQ(body["accountId"], kTeacherId);
    EXPECT_EQ(body["replyType"], 0);
    EXPECT_EQ(body["replyName"], "");
    EXPECT_EQ(body["classId"], 5);

    // This one meets the refusal, on the other row. The comment must leave answer 71 with an empty
    // list, the accepted one on answer 72 must stay, and the text must be back in the bar to be
    // sent again.
    comment(0, "再接再厉");
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "homework.do?saveComment") == 2 && !detail->isCommentSending(); }));
    env.runUntilIdle();
    EXPECT_EQ(detail->homeworkData().at(0)["commentList"], Json::array());
    EXPECT_EQ(detail->homeworkData().at(1)["commentList"].size(), 1u);
    EXPECT_EQ(textView->text(), "再接再厉");
}

TEST_F(HomeworkDetailFlowTest, TheCommentBarGrowsWithItsTextAndCutsAtItsLimits)
{
    scriptDetail(Json::array({ answerRecord(71) }));
    auto detail = open(kTeacherId, 1);
    auto bar = detail->inputTextView();
    auto textView = bar->textView();
    EXPECT_DOUBLE_EQ(bar->frame().y(), 667 - 64);
    press(answerRow(*detail, 0)->commentButton);
    env.runUntilIdle();
    // With the keyboard open this value is the top of the one-line bar, despite its name. One line
    // is 50 high, so the bar's lower edge lies at c + 50 and is expected to stay there at each
    // size.
    const double c = double(detail->changedTextViewHeight());
    EXPECT_DOUBLE_EQ(bar->frame().y(), c);
    struct Size { int lines; double barHeight; double textHeight; };
    // The bar is 15 higher than its text at each size. Three lines add 16 to the one-line height
    // and four add 32; the bar grows upwards, so at 66 high its top is at c - 16. The last entry
    // goes back to one line to show that the bar shrinks again.
    for (const Size& s : { Size { 1, 50, 35 }, Size { 3, 66, 51 }, Size { 4, 82, 67 }, Size { 1, 50, 35 } }) {
        SCOPED_TRACE(s.lines);
        std::string text = "一";
        for (int i = 1; i < s.lines; ++i)
            text += "\n一";
        textView->setText(text);
        // The delegate call is made by hand after the text is set, so the resizing is tested
        // through the method the text view would call.
        detail->textViewDidChange(*textView);
        EXPECT_DOUBLE_EQ(bar->frame().height(), s.barHeight);
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), c + 50);
        EXPECT_DOUBLE_EQ(textView->frame().height(), s.textHeight);
        EXPECT_DOUBLE_EQ(textView->frame().width(), 375 - 100);
    }
    // Closing the keyboard docks the bar, with its text, at the visible bottom.
    textView->setText("一\n一\n一");
    detail->textViewDidChange(*textView);
    textView->resignFirstResponder();
    env.runUntilIdle();
    // Three lines make the bar 66 high, so its top is at 603 - 66 = 537.
    EXPECT_DOUBLE_EQ(bar->frame().y(), 667 - 64 - 66);

    // before is the text held and emotion the name added at the caret, or empty when the case is
    // about typing. after is the length that must remain, counted in UTF-16 units and not in bytes
    // or characters.
    struct Cut { const char* name; std::string before; std::string emotion; std::size_t after; const char* toast; };
    const std::string pair = "\xF0\x9F\x98\x80";   // one character of two UTF-16 units
    // Typing keeps 140 units: 139 letters and a pair make 141, and since a cut at 140 would split
    // the pair, 139 stay. An emotion name is 4 units here: 498 + 4 = 502 is cut to 499. With a
    // pair at 498 and 499 that cut would split it too, so 498 stay.
    std::vector<Cut> cuts {
        { "typing past 140", std::string(141, 'a'), "", 140, "最多输入140字！" },
        { "typing past 140 into a pair", std::string(139, 'a') + pair, "", 139, "最多输入140字！" },
        { "an emotion past 500", std::string(498, 'a'), "[微笑]", 499, "评论内容最多输入500字" },
        { "an emotion past 500 with a pair at the cut", std::string(498, 'a') + pair, "[微笑]", 498, "评论内容最多输入500字" },
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        env.toasts.clear();
        if (cut.emotion.empty()) {
            textView->setText(cut.before);
            detail->textViewDidChange(*textView);
        } else {
            textView->setText(cut.before);
            // The caret goes to the end and the move is reported to the screen, so the emotion is
            // added after the text. Positions are UTF-16 units, which matters in the case whose
            // text ends in a pair.
            textView->setSelectedRange({ utf16Length(cut.before), 0 });
            detail->textViewDidChangeSelection(*textView);
            detail->selectEmotionName(cut.emotion);
        }
        EXPECT_EQ(utf16Length(textView->text()), cut.after);
        // The length alone could hide a wrong cut, so the text must also be the exact beginning of
        // what was held plus the emotion.
        EXPECT_EQ(textView->text(), utf16Prefix(cut.before + cut.emotion, cut.after));
        ASSERT_FALSE(env.toasts.empty());
        EXPECT_EQ(env.toasts.back(), cut.toast);
    }
    // Once 501 units are held, insertions are refused and deletions pass.
    textView->setText(std::string(501, 'a'));
    EXPECT_FALSE(detail->shouldChangeTextInRange(*textView, { 501, 0 }, "b"));
    EXPECT_EQ(env.toasts.back(), "最多输入500字！");
    // The range covers the last unit and the replacement is empty. Were this refused as well, a
    // text over the limit could no longer be shortened.
    EXPECT_TRUE(detail->shouldChangeTextInRange(*textView, { 500, 1 }, ""));
}

TEST_F(HomeworkDetailFlowTest, PendingAnswersShowPlaceholdersThenThumbnailsAndChangeByTheirOwnRow)
{
    signInParent();
    // Matches memberId 9 of answer 72 below, which makes that answer the child's own and lets its
    // button modify it. Answer 71 is left as it is.
    UserInfo::sharedUserInfo()->babyId = 9;
    // Both tasks are queued before the screen is built, so its very first look at the queue finds
    // them.
    auto failed = pendingAnswer({ writeJpeg("a.jpg", 800, 600), writeJpeg("b.jpg", 300, 900) }, true);
    auto sending = pendingAnswer({ writeJpeg("c.jpg", 200, 200) }, false);
    scriptDetail(Json::array({ answerRecord(71), answerRecord(72, { { "memberId", 9 } }) }));
    // Built by hand and not through open(), which runs the loop until all is loaded; by then the
    // thumbnails could have replaced the placeholders this test wants to see.
    auto detail = std::make_shared<VLHomeworkDetailViewController>(Json("7001"), 0, Json(5));
    navigation->pushViewController(detail, false);
    // The first look: placeholders, before the worker's thumbnails come back.
    auto& table = *detail->homeworkTable();
    EXPECT_EQ(detail->numberOfSectionsInTableView(table), 4);
    EXPECT_EQ(detail->numberOfRowsInSection(table, 2), 2);
    // The worker's pictures reach the tasks only through the main loop, which has not run yet.
    EXPECT_TRUE(failed->localThumbnailArr.empty());
    auto first = pendingRow(*detail, 0);
    // One placeholder for each picture of the task, here two, so the row has its final number of
    // pictures from the start.
    EXPECT_EQ(shownPictures(*first->bgImageView), std::vector<std::shared_ptr<Image>>(2, Image::imageNamed("user-logo")));
    ASSERT_TRUE(waitFor([&] { return !failed->localThumbnailArr.empty() && !sending->localThumbnailArr.empty() && !detail->listPager().isLoading(); }));
    ASSERT_EQ(failed->localThumbnailArr.size(), 2u);
    // One picture is wide, 800 by 600, and one tall, 300 by 900, so each side is once the longer
    // one that has to be brought down to 135.
    for (const auto& thumbnail : failed->localThumbnailArr) {
        EXPECT_LE(thumbnail->size().width, 135.0);
        EXPECT_LE(thumbnail->size().height, 135.0);
    }
    first = pendingRow(*detail, 0);
    // Compares the image objects themselves, in order: the row must show the thumbnails held by
    // the task, not others of the same look.
    EXPECT_EQ(shownPictures(*first->bgImageView), failed->localThumbnailArr);
    EXPECT_EQ(first->timeLB->text(), "发送失败，重发");
    EXPECT_EQ(pendingRow(*detail, 1)->timeLB->text(), "发送中");

    // Row 1 of the pending rows is still sending: its modify does nothing. Row 1 of the answers is the
    // child's own answer: its modify opens that answer, never the pending task of the same number.
    press(pendingRow(*detail, 1)->commentButton);
    EXPECT_TRUE(opened.empty());
    press(answerRow(*detail, 1)->commentButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "VLHomeworkModifyViewController");
    EXPECT_EQ(opened[0].values["obj"]["feedbackId"], 72);
    EXPECT_TRUE(opened[0].hasOpener);
    EXPECT_TRUE(AppDelegate::shared()->flags().isHomeWork);
    // The recorder's plain screen lies on top after each opening; going back to the detail puts
    // the next press in the same situation as the first.
    navigation->popToViewController(detail, false);
    press(pendingRow(*detail, 0)->commentButton);
    ASSERT_EQ(opened.size(), 2u);
    // A failed task is handed over in the same obj value as an answer, but it is known by its
    // taskId and not by a feedbackId.
    EXPECT_EQ(opened[1].values["obj"]["taskId"], failed->taskId);
    navigation->popToViewController(detail, false);

    // The queue's reports: a failure marks the row, a success removes it and reloads answers and post.
    NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, "4#" + std::to_string(sending->taskId) + "#1");
    EXPECT_TRUE(sending->isFailed);
    // Counted just before the success report, so that the wait below sees the reload it causes and
    // not the requests made while opening.
    const auto asked = countOf("GET", "homework.do?detail");
    const auto posts = countOf("POST", "app/garden/homeworkDetail");
    NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, "4#" + std::to_string(sending->taskId) + "#0");
    // The row is gone at once, without running the loop; only the reload has to be waited for.
    EXPECT_EQ(detail->localTaskArr().size(), 1u);
    ASSERT_TRUE(waitFor([&] { return countOf("GET", "homework.do?detail") > asked && countOf("POST", "app/garden/homeworkDetail") > posts; }));
    EXPECT_EQ(server.requestsTo("GET", "homework.do?detail").back().queryValue("page"), "1");
    // The id is that of a task on the screen and 0 means success, so the type alone, 1 instead of
    // 4, must keep the row. The report after it does not have the three parts at all and must
    // change nothing either.
    NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, "1#" + std::to_string(failed->taskId) + "#0");
    EXPECT_EQ(detail->localTaskArr().size(), 1u);
    NotificationCenter::defaultCenter().post(VLBackgroundTaskManager::taskNotification, Json("bad"));
    EXPECT_EQ(detail->localTaskArr().size(), 1u);
}

TEST_F(HomeworkDetailFlowTest, APostOrAnswerPictureOpensTheBrowserAndAVideoThePlayer)
{
    signInParent();
    scriptDetail(Json::array({ answerRecord(71, { { "urls", "x.jpg,y.jpg,z.jpg" } }),
        answerRecord(72, { { "photoType", 1 }, { "urls", "homeworkv3/v.mp4" }, { "videoLogoUrl", "v.jpg" } }) }));
    auto detail = open(0, 2);
    auto pictures = answerRow(*detail, 0);
    // The third picture, so the expected index of 2 cannot be mistaken for a default of 0.
    ASSERT_TRUE(tapView(*pictures->media().gridViews().at(2)));
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0].index, 2);
    EXPECT_FALSE(browsed[0].bars);
    ASSERT_EQ(browsed[0].photos.size(), 3u);
    EXPECT_EQ(browsed[0].photos[1].url, UserInfo::getImgUrl(Json("y.jpg")));
    auto video = answerRow(*detail, 1);
    ASSERT_TRUE(tapView(*video->iconImage));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "PlayViewController");
    // The player gets the full address under the storage host and, next to it, the name as the
    // server sent it. Pictures go through getImgUrl instead.
    EXPECT_EQ(opened[0].values["videoFileURL"], UserInfo::getOssImgUrl("homeworkv3/v.mp4"));
    EXPECT_EQ(opened[0].values["videoFileName"], "homeworkv3/v.mp4");

    // The parent's right button opens the answer form for this homework and class.
    press(detail->rightBtn());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].name, "VLSubmitHomeworkViewController");
    // The screen was opened with the text "7001", yet the form receives a number. The class is the
    // screen's own 99, not the session's.
    EXPECT_EQ(opened[1].values["homeworkId"], 7001);
    EXPECT_EQ(opened[1].values["classId"], 99);
}


TEST_F(HomeworkDetailFlowTest, ARetriedAnswerSendsAgainAndAReturningFormReloadsWhatItChanged)
{
    signInParent();
    // The retried task waits at the storage signer, so it stays "发送中".
    server.clearScripts();
    Answer stalled = Answer::envelope({ { "result", 0 }, { "resultInfo", Json::object() } });
    stalled.stall = true;
    auto failed = pendingAnswer({ writeJpeg("a.jpg", 64, 64) }, true);
    scriptDetail(Json::array({ answerRecord(71) }));
    // Has to follow scriptDetail, which drops the scripts set before it.
    server.answer("POST", "member.do?ossUrl", stalled);
    auto detail = open(0, 1);
    press(pendingRow(*detail, 0)->retryButton);
    // The flag falls with the press, before the loop runs, so the row already reads as sending
    // when it is built again.
    EXPECT_FALSE(failed->isFailed);
    EXPECT_EQ(pendingRow(*detail, 0)->timeLB->text(), "发送中");
    EXPECT_TRUE(pendingRow(*detail, 0)->retryButton->isHidden());
    ASSERT_TRUE(waitForRequests("POST", "member.do?ossUrl", 1));
    // A second tap on a row that is sending again does nothing.
    press(pendingRow(*detail, 0)->retryButton);
    EXPECT_EQ(countOf("POST", "member.do?ossUrl"), 1u);

    // Back from a direct answer: the parent's answers from page 1 and the post again.
    const auto pages = countOf("GET", "homework.do?detail");
    const auto posts = countOf("POST", "app/garden/homeworkDetail");
    // Called as the answer form would call it through PublishRefreshDelegate. Exactly one page and
    // one post request more are expected, so a doubled reload would show as well.
    detail->publishDirectly();
    ASSERT_TRUE(waitFor([&] { return countOf("GET", "homework.do?detail") == pages + 1 && countOf("POST", "app/garden/homeworkDetail") == posts + 1; }));
    EXPECT_EQ(server.requestsTo("GET", "homework.do?detail").back().queryValue("page"), "1");
    // Back from a queued answer: its pending row shows.
    auto queued = pendingAnswer({}, true);
    detail->publishInBackgroundTassk();
    EXPECT_EQ(detail->localTaskArr().size(), 2u);
}

TEST_F(HomeworkDetailFlowTest, AnEditorModifiesThePostAndOpensTheReadRecords)
{
    std::vector<Json> records;
    // The list is a local of this test and captured by reference, so this screen must not be
    // opened after the test has ended.
    AppSeams::shared().screens.registerScreen("NoticeBrowseRecordViewController", [&](const ScreenArgs& args) {
        records.push_back(args.values);
        return std::make_shared<ViewController>();
    });
    scriptDetail(Json::array());
    auto detail = open(kTeacherId, 0);
    auto& table = *detail->homeworkTable();
    // The one row of section 1 is the read-count header; for a teacher with the edit right it is
    // 100 high and can be tapped.
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, IndexPath::forRow(0, 1)), 100.0);
    auto post = std::dynamic_pointer_cast<VLHomeWorkTeacherSendCell>(detail->cellForRowAtIndexPath(table, IndexPath::forRow(0, 0)));
    ASSERT_NE(post, nullptr);
    ASSERT_FALSE(post->modifyBtn->isHidden());
    press(post->modifyBtn);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "VLHomeworkModifyViewController");
    EXPECT_EQ(opened[0].values["obj"], detail->homeworkDic());
    EXPECT_EQ(opened[0].values["obj"]["title"], "画一只小猫");
    navigation->popToViewController(detail, false);
    detail->didSelectRowAtIndexPath(table, IndexPath::forRow(0, 1));
    ASSERT_EQ(records.size(), 1u);
    // The counts come from the post, while contentId is the homework's id as text, just as the
    // screen was given it.
    EXPECT_EQ(records[0], (Json { { "contentId", "7001" }, { "browseType", 2 }, { "readAmount", 12 }, { "notReadAmount", 3 } }));
    navigation->popToViewController(detail, false);

    // Without the edit right: a 40-pt header that opens nothing, and no modify button.
    signInTeacher("sch:homework:view");
    // The same screen is asked again after the new sign-in, so the rights have to be read at each
    // call and not kept from the time it was built.
    EXPECT_EQ(detail->heightForRowAtIndexPath(table, IndexPath::forRow(0, 1)), 40.0);
    detail->didSelectRowAtIndexPath(table, IndexPath::forRow(0, 1));
    EXPECT_EQ(records.size(), 1u);
    post = std::dynamic_pointer_cast<VLHomeWorkTeacherSendCell>(detail->cellForRowAtIndexPath(table, IndexPath::forRow(0, 0)));
    EXPECT_TRUE(post->modifyBtn->isHidden());
    // A homework with no answers: an empty page takes the footer and shows no toast.
    EXPECT_EQ(table.footer(), nullptr);
    EXPECT_EQ(std::count(env.toasts.begin(), env.toasts.end(), "没有更多数据啦"), 0);
}

TEST_F(HomeworkDetailFlowTest, FailuresOfThePostAndTheAnswersSayWhatWentWrong)
{
    struct Case {
        const char* name;
        Answer post;
        Answer page;
        const char* toast;
    };
    // The first two cases fail the post while the page is fine; the third gives the post an empty
    // record and lets the page fail with result 5. A reason sent by the server is shown as it is,
    // and an unreachable server gets the screen's own text.
    std::vector<Case> cases {
        { "post refused", Answer::envelope({ { "result", 2 }, { "failInfo", "作业不存在" } }), Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }), "作业不存在" },
        { "post unreachable", Answer::text("", "text/plain", 503), Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }), "数据获取失败，请检查网络连接" },
        { "signed in elsewhere", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::object() } }), Answer::envelope({ { "result", 5 } }), "此账号已在其他手机登录，请退出重新登录！" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearScripts();
        server.clearRequests();
        env.toasts.clear();
        // Scripted directly, since scriptDetail can only give replies that succeed.
        server.answer("POST", "app/garden/homeworkDetail", c.post);
        server.answer("GET", "homework.do?detail", c.page);
        auto detail = std::make_shared<VLHomeworkDetailViewController>(Json(7001), kTeacherId, Json(5));
        navigation->pushViewController(detail, false);
        // Searches the whole list and not just its end, because the order in which the two replies
        // come in is open and another toast may follow.
        ASSERT_TRUE(waitFor([&] { return std::find(env.toasts.begin(), env.toasts.end(), c.toast) != env.toasts.end(); }));
        ASSERT_TRUE(waitFor([&] { return !detail->listPager().isLoading() && countOf("GET", "homework.do?detail") == 1; }));
        // Holds for the third case too: an empty record in a successful reply does not count as a
        // post.
        EXPECT_TRUE(detail->teacherSubmitArr().empty());
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}


TEST_F(HomeworkDetailFlowTest, AParentPraisesWithTheRecommendButtonAndCommentsWithTheHideButton)
{
    signInParent();
    scriptDetail(Json::array({ homeworkAnswer(71, { { "memberId", 8 } }) }));
    server.answer("POST", "homework.do?savePraise", Answer::envelope({ { "result", 0 } }));
    server.answer("POST", "homework.do?saveComment", Answer::envelope({ { "result", 0 } }));
    auto detail = open(kTeacherId, 1);
    auto row = answerRow(*detail, 0);
    // A parent's row uses the other pair of buttons: the one that recommends for a teacher praises
    // here, and the one that hides opens the comment bar. The teacher's praise and comment buttons
    // are out of sight.
    EXPECT_TRUE(row->praiseButton->isHidden());
    EXPECT_TRUE(row->commentButton->isHidden());
    EXPECT_FALSE(row->screenButton->isHidden());
    EXPECT_EQ(row->screenButton->titleForState(ControlState::Normal), "    评论");
    press(row->recommendButton);
    ASSERT_TRUE(waitForRequests("POST", "homework.do?savePraise", 1));
    EXPECT_EQ(server.requestsTo("POST", "homework.do?savePraise").at(0).json()["feedbackId"], 71);
    EXPECT_EQ(detail->homeworkData().at(0)["commentList"].at(0), (Json { { "content", "[心]" }, { "accountName", "小明的妈妈" } }));
    EXPECT_EQ(answerRow(*detail, 0)->recommendButton->titleForState(ControlState::Normal), " 1");

    press(answerRow(*detail, 0)->screenButton);
    auto textView = detail->inputTextView()->textView();
    ASSERT_TRUE(textView->isEditing());
    textView->insertText("谢谢老师");
    // The return key sends the comment, and false keeps the line break out of the text.
    EXPECT_FALSE(textView->tapReturnKey());
    ASSERT_TRUE(waitFor([&] { return countOf("POST", "homework.do?saveComment") == 1 && !detail->isCommentSending(); }));
    auto body = server.requestsTo("POST", "homework.do?saveComment").at(0).json();
    EXPECT_EQ(body["accountName"], "小明的妈妈");
    EXPECT_EQ(body["accountType"], 0);
    EXPECT_EQ(body["content"], "谢谢老师");
    EXPECT_FALSE(textView->isEditing());
    EXPECT_EQ(textView->text(), "");
    // The newest comment comes first, in front of the heart left by the praise above.
    EXPECT_EQ(detail->homeworkData().at(0)["commentList"].at(0)["content"], "谢谢老师");
}


TEST_F(HomeworkDetailFlowTest, TheListAndTheHomePageOpenTheDetailByName)
{
    // An opener with nothing of its own; it serves to check that the very same object arrives as
    // the delegate. The test holds it for the whole loop, since the arguments keep just a weak
    // reference.
    struct Opener : PublishRefreshDelegate { };
    auto list = std::make_shared<Opener>();
    struct Case {
        const char* name;
        Json values;
        Json homeworkId;
        long long publishId;
    };
    // The list sends the id as text and the home page as a number, and each is kept as it came. A
    // null sender becomes 0, the value for which recommending and hiding are not offered.
    for (const Case& c : { Case { "the list", { { "data", "7001" }, { "senderId", kTeacherId }, { "classId", 5 } }, "7001", kTeacherId },
             Case { "the home page", { { "data", 321 }, { "senderId", nullptr }, { "classId", 5 } }, 321, 0 } }) {
        SCOPED_TRACE(c.name);
        ScreenArgs args(c.values);
        args.setOpener<PublishRefreshDelegate>(list);
        auto detail = std::dynamic_pointer_cast<VLHomeworkDetailViewController>(AppSeams::shared().screens.make("VLHomeworkDetailViewController", args));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->homeworkId(), c.homeworkId);
        EXPECT_EQ(detail->publishId(), c.publishId);
        EXPECT_EQ(detail->selectClassId, 5);
        // The screen has been made but not shown, so nothing has loaded and the first page is
        // still the next one.
        EXPECT_EQ(detail->listPager().nextPage(), 1);
        EXPECT_EQ(detail->delegate(), list);
    }
}

}
}

namespace vorlo::test {
namespace {

// The loading box shows while a load of the screen is out, also when the screen comes back into
// view, and goes when the last load is in; back from a screen on top with nothing out it stays away.
TEST_F(HomeworkDetailFlowTest, TheLoadingBoxShowsOnlyWhileALoadIsOut)
{
    scriptDetail(Json::array({ answerRecord(71) }));
    auto detail = open(kTeacherId, 1);
    // The view object may exist while it is not on screen, so being attached to a parent view is
    // what counts as shown.
    auto boxShown = [&] { return detail->loadingAnimationView() && detail->loadingAnimationView()->superview() != nullptr; };
    // Covers the detail and uncovers it again, so that it goes through disappearing and appearing.
    auto backFromAScreenOnTop = [&] {
        navigation->pushViewController(std::make_shared<ViewController>(), false);
        navigation->popViewController(false);
    };
    EXPECT_FALSE(boxShown());
    backFromAScreenOnTop();
    EXPECT_FALSE(boxShown()) << "nothing is out";

    for (const bool refused : { false, true }) {
        SCOPED_TRACE(refused);
        Answer page = Answer::envelope(refused ? Json { { "result", 2 }, { "failInfo", "忙" } }
                                               : Json { { "result", 0 }, { "resultInfo", Json::array({ answerRecord(72) }) } });
        // The reply is held back until releaseStalls, which gives the test time to look at the box
        // while the load is out.
        page.stall = true;
        server.answer("GET", "homework.do?detail", page);
        const auto asked = countOf("GET", "homework.do?detail");
        // Pulls the table down by 160 to start a refresh, which asks for the answers again.
        detail->homeworkTable()->dragBy({ 0, 160 });
        ASSERT_TRUE(waitFor([&] { return countOf("GET", "homework.do?detail") == asked + 1; }));
        EXPECT_TRUE(boxShown());
        backFromAScreenOnTop();
        EXPECT_TRUE(boxShown()) << "the pulled page is still out";
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !boxShown(); }));
        backFromAScreenOnTop();
        EXPECT_FALSE(boxShown());
    }
}

// A pending answer's picture that has been uploaded shows its thumbnail once it has loaded.
TEST_F(HomeworkDetailFlowTest, AnUploadedPictureOfAPendingAnswerShowsItsThumbnail)
{
    signInParent();
    // The thumbnail's address is relative, so the picture base is set to the fake server, where
    // the file is served.
    UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
    auto task = pendingAnswer({ writeJpeg("new.jpg", 300, 300) }, true);
    auto uploaded = std::make_shared<VLBackgroundTaskData>();
    uploaded->dataType = VLBackgroundTaskData::Picture;
    // Marked as uploaded and given no local file, so its thumbnail can come only from
    // thumbnailOssUrl.
    uploaded->uploadSuccess = true;
    uploaded->content = "homework/uploaded.jpg";
    uploaded->thumbnailOssUrl = "pic/uploaded-thumb.png";
    // Placed after the text and before the local picture, giving text, uploaded, new. The
    // thumbnails must follow that order although one is loaded from the server and the other
    // scaled from a file.
    task->contentArr.insert(task->contentArr.begin() + 1, uploaded);
    scriptDetail(Json::array());
    servePicture("uploaded-thumb.png", 120, 80);
    auto detail = open(0, 0);
    // The count is tested first, which keeps the index in range. The size 120 by 80 is that of the
    // served picture, so it tells the loaded thumbnail from the placeholder.
    ASSERT_TRUE(waitFor([&] { return task->localThumbnailArr.size() == 2 && task->localThumbnailArr[0]->size() == Size { 120, 80 }; }))
        << "the placeholder stays";
    EXPECT_LE(task->localThumbnailArr[1]->size().width, 135.0) << "the new picture is scaled as before";
    EXPECT_EQ(shownPictures(*pendingRow(*detail, 0)->bgImageView), task->localThumbnailArr);
}

}
}
