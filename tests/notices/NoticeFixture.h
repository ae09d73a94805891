// What the notice flow tests stand on: a window on the 375 x 667 screen, the fake school server as
// the base address (one per process, as the callback-style session takes the address once), the
// notice screens registered, a signed-in user, the shared publish queue emptied, a storage signer
// and PUT target of the server's own, and a double of the photo-source popup.
#pragma once

#include "notices/NoticesInstall.h"

#include "tests/core/UploadFixture.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/BaseService.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/Image.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlo::test {

using Answer = FakeSchoolServer::Answer;

class NoticeFixture : public ::testing::Test {
protected:
    static constexpr long long kTeacherId = 2002;
    static constexpr const char* kEditRights = "msg:info:edit,msg:info:toHome";

    NoticeFixture()
    {
        server.clearScripts();
        server.clearRequests();
        AppSeams::reset();
        installNoticesFeature(AppSeams::shared());
        AppSeams::shared().showSelectPhotoPopForCount = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> d,
                                                            int max, int action, long long held, bool) {
            photoPop = d;
            popCalls.push_back({ max, action, held });
        };
        AppSeams::shared().showSelectPhotoPopForActionWithCrop = [this](const std::shared_ptr<ViewController>&,
                                                                     std::weak_ptr<SelectPhotoPopDelegrate> d, int action, bool crop, int type) {
            photoPop = d;
            cropCalls.push_back({ action, crop ? 1 : 0, type });
        };
        m_delegate = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(m_delegate);
        SignedInUser::setReader([] {
            auto user = UserInfo::sharedUserInfo();
            return SignedInUserFields { user->userId, user->userType, user->relation, user->babyName, user->imgBaseUrl };
        });
        signInTeacher(kEditRights);
        VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
    }
    ~NoticeFixture() override
    {
        server.releaseStalls();
        // No request of this test outlives it: the server is shared, and a late one would be counted by the next test.
        env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(30));
        env.runUntilIdle();
        VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
        AppSeams::reset();
        Application::shared().reset();
    }

    static std::shared_ptr<Image> picture(int width, int height) { return testPicture(width, height); }
    // A picture the fake server serves under "pic/<name>".
    void servePicture(const std::string& name, int width, int height, bool stall = false)
    {
        auto bytes = picture(width, height)->pngData();
        Answer answer = Answer::text(std::string(bytes.begin(), bytes.end()), "image/png");
        answer.stall = stall;
        server.answer("GET", "pic/" + name, answer);
    }

    static void signIn(long long userId, int userType, const std::string& permission)
    {
        test::signIn(userId, userType);
        auto user = UserInfo::sharedUserInfo();
        user->schoolId = 3;
        user->classId = 5;
        user->permission = permission;
        user->userName = "王老师";
        user->schoolName = "阳光幼儿园";
        user->roleName = "班主任 & 老师";
        user->babyName = "小明";
        user->relation = 1;
    }
    static void signInTeacher(const std::string& permission) { signIn(kTeacherId, 1, permission); }
    static void signInParent() { signIn(3003, 0, ""); }

    // A navigation controller in a window with `root` at its bottom.
    std::shared_ptr<NavigationController> show(std::shared_ptr<ViewController> root)
    {
        navigation = std::make_shared<BaseUINavigationController>(root);
        window = env.showWindow(navigation);
        return navigation;
    }
    template<class Screen> std::shared_ptr<Screen> top() const { return std::dynamic_pointer_cast<Screen>(navigation->topViewController()); }

    // The storage signer: every requested name gets "<base>oss?name=<name>"; PUTs answer `putAnswer`
    // of their number (from 1), 200 unless it says otherwise.
    void scriptStorage(std::function<Answer(int put)> putAnswer = {})
    {
        std::string base = server.baseUrl();
        server.respond("POST", "member.do?ossUrl", [base](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            Json body = request.json();
            for (const auto& key : body["keys"])
                urls[key["name"].get<std::string>()] = base + "oss?name=" + percentEncode(key["name"].get<std::string>());
            return Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
        });
        auto counter = std::make_shared<std::atomic<int>>(0);
        ManualClock* clock = &env.clock();
        server.respond("PUT", "oss", [counter, putAnswer, clock](const FakeSchoolServer::Request&) {
            int number = ++*counter;
            // Object names carry the time to the nanosecond: each PUT moves it, so names differ.
            clock->advance(milliseconds(1));
            return putAnswer ? putAnswer(number) : Answer::text("", "text/plain", 200);
        });
    }
    // A PUT that succeeds only after the server's releaseStalls().
    static Answer heldPut()
    {
        Answer answer = Answer::text("", "text/plain", 200);
        answer.stall = true;
        return answer;
    }
    std::vector<std::string> putNames() const
    {
        std::vector<std::string> names;
        for (const auto& put : server.requestsTo("PUT", "oss"))
            names.push_back(put.queryValue("name").value_or(""));
        return names;
    }
    std::size_t countOf(const std::string& method, const std::string& target) const { return server.requestsTo(method, target).size(); }
    bool waitFor(const std::function<bool()>& done) { return env.runUntil(done, seconds(30)); }
    bool waitForRequests(const std::string& method, const std::string& target, std::size_t count)
    {
        return waitFor([&] { return countOf(method, target) >= count; });
    }

    struct Recording : CaptureRecordingDelegate {
        bool done { false };
        void didFinishRecording(CaptureSession&, const std::filesystem::path&, const MediaError*) override { done = true; }
    };

    // A short real MP4 from the media layer's camera.
    std::filesystem::path recordedVideo()
    {
        auto session = CaptureSession::create();
        session->startRunning();
        auto events = std::make_shared<Recording>();
        auto path = env.root() / "answer.mp4";
        session->startRecording(path, events);
        env.advanceBy(milliseconds(500));
        session->stopRecording();
        EXPECT_TRUE(env.runUntil([&] { return events->done; }, seconds(120)));
        session->stopRunning();
        EXPECT_TRUE(VideoAsset::probe(path)) << path;
        EXPECT_TRUE(VideoAsset::firstFrame(path)) << path;
        return path;
    }

    // The app's two-button card now showing, if any.
    std::shared_ptr<PopDialogView> dialog() const
    {
        std::function<std::shared_ptr<PopDialogView>(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& view) -> std::shared_ptr<PopDialogView> {
            if (auto card = std::dynamic_pointer_cast<PopDialogView>(view))
                return card;
            for (const auto& child : view->subviews())
                if (auto found = find(child))
                    return found;
            return nullptr;
        };
        return window ? find(window) : nullptr;
    }

    struct PopCall {
        int first;
        int second;
        long long third;
    };

    ScreenEnvironment env;
    FakeSchoolServer& server { uploadServer() };
    std::shared_ptr<AppDelegate> m_delegate;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
    std::weak_ptr<SelectPhotoPopDelegrate> photoPop;
    std::vector<PopCall> popCalls;
    std::vector<PopCall> cropCalls;
};

}
