/*
 * Exercises the pieces around typing a comment: the input bar, the keyboard monitor, the label
 * whose text can be copied, and the tap that dismisses the keyboard. Some tests post keyboard
 * notifications by hand to control the height exactly; others focus a real text field and let the
 * simulated keyboard send them. Keyboard, edit menu, pasteboard and monitor are shared by the
 * whole process, so KeyboardEnvironment clears them after a test. Registrations and watches work
 * only as long as the test holds them.
 */
#include "widgets/screens/DismissKeyboard.h"
#include "widgets/screens/VLKeyboard.h"
#include "widgets/text/CopyLabel.h"
#include "widgets/text/InputTextView.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

struct KeyboardEnvironment : ScreenEnvironment {
    using ScreenEnvironment::ScreenEnvironment;
    KeyboardEnvironment() { Keyboard::shared().reset(); }
    ~KeyboardEnvironment()
    {
        // The monitor goes first, so nothing the resets below might set off can reach a callback
        // whose captured locals are already gone. This body runs before the base environment is
        // torn down.
        VLKeyboard::removeMonitor();
        Keyboard::shared().reset();
        EditMenu::shared().hide();
        Pasteboard::general().clear();
    }
};

// A missing image turns into readable text, so a comparison fails with a message instead of
// dereferencing null.
std::string imageName(const std::shared_ptr<Image>& image) { return image ? ImageResources::nameOf(*image) : "(none)"; }

// A keyboard notification as the platform posts it, from `sender`.
void postKeyboard(const std::string& name, double height, const void* sender = nullptr)
{
    // The end frame sits at the bottom of a 375 by 667 screen: a height of 216 gives a top edge at
    // 667 - 216 = 451.
    Json info = {
        { Keyboard::FrameEndUserInfoKey, Keyboard::rectToJson({ 0, 667 - height, 375, height }) },
        { Keyboard::AnimationDurationUserInfoKey, 0.25 },
    };
    NotificationCenter::defaultCenter().post(name, nullptr, info, sender);
}

// What a monitor's callbacks were called with, "show 216" and "hide 216".
struct MonitorLog {
    // The callbacks capture this, so the log must outlive the registration; the tests declare the
    // log first for that reason. The caller has to keep the result, because dropping it ends the
    // callbacks.
    VLKeyboard::Registration add(const std::string& who)
    {
        return VLKeyboard::addMonitorWithShowBack([this, who](std::int64_t h) { calls.push_back(who + " show " + std::to_string(h)); },
            [this, who](std::int64_t h) { calls.push_back(who + " hide " + std::to_string(h)); });
    }
    std::vector<std::string> calls;
};

}

TEST(InputTextView, LaysOutItsViewsAcrossTheScreenWidth)
{
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        ScreenEnvironment env(size);
        const double w = size.width;
        auto made = InputTextView::create({ 0, 0, w, 50 });
        InputTextView& bar = *made;
        EXPECT_EQ(bar.backgroundColor(), Color::whiteColor());
        // Subviews run from back to front, so the placeholder lies over the text view it belongs
        // to.
        const std::vector<std::shared_ptr<View>> order { bar.lineImage(), bar.emotionBtn(), bar.textView(), bar.placeHolderLabel(), bar.sendBtn() };
        EXPECT_EQ(bar.subviews(), order);
        struct Frame {
            std::shared_ptr<View> view;
            Rect frame;
        };
        // Only the widths and the send button follow the screen. At 375 the text view spans 45 to
        // 320 and the button 325 to 370, which leaves gaps of 5 points.
        for (const Frame& f : { Frame { bar.lineImage(), { 0, 0, w, 1 } }, Frame { bar.emotionBtn(), { 8, 10, 30, 30 } },
                 Frame { bar.textView(), { 45, 8, w - 100, 35 } }, Frame { bar.sendBtn(), { w - 50, 8, 45, 34 } },
                 Frame { bar.placeHolderLabel(), { 50, 7, 150, 35 } } })
            EXPECT_EQ(f.view->frame(), f.frame);
    }
}

TEST(InputTextView, LooksAsTheCommentBarShould)
{
    ScreenEnvironment env;
    auto made = InputTextView::create({ 0, 0, 375, 50 });
    InputTextView& bar = *made;
    const Color lightGray = Color::white(2.0 / 3);
    EXPECT_EQ(bar.lineImage()->backgroundColor(), lightGray);
    EXPECT_EQ(imageName(bar.emotionBtn()->imageForState(ControlState::Normal)), "btn-emotion");

    const auto& text = bar.textView();
    EXPECT_EQ(text->backgroundColor(), Color::whiteColor());
    EXPECT_EQ(text->font().fontName(), "Helvetica");
    EXPECT_EQ(text->font().pointSize(), 14);
    EXPECT_EQ(text->returnKeyType(), ReturnKeyType::Send);
    EXPECT_EQ(text->keyboardType(), KeyboardType::Default);
    EXPECT_EQ(text->layer()->cornerRadius(), 6);
    EXPECT_EQ(text->layer()->borderWidth(), 1);
    EXPECT_EQ(text->layer()->borderColor(), lightGray);

    const auto& send = bar.sendBtn();
    EXPECT_EQ(send->titleForState(ControlState::Normal), "发送");
    EXPECT_EQ(send->titleColorForState(ControlState::Normal), Color::whiteColor());
    EXPECT_EQ(imageName(send->backgroundImageForState(ControlState::Normal)), "input-textview-sendbtn-bg");
    EXPECT_EQ(imageName(send->backgroundImageForState(ControlState::Highlighted)), "input-textview-sendbtn-select-bg");
    EXPECT_EQ(imageName(send->backgroundImageForState(ControlState::Selected)), "input-textview-sendbtn-select-bg");

    const auto& placeholder = bar.placeHolderLabel();
    EXPECT_EQ(placeholder->textColor(), lightGray);
    EXPECT_EQ(placeholder->font().pointSize(), 14);
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_EQ(placeholder->backgroundColor(), Color::clear());
    EXPECT_EQ(placeholder->text(), "");
}

TEST(InputTextView, ATapOnThePlaceholderReachesTheTextView)
{
    KeyboardEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto bar = InputTextView::create({ 0, 617, 375, 50 });
    bar->placeHolderLabel()->setText("请输入内容");
    root->view()->addSubview(bar);
    // In the bar's coordinates this is (60, 20), inside both the label (x 50..200) and the text
    // view (x 45..320). The label is in front, so it has to let the touch through.
    auto hit = window->tapAt({ 60, 617 + 20 });   // inside the placeholder label, over the text view
    EXPECT_EQ(hit, bar->textView());
    EXPECT_TRUE(bar->textView()->isEditing());
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST(VLKeyboard, CallbacksGetTheKeyboardHeightAsAWholeNumber)
{
    struct Case {
        double height;
        std::int64_t reported;
    };
    KeyboardEnvironment env;
    MonitorLog log;
    auto registration = log.add("card");
    // The fraction is cut off, not rounded: 253.99 is reported as 253, and 0.4 as 0.
    for (Case c : { Case { 216, 216 }, Case { 216.5, 216 }, Case { 253.99, 253 }, Case { 0.4, 0 } }) {
        SCOPED_TRACE(c.height);
        log.calls.clear();
        postKeyboard(Keyboard::WillShowNotification, c.height);
        postKeyboard(Keyboard::WillHideNotification, c.height, &log);   // from any sender
        EXPECT_EQ(log.calls, (std::vector<std::string> { "card show " + std::to_string(c.reported), "card hide " + std::to_string(c.reported) }));
    }
}

TEST(VLKeyboard, TheRealKeyboardDrivesTheCallbacksInsideItsAnimation)
{
    KeyboardEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto card = std::make_shared<View>(Rect { 0, 200, 375, 100 });
    root->view()->addSubview(card);
    auto field = std::make_shared<TextField>(Rect { 10, 10, 200, 30 });
    card->addSubview(field);
    // Both callbacks use card by reference. The registration is declared after it and so ends
    // before it.
    auto registration = VLKeyboard::addMonitorWithShowBack(
        [&](std::int64_t height) { card->setFrame({ 0, 667 - static_cast<double>(height) - 100, 375, 100 }); },
        [&](std::int64_t) { card->setFrame({ 0, 200, 375, 100 }); });
    field->becomeFirstResponder();
    // The card's top is at 667 - 216 - 100 = 351, so its lower edge, 451, rests exactly on the
    // keyboard.
    EXPECT_EQ(card->frame(), (Rect { 0, 667 - 216 - 100, 375, 100 }));
    EXPECT_FALSE(card->layer()->animationKeys().empty()) << "the change joined an animation";
    field->resignFirstResponder();
    EXPECT_EQ(card->frame(), (Rect { 0, 200, 375, 100 }));
}

TEST(VLKeyboard, TheLastRegistrationGetsTheCallsAndRemoveMonitorStopsThem)
{
    KeyboardEnvironment env;
    MonitorLog log;
    auto first = log.add("first");
    // Replaces the callbacks of the first registration, although that one is still held.
    auto second = log.add("second");
    postKeyboard(Keyboard::WillShowNotification, 216);
    EXPECT_EQ(log.calls, (std::vector<std::string> { "second show 216" })) << "one registration, however often added";

    // Ends monitoring for everyone, even with both registrations still alive.
    VLKeyboard::removeMonitor();
    EXPECT_FALSE(VLKeyboard::isMonitoring());
    log.calls.clear();
    postKeyboard(Keyboard::WillShowNotification, 216);
    postKeyboard(Keyboard::WillHideNotification, 216);
    EXPECT_TRUE(log.calls.empty());

    // Adding after a removal starts the monitoring again.
    auto third = log.add("third");
    postKeyboard(Keyboard::WillHideNotification, 200);
    EXPECT_EQ(log.calls, (std::vector<std::string> { "third hide 200" }));
}

TEST(VLKeyboard, CallbacksGoWithTheirRegistration)
{
    KeyboardEnvironment env;
    MonitorLog log;
    // Held by pointer so that the test can end it at a chosen moment, after a newer one has taken
    // over.
    auto older = std::make_unique<VLKeyboard::Registration>(log.add("older"));
    {
        auto card = log.add("card");
        postKeyboard(Keyboard::WillShowNotification, 216);
    }
    // The card went: its callbacks are not called any more.
    postKeyboard(Keyboard::WillShowNotification, 216);
    // The older registration is still alive here, but it doesn't get its place back when the
    // card's ends: the second notification reaches nobody.
    EXPECT_EQ(log.calls, (std::vector<std::string> { "card show 216" }));

    // An older registration going does not take a newer one's callbacks.
    auto newer = log.add("newer");
    older.reset();
    postKeyboard(Keyboard::WillHideNotification, 216);
    EXPECT_EQ(log.calls.back(), "newer hide 216");
}

TEST(CopyLabel, ATapOffersCopyAloneAndCopyTakesTheWholeText)
{
    KeyboardEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto label = CopyLabel::create({ 20, 100, 200, 30 });
    label->setText("联系电话：010-12345678 😀");
    root->view()->addSubview(label);
    EXPECT_TRUE(label->isUserInteractionEnabled());
    EXPECT_TRUE(label->canBecomeFirstResponder());
    struct Case {
        const char* action;
        bool allowed;
    };
    // Copy is the sole action allowed; the label is not editable, so cut and paste make no sense
    // on it.
    for (Case c : { Case { "copy:", true }, Case { "paste:", false }, Case { "cut:", false }, Case { "select:", false } })
        EXPECT_EQ(label->canPerformAction(c.action), c.allowed) << c.action;

    // The point lies inside the label (x 20..220, y 100..130) and is given in the root view's
    // coordinates, so it is converted for the window first.
    window->tapAt(window->convertPointFrom({ 30, 110 }, root->view().get()));
    EXPECT_TRUE(label->isFirstResponder());
    ASSERT_TRUE(EditMenu::shared().isVisible());
    EXPECT_EQ(EditMenu::shared().itemTitles(), (std::vector<std::string> { "Copy" }));
    // A frame is measured in the superview's coordinates, so the menu's target has to be the
    // superview for this rectangle to point at the label.
    EXPECT_EQ(EditMenu::shared().target(), root->view());
    EXPECT_EQ(EditMenu::shared().targetRect(), label->frame());

    EXPECT_TRUE(EditMenu::shared().choose("Copy"));
    // Stops here if nothing was copied, since the next line dereferences the optional.
    ASSERT_TRUE(Pasteboard::general().string());
    EXPECT_EQ(*Pasteboard::general().string(), "联系电话：010-12345678 😀");
    EXPECT_FALSE(EditMenu::shared().isVisible());
}

TEST(DismissKeyboard, ATapAnywhereWhileTheKeyboardIsUpPutsItDown)
{
    KeyboardEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto field = std::make_shared<TextField>(Rect { 10, 100, 200, 30 });
    root->view()->addSubview(field);
    auto watch = DismissKeyboard::setupForDismissKeyboard(root);
    // Reads watch each time it is called, so it can't be used once the watch has been reset.
    auto attached = [&] {
        const auto& list = root->view()->gestureRecognizers();
        return std::find(list.begin(), list.end(), watch->recognizer()) != list.end();
    };
    EXPECT_FALSE(attached());

    field->becomeFirstResponder();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // The recognizer is on the view only while the keyboard is up, so at other times it takes no
    // part in handling taps.
    EXPECT_TRUE(attached());
    // Well away from the field, which ends at x 210 and y 130.
    window->tapAt({ 300, 400 });
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(attached());

    // The watch goes: the next keyboard leaves the view alone.
    watch.reset();
    field->becomeFirstResponder();
    // Checks the whole list, as there is no watch left to ask for its recognizer.
    EXPECT_TRUE(root->view()->gestureRecognizers().empty());
}
