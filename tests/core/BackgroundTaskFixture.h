// BackgroundTaskFixture: a queue of the test's own over the upload fixture, and makers of tasks
// and content items.
#pragma once

#include "core/background/VLBackgroundTaskData.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "tests/core/UploadFixture.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageView.h"

namespace vorlo::test {

class BackgroundTaskFixture : public UploadFixture {
protected:
    using TaskPtr = VLBackgroundTaskManager::TaskPtr;
    using ItemPtr = VLBackgroundTask::ItemPtr;

    // The data type keeps its default here, while the picture and video makers set theirs
    // explicitly.
    static ItemPtr textItem(const std::string& text)
    {
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->content = text;
        return item;
    }
    static ItemPtr pictureFromFile(const std::filesystem::path& path)
    {
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->dataType = VLBackgroundTaskData::Picture;
        item->asset = path;
        return item;
    }
    // The picture exists only in memory, inside an image view, with no file behind it. This is the
    // counterpart of pictureFromFile, which gives only a path.
    static ItemPtr pictureInView(int width = 40, int height = 30)
    {
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->dataType = VLBackgroundTaskData::Picture;
        item->picture = std::make_shared<ImageView>(testPicture(width, height));
        return item;
    }
    static ItemPtr videoItem(const std::filesystem::path& path)
    {
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->dataType = VLBackgroundTaskData::Video;
        item->fileName = "file://" + path.string();
        return item;
    }
    // The items are pointers, so a test that keeps its own copy of one sees what the queue later
    // does to that item.
    static TaskPtr makeTask(long type, long id, const std::string& title, std::vector<ItemPtr> items)
    {
        auto task = VLBackgroundTask::create();
        task->taskType = type;
        task->taskId = id;
        task->taskTitle = title;
        task->contentArr = std::move(items);
        return task;
    }
    static std::filesystem::path writeJpeg(const std::string& name, int width = 60, int height = 40)
    {
        auto path = Sandbox::documents() / name;
        auto jpeg = testPicture(width, height)->jpegData(0.8);
        // The view is given an explicit length because JPEG data contains zero bytes, which would
        // cut off a plain C string.
        Sandbox::writeFile(path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
        return path;
    }
    // The saved queue of a user, or a discarded value when there is no readable file.
    static Json savedQueue(long long userId, long long userType)
    {
        // The discarded value keeps a missing or unreadable file distinct from a saved queue that
        // is merely empty.
        auto list = PropertyList::read(VLBackgroundTaskManager::cacheTaskLocalPath({ userId, userType }));
        return list ? *list : Json(Json::value_t::discarded);
    }
    // Scripts the server's reply to a POST on this path. The result goes into the envelope as it
    // is, and stall is passed on to the scripted answer.
    void answerAdd(const std::string& path, int result, bool stall = false)
    {
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", result }, { "resultInfo", "" } });
        answer.stall = stall;
        server().answer("POST", path, answer);
    }
    // Scripts the signing request, which comes before any upload, so a test can hold a task with
    // files at that early step.
    void stallSigning()
    {
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::object() } });
        answer.stall = true;
        server().answer("POST", "member.do?ossUrl", answer);
    }
    // Waits for at least the count, so extra notes do not make the wait time out. A test that
    // needs an exact number has to compare the list afterwards.
    bool runUntilNotes(std::size_t count) { return runUntil([&] { return m_taskNotes.size() >= count; }); }
    // Builds the text the queue posts for a task as type, id and outcome: note(0, 777001, 0) gives
    // "0#777001#0".
    static std::string note(long type, long id, int outcome)
    {
        return std::to_string(type) + "#" + std::to_string(id) + "#" + std::to_string(outcome);
    }

    std::shared_ptr<VLBackgroundTaskManager> m_queue = VLBackgroundTaskManager::create();
};

}
