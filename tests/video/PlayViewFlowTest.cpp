/*
 * Drives the video player from opening to leaving, with the fake school server as the source of
 * its downloads. A test either puts a sample video where the player caches it or scripts the
 * server's answer, then presents the player and works it through taps and the test clock. A
 * download grows in a temporary file, is continued from there after a break, and ends up under the
 * cached path, from which the player then plays. The last two tests need no screen and check the
 * percentage and cache key rules directly.
 */
#include "tests/support/SampleVideoFiles.h"
#include "tests/video/ShortVideoSupport.h"
#include "tests/video/VideoScreenFixture.h"

#include "core/media/VideoUtil.h"
#include "video/PlayViewController.h"
#include "video/VideoInstall.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Image.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

using Answer = FakeSchoolServer::Answer;

class PlayViewFlowTest : public VideoScreenFixture {
protected:
    // The video feature has to be installed before present() asks the screen registry for a player
    // by name. The still maker is a hook shared by the process, so the destructor takes it out
    // again for the tests that follow.
    PlayViewFlowTest()
    {
        installVideoFeature(AppSeams::shared());
        ImageUtils::setVideoStillMaker([](const std::filesystem::path& file) { return VideoAsset::firstFrame(file); });
    }
    ~PlayViewFlowTest() override { ImageUtils::setVideoStillMaker(nullptr); }

    // The player as the photo browser makes it, presented over a plain screen.
    std::shared_ptr<PlayViewController> present(const std::string& name, const std::string& url)
    {
        // Each call shows a new window over the same root controller, so a player presented
        // earlier must have been dismissed before the next call.
        m_window = env.showWindow(m_root);
        auto screen = AppSeams::shared().screens.make("PlayViewController", Json { { "videoFileURL", url }, { "videoFileName", name } });
        auto player = std::dynamic_pointer_cast<PlayViewController>(screen);
        EXPECT_TRUE(player);
        m_root->presentViewController(player, false);
        env.runUntilIdle();
        return player;
    }

    bool waitUntilReady(PlayViewController& player)
    {
        // The tools stay hidden while the video is being loaded, so their appearance marks the
        // player as ready. Returns false if that does not happen within 60 seconds, as after a
        // failed download.
        return env.runUntil([&] { return !player.toolView->isHidden(); }, seconds(60));
    }

    std::string videoUrl() const { return m_server.baseUrl() + "zone/video.mp4"; }
    // Where the player keeps the video of `name`, whole and while it comes.
    static std::filesystem::path cached(const std::string& name) { return VideoUtil::zoneVideoFilePath() / StringUtil::cacheFileName(name); }
    // The file name is the same as in cached() and only the directory differs, so a partial file
    // is not mistaken for a finished one.
    static std::filesystem::path partial(const std::string& name) { return VideoUtil::zoneVideoTempFilePath() / StringUtil::cacheFileName(name); }

    std::shared_ptr<ViewController> m_root { std::make_shared<ViewController>() };
    std::shared_ptr<Window> m_window;
};

// A file already stored under the video's key must be enough to play. The request count covers
// every address on the server, so even a mere check for a newer version would fail the test.
TEST_F(PlayViewFlowTest, ARecordedFileUnderItsKeyPlaysWithoutARequest)
{
    writeVideo(cached("/zone/shortVideo20161220101010123.mp4"), 3, 64, 48, true);
    auto player = present("/zone/shortVideo20161220101010123.mp4", videoUrl());
    ASSERT_TRUE(waitUntilReady(*player));
    EXPECT_EQ(m_server.requestCount(), 0u);
    EXPECT_TRUE(player->played());
    EXPECT_TRUE(player->stateButton->isEnabled());
    EXPECT_TRUE(player->progressLabel->isHidden());
    EXPECT_FALSE(player->progress->isAnimating());
    EXPECT_EQ(player->totalTimeLabel->text(), "00:00:03");
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    EXPECT_FALSE(player->shouldAutorotate());
    ViewRenderer::writePng(*m_window, env.root() / "player.png");
}

TEST_F(PlayViewFlowTest, ADroppedDownloadOffersARetryThatResumesToAnIdenticalFile)
{
    const auto source = env.root() / "source.mp4";
    writeVideo(source, 4, 160, 120, true);
    const std::string bytes = Sandbox::readFile(source).value_or(std::string());
    Answer dropped = Answer::text(bytes, "video/mp4");
    // The connection breaks partway through the body, which leaves the player with some of the
    // bytes but not all of them, as the two size checks below confirm.
    dropped.dropConnection = true;
    m_server.answer("GET", "zone/video.mp4", dropped);

    auto player = present("zone/video.mp4", videoUrl());
    ASSERT_TRUE(env.runUntil([&] { return !player->retryButton->isHidden(); }, seconds(60)));
    EXPECT_EQ(player->progressLabel->text(), "获取视频数据失败,请重试");
    EXPECT_FALSE(player->progress->isAnimating());
    EXPECT_FALSE(player->isDownloading());
    const auto temporary = partial("zone/video.mp4");
    const auto kept = std::filesystem::file_size(temporary);
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, bytes.size());
    ViewRenderer::writePng(*m_window, env.root() / "player-failed.png");

    // From here on the server honours ranges, so the retry can ask for the missing part only.
    m_server.respond("GET", "zone/video.mp4", fileRangeResponder(bytes));
    m_window->tapAt(middleOf(*player->retryButton));
    EXPECT_TRUE(player->retryButton->isHidden());
    ASSERT_TRUE(waitUntilReady(*player));
    const auto requests = m_server.requestsTo("GET", "zone/video.mp4");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].headers.contains("Range"));
    // Byte positions in a range count from 0, so the number of bytes kept is also the position of
    // the first one missing: with 1000 bytes on disk the header reads "bytes=1000-".
    EXPECT_EQ(requests[1].headers.value("Range"), "bytes=" + std::to_string(kept) + "-");
    // Equality with the source proves that the two parts were joined with no gap and no overlap; a
    // wrong offset would still give a file, but a different one.
    EXPECT_TRUE(sameFiles(source, cached("zone/video.mp4")));
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// Leaving the player does not end its download. A player opened later for the same video must
// attach to the running one, since two downloads writing to one temporary file would spoil it.
TEST_F(PlayViewFlowTest, AVideoOpenedAgainWhileItsDownloadRunsJoinsIt)
{
    const auto source = env.root() / "source.mp4";
    writeVideo(source, 4, 160, 120, true);
    const std::string bytes = Sandbox::readFile(source).value_or(std::string());
    Answer dropped = Answer::text(bytes, "video/mp4");
    dropped.dropConnection = true;
    m_server.enqueue("GET", "zone/video.mp4", dropped);
    // On a poor network the first attempt breaks off and keeps a part.
    auto first = present("zone/video.mp4", videoUrl());
    ASSERT_TRUE(env.runUntil([&] { return !first->retryButton->isHidden(); }, seconds(60)));
    const auto temporary = partial("zone/video.mp4");
    const auto kept = std::filesystem::file_size(temporary);
    ASSERT_GT(kept, 0u);
    m_window->tapAt(middleOf(*first->backButton()));
    // Gives the dismissal time to finish before the next player is presented.
    env.advanceBy(seconds(1));
    env.runUntilIdle();

    // Opened again, it resumes; the rest is slow to come and the person leaves and comes back.
    m_server.respond("GET", "zone/video.mp4", [ranges = fileRangeResponder(bytes)](const FakeSchoolServer::Request& request) {
        Answer rest = ranges(request);
        rest.stall = true;
        return rest;
    });
    auto second = present("zone/video.mp4", videoUrl());
    // Waits for the resumed request to reach the server, so that the second player leaves with its
    // download really under way.
    ASSERT_TRUE(m_server.waitForRequestCount(2));
    EXPECT_TRUE(second->isDownloading());
    m_window->tapAt(middleOf(*second->backButton()));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    ASSERT_FALSE(m_root->presentedViewController());
    auto third = present("zone/video.mp4", videoUrl());
    // Already true right after opening, although no third request is made: the state comes from
    // the download that the second player started.
    EXPECT_TRUE(third->isDownloading());

    m_server.releaseStalls();
    ASSERT_TRUE(waitUntilReady(*third));
    EXPECT_EQ(m_server.requestsTo("GET", "zone/video.mp4").size(), 2u) << "the third player asked for nothing";
    EXPECT_TRUE(sameFiles(source, cached("zone/video.mp4")));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(third->totalTimeLabel->text(), "00:00:04");
    EXPECT_EQ(third->progressLabel->text(), "精彩即将呈现");
}

// The length of 59.6 seconds tells cutting off from rounding: the label must read 59, while the
// slider's maximum keeps the fraction so that it can reach the true end.
TEST_F(PlayViewFlowTest, TotalTimeIsWholeSecondsWhileTheSliderKeepsTheExactLength)
{
    writeVideo(cached("long.mp4"), 59.6, 32, 24, false);
    auto player = present("long.mp4", videoUrl());
    ASSERT_TRUE(waitUntilReady(*player));
    EXPECT_EQ(player->totalTimeLabel->text(), "00:00:59");
    EXPECT_NEAR(player->videoSlider->maximumValue(), 59.6, 1e-9);
    EXPECT_EQ(player->convertTime(75), "00:01:15");
    // 3725 seconds are 3600 + 2 * 60 + 5, hence one hour, two minutes and five seconds.
    EXPECT_EQ(player->convertTime(3725), "01:02:05");
    // A file on disk is available in full, so the loaded part already reaches the end.
    EXPECT_NEAR(player->videoProgress->progress(), 1.0, 1e-6);

    // Playing time moves the slider and the elapsed time each second.
    env.advanceBy(seconds(5));
    env.runUntilIdle();
    EXPECT_EQ(player->timeLabel->text(), "00:00:05");
    EXPECT_DOUBLE_EQ(player->videoSlider->value(), 5);

    // Pause and play again with the button.
    m_window->tapAt(middleOf(*player->stateButton));
    EXPECT_FALSE(player->played());
    EXPECT_EQ(player->player()->rate(), 0);
    m_window->tapAt(middleOf(*player->stateButton));
    EXPECT_TRUE(player->played());

    // The slider at the very start seeks there and plays; a drag ending elsewhere seeks to its whole second.
    player->stateButton->sendActions(ControlEvent::TouchUpInside);
    player->videoSlider->slide({ 0 });
    env.runUntilIdle();
    EXPECT_EQ(player->player()->rate(), 1);
    EXPECT_DOUBLE_EQ(player->player()->currentTime().seconds(), 0);
    // The drag passes 20.3 and is let go at 30.7. The end point decides, and its fraction is cut
    // off, so play goes on from 30.
    player->videoSlider->slide({ 20.3, 30.7 });
    env.runUntilIdle();
    EXPECT_DOUBLE_EQ(player->player()->currentTime().seconds(), 30);
    EXPECT_TRUE(player->played());
    EXPECT_EQ(player->stateButton->backgroundImageForState(ControlState::Normal), Image::imageNamed("icon-video-pause"));

    // At the end: the slider goes back to the start with the play icon; nothing restarts.
    env.advanceBy(seconds(40));
    env.runUntilIdle();
    EXPECT_FALSE(player->played());
    EXPECT_DOUBLE_EQ(player->videoSlider->value(), 0);
    EXPECT_EQ(player->player()->rate(), 0);
    EXPECT_EQ(player->stateButton->backgroundImageForState(ControlState::Normal), Image::imageNamed("icon-video-play"));
}

// One back button serves both ways of showing the player: a presented one must be dismissed and a
// pushed one popped.
TEST_F(PlayViewFlowTest, BackDismissesAPresentedPlayerAndPopsAPushedOne)
{
    writeVideo(cached("a.mp4"), 2, 32, 24, true);
    auto player = present("a.mp4", videoUrl());
    ASSERT_TRUE(waitUntilReady(*player));
    m_window->tapAt(middleOf(*player->backButton()));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    EXPECT_FALSE(m_root->presentedViewController());
    // The test still holds the player, so it would be able to go on playing unseen; back must stop
    // it as well as remove it.
    EXPECT_EQ(player->player()->rate(), 0);

    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    m_window->setRootViewController(navigation);
    auto pushed = std::dynamic_pointer_cast<PlayViewController>(
        AppSeams::shared().screens.make("PlayViewController", Json { { "videoFileURL", videoUrl() }, { "videoFileName", "a.mp4" } }));
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(waitUntilReady(*pushed));
    m_window->tapAt(middleOf(*pushed->backButton()));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Without their slashes, "/zone/a/bc.mp4" and "/zone/ab/c.mp4" both become "zoneabc.mp4". A key
// made that way would play the wrong video. The cached one lasts 2 seconds and the served one 3,
// so the total time tells which was opened.
TEST_F(PlayViewFlowTest, AVideoWhosePathDiffersOnlyByASlashIsFetchedNotTakenFromTheOthersFile)
{
    writeVideo(cached("/zone/a/bc.mp4"), 2, 32, 24, true);
    const auto source = env.root() / "source.mp4";
    writeVideo(source, 3, 64, 48, true);
    m_server.answer("GET", "zone/video.mp4", Answer::text(Sandbox::readFile(source).value_or(std::string()), "video/mp4"));
    auto player = present("/zone/ab/c.mp4", videoUrl());
    ASSERT_TRUE(waitUntilReady(*player));
    EXPECT_EQ(m_server.requestsTo("GET", "zone/video.mp4").size(), 1u);
    EXPECT_EQ(player->totalTimeLabel->text(), "00:00:03");
    EXPECT_TRUE(sameFiles(source, cached("/zone/ab/c.mp4")));
}

// Something exists at the cached path, but it is not a regular file. The player must ask the
// server regardless, and the 404 then leads to the retry button.
TEST_F(PlayViewFlowTest, ADirectoryUnderTheKeyIsNoCachedFile)
{
    std::filesystem::create_directories(cached("b.mp4"));
    m_server.answer("GET", "zone/video.mp4", Answer::text("", "text/plain", 404));
    auto player = present("b.mp4", videoUrl());
    ASSERT_TRUE(env.runUntil([&] { return !player->retryButton->isHidden(); }, seconds(60)));
    EXPECT_EQ(m_server.requestsTo("GET", "zone/video.mp4").size(), 1u);
}

// The fraction is cut off, so 1 of 3 gives 33. An expected size of 0 gives 0 instead of a division
// by zero, and 3,000,000 of 2,000,000, which would be 150, is held at 100.
TEST(PlayViewRules, LoadingPercentIsWholeAndBounded)
{
    struct Case {
        std::uint64_t received, expected;
        int percent;
    };
    for (const Case& c : std::vector<Case> { { 500'000, 2'000'000, 25 }, { 1, 3, 33 }, { 2'000'000, 2'000'000, 100 }, { 100, 0, 0 },
             { 0, 0, 0 }, { 3'000'000, 2'000'000, 100 } })
        EXPECT_EQ(PlayViewController::loadingPercent(c.received, c.expected), c.percent) << c.received << "/" << c.expected;
}

// The key must keep names apart that differ only in where a slash stands, and must end in the
// video's extension.
TEST(PlayViewRules, TheCacheKeyIsTheNamesOwnAndKeepsTheType)
{
    const std::string url = "http://oss.example/zone/a.mp4";
    EXPECT_NE(PlayViewController::cacheKey("/zone/a/bc.mp4", url), PlayViewController::cacheKey("/zone/ab/c.mp4", url));
    EXPECT_TRUE(PlayViewController::cacheKey("/zone/a.mp4", url).ends_with(".mp4"));
    // A video without a name is kept by its whole URL.
    EXPECT_TRUE(PlayViewController::cacheKey("", url).ends_with(".mp4"));
    // The two URLs differ only by the slash between "zone" and "a", so the rule for names has to
    // hold for the URL that stands in for a missing name.
    EXPECT_NE(PlayViewController::cacheKey("", url), PlayViewController::cacheKey("", "http://oss.example/zonea.mp4"));
}

}
}
