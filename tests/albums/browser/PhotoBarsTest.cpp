/*
 * Tests the bars above and below a photo and the progress ring on their own, without a browser
 * around them. The bar tests set photos, an index and states, then read back labels, pictures,
 * frames and the calls that taps make on a delegate. The ring test renders the view to a surface
 * and judges it by a few pixels. A ScreenEnvironment is created before the views in each test.
 */
#include "albums/browser/PhotoBars.h"
#include "albums/browser/PhotoProgressView.h"

#include "tests/widgets/PublishFormTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

// One object serves both bars, so the order of taps across them ends up in a single list. Each
// entry holds the index the bar passed on, except for back, which has none.
struct BarTaps : PhotoTopbarDelegate, PhotoToolbarDelegate {
    void back() override { taps.push_back("back"); }
    void share(int index) override { taps.push_back("share " + std::to_string(index)); }
    void zan(int index) override { taps.push_back("zan " + std::to_string(index)); }
    void collect(int index) override { taps.push_back("collect " + std::to_string(index)); }
    void rotate(int index) override { taps.push_back("rotate " + std::to_string(index)); }
    std::vector<std::string> taps;
};

// Empty photos are enough, as the bars are asked for a count and a position and not for a picture.
// Two of them make index 1 valid.
std::vector<BrowserPhoto> twoPhotos() { return { BrowserPhoto {}, BrowserPhoto {} }; }

TEST(PhotoBars, CountsAsAmountsAndBothKindsOfParentheses)
{
    test::ScreenEnvironment env;
    PhotoTopbar top(Rect { 0, 0, 375, 64 });
    top.setPhotos(twoPhotos());
    PhotoToolbar bottom(Rect { 0, 623, 375, 44 });
    bottom.setPhotos(twoPhotos());
    // These are the texts before an index is set: one view, and full-width parentheses around the
    // zero. Once setCurrentPhotoIndex has run, the praise label uses ASCII parentheses instead.
    EXPECT_EQ(top.seeLabel()->text(), "1次浏览");
    EXPECT_EQ(bottom.label()->text(), "点赞（0）");
    EXPECT_TRUE(bottom.progress()->isAnimating());
    EXPECT_TRUE(bottom.image()->isHidden());

    // 99999 is still written out, while 120000 becomes 12万, as 万 stands for ten thousand and
    // 120000 / 10000 is 12.
    const std::vector<std::pair<long long, std::string>> counts { { 0, "0" }, { 99999, "99999" }, { 120000, "12万" } };
    for (const auto& [count, shown] : counts) {
        top.setCurrentPhotoIndex(1, count);
        bottom.setCurrentPhotoIndex(1, count);
        EXPECT_EQ(top.seeLabel()->text(), shown + "次浏览");
        EXPECT_EQ(bottom.label()->text(), "点赞(" + shown + ")");
    }
    // The index counts from 0 and the label from 1, so index 1 of two photos reads "2 / 2". The
    // text is kept up to date even though the label is hidden.
    EXPECT_EQ(top.positionLabel()->text(), "2 / 2");
    EXPECT_TRUE(top.positionLabel()->isHidden());
}

TEST(PhotoBars, PraiseAndCollectStates)
{
    test::ScreenEnvironment env;
    test::NamedPictures pictures(env.root(), { "praise_photo", "praise-image-click", "album_collect", "album_collect_red", "rotate" });
    PhotoToolbar bar(Rect { 0, 623, 375, 44 });
    bar.setPhotos(twoPhotos());
    // Setting the state before the collect button has been added must be harmless and must not
    // create the button.
    bar.setCollectState(0);
    EXPECT_FALSE(bar.collectControl());

    // The picture and the spinner take turns: a praise state stops the spinner and shows the
    // picture, showProgress does the reverse.
    bar.setPariseState(1);
    EXPECT_FALSE(bar.image()->isHidden());
    EXPECT_FALSE(bar.progress()->isAnimating());
    EXPECT_EQ(test::pictureName(bar.image()->image()), "praise-image-click.png");
    bar.showProgress();
    EXPECT_TRUE(bar.image()->isHidden());
    EXPECT_TRUE(bar.progress()->isAnimating());
    bar.setPariseState(0);
    EXPECT_EQ(test::pictureName(bar.image()->image()), "praise_photo.png");

    // The bar of 375 is cut into columns of 125. Rotate sits in the third until collect is added,
    // which takes that place and pushes rotate to the second.
    EXPECT_EQ(bar.rotateControl()->frame(), (Rect { 250, 0, 125, 44 }));
    bar.addCollectButton();
    EXPECT_EQ(bar.rotateControl()->frame(), (Rect { 125, 0, 125, 44 }));
    EXPECT_EQ(bar.collectControl()->frame(), (Rect { 250, 0, 125, 44 }));
    // Collect counts the other way round from praise: 0 means collected and gives the red picture,
    // while for praise 1 is the marked state.
    bar.setCollectState(0);
    EXPECT_EQ(test::pictureName(bar.collectImg()->image()), "album_collect_red.png");
    bar.setCollectState(1);
    EXPECT_EQ(test::pictureName(bar.collectImg()->image()), "album_collect.png");

    bar.hidePraiseButton();
    EXPECT_TRUE(bar.label()->isHidden());
    EXPECT_TRUE(bar.progress()->isHidden());
}

TEST(PhotoBars, TapsReachTheDelegateWithTheCurrentIndexOnlyWhenOneIsSet)
{
    test::ScreenEnvironment env;
    PhotoTopbar top(Rect { 0, 0, 375, 64 });
    top.setPhotos(twoPhotos());
    PhotoToolbar bottom(Rect { 0, 623, 375, 44 });
    bottom.setPhotos(twoPhotos());
    bottom.addCollectButton();
    auto tapAll = [&] {
        top.backBtn()->sendActions(ControlEvent::TouchUpInside);
        top.shareBtn()->sendActions(ControlEvent::TouchUpInside);
        bottom.zanControl()->sendActions(ControlEvent::TouchUpInside);
        bottom.rotateControl()->sendActions(ControlEvent::TouchUpInside);
        bottom.collectControl()->sendActions(ControlEvent::TouchUpInside);
    };
    // This first round has no delegate, so the taps must simply go nowhere; the list compared at
    // the end holds the second round alone.
    tapAll();
    auto taps = std::make_shared<BarTaps>();
    top.setDelegate(taps);
    bottom.setDelegate(taps);
    top.setCurrentPhotoIndex(1, 3);
    bottom.setCurrentPhotoIndex(1, 3);
    tapAll();
    EXPECT_EQ(taps->taps, (std::vector<std::string> { "back", "share 1", "zan 1", "rotate 1", "collect 1" }));
}

Rgba pixel(const SurfacePtr& surface, int x, int y) { return Image::withSurface(surface)->pixelAt(x, y); }

TEST(PhotoProgressView, RingDrawnAtItsProgress)
{
    test::ScreenEnvironment env;
    auto ring = std::make_shared<PhotoProgressView>(Rect { 0, 0, 60, 60 });
    EXPECT_EQ(ring->trackTintColor(), Color::white(0, 0.7));
    EXPECT_EQ(ring->progressTintColor(), Color::whiteColor());

    // The ring lies between radius 21 and 30 around (30, 30); 12 o'clock is (30, 4), 3 o'clock (56, 30).
    struct Case {
        float progress;
        bool topFilled;
        bool rightFilled;
    };
    // Progress runs clockwise from 12 o'clock, so 0.25 is 90 degrees and just reaches 3 o'clock,
    // while 0.2 is 72 degrees and stops short. Even 0.0001 has to light the top.
    for (const Case c : { Case { 0.0001f, true, false }, Case { 0.25f, true, true }, Case { 0.2f, true, false }, Case { 1, true, true } }) {
        // Taken before the change, since a new generation afterwards is the sign that setProgress
        // asked for a redraw.
        const auto shown = View::displayGeneration();
        ring->setProgress(c.progress);
        EXPECT_NE(View::displayGeneration(), shown) << "the window redraws the ring at " << c.progress;
        auto surface = ViewRenderer::render(*ring, 1);
        const Rgba top = pixel(surface, 30, 4);
        const Rgba right = pixel(surface, 56, 30);
        // This is 9 o'clock, three quarters of the way round, so of these cases it is white at a
        // progress of 1 alone.
        const Rgba left = pixel(surface, 4, 30);
        const Rgba hole = pixel(surface, 30, 30);
        // Red above 200 tells the white progress from the black track.
        EXPECT_EQ(top.r > 200, c.topFilled) << c.progress;
        EXPECT_EQ(right.r > 200, c.rightFilled) << c.progress;
        // The track's opacity of 0.7 is about 178 of 255, so this holds whether the point is
        // filled or not and shows that the ring is drawn there.
        EXPECT_GT(right.a, 100) << c.progress;
        EXPECT_EQ(left.r > 200, c.progress >= 1) << c.progress;
        EXPECT_EQ(hole.a, 0) << c.progress;
    }
    ring->setProgress(0.25f);
    EXPECT_TRUE(ViewRenderer::writePng(*ring, test::drawingPath("albums/ring.png"), 4));
}

}
}
