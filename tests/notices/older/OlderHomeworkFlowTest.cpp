// The older homework detail: the post before its answers, each reader's rights, praise,
// recommendation and comments shown at once and undone when refused or failed, and a refresh that
// shows each answer once.
#include "tests/notices/NoticeFixture.h"

#include "notices/older/HomeworkDetailCell.h"
#include "notices/older/HomeworkDetailViewController.h"
#include "notices/older/SubmitHomeworkViewController.h"

#include "tests/support/MultipartParts.h"

#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmotionSelectDelegate.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

namespace vorlo::test {
namespace {

// Runs the older homework detail screen, its comment bar and the form that publishes or changes
// homework and answers against a scripted server. The detail tests load a post and its answers
// into one array, the post at index 0 and the answers after it, and the row numbers used
// throughout follow that array. Answers can be held back, so a test sees what the screen shows
// before the server has replied and again afterwards. The comment bar tests share the process-wide
// keyboard and emotion panel, which have to be reset around each test. The form tests read the
// multipart request that was sent and what the opener was told.
constexpr const char* kHomeworkEdit = "sch:homework:edit";

// The browse count of 6 is what the server reports; the detail shows 7. The publisher's id decides
// whether a teacher gets the sender's rights.
Json olderPost(long long publishId = 2002)
{
    return { { "publishId", publishId }, { "teacherName", "王老师" }, { "teacherLogo", "" }, { "title", "画一棵树" },
        { "content", "用蜡笔画\r\n一棵树" }, { "publishDateNew", "05-12 17:00" }, { "browseNum", 6 }, { "urls", "" } };
}

// An "isShare" of 1 means not recommended yet; recommending turns it to 0. The two praises, not
// given by the reader, are the starting point for the praise test, which expects 3 and then either
// 3 or 2. Member 31 is the child the tests sign in with, which makes the answer the parent's own.
Json olderAnswer(long long feedbackId, long long memberId = 31, int isShare = 1)
{
    return { { "feedbackId", feedbackId }, { "memberId", memberId }, { "babyName", "小红" }, { "babyLogo", "" }, { "content", "画好了" },
        { "isShare", isShare }, { "praiseNum", 2 }, { "isPraise", 0 }, { "feedbackTimeNew", "05-12 18:00" }, { "urls", "" },
        { "commentList", Json::array() } };
}

Json answerPage(std::vector<Json> records) { return { { "result", 0 }, { "resultInfo", std::move(records) } }; }

// The answer is held until releaseStalls(), which gives a test time to look at the screen between
// the request and its result.
Answer held(Answer answer)
{
    answer.stall = true;
    return answer;
}

Answer dropped()
{
    // The body says success on purpose: a screen that undoes its change can only have reacted to
    // the broken connection.
    Answer answer = Answer::envelope({ { "result", 0 } });
    answer.dropConnection = true;
    return answer;
}

class OlderHomeworkDetailTest : public NoticeFixture {
protected:
    // The first detail request gets the given answers and the next one an empty page, so loading
    // more meets the end of the list. Calling answer() again for the same target replaces what is
    // left of this script, which the refresh test and the repeated cases rely on.
    void scriptDetail(long long publishId, std::vector<Json> answers)
    {
        server.answer("GET", "homework.do?oneHomework", Answer::envelope({ { "result", 0 }, { "resultInfo", olderPost(publishId) } }));
        server.answer("GET", "homework.do?detail", Answer::envelope(answerPage(std::move(answers))));
        server.enqueue("GET", "homework.do?detail", Answer::envelope(answerPage({})));
    }
    std::shared_ptr<HomeworkDetailViewController> open(long long senderId = 0)
    {
        auto detail = std::make_shared<HomeworkDetailViewController>(Json(7001), senderId);
        show(detail);
        // More than one row means the post and at least one answer, so this helper cannot be used
        // with an empty first page; the wait would never be met.
        EXPECT_TRUE(waitFor([&] { return !detail->listPager().isLoading() && detail->homeworkData().size() > 1; }));
        return detail;
    }
    std::shared_ptr<HomeworkDetailCell> row(HomeworkDetailViewController& detail, int index)
    {
        // The layout pass comes first because a table has cells only for rows it has laid out. Row
        // 0 is the post and row 1 the first answer; the result is null if there is no such cell.
        detail.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<HomeworkDetailCell>(detail.tableView()->cellForRowAtIndexPath(IndexPath { 0, index }));
    }
    static std::vector<long long> feedbackIds(const Json& rows)
    {
        std::vector<long long> out;
        // Starts at 1 to leave out the post, which is not an answer.
        for (std::size_t i = 1; i < rows.size(); ++i)
            out.push_back(json::integerValue(rows[i], "feedbackId"));
        return out;
    }
};

// The post must be requested before the first page of answers. Page 2 comes back empty: the rows
// stay as they were, the footer goes, and exactly one toast appears.
TEST_F(OlderHomeworkDetailTest, ThePostComesFirstThenItsAnswersPageByPage)
{
    signInTeacher(kHomeworkEdit);
    UserInfo::sharedUserInfo()->babyId = 31;
    scriptDetail(2002, { olderAnswer(41), olderAnswer(42) });
    auto detail = open();
    // The picture is written for looking at; nothing here compares it.
    ViewRenderer::writePng(*navigation->view(), test::drawingPath("oldnotice/older-detail.png"), 2);

    auto all = server.requests();
    ASSERT_GE(all.size(), 2u);
    EXPECT_NE(all[0].query.find("oneHomework"), std::string::npos);
    EXPECT_EQ(all[0].queryValue("homeworkId"), "7001");
    EXPECT_NE(all[1].query.find("detail"), std::string::npos);
    EXPECT_EQ(all[1].queryValue("page"), "1");
    EXPECT_EQ(all[1].queryValue("babyId"), "31");
    EXPECT_EQ(detail->publishId(), 2002);
    EXPECT_EQ(feedbackIds(detail->homeworkData()), (std::vector<long long> { 41, 42 }));
    // The shown browse count is one more than the server's.
    EXPECT_EQ(row(*detail, 0)->timeLabel()->text(), "时间：05-12 17:00    浏览量：7");

    // Loading more asks page 2; an empty page removes the footer and says there is no more.
    env.toasts.clear();
    detail->footerRefreshing();
    ASSERT_TRUE(waitForRequests("GET", "homework.do?detail", 2));
    ASSERT_TRUE(waitFor([&] { return !detail->listPager().isLoading(); }));
    EXPECT_EQ(server.requestsTo("GET", "homework.do?detail")[1].queryValue("page"), "2");
    EXPECT_FALSE(detail->tableView()->footer());
    EXPECT_EQ(feedbackIds(detail->homeworkData()), (std::vector<long long> { 41, 42 }));
    EXPECT_EQ(env.toasts.size(), 1u);
}

// Builds the screen itself because open() waits for an answer that never comes here. Unlike an
// empty page 2, an empty page 1 must stay silent, with the post as the only row.
TEST_F(OlderHomeworkDetailTest, AnEmptyFirstPageUnderThePostRemovesTheFooterWithoutAToast)
{
    server.answer("GET", "homework.do?oneHomework", Answer::envelope({ { "result", 0 }, { "resultInfo", olderPost() } }));
    server.answer("GET", "homework.do?detail", Answer::envelope(answerPage({})));
    auto detail = std::make_shared<HomeworkDetailViewController>(Json(7001), 0);
    show(detail);
    ASSERT_TRUE(waitForRequests("GET", "homework.do?detail", 1));
    ASSERT_TRUE(waitFor([&] { return !detail->listPager().isLoading() && !detail->tableView()->footer(); }));
    EXPECT_EQ(detail->homeworkData().size(), 1u);
    EXPECT_TRUE(env.toasts.empty());
}

// A teacher needs both the edit permission and to be the post's publisher; the second and third
// cases each lack one of the two. A parent needs neither, but can change their own child's answer.
TEST_F(OlderHomeworkDetailTest, EachReaderGetsTheRightsTheirRoleGives)
{
    struct Case {
        const char* name;
        long long userId;
        int userType;
        const char* permission;
        long long publishId;
        const char* rightImage; // null: no right button
        bool shareShown;
    };
    const std::vector<Case> cases {
        { "the sender with the edit right", 2002, 1, kHomeworkEdit, 2002, "modify-bg", true },
        { "the sender without it", 2002, 1, "", 2002, nullptr, false },
        { "another teacher", 2002, 1, kHomeworkEdit, 9999, nullptr, false },
        { "a parent", 3003, 0, "", 2002, "btb_jzy", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.userId, c.userType, c.permission);
        UserInfo::sharedUserInfo()->babyId = 31;
        server.clearRequests();
        // The parent's own child's answer, not recommended: the parent may change it.
        scriptDetail(c.publishId, { olderAnswer(41, 31, 1) });
        auto detail = open();
        // The edit button is the teacher's alone. The parent's case has shareShown true but user
        // type 0, so the expected value is !(false && true), hidden, even though the parent has a
        // right button image.
        EXPECT_EQ(detail->hideEditButton(), !(c.userType == 1 && c.shareShown));
        auto image = detail->rightBtn()->backgroundImageForState(ControlState::Normal);
        if (c.rightImage) {
            EXPECT_EQ(image, Image::imageNamed(c.rightImage));
        } else {
            EXPECT_FALSE(image);
        }
        auto cell = row(*detail, 1);
        EXPECT_EQ(!cell->shareButton()->isHidden(), c.shareShown);
        if (c.shareShown) {
            // Teacher and parent share one button in the cell; only its title tells which action
            // it stands for.
            EXPECT_EQ(cell->shareButton()->titleForState(ControlState::Normal), c.userType == 1 ? "推荐" : "修改");
        }
    }
}

// Three requests are held at the same time, so the optimistic state can be read first and the
// outcome after the release. Each case runs all three with the same kind of answer, and a refusal
// and a lost connection must undo the changes alike.
TEST_F(OlderHomeworkDetailTest, PraiseRecommendAndCommentStayWhenAcceptedAndAreUndoneOtherwise)
{
    struct Case {
        const char* name;
        Answer answer;
        bool kept;
    };
    std::vector<Case> cases {
        { "accepted", Answer::envelope({ { "result", 0 } }), true },
        { "refused", Answer::envelope({ { "result", 1 } }), false },
        { "failed", dropped(), false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInTeacher(kHomeworkEdit);
        server.clearRequests();
        scriptDetail(2002, { olderAnswer(41), olderAnswer(42) });
        server.answer("POST", "homework.do?savePraise", held(c.answer));
        server.answer("GET", "homework.do?updateShare", held(c.answer));
        server.answer("POST", "homework.do?saveComment", held(c.answer));
        auto detail = open();

        // Row numbers equal the indexes in homeworkData(). Praise goes to the first answer,
        // recommendation and comment to the second, so the checks below can tell which record each
        // action changed.
        row(*detail, 1)->praiseButton()->sendActions(ControlEvent::TouchUpInside);
        row(*detail, 2)->shareButton()->sendActions(ControlEvent::TouchUpInside);
        row(*detail, 2)->commentButton()->sendActions(ControlEvent::TouchUpInside);
        // The surrounding spaces are trimmed before the comment is shown, and an undone comment
        // returns to the bar trimmed as well.
        detail->inputTextView()->textView()->setText("  真棒  ");
        detail->sendBtnClicked();
        // Everything shows before the answers.
        const Json& shown = detail->homeworkData();
        EXPECT_EQ(json::integerValue(shown[1], "praiseNum"), 3);
        EXPECT_EQ(json::integerValue(shown[1], "isPraise"), 1);
        EXPECT_EQ(json::integerValue(shown[2], "isShare"), 0);
        ASSERT_EQ(shown[2]["commentList"].size(), 1u);
        EXPECT_EQ(json::description(shown[2]["commentList"][0], "content"), "真棒");
        EXPECT_EQ(detail->inputTextView()->textView()->text(), "");
        ASSERT_TRUE(waitForRequests("POST", "homework.do?savePraise", 1));
        ASSERT_TRUE(waitForRequests("GET", "homework.do?updateShare", 1));
        ASSERT_TRUE(waitForRequests("POST", "homework.do?saveComment", 1));
        // The request carries the new state, 0, and not the 1 the record had before the tap.
        EXPECT_EQ(server.requestsTo("GET", "homework.do?updateShare")[0].queryValue("isShare"), "0");

        server.releaseStalls();
        // This flag follows only the comment. The idle run after it lets the praise and
        // recommendation results be handled before the data is read again.
        ASSERT_TRUE(waitFor([&] { return !detail->isCommentSending(); }));
        env.runUntilIdle();
        const Json& after = detail->homeworkData();
        EXPECT_EQ(json::integerValue(after[1], "praiseNum"), c.kept ? 3 : 2);
        EXPECT_EQ(json::integerValue(after[1], "isPraise"), c.kept ? 1 : 0);
        EXPECT_EQ(json::integerValue(after[2], "isShare"), c.kept ? 0 : 1);
        EXPECT_EQ(after[2]["commentList"].size(), c.kept ? 1u : 0u);
        // An undone comment's text returns to the empty bar.
        EXPECT_EQ(detail->inputTextView()->textView()->text(), c.kept ? "" : "真棒");
        // The marker shows exactly when "isShare" is 0, so it is visible after an accepted
        // recommendation and hidden again after an undone one.
        EXPECT_EQ(row(*detail, 2)->shareMarker()->isHidden(), !c.kept);
        if (c.kept) {
            // A second praise of the same answer sends nothing.
            env.toasts.clear();
            row(*detail, 1)->praiseButton()->sendActions(ControlEvent::TouchUpInside);
            env.runUntilIdle();
            EXPECT_EQ(server.requestsTo("POST", "homework.do?savePraise").size(), 1u);
            EXPECT_EQ(env.toasts, (std::vector<std::string> { HomeworkDetailViewController::kPraisedAlready }));
        }
    }
}

// The refresh asks for page 1 again and replaces the rows. Were the new page appended, 41 and 42
// would appear twice; answer 43 stands first because the server sent it first. The post stays at
// index 0.
TEST_F(OlderHomeworkDetailTest, ARefreshShowsEachAnswerOnce)
{
    scriptDetail(2002, { olderAnswer(41), olderAnswer(42) });
    auto detail = open();
    server.answer("GET", "homework.do?detail", Answer::envelope(answerPage({ olderAnswer(43), olderAnswer(41), olderAnswer(42) })));
    detail->refreshContentList(Json::object());
    ASSERT_TRUE(waitForRequests("GET", "homework.do?detail", 2));
    ASSERT_TRUE(waitFor([&] { return !detail->listPager().isLoading(); }));
    EXPECT_EQ(server.requestsTo("GET", "homework.do?detail")[1].queryValue("page"), "1");
    EXPECT_EQ(feedbackIds(detail->homeworkData()), (std::vector<long long> { 43, 41, 42 }));
    EXPECT_EQ(json::description(detail->homeworkData()[0], "title"), "画一棵树");
}


// The comment bar on a 375 x 667 screen: at rest at 667 - 64, below the visible area.
class OlderHomeworkCommentBarTest : public OlderHomeworkDetailTest {
protected:
    OlderHomeworkCommentBarTest()
    {
        // The keyboard and the emotion panel are shared by the whole process, so leftovers from an
        // earlier test would move the bar. The height of 216 set here is the one in the frame sums
        // below.
        Keyboard::shared().reset();
        Keyboard::shared().setHeight(216);
        EmotionWindow::discardSharedPanel();
    }
    ~OlderHomeworkCommentBarTest() override
    {
        // Runs before the base fixture is torn down, and leaves no panel or changed keyboard
        // height to later tests.
        EmotionWindow::discardSharedPanel();
        Keyboard::shared().reset();
    }
    void finishAnimations()
    {
        // Moves the test clock past the animations, then runs what their completion has queued.
        // Frames and superviews that change at the end of an animation are read only after this.
        env.advanceBy(std::chrono::seconds(1));
        env.runUntilIdle();
    }
    static std::string imageName(const std::shared_ptr<Image>& image) { return image ? ImageResources::nameOf(*image) : "(none)"; }
};

// Follows one bar through rest, keyboard, emotion panel, keyboard and rest again. The emotion
// button's tag and image name the input it would switch to: tag 1 with the keyboard image while
// the panel is up, tag 0 with the emotion image otherwise.
TEST_F(OlderHomeworkCommentBarTest, TheBarRidesOnTheKeyboardAndOnTheEmotionPanel)
{
    scriptDetail(2002, { olderAnswer(41) });
    auto detail = open();
    auto bar = detail->inputTextView();
    auto text = bar->textView();
    EXPECT_EQ(bar->frame(), (Rect { 0, 603, 375, 50 }));

    detail->commentAction(1);
    ASSERT_TRUE(Keyboard::shared().isVisible());
    finishAnimations();
    // The top is 667 - 216 - 64 - 50 = 337, so the 50 high bar ends at 387, where the keyboard
    // begins in the view's coordinates.
    EXPECT_EQ(bar->frame(), (Rect { 0, 667 - 216 - 64 - 50, 375, 50 }));
    EXPECT_EQ(detail->changedTextViewHeight(), 667 - 216 - 64 - 50);
    EXPECT_EQ(detail->view()->subviews().back(), bar) << "brought to the front";

    bar->emotionBtn()->tap();
    EXPECT_EQ(bar->emotionBtn()->tag(), 1);
    EXPECT_EQ(imageName(bar->emotionBtn()->imageForState(ControlState::Normal)), "btn-keyboard");
    EXPECT_FALSE(text->isEditing());
    // The frame is already final here, before the animations are finished; the panel itself is
    // looked for only afterwards.
    EXPECT_EQ(bar->frame(), (Rect { 0, 667 - 294, 375, 50 }));
    EXPECT_EQ(detail->changedTextViewHeight(), 667 - 294);
    finishAnimations();
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), detail->view());
    // The cast gives the address of the delegate base inside the controller, which is the pointer
    // the panel holds.
    EXPECT_EQ(panel->delegate().get(), static_cast<EmotionSelectDelegate*>(detail.get()));

    bar->emotionBtn()->tap();
    EXPECT_EQ(bar->emotionBtn()->tag(), 0);
    EXPECT_EQ(imageName(bar->emotionBtn()->imageForState(ControlState::Normal)), "btn-emotion");
    EXPECT_TRUE(text->isEditing());
    finishAnimations();
    // The panel leaves the view only when its animation ends; the local reference keeps it alive
    // for this check.
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(bar->frame(), (Rect { 0, 667 - 216 - 64 - 50, 375, 50 }));

    // Going down with a short text leaves the bar below the visible area.
    text->insertText("好");
    detail->tapBegin();
    finishAnimations();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(bar->frame(), (Rect { 0, 603, 375, 50 }));
    EXPECT_EQ(bar->emotionBtn()->tag(), 0);
}

// A bar taller than one line must not disappear when editing ends, or the unsent text would be out
// of sight. It keeps its bottom edge at 667 - 216 - 64 = 387 while growing, so at height 82 its
// top is at 305.
TEST_F(OlderHomeworkCommentBarTest, ATextOfManyLinesStaysDockedAboveTheBottomWhenTheKeyboardGoes)
{
    scriptDetail(2002, { olderAnswer(41) });
    auto detail = open();
    auto bar = detail->inputTextView();
    auto text = bar->textView();
    detail->commentAction(1);
    text->insertText("一\n二\n三\n四\n五\n六");
    finishAnimations();
    ASSERT_GE(text->contentSize().height, 81);
    const Rect editing = bar->frame();
    EXPECT_EQ(editing.height(), 82);
    EXPECT_DOUBLE_EQ(editing.maxY(), 667 - 216 - 64) << "the bar grows upward from the keyboard";

    text->resignFirstResponder();
    finishAnimations();
    // The docked bar ends at 603, the line where a resting bar begins: its top is 603 - 82 = 521.
    // The text view is 15 lower than the bar, 67 in 82, just as it is 35 in 50 at rest.
    EXPECT_EQ(bar->frame(), (Rect { 0, 603 - 82, 375, 82 }));
    EXPECT_EQ(text->frame().width(), HomeworkDetailViewController::kRestingTextViewWidth);
    EXPECT_EQ(text->frame().height(), 67);
    EXPECT_EQ(bar->placeHolderLabel()->text(), "");

    // Emptied, it goes back below the screen with a one-line text view and the hint.
    text->setText("");
    // Showing and hiding the keyboard once more takes the bar through its going-down path with the
    // text now empty.
    Keyboard::shared().show();
    Keyboard::shared().hide();
    finishAnimations();
    EXPECT_EQ(bar->frame(), (Rect { 0, 603, 375, 50 }));
    EXPECT_EQ(text->frame().size, (Size { HomeworkDetailViewController::kRestingTextViewWidth, 35 }));
    EXPECT_EQ(bar->placeHolderLabel()->text(), HomeworkDetailViewController::kHint);
}

// An emotion is several characters in the text but one thing to the user, so it must go in at the
// caret and be removed in one step.
TEST_F(OlderHomeworkCommentBarTest, EmotionsGoInAtTheCursorAndComeOutWhole)
{
    scriptDetail(2002, { olderAnswer(41) });
    auto detail = open();
    auto bar = detail->inputTextView();
    auto text = bar->textView();
    detail->commentAction(1);
    text->insertText("ab");
    text->setSelectedRange({ 1, 0 });
    EXPECT_EQ(detail->cursorLocation(), 1);
    bar->emotionBtn()->tap();
    finishAnimations();
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel && panel->delegate());

    panel->delegate()->selectEmotionName("[微笑]");
    EXPECT_EQ(text->text(), "a[微笑]b");
    EXPECT_EQ(bar->placeHolderLabel()->text(), "");
    // Deleting works from the end of the text, not from the place of the last insertion: first "b"
    // goes, then the whole "[微笑]", then "a", which empties the view and brings the hint back.
    panel->delegate()->deleteEmotion();
    EXPECT_EQ(text->text(), "a[微笑]");
    panel->delegate()->deleteEmotion();
    panel->delegate()->deleteEmotion();
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(bar->placeHolderLabel()->text(), HomeworkDetailViewController::kHint);

    // A caret at the end appends; a text over 500 keeps its first 499 characters.
    struct Case {
        std::string before;
        long long cursor;
        std::string after;
        bool toast;
    };
    const std::vector<Case> cases {
        { "好", 1, "好[微笑]", false },
        { std::string(496, 'x'), 496, std::string(496, 'x') + "[微笑]", false },
        { std::string(497, 'x'), 0, "[微笑]" + std::string(495, 'x'), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.size());
        env.toasts.clear();
        text->setText(c.before);
        text->setSelectedRange({ static_cast<std::size_t>(c.cursor), 0 });
        detail->textViewDidChangeSelection(*text);
        ASSERT_EQ(detail->cursorLocation(), c.cursor);
        detail->selectEmotionName("[微笑]");
        EXPECT_EQ(text->text(), c.after);
        EXPECT_EQ(env.toasts, c.toast ? std::vector<std::string> { "评论内容最多输入500字" } : std::vector<std::string> {});
    }
}

class OlderHomeworkFormTest : public NoticeFixture {
protected:
    // Stands in for the screen that opened the form and records each refresh it is told of. An
    // empty list therefore means the form reported no success.
    struct Opener : PublishRefreshDelegate {
        void refreshContentList(const Json& dic) override { told.push_back(dic); }
        std::vector<Json> told;
    };
};

// Four ways to open the form lead to four targets. Both modify modes use the same initWithObj,
// with a homework or an answer record and the matching user type, and must still reach different
// targets.
TEST_F(OlderHomeworkFormTest, EachModeSendsItsOneMultipartPost)
{
    struct Case {
        const char* name;
        int userType;
        std::function<std::shared_ptr<SubmitHomeworkViewController>()> make;
        const char* target;
        std::string title;
        std::string content;
        // A subset: fields sent beyond these do not fail the test.
        Json expected; // fields of the "msg" part
    };
    const Json answerRecord = { { "feedbackId", 41 }, { "content", "旧答案" }, { "urls", "" } };
    const Json homeworkRecord = { { "id", 7001 }, { "title", "旧标题" }, { "content", "旧内容" }, { "urls", "" } };
    const std::vector<Case> cases {
        { "publish", 1, [] { return SubmitHomeworkViewController::initWithTitle("", Json(0)); }, "homework.do?save", "画树", "用蜡笔",
            { { "classId", 5 }, { "title", "画树" }, { "content", "用蜡笔" }, { "publishId", kTeacherId }, { "teacherName", "王老师" } } },
        { "answer", 0, [] { return SubmitHomeworkViewController::initWithId(Json(7001)); }, "homework.do?saveFeedback", "画好了", "",
            { { "memberId", 31 }, { "homeworkId", "7001" }, { "title", "画好了" }, { "content", "画好了" }, { "babyName", "小明" } } },
        { "modify a homework", 1, [homeworkRecord] { return SubmitHomeworkViewController::initWithObj(homeworkRecord); }, "homework.do?update",
            "新标题", "新内容", { { "homeworkId", "7001" }, { "title", "新标题" }, { "content", "新内容" }, { "isDelete", 0 } } },
        { "modify an answer", 0, [answerRecord] { return SubmitHomeworkViewController::initWithObj(answerRecord); },
            "homework.do?updateFeedback", "新答案", "", { { "id", "41" }, { "content", "新答案" }, { "isDelete", 0 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.userType == 1 ? kTeacherId : 3003, c.userType, "");
        UserInfo::sharedUserInfo()->babyId = 31;
        server.clearRequests();
        server.answer("POST", c.target, Answer::envelope({ { "result", 0 } }));
        auto opener = std::make_shared<Opener>();
        auto form = c.make();
        form->delegate = opener;
        // A plain screen lies underneath, so the form is pushed as it is in use and has a screen
        // to return to after sending.
        show(std::make_shared<ViewController>());
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        if (std::string(c.name) == "modify an answer") {
            // The old answer is in the one answer input.
            EXPECT_EQ(form->textViewTitle->text(), "旧答案");
            ViewRenderer::writePng(*window, test::drawingPath("oldnotice/older-answer-form.png"), 2);
        }
        form->textViewTitle->setText(c.title);
        form->textViewContent->setText(c.content);
        form->sendBtnClick();
        ASSERT_TRUE(waitForRequests("POST", c.target, 1));
        auto request = server.requestsTo("POST", c.target)[0];
        auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
        ASSERT_FALSE(parts.empty());
        // The first part holds the "msg" JSON, so its place in the request matters here.
        Json msg = Json::parse(parts[0].payload);
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(msg[key], value) << key;
        ASSERT_TRUE(waitFor([&] { return !opener->told.empty(); }));
        EXPECT_EQ(json::description(opener->told[0], "title"), c.title);
        EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "发布成功"), env.toasts.end());
    }
}

// The limit that triggers a cut and the length kept are not the same number. A title may have 30
// characters, but 31 are cut to 29; an answer may have 5000, but 5001 are cut to 4999. A
// homework's content is cut from 5000 on.
TEST_F(OlderHomeworkFormTest, TitlesKeep29CharactersAndAnswersAndContents4999)
{
    struct Case {
        const char* name;
        // An answer is typed into the title view but follows the content limit, so the mode and
        // the field are chosen separately.
        bool answer;
        bool titleField;
        std::size_t typed;
        std::size_t kept;
        const char* toast;
    };
    const std::vector<Case> cases {
        { "a homework title at 30", false, true, 30, 30, nullptr },
        { "a homework title at 31", false, true, 31, 29, SubmitHomeworkViewController::kTitleLimitToast },
        { "a homework content at 4999", false, false, 4999, 4999, nullptr },
        { "a homework content at 5000", false, false, 5000, 4999, SubmitHomeworkViewController::kContentLimitToast },
        { "an answer at 5000", true, true, 5000, 5000, nullptr },
        { "an answer at 5001", true, true, 5001, 4999, SubmitHomeworkViewController::kContentLimitToast },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.answer ? 3003 : kTeacherId, c.answer ? 0 : 1, "");
        auto form = c.answer ? SubmitHomeworkViewController::initWithId(Json(7001)) : SubmitHomeworkViewController::initWithTitle("", Json(0));
        show(form);
        env.runUntilIdle();
        env.toasts.clear();
        auto& field = c.titleField ? form->textViewTitle : form->textViewContent;
        field->setText(std::string(c.typed, 'x'));
        // The change callback is called directly so that the length check runs on the text just
        // set.
        form->textViewDidChange(*field);
        EXPECT_EQ(utf16Length(field->text()), c.kept);
        if (c.toast) {
            EXPECT_EQ(env.toasts, (std::vector<std::string> { c.toast }));
        } else {
            EXPECT_TRUE(env.toasts.empty());
        }
    }
}


// Whatever the failure, the typed text must survive, the opener must hear nothing and no success
// toast may appear. Result 5 has a message of its own; other refusals and a lost connection share
// the general one.
TEST_F(OlderHomeworkFormTest, AFailedSendKeepsTheFormAndSaysWhy)
{
    struct Case {
        const char* name;
        Answer answer;
        const char* toast;
    };
    const std::vector<Case> cases {
        { "refused", Answer::envelope({ { "result", 9 } }), "发布失败，请稍后重试" },
        { "signed in elsewhere", Answer::envelope({ { "result", 5 } }), "此账号已在其他手机登录，请退出重新登录！" },
        { "transport failure", dropped(), "发布失败，请稍后重试" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(3003, 0, "");
        UserInfo::sharedUserInfo()->babyId = 31;
        server.clearRequests();
        server.answer("POST", "homework.do?saveFeedback", c.answer);
        auto opener = std::make_shared<Opener>();
        auto form = SubmitHomeworkViewController::initWithId(Json(7001));
        form->delegate = opener;
        show(std::make_shared<ViewController>());
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        env.toasts.clear();
        form->textViewTitle->setText("画好了");
        form->sendBtnClick();
        // Checked right after the tap, before the test waits for the request; once sending has
        // ended, the box must be gone again.
        EXPECT_TRUE(form->activityView->superview()) << "the waiting box shows";
        ASSERT_TRUE(waitForRequests("POST", "homework.do?saveFeedback", 1));
        ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
        EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), c.toast), env.toasts.end());
        EXPECT_EQ(std::find(env.toasts.begin(), env.toasts.end(), "发布成功"), env.toasts.end());
        EXPECT_FALSE(form->activityView->superview());
        EXPECT_TRUE(opener->told.empty());
        EXPECT_EQ(navigation->topViewController(), form) << "the form stays for another try";
        EXPECT_EQ(form->textViewTitle->text(), "画好了");
    }
}

}
}
