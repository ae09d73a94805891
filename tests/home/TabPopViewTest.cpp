// The centre publish menu: its frames by screen width, its opening stages, choosing and closing, on
// the manual clock.
#include "home/TabPopView.h"

#include "platform/media/ImageResources.h"
#include "platform/ui/Application.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/GeometryPrinting.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo::test {
namespace {

class TabPopViewTest : public ::testing::Test {
protected:
    ~TabPopViewTest() override
    {
        Application::shared().reset();
        Screen::main().reset();
    }

    // A key window on a screen of that size, with a plain root screen.
    void showWindow(Size size)
    {
        Application::shared().reset();
        Screen::main().setSize(size);
        m_window = std::make_shared<Window>(Screen::main().bounds());
        m_root = std::make_shared<ViewController>();
        m_window->setRootViewController(m_root);
        m_window->makeKeyAndVisible();
    }
    std::shared_ptr<TabPopView> openMenu()
    {
        auto menu = TabPopView::create();
        menu->setClickBlock([this, weak = std::weak_ptr<TabPopView>(menu)](int tag) {
            chosen.push_back(tag);
            auto shown = weak.lock();
            stillShownWhenChosen = shown && shown->superview();
        });
        menu->show();
        return menu;
    }
    static std::string backgroundName(const Button& button)
    {
        auto image = button.backgroundImageForState(ControlState::Normal);
        return image ? ImageResources::nameOf(*image) : std::string();
    }
    static void tap(View& view)
    {
        auto recognizer = std::dynamic_pointer_cast<TapGestureRecognizer>(view.gestureRecognizers().at(0));
        ASSERT_TRUE(recognizer);
        recognizer->tap({ 1, 1 });
    }

    TestEnvironment m_env;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<ViewController> m_root;
    std::vector<int> chosen;
    bool stillShownWhenChosen { false };
};

TEST_F(TabPopViewTest, ItsFramesFollowTheScreenWidth)
{
    struct Case {
        Size screen;
        double item;
        Rect closeButton;
        Rect items[3];
    };
    const Case cases[] = {
        { { 320, 568 }, 70, { 115, 234, 50, 50 }, { { 11.5, 149, 70, 70 }, { 104.5, 89, 70, 70 }, { 197.5, 149, 70, 70 } } },
        { { 375, 667 }, 80, { 142.5, 283.5, 50, 50 }, { { 15.5, 198, 80, 80 }, { 126.5, 138, 80, 80 }, { 237.5, 198, 80, 80 } } },
        { { 414, 736 }, 80, { 162, 318, 50, 50 }, { { 22, 233, 80, 80 }, { 146, 173, 80, 80 }, { 270, 233, 80, 80 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width);
        showWindow(c.screen);
        auto menu = TabPopView::create();
        double width = c.screen.width - 40;
        EXPECT_EQ(menu->popWidth(), width);
        EXPECT_EQ(menu->popHeight(), c.screen.height / 2);
        EXPECT_EQ(menu->popItemHeight(), c.item);
        EXPECT_EQ(menu->frame(), (Rect { 20, c.screen.height, width, c.screen.height / 2 }));
        EXPECT_EQ(menu->closeButton()->frame(), c.closeButton);
        EXPECT_EQ(menu->backImage()->frame(), (Rect { 20, 0, width - 40, (width - 40) / 4.4 }));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(menu->itemFinalFrame(i), c.items[i]) << i;
            EXPECT_EQ(menu->itemArr()[i]->frame(), c.closeButton) << "items start at the close button";
            EXPECT_EQ(menu->itemArr()[i]->tag(), i);
        }
        // The close button lies over the centre button's plus: 25 points either side of the middle.
        EXPECT_EQ(menu->frame().x() + menu->closeButton()->frame().x(), c.screen.width / 2 - 25);
    }
}

TEST_F(TabPopViewTest, ItOpensInThreeStages)
{
    showWindow({ 375, 667 });
    auto menu = openMenu();
    ASSERT_EQ(menu->superview(), m_root->view());
    auto backdrop = menu->backImageView();
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->superview(), m_root->view());
    auto& layers = m_root->view()->subviews();
    auto position = [&](const std::shared_ptr<View>& view) { return std::find(layers.begin(), layers.end(), view) - layers.begin(); };
    EXPECT_LT(position(backdrop), position(menu)) << "the backdrop lies under the panel";
    EXPECT_EQ(backdrop->frame(), m_root->view()->bounds());
    EXPECT_EQ(backdrop->alpha(), 0.9);
    EXPECT_EQ(menu->frame().y(), 333.5) << "the panel's bottom on the screen's bottom";

    auto rotation = menu->rotation();
    EXPECT_EQ(rotation->keyPath(), "transform.rotation.z");
    EXPECT_EQ(std::get<double>(*rotation->toValue()), static_cast<double>(std::numbers::pi_v<float> / 2));
    EXPECT_TRUE(rotation->isCumulative());
    EXPECT_EQ(rotation->repeatCount(), 1);
    EXPECT_FALSE(menu->closeButton()->layer()->animationForKey("rotation"));

    m_env.advanceBy(seconds(0.2));
    Rect final0 = menu->itemFinalFrame(0);
    EXPECT_EQ(menu->itemArr()[0]->frame(), (Rect { final0.x() - 5, final0.y() - 5, 90, 90 }));
    EXPECT_EQ(menu->closeButton()->layer()->animationForKey("rotation"), rotation);
    EXPECT_EQ(backgroundName(*menu->closeButton()), "tab_add_r");

    m_env.advanceBy(seconds(0.3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(menu->itemArr()[i]->frame(), menu->itemFinalFrame(i));
    m_env.advanceBy(seconds(0.3));
    ViewRenderer::writePng(*m_window, test::drawingPath("login/tab-pop.png"), 2);
}

TEST_F(TabPopViewTest, ChoosingCallsBackAtOnceAndTheMenuGoesAfterItsAnimation)
{
    showWindow({ 375, 667 });
    auto menu = openMenu();
    m_env.advanceBy(seconds(0.8));
    auto backdrop = menu->backImageView();
    menu->itemArr()[2]->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(chosen, std::vector<int> { 2 });
    EXPECT_TRUE(stillShownWhenChosen);
    Rect final2 = menu->itemFinalFrame(2);
    EXPECT_EQ(menu->itemArr()[2]->frame(), (Rect { final2.x() - 40, final2.y() - 40, 160, 160 }));
    EXPECT_EQ(menu->itemArr()[0]->frame().width(), 0);
    EXPECT_EQ(menu->itemArr()[2]->alpha(), 0);
    EXPECT_EQ(backgroundName(*menu->closeButton()), "tab_add");
    EXPECT_EQ(backdrop->alpha(), 0);

    m_env.advanceBy(seconds(0.59));
    EXPECT_TRUE(menu->superview());
    m_env.advanceBy(seconds(0.01));
    EXPECT_FALSE(menu->superview());
    EXPECT_FALSE(backdrop->superview());
    EXPECT_FALSE(menu->backImageView());
}

TEST_F(TabPopViewTest, TheCloseButtonThePanelAndTheBackdropClose)
{
    showWindow({ 320, 568 });
    for (const char* what : { "close button", "panel", "backdrop" }) {
        SCOPED_TRACE(what);
        auto menu = openMenu();
        m_env.advanceBy(seconds(0.8));
        std::string target = what;
        if (target == "close button")
            menu->closeButton()->sendActions(ControlEvent::TouchUpInside);
        else
            tap(target == "panel" ? *menu : *menu->backImageView());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(menu->itemArr()[i]->frame(), menu->closeButton()->frame());
            EXPECT_EQ(menu->itemArr()[i]->alpha(), 0);
        }
        m_env.advanceBy(seconds(0.6));
        EXPECT_FALSE(menu->superview());
        EXPECT_TRUE(m_root->view()->subviews().empty()) << "the backdrop goes with the menu";
    }
    EXPECT_TRUE(chosen.empty());
}

}
}
