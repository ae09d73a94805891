/*
 * Checks a single zoomable photo page and its loading overlay outside a browser. A page is built
 * at a given frame and handed a photo, and its zoom, content size, image frame and overlay are
 * read back. Taps and rotation are driven by calling the page's handlers directly, and the
 * environment's clock is advanced by hand to decide whether a single tap stands. A recording
 * delegate turns the page's callbacks into strings, so their order can be compared.
 */
#include "albums/browser/PhotoProgressView.h"
#include "albums/browser/PhotoView.h"

#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

// Records the page's callbacks in order: "closing" when a single tap takes effect, "closed" when
// the zoom that follows it has ended.
struct PageEvents : PhotoViewDelegate {
    void photoViewImageFinishLoad(PhotoView&) override { events.push_back("loaded"); }
    void photoViewSingleTap(PhotoView&) override { events.push_back("closing"); }
    void photoViewDidEndZoom(PhotoView&) override { events.push_back("closed"); }
    std::vector<std::string> events;
};

// A photo that already carries its picture and has no url, so the page can lay it out at once.
BrowserPhoto localPhoto(std::shared_ptr<Image> image)
{
    BrowserPhoto photo;
    photo.image = std::move(image);
    return photo;
}

// On the 320 x 568 screen the wide picture gets scale 320 / 800 = 0.4, height 160 and y =
// floor((568 - 160) / 2) = 204. The tall one becomes 1600 high and starts at 0. The narrow one
// still fills the width, 480 high at y = 44, although its minimum scale is capped at 1 instead of
// 320 / 100 = 3.2.
TEST(PhotoView, FitsToTheWidthCentredWhenShorterAndTopAlignedWhenTaller)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case pictures[] { { "wide", 800, 400 }, { "tall", 400, 2000 }, { "narrow", 100, 150 } };
    for (const Size screen : { Size { 320, 568 }, Size { 375, 667 }, Size { 414, 736 } }) {
        test::ScreenEnvironment env(screen);
        for (const auto& picture : pictures) {
            auto page = PhotoView::create({ 0, 0, screen.width, screen.height });
            page->setPhoto(localPhoto(imgtest::blank(picture.width, picture.height)));
            const double fitted = screen.width * picture.height / picture.width;
            const double y = fitted < screen.height ? std::floor((screen.height - fitted) / 2) : 0;
            SCOPED_TRACE(std::string(picture.name) + " at " + std::to_string(int(screen.width)));
            EXPECT_DOUBLE_EQ(page->minimumZoomScale(), std::min(screen.width / picture.width, 1.0));
            EXPECT_DOUBLE_EQ(page->zoomScale(), page->minimumZoomScale());
            EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 1.5);
            // The expected content width is 0, so the fitted page has an extent in height alone.
            EXPECT_EQ(page->contentSize(), (Size { 0, fitted }));
            const Rect frame = page->imageView()->frame();
            EXPECT_NEAR(frame.origin.x, 0, 1e-6);
            EXPECT_NEAR(frame.origin.y, y, 1e-6);
            EXPECT_NEAR(frame.size.width, screen.width, 1e-6);
            EXPECT_NEAR(frame.size.height, fitted, 1e-6);
            EXPECT_TRUE(page->isScrollEnabled());
        }
    }
}

// The first call on a mirrored picture just makes it upright; the quarter turns start with the
// second call and come back to Up after four.
TEST(PhotoView, QuarterTurnsAndAMirroredPictureBecomesUpright)
{
    test::ScreenEnvironment env;
    auto page = PhotoView::create({ 0, 0, 375, 667 });
    auto picture = imgtest::blank(300, 200, 1, ImageOrientation::UpMirrored);
    page->setPhoto(localPhoto(picture));
    page->rotateWithAngle();
    EXPECT_EQ(page->imageView()->image()->orientation(), ImageOrientation::Up);
    const std::vector<ImageOrientation> turns { ImageOrientation::Right, ImageOrientation::Down, ImageOrientation::Left, ImageOrientation::Up };
    for (auto expected : turns) {
        page->rotateWithAngle();
        EXPECT_EQ(page->imageView()->image()->orientation(), expected);
        EXPECT_EQ(page->imageView()->image()->scale(), 1);
    }
    // One more turn leaves the 300 x 200 picture on its side, so it fits as 200 x 300: 375 * 300 /
    // 200 = 562.5 high.
    page->rotateWithAngle();
    EXPECT_NEAR(page->imageView()->frame().size.height, 375.0 * 300 / 200, 1e-6) << "a quarter turn fits the turned picture";
    EXPECT_EQ(page->photo()->image, picture) << "the stored picture stays as loaded";
}

// A single tap is held back for a moment, and a double tap arriving meanwhile cancels it.
TEST(PhotoView, ASecondTapWithinTheDelayZoomsInsteadOfClosing)
{
    test::ScreenEnvironment env;
    auto events = std::make_shared<PageEvents>();
    auto page = PhotoView::create({ 0, 0, 375, 667 });
    page->setPhotoViewDelegate(events);
    page->setPhoto(localPhoto(imgtest::blank(750, 1000, 2)));
    // Drops whatever setting the photo recorded, leaving the list to the taps.
    events->events.clear();

    page->handleSingleTap(nullptr);
    env.advanceBy(milliseconds(100));
    page->handleDoubleTap(nullptr);
    env.advanceBy(seconds(1));
    EXPECT_TRUE(events->events.empty());
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.5);
    page->handleDoubleTap(nullptr);
    env.advanceBy(seconds(1));
    EXPECT_DOUBLE_EQ(page->zoomScale(), page->minimumZoomScale());

    // With no second tap the close goes ahead: still pending after 150 ms, done within the
    // following second.
    page->handleSingleTap(nullptr);
    env.advanceBy(milliseconds(150));
    EXPECT_TRUE(events->events.empty());
    env.advanceBy(seconds(1));
    EXPECT_EQ(events->events, (std::vector<std::string> { "closing", "closed" }));
}

TEST(PhotoView, AFailedLoadKeepsThePlaceholderAndShowsTheFailure)
{
    test::ScreenEnvironment env;
    // The loader is shared by the process, so it is reset before and after to keep this failed url
    // out of other tests.
    ImageLoader::shared().reset();
    auto events = std::make_shared<PageEvents>();
    auto page = PhotoView::create({ 0, 0, 375, 667 });
    page->setPhotoViewDelegate(events);
    auto thumbnail = std::make_shared<ImageView>(imgtest::blank(40, 30));
    BrowserPhoto photo;
    photo.url = "http://127.0.0.1:1/missing.jpg";
    photo.setSrcImageView(thumbnail);
    EXPECT_EQ(photo.placeholder, thumbnail->image());
    page->setPhoto(photo);
    // Scrolling stays off while the placeholder stands in for the picture.
    EXPECT_FALSE(page->isScrollEnabled());
    ASSERT_TRUE(page->photoLoadingView()->progressView());
    EXPECT_TRUE(page->photoLoadingView()->progressView()->superview());
    EXPECT_FLOAT_EQ(page->photoLoadingView()->progressView()->progress(), 0.0001f);

    ASSERT_TRUE(env.runUntil([&] { return page->photoLoadingView()->failureLabel() != nullptr; }, seconds(20)));
    EXPECT_FALSE(page->photoLoadingView()->progressView()->superview());
    EXPECT_TRUE(page->photoLoadingView()->failureLabel()->superview());
    EXPECT_EQ(page->imageView()->image(), thumbnail->image());
    EXPECT_TRUE(events->events.empty());
    ImageLoader::shared().reset();
}

// The frame passed in is replaced by the screen's. The 60 x 60 ring is centred in it: (414 - 60) /
// 2 = 177 and (736 - 60) / 2 = 338. Half progress keeps the ring, and full progress takes it off
// its superview.
TEST(PhotoLoadingView, CoversTheScreenAndDropsTheRingWhenDone)
{
    test::ScreenEnvironment env(Size { 414, 736 });
    auto loading = std::make_shared<PhotoLoadingView>(Rect { 5, 5, 10, 10 });
    EXPECT_EQ(loading->frame(), (Rect { 0, 0, 414, 736 }));
    loading->showLoading();
    EXPECT_EQ(loading->progressView()->frame(), (Rect { 177, 338, 60, 60 }));
    loading->setProgress(0.5f);
    EXPECT_TRUE(loading->progressView()->superview());
    loading->setProgress(1);
    EXPECT_FALSE(loading->progressView()->superview());
}

}
}
