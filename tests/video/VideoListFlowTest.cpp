// The camera list against the fake server: rows, badges and the clock, the reply table, order
// buttons, prompts and their stored boxes, and taps by role and time.
#include "tests/video/VideoScreenFixture.h"

#include "video/VLCameraCell.h"
#include "video/VideoListViewController.h"

#include "core/stores/DeviceIdTool.h"
#include "core/media/VideoUtil.h"
#include "core/stores/MD5.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"
#include "tests/support/Drawings.h"

using namespace vorlo;
using test::FakeSchoolServer;

namespace {

// Builds one row of the list answer. The a and b ranges are filled and the c range is null, so a
// camera built here is open from 08:00 to 11:30 and from 14:00 to 17:00 unless a test passes
// another a range.
Json camera(const std::string& name, const std::string& device, Json aStart = "08:00", Json aEnd = "11:30")
{
    return { { "cameraName", name }, { "cameraId", 9 }, { "deviceNo", device }, { "channelNo", "2" }, { "aStartTime", aStart },
        { "aEndTime", aEnd }, { "bStartTime", "14:00" }, { "bEndTime", "17:00" }, { "cStartTime", nullptr }, { "cEndTime", nullptr } };
}

class VideoListFlow : public test::VideoScreenFixture {
protected:
    // Puts the list in a navigation controller and a window, which is enough to start its
    // requests, so the authority and list answers have to be scripted before this call. The window
    // and the navigation controller stay in members because the screen lives only as long as they
    // do.
    std::shared_ptr<VideoListViewController> open()
    {
        auto list = VideoListViewController::create();
        m_navigation = std::make_shared<BaseUINavigationController>(list);
        m_window = env.showWindow(m_navigation);
        return list;
    }
    // Scripting the same route again replaces the answer for later requests, which the transport
    // failure step relies on.
    void answerList(const Json& envelope) { m_server.answer("GET", "camera.do?list", FakeSchoolServer::Answer::envelope(envelope)); }
    // Returns "(none)" when the row has no cell or its cell has no icon, so a failed comparison
    // prints something readable instead of crashing on a null pointer.
    std::string badge(VideoListViewController& list, int row)
    {
        auto cell = std::dynamic_pointer_cast<VLCameraCell>(list.table->cellForRowAtIndexPath({ 0, row }));
        return cell && cell->icon.lock() ? cell->icon.lock()->text() : std::string("(none)");
    }

    // Its stack depth tells whether a tap opened something: 1 is the list alone, 2 is the list
    // with a pushed screen.
    std::shared_ptr<BaseUINavigationController> m_navigation;
    std::shared_ptr<Window> m_window;
};

}

// The server says 11:29 and the first advance makes it 11:30, the very end of the a range, which
// still counts as open. One tick later it is 11:31, past that range and before 14:00, so the badge
// turns to closed.
TEST_F(VideoListFlow, RowsShowTheHoursAndBadgesThatFollowTheClock)
{
    scriptAuthority(1);
    answerList({ { "result", 0 }, { "time", "11:29" }, { "resultInfo", Json::array({ camera("大一班", "D001") }) } });
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return list->tableData.size() == 1 && !list->isThreadRunning(); }));
    // The first list advances the server time at once.
    EXPECT_EQ(list->curTime, "11:30");
    EXPECT_EQ(badge(*list, 0), "直播中");
    auto cell = std::dynamic_pointer_cast<VLCameraCell>(list->table->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->cameraName->text(), "大一班");
    // The null c range adds nothing to the label: two ranges with tabs between them, then the
    // closing newline.
    EXPECT_EQ(cell->openTime->text(), "08:00-11:30\t\t\t14:00-17:00\n");
    env.advanceBy(seconds(60));
    EXPECT_EQ(list->curTime, "11:31");
    EXPECT_EQ(badge(*list, 0), "未开放");

    auto requests = m_server.requestsTo("GET", "camera.do?list");
    ASSERT_FALSE(requests.empty());
    // The whole query is compared, so the order of the parameters matters too. The ids 11, 0, 3
    // and 5 are those that signIn(0) puts into the shared user.
    EXPECT_EQ(requests[0].query, "list&imei=" + MD5::md5(DeviceIdTool::UDID16()) + "&userId=11&userType=0&schoolId=3&classId=5");
    ViewRenderer::writePng(*m_window, test::drawingPath("camera/list.png"), 2);
}

// The list's 60-second clock is the screen's: it is invalidated when the screen goes.
TEST_F(VideoListFlow, TheClockGoesWithItsScreen)
{
    scriptAuthority(1);
    answerList({ { "result", 0 }, { "time", "11:29" }, { "resultInfo", Json::array({ camera("大一班", "D001") }) } });
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return list->tableData.size() == 1 && !list->isThreadRunning(); }));
    // The test keeps its own reference to the timer so that it can still ask about its validity
    // once the controller is gone.
    std::shared_ptr<Timer> clock = list->timer();
    ASSERT_TRUE(clock && clock->isValid());
    std::weak_ptr<VideoListViewController> gone = list;
    // The local pointer, the window and the navigation controller all keep the screen alive, so
    // each is dropped. The weak pointer can expire only if the running clock holds no strong
    // reference to the controller.
    list.reset();
    m_window.reset();
    m_navigation.reset();
    env.runUntilIdle();
    ASSERT_TRUE(env.runUntil([&] { return gone.expired(); }));
    EXPECT_FALSE(clock->isValid());
}

// Calls the tick directly on a list that is in no window. 10:59 carries into the hour, 23:59 wraps
// to midnight, 09:05 keeps its leading zeros, and a text that is no time counts as 00:00, so one
// minute later it reads 00:01.
TEST_F(VideoListFlow, TheClockWrapsAndFillsZeros)
{
    auto list = VideoListViewController::create();
    struct Case {
        const char* from;
        const char* to;
    } cases[] = { { "10:59", "11:00" }, { "23:59", "00:00" }, { "09:05", "09:06" }, { "bad", "00:01" } };
    for (const auto& c : cases) {
        list->curTime = c.from;
        list->doTimer();
        EXPECT_EQ(list->curTime, c.to) << c.from;
    }
}

TEST_F(VideoListFlow, FailuresShowTheEmptyViewAndTwoBecameActiveSendOneRequest)
{
    scriptAuthority(1);
    // A refusal, and a server error whose JSON body has no "result": neither is a loaded list.
    m_server.answer("GET", "camera.do?list", FakeSchoolServer::Answer::envelope({ { "error", "Internal Server Error" }, { "time", "09:00" } }, 500));
    auto errored = open();
    // Waiting for the request count as well as the running flag keeps the wait from ending before
    // a request has been sent.
    ASSERT_TRUE(env.runUntil([&] { return countOf("GET", "camera.do?list") >= 1 && !errored->isThreadRunning(); }));
    env.runUntilIdle();
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->title()->text(), VideoListViewController::kEmptyText);
    EXPECT_TRUE(errored->curTime.empty()) << "the time of an answer that is no success is not taken";
    EXPECT_FALSE(errored->timer()) << "no clock runs for a list that did not load";
    // The first screen is taken down and the records are cleared before the second list opens;
    // otherwise the old request would already satisfy the wait for the new one.
    m_window.reset();
    m_navigation.reset();
    errored.reset();
    env.runUntilIdle();
    m_server.clearRequests();

    m_server.answer("GET", "camera.do?list", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "失败" } }));
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return countOf("GET", "camera.do?list") >= 1 && !list->isThreadRunning(); }));
    env.runUntilIdle();
    ASSERT_TRUE(ListEmptyView::current());
    EXPECT_EQ(ListEmptyView::current()->title()->text(), VideoListViewController::kEmptyText);
    EXPECT_TRUE(list->tableData.empty());

    m_server.clearRequests();
    // The second notification arrives while the request of the first is still running, and the
    // list starts no other one, so the count is 1 and not 2.
    NotificationCenter::defaultCenter().post(Application::DidBecomeActiveNotification);
    NotificationCenter::defaultCenter().post(Application::DidBecomeActiveNotification);
    ASSERT_TRUE(env.runUntil([&] { return !list->isThreadRunning(); }));
    EXPECT_EQ(countOf("GET", "camera.do?list"), 1u);
}

// The list loads at 07:58 and advances to 07:59, one minute before the camera opens. For a parent
// that minute means a toast and no new screen; for a teacher the permission decides and the hours
// do not.
TEST_F(VideoListFlow, TapsFollowTheRoleThePermissionAndTheTime)
{
    scriptAuthority(1);
    answerList({ { "result", 0 }, { "time", "07:58" }, { "resultInfo", Json::array({ camera("大一班", "D001") }) } });
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return list->tableData.size() == 1; }));
    ASSERT_EQ(list->curTime, "07:59");
    list->table->tapRowAtIndexPath({ 0, 0 });
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "摄像头未在开放时间内"), env.toasts.end());

    // A teacher without the video permission gets the card even while the camera is open.
    signIn(1);
    // 09:00 lies inside the a range, so the hours cannot be what stops this tap.
    list->curTime = "09:00";
    list->table->tapRowAtIndexPath({ 0, 0 });
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
    bool card = false;
    // Walks the whole view tree, since the card may hang at any depth. It is a std::function
    // because the lambda has to call itself.
    std::function<void(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& view) {
        for (const auto& sub : view->subviews()) {
            if (auto dialog = std::dynamic_pointer_cast<PopDialogView>(sub))
                card = card || dialog->alertContentLabel()->text() == "您没有观看在线视频的权限，请联系园长开通";
            find(sub);
        }
    };
    find(m_window);
    EXPECT_TRUE(card);

    // Back to the minute that stopped the parent: with the permission the teacher's tap pushes the
    // live screen even though the camera is closed.
    list->curTime = "07:59";
    signIn(1, "sch:video:online");
    list->table->tapRowAtIndexPath({ 0, 0 });
    EXPECT_EQ(m_navigation->viewControllers().size(), 2u);
}

TEST_F(VideoListFlow, OrderButtonsOpenTheVideoProduct)
{
    Json opened;
    AppSeams::shared().screens.registerScreen("ServiceDetailViewController", [&](const ScreenArgs& args) {
        opened = args.values;
        return std::make_shared<ViewController>();
    });
    scriptAuthority(1);
    answerList({ { "result", 0 }, { "time", "09:00" }, { "resultInfo", Json::array() } });
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return list->orederButton() && list->btn() && !list->isThreadRunning(); }));
    // The action is sent to the button itself, with no touch on the window, so the press does not
    // depend on where the button lies or on what covers it.
    list->orederButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(opened["productId"], 1);
    EXPECT_EQ(m_navigation->viewControllers().size(), 2u);
}

TEST_F(VideoListFlow, ThePackagePromptShowsOncePerSignInAndItsBoxIsStored)
{
    // The flag asks for the prompt and the screen lowers it again, which is what limits the prompt
    // to one showing. The wait below uses that change as the sign that the prompt answer has been
    // handled.
    m_delegate->flags().isVideoRunOut = true;
    scriptAuthority(1, { { "result", 0 }, { "resultInfo", { { "videoState", 0 } } } });
    answerList({ { "result", 6 } });
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return !m_delegate->flags().isVideoRunOut; }));
    env.runUntilIdle();
    std::shared_ptr<Button> box;
    std::function<void(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& view) {
        for (const auto& sub : view->subviews()) {
            // The box is recognised by its tag of 1 and its width of 20 together; changing either
            // in the prompt makes this search come back empty.
            if (auto button = std::dynamic_pointer_cast<Button>(sub); button && button->tag() == 1 && button->frame().size.width == 20)
                box = button;
            find(sub);
        }
    };
    find(m_window);
    ASSERT_TRUE(box);
    box->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(UserDefaults::standard().integerForKey("nextSelect"), 1);
    // The stored plist holds the integer.
    std::string command = "python3 -c \"import plistlib,sys; print(plistlib.load(open(sys.argv[1],'rb'))['nextSelect'])\" "
        + UserDefaults::standardPath().string();
    FILE* pipe = popen(command.c_str(), "r");
    char line[32] = {};
    ASSERT_TRUE(pipe);
    // fgets keeps the line end, hence the "1\n" expected below. If the script fails it prints
    // nothing to standard output, and this assertion stops the test.
    ASSERT_TRUE(fgets(line, sizeof line, pipe));
    pclose(pipe);
    EXPECT_EQ(std::string(line), "1\n");
}

TEST_F(VideoListFlow, TheReplyTableDecidesRowsEmptyViewAndOrderButtons)
{
    // Has a valid body, but the connection is dropped instead of the answer being delivered. It is
    // used after the table, for the transport failure.
    FakeSchoolServer::Answer dropped = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    dropped.dropConnection = true;
    // One reply and what the screen shows after it. The right button is btn() and the centre one
    // is orederButton(). For a parent, a loaded list shows the right button alone, result 6 shows
    // the centre one alone, and any other result shows neither.
    struct Case {
        const char* name;
        int userType;
        FakeSchoolServer::Answer answer;
        std::size_t rows;
        bool emptyView;
        bool rightButtonShown;
        bool centreButtonShown;
    };
    Json rows = { { "result", 0 }, { "time", "09:00" }, { "resultInfo", Json::array({ camera("大一班", "D001"), camera("大二班", "D002") }) } };
    std::vector<Case> cases {
        { "rows for a parent", 0, FakeSchoolServer::Answer::envelope(rows), 2, false, true, false },
        { "rows for a teacher", 1, FakeSchoolServer::Answer::envelope(rows), 2, false, false, false },
        { "empty for a parent", 0, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "time", "09:00" }, { "resultInfo", nullptr } }), 0, false, true, false },
        // A teacher's empty list leaves the authority step's empty view; the centre button was never made.
        { "empty for a teacher", 1, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "time", "09:00" }, { "resultInfo", Json::array() } }), 0, false, false, false },
        { "6 after the authority step", 0, FakeSchoolServer::Answer::envelope({ { "result", 6 } }), 0, true, false, true },
        { "another result", 0, FakeSchoolServer::Answer::envelope({ { "result", 3 }, { "failInfo", "x" } }), 0, true, false, false },
        // The service layer reports an answer that is no envelope as a failure: what the authority step showed stays.
        { "no object", 0, FakeSchoolServer::Answer::envelope(Json::array({ 1 })), 0, true, true, true },
    };
    for (const auto& c : cases) {
        // The role has to be set before the screen opens, because it decides which buttons are
        // made. The empty view is reachable through a static accessor, so one left by the previous
        // row is dismissed first.
        signIn(c.userType);
        ListEmptyView::dismiss();
        scriptAuthority(1);
        m_server.answer("GET", "camera.do?list", c.answer);
        auto list = open();
        ASSERT_TRUE(env.runUntil([&] { return countOf("GET", "camera.do?list") >= 1 && !list->isThreadRunning(); })) << c.name;
        env.runUntilIdle();
        EXPECT_EQ(list->tableData.size(), c.rows) << c.name;
        EXPECT_EQ(list->table->visibleCells().size(), c.rows) << c.name;
        bool emptyShown = false;
        // Looks only at the direct subviews of this list's view, so an empty view placed elsewhere
        // is not counted.
        for (const auto& sub : list->view()->subviews())
            emptyShown = emptyShown || std::dynamic_pointer_cast<ListEmptyView>(sub) != nullptr;
        EXPECT_EQ(emptyShown, c.emptyView) << c.name;
        // A button that was never made counts as not shown, the same as a hidden one.
        EXPECT_EQ(list->btn() && !list->btn()->isHidden(), c.rightButtonShown) << c.name;
        EXPECT_EQ(list->orederButton() && !list->orederButton()->isHidden(), c.centreButtonShown) << c.name;
        if (std::string(c.name) == "6 after the authority step")
            ViewRenderer::writePng(*m_window, test::drawingPath("camera/list-empty.png"), 2);
        // Sets the request count back to zero, or the next row's wait would be satisfied by this
        // row's request.
        m_server.clearRequests();
    }

    // A transport failure keeps the rows shown and toasts.
    signIn(0);
    scriptAuthority(1);
    m_server.answer("GET", "camera.do?list", FakeSchoolServer::Answer::envelope(rows));
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return list->tableData.size() == 2; }));
    m_server.answer("GET", "camera.do?list", dropped);
    // The toasts are emptied after the successful load, so the one found below can only come from
    // the dropped request.
    env.toasts.clear();
    list->getCameraList();
    ASSERT_TRUE(env.runUntil([&] { return !list->isThreadRunning(); }));
    EXPECT_EQ(list->tableData.size(), 2u);
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), VideoListViewController::kNetworkFailure), env.toasts.end());
}

// A camera whose "deviceNo" is longer than a file name can be draws with the placeholder, finds its
// kept thumbnail under a bounded name, and opens on a tap.
TEST_F(VideoListFlow, ALongDeviceNumberDrawsAndOpens)
{
    // The two long names share their first 300 characters and differ only in the final "k". A file
    // name bounded by plain cutting would be the same for both, and the row without a thumbnail
    // would then draw the kept one.
    const std::string longDevice(300, 'd'), keptDevice = std::string(300, 'd') + "k";
    const auto kept = Image::imageWithColor(Color::rgb(10, 120, 30));
    const auto bytes = kept->jpegData(0.9);
    // The file is stored before the list opens, so it is there when the cells are drawn. Channel 2
    // matches the "channelNo" that camera() writes; with another number the row would look for a
    // different file.
    ASSERT_TRUE(Sandbox::writeFile(VideoUtil::thumbnailPath(keptDevice, 2), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    scriptAuthority(1);
    signIn(0);
    // 08:59 advances to 09:00, inside the a range, so the parent's tap at the end is allowed to
    // open the camera.
    answerList({ { "result", 0 }, { "time", "08:59" },
        { "resultInfo", Json::array({ camera("大一班", "D001"), camera("大二班", longDevice), camera("大三班", keptDevice) }) } });
    auto list = open();
    ASSERT_TRUE(env.runUntil([&] { return list->tableData.size() == 3 && !list->isThreadRunning(); }));
    env.runUntilIdle();
    auto cellAt = [&](int row) { return std::dynamic_pointer_cast<VLCameraCell>(list->table->cellForRowAtIndexPath({ 0, row })); };
    // D001 has no stored thumbnail either, so its image serves as the reference for the
    // placeholder in the comparisons below.
    auto plain = cellAt(0), longOne = cellAt(1), keptOne = cellAt(2);
    ASSERT_TRUE(plain && longOne && keptOne);
    EXPECT_EQ(longOne->cameraName->text(), "大二班");
    ASSERT_TRUE(longOne->thumbnail->image());
    EXPECT_EQ(longOne->thumbnail->image(), plain->thumbnail->image()) << "the placeholder";
    ASSERT_TRUE(keptOne->thumbnail->image());
    EXPECT_NE(keptOne->thumbnail->image(), plain->thumbnail->image());
    // The drawn image was decoded from the JPEG file and is a different object from the one made
    // here, so the widths are compared and not the pointers.
    EXPECT_EQ(keptOne->thumbnail->image()->pixelWidth(), kept->pixelWidth());

    // Unlike the taps by index path in the other tests, this one is a touch at a point of the
    // window, so it also passes through hit testing.
    m_window->tapAt(longOne->convertPoint(longOne->bounds().center(), m_window.get()));
    ASSERT_TRUE(env.runUntil([&] { return m_navigation->viewControllers().size() == 2; }));
}
