// The pop-up menu of titled icons: items in rows of three, a finger on an item chooses it, a finger
// beside the items closes the menu without a choice; either way the menu leaves its parent.
#include "platform/ui/PopMenuView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

struct Told : PopMenuViewDelegate {
    std::vector<std::string> calls;
    void popMenuViewSelectIndex(int index) override { calls.push_back("select " + std::to_string(index)); }
    void popMenuViewTap() override { calls.push_back("tap"); }
};

std::shared_ptr<PopMenuView> sixItems()
{
    return PopMenuView::create({ 0, 64, 320, 220 }, { { "文字", "zone-icon-text" }, { "相册", "zone-icon-album" },
        { "拍照", "zone-icon-camera" }, { "位置", "zone-icon-location" }, { "语音", "zone-icon-voice" }, { "短视频", "zone-icon-video" } });
}

}

TEST(PopMenuView, AFingerChoosesAnItemOrClosesTheMenuBesideThem)
{
    TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 480 });
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    struct Case {
        Point finger;
        std::string told;
    } cases[] = {
        { { 53, 64 + 55 }, "select 0" },
        { { 160, 64 + 55 }, "select 1" },
        { { 266, 64 + 165 }, "select 5" },
        { { 53, 64 + 165 }, "select 3" },
        { { 160, 64 + 219 }, "select 4" },
    };
    for (const auto& c : cases) {
        auto menu = sixItems();
        auto told = std::make_shared<Told>();
        menu->setDelegate(told);
        menu->showInView(*root->view());
        EXPECT_TRUE(menu->isShowing());
        window->tapAt(c.finger);
        env.runUntilIdle();
        EXPECT_EQ(told->calls, std::vector<std::string> { c.told }) << c.told;
        EXPECT_FALSE(menu->isShowing());
        EXPECT_FALSE(menu->superview());
    }
    // Each item shows its title under its icon.
    auto menu = sixItems();
    const auto& buttons = menu->itemButtons();
    ASSERT_EQ(buttons.size(), 6u);
    const Rect frame = buttons[4]->frame();
    EXPECT_NEAR(frame.x(), 320.0 / 3, 1e-9);
    EXPECT_NEAR(frame.width(), 320.0 / 3, 1e-9);
    EXPECT_EQ(frame.y(), 110);
    EXPECT_EQ(frame.height(), 110);
    auto title = std::dynamic_pointer_cast<Label>(buttons[4]->subviews()[1]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "语音");
}

TEST(PopMenuView, ATapBesideTheItemsClosesWithoutAChoice)
{
    TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 480 });
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Two items on a row of three leave the third place empty.
    auto menu = PopMenuView::create({ 0, 64, 320, 110 }, { { "文字", "zone-icon-text" }, { "相册", "zone-icon-album" } });
    auto told = std::make_shared<Told>();
    menu->setDelegate(told);
    menu->showInView(*root->view());
    window->tapAt({ 300, 100 });
    env.runUntilIdle();
    EXPECT_EQ(told->calls, std::vector<std::string> { "tap" });
    EXPECT_FALSE(menu->isShowing());
    // A finger below the menu is not the menu's.
    menu->showInView(*root->view());
    window->tapAt({ 160, 300 });
    env.runUntilIdle();
    EXPECT_EQ(told->calls, std::vector<std::string> { "tap" });
    EXPECT_TRUE(menu->isShowing());
}
