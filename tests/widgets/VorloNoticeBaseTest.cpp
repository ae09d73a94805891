/*
 * Drives the comment bar of a detail screen the way a user would and compares frames, text, toasts
 * and stored comment times with expected values. Two small subclasses take the place of real
 * screens: one counts sends, the other queues requests that the test answers by hand, so the state
 * between sending and answering can be examined. Most tests build a fresh environment around one
 * of them, type or tap through it, and read the results back from the bar. The keyboard, the
 * emotion panel and the notification center are reached through shared accessors, so tests that
 * outlive a screen reset them or measure against a baseline.
 */
#include "widgets/PlistInfoManager.h"

#include "tests/widgets/CommentScreenTestSupport.h"

#include "core/shell/ToastChannel.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vorlo;
using vorlo::test::CommentScreenEnvironment;

namespace {

// The base as a detail screen without comment times uses it: it only counts the sends.
class CountingScreen : public VorloNoticeBaseViewController {
public:
    void sendBtnClicked() override { ++sends; }
    int sends { 0 };
};

// A detail screen that keeps comment times, as the notice detail does: the rule, then a request
// that the test answers.
class TimedCommentScreen : public VorloNoticeBaseViewController {
public:
    // The base runs first so that its own setup is done before the stored times are loaded. Both
    // the times and the tag must be in place before the first send asks commentIntervalAllows.
    void viewDidLoad() override
    {
        VorloNoticeBaseViewController::viewDidLoad();
        loadCommentTimeDic();
        // The adjacent literals join into "noticeComment1427", the key that the tests look up in
        // the stored property list.
        setCommentTimeTag("noticeComment1" "42" "7");
    }
    // The interval is checked before the text, so a send refused by the rule never reaches the
    // blank text toast. Text that is blank after trimming is turned away before the running flag
    // is set, so it leaves nothing to be answered.
    void sendBtnClicked() override
    {
        if (!commentIntervalAllows())
            return;
        std::string text = trimWhitespaceAndNewlines(inputTextView()->textView()->text());
        if (text.empty()) {
            ToastChannel::show("请输入评论内容");
            return;
        }
        setIsThreadRunning(true);
        // The reply flag is fixed here, at the moment of sending. Changing the mode while the
        // request is in flight does not alter how its answer is treated.
        requests.push_back({ text, submitCommentType() == 1 });
    }
    // The server's answer to the oldest request.
    void answer(bool success)
    {
        // Needs at least one queued request, since front() on an empty vector is undefined. The
        // copy is taken before the erase because a reference would no longer denote this request
        // afterwards.
        Request request = requests.front();
        requests.erase(requests.begin());
        if (success && !request.reply)
            rememberCommentTime();
        // The flag is lowered for failures too, otherwise no later comment could go out. The text
        // is cleared on success alone, so after a failure the same comment can be sent again
        // without retyping.
        setIsThreadRunning(false);
        if (success)
            inputTextView()->textView()->setText({});
    }
    struct Request {
        std::string text;
        bool reply;
    };
    std::vector<Request> requests;
};

using CountingEnvironment = CommentScreenEnvironment<CountingScreen>;
using TimedEnvironment = CommentScreenEnvironment<TimedCommentScreen>;

// Finds a panel entry by its name and returns its index, which the tests hand to tapEmotionKey. A
// missing name records a failure without stopping the test, and the index 0 then keeps the caller
// within the list.
std::size_t entryNamed(const std::string& name)
{
    const Json& entries = *PlistInfoManager::emotionArr();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (json::description(entries[i]["name"]) == name)
            return i;
    ADD_FAILURE() << name << " is not on the panel";
    return 0;
}

// A null image becomes a readable name, so a button without an image shows up as a mismatch rather
// than a null dereference.
std::string imageName(const std::shared_ptr<Image>& image) { return image ? ImageResources::nameOf(*image) : "(none)"; }

// `count` lines of text: each one short, joined by line breaks.
std::string lines(int count)
{
    // One line is there before the loop begins, so a count of 0 would also give one line. The test
    // that wants an empty bar therefore skips the call.
    std::string text = "行";
    for (int i = 1; i < count; ++i)
        text += "\n行";
    return text;
}

// Content heights of 1 to 6 lines in the comment bar's text view fall into the growth bands.
enum class Band { Short, Between, Middle, Tall };
// The edges belong to fixed sides: 49 is still Short, 65 is already Middle and 81 is already Tall.
// Short, Middle and Tall go with bar heights of 50, 66 and 82, while Between leaves the height as
// it was.
Band bandOf(double content)
{
    if (content <= 49)
        return Band::Short;
    if (content < 65)
        return Band::Between;
    return content < 81 ? Band::Middle : Band::Tall;
}

// Used in two ways: compared in order with the tips of a new screen, and searched for the toast of
// a refused comment, where any of the three will do.
const std::vector<std::string> kTips { "亲，您说话太快了，喝杯咖啡再来吧", "亲，多说点什么吧", "亲，休息20秒就能发布啦" };

}

TEST(CommentDetailBase, TheBarRestsOnTheBottomEdgeOfEveryScreen)
{
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        CountingEnvironment env(size);
        // The view begins 64 below the top of the window and the bar is placed in the view's
        // coordinates. At rest its top is therefore height - 64 - 50, which for a height of 568 is
        // 454.
        EXPECT_EQ(env.screen->view()->frame(), (Rect { 0, 64, size.width, size.height - 64 }));
        EXPECT_EQ(env.bar()->frame(), (Rect { 0, size.height - 114, size.width, 50 }));
        EXPECT_EQ(env.bar()->superview(), env.screen->view());
        EXPECT_EQ(env.bar()->placeHolderLabel()->text(), "请输入内容");
        EXPECT_EQ(env.textView()->delegate().get(), static_cast<TextViewDelegate*>(env.screen.get()));
        EXPECT_EQ(env.emotionButton()->tag(), 0);
        EXPECT_EQ(env.screen->maxLengthOfCommentContent(), 500);
        EXPECT_EQ(env.screen->commentTips(), kTips);
        EXPECT_FALSE(env.screen->isThreadRunning());
        env.tapSend();
        EXPECT_EQ(env.screen->sends, 1);
    }
}

TEST(CommentDetailBase, TheBarRidesOnTheKeyboardAndGoesBackToRest)
{
    // The fractional height separates two values: at 216.5 the bar's top is 237.5, but
    // changedTextViewHeight is a whole number and drops the fraction to give 237.
    const double heights[] { 216, 216.5, 253 };
    for (double keyboard : heights) {
        SCOPED_TRACE(keyboard);
        CountingEnvironment env({ 320, 568 });
        Keyboard::shared().setHeight(keyboard);
        // Added after the bar, so this view lies above it. Unless the bar is brought forward when
        // the keyboard opens, the check of the last subview fails.
        auto other = std::make_shared<View>(Rect { 0, 0, 10, 10 });
        env.screen->view()->addSubview(other);
        env.textView()->tap();
        ASSERT_TRUE(Keyboard::shared().isVisible());
        EXPECT_EQ(env.bar()->frame(), (Rect { 0, 568 - keyboard - 64 - 50, 320, 50 }));
        EXPECT_EQ(env.screen->changedTextViewHeight(), static_cast<std::int64_t>(std::trunc(568 - keyboard - 114)));
        EXPECT_EQ(env.screen->view()->subviews().back(), env.bar()) << "brought to the front";

        env.screen->tapBegin();
        EXPECT_FALSE(Keyboard::shared().isVisible());
        EXPECT_EQ(env.bar()->frame(), (Rect { 0, 568 - 114, 320, 50 }));
    }
}

TEST(CommentDetailBase, TheBarGrowsUpwardWithTheTextWhileEditing)
{
    struct Step {
        int lines;
        Band band;
        double bar;
        double textView;
    };
    struct Case {
        double fontSize;   // the bar's 14 pt, and a larger face whose two lines fall between the steps
        std::vector<Step> steps;
    };
    // The steps of a case run in one environment, so each starts from the heights the previous one
    // left. Seven lines after four show that growth stops at 82. At 15 pt two lines occur twice:
    // coming from one line the bar stays at 50, coming from three it stays at 66.
    const Case cases[] {
        { 14, { { 1, Band::Short, 50, 35 }, { 2, Band::Short, 50, 35 }, { 3, Band::Middle, 66, 51 }, { 4, Band::Tall, 82, 67 },
                  { 7, Band::Tall, 82, 67 }, { 3, Band::Middle, 66, 51 }, { 2, Band::Short, 50, 35 } } },
        // Between the steps the bar keeps the height it had, on the way up and on the way down.
        { 15, { { 1, Band::Short, 50, 35 }, { 2, Band::Between, 50, 35 }, { 3, Band::Middle, 66, 51 }, { 5, Band::Tall, 82, 67 },
                  { 3, Band::Middle, 66, 51 }, { 2, Band::Between, 66, 51 }, { 1, Band::Short, 50, 35 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        CountingEnvironment env;
        env.textView()->setFont(*Font::fontWithName("Helvetica", c.fontSize));
        env.type("行");
        // Top edge of the bar at its 50 point height, here 667 - 216 - 114 = 337. A taller bar
        // moves up by the difference: at 66 it starts at 337 + 50 - 66 = 321 and still ends at
        // 387.
        const double base = static_cast<double>(env.screen->changedTextViewHeight());
        ASSERT_EQ(base, 667 - 216 - 114);
        auto lineCount = [&] { return std::count(env.textView()->text().begin(), env.textView()->text().end(), '\n') + 1; };
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.lines);
            while (lineCount() < step.lines)
                env.type("\n行");
            // Each extra line was typed as a line break and one character, so removing it takes
            // two backspaces.
            while (lineCount() > step.lines) {
                env.textView()->deleteBackward();
                env.textView()->deleteBackward();
            }
            // Confirms that the font puts the text in the intended band before the bar is judged.
            // If the font metrics differ, the step stops here instead of failing with misleading
            // frames.
            ASSERT_EQ(bandOf(env.textView()->contentSize().height), step.band) << env.textView()->contentSize().height;
            EXPECT_EQ(env.bar()->frame(), (Rect { 0, base + 50 - step.bar, 375, step.bar })) << "the bottom stays on the keyboard";
            EXPECT_EQ(env.textView()->frame(), (Rect { 45, 8, 275, step.textView }));
        }
    }
}

TEST(CommentDetailBase, AtRestTheBarKeepsTheHeightOfItsText)
{
    struct Case {
        int lines;
        double bar;
        double textView;
    };
    // Closing the keyboard this way keeps the grown height. Three lines on the 736 point screen
    // give a top of 736 - 64 - 66 = 606, so the bottom edge stays at 672, the height of the view.
    for (Case c : { Case { 0, 50, 35 }, Case { 1, 50, 35 }, Case { 3, 66, 51 }, Case { 5, 82, 67 } }) {
        SCOPED_TRACE(c.lines);
        CountingEnvironment env({ 414, 736 });
        env.textView()->tap();
        if (c.lines > 0)
            env.type(lines(c.lines));
        env.textView()->resignFirstResponder();
        EXPECT_FALSE(Keyboard::shared().isVisible());
        EXPECT_EQ(env.bar()->frame(), (Rect { 0, 736 - 64 - c.bar, 414, c.bar }));
        EXPECT_EQ(env.textView()->frame().height(), c.textView);
        EXPECT_EQ(env.bar()->placeHolderLabel()->text(), c.lines == 0 ? "请输入内容" : "");
    }
}

// Lengths are counted in UTF-16 units, where an emoji takes two. With 499 units held, an emoji
// would reach 501; cutting at 500 would leave half of it, so the whole emoji goes and 499 remain.
TEST(CommentDetailBase, TypingPastTheLimitCutsToItWithoutSplittingAPair)
{
    struct Case {
        std::int64_t limit;
        std::string held;
        std::string typed;
        std::size_t length;
        std::string toast;
    };
    const std::string a300(300, 'a');
    const Case cases[] {
        { 500, a300, std::string(400, 'b'), 500, "评论内容最多输入500字" },   // a paste to 700 is let through, then cut
        { 500, std::string(499, 'a'), "c", 500, "" },
        { 500, std::string(499, 'a'), "😀", 499, "评论内容最多输入500字" },    // the limit falls inside the pair
        { 500, std::string(498, 'a'), "😀", 500, "" },
        { 140, std::string(100, 'a'), std::string(50, 'b'), 140, "评论内容最多输入140字" },
        { 140, std::string(139, 'a'), "好😀", 140, "评论内容最多输入140字" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 8) + " limit " + std::to_string(c.limit));
        CountingEnvironment env;
        env.screen->setMaxLengthOfCommentContent(c.limit);
        env.type(c.held);
        // Drops whatever the held text may have caused, so the comparison below sees the toasts of
        // the tested input alone.
        env.toasts.clear();
        // The change itself is accepted even when it goes past the limit; the cut comes
        // afterwards. This differs from the change filter, which refuses the input outright.
        EXPECT_TRUE(env.type(c.typed));
        EXPECT_EQ(utf16Length(env.textView()->text()), c.length);
        // Shows that the cut takes units from the end and leaves the held text alone. The held
        // text is ASCII, so its byte size is also its length in units.
        EXPECT_EQ(env.textView()->text().substr(0, c.held.size()), c.held);
        EXPECT_EQ(env.toasts, c.toast.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.toast });
    }
}

// The filter judges the length before the change, not after it. One more character at 500 passes
// and makes 501, and only the next one is refused. Backspaces pass at any of the tested lengths,
// so a text that is too long can still be shortened.
TEST(CommentDetailBase, TheChangeFilterRefusesTextOnlyFromFiveHundredAndOneUnits)
{
    struct Case {
        std::size_t held;
        std::string typed;   // empty: a backspace
        bool allowed;
    };
    const Case cases[] {
        { 500, "x", true },
        { 501, "x", false },
        { 501, "", true },
        { 650, "你好", false },
        { 650, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " + '" + c.typed + "'");
        CountingEnvironment env;
        env.screen->setMaxLengthOfCommentContent(1000);   // lets the text pass 500 to reach the filter
        // The text goes in as one change to an empty view, so even 650 units get past a filter
        // that looks at the length already there.
        env.type(std::string(c.held, 'a'));
        env.toasts.clear();
        bool changed = c.typed.empty() ? env.textView()->deleteBackward() : env.type(c.typed);
        EXPECT_EQ(changed, c.allowed);
        EXPECT_EQ(env.toasts, c.allowed ? std::vector<std::string> {} : std::vector<std::string> { "最多输入500字！" });
        // A backspace leaves one unit fewer, an accepted input adds its UTF-16 length, and a
        // refused one leaves the held length. For 501 units this means 500 after a backspace and
        // 501 after a refused character.
        std::size_t expected = c.typed.empty() ? c.held - 1 : c.allowed ? c.held + utf16Length(c.typed) : c.held;
        EXPECT_EQ(utf16Length(env.textView()->text()), expected);
    }
}

TEST(CommentDetailBase, TheReturnKeySendsAndPutsTheKeyboardDown)
{
    CountingEnvironment env;
    env.type("你好");
    ASSERT_TRUE(Keyboard::shared().isVisible());
    env.textView()->tapReturnKey();
    EXPECT_EQ(env.screen->sends, 1);
    EXPECT_FALSE(env.textView()->isEditing());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    env.type("\n\n");   // a paste of line breaks is text, not the return key
    EXPECT_EQ(env.screen->sends, 1);
}

TEST(CommentDetailBase, TheEmotionButtonSwapsTheKeyboardForThePanelAndBack)
{
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        CountingEnvironment env(size);
        env.type("ab");
        env.tapEmotionButton();
        EXPECT_EQ(env.emotionButton()->tag(), 1);
        EXPECT_EQ(imageName(env.emotionButton()->imageForState(ControlState::Normal)), "btn-keyboard");
        EXPECT_FALSE(Keyboard::shared().isVisible());
        EXPECT_FALSE(env.textView()->isEditing());
        // With the panel up, the bar's top is the view height less 180 for the panel and 50 for
        // itself. On a screen 568 high that is 274, and its bottom at 324 is where the panel
        // begins.
        const double top = size.height - 64 - 180 - 50;
        EXPECT_EQ(env.bar()->frame(), (Rect { 0, top, size.width, 50 }));
        EXPECT_EQ(env.screen->changedTextViewHeight(), static_cast<std::int64_t>(top));
        // The panel's place is read after its animation has ended, while the bar is expected at
        // its new frame straight after the tap.
        env.finishAnimations();
        auto panel = EmotionWindow::sharedPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->superview(), env.screen->view());
        EXPECT_EQ(panel->frame(), (Rect { 0, size.height - 64 - 180, size.width, 180 }));
        EXPECT_DOUBLE_EQ(env.bar()->frame().maxY(), panel->frame().y()) << "the bar stands on the panel";

        env.tapEmotionButton();
        EXPECT_EQ(env.emotionButton()->tag(), 0);
        EXPECT_EQ(imageName(env.emotionButton()->imageForState(ControlState::Normal)), "btn-emotion");
        EXPECT_TRUE(Keyboard::shared().isVisible());
        EXPECT_EQ(env.bar()->frame(), (Rect { 0, size.height - 216 - 64 - 50, size.width, 50 }));
        // The panel leaves the view tree by the end of its closing animation, so the superview is
        // checked after the animations have run.
        env.finishAnimations();
        EXPECT_FALSE(panel->superview());
    }
}

TEST(CommentDetailBase, TypingWhileThePanelIsUpBringsTheKeyboardBack)
{
    CountingEnvironment env;
    env.tapEmotionButton();
    env.finishAnimations();
    // Tapping into the text must have the same effect as the button: tag and image go back, the
    // panel closes, and the bar moves from the panel's height to the keyboard's.
    env.textView()->tap();
    EXPECT_EQ(env.emotionButton()->tag(), 0);
    EXPECT_EQ(imageName(env.emotionButton()->imageForState(ControlState::Normal)), "btn-emotion");
    env.finishAnimations();
    EXPECT_FALSE(EmotionWindow::sharedPanel()->superview());
    EXPECT_EQ(env.bar()->frame(), (Rect { 0, 667 - 216 - 64 - 50, 375, 50 }));
}

TEST(CommentDetailBase, APickedCodeGoesToTheLastReportedCursor)
{
    struct Case {
        std::string typed;
        // Counted in UTF-16 units, so in "a😀b" the place after the emoji is 3: one for the letter
        // and two for the emoji.
        std::size_t cursor;
        std::vector<std::string> picks;
        std::string result;
    };
    const Case cases[] {
        { "ab", 2, { "[微笑]" }, "ab[微笑]" },
        { "你好世界", 2, { "[微笑]" }, "你好[微笑]世界" },
        { "a😀b", 3, { "[微笑]" }, "a😀[微笑]b" },
        // The cursor does not move with an insertion: each code lands in front of the one before.
        { "ab", 2, { "[微笑]", "[大笑]" }, "ab[大笑][微笑]" },
        { "ab", 0, { "[微笑]", "[大笑]" }, "[大笑][微笑]ab" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        CountingEnvironment env;
        env.type(c.typed);
        // Set before the panel opens, because opening it ends editing. The picks then rely on the
        // position the screen remembered from this report.
        env.textView()->setSelectedRange({ c.cursor, 0 });
        env.tapEmotionButton();
        for (const std::string& code : c.picks)
            env.tapEmotionKey(entryNamed(code));
        EXPECT_EQ(env.textView()->text(), c.result);
        EXPECT_EQ(env.bar()->placeHolderLabel()->text(), "");
    }
}

TEST(CommentDetailBase, WithNoCursorReportedACodeGoesInFront)
{
    CountingEnvironment env;
    // Setting the text from code reports no cursor to the screen, so its position is still 0 and
    // the code lands before the existing text.
    env.textView()->setText("hello");
    env.tapEmotionButton();
    env.tapEmotionKey(entryNamed("[微笑]"));
    EXPECT_EQ(env.screen->cursorLocation(), 0);
    EXPECT_EQ(env.textView()->text(), "[微笑]hello");
}

// The code "[微笑]" is 4 units long, and the cut falls on the end of the combined text, wherever the
// code went in. With 498 units held and the cursor at the end, 502 are cut to 500 and the code
// itself loses two. With 497 held and the cursor at 0, the code stays whole and the last letter
// goes.
TEST(CommentDetailBase, APickedCodeObeysTheLimit)
{
    struct Case {
        std::string typed;
        std::size_t cursor;
        std::string result;
        bool toast;
    };
    const std::string a496(496, 'a');
    const Case cases[] {
        { a496, 496, a496 + "[微笑]", false },                          // exactly 500
        { std::string(498, 'a'), 498, std::string(498, 'a') + "[微", true },
        { std::string(495, 'a') + "😀", 0, "[微笑]" + std::string(495, 'a'), true },   // the cut would split the pair
        { std::string(497, 'a'), 0, "[微笑]" + std::string(496, 'a'), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        CountingEnvironment env;
        env.type(c.typed);
        env.textView()->setSelectedRange({ c.cursor, 0 });
        env.tapEmotionButton();
        env.toasts.clear();
        env.tapEmotionKey(entryNamed("[微笑]"));
        EXPECT_EQ(env.textView()->text(), c.result);
        EXPECT_EQ(env.toasts, c.toast ? std::vector<std::string> { "评论内容最多输入500字" } : std::vector<std::string> {});
    }
}

TEST(CommentDetailBase, ThePanelsDeleteKeyRemovesCodesThenCharacters)
{
    CountingEnvironment env;
    env.type("好[微笑]");
    env.tapEmotionButton();
    // The delete key is an entry of the same list as the codes, so it is found and tapped in the
    // same way.
    const std::size_t deleteKey = entryNamed("[删除]");
    std::vector<std::string> seen;
    for (int press = 0; press < 3; ++press) {
        env.tapEmotionKey(deleteKey);
        seen.push_back(env.textView()->text());
    }
    // The first press takes the whole code, the second the single character, and the third meets
    // an empty text and changes nothing.
    EXPECT_EQ(seen, (std::vector<std::string> { "好", "", "" }));
    EXPECT_EQ(env.bar()->placeHolderLabel()->text(), "请输入内容");
}

TEST(CommentDetailBase, TapBeginClosesEverythingAndLeavesReplyMode)
{
    TimedEnvironment env;
    // A reply button: the row, reply mode, the keyboard.
    env.screen->setSubmitCommentIndex(3);
    env.screen->setSubmitCommentType(1);
    env.textView()->becomeFirstResponder();
    env.type(lines(3));
    env.tapEmotionButton();
    env.screen->tapBegin();
    env.finishAnimations();
    EXPECT_EQ(env.screen->submitCommentType(), 0);
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(EmotionWindow::sharedPanel()->superview());
    EXPECT_EQ(env.emotionButton()->tag(), 0);
    EXPECT_EQ(imageName(env.emotionButton()->imageForState(ControlState::Normal)), "btn-emotion");
    // Three lines would leave a bar of 66 at rest after an ordinary close, but tapBegin sets it
    // back to 50. The text survives this, since the send below still finds something to send.
    EXPECT_EQ(env.bar()->frame(), (Rect { 0, 667 - 114, 375, 50 }));

    env.tapSend();
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(env.screen->requests.size(), 1u);
    EXPECT_FALSE(env.screen->requests[0].reply) << "the next send is a new comment";
}

TEST(CommentDetailBase, NewCommentsOnOneItemAreTwentySecondsApart)
{
    struct Case {
        double after;
        bool accepted;
    };
    for (Case c : { Case { 0, false }, Case { 19, false }, Case { 19.9, false }, Case { 20, true }, Case { 45, true } }) {
        SCOPED_TRACE(c.after);
        TimedEnvironment env;
        // Starting on a whole second makes the stored integer equal to the clock, so the waits of
        // 19.9 and 20 seconds fall exactly on either side of the rule.
        env.clock().setWallTime(1767225600.0);
        env.type("第一条");
        env.tapSend();
        ASSERT_EQ(env.screen->requests.size(), 1u);
        // The time is stored with the successful answer, not with the tap. Answering also empties
        // the queue and the text, so the count further down concerns the second comment alone.
        env.screen->answer(true);

        // Read from the file rather than from the screen, which shows that the time is written out
        // as soon as the answer arrives.
        auto stored = PropertyList::read(VorloNoticeBaseViewController::commentTimePath());
        ASSERT_TRUE(stored);
        EXPECT_EQ(json::integerValue(*stored, "noticeComment1427"), 1767225600);

        env.advanceBy(seconds(c.after));
        env.toasts.clear();
        env.type("第二条");
        env.tapSend();
        EXPECT_EQ(env.screen->requests.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_TRUE(env.toasts.empty());
        } else {
            // Which tip appears is left open, so the test asks for exactly one toast and looks it
            // up in the list.
            ASSERT_EQ(env.toasts.size(), 1u);
            EXPECT_NE(std::find(kTips.begin(), kTips.end(), env.toasts[0]), kTips.end()) << env.toasts[0];
        }
    }
}

TEST(CommentDetailBase, TheRuleHoldsPerItemAndRepliesDoNotStartIt)
{
    TimedEnvironment env;
    env.type("第一条");
    env.tapSend();
    env.screen->answer(true);

    env.screen->setCommentTimeTag("noticeComment1428");   // another notice
    env.type("另一条");
    env.tapSend();
    ASSERT_EQ(env.screen->requests.size(), 1u);
    // Reply mode is switched on while a new comment is in flight. The request keeps the kind it
    // was sent with, so its time must still be stored under the second notice's key.
    env.screen->setSubmitCommentType(1);
    env.screen->answer(true);

    env.screen->setSubmitCommentType(1);                  // a reply on a third notice
    env.screen->setCommentTimeTag("noticeComment1429");
    env.type("回复");
    env.tapSend();
    ASSERT_EQ(env.screen->requests.size(), 1u);
    EXPECT_TRUE(env.screen->requests[0].reply);
    env.screen->answer(true);
    // Back to a new comment on the same notice with no time passed. It is accepted because the
    // answered reply left no entry for this key.
    env.screen->setSubmitCommentType(0);
    env.type("紧跟着的评论");
    env.tapSend();
    EXPECT_EQ(env.screen->requests.size(), 1u) << "the reply stored no time";

    auto stored = PropertyList::read(VorloNoticeBaseViewController::commentTimePath());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->contains("noticeComment1427"));
    EXPECT_TRUE(stored->contains("noticeComment1428"));
    EXPECT_FALSE(stored->contains("noticeComment1429"));
}

TEST(CommentDetailBase, NothingIsSentWhileARequestIsInFlightOrForBlankText)
{
    TimedEnvironment env;
    env.type("   \n ");
    env.tapSend();
    EXPECT_TRUE(env.screen->requests.empty());
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "请输入评论内容" }));

    env.textView()->setText("第一条");
    env.tapSend();
    // The text is still in place and no time has been stored yet, so neither the blank check nor
    // the interval explains why the second tap adds nothing: the running request does.
    env.tapSend();
    EXPECT_EQ(env.screen->requests.size(), 1u);
    env.screen->answer(false);
    EXPECT_FALSE(env.screen->isThreadRunning());
    EXPECT_FALSE(Sandbox::fileExists(VorloNoticeBaseViewController::commentTimePath())) << "a failure stores no time";
    // Sends the text that the failure left in the bar. The failed request has been taken off the
    // queue, so a count of 1 means a new one was made.
    env.tapSend();
    EXPECT_EQ(env.screen->requests.size(), 1u) << "after a failure the next comment may go at once";
}

TEST(CommentDetailBase, CommentTimesAreReadBackWhenTheScreenLoads)
{
    struct Case {
        std::string fileContents;
        bool accepted;
    };
    test::ScreenEnvironment probe;   // a sandbox to learn the time in
    const auto now = static_cast<long long>(probe.clock().secondsSince1970());
    const std::string recent = *PropertyList::toXml(Json { { "noticeComment1427", now - 5 } });
    const std::string old = *PropertyList::toXml(Json { { "noticeComment1427", now - 60 } });
    // Five seconds is inside the pause and sixty is past it. A file that can't be parsed, or none
    // at all, counts as no earlier comment and must not block sending.
    for (const Case& c : { Case { recent, false }, Case { old, true }, Case { "not a property list", true }, Case { "", true } }) {
        SCOPED_TRACE(c.fileContents.substr(0, 20));
        auto path = VorloNoticeBaseViewController::commentTimePath();
        // Empty contents mean that there is no file. It has to be removed explicitly because the
        // rounds share one sandbox and the previous round left its file there.
        if (!c.fileContents.empty())
            ASSERT_TRUE(Sandbox::writeFile(path, c.fileContents));
        else
            Sandbox::removeItem(path);
        // Created after the file is in place, since the times are loaded in viewDidLoad. A screen
        // kept from an earlier round would still hold that round's times.
        auto screen = std::make_shared<TimedCommentScreen>();
        auto window = probe.showWindow(std::make_shared<BaseUINavigationController>(screen));
        screen->inputTextView()->textView()->setText("评论");
        screen->sendBtnClicked();
        EXPECT_EQ(screen->requests.size(), c.accepted ? 1u : 0u);
        // The keyboard is shared and outlives this round's screen, so its state is reset before
        // the next one.
        Keyboard::shared().reset();
    }
}

TEST(CommentDetailBase, AScreenThatGoesTakesItsKeyboardObserversAndPanelDelegateWithIt)
{
    auto& center = NotificationCenter::defaultCenter();
    // Taken before the screen exists, because other observers may be registered with the shared
    // center. The checks compare with these counts instead of with zero.
    const std::size_t showObservers = center.observerCount(Keyboard::WillShowNotification);
    const std::size_t hideObservers = center.observerCount(Keyboard::WillHideNotification);
    std::weak_ptr<ViewController> gone;
    {
        CountingEnvironment env;
        env.tapEmotionButton();
        EXPECT_EQ(center.observerCount(Keyboard::WillShowNotification), showObservers + 1);
        gone = env.screen;
        // The window, the navigation controller and the environment each hold on to the screen,
        // directly or through one another. All have to let go before the weak pointer can expire.
        env.window->setRootViewController(nullptr);
        env.navigation.reset();
        env.screen.reset();
        env.runUntilIdle();
        ASSERT_TRUE(gone.expired()) << "the screen is released";
        EXPECT_EQ(center.observerCount(Keyboard::WillShowNotification), showObservers);
        EXPECT_EQ(center.observerCount(Keyboard::WillHideNotification), hideObservers);
        auto panel = EmotionWindow::sharedPanel();
        ASSERT_TRUE(panel);
        // The shared panel lives longer than the screen, so it must not keep the screen as its
        // delegate.
        EXPECT_FALSE(panel->delegate());
        panel->grids()[0]->tapItemAtIndexPath(IndexPath::forItem(0, 0));   // reaches nobody
        // Opens and closes the keyboard with the screen already gone. Nothing is compared here;
        // the point is that no leftover observer runs on a released object.
        Keyboard::shared().show();
        Keyboard::shared().hide();
        env.finishAnimations();
    }
}
