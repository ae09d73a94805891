// The blur view blurs the real pixels drawn beneath it, and only inside its own frame.
#include "tests/ui/UiTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/BlurView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorlo {
namespace {

// Black and white stripes 4 points wide, under a blur view over the right half.
std::shared_ptr<View> stripes(double radius)
{
    auto root = std::make_shared<View>(Rect { 0, 0, 160, 40 });
    root->setBackgroundColor(Color::whiteColor());
    for (int x = 0; x < 160; x += 8) {
        auto stripe = std::make_shared<View>(Rect { static_cast<double>(x), 0, 4, 40 });
        stripe->setBackgroundColor(Color::black());
        root->addSubview(stripe);
    }
    auto blur = std::make_shared<BlurView>(Rect { 80, 0, 80, 40 });
    blur->setBlurRadius(radius);
    root->addSubview(blur);
    return root;
}

TEST(BlurView, BlursWhatIsBeneathItAndNothingElse)
{
    test::UiEnvironment env;
    auto root = stripes(15);
    auto picture = Image::withSurface(ViewRenderer::render(*root, 2));
    ASSERT_EQ(picture->pixelWidth(), 320);
    // Outside: the stripes stay sharp.
    EXPECT_EQ(picture->pixelAt(4, 40).r, 0);
    EXPECT_EQ(picture->pixelAt(12, 40).r, 255);
    // Inside: black and white mix into grey, stripe or gap alike.
    for (int x : { 200, 204, 212, 260, 300 }) {
        int level = picture->pixelAt(x, 40).r;
        EXPECT_GT(level, 90) << x;
        EXPECT_LT(level, 165) << x;
    }
    ViewRenderer::writePng(*root, test::drawingPath("homepage/blur.png"), 2);
}

TEST(BlurView, ARadiusOfNothingLeavesThePixelsAlone)
{
    test::UiEnvironment env;
    auto picture = Image::withSurface(ViewRenderer::render(*stripes(0), 1));
    EXPECT_EQ(picture->pixelAt(100, 20).r, 255);
    EXPECT_EQ(picture->pixelAt(97, 20).r, 0);
}

}
}
