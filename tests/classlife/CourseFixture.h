// What the course tests stand on, over the notice fixture: the course screens registered, a
// teacher who may view and edit courses, a course server that keeps what is published through it
// and pages it, doubles of the video player, the read records and the photo browser, and a finger
// that taps a view where it shows in the window.
#pragma once

#include "tests/notices/NoticeFixture.h"
#include "tests/support/MultipartParts.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "classlife/ClasslifeInstall.h"
#include "classlife/courses/VLCourseController.h"
#include "classlife/courses/VLCourseDetailController.h"
#include "classlife/courses/VLCourseViewCell.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

namespace vorlo::test {

// Gives the course tests a fake server with a memory and recorders in place of the screens that
// courses open. The handlers set up by scriptCourses work on m_store, so a test steers the server
// by adding courses or setting a result there. A test pushes a screen, through openList or by
// itself, and acts on it with tapOn, type or the drags. The recorders append to playerArgs and
// recordArgs, which the fixture itself never clears.
class CourseFixture : public NoticeFixture {
protected:
    // Rights are one comma separated text; a test that signs in with the first part alone gets a
    // teacher who may view but not edit.
    static constexpr const char* kCourseRights = "course:info:view,course:info:edit";

    // The mutex guards the courses and nextId. The handlers read addResult and deleteResult before
    // they take the lock, which is why these are atomic.
    struct Store {
        std::mutex mutex;
        // Newest first.
        Json courses = Json::array();
        // Small enough that a fourth course already needs a second page.
        int pageSize { 3 };
        // Published courses count up from 900 and addCourses from 100, which keeps the two kinds
        // apart in a test.
        int nextId { 900 };
        std::atomic<int> addResult { 0 };
        // The add answers only after releaseStalls while this is set.
        std::atomic<bool> holdAdd { false };
        // 0 lets the delete through; another value goes back as the result, and the course stays
        // in the store.
        std::atomic<int> deleteResult { 0 };
        std::atomic<int> shieldResult { 0 };
        Json comments = Json::array();
    };

    CourseFixture()
    {
        installClasslifeFeature(AppSeams::shared());
        signInTeacher(kCourseRights);
        // The loader is shared by the whole process, so pictures kept from an earlier test would
        // otherwise spare this one its loads. The destructor does the same for the next test.
        ImageLoader::shared().reset();
        // Picture paths are relative, and this base sends their loads to the fake server.
        UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
        // The lambda holds `this`, so the screen may be made only while the fixture lives. An
        // empty controller is returned, so the navigation goes on as with a real player.
        AppSeams::shared().screens.registerScreen("PlayViewController", [this](const ScreenArgs& args) {
            playerArgs.push_back(args.values);
            return std::make_shared<ViewController>();
        });
        AppSeams::shared().screens.registerScreen("NoticeBrowseRecordViewController", [this](const ScreenArgs& args) {
            recordArgs.push_back(args.values);
            return std::make_shared<ViewController>();
        });
        // m_store is built before this body runs, so the handlers can take their share of it here.
        scriptCourses();
        scriptStorage();
    }
    ~CourseFixture() override { ImageLoader::shared().reset(); }

    // A course record as the server sends it, with defaults that `extra` overrides key by key. The
    // title comes from the id, so course 8 is "课程8", and the empty url makes it a course without
    // media.
    static Json course(int id, Json extra = Json::object())
    {
        Json record = { { "courseId", id }, { "sendTitle", "课程" + std::to_string(id) }, { "content", "今天学儿歌" }, { "senderId", kTeacherId },
            { "nickname", "王老师" }, { "logoUrl", "/logo/t.jpg" }, { "level", 3 }, { "formatTime", "05-12 10:30" }, { "browseNum", 4 },
            { "photoType", 0 }, { "url", "" } };
        record.update(extra);
        return record;
    }
    void addCourses(int count)
    {
        std::lock_guard lock(m_store->mutex);
        // The id comes from the store's size: five courses added to an empty store get 100 to 104,
        // a second call goes on at 105. Add before anything is deleted, as a smaller size would
        // give out an id again. New rows go to the end, as the oldest.
        for (int i = 0; i < count; ++i)
            m_store->courses.push_back(course(100 + static_cast<int>(m_store->courses.size())));
    }

    void scriptCourses()
    {
        // The handlers hold the store by shared pointer, not through the fixture, so it lives as
        // long as they do.
        server.respond("POST", "app/garden/getCourseList", [store = m_store](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(store->mutex);
            const auto page = static_cast<std::size_t>(json::integerValue(request.json(), "pageIndex"));
            Json rows = Json::array();
            // Pages count from 1: with a size of 3, page 2 covers the indexes 3 to 5. A page past
            // the end gives an empty list with result 0, not a failure.
            for (std::size_t i = (page - 1) * store->pageSize; i < store->courses.size() && i < page * store->pageSize; ++i)
                rows.push_back(store->courses[i]);
            return Answer::envelope({ { "result", 0 }, { "resultInfo", rows } });
        });
        server.respond("POST", "app/garden/courseAdd", [store = m_store](const FakeSchoolServer::Request& request) {
            // A refused add returns before the store is touched, so no course appears in the list.
            if (store->addResult != 0)
                return Answer::envelope({ { "result", store->addResult.load() }, { "failInfo", "课程发布失败" } });
            std::lock_guard lock(store->mutex);
            Json body = request.json();
            // Title and content are taken from the request; the other fields are the defaults of
            // course(), whatever media or class was sent.
            Json record = course(store->nextId++, { { "sendTitle", body.value("title", "") }, { "content", body.value("content", "") } });
            store->courses.insert(store->courses.begin(), record);
            Answer done = Answer::envelope({ { "result", 0 } });
            // The course is already stored when its answer is held, so a list loaded meanwhile
            // shows it while the sender still waits.
            done.stall = store->holdAdd;
            return done;
        });
        server.respond("GET", "course.do?delete", [store = m_store](const FakeSchoolServer::Request& request) {
            if (store->deleteResult != 0)
                return Answer::envelope({ { "result", store->deleteResult.load() }, { "failInfo", "不能删除" } });
            std::lock_guard lock(store->mutex);
            // The id arrives as text in the query and is read as a number, since the stored ids
            // are numbers. An id that matches no course removes nothing and still succeeds.
            const long long id = json::integerValue(Json(request.queryValue("courseId").value_or("")));
            auto& rows = store->courses;
            rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Json& r) { return r["courseId"].get<long long>() == id; }), rows.end());
            return Answer::envelope({ { "result", 0 } });
        });
    }

    std::shared_ptr<VLCourseController> openList(Json classId = Json())
    {
        // A fresh root for each call, so the list sits directly above it, whatever was open
        // before.
        show(std::make_shared<ViewController>());
        auto list = std::make_shared<VLCourseController>(classId);
        navigation->pushViewController(list, false);
        waitForList(*list);
        return list;
    }
    void waitForList(VLCourseController& list)
    {
        // This is met at once when no load is running, so the load has to be started before the
        // call.
        EXPECT_TRUE(waitFor([&] { return !list.listPager().isLoading(); }));
        env.runUntilIdle();
    }
    std::shared_ptr<VLCourseViewCell> row(VLCourseController& list, int section, int index)
    {
        // Cells exist after the layout. The result is null when there is no such cell or it is of
        // another type, and the tests use it unchecked, so the row has to be in view.
        list.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLCourseViewCell>(list.tableView()->cellForRowAtIndexPath(IndexPath::forRow(index, section)));
    }
    // A finger on the middle of `view`, through the window; true when the touch reached it.
    bool tapOn(const View& view)
    {
        // Converting to nullptr gives window coordinates, which tapAt takes.
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        auto hit = window->tapAt({ frame.midX(), frame.midY() });
        env.runUntilIdle();
        // The touch may land on a child, such as the label in a button, so its parents are climbed
        // until `view` is met. A view covering the target fails here.
        for (auto at = hit; at; at = at->superview())
            if (at.get() == &view)
                return true;
        ADD_FAILURE() << "the tap at " << frame.midX() << "," << frame.midY() << " reached " << (hit ? hit->debugText() : std::string("nothing"))
                      << (view.isHidden() ? " (the view is hidden)" : "");
        return false;
    }
    // A finger that drags `list` by `dy` points slowly and lets go without a fling: down from near
    // its top edge (a pull-down), up from near its bottom edge (a pull-up).
    void drag(ScrollView& list, double dy)
    {
        const Rect frame = list.convertRect(list.bounds(), nullptr);
        // Starting 40 points inside the edge leaves the finger the length of the list to move
        // along.
        const Point start { frame.midX(), dy > 0 ? frame.y() + 40 : frame.maxY() - 40 };
        window->touchDown(start);
        // Ten even moves of 50 ms each: a drag of 200 goes 20 points at a time and takes half a
        // second.
        for (int step = 1; step <= 10; ++step) {
            env.clock().advance(milliseconds(50));
            window->touchMove({ start.x, start.y + dy * step / 10 });
        }
        // The finger rests for another half second, so its speed has dropped to nothing when it
        // lifts.
        for (int still = 0; still < 5; ++still) {
            env.clock().advance(milliseconds(100));
            window->touchMove({ start.x, start.y + dy });
        }
        window->touchUp({ start.x, start.y + dy });
        env.runUntilIdle();
    }
    void pullDown(ScrollView& list)
    {
        // The resting place of the top lies above 0 by the inset: an inset of 20 means an offset
        // of -20. From there the whole drag pulls past the top.
        list.setContentOffset({ 0, -list.contentInset().top });
        drag(list, 200);
    }
    void pullUp(ScrollView& list)
    {
        // The content height is read next and is right only after the layout.
        list.layoutIfNeeded();
        // Content of 900 in bounds of 600 with a bottom inset of 50 gives 350; content shorter
        // than the bounds gives 0 instead of a negative offset.
        list.setContentOffset({ 0, std::max(0.0, list.contentSize().height - list.bounds().height() + list.contentInset().bottom) });
        drag(list, -200);
    }
    // The message fields of a multipart request and the number of its picture parts.
    std::map<std::string, std::string> fieldsOf(const FakeSchoolServer::Request& request, std::size_t& images)
    {
        auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
        EXPECT_FALSE(parts.empty());
        images = 0;
        std::map<std::string, std::string> fields;
        for (const auto& part : parts) {
            if (part.name == "msg") {
                const Json message = Json::parse(part.payload);
                // Values end up as text: a string without its quotes, anything else as its JSON
                // form, so the number 5 reads "5".
                for (const auto& [key, value] : message.items())
                    fields[key] = value.is_string() ? value.get<std::string>() : value.dump();
            } else
                ++images;
        }
        return fields;
    }
    // A property list as Python's plistlib reads it.
    Json plistRead(const std::filesystem::path& file)
    {
        auto out = env.root() / "plist.json";
        // Needs python3 on the path. The single quotes let the paths hold spaces, so they must not
        // contain a single quote themselves.
        const std::string command = "python3 -c \"import plistlib,json,sys; print(json.dumps(plistlib.load(open(sys.argv[1],'rb'))))\" '" + file.string()
            + "' > '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        // Parsing without exceptions: unreadable output gives a discarded value, which fails the
        // is_object check of the caller.
        return Json::parse(in, nullptr, false);
    }
    // The comment file holds, under the key, the time of now: the last send's answer is in.
    bool waitForCommentTimeNow(const std::string& key)
    {
        // Read once in whole seconds, so the clock must not have moved to another second since the
        // send.
        const auto now = static_cast<long long>(Clock::current().secondsSince1970());
        const bool kept = waitFor([&] {
            // The file may not exist yet or still hold an older time; both count as not kept, and
            // the wait goes on.
            const std::optional<Json> stored = PropertyList::read(VorloNoticeBaseViewController::commentTimePath());
            return stored && stored->is_object() && stored->contains(key) && (*stored)[key] == now;
        });
        // The file is a property list that another reader takes as well.
        const Json read = plistRead(VorloNoticeBaseViewController::commentTimePath());
        EXPECT_TRUE(read.is_object() && read.contains(key) && read[key] == now) << read.dump();
        return kept;
    }
    // True once no picture view of the window is still loading.
    bool picturesIn()
    {
        // A std::function, because the walk calls itself for the children; one loading picture
        // anywhere ends it with false.
        std::function<bool(const View&)> settled = [&](const View& view) {
            if (auto picture = dynamic_cast<const ImageView*>(&view); picture && picture->isLoadingImage())
                return false;
            for (const auto& child : view.subviews())
                if (!settled(*child))
                    return false;
            return true;
        };
        // Laying out can add cells with new pictures, so it comes before the walk.
        window->layoutIfNeeded();
        return settled(*window);
    }
    // Searches all toasts still recorded, so a text from an earlier step is found too.
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }
    std::vector<std::shared_ptr<VLBackgroundTask>> queued() const
    {
        // No tasks may come back as null; callers get an empty list and can loop over it.
        auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Course);
        return tasks ? *tasks : std::vector<std::shared_ptr<VLBackgroundTask>> {};
    }
    std::vector<Json> bodiesTo(const std::string& path) const
    {
        // Reads the bodies as JSON, in the order of the requests, so back() is the latest.
        // Multipart requests go through fieldsOf instead.
        std::vector<Json> bodies;
        for (const auto& request : server.requestsTo("POST", path))
            bodies.push_back(request.json());
        return bodies;
    }
    void type(TextView& view, const std::string& text)
    {
        // Editing is started by a tap if needed; the text then goes in at the caret, as from a
        // keyboard.
        if (!view.isEditing())
            view.tap();
        view.insertText(text);
    }

    FormSeams formSeams;
    std::shared_ptr<Store> m_store = std::make_shared<Store>();
    std::vector<Json> playerArgs;
    std::vector<Json> recordArgs;
};

}
