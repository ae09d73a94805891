// The play window against GStreamer's RTSP server (started by each test on 127.0.0.1): the stream
// plays and its snapshots are JPEG files of the stream's size, sound on counts audio frames, and no
// listener call arrives once a stop was asked for.
#include "cameraplay/KitTaskQueue.h"
#include "cameraplay/PlayWindow.h"

#include "platform/media/JpegCodec.h"
#include "platform/ui/DesktopScreen.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/rtsp/RtspTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

using namespace vorlo;

namespace {

// This is an upper bound: the waits end as soon as their condition holds.
constexpr auto kWait = std::chrono::seconds(20);
// GStreamer's RTSP server finds the streams by the payloader names pay0 and pay1, so these names
// must stay.
constexpr const char* kJpegWithPcma
    = "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=10/1,format=I420 ! jpegenc ! rtpjpegpay name=pay0 pt=26 "
      "audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8";

// Records every listener call; calls after markStopped() are counted apart.
class RecordingListener : public IEventListener {
public:
    // The three kinds of call share one list, which keeps their order relative to each other.
    // Offsets of 100000 and 200000 hold them apart as long as result codes and indexes stay small.
    void onStreamPlayed(int index) override { record(100000 + index); }
    void onPlayerResult(int result, int index, int optType) override
    {
        (void)index;
        (void)optType;
        record(result);
    }
    void onWindowSelected(int index) override { record(200000 + index); }

    bool waitFor(int code)
    {
        std::unique_lock lock(m_mutex);
        // The whole history is searched, so a call that came before the wait began also satisfies
        // it.
        return m_changed.wait_for(lock, kWait, [&] { return std::find(m_calls.begin(), m_calls.end(), code) != m_calls.end(); });
    }
    // Hands out a copy, since further calls may arrive from another thread while the test walks
    // through the list.
    std::vector<int> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void markStopped() { m_stopped = true; }
    int callsAfterStop() const { return m_afterStop.load(); }

    static constexpr int played = 100000;

private:
    void record(int code)
    {
        // The flag is read before the lock is taken, so a call that got this far before
        // markStopped() is not counted, even if it is recorded later.
        if (m_stopped)
            ++m_afterStop;
        std::lock_guard lock(m_mutex);
        m_calls.push_back(code);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_calls;
    std::atomic<bool> m_stopped { false };
    std::atomic<int> m_afterStop { 0 };
};

std::shared_ptr<RTSPCamera> cameraFor(const std::string& url)
{
    auto camera = std::make_shared<RTSPCamera>();
    camera->setIsPlayBack(true);
    camera->setRtspURL(url);
    return camera;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

struct PlayWindowFixture : ::testing::Test {
    PlayWindowFixture()
    {
        window->init(1, 1, 1);
        window->setWindowListener(listener);
    }
    // The camera goes first and the shared queue is flushed after it, while window, listener and
    // env still exist; they are destroyed only after this body.
    ~PlayWindowFixture() override
    {
        window->removeCamera(0);
        KitTaskQueue::shared().flush();
    }

    // The order of these members matters: env is built first and destroyed last, so it outlives
    // the listener and the window.
    test::TestEnvironment env;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::shared_ptr<PlayWindow> window = std::make_shared<PlayWindow>(Rect { -1, -1, 570, 322 });
};

}

TEST_F(PlayWindowFixture, PlaysTheStreamAndSnapshotsAreJpegsOfItsSize)
{
    test::RtspTestServer server;
    ASSERT_TRUE(server.isRunning());
    std::filesystem::path early = env.root() / "early.jpg";
    // Before there is any picture a snapshot returns 0 and must not leave an empty file behind.
    EXPECT_EQ(window->snapShot(0, early), 0);
    EXPECT_FALSE(std::filesystem::exists(early));

    window->addCamera(cameraFor(server.url()), 0);
    window->playVideoAsync(0);
    ASSERT_TRUE(listener->waitFor(RecordingListener::played));
    auto calls = listener->calls();
    // Described, then playing, both before the first picture.
    auto described = std::find(calls.begin(), calls.end(), 2);
    auto playing = std::find(calls.begin(), calls.end(), 4);
    auto played = std::find(calls.begin(), calls.end(), RecordingListener::played);
    // Both searches must have found something before the positions are compared. The played entry
    // needs no such check, because the wait above has already seen it.
    ASSERT_NE(described, calls.end());
    ASSERT_NE(playing, calls.end());
    EXPECT_LT(described, playing);
    EXPECT_LT(playing, played);
    // Played is announced for the first picture, not for each one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), RecordingListener::played), 1);

    std::filesystem::path shot = env.root() / "shot.jpg";
    ASSERT_EQ(window->snapShot(0, shot), 1);
    auto bytes = fileBytes(shot);
    ASSERT_GE(bytes.size(), 3u);
    // A JPEG file starts with FF D8.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    SurfacePtr decoded = JpegCodec::decode(bytes);
    ASSERT_TRUE(decoded);
    // The view is 570 by 322, so 320 by 240 shows that the snapshot has the stream's size and was
    // not scaled to the view.
    EXPECT_EQ(cairo_image_surface_get_width(decoded.get()), 320);
    EXPECT_EQ(cairo_image_surface_get_height(decoded.get()), 240);

    window->tapRecognizer()->tap({ 10, 10 });
    // Selecting window 0 is recorded as 200000 + 0.
    EXPECT_TRUE(listener->waitFor(200000));

    window->stopVideoAsync(0);
    // Marked right after the request, without waiting for the stop to be carried out: from here on
    // a call counts as late. The flush below gives queued work its chance to make one before the
    // count is read.
    listener->markStopped();
    EXPECT_FALSE(window->isPlaying(0));
    KitTaskQueue::shared().flush();
    EXPECT_EQ(listener->callsAfterStop(), 0);
    // shot.jpg still exists from the earlier snapshot, so the return value is what tells that
    // nothing was taken.
    EXPECT_EQ(window->snapShot(0, shot), 0);
}

TEST_F(PlayWindowFixture, NoListenerCallArrivesAfterAStopAskedForAtAnyMoment)
{
    test::RtspTestServer server;
    ASSERT_TRUE(server.isRunning());
    window->addCamera(cameraFor(server.url()), 0);
    // Stops during the opening, the set-up and the play, each followed by a fresh play.
    for (int round = 0; round < 4; ++round) {
        window->playVideoAsync(0);
        // Round 0 stops at once, round 1 after code 2 (described), round 2 after code 4 (playing)
        // and round 3 after the first picture.
        if (round == 3) {
            ASSERT_TRUE(listener->waitFor(RecordingListener::played));
        } else if (round > 0) {
            ASSERT_TRUE(listener->waitFor(round == 1 ? 2 : 4));
        }
        window->stopVideoAsync(0);
    }
    // Set after the loop, so the count covers the last stop; calls from the earlier rounds are
    // expected and must not be counted.
    listener->markStopped();
    KitTaskQueue::shared().flush();
    EXPECT_EQ(listener->callsAfterStop(), 0);
    EXPECT_EQ(window->newestPicture(0), nullptr);
}

TEST_F(PlayWindowFixture, AnAddressRefusedAtOnceIsReportedAndPlaysNothing)
{
    // The address has no host. The failure still arrives through the listener as result -1, so the
    // test waits for it.
    window->addCamera(cameraFor("rtsp://"), 0);
    window->playVideoAsync(0);
    ASSERT_TRUE(listener->waitFor(-1));
    EXPECT_EQ(window->snapShot(0, env.root() / "none.jpg"), 0);
}

TEST_F(PlayWindowFixture, SoundOnRoutesTheAudioFramesToTheOutputAndMutedItStops)
{
    test::RtspTestServer server(kJpegWithPcma);
    ASSERT_TRUE(server.isRunning());
    window->addCamera(cameraFor(server.url()), 0);
    // Sound is switched on before the stream exists, and the setting has to hold once it plays.
    window->playAudio(0);
    window->playVideoAsync(0);
    // The listener has no call for audio frames, so the counter is polled. It is read once more
    // after the loop, which makes a timeout return false.
    auto waitAudio = [&](std::uint64_t count) {
        auto deadline = std::chrono::steady_clock::now() + kWait;
        while (window->audioFramesPlayed(0) < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return window->audioFramesPlayed(0) >= count;
    };
    ASSERT_TRUE(waitAudio(5));
    window->stopAudio(0);
    EXPECT_FALSE(window->isAudioOn(0));
    // Muted: the count stands while the stream goes on (the described and playing states came).
    std::uint64_t muted = window->audioFramesPlayed(0);
    ASSERT_TRUE(listener->waitFor(4));
    window->playAudio(0);
    // Counting from the muted value keeps frames played before the mute from satisfying this wait.
    ASSERT_TRUE(waitAudio(muted + 5));
    EXPECT_TRUE(window->isAudioOn(0));
}

namespace {

// The share of pixels in the middle row of a picture that are not black.
double litShare(const SurfacePtr& picture)
{
    if (!picture)
        return 0;
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(picture.get());
    int width = cairo_image_surface_get_width(picture.get());
    // Rows are stepped by the stride, since cairo may make a row longer than width times 4. For a
    // height of 322 this is row 161.
    const auto* row = cairo_image_surface_get_data(picture.get())
        + static_cast<std::size_t>(cairo_image_surface_get_height(picture.get()) / 2) * cairo_image_surface_get_stride(picture.get());
    int lit = 0;
    for (int x = 0; x < width; ++x)
        lit += (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2]) > 16 ? 1 : 0;
    // An empty picture gives 0 and avoids a division by zero.
    return width > 0 ? static_cast<double>(lit) / width : 0;
}

}

TEST_F(PlayWindowFixture, EachNewPictureIsPresentedByTheDesktopWindowAndAStoppedOneShowsNothingNew)
{
    // SDL reads this variable when its video part starts, so it has to be set before the screen is
    // opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Screen::main() is shared with other tests; its size and scale are kept here and put back at
    // the end.
    const Size screenSize = Screen::main().size();
    const double screenScale = Screen::main().scale();
    Screen::main().set({ 570, 322 }, 1);
    auto shown = std::make_shared<Window>(Rect { 0, 0, 570, 322 });
    window->setFrame(shown->bounds());
    shown->addSubview(window);
    shown->makeKeyAndVisible();
    std::string error;
    auto screen = DesktopScreen::open("vorlo", shown, &error);
    ASSERT_TRUE(screen) << error;

    test::RtspTestServer server;
    ASSERT_TRUE(server.isRunning());
    window->addCamera(cameraFor(server.url()), 0);
    window->playVideoAsync(0);
    ASSERT_TRUE(listener->waitFor(RecordingListener::played));
    auto waitPicture = [&](std::uint64_t count) {
        auto deadline = std::chrono::steady_clock::now() + kWait;
        while (window->pictureCount(0) < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return window->pictureCount(0) >= count;
    };
    // Lets the window's first drawing go out before the base count is taken, so it is not mistaken
    // for a picture.
    env.advanceBy(DesktopScreen::IdleFrameInterval);
    // Nothing but the pictures changes in the window: each new one is presented at the next frame.
    const int presents = screen->presentCount();
    for (int picture = 0; picture < 2; ++picture) {
        // Taken before the wait, so a present that happens as soon as the picture arrives still
        // counts.
        const int before = screen->presentCount();
        ASSERT_TRUE(waitPicture(window->pictureCount(0) + 1));
        // The decoder marks the view for display just after it counts the picture, from its own
        // thread: the frames that follow the mark present it.
        auto deadline = std::chrono::steady_clock::now() + kWait;
        // Two clocks are at work: advanceBy moves the environment's time to the next frame, while
        // the sleep gives the decoder's thread real time to mark the view.
        while (screen->presentCount() == before && std::chrono::steady_clock::now() < deadline) {
            env.advanceBy(DesktopScreen::IdleFrameInterval);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(screen->presentCount(), before) << "picture " << picture;
    }
    EXPECT_GE(screen->presentCount(), presents + 2);
    // A window left black would give a share of 0.
    EXPECT_GT(litShare(screen->windowPixels()), 0.5) << "the window shows the picture";
    std::filesystem::path drawn = env.root() / "live.png";
    EXPECT_TRUE(ViewRenderer::writePng(*shown, drawn, 1));

    window->stopVideoAsync(0);
    KitTaskQueue::shared().flush();
    env.runUntilIdle();
    // One more frame lets out a present that was already due when the stop came; the count is only
    // compared from there.
    env.advanceBy(DesktopScreen::IdleFrameInterval);
    const int stopped = screen->presentCount();
    env.advanceBy(seconds(2));
    EXPECT_EQ(screen->presentCount(), stopped) << "no present while nothing moves";
    // The screen is closed before the driver variable and the main screen's size are restored.
    screen.reset();
    unsetenv("SDL_VIDEODRIVER");
    Screen::main().set(screenSize, screenScale);
}
