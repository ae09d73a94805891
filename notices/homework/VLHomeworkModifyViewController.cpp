/*
 * Fills the homework form from existing data and sends the changed version. The constructor sets
 * the mode and passes the record to fillFromTask when it describes a pending task, otherwise to
 * fillFromRecord. viewDidLoad then puts the collected text into the views and shows the media.
 * sendBtnClick sends a homework and commitBtnClick an answer: each posts directly when the three
 * media lists are empty and otherwise queues a background task with the kept pictures. Both routes
 * also deal with the pending task the form may have been opened with.
 */
#include "notices/homework/VLHomeworkModifyViewController.h"

#include "notices/homework/HomeworkFormSupport.h"

#include "core/background/VLBackgroundTaskManager.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

// Splits the value's text at commas and skips blank parts, so "a.jpg,,b.jpg" gives two names. A
// null value gives an empty list.
std::vector<std::string> namesOf(const Json& record, const char* key)
{
    std::vector<std::string> names;
    const Json& value = json::member(record, key);
    if (json::isNull(value))
        return names;
    for (auto& part : split(json::description(value), ","))
        if (!part.empty())
            names.push_back(std::move(part));
    return names;
}

// Null becomes an empty string, so the text of a null never reaches the form; numbers pass through
// their description.
std::string textOf(const Json& record, const char* key)
{
    const Json& value = json::member(record, key);
    return json::isNull(value) ? std::string() : json::description(value);
}

// Returns a copy, with whatever json::isNull counts as null turned into a plain null, so the
// form's ids do not point into the caller's record.
Json present(const Json& record, const char* key)
{
    const Json& value = json::member(record, key);
    return json::isNull(value) ? Json() : value;
}

}

VLHomeworkModifyViewController::VLHomeworkModifyViewController(const Json& record)
    : HomeworkFormScreen(kPageName)
{
    strTitle = Bundle::localizedString("kVorloTitleStringModifyHomework", "修改作业");
    // User type 1 gives mode 2 (homework); every other type gives mode 3, the value isAnswer()
    // tests for.
    actionType = json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 ? 2 : 3;
    // The default argument is a null Json: the form then opens with title and mode set but nothing
    // filled in.
    if (!record.is_object())
        return;
    // Both conditions are needed because fillFromTask may iterate contentArr. A record with a
    // taskId but no such array is read as an ordinary record.
    if (!json::isNull(json::member(record, "taskId")) && json::member(record, "contentArr").is_array())
        fillFromTask(record);
    else
        fillFromRecord(record);
}

VLHomeworkModifyViewController::~VLHomeworkModifyViewController() = default;

void VLHomeworkModifyViewController::fillFromRecord(const Json& record)
{
    contentDic = record;
    txtTitle = textOf(record, "title");
    txtContent = textOf(record, "content");
    // The null test comes first because operator[] on a const Json needs the key to exist. Without
    // an "id", a feedbackId of 7 ends up in both detailId and feedBackId.
    detailId = !json::isNull(json::member(record, "id")) ? record["id"] : present(record, "feedbackId");
    feedBackId = present(record, "feedbackId");
    selectClassId = present(record, "classId");
    selectImageUrl = namesOf(record, "urls");
    thumbnailUrlArr = namesOf(record, "thumbnailUrl");
    if (std::string cover = textOf(record, "videoLogoUrl"); !cover.empty())
        selectVideoUrl = { cover };
}

void VLHomeworkModifyViewController::fillFromTask(const Json& dictionary)
{
    const long taskId = static_cast<long>(json::integerValue(dictionary, "taskId"));
    contentDic = dictionary;
    detailId = present(dictionary, "homeworkId");
    feedBackId = present(dictionary, "feedbackId");
    selectClassId = present(dictionary, "recieveClassId");
    txtTitle = textOf(dictionary, "taskTitle");
    // The queue's own task, when it still holds it, has the pictures as they were chosen.
    std::shared_ptr<VLBackgroundTask> live;
    const long type = static_cast<long>(json::integerValue(dictionary, "taskType"));
    // A taskType that reads as 0 searches the Feedback tasks. The result is tested before it is
    // dereferenced, and live stays null when no task has this id.
    if (auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(type ? type : VLBackgroundTask::Feedback))
        for (const auto& task : *tasks)
            if (task->taskId == taskId)
                live = task;
    // With a live task the form shares its item objects through the copied pointers; otherwise new
    // items are built from the dictionary.
    std::vector<std::shared_ptr<VLBackgroundTaskData>> items;
    if (live)
        items = live->contentArr;
    else
        for (const auto& item : dictionary["contentArr"])
            items.push_back(VLBackgroundTaskData::fromDictionary(item));
    takePendingItems(taskId, items);
}

void VLHomeworkModifyViewController::viewDidLoad()
{
    HomeworkFormScreen::viewDidLoad();
    if (textViewTitle)
        textViewTitle->setText(txtTitle);
    if (textViewContent)
        textViewContent->setText(txtContent);
    // Runs after both setText calls, so the hints are updated against the filled-in text.
    for (const auto& editor : { textViewTitle, textViewContent })
        if (editor)
            updateHint(*editor);
    if (isAnswer())
        HomeworkFormSupport::showAnswerHint(*this);
    showPendingMedia();
}

void VLHomeworkModifyViewController::sendBtnClick()
{
    // Leaving here sends and queues nothing, and the pending task stays.
    if (!preparePublish())
        return;
    if (videoArr.empty() && photoArr.empty() && changePhotoArr.empty()) {
        Json values = { { "title", txtTitle }, { "content", txtContent }, { "classId", selectClassId }, { "homeworkId", detailId } };
        // The kept video's parameters are merged last, so they win over a value of the same name.
        values.update(keptVideoParameters());
        // The dropper is handed to the request instead of being called here, unlike on the queue
        // route below.
        HomeworkFormSupport::postDirectly(*this, true, HomeworkFormSupport::requestBody(values), pendingTaskDropper());
        return;
    }
    // The pending task is dropped only after the queue call for its replacement has returned.
    HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Homework, keptPictures()));
    dropPendingTask();
}

void VLHomeworkModifyViewController::commitBtnClick()
{
    if (!prepareAnswer())
        return;
    if (!videoArr.empty() || !photoArr.empty() || !changePhotoArr.empty()) {
        HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Feedback, keptPictures()));
        dropPendingTask();
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // feedbackId names the answer being changed, while the child and user come from the signed-in
    // session. An answer carries no title.
    Json values = { { "content", txtContent }, { "homeworkId", detailId }, { "babyId", user->babyId }, { "userId", user->userId },
        { "feedbackId", feedBackId } };
    values.update(keptVideoParameters());
    HomeworkFormSupport::postDirectly(*this, false, HomeworkFormSupport::requestBody(values), pendingTaskDropper());
}

}
