/*
 * Pops the alert card on simulated screens and checks its frames, looks, callback order, keyboard
 * handling and lifetime. Each test sets up a UiEnvironment first, then a PopupStage on it, and
 * then pops a card, mostly through popCard, which finds the new card again in the view PopupHost
 * reports as the top one. The card's three callbacks write into a Calls log owned by the test, so
 * the order of the entries is the order in which the card ran them.
 */
#include "widgets/popups/CustomAlertView.h"

#include "tests/widgets/PopupTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/popups/PopupHost.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// The blocks from log() capture this by raw pointer, so a Calls object must stay alive and in
// place for as long as a card may run them.
struct Calls {
    std::vector<std::string> order;
    CustomAlertView::Block log(std::string name)
    {
        return [this, name] { order.push_back(name); };
    }
};

// Returns the card by searching the top view after popping it. A null bottom leaves out the lower
// view, and nullopt for left gives the one-button layout.
std::shared_ptr<CustomAlertView> popCard(Calls& calls, double contentHeight, std::shared_ptr<View> bottom = nullptr,
    std::optional<std::string> left = std::string("取消"))
{
    // The rect passed along with the content is 40 high, but the expected frames follow
    // contentHeight (70 gives 70), so the height comes from the view itself and not from the rect.
    auto content = std::make_shared<FixedHeightView>(contentHeight);
    CustomAlertView::popViewWithTitle("填写邀请码", content, { 0, 0, 229, 40 }, bottom, { 0, 0, 229, 30 }, left, "确定",
        calls.log("left"), calls.log("right"), calls.log("dismiss"));
    auto top = PopupHost::topView();
    return firstSubviewOfType<CustomAlertView>(*top);
}

}


TEST(CustomAlertView, CardOnFourScreensIsCentredAboveItsBackdrop)
{
    struct Expected {
        ScreenCase screen;
        double cardWidth;
    };
    // The card takes 245/320 of the screen width: 375 * 245 / 320 = 287.109375 and 414 * 245 / 320
    // = 316.96875.
    const Expected cases[] = { { { 320, 480 }, 245 }, { { 320, 568 }, 245 }, { { 375, 667 }, 287.109375 }, { { 414, 736 }, 316.96875 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width * 1000 + c.screen.height);
        UiEnvironment env;
        PopupStage stage(env, { c.screen.width, c.screen.height });
        Calls calls;
        auto card = popCard(calls, 70);
        ASSERT_TRUE(card);
        double w = c.cardWidth;
        // The height adds up from top to bottom: 46 to the content, 70 of content, a gap of 12, 34
        // of button and 16 below make 178.
        EXPECT_EQ(card->frame(), (Rect { (c.screen.width - w) * 0.5, (c.screen.height - 178) * 0.5, w, 178 }));
        EXPECT_EQ(card->lbTitle()->frame(), (Rect { 24, 15, w - 48, 25 }));
        // The content keeps its 229 points at x = 8 on wider cards too; only at a card width of
        // 245 does that leave equal margins.
        EXPECT_EQ(card->tvContent()->frame(), (Rect { 8, 46, 229, 70 }));
        // The button pair is 107 + 10 + 107 = 224 wide and centred as one block, so x0 is 10.5 on
        // a 245 point card.
        double x0 = (w - 224) * 0.5;
        EXPECT_EQ(card->leftBtn()->frame(), (Rect { x0, 128, 107, 34 }));
        EXPECT_EQ(card->rightBtn()->frame(), (Rect { x0 + 117, 128, 107, 34 }));

        auto& subviews = stage.top()->subviews();
        ASSERT_GE(subviews.size(), 2u);
        // Later subviews lie on top, so the card must come last with its backdrop directly beneath
        // it.
        EXPECT_EQ(subviews.back(), card);
        EXPECT_EQ(subviews[subviews.size() - 2], card->backImageView());
        EXPECT_EQ(card->backImageView()->frame(), stage.top()->bounds());
        EXPECT_DOUBLE_EQ(card->backImageView()->alpha(), 0.6);
    }
}

TEST(CustomAlertView, LooksAsDrawn)
{
    UiEnvironment env;
    PopupStage stage(env);
    Calls calls;
    auto card = popCard(calls, 70);
    EXPECT_EQ(card->backgroundColor(), Color::whiteColor());
    EXPECT_EQ(card->layer()->cornerRadius(), 5);
    EXPECT_EQ(card->lbTitle()->text(), "填写邀请码");
    EXPECT_EQ(card->lbTitle()->font().pointSize(), 17);
    EXPECT_EQ(card->lbTitle()->textColor(), Color::rgb(56, 64, 71));
    EXPECT_EQ(card->lbTitle()->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(card->rightBtn()->backgroundColor(), Color::rgb(27, 210, 159));
    EXPECT_EQ(card->leftBtn()->backgroundColor(), Color::rgb(223, 223, 223));
    EXPECT_EQ(card->rightBtn()->titleColorForState(ControlState::Normal), Color::whiteColor());
    EXPECT_EQ(card->leftBtn()->titleColorForState(ControlState::Normal), Color::white(2.0 / 3));
    for (auto& button : { card->leftBtn(), card->rightBtn() }) {
        EXPECT_EQ(button->layer()->cornerRadius(), 17);
        EXPECT_TRUE(button->clipsToBounds());
        EXPECT_TRUE(button->titleLabel()->font().isBold());
        EXPECT_EQ(button->titleLabel()->font().pointSize(), 14);
    }
}

TEST(CustomAlertView, ContentAndBottomHeightsAreCutAt150)
{
    struct Case {
        double content;
        double bottom; // 0: no bottom view
        double cardHeight;
        double bottomTop;
    };
    // With a bottom view of 30 the buttons end at 46 + 70 + 12 + 34 = 162, the view starts at 168
    // and ends at 198, and the card ends at 208. With content of 400 the sum is 46 + 150 + 12 + 34
    // + 16 = 258.
    const Case cases[] = {
        { 400, 0, 258, 0 },          // content cut to 150
        { 70, 30, 208, 168 },        // bottom view 6 under the buttons, card ends 10 under it
        { 70, 900, 328, 168 },       // bottom view cut to 150
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content * 1000 + c.bottom);
        UiEnvironment env;
        PopupStage stage(env);
        Calls calls;
        auto bottom = c.bottom > 0 ? std::make_shared<FixedHeightView>(c.bottom) : nullptr;
        auto card = popCard(calls, c.content, bottom);
        EXPECT_EQ(card->frame().height(), c.cardHeight);
        EXPECT_EQ(card->tvContent()->frame().height(), std::min(c.content, 150.0));
        EXPECT_EQ(card->rightBtn()->frame().y(), 46 + std::min(c.content, 150.0) + 12);
        if (c.bottom > 0) {
            EXPECT_EQ(card->tvBottom()->frame(), (Rect { 8, c.bottomTop, 229, std::min(c.bottom, 150.0) }));
            EXPECT_EQ(card->tvBottom()->frame().maxY() + 10, card->frame().height());
        } else {
            EXPECT_FALSE(card->tvBottom());
            // Without a bottom view 16 points stay free under the buttons, the same as the 6 above
            // and 10 below a bottom view.
            EXPECT_EQ(card->rightBtn()->frame().maxY() + 16, card->frame().height());
        }
    }
}

TEST(CustomAlertView, OneButtonLayoutIsCentredAlsoAfterResetFrame)
{
    for (const auto& screen : kFourScreens) {
        SCOPED_TRACE(screen.width * 1000 + screen.height);
        UiEnvironment env;
        PopupStage stage(env, { screen.width, screen.height });
        Calls calls;
        auto card = popCard(calls, 70, nullptr, std::nullopt);
        EXPECT_FALSE(card->leftBtn());
        // cardWidth() takes no screen, so it is asked while this screen's stage is up. With a
        // width of 245 the button starts at 42.5.
        Rect expected { (CustomAlertView::cardWidth() - 160) * 0.5, 128, 160, 34 };
        EXPECT_EQ(card->rightBtn()->frame(), expected);
        // Laying out again must keep the single wide button and not fall back to the two-button
        // frames.
        card->resetFrame();
        EXPECT_EQ(card->rightBtn()->frame(), expected);
        EXPECT_EQ(card->rightBtn()->layer()->cornerRadius(), 17);
    }
}

TEST(CustomAlertView, ButtonsCloseAtOnceAndDismissRunsFirst)
{
    struct Case {
        bool left;
        std::vector<std::string> order;
    };
    const Case cases[] = { { true, { "dismiss", "left" } }, { false, { "dismiss", "right" } } };
    for (const auto& c : cases) {
        UiEnvironment env;
        PopupStage stage(env);
        Calls calls;
        std::weak_ptr<CustomAlertView> weak;
        {
            // The strong reference ends with this block, so the weak one can then show whether
            // anything else still holds the card.
            auto card = popCard(calls, 70);
            weak = card;
            auto button = c.left ? card->leftBtn() : card->rightBtn();
            // tapAt takes window coordinates, so the button's centre is converted first.
            stage.window->tapAt(button->convertPoint(button->bounds().center(), stage.window.get()));
        }
        EXPECT_EQ(calls.order, c.order);
        // The clock has not been advanced since the tap, so a removal that waited for an animation
        // would fail here.
        EXPECT_TRUE(stage.top()->subviews().empty()) << "card and backdrop leave at once";
        EXPECT_TRUE(weak.expired()) << "the card goes with its callbacks";
    }
}

TEST(CustomAlertView, BackdropTapHidesTheKeyboardAndKeepsTheCard)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto field = std::make_shared<TextField>();
    Calls calls;
    // popCard only offers a fixed-height view as content; this test needs a text field that can
    // take the focus.
    CustomAlertView::popViewWithTitle("填写邀请码", field, { 0, 0, 229, 40 }, nullptr, {}, std::string("取消"), "确定",
        calls.log("left"), calls.log("right"), calls.log("dismiss"));
    auto card = firstSubviewOfType<CustomAlertView>(*stage.top());
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());

    // The corner lies outside the centred card, so the tap lands on the backdrop.
    stage.window->tapAt({ 5, 5 });
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(card->superview(), stage.top());
    EXPECT_TRUE(calls.order.empty());
}

TEST(CustomAlertView, KeyboardRaisesTheCardOnlyOnTheShortScreen)
{
    for (const auto& screen : kFourScreens) {
        SCOPED_TRACE(screen.width * 1000 + screen.height);
        UiEnvironment env;
        PopupStage stage(env, { screen.width, screen.height });
        Calls calls;
        auto card = popCard(calls, 70);
        // This is 151 on the 480 point screen, where the keyboard lifts the card to 100, and 195
        // on the 568 point screen, where the card stays put.
        double centred = (screen.height - 178) * 0.5;
        Keyboard::shared().show();
        EXPECT_EQ(card->frame().y(), screen.height == 480 ? 100 : centred);
        Keyboard::shared().hide();
        EXPECT_EQ(card->frame().y(), screen.height == 480 ? 100 : centred) << "the hide callback does nothing";
        card->dismissAlert();
    }
}

TEST(CustomAlertView, KeyboardObserverGoesWithTheCard)
{
    UiEnvironment env;
    PopupStage stage(env, { 320, 480 });
    Calls calls;
    // Only the difference is checked, so observers registered by others do not disturb the count.
    std::size_t before = NotificationCenter::defaultCenter().observerCount(Keyboard::WillShowNotification);
    auto card = popCard(calls, 70);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(Keyboard::WillShowNotification), before + 1);
    card->rightBtnClicked();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(Keyboard::WillShowNotification), before);
    // The local pointer keeps the closed card alive, so its frame can still be read. On this 480
    // point screen an observer left behind would move the card when the keyboard shows.
    Rect after = card->frame();
    Keyboard::shared().show();
    EXPECT_EQ(card->frame(), after);
}

TEST(CustomAlertView, GoesOnTheLastPresentedScreen)
{
    UiEnvironment env;
    PopupStage stage(env);
    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    stage.root->presentViewController(first, false);
    first->presentViewController(second, false);
    // The presentations have to settle before the popup asks which controller is the last one
    // presented.
    env.runUntilIdle();
    ASSERT_EQ(PopupHost::appRootViewController(), second);
    Calls calls;
    auto card = popCard(calls, 70);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->superview(), second->view());
    EXPECT_EQ(card->backImageView()->superview(), second->view());
}
