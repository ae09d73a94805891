// What the homework tests stand on, over the notice fixture: a server that keeps the homework
// published through it and lists it a page per paging time, storage that can refuse video PUTs,
// doubles of the homework detail and of the form seams (the upload choice and the recorder), camera
// picture files, and a real MP4 recorded by the media layer.
#pragma once

#include "tests/notices/NoticeFixture.h"
#include "tests/support/ImageTools.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "notices/homework/HomeworkCell.h"
#include "notices/homework/HomeworkItem.h"
#include "notices/homework/HomeworkViewController.h"
#include "notices/homework/VLHomeworkModifyViewController.h"
#include "notices/homework/VLSubmitHomeworkViewController.h"

#include "widgets/popups/ActivityView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vorlo::test {

// Connects the homework screens to a scripted server. The constructor signs a teacher in, moves
// the clock to noon and registers the responders, which share one Store with the test: publishing
// adds a record that the next list request returns, and the switches make a request fail or wait.
// Tests usually fill the store with addRecord, call openList, act on the screen and then look at
// the cells, the requested paging dates, detailArgs or the toasts.
class HomeworkFixture : public NoticeFixture {
protected:
    static constexpr const char* kHomeworkRights = "sch:homework:edit,sch:homework:view";

    // State shared by the test and the server's responders. The mutex guards the records. The
    // switches are atomics, so a test can flip them between requests without taking the lock, and
    // they are read when a request is answered.
    struct Store {
        std::mutex mutex;
        // Newest first.
        Json records = Json::array();
        // Set once in the constructor, before the responders that read it are registered.
        std::string today;
        std::atomic<bool> failVideo { false };
        std::atomic<bool> holdSigning { false };
        std::atomic<bool> failSigning { false };
        std::atomic<bool> holdAdd { false };
        // 0 accepts the publish; another value is sent back as the result together with a failure
        // text.
        std::atomic<int> addResult { 0 };
        std::atomic<int> commitResult { 0 };
    };

    // Counts the two ways a form can report back separately, so a test can tell a direct publish
    // from one handed to the background.
    struct Opener : PublishRefreshDelegate {
        int direct { 0 };
        int background { 0 };
        void publishDirectly() override { ++direct; }
        void publishInBackgroundTassk() override { ++background; }
    };

    HomeworkFixture()
    {
        signInTeacher(kHomeworkRights);
        UserInfo::sharedUserInfo()->babyId = 808;
        // Video stills as the video layer gives them.
        ImageUtils::setVideoStillMaker([](const std::filesystem::path& file) { return VideoAsset::firstFrame(file); });
        // Noon, so that homework of the morning is listed on today's first page.
        env.clock().advance(seconds(12 * 3600));
        m_store->today = DateFormatter("yyyy-MM-dd").stringFromDate(Date::now());
        // The detail screen is replaced by an empty controller, and the values it was opened with
        // are kept in detailArgs.
        AppSeams::shared().screens.registerScreen("VLHomeworkDetailViewController", [this](const ScreenArgs& args) {
            detailArgs.push_back(args.values);
            return std::make_shared<ViewController>();
        });
        server.respond("GET", "homework.do?list", [store = m_store](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            const std::string date = request.queryValue("date").value_or("");
            Json page = Json::array();
            // Dates are compared as text, which matches time order because year, month, day and
            // time have fixed widths. The comparison is strict, so a record at the paging time
            // itself is not sent again. A request without a date gets an empty page, as no text is
            // smaller than the empty one. Records go out in stored order, with no sorting here.
            for (const auto& record : store->records)
                if (record["publishDate"].get<std::string>() < date)
                    page.push_back(record);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
        });
        server.respond("POST", "app/garden/homeworkAdd", [store = m_store](const FakeSchoolServer::Request& request) {
            // Refusal is looked at first, so with both switches set the refusal itself is held
            // back. Neither a refused nor a held request reaches the store: a held publish that is
            // released later reports success, but the list does not gain a record.
            if (store->addResult != 0) {
                Answer refused = Answer::envelope({ { "result", store->addResult.load() }, { "failInfo", "作业发布失败" } });
                refused.stall = store->holdAdd;
                return refused;
            }
            if (store->holdAdd) {
                Answer held = Answer::envelope({ { "result", 0 } });
                held.stall = true;
                return held;
            }
            std::lock_guard lock(store->mutex);
            Json body = request.json();
            // Ids here start at 700 and those of addRecord at 100, plus the number of records:
            // with two seeded, the first published one is 702. The time 11:00:00 lies before the
            // fixture's noon, so a list asked for from noon on includes it.
            Json record = { { "id", 700 + static_cast<int>(store->records.size()) }, { "publishId", body["userId"] },
                { "publishDate", store->today + " 11:00:00" }, { "title", body.value("title", "") }, { "teacherName", "王" },
                { "teacherLogo", "/logo/t.jpg" }, { "level", 3 }, { "feedbackNum", 0 } };
            // Goes to the front to keep the records newest first.
            store->records.insert(store->records.begin(), record);
            return Answer::envelope({ { "result", 0 } });
        });
        server.respond("POST", "app/garden/homeworkCommit", [store = m_store](const FakeSchoolServer::Request&) {
            if (store->commitResult != 0)
                return Answer::envelope({ { "result", store->commitResult.load() }, { "failInfo", "提交失败" } });
            return Answer::envelope({ { "result", 0 } });
        });
        scriptHomeworkStorage();
    }

    // The still maker is set for the whole process, so it is taken away again to keep it from
    // reaching tests outside this fixture.
    ~HomeworkFixture() override { ImageUtils::setVideoStillMaker(nullptr); }

    // Storage that signs every name with "<base>oss?name=<name>"; signing waits while `holdSigning`
    // is set (until releaseStalls) and is refused while `failSigning` is, and PUTs of video objects fail while `failVideo` is set.
    void scriptHomeworkStorage()
    {
        std::string base = server.baseUrl();
        server.respond("POST", "member.do?ossUrl", [base, store = m_store](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            const Json body = request.json();
            // The name is encoded because it can contain slashes; the PUT responder reads it back
            // from the query to tell videos apart.
            for (const auto& key : body["keys"])
                urls[key["name"].get<std::string>()] = base + "oss?name=" + percentEncode(key["name"].get<std::string>());
            Answer answer = Answer::envelope({ { "result", store->failSigning ? 1 : 0 }, { "resultInfo", urls } });
            answer.stall = store->holdSigning;
            return answer;
        });
        // The responder keeps a plain pointer, so the clock has to outlive the requests it
        // answers.
        ManualClock* clock = &env.clock();
        server.respond("PUT", "oss", [store = m_store, clock](const FakeSchoolServer::Request& request) {
            // Object names carry the time to the nanosecond: each PUT moves it, so names differ.
            clock->advance(milliseconds(1));
            // A video is known by "/video" in its object name. With failVideo set, just those PUTs
            // get a 500, and pictures still go through.
            const bool video = request.queryValue("name").value_or("").find("/video") != std::string::npos;
            return Answer::text("", "text/plain", video && store->failVideo ? 500 : 200);
        });
    }

    // Adds at the end, so a test has to add its homework from newest to oldest. The first record
    // in an empty store gets id 100 and number 0 in its title. Fields in extra replace the
    // defaults or add to them.
    void addRecord(const std::string& publishDate, Json extra = Json::object())
    {
        std::lock_guard lock(m_store->mutex);
        Json record = { { "id", 100 + static_cast<int>(m_store->records.size()) }, { "publishId", kTeacherId }, { "publishDate", publishDate },
            { "title", "作业" + std::to_string(m_store->records.size()) }, { "teacherName", "王" }, { "teacherLogo", "/logo/t.jpg" },
            { "level", 3 }, { "feedbackNum", 2 } };
        record.update(extra);
        m_store->records.push_back(record);
    }
    const std::string& today() const { return m_store->today; }

    // Shows the list and returns it once the first page has arrived and the remaining queued work
    // has run, so its cells can be read at once.
    std::shared_ptr<HomeworkViewController> openList(Json classId = Json())
    {
        auto list = std::make_shared<HomeworkViewController>(classId);
        show(list);
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        env.runUntilIdle();
        return list;
    }
    // For loads the test starts itself, such as a further page; call it after the action that
    // starts one.
    void waitForList(HomeworkViewController& list)
    {
        EXPECT_TRUE(waitFor([&] { return !list.listPager().isLoading(); }));
        env.runUntilIdle();
    }
    std::shared_ptr<HomeworkCell> dayCell(HomeworkViewController& list, int row)
    {
        // Lays the table out first, so that the cell belongs to the current records. The result is
        // null when there is no HomeworkCell at that row.
        list.homeworkTable()->layoutIfNeeded();
        return std::dynamic_pointer_cast<HomeworkCell>(list.homeworkTable()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    // The paging times the list asked for, in the order the server holds the requests; a request
    // without one appears as an empty text.
    std::vector<std::string> pagingDates() const
    {
        std::vector<std::string> dates;
        for (const auto& request : server.requestsTo("GET", "homework.do?list"))
            dates.push_back(request.queryValue("date").value_or(""));
        return dates;
    }

    // A camera picture's file in the sandbox.
    std::string cameraFile(int width, int height)
    {
        // The counter gives every file its own name, camera1.jpg, camera2.jpg and so on, so one
        // test can use several.
        auto path = env.root() / ("camera" + std::to_string(++m_files) + ".jpg");
        writeBytes(path, picture(width, height)->jpegData(0.5));
        return path.string();
    }

    void type(TextView& view, const std::string& text)
    {
        // Taps just when the view is not being edited yet, so a second call goes on with the same
        // editing session.
        if (!view.isEditing())
            view.tap();
        view.insertText(text);
    }
    // Looks through all toasts collected so far and needs the full text, so an earlier toast with
    // the same words also counts.
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }
    std::vector<std::shared_ptr<VLBackgroundTask>> queued(long type) const
    {
        auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(type);
        // A missing list is turned into an empty one, so tests can check the size without a null
        // check.
        return tasks ? *tasks : std::vector<std::shared_ptr<VLBackgroundTask>> {};
    }

    FormSeams formSeams;
    // The responders hold their own shared pointers to it, so it stays alive for as long as one of
    // them does.
    std::shared_ptr<Store> m_store = std::make_shared<Store>();
    std::vector<Json> detailArgs;
    int m_files { 0 };
};

}
