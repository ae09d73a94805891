/*
 * Exercises a chat input bar inside a simulated window: its layout, growth with text, sending and
 * deleting, the panels under it and hold-to-talk recording. A shared fixture docks the bar at the
 * bottom of a 375 by 667 area, and recording delegates log what the bar and its panel report.
 * Tests act on the bar through direct calls, control events or window touches, then compare view
 * state with the logged callbacks. Keyboard state is shared by the process, so the fixture resets
 * it around each test, and timed behaviour advances when a test moves the environment's clock.
 */
#include "tests/chat/ChatTestSupport.h"

#include "chat/ChatStrings.h"
#include "chat/conversation/input/ChatBarMoreView.h"
#include "chat/conversation/input/ChatMessageToolBar.h"
#include "chat/conversation/input/ChatRecordView.h"
#include "chat/conversation/input/Emoji.h"
#include "chat/conversation/input/MessageTextView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

namespace vorlo {
namespace {

using test::ScreenEnvironment;

// One object serves as delegate of both the bar and the more panel, so their callbacks land in a
// single ordered log. Texts and heights have their own lists, which lets a test compare the whole
// of calls without sent texts or height changes mixed in.
struct BarRecorder : ChatMessageToolBarDelegate, ChatBarMoreViewDelegate {
    std::vector<std::string> calls;
    std::vector<std::string> texts;
    std::vector<double> heights;
    void inputTextViewWillBeginEditing(MessageTextView&) override { calls.push_back("willBegin"); }
    void didSendText(const std::string& text) override { texts.push_back(text); }
    void didStyleChangeToRecord(bool record) override { calls.push_back(record ? "talk" : "type"); }
    void didStartRecordingVoiceAction(View&) override { calls.push_back("start"); }
    void didCancelRecordingVoiceAction(View&) override { calls.push_back("cancel"); }
    void didFinishRecoingVoiceAction(View&) override { calls.push_back("finish"); }
    void didDragOutsideAction(View&) override { calls.push_back("out"); }
    void didDragInsideAction(View&) override { calls.push_back("in"); }
    void didChangeFrameToHeight(double height) override { heights.push_back(height); }
    void moreViewPhotoAction(ChatBarMoreView&) override { calls.push_back("photo"); }
    void moreViewTakePicAction(ChatBarMoreView&) override { calls.push_back("camera"); }
};

class ChatToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keyboard is a shared object, so one left up by an earlier test would change the
        // bar's height here.
        Keyboard::shared().reset();
        controller = std::make_shared<ViewController>();
        window = env.showWindow(controller);
        auto view = controller->view();
        // The top is 667 - 46 = 621, so the bar's bottom edge rests at 667. Later checks on maxY
        // rely on that edge staying put while the bar grows.
        bar = std::make_shared<ChatMessageToolBar>(Rect { 0, 667 - 46, 375, 46 });
        bar->setDelegate(recorder);
        auto more = std::make_shared<ChatBarMoreView>(Rect { 0, 46, 375, 80 }, ChatBarMoreView::ChatOneToOne);
        more->setDelegate(recorder);
        bar->setMoreView(more);
        view->addSubview(bar);
    }
    void TearDown() override { Keyboard::shared().reset(); }

    MessageTextView& field() { return *bar->inputTextView(); }
    // Replaces the whole text and then reports the change to the bar explicitly, since
    // textViewDidChange is the call under test for resizing.
    void type(const std::string& text)
    {
        field().setText(text);
        bar->textViewDidChange(field());
    }
    // Fires the action straight at the button, with no hit testing, so position and visibility
    // play no part.
    void tap(const std::shared_ptr<Button>& button) { button->sendActions(ControlEvent::TouchUpInside); }

    ScreenEnvironment env;
    std::shared_ptr<ViewController> controller;
    std::shared_ptr<Window> window;
    std::shared_ptr<ChatMessageToolBar> bar;
    std::shared_ptr<BarRecorder> recorder { std::make_shared<BarRecorder>() };
};

TEST_F(ChatToolBarTest, StripAndButtonsAsLaidOut)
{
    EXPECT_EQ(ChatMessageToolBar::defaultHeight(), 46);
    EXPECT_EQ(bar->styleChangeButton()->frame(), (Rect { 8, 5, 36, 36 }));
    // Both buttons are 36 wide: this one spans 331 to 367, leaving 8 at the right edge, and the
    // face button ends at 323, 8 before it. The field runs from 50 to 277.
    EXPECT_EQ(bar->moreButton()->frame(), (Rect { 375 - 44, 5, 36, 36 }));
    EXPECT_EQ(bar->faceButton()->frame(), (Rect { 375 - 88, 5, 36, 36 }));
    EXPECT_EQ(field().frame(), (Rect { 50, 5, 375 - 148, 36 }));
    // The two share a frame because they stand in for each other: the talk button is hidden while
    // the field is shown, and the reverse in talk mode.
    EXPECT_EQ(bar->recordButton()->frame(), field().frame());
    EXPECT_TRUE(bar->recordButton()->isHidden());
    EXPECT_EQ(field().placeHolder(), chatString("message.toolBar.inputPlaceHolder"));
    // Never lower than the strip.
    auto low = std::make_shared<ChatMessageToolBar>(Rect { 0, 0, 320, 20 });
    EXPECT_EQ(low->frame().height(), 46);
    // The minimum applies to later frame changes as well as to construction.
    low->setFrame({ 0, 0, 320, 10 });
    EXPECT_EQ(low->frame().height(), 46);
    ViewRenderer::writePng(*window, test::drawingPath("chat/toolbar.png"), 2);
}

TEST_F(ChatToolBarTest, FieldGrowsWithItsTextUpTo200)
{
    type("one line");
    EXPECT_EQ(bar->frame(), (Rect { 0, 621, 375, 46 }));
    // Text that still fits one line must not report a height, as nothing has changed.
    EXPECT_TRUE(recorder->heights.empty());
    std::string lines = "1";
    double lastHeight = 46;
    for (int i = 2; i <= 30; ++i) {
        lines += "\n" + std::to_string(i);
        type(lines);
        // The field's height is held between 36 and 200, and the strip adds 5 above and 5 below.
        // Thirty lines reach the limit, giving 200 + 10 = 210.
        double content = std::clamp(field().fittingHeight(), 36.0, 200.0);
        EXPECT_EQ(bar->frame().height(), content + 10) << i;
        // Growth goes upwards: at 210 high the top has moved from 621 to 457.
        EXPECT_EQ(bar->frame().maxY(), 667);
        // Equal heights are allowed, because once the limit is reached further lines leave the bar
        // as it is.
        EXPECT_GE(bar->frame().height(), lastHeight);
        lastHeight = bar->frame().height();
    }
    EXPECT_EQ(bar->frame().height(), 210);
    EXPECT_EQ(bar->toolbarView()->frame().height(), 210);
    EXPECT_EQ(recorder->heights.back(), 210);

    // A limit above 200 is cut to 200, while a lower one is taken as given.
    bar->setMaxTextInputViewHeight(300);
    EXPECT_EQ(bar->maxTextInputViewHeight(), 200);
    bar->setMaxTextInputViewHeight(100);
    EXPECT_EQ(bar->maxTextInputViewHeight(), 100);
}

TEST_F(ChatToolBarTest, LineFeedSendsAndIsNeverInserted)
{
    EXPECT_FALSE(field().isReturnKeyEnabled());
    field().becomeFirstResponder();
    field().insertText("你好");
    EXPECT_TRUE(field().isReturnKeyEnabled());
    field().tapReturnKey();
    EXPECT_EQ(recorder->texts, std::vector<std::string> { "你好" });
    EXPECT_EQ(field().text(), "");
    // Sending empties the field but leaves the keyboard up, so the frame is the one-line strip
    // plus the keyboard's height.
    EXPECT_EQ(bar->frame().height(), 46 + Keyboard::shared().height());
    // A line feed alone is not inserted either.
    field().tapReturnKey();
    EXPECT_EQ(field().text(), "");
}

TEST_F(ChatToolBarTest, DeleteRemovesWholeCharacters)
{
    std::string smile = Emoji::emojiWithCode(0x1F603);
    std::string grinning = Emoji::emojiWithCode(0x1F600); // not one of the faces
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] {
        { "ab" + smile, "ab" },
        { "ab", "a" },
        { "", "" },
        { "a" + grinning, "a" },
        { grinning, "" },
        { "好", "" },
    };
    for (const Case& c : cases) {
        type(c.before);
        // No face together with true means delete; a face with false appends it. The emoji take
        // four bytes each in UTF-8 and 好 takes three, so removing a single byte would leave broken
        // text. An empty field stays empty.
        bar->selectedFacialView(std::nullopt, true);
        EXPECT_EQ(field().text(), c.after) << c.before;
    }
}

TEST_F(ChatToolBarTest, FacesAreAppendedAtTheEndAndSendIsOffWhenEmpty)
{
    type("ab");
    // Puts the caret between the two letters, to show that the face goes to the end and not to the
    // caret.
    field().setSelectedRange({ 1, 0 });
    std::string wink = Emoji::emojiWithCode(0x1F609);
    bar->selectedFacialView(wink, false);
    EXPECT_EQ(field().text(), "ab" + wink);
    bar->sendFace();
    EXPECT_EQ(recorder->texts, std::vector<std::string> { "ab" + wink });
    // The first send emptied the field, so this one has nothing to deliver and the count stays at
    // one.
    bar->sendFace();
    EXPECT_EQ(recorder->texts.size(), 1u);
}

TEST_F(ChatToolBarTest, TalkModeDiscardsTheTextAndTheButtonsToggle)
{
    // Three lines make the bar taller than 46, so that the return to one line can be seen after
    // the switch.
    type("1\n2\n3");
    ASSERT_GT(bar->frame().height(), 46);
    tap(bar->styleChangeButton());
    env.advanceBy(seconds(0.3));
    EXPECT_EQ(field().text(), "");
    EXPECT_EQ(bar->frame().height(), 46);
    EXPECT_FALSE(bar->recordButton()->isHidden());
    EXPECT_TRUE(field().isHidden());
    EXPECT_EQ(recorder->calls.back(), "talk");
    tap(bar->styleChangeButton());
    env.advanceBy(seconds(0.3));
    EXPECT_TRUE(bar->recordButton()->isHidden());
    EXPECT_TRUE(field().isFirstResponder());

    // The more panel: 150 for a one-to-one chat, under the strip.
    tap(bar->moreButton());
    EXPECT_TRUE(bar->moreButton()->isSelected());
    EXPECT_EQ(bar->activityButtomView(), bar->moreView());
    // The panel's height is added to the strip. The fixture asked for 80, but the one-to-one type
    // sets its own height.
    EXPECT_EQ(bar->frame().height(), 46 + 150);
    EXPECT_EQ(bar->moreView()->frame().y(), 46);
    tap(std::static_pointer_cast<ChatBarMoreView>(bar->moreView())->photoButton());
    EXPECT_EQ(recorder->calls.back(), "photo");
    // The face button replaces the panel.
    tap(bar->faceButton());
    EXPECT_FALSE(bar->moreButton()->isSelected());
    EXPECT_EQ(bar->activityButtomView(), bar->faceView());
    // Panels replace one another and do not stack: the result is 46 + 200, without the earlier
    // 150.
    EXPECT_EQ(bar->frame().height(), 46 + 200);
    // Tapped again: the keyboard comes up from below and takes the panel's place.
    tap(bar->faceButton());
    EXPECT_EQ(bar->activityButtomView(), nullptr);
    EXPECT_EQ(bar->frame().height(), 46 + Keyboard::shared().height());
    EXPECT_EQ(bar->frame().maxY(), 667);
    // The keyboard going away.
    bar->endEditing(true);
    EXPECT_EQ(bar->frame().height(), 46);
    EXPECT_FALSE(bar->isShowButtomView());

    auto group = std::make_shared<ChatBarMoreView>(Rect { 0, 46, 320, 100 }, ChatBarMoreView::ChatGroup);
    EXPECT_EQ(group->frame().height(), 80);
    // A type that is neither of the two known ones keeps the height it was given, whereas the
    // group type turned the same 100 into 80.
    EXPECT_EQ(std::make_shared<ChatBarMoreView>(Rect { 0, 46, 320, 100 }, 5)->frame().height(), 100);
    EXPECT_EQ(group->photoButton()->frame(), (Rect { 16, 10, 60, 60 }));
    // The second button starts at 16 + 60 + 16 = 92, one margin after the first.
    EXPECT_EQ(group->takePicButton()->frame(), (Rect { 92, 10, 60, 60 }));
}

TEST_F(ChatToolBarTest, HoldToTalk)
{
    tap(bar->styleChangeButton());
    auto& talk = *bar->recordButton();
    auto record = std::dynamic_pointer_cast<ChatRecordView>(bar->recordView());
    ASSERT_TRUE(record);
    // The test puts the record view on screen itself, and the bar takes it off when the press
    // ends. It therefore has to be added again before each further press.
    controller->view()->addSubview(record);
    talk.sendActions(ControlEvent::TouchDown);
    EXPECT_TRUE(record->isTimerRunning());
    // The label follows the finger: one text while it is on the button, another once it has left,
    // and the first again on return. The timer keeps running throughout.
    EXPECT_EQ(record->textLabel()->text(), chatString("message.toolBar.record.upCancel"));
    talk.sendActions(ControlEvent::TouchDragExit);
    EXPECT_EQ(record->textLabel()->text(), chatString("message.toolBar.record.loosenCancel"));
    talk.sendActions(ControlEvent::TouchDragEnter);
    EXPECT_EQ(record->textLabel()->text(), chatString("message.toolBar.record.upCancel"));
    EXPECT_TRUE(record->isTimerRunning());
    talk.sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(record->isTimerRunning());
    EXPECT_FALSE(record->superview());
    // Released outside: cancelled.
    controller->view()->addSubview(record);
    talk.sendActions(ControlEvent::TouchDown);
    talk.sendActions(ControlEvent::TouchDragExit);
    talk.sendActions(ControlEvent::TouchUpOutside);
    EXPECT_FALSE(record->superview());
    // Compares the full log, so an extra or misplaced callback fails too. The first press ends in
    // finish because the finger came back, the second in cancel because it did not.
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "talk", "start", "out", "in", "finish", "start", "out", "cancel" }));
    // Interrupted: stopped and removed without telling the delegate.
    controller->view()->addSubview(record);
    talk.sendActions(ControlEvent::TouchDown);
    bar->cancelTouchRecord();
    EXPECT_FALSE(record->isTimerRunning());
    EXPECT_FALSE(record->superview());
    EXPECT_EQ(recorder->calls.back(), "start");
}

// The recorder's stand-in: a recording starts and ends with the tool bar's calls, timed on the clock.
struct ClockRecorder : BarRecorder {
    // Empty when no recording is running, so a finish without a start adds no duration.
    std::optional<Duration> started;
    std::vector<double> recorded;
    int cancelled { 0 };
    void didStartRecordingVoiceAction(View& view) override
    {
        BarRecorder::didStartRecordingVoiceAction(view);
        started = Clock::current().now();
    }
    void didFinishRecoingVoiceAction(View& view) override
    {
        BarRecorder::didFinishRecoingVoiceAction(view);
        // The exchange reads the start time and clears it in one step, so the same start cannot be
        // counted twice.
        if (started)
            recorded.push_back(toSeconds(Clock::current().now() - *std::exchange(started, std::nullopt)));
    }
    void didCancelRecordingVoiceAction(View& view) override
    {
        BarRecorder::didCancelRecordingVoiceAction(view);
        // Forgetting the start drops the recording: a cancelled press leaves no entry in recorded.
        started.reset();
        ++cancelled;
    }
};

// Unlike the direct control events used above, this sends touches through the window, so hit
// testing and drag tracking decide which events the button gets.
TEST_F(ChatToolBarTest, APressOnTheTalkButtonRecordsForAsLongAsItLasts)
{
    auto timed = std::make_shared<ClockRecorder>();
    bar->setDelegate(timed);
    tap(bar->styleChangeButton());
    auto& talk = *bar->recordButton();
    // Touches are given in window coordinates, hence the conversion from the button's own space.
    const Point middle = talk.convertPoint(talk.bounds().center(), nullptr);
    const Point farAbove { middle.x, middle.y - 200 };
    struct Case {
        const char* name;
        double held;
        bool dragsOut;
        bool backIn;
        std::vector<double> recorded;
        int cancelled;
    };
    // Time spent off the button still counts: the last case is 0.75 seconds on it and 0.75 off,
    // recorded as 1.5. Releasing outside gives one cancel and no duration.
    const Case cases[] {
        { "held two seconds", 2, false, false, { 2 }, 0 },
        { "held half a second", 0.5, false, false, { 0.5 }, 0 },
        { "dragged up and released there", 3, true, false, {}, 1 },
        { "dragged up and back before the release", 1.5, true, true, { 1.5 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One delegate serves the whole loop, so its results are cleared before each case.
        timed->recorded.clear();
        timed->cancelled = 0;
        timed->calls.clear();
        EXPECT_EQ(window->touchDown(middle), bar->recordButton());
        auto record = std::dynamic_pointer_cast<ChatRecordView>(bar->recordView());
        ASSERT_TRUE(record);
        EXPECT_TRUE(talk.isHighlighted());
        EXPECT_EQ(talk.currentTitle(), chatString("message.toolBar.record.send"));
        EXPECT_TRUE(record->isTimerRunning());
        // The hold is split in half so that a drag happens midway through the recording.
        env.advanceBy(seconds(c.held / 2));
        if (c.dragsOut) {
            window->touchMove(farAbove);
            EXPECT_EQ(record->textLabel()->text(), chatString("message.toolBar.record.loosenCancel"));
        }
        env.advanceBy(seconds(c.held / 2));
        if (c.backIn)
            window->touchMove(middle);
        // The finger lifts away from the button only if it was dragged out and not brought back.
        Point release = c.dragsOut && !c.backIn ? farAbove : middle;
        window->touchUp(release);
        EXPECT_FALSE(talk.isHighlighted());
        EXPECT_FALSE(record->isTimerRunning());
        EXPECT_EQ(timed->recorded, c.recorded);
        EXPECT_EQ(timed->cancelled, c.cancelled);
    }
}

TEST(ChatRecordLevels, LevelPictures)
{
    // Pictures change every 0.05, and a boundary value belongs to the lower one: 0.05 gives 002,
    // 0.051 gives 003. By the same steps 0.5 is the tenth, giving 011. Zero and below stay at 001,
    // and from just above 0.90 up to 1.0 the last picture, 020, is used.
    const std::pair<double, const char*> cases[] {
        { -0.1, "VoiceSearchFeedback001" }, { 0, "VoiceSearchFeedback001" }, { 0.01, "VoiceSearchFeedback002" },
        { 0.05, "VoiceSearchFeedback002" }, { 0.051, "VoiceSearchFeedback003" }, { 0.5, "VoiceSearchFeedback011" },
        { 0.90, "VoiceSearchFeedback019" }, { 0.901, "VoiceSearchFeedback020" }, { 1.0, "VoiceSearchFeedback020" },
    };
    for (const auto& [level, name] : cases)
        EXPECT_EQ(ChatRecordView::levelImageName(level), name) << level;
}

}
}
