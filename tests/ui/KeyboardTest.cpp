/*
 * Records the keyboard's show and hide notifications while text inputs gain and lose focus, and
 * while the keyboard is driven directly. A log subscribes when it is constructed, so it has to
 * exist before the action under test. The tests then step the environment's clock and compare what
 * was collected.
 */
#include "UiTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

class KeyboardLog {
public:
    KeyboardLog()
    {
        // The four observers append to the same three lists, so one index describes one
        // notification in all of them.
        for (auto* name : { &Keyboard::WillShowNotification, &Keyboard::DidShowNotification, &Keyboard::WillHideNotification, &Keyboard::DidHideNotification }) {
            m_tokens.push_back(NotificationCenter::defaultCenter().addObserver(*name, [this](const Notification& n) {
                names.push_back(n.name);
                endFrames.push_back(Keyboard::endFrame(n));
                durations.push_back(Keyboard::animationDuration(n));
            }));
        }
    }
    std::vector<std::string> names;
    std::vector<Rect> endFrames;
    std::vector<double> durations;

private:
    // Held as long as the log, whose observers write through its this pointer.
    std::vector<ObserverToken> m_tokens;
};

TEST(Keyboard, ShowsWithTheFirstTextInputAndHidesWithTheLast)
{
    UiEnvironment env;
    Screen::main().setSize({ 320, 568 });
    auto window = env.showWindow();
    auto field = std::make_shared<TextField>(Rect { 0, 0, 100, 30 });
    auto other = std::make_shared<TextView>(Rect { 0, 40, 100, 30 });
    window->addSubview(field);
    window->addSubview(other);
    KeyboardLog log;

    field->becomeFirstResponder();
    EXPECT_EQ(log.names, (std::vector<std::string> { Keyboard::WillShowNotification }));
    // The showing animation takes 250 ms: at 249 the did-show is still due, and one more
    // millisecond brings it.
    env.advanceBy(milliseconds(249));
    EXPECT_EQ(log.names.size(), 1u);
    env.advanceBy(milliseconds(1));
    EXPECT_EQ(log.names.back(), Keyboard::DidShowNotification);
    // The keyboard stands on the bottom edge: 568 - 216 = 352.
    EXPECT_EQ(log.endFrames[0], (Rect { 0, 352, 320, 216 }));
    EXPECT_EQ(log.durations[0], 0.25);

    other->becomeFirstResponder();  // passes from one input to another: the keyboard stays
    env.advanceBy(seconds(1));
    EXPECT_EQ(log.names.size(), 2u);
    EXPECT_TRUE(Keyboard::shared().isVisible());

    window->endEditing(true);
    env.advanceBy(seconds(1));
    EXPECT_EQ(log.names, (std::vector<std::string> { Keyboard::WillShowNotification, Keyboard::DidShowNotification,
                             Keyboard::WillHideNotification, Keyboard::DidHideNotification }));
    // Index 2 is the will-hide, after the pair for showing. Its end frame starts at 568, just
    // below the screen.
    EXPECT_EQ(log.endFrames[2], (Rect { 0, 568, 320, 216 }));
}

TEST(Keyboard, TestsCanDriveItDirectly)
{
    UiEnvironment env;
    KeyboardLog log;
    Keyboard::shared().setHeight(253);
    Keyboard::shared().show();
    // A second show while the keyboard is up posts nothing more.
    Keyboard::shared().show();
    env.runUntilIdle();
    EXPECT_EQ(log.names, (std::vector<std::string> { Keyboard::WillShowNotification }));
    // The new height is measured from the bottom of the environment's own screen size: 667 - 253 =
    // 414.
    EXPECT_EQ(Keyboard::shared().frame(), (Rect { 0, 414, 375, 253 }));
    Keyboard::shared().hide();
    EXPECT_EQ(log.names.back(), Keyboard::WillHideNotification);
    // A notification that carries no frame gives an empty one.
    EXPECT_EQ(Keyboard::endFrame(Notification {}), Rect {});
}

}
}
