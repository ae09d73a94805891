// The live classroom screen against the fake school server and a real RTSP peer (GStreamer's test
// server, H.264 320x240, started by each test that plays): the picture, both heartbeats on the manual
// clock, every way out, snapshots, pausing and resuming, the mobile-data card and the turned view.
#include "tests/video/VideoScreenFixture.h"

#include "core/media/VideoUtil.h"
#include "tests/support/rtsp/RtspTestServer.h"
#include "video/OnlineVideoViewController.h"
#include "video/VideoListViewController.h"

#include "cameraplay/KitTaskQueue.h"
#include "cameraplay/PlayWindow.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"
#include "widgets/popups/PopDialogView.h"

#include <algorithm>
#include <chrono>
#include <numbers>
#include <cstdio>
#include <thread>

using namespace vorlo;
using test::FakeSchoolServer;

namespace {

// The sample camera handed to each live screen. Its fields come back in later checks: cameraId 9
// in the camera heartbeat's query, deviceNo and channelNo in the address query and in the
// thumbnail's path, and cameraName at the head of the toast that ends the viewing time.
const Json kCamera = { { "cameraName", "大一班" }, { "cameraId", 9 }, { "deviceNo", "D001" }, { "channelNo", 2 }, { "aStartTime", "08:00" },
    { "aEndTime", "11:30" } };

// Asks ImageMagick for the format and size of an image, giving text such as "JPEG 320x240". Error
// output is discarded and an unreadable file yields an empty string, so a missing picture shows up
// as a failed comparison rather than a crash.
std::string identify(const std::filesystem::path& path)
{
    std::string command = "identify-im6.q16 -format '%m %wx%h' " + path.string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    // The format string has no line break, so one fgets takes the whole answer, up to 63
    // characters. Null means the command printed nothing.
    char line[64] = {};
    std::string text = fgets(line, sizeof line, pipe) ? line : "";
    pclose(pipe);
    return text;
}

// Collects the views of type T under root in depth-first order, each parent before its children.
// The root itself is tested too, and the dynamic cast lets classes derived from T match.
template<class T> std::vector<std::shared_ptr<T>> viewsOf(const std::shared_ptr<View>& root)
{
    std::vector<std::shared_ptr<T>> found;
    // A std::function rather than auto, because the lambda calls itself by name and so must
    // capture a variable whose type is already known.
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
        if (auto typed = std::dynamic_pointer_cast<T>(view))
            found.push_back(typed);
        for (const auto& sub : view->subviews())
            walk(sub);
    };
    walk(root);
    return found;
}

class OnlineVideoFlow : public test::VideoScreenFixture {
protected:
    // Sets the answers that the tests share. The address request gets none here: each test scripts
    // camera.do?rtsp itself before the screen asks for it. The heartbeats start as (1, 1), which
    // lets the picture go on.
    OnlineVideoFlow()
    {
        m_server.answer("POST", "app/customServer/hasOnlineVedioAuthrity", FakeSchoolServer::Answer::envelope({ { "result", 1 } }));
        m_server.answer("POST", "camera/getVideoPrompt", FakeSchoolServer::Answer::envelope({ { "result", 1 } }));
        m_server.answer("GET", "camera.do?list", FakeSchoolServer::Answer::envelope({ { "result", 6 } }));
        answerHeartbeats(1, 1);
    }
    // Stops the stream and then drains the kit's queue, so that no work queued for this test's
    // screen runs into the next test. Authorization is shared by the process and one test denies
    // the photo library, hence the reset.
    ~OnlineVideoFlow() override
    {
        // The screen is null when a test failed before open() or released it itself.
        if (m_screen && m_screen->playWindow)
            m_screen->playWindow->removeCamera(0);
        KitTaskQueue::shared().flush();
        MediaAuthorization::reset();
    }

    // Sets both heartbeat answers for the requests that follow. For single, 1 keeps the account
    // signed in and 0 signs it out; for camera, 1 keeps the picture and 0 ends the viewing time.
    // The "result" stays 0 in both, so only "resultInfo" decides.
    void answerHeartbeats(int single, int camera)
    {
        m_server.answer("GET", "webCommonOper/getCurrentUniqueLoginInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", single } }));
        m_server.answer("GET", "camera/heartBeat", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", camera } }));
    }
    void answerAddress(const Json& envelope) { m_server.answer("GET", "camera.do?rtsp", FakeSchoolServer::Answer::envelope(envelope)); }

    // The list as the tab's root with the live screen pushed over it.
    void open()
    {
        // May be called again within a test: every member is replaced by a fresh list, stack,
        // window and screen. It returns once the main loop is idle, which can be before the
        // address has arrived, so callers wait for what they need.
        m_list = VideoListViewController::create();
        m_navigation = std::make_shared<BaseUINavigationController>(m_list);
        m_window = env.showWindow(m_navigation);
        m_screen = OnlineVideoViewController::create(kCamera, "09:00");
        m_navigation->pushViewController(m_screen, false);
        env.runUntilIdle();
    }

    // Runs the main loop's ready work, never moving the clock, until `done` holds; one generous
    // deadline in real time, for what the network and the kit's threads deliver.
    bool waitFor(const std::function<bool()>& done)
    {
        // The deadline uses real time because the manual clock stands still here. That is what
        // lets tests count heartbeats exactly: however long the network takes, no timer falls due
        // during the wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            env.runUntilIdle();
            if (done())
                return true;
            // Gives the server and the kit's threads time to run between two looks at the main
            // loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Playing means that a picture has been decoded and that both the cover and the spinner are
    // gone. A picture alone would not do, as the screen could still be hiding it.
    bool waitPlaying()
    {
        return waitFor([&] { return m_screen->playWindow->newestPicture(0) && m_screen->backView->isHidden() && m_screen->activityView->isHidden(); });
    }
    std::size_t requests(const char* target) const { return countOf("GET", target); }
    // Compares the whole log line, so a toast that merely contains the text does not count.
    bool loggedToast(const std::string& text) const
    {
        return std::find(env.logLines.begin(), env.logLines.end(), "toast " + text) != env.logLines.end();
    }

    std::shared_ptr<VideoListViewController> m_list;
    std::shared_ptr<BaseUINavigationController> m_navigation;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<OnlineVideoViewController> m_screen;
};

}

// Follows one parent through a complete viewing. The clock moves 5, 5 and 50 seconds after play
// starts, 60 in all, so the second camera heartbeat falls due exactly at the last step and brings
// the answer that ends the viewing.
TEST_F(OnlineVideoFlow, AParentWatchesWithBothHeartbeatsUntilTheTimeIsOver)
{
    test::RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.isRunning());
    // A password with ':', '/' and an escape the server sent ("%2F"): the address plays as sent, and
    // no part of the password reaches the log.
    std::string address = "rtsp://admin:s3:cr/et%2Fx@" + rtsp.url().substr(7);
    answerAddress({ { "result", 0 }, { "resultInfo", address } });
    open();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(m_screen->mRtspUrl, address);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    EXPECT_TRUE(m_screen->playWindow->isAudioOn(0));
    auto rtspRequests = m_server.requestsTo("GET", "camera.do?rtsp");
    ASSERT_EQ(rtspRequests.size(), 1u);
    // The identifier is sent as an MD5 digest, and the last two values are those of kCamera.
    // Comparing the entire query also pins the order of its parameters.
    EXPECT_EQ(rtspRequests[0].query, "rtsp&imei=" + MD5::md5(DeviceIdTool::UDID16())
            + "&account=parent01&userId=11&userType=0&schoolId=3&deviceNo=D001&channelNo=2");

    // Both heartbeats go out at once, then every 10 s and every 60 s.
    ASSERT_TRUE(waitFor([&] { return requests("webCommonOper/getCurrentUniqueLoginInfo") == 1 && requests("camera/heartBeat") == 1; }));
    auto beat = m_server.requestsTo("GET", "camera/heartBeat")[0];
    EXPECT_EQ(beat.query, "imei=" + MD5::md5(DeviceIdTool::UDID16()) + "&account=parent01&userType=0&userId=11&cameraId=9");
    EXPECT_FALSE(m_screen->toolView->isHidden());
    // The screen as the user sees it, held in landscape.
    ViewRenderer::writePng(*m_screen->view(), test::drawingPath("camera/live.png"), 2);
    ViewRenderer::writePng(*m_window, test::drawingPath("camera/live-window.png"), 2);
    // The tools were visible just before and must be gone after 5 idle seconds.
    env.advanceBy(seconds(5));
    EXPECT_TRUE(m_screen->toolView->isHidden());
    // This makes 10 seconds since play began: the login heartbeat goes out a second time, while
    // the camera heartbeat, due every 60 seconds, must still stand at one.
    env.advanceBy(seconds(5));
    ASSERT_TRUE(waitFor([&] { return requests("webCommonOper/getCurrentUniqueLoginInfo") == 2; }));
    EXPECT_EQ(requests("camera/heartBeat"), 1u);

    // The answer changes before the clock moves, so the camera heartbeat at 60 seconds is the
    // first to hear 0. The login heartbeats on the way still hear 1 and do not interfere.
    answerHeartbeats(1, 0);
    env.advanceBy(seconds(50));
    ASSERT_TRUE(waitFor([&] { return m_navigation->topViewController() == m_list; }));
    EXPECT_EQ(requests("camera/heartBeat"), 2u);
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "大一班开放时间已结束"), env.toasts.end());
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    // Both timers must be dropped on leaving; one left behind would go on asking for a screen that
    // is no longer shown.
    EXPECT_FALSE(m_screen->loginTimer());
    EXPECT_FALSE(m_screen->timer());
    // The thumbnail was written before the picture stopped.
    EXPECT_EQ(identify(VideoUtil::thumbnailPath("D001", 2)), "JPEG 320x240");
    // The pieces cover the password "s3:cr/et%2Fx" split at its separators, and "et/x" covers the
    // form in which "%2F" has been decoded to a slash. A log line with just a fragment therefore
    // fails as well.
    for (const auto& line : env.logLines)
        for (const char* part : { "s3:", "cr/", "et%2F", "et/x" })
            EXPECT_EQ(line.find(part), std::string::npos) << line;
}

// A teacher has the login heartbeat but no camera heartbeat, so only the loss of the account can
// end the viewing from the server's side. Here that leads to the login view instead of the list.
TEST_F(OnlineVideoFlow, ATeacherIsSignedOutWhenTheAccountSignsInElsewhere)
{
    // Must come before open(), so that the screen is created for the teacher and not for the
    // fixture's parent.
    signIn(1, "sch:video:online");
    test::RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.isRunning());
    answerAddress({ { "result", 0 }, { "resultInfo", rtsp.url() } });
    open();
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(waitFor([&] { return requests("webCommonOper/getCurrentUniqueLoginInfo") == 1; }));
    EXPECT_FALSE(m_screen->timer());
    // The camera answer of 0 would end a parent's viewing. It has no effect here because that
    // question is not asked.
    answerHeartbeats(0, 0);
    // A login heartbeat is due after 10 seconds already; going on to 60 also passes the moment
    // when a camera heartbeat would have gone out.
    env.advanceBy(seconds(60));
    ASSERT_TRUE(waitFor([&] { return m_delegate->loginView() != nullptr; }));
    EXPECT_EQ(requests("camera/heartBeat"), 0u);
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), OnlineVideoViewController::kDuplicateLogin), env.toasts.end());
    ASSERT_TRUE(m_delegate->Nav1());
    // The login screen must be the root of the navigation stack, with nothing beneath it to go
    // back to.
    EXPECT_EQ(m_delegate->Nav1()->viewControllers().front(), m_delegate->loginView()->viewController());
    EXPECT_EQ(identify(VideoUtil::thumbnailPath("D001", 2)), "JPEG 320x240");
}

// Leaving the foreground tears play down but keeps the screen; returning starts over from the
// address request instead of reusing the old stream.
TEST_F(OnlineVideoFlow, ResigningActiveStopsAndBecomingActivePlaysAgainWithSound)
{
    test::RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.isRunning());
    answerAddress({ { "result", 0 }, { "resultInfo", rtsp.url() } });
    open();
    ASSERT_TRUE(waitPlaying());
    // Sound is switched off first, so that the check after the return proves that a new play turns
    // it on again and does not carry the muted state over.
    m_screen->voiceControl();
    EXPECT_FALSE(m_screen->playWindow->isAudioOn(0));
    NotificationCenter::defaultCenter().post(Application::WillResignActiveNotification);
    // Nothing runs the main loop between the notification and these checks, so the stop, the
    // cover, the timers and the thumbnail must all be done before post() returns.
    EXPECT_FALSE(m_screen->playWindow->isPlaying(0));
    EXPECT_FALSE(m_screen->backView->isHidden());
    EXPECT_TRUE(m_screen->activityView->isAnimating());
    EXPECT_FALSE(m_screen->loginTimer());
    EXPECT_FALSE(m_screen->timer());
    EXPECT_EQ(identify(VideoUtil::thumbnailPath("D001", 2)), "JPEG 320x240");

    NotificationCenter::defaultCenter().post(Application::DidBecomeActiveNotification);
    ASSERT_TRUE(waitPlaying());
    // The second request shows that the address was fetched anew.
    EXPECT_EQ(requests("camera.do?rtsp"), 2u);
    EXPECT_TRUE(m_screen->playWindow->isAudioOn(0));
    EXPECT_TRUE(m_screen->loginTimer());
}

TEST_F(OnlineVideoFlow, SnapshotsGoToTheAlbumWhenAllowedAndFailBeforeAnyPicture)
{
    // A successful answer whose address is null leaves the screen without a stream, which is how
    // the test gets a screen that has no picture to save.
    answerAddress({ { "result", 0 }, { "resultInfo", nullptr } });
    open();
    ASSERT_TRUE(waitFor([&] { return requests("camera.do?rtsp") == 1; }));
    m_screen->catchPicture();
    EXPECT_TRUE(loggedToast("抓图失败，请稍后重试"));

    test::RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.isRunning());
    answerAddress({ { "result", 0 }, { "resultInfo", rtsp.url() } });
    // Asks for the address again on the same screen, now that the server has a playable one.
    m_screen->getVideoUrl();
    ASSERT_TRUE(waitPlaying());
    m_screen->catchPicture();
    EXPECT_TRUE(loggedToast("抓图成功保存至相册！"));
    // The toast is checked at once, but the file is waited for because it may reach the album
    // later.
    ASSERT_TRUE(waitFor([&] {
        auto album = Sandbox::root() / "PhotoLibrary" / AssetsLibrary::savedPhotosName;
        return std::filesystem::exists(album) && !std::filesystem::is_empty(album);
    }));
    auto shots = Sandbox::documents() / "videoScreenshot";
    // An assertion that stops the test, because the next line dereferences the first directory
    // entry and an empty directory has none.
    ASSERT_FALSE(std::filesystem::is_empty(shots));
    EXPECT_EQ(identify(std::filesystem::directory_iterator(shots)->path()), "JPEG 320x240");

    // With access denied, the same call must raise a single alert.
    MediaAuthorization::setStatus(MediaAccess::PhotoLibrary, AuthorizationStatus::Denied);
    m_screen->catchPicture();
    auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "");
}

// Runs the same opening against four failing answers. In each the spinner must stop, the right
// toast must appear and nothing may play; the lasting tip on the screen is expected only where the
// server supplied a failInfo text.
TEST_F(OnlineVideoFlow, AddressFailuresLeaveTheScreenDead)
{
    struct Case {
        FakeSchoolServer::Answer answer;
        std::string toast;
        bool failTip;
    };
    // The body reads as a success, but the connection breaks, so the case must end as a network
    // failure and not as an answer.
    FakeSchoolServer::Answer dropped = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    dropped.dropConnection = true;
    std::vector<Case> cases {
        { FakeSchoolServer::Answer::envelope({ { "result", 5 } }), OnlineVideoViewController::kDuplicateLogin, false },
        { FakeSchoolServer::Answer::envelope({ { "result", 2 }, { "failInfo", "摄像头不可用" } }), "摄像头不可用", true },
        // A server error with a JSON body and no "result" is no address.
        { FakeSchoolServer::Answer::envelope({ { "failInfo", "服务器忙" } }, 500), "服务器忙", true },
        { dropped, "数据获取失败，请检查网络连接", false },
    };
    for (const auto& c : cases) {
        m_server.answer("GET", "camera.do?rtsp", c.answer);
        // Without this, a toast logged by an earlier case could satisfy the check of a later one.
        env.logLines.clear();
        open();
        // The hidden spinner marks the point at which the failure has been handled, so the toast
        // and the tip can be checked after it.
        ASSERT_TRUE(waitFor([&] { return m_screen->activityView->isHidden(); })) << c.toast;
        EXPECT_TRUE(loggedToast(c.toast)) << c.toast;
        EXPECT_EQ(!m_screen->failTip->isHidden(), c.failTip) << c.toast;
        EXPECT_FALSE(m_screen->playWindow->isPlaying(0));
        m_screen->backBtnAction();
    }
}

TEST_F(OnlineVideoFlow, TheMobileDataCardShowsOncePerPlayAndThePortraitViewIsTurned)
{
    // Set before open(), because the screen chooses its turn from the orientation it finds when it
    // appears.
    Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    // No picture is needed in this test. The address only has to start a play, since that is when
    // the reachability monitor is created.
    answerAddress({ { "result", 0 }, { "resultInfo", "rtsp://127.0.0.1:1/none" } });
    open();
    EXPECT_TRUE(OnlineVideoViewController::isTurned());
    EXPECT_EQ(m_screen->view()->transform(), AffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    // Turned, the landscape view covers the portrait window exactly.
    Rect covered = m_screen->view()->frame();
    // The frame is the box around the turned view: 667 by 375 rotated a quarter turn takes up 375
    // by 667 at the origin. The tolerance is there because the cosine of pi/2 is not exactly zero
    // in floating point.
    EXPECT_NEAR(covered.origin.x, 0, 1e-6);
    EXPECT_NEAR(covered.origin.y, 0, 1e-6);
    EXPECT_NEAR(covered.size.width, 375, 1e-6);
    EXPECT_NEAR(covered.size.height, 667, 1e-6);
    // Once the interface itself is landscape there is nothing left to turn, so the transform must
    // go back to identity or the picture would lie on its side.
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_FALSE(OnlineVideoViewController::isTurned());
    EXPECT_EQ(m_screen->view()->transform(), AffineTransform::identity());
    // The monitor appears only after the address has been answered, so it has to be waited for
    // before its status can be set.
    ASSERT_TRUE(waitFor([&] { return m_screen->manager() != nullptr; }));

    // Searches the whole window, so a card is found wherever in the view tree it was added.
    auto cards = [&] { return viewsOf<PopDialogView>(m_window).size(); };
    m_screen->manager()->setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    env.runUntilIdle();
    EXPECT_EQ(cards(), 0u);
    m_screen->manager()->setTestStatus(ReachabilityStatus::ReachableViaWWAN);
    env.runUntilIdle();
    EXPECT_EQ(cards(), 1u);
    m_screen->manager()->setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    env.runUntilIdle();
    // The second change to mobile data within the same play must add no card; a count of two would
    // mean another one stacked on the first.
    m_screen->manager()->setTestStatus(ReachabilityStatus::ReachableViaWWAN);
    env.runUntilIdle();
    EXPECT_EQ(cards(), 1u);
}

// An address that arrives after back, or while the app is paused, plays nothing: no stream, no
// heartbeat, no reachability monitor and no mobile-data card over the list.
TEST_F(OnlineVideoFlow, ALateAddressPlaysNothingAfterBackOrWhilePaused)
{
    test::RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.isRunning());
    auto late = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", rtsp.url() } });
    // The server holds this answer back until releaseStalls(), which lets the test act while the
    // request is under way.
    late.stall = true;
    m_server.answer("GET", "camera.do?rtsp", late);
    // Counts over the whole test, as the log is not cleared between the halves: 1 after the first
    // release and 2 after the second.
    auto answered = [&] { return std::count(env.logLines.begin(), env.logLines.end(), "answer 3030"); };

    // Back before the answer.
    open();
    // The request must have reached the server before back is pressed; otherwise there would be no
    // late answer to test.
    ASSERT_TRUE(waitFor([&] { return requests("camera.do?rtsp") == 1; }));
    m_screen->backBtnAction();
    EXPECT_EQ(m_navigation->topViewController(), m_list);
    // Once the fixture's own pointer is reset, only the pending work can still hold the screen.
    // Its expiry after the answer shows that nothing else keeps it alive.
    std::weak_ptr<OnlineVideoViewController> left = m_screen;
    m_screen.reset();
    m_server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return answered() == 1 && left.expired(); }));
    // Sixty seconds would bring at least one beat of either heartbeat, had a timer been started.
    env.advanceBy(seconds(60));
    env.runUntilIdle();
    EXPECT_EQ(requests("webCommonOper/getCurrentUniqueLoginInfo"), 0u);
    EXPECT_EQ(requests("camera/heartBeat"), 0u);
    EXPECT_TRUE(viewsOf<PopDialogView>(m_window).empty());

    // Paused before the answer; becoming active asks again and plays.
    m_server.clearRequests();
    // The first screen is gone, so the second half needs a new one. The requests were cleared
    // above so that the wait for exactly one counts this screen's request alone.
    open();
    ASSERT_TRUE(waitFor([&] { return requests("camera.do?rtsp") == 1; }));
    NotificationCenter::defaultCenter().post(Application::WillResignActiveNotification);
    m_server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return answered() == 2; }));
    env.runUntilIdle();
    EXPECT_FALSE(m_screen->playWindow->isPlaying(0));
    EXPECT_FALSE(m_screen->loginTimer());
    EXPECT_FALSE(m_screen->timer());
    EXPECT_FALSE(m_screen->manager());
    EXPECT_EQ(requests("webCommonOper/getCurrentUniqueLoginInfo"), 0u);

    // Replaces the stalled answer, so the request made on becoming active is answered straight
    // away.
    m_server.answer("GET", "camera.do?rtsp", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", rtsp.url() } }));
    NotificationCenter::defaultCenter().post(Application::DidBecomeActiveNotification);
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(m_screen->loginTimer());
}

// Heartbeats whose answers say nothing (a server error with a JSON body, a success without
// "resultInfo") keep the picture; the heartbeat timers of a screen that goes are invalidated with it.
TEST_F(OnlineVideoFlow, SilentHeartbeatsKeepThePictureAndAReleasedScreenBeatsNoMore)
{
    test::RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.isRunning());
    answerAddress({ { "result", 0 }, { "resultInfo", rtsp.url() } });
    // Neither answer carries a "resultInfo", so neither may be read as 0, the value that signs the
    // user out or ends the viewing.
    m_server.answer("GET", "webCommonOper/getCurrentUniqueLoginInfo", FakeSchoolServer::Answer::envelope({ { "error", "Internal Server Error" } }, 500));
    m_server.answer("GET", "camera/heartBeat", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    open();
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(waitFor([&] { return requests("webCommonOper/getCurrentUniqueLoginInfo") == 1 && requests("camera/heartBeat") == 1; }));
    env.advanceBy(seconds(60));
    // The camera heartbeat must stand at exactly two, at the start and at 60 seconds. The login
    // heartbeat has been due several times by then, and two are enough to show that a silent
    // answer does not stop it.
    ASSERT_TRUE(waitFor([&] { return requests("camera/heartBeat") == 2 && requests("webCommonOper/getCurrentUniqueLoginInfo") >= 2; }));
    env.runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), m_screen);
    EXPECT_FALSE(m_delegate->loginView());

    // Taken off the stack without its back button, the screen goes and its timers with it.
    std::shared_ptr<Timer> login = m_screen->loginTimer();
    std::shared_ptr<Timer> camera = m_screen->timer();
    ASSERT_TRUE(login && camera);
    m_navigation->popViewController(false);
    std::weak_ptr<OnlineVideoViewController> gone = m_screen;
    // Has to happen before the pointer is reset, because the fixture's destructor can no longer
    // reach the play window afterwards.
    m_screen->playWindow->removeCamera(0);
    m_screen.reset();
    ASSERT_TRUE(waitFor([&] { return gone.expired(); }));
    EXPECT_FALSE(login->isValid());
    EXPECT_FALSE(camera->isValid());
    m_server.clearRequests();
    // Long enough for twelve login beats and two camera beats, none of which may reach the server.
    env.advanceBy(seconds(120));
    env.runUntilIdle();
    EXPECT_EQ(requests("webCommonOper/getCurrentUniqueLoginInfo"), 0u);
    EXPECT_EQ(requests("camera/heartBeat"), 0u);
}
