// What the desktop window shows where the view tree draws nothing: the window's own background.
#include "DesktopScreenSupport.h"

#include "platform/media/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorlo::test {
namespace {

// Opens a desktop window once per background colour and reads two spots from its pixels: one where
// no view draws, and one under a half-clear blue card.
TEST(DesktopScreenBackdrop, TransparentPartsShowTheWindowsBackground)
{
    // Must be set before the window opens, since SDL reads it when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    struct Case {
        // For red 200 at half opacity over white, red is 200 / 2 + 255 / 2 = 227.5, shown as 228,
        // and green is 0 + 127.5, shown as 128.
        Color background;
        Rgba shown;
    } cases[] = {
        { Color::rgb(30, 160, 60), { 30, 160, 60, 255 } },
        // A see-through background over white, never over black.
        { Color::clear(), { 255, 255, 255, 255 } },
        { Color::rgb(200, 0, 0, 0.5), { 228, 128, 128, 255 } },
    };
    for (const Case& c : cases) {
        UiEnvironment env;
        auto window = env.showWindow();
        window->setBackgroundColor(c.background);
        // A half-clear card: the background shows through it too.
        auto card = std::make_shared<View>(Rect { 100, 100, 50, 50 });
        card->setBackgroundColor(Color::rgb(0, 0, 255, 0.5));
        window->addSubview(card);
        std::string error;
        auto screen = DesktopScreen::open("vorlo", nullptr, &error);
        ASSERT_TRUE(screen) << error;
        env.advanceBy(DesktopScreen::IdleFrameInterval);
        ASSERT_GE(screen->presentCount(), 1);
        auto shown = Image::withSurface(screen->windowPixels());
        double scale = screen->scale();
        Rgba empty = shown->pixelAt(int(10 * scale), int(10 * scale));
        EXPECT_NEAR(empty.r, c.shown.r, 2);
        EXPECT_NEAR(empty.g, c.shown.g, 2);
        EXPECT_NEAR(empty.b, c.shown.b, 2);
        // The point (120, 120) lies inside the card. Half of the background stays and half of blue
        // 255 is added: over blue 60 that gives about 157.
        Rgba through = shown->pixelAt(int(120 * scale), int(120 * scale));
        EXPECT_NEAR(through.r, c.shown.r / 2, 2);
        EXPECT_NEAR(through.g, c.shown.g / 2, 2);
        EXPECT_NEAR(through.b, (255 + c.shown.b) / 2, 2);
    }
}

}
}
