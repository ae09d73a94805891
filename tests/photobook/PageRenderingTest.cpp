#include "tests/photobook/DesignerFixture.h"

#include "core/media/VideoUtil.h"
#include "core/network/SendLedger.h"

#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vorlo::test {
namespace {

using Rendering = DesignerFixture;

Json fullChoice(const std::vector<Json>& album)
{
    Json choice = Json::array();
    for (int n = 1; n <= 30; ++n) {
        Json entry = album[static_cast<std::size_t>(n - 1)];
        entry["indexInModel"] = n;
        choice.push_back(entry);
    }
    return choice;
}

TEST_F(Rendering, PagesWaitUntilEverySlotShowsItsPicture)
{
    // Three photos that cannot be loaded: slots 28, 29 and 30 stay blank.
    Json choice = fullChoice(album);
    for (int slot : { 27, 28, 29 })
        choice[static_cast<std::size_t>(slot)]["url"] = "photos/missing" + std::to_string(slot) + ".jpg";
    openDesigner(choice);
    env.advanceBy(seconds(1));
    waitArrived(27);
    tapView(*designer->button3());
    env.advanceBy(seconds(1));
    EXPECT_EQ(progressText(), "95 %");
    env.advanceBy(seconds(5));
    EXPECT_FALSE(designer->isRendering());
    EXPECT_EQ(designer->imagesToUpload().size(), 0u);

    // One more arrives: 28 pictures fill the bar to 96%, and still nothing is drawn on a blank slot.
    writeBytes(pictures / "photos" / "missing27.jpg", quadrantJpeg(400, 300));
    designer->reachability()->setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    waitArrived(28);
    env.advanceBy(seconds(3));
    EXPECT_EQ(progressText(), "96 %");
    EXPECT_FALSE(designer->isRendering());
    EXPECT_TRUE(confirmed.empty());

    // All there: the rendering runs and hands over.
    for (int slot : { 28, 29 })
        writeBytes(pictures / "photos" / ("missing" + std::to_string(slot) + ".jpg"), quadrantJpeg(400, 300));
    designer->reachability()->setTestStatus(ReachabilityStatus::ReachableViaWWAN);
    waitArrived(30);
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
    EXPECT_EQ(confirmedPaths[0].size(), 21u);
}

TEST_F(Rendering, AFailedTemplateWaitsAt58UntilTheNetworkBringsIt)
{
    pages[4] = "tpl/absent.png";
    openDesigner(fullChoice(album), -1, false);
    env.advanceBy(seconds(1));
    waitArrived(30);
    EXPECT_EQ(designer->backgroundCount(), 20u);
    tapView(*designer->button3());
    env.advanceBy(seconds(10));
    EXPECT_EQ(progressText(), "58%");
    std::filesystem::copy_file(pictures / "tpl" / "p4.png", pictures / "tpl" / "absent.png");
    designer->reachability()->setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    ASSERT_TRUE(env.runUntil([&] { return designer->backgroundCount() == 21 && designer->arrivedCount() == 30; }, seconds(30)));
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
}

TEST_F(Rendering, APageMissingFromTheTemplateListNeverCounts)
{
    pages.resize(20);
    openDesigner(fullChoice(album), -1, false);
    env.advanceBy(seconds(1));
    waitArrived(30);
    EXPECT_EQ(designer->backgroundCount(), 20u);
    EXPECT_TRUE(designer->BackgroupImageViewArr()[20]->image());   // the placeholder shows
    tapView(*designer->button3());
    env.advanceBy(seconds(20));
    EXPECT_EQ(progressText(), "58%");
    EXPECT_FALSE(designer->isRendering());
}

TEST_F(Rendering, CancelAfter180SecondsThenSubmitAgainRewrites21Files)
{
    Json choice = fullChoice(album);
    choice[0]["url"] = "photos/late.jpg";
    openDesigner(choice);
    env.advanceBy(seconds(1));
    waitArrived(29);
    tapView(*designer->button3());
    env.advanceBy(seconds(179));
    EXPECT_TRUE(designer->cancelButton()->isHidden());
    env.advanceBy(seconds(1));
    ASSERT_FALSE(designer->cancelButton()->isHidden());
    tapView(*designer->cancelButton());
    EXPECT_FALSE(designer->progressBackView());
    EXPECT_TRUE(designer->button2()->isHidden());
    EXPECT_FALSE(designer->button4()->isHidden());
    EXPECT_TRUE(designer->button4()->isEnabled());

    writeBytes(pictures / "photos" / "late.jpg", quadrantJpeg(300, 400));
    designer->reachability()->setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    waitArrived(30);
    tapView(*designer->button3());
    EXPECT_EQ(progressText(), "58%");
    EXPECT_EQ(designer->countDownIndex(), 180);
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
    navigation->popViewController(false);
    env.runUntilIdle();
    // A second submission from the same designer: still 21 paths, not 42.
    tapView(*designer->button3());
    ASSERT_TRUE(env.runUntil([&] { return confirmed.size() == 2; }, seconds(120)));
    EXPECT_EQ(order->imagesToUpload.size(), 21u);
    EXPECT_EQ(confirmed[1], order);
}

// Once the album's order is on its way or made, a submit opens the confirmation at once: its pages
// are not drawn again under the upload, and the confirmation shows that order.
TEST_F(Rendering, AnAlbumOrderedOrSendingOpensItsConfirmationWithoutDrawingAgain)
{
    openDesigner(fullChoice(album));
    env.advanceBy(seconds(1));
    waitArrived(30);
    tapView(*designer->button3());
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
    navigation->popViewController(false);
    env.runUntilIdle();
    const auto drawn = order->imagesToUpload;
    ASSERT_EQ(drawn.size(), 21u);

    auto sending = SendLedger::shared().start(order->sendKey());
    ASSERT_TRUE(sending);
    tapView(*designer->button3());
    EXPECT_FALSE(designer->progressBackView()) << "no drawing while the order is out";
    EXPECT_FALSE(designer->isRendering());
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_EQ(confirmedPaths[1], drawn);
    navigation->popViewController(false);
    env.runUntilIdle();

    SendLedger::shared().finish(*sending, Json { { "result", 0 }, { "resultInfo", 9301 } });
    order->orderId = 9301;
    tapView(*designer->button3());
    EXPECT_FALSE(designer->progressBackView()) << "the order made is paid, not drawn again";
    ASSERT_EQ(confirmed.size(), 3u);
    EXPECT_EQ(confirmed[2], order);
    EXPECT_EQ(confirmedPaths[2], drawn);
    navigation->popViewController(false);
    env.runUntilIdle();

    // A page moved since: the pages are drawn again, and the order made from the old ones is no
    // longer the album's (the confirmation uploads them and makes its own).
    order->uploadComplete = true;
    designer->scrollViewArr()[0]->dragBy({ -30, -30 });
    env.runUntilIdle();
    tapView(*designer->button3());
    EXPECT_TRUE(designer->progressBackView());
    ASSERT_TRUE(env.runUntil([&] { return confirmed.size() == 4; }, seconds(120)));
    EXPECT_TRUE(json::isNull(order->orderId));
    EXPECT_FALSE(order->uploadComplete);
    EXPECT_EQ(order->imagesToUpload.size(), 21u);
}

TEST_F(Rendering, APageFileThatCannotBeWrittenStopsTheSubmission)
{
    openDesigner(fullChoice(album));
    env.advanceBy(seconds(1));
    waitArrived(30);
    std::filesystem::create_directories(VideoUtil::composePhotoFilePath() / "compose5.jpg" / "in-the-way");
    tapView(*designer->button3());
    ASSERT_TRUE(env.runUntil([&] { return !designer->progressBackView(); }, seconds(120)));
    EXPECT_TRUE(toasted(VLDesignPhotoController::failedSubmitToast));
    EXPECT_TRUE(confirmed.empty());
    EXPECT_TRUE(order->imagesToUpload.empty());
    EXPECT_FALSE(designer->isRendering());
    EXPECT_FALSE(designer->button4()->isHidden());
    env.advanceBy(seconds(10));
    EXPECT_TRUE(confirmed.empty());
}

// Pixels: each page file against the headless renderer drawing the same page view at T/W.
struct PagePixels {
    int over { 0 };   // pixels whose largest channel differs by more than the bound
    PixelDifference difference;
};

PagePixels comparePage(const View& pageView, const std::filesystem::path& file, double scale, int shift = 0)
{
    auto reference = Image::withSurface(ViewRenderer::render(pageView, scale));
    RgbaPixels decoded = magickPixels(file);
    PagePixels result;
    result.difference = compare(*reference, decoded);
    if (result.difference.maximum > 255)
        return result;
    for (int y = 0; y < decoded.height; ++y)
        for (int x = 0; x < decoded.width; ++x) {
            Rgba ours = reference->pixelAt(std::clamp(x + shift, 0, decoded.width - 1), y);
            const std::uint8_t* theirs = &decoded.rgba[(std::size_t(y) * decoded.width + x) * 4];
            const int d = std::max({ std::abs(ours.r - theirs[0]), std::abs(ours.g - theirs[1]), std::abs(ours.b - theirs[2]) });
            result.over += d > 96;
        }
    return result;
}

TEST_F(Rendering, EachPageFileShowsWhatItsSlotsShowed)
{
    // A 16:9 photo in slot index 11 shows shorter than the slot; an EXIF-turned photo in slot index 3.
    writeBytes(pictures / "photos" / "wide.jpg", quadrantJpeg(320, 180));
    writeBytes(pictures / "photos" / "turned.jpg", withExif(quadrantJpeg(400, 300), 6));
    Json choice = fullChoice(album);
    choice[11]["url"] = "photos/wide.jpg";
    choice[3]["url"] = "photos/turned.jpg";
    openDesigner(choice);
    env.advanceBy(seconds(1));
    waitArrived(30);
    // Zoom 2 dragged to the lower right in slot index 1.
    auto& zoomed = designer->scrollViewArr()[1];
    zoomed->pinch(2);
    zoomed->dragBy({ -400, -400 });
    zoomed->setContentOffset(zoomed->maximumContentOffset());
    ASSERT_EQ(zoomed->zoomScale(), 2);
    ViewRenderer::writePng(*window, env.root() / "designer.png", 2);
    tapView(*designer->button3());
    ViewRenderer::writePng(*window, env.root() / "progress.png", 2);
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));

    // Pages whose slots the photos cover look as they did on screen.
    const double scale = templateWidth / 375.0;
    for (int page : { 0, 1, 2 }) {
        const auto file = confirmedPaths[0][static_cast<std::size_t>(page)];
        EXPECT_EQ(identify(file, "%m %w %h %Q"), "JPEG 516 516 50");
        auto& pageView = *designer->pageViews()[static_cast<std::size_t>(page)];
        const PagePixels same = comparePage(pageView, file, scale);
        EXPECT_LE(same.difference.mean, 2.0) << page;
        EXPECT_LE(same.over, 40) << page << " mean " << same.difference.mean;
        ViewRenderer::writePng(pageView, env.root() / ("page" + std::to_string(page) + ".png"), scale);
    }
    // The bound is tight: the same pages one pixel further over fail it.
    for (int page : { 0, 1, 2 }) {
        const PagePixels shifted = comparePage(*designer->pageViews()[static_cast<std::size_t>(page)], confirmedPaths[0][static_cast<std::size_t>(page)], scale, 1);
        EXPECT_GT(shifted.over, 40) << page;
    }
    // The 16:9 photo shows shorter than its slot; its cut-out is stretched to fill the slot: its
    // upper quadrants down to the slot's middle, its lower ones from there to the slot's foot.
    RgbaPixels page8 = magickPixels(confirmedPaths[0][8]);
    EXPECT_EQ(identify(confirmedPaths[0][8], "%m %w %h %Q"), "JPEG 516 516 50");
    const Rect slot11 = TimeAlbumLayout::slotRect(11, templateWidth);
    auto pixel = [&](double x, double y) {
        const std::uint8_t* p = &page8.rgba[(std::size_t(y) * page8.width + std::size_t(x)) * 4];
        return std::array<int, 3> { p[0], p[1], p[2] };
    };
    auto near = [](std::array<int, 3> seen, std::array<int, 3> wanted) {
        return std::abs(seen[0] - wanted[0]) < 40 && std::abs(seen[1] - wanted[1]) < 40 && std::abs(seen[2] - wanted[2]) < 40;
    };
    const double x = slot11.x() + 0.1 * slot11.width();
    const std::array<int, 3> red { 220, 40, 40 }, blue { 40, 60, 220 };
    EXPECT_TRUE(near(pixel(x, slot11.minY() + 4), red));
    EXPECT_TRUE(near(pixel(x, slot11.midY() - 4), red));
    EXPECT_TRUE(near(pixel(x, slot11.midY() + 4), blue));
    EXPECT_TRUE(near(pixel(x, slot11.maxY() - 4), blue)) << "no grey below the photo";
}

}
}

namespace vorlo::test {
namespace {

TEST_F(Rendering, APictureForAnEarlierPlacementNeitherShowsNorCounts)
{
    const auto bytes = quadrantJpeg(300, 400);
    server.answer("GET", "pictures/photos/slow.jpg",
        [&] { FakeSchoolServer::Answer made; made.body = std::string(bytes.begin(), bytes.end()); made.contentType = "image/jpeg"; made.stall = true; return made; }());
    Json choice = fullChoice(album);
    choice[0]["url"] = "photos/slow.jpg";
    openDesigner(choice);
    env.advanceBy(seconds(1));
    waitArrivedOrStalled(29);
    // The picker gives slot 1 up: the slot is cleared while its picture is still on the way.
    Json changed = choice;
    changed.erase(changed.begin());
    designer->selectPhotoResults(changed);
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return ImageLoader::shared().cachedImage(UserInfo::getImgUrl(Json("photos/slow.jpg"))) != nullptr; }, seconds(20)));
    waitArrived(29);
    EXPECT_EQ(designer->imageViewMuArr()[0]->image(), nullptr);
    EXPECT_FALSE(designer->AddBtnMuArr()[0]->isHidden());
    // Its frame is the empty slot's, not a fit of the late portrait picture.
    EXPECT_EQ(designer->imageViewMuArr()[0]->frame(), (Rect { 0, 0, 375, TimeAlbumLayout::slotRect(0, 375).height() }));
}

}
}

namespace vorlo::test {
namespace {

// Screen widths at which the fill after the 21st page, 0.96 T + 0.04 T x 21/21, comes out one step
// below T in doubles, beside a common one that comes out exactly T.
class RenderingAtWidth : public DesignerFixture, public ::testing::WithParamInterface<double> {
protected:
    RenderingAtWidth()
        : DesignerFixture({ GetParam(), 667 })
    {
    }
};

TEST_P(RenderingAtWidth, The21PagesAreRenderedOnceAndHandedOver)
{
    openDesigner(fullChoice(album));
    env.advanceBy(seconds(1));
    waitArrived(30);
    tapView(*designer->button3());
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
    EXPECT_EQ(confirmedPaths[0].size(), 21u);
    EXPECT_FALSE(designer->progressBackView());
    // Nothing runs on: no second rendering, no second hand-over.
    const auto written = std::filesystem::last_write_time(confirmedPaths[0][0]);
    env.advanceBy(seconds(60));
    env.runUntilIdle();
    EXPECT_FALSE(designer->isRendering());
    EXPECT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(std::filesystem::last_write_time(confirmedPaths[0][0]), written);
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, RenderingAtWidth, ::testing::Values(313.0, 613.5, 626.0, 1252.0, 375.0),
    [](const ::testing::TestParamInfo<double>& info) { return "W" + std::to_string(static_cast<int>(info.param * 10)); });

}
}
