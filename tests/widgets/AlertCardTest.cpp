/*
 * Checks the alert card from its arrival to its release: it drops in from above, settles in the
 * middle of the front screen over a dimmed backdrop, and turns as it falls out below. Positions
 * and turns take their end values as soon as an animation starts, while a closing card leaves the
 * view tree only when its fall ends after 0.35 seconds. The tests therefore read geometry at once
 * and advance the clock to see removal. ShownCard shows a card on a root screen and logs its
 * callbacks in order.
 */
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VLAlertView.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// A kind of card with its measures. The buttons are 34 high and end 10 above the card's lower
// edge, so their top is the height less 44: 106 for 150 and 126 for 170. The card comes from a
// function so that it is built after the test's environment.
struct CardCase {
    const char* name;
    std::function<std::shared_ptr<PopDialogView>()> make;
    double height;
    double buttonTop;
};

std::vector<CardCase> cardCases()
{
    return {
        { "PopDialogView", [] { return std::make_shared<PopDialogView>("提示", "确定删除吗？", "取消", "确定"); }, 150, 106 },
        { "VLAlertView", [] { return std::make_shared<VLAlertView>("提示", "视频套餐已用完", "取消", "去购买"); }, 170, 126 },
    };
}

// Reads the angle back from the matrix, where a is the cosine and b the sine; the sign tells the
// direction of the turn.
double turnOf(const View& view) { return std::atan2(view.transform().b, view.transform().a); }

// A button gets its colour from a background image, so one pixel stands for the whole. Without an
// image the result is all zeros.
Rgba colourOf(const Button& button)
{
    auto image = button.backgroundImageForState(ControlState::Normal);
    return image ? image->pixelAt(0, 0) : Rgba {};
}

// A card shown on a window whose root screen is `root`, with every callback logged.
struct ShownCard {
    // The size is set before the window and the card are shown, because the card is placed by it.
    // The callbacks capture this, so a ShownCard must stay where it was built. Inside the body the
    // plain name card is the moved-from parameter, hence this->card.
    ShownCard(ScreenEnvironment& env, std::shared_ptr<PopDialogView> card, Size screen = { 320, 568 })
        : card(std::move(card))
    {
        Screen::main().setSize(screen);
        window = env.showWindow(root);
        this->card->leftBlock = [this] { calls.push_back("left"); };
        this->card->rightBlock = [this] { calls.push_back("right"); };
        this->card->dismissBlock = [this] { calls.push_back("dismiss"); };
        this->card->show();
    }

    std::shared_ptr<ViewController> root { std::make_shared<ViewController>() };
    std::shared_ptr<Window> window;
    std::shared_ptr<PopDialogView> card;
    std::vector<std::string> calls;
};

}

TEST(AlertCard, DropsFromAboveTurningAndSettlesInTheMiddle)
{
    for (const CardCase& c : cardCases()) {
        SCOPED_TRACE(c.name);
        ScreenEnvironment env;
        ShownCard shown(env, c.make());
        auto& card = shown.card;
        // The start: above the screen, turned anticlockwise; the animation applies its end at once.
        EXPECT_EQ(card->frame(), Rect(37.5, (568 - c.height) / 2, 245, c.height));
        EXPECT_TRUE(card->transform().isIdentity());
        auto parent = shown.root->view();
        ASSERT_EQ(parent->subviews().size(), 2u);
        EXPECT_EQ(parent->subviews()[0], card->backImageView());
        EXPECT_EQ(parent->subviews()[1], card);
        EXPECT_EQ(card->backImageView()->frame(), parent->bounds());
        EXPECT_DOUBLE_EQ(card->backImageView()->alpha(), 0.45);
        EXPECT_EQ(card->rightBtn()->frame(), Rect(127.5, c.buttonTop, 107, 34));
        EXPECT_EQ(card->leftBtn()->frame(), Rect(10.5, c.buttonTop, 107, 34));
    }
}

TEST(AlertCard, StartsAboveTheScreen)
{
    // Records where the card is as it arrives, before the appear animation moves it.
    struct ProbeCard : PopDialogView {
        using PopDialogView::PopDialogView;
        void willMoveToSuperview(View* parent) override
        {
            // The method also runs with a null parent when the card is removed, which must not
            // overwrite the recorded place.
            if (parent)
                arrival = frame();
            PopDialogView::willMoveToSuperview(parent);
        }
        Rect arrival;
    };
    ScreenEnvironment env;
    auto window = env.showWindow(std::make_shared<ViewController>());
    auto card = std::make_shared<ProbeCard>("提示", "确定吗", "取消", "确定");
    card->show();
    // The card waits 30 points above the screen, at -150 - 30 = -180, already centred across: (375
    // - 245) / 2 = 65.
    EXPECT_EQ(card->arrival, Rect(65, -180, 245, 150));
    EXPECT_EQ(card->frame(), Rect(65, (667 - 150) / 2.0, 245, 150));
}

TEST(AlertCard, OneButtonLayoutAndNoTitle)
{
    ScreenEnvironment env;
    auto card = std::make_shared<PopDialogView>(std::nullopt, "已发送", std::nullopt, "知道了");
    // Without a left title there is no left button, and the right one becomes 160 wide and
    // centred: (245 - 160) / 2 = 42.5.
    EXPECT_EQ(card->leftBtn(), nullptr);
    EXPECT_EQ(card->rightBtn()->frame(), Rect(42.5, 106, 160, 34));
    EXPECT_EQ(colourOf(*card->rightBtn()), (Rgba { 28, 211, 159, 255 }));
    EXPECT_EQ(card->alertTitleLabel()->text(), "");
    // Title, message and button only: no separator line.
    EXPECT_EQ(card->subviews().size(), 3u);

    auto titled = std::make_shared<PopDialogView>("提示", "确定吗", "取消", "确定");
    ASSERT_EQ(titled->subviews().size(), 5u);
    EXPECT_EQ(titled->subviews()[1]->frame(), Rect(12, 45, 221, 1));
    EXPECT_EQ(titled->alertContentLabel()->frame(), Rect(8, 40, 229, 60));
    EXPECT_EQ(colourOf(*titled->leftBtn()), (Rgba { 230, 230, 230, 255 }));
    EXPECT_EQ(colourOf(*titled->rightBtn()), (Rgba { 250, 80, 116, 255 }));
    EXPECT_EQ(titled->rightBtn()->layer()->cornerRadius(), 17);
}

// Each way of closing logs "dismiss" first, then the button's own callback if a button was
// pressed. The left button turns the card the opposite way from the other two.
TEST(AlertCard, ButtonsRunDismissFirstThenTheirOwnCallback)
{
    struct Press {
        const char* name;
        std::function<void(PopDialogView&)> press;
        std::vector<std::string> calls;
        double turn;
    };
    const double leaving = 0.2122065907891938;
    std::vector<Press> presses {
        { "right", [](PopDialogView& c) { c.rightBtn()->tap(); }, { "dismiss", "right" }, leaving },
        { "left", [](PopDialogView& c) { c.leftBtn()->tap(); }, { "dismiss", "left" }, -leaving },
        { "backdrop", [](PopDialogView& c) {
              auto& tap = static_cast<TapGestureRecognizer&>(*c.backImageView()->gestureRecognizers().front());
              tap.tap({ 10, 10 });
          }, { "dismiss" }, leaving },
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        ScreenEnvironment env;
        ShownCard shown(env, std::make_shared<PopDialogView>("提示", "确定删除吗？", "取消", "确定"));
        env.advanceBy(seconds(0.35));
        std::weak_ptr<PopDialogView> weak = shown.card;
        // Held here because the card lets go of its backdrop as soon as it closes.
        auto backdrop = shown.card->backImageView();
        p.press(*shown.card);
        EXPECT_EQ(shown.calls, p.calls);
        // The backdrop goes at once; the card falls below the bottom edge, turning.
        EXPECT_EQ(backdrop->superview(), nullptr);
        EXPECT_EQ(shown.card->backImageView(), nullptr);
        EXPECT_NEAR(turnOf(*shown.card), p.turn, 1e-12);
        EXPECT_EQ(shown.card->superview(), shown.root->view());

        // With the test's reference gone only the view tree and the animation can keep the card.
        // It is still there at 0.34 seconds and released at 0.35.
        shown.card.reset();
        env.advanceBy(seconds(0.34));
        ASSERT_FALSE(weak.expired());
        EXPECT_EQ(weak.lock()->superview(), shown.root->view());
        env.advanceBy(seconds(0.01));
        env.runUntilIdle();
        EXPECT_TRUE(weak.expired()); // out of the tree and released
    }
}

TEST(AlertCard, FallsJustBelowTheBottomEdge)
{
    for (const CardCase& c : cardCases()) {
        SCOPED_TRACE(c.name);
        ScreenEnvironment env;
        ShownCard shown(env, c.make());
        shown.card->rightBtn()->tap();
        // Its top edge at the screen's bottom: the centre half a card below it, turned about it.
        EXPECT_DOUBLE_EQ(shown.card->center().y, 568 + c.height / 2);
        EXPECT_DOUBLE_EQ(shown.card->center().x, 160);
        EXPECT_EQ(shown.card->bounds().size, Size(245, c.height));
    }
}

TEST(AlertCard, AnInterruptedClosingStillTakesTheCardAway)
{
    ScreenEnvironment env;
    ShownCard shown(env, std::make_shared<PopDialogView>("提示", "确定删除吗？", "取消", "确定"));
    shown.card->rightBtn()->tap();
    // Cutting the fall short has to end in the same removal, so the clock is not advanced here.
    shown.card->layer()->removeAllAnimations();
    env.runUntilIdle();
    EXPECT_EQ(shown.card->superview(), nullptr);
    EXPECT_EQ(shown.root->view()->subviews().size(), 0u);
}

// The second call runs the dismiss callback again, hence two entries in the log, but starts no new
// fall: the card is gone 0.35 seconds after the first.
TEST(AlertCard, ClosingDuringTheArrivalStillRemovesItAfterTheFall)
{
    ScreenEnvironment env;
    ShownCard shown(env, std::make_shared<PopDialogView>("提示", "确定删除吗？", "取消", "确定"));
    env.advanceBy(seconds(0.1));
    shown.card->dismissAlert();
    shown.card->dismissAlert(); // a second close while falling changes nothing
    env.advanceBy(seconds(0.35));
    EXPECT_EQ(shown.card->superview(), nullptr);
    EXPECT_EQ(shown.calls, (std::vector<std::string> { "dismiss", "dismiss" }));
}

TEST(AlertCard, CallbacksAndWhatTheyHoldAreReleasedWhenTheCardGoes)
{
    ScreenEnvironment env;
    ShownCard shown(env, std::make_shared<PopDialogView>("提示", "确定删除吗？", "取消", "确定"));
    auto screen = std::make_shared<ViewController>();
    std::weak_ptr<ViewController> weakScreen = screen;
    // The screen is held by the callback of the button that is not pressed, so running a callback
    // cannot be what frees it. The test still holds the card at the end, so the card itself must
    // drop its callbacks when it leaves.
    shown.card->rightBlock = [screen] { };
    screen.reset();
    shown.card->leftBtn()->tap();
    EXPECT_FALSE(weakScreen.expired());
    env.advanceBy(seconds(0.35));
    EXPECT_TRUE(weakScreen.expired());
}

// A card put on the root would lie behind the presented screen, so the presented controller's view
// is the one that has to receive it.
TEST(AlertCard, GoesOnThePresentedScreen)
{
    ScreenEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto presented = std::make_shared<ViewController>();
    root->presentViewController(presented, false);
    env.runUntilIdle();
    EXPECT_EQ(PopDialogView::appRootViewController(), presented);
    auto card = std::make_shared<PopDialogView>("提示", "确定吗", "取消", "确定");
    card->show();
    EXPECT_EQ(card->superview(), presented->view());
}
