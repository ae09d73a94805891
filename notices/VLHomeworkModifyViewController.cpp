/*
 * Edits a homework or an answer that already exists, or one whose background task failed. The
 * constructor sorts the incoming dictionary into texts, ids, uploaded media and media still
 * waiting on the device; viewDidLoad then puts the texts into the editors and shows the waiting
 * media. On sending, the form is checked first, then the failed task it came from is deleted, and
 * last the content goes out. New or kept pictures and a new video go through a background task,
 * while text and an already uploaded video are posted directly.
 */
#include "notices/VLHomeworkModifyViewController.h"

#include "notices/HomeworkFormSupport.h"

#include "core/UserInfo.h"
#include "core/VLBackgroundTaskManager.h"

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

// Splits a comma-separated value and drops the empty parts: "a.jpg,,b.jpg," gives two names. A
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

std::string textOf(const Json& record, const char* key)
{
    const Json& value = json::member(record, key);
    return json::isNull(value) ? std::string() : json::description(value);
}

Json present(const Json& record, const char* key)
{
    const Json& value = json::member(record, key);
    return json::isNull(value) ? Json() : value;
}

// A copy of a picture file of the failed task, so that removing the task (and its cache) keeps it.
std::optional<std::string> copyOfPicture(const std::filesystem::path& file, long taskId, std::size_t index)
{
    auto bytes = Sandbox::readFile(file);
    // An empty file counts as unreadable, so the caller logs it and leaves the picture out.
    if (!bytes || bytes->empty())
        return std::nullopt;
    const auto folder = Sandbox::temporary() / "homeworkEdit";
    Sandbox::createDirectory(folder);
    // The name joins the task's id and the item's position: item 3 of task 12 becomes
    // feedback12_3.jpg. Opening the same task again writes to the same path instead of piling up
    // copies.
    const auto copy = folder / format("feedback%ld_%ld.jpg", taskId, static_cast<long>(index));
    if (!Sandbox::writeFile(copy, *bytes))
        return std::nullopt;
    return copy.string();
}

}

VLHomeworkModifyViewController::VLHomeworkModifyViewController(const Json& record)
    : HomeworkFormScreen(kPageName)
{
    strTitle = Bundle::localizedString("kVorloTitleStringModifyHomework", "修改作业");
    // User type 1 gets action 2 and other types get action 3; the title is the same for both.
    actionType = json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 ? 2 : 3;
    // Without a dictionary the form still has its title and action type, but no ids and no
    // content.
    if (!record.is_object())
        return;
    // Both marks are needed for a failed task: a task id and an array of content items. Anything
    // else is read as a record, whose keys differ ("title" there, "taskTitle" in a task).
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
    // The record's own "id" comes first, and "feedbackId" stands in when there is none.
    detailId = !json::isNull(json::member(record, "id")) ? record["id"] : present(record, "feedbackId");
    feedBackId = present(record, "feedbackId");
    selectClassId = present(record, "classId");
    selectImageUrl = namesOf(record, "urls");
    thumbnailUrlArr = namesOf(record, "thumbnailUrl");
    // The list stays empty without a cover, so a non-empty selectVideoUrl marks a record with a
    // video.
    if (std::string cover = textOf(record, "videoLogoUrl"); !cover.empty())
        selectVideoUrl = { cover };
}

void VLHomeworkModifyViewController::fillFromTask(const Json& dictionary)
{
    const long taskId = static_cast<long>(json::integerValue(dictionary, "taskId"));
    // Remembered so that dropPendingTask() can delete this task once its content is sent again.
    m_pendingTaskId = taskId;
    contentDic = dictionary;
    detailId = present(dictionary, "homeworkId");
    feedBackId = present(dictionary, "feedbackId");
    selectClassId = present(dictionary, "recieveClassId");
    txtTitle = textOf(dictionary, "taskTitle");
    // The queue's own task, when it still holds it, has the pictures as they were chosen.
    std::shared_ptr<VLBackgroundTask> live;
    const long type = static_cast<long>(json::integerValue(dictionary, "taskType"));
    // A task type of 0 is looked up as Feedback. The lookup may give no list at all, hence the
    // test before the loop.
    if (auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(type ? type : VLBackgroundTask::Feedback))
        for (const auto& task : *tasks)
            if (task->taskId == taskId)
                live = task;
    std::vector<std::shared_ptr<VLBackgroundTaskData>> items;
    // Without a live task the items are rebuilt from the dictionary, so the loop below handles
    // both sources alike.
    if (live)
        items = live->contentArr;
    else
        for (const auto& item : dictionary["contentArr"])
            items.push_back(VLBackgroundTaskData::fromDictionary(item));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        if (item.dataType == VLBackgroundTaskData::Text) {
            txtContent = item.content;
        } else if (item.dataType == VLBackgroundTaskData::Picture && item.uploadSuccess) {
            // An uploaded picture needs no local file. Its address and thumbnail are added
            // together, so the same index in both lists means the same picture.
            selectImageUrl.push_back(item.content);
            thumbnailUrlArr.push_back(item.thumbnailOssUrl);
        } else if (item.dataType == VLBackgroundTaskData::Picture) {
            if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item.asset); asset && *asset) {
                // A picture still held as an asset is used as it is and skips the file copy below.
                m_pendingPhotos.emplace_back(*asset);
                continue;
            }
            const auto* path = std::get_if<std::filesystem::path>(&item.asset);
            // The path held in the item goes before its file name. When both are empty there is
            // nothing to copy, and the picture is left out with a warning.
            const std::filesystem::path file = path ? *path : std::filesystem::path(item.fileName);
            if (auto copy = file.empty() ? std::nullopt : copyOfPicture(file, taskId, i))
                m_pendingPhotos.emplace_back(*copy);
            else
                Log::warning("Homework", "a picture of the failed answer cannot be read");
        } else if (item.dataType == VLBackgroundTaskData::Video && item.uploadSuccess) {
            // Assigned, not appended: with a video, selectImageUrl holds just the video's address
            // and selectVideoUrl its cover. keptVideoParameters() relies on this when it sends the
            // first entry as "url".
            selectImageUrl = { item.content };
            selectVideoUrl = { item.thumbnailOssUrl };
        } else if (item.dataType == VLBackgroundTaskData::Video && !item.fileName.empty()) {
            // A video not yet uploaded is only noted here; showPendingMedia() hands it to the form
            // once the view is loaded.
            m_pendingVideo = std::filesystem::path(item.fileName);
        }
    }
    if (!selectVideoUrl.empty())
        thumbnailUrlArr.clear();
}

void VLHomeworkModifyViewController::viewDidLoad()
{
    HomeworkFormScreen::viewDidLoad();
    if (textViewTitle)
        textViewTitle->setText(txtTitle);
    if (textViewContent)
        textViewContent->setText(txtContent);
    // The hints are brought up to date after both texts are in place, as they depend on what the
    // editors hold.
    for (const auto& editor : { textViewTitle, textViewContent })
        if (editor)
            updateHint(*editor);
    if (isAnswer())
        HomeworkFormSupport::showAnswerHint(*this);
    showPendingMedia();
}

void VLHomeworkModifyViewController::showPendingMedia()
{
    if (!m_pendingPhotos.empty()) {
        // The waiting pictures enter photoArr before the grid's count, frames and cells are
        // refreshed. From then on they count as new pictures, which sends the form through the
        // background queue.
        photoArr = m_pendingPhotos;
        createLogo();
        numOfphotoFromCamera = caculatePhotoFromCameraCount();
        updateViewsFrameByPhotoAmount(shownCellCount());
        reloadGrid();
    }
    // The video gives way to pictures and to a kept video. Pictures restored just above are
    // already in photoArr, so they block it too.
    if (m_pendingVideo && changeVideoArr.empty() && photoArr.empty() && changePhotoArr.empty()) {
        auto info = VideoAsset::probe(*m_pendingVideo);
        // The file takes the same way in as a fresh recording. A failed probe gives a length of 0
        // seconds and does not stop it.
        didFinishRecorde(*m_pendingVideo, m_pendingVideo->filename().string(), info ? info->duration.seconds() : 0);
    }
}

Json VLHomeworkModifyViewController::keptVideoParameters() const
{
    // An empty object leaves the request's values unchanged when the caller merges it.
    if (changeVideoArr.empty())
        return Json::object();
    return { { "photoType", 1 }, { "videoLogoUrl", changeVideoArr.front() },
        { "url", selectImageUrl.empty() ? Json() : Json(selectImageUrl.front()) } };
}

std::vector<HomeworkFormSupport::KeptPicture> VLHomeworkModifyViewController::keptPictures() const
{
    std::vector<HomeworkFormSupport::KeptPicture> kept;
    // Pictures and thumbnails pair by index. With 3 pictures and 2 thumbnails, the third picture
    // gets an empty thumbnail.
    for (std::size_t i = 0; i < changePhotoArr.size(); ++i)
        kept.push_back({ changePhotoArr[i], i < changeThumbnailUrlArr.size() ? changeThumbnailUrlArr[i] : std::string() });
    return kept;
}

void VLHomeworkModifyViewController::dropPendingTask()
{
    if (!m_pendingTaskId)
        return;
    VLBackgroundTaskManager::sharedInstance()->deleteTask(*m_pendingTaskId);
    // Clearing the id makes a second call do nothing, so another tap on send does not delete the
    // task twice.
    m_pendingTaskId.reset();
}

void VLHomeworkModifyViewController::sendBtnClick()
{
    if (!preparePublish())
        return;
    // This has to follow the checks: a form that is refused leaves the failed task in the queue,
    // and the user can come back to it.
    dropPendingTask();
    // Kept pictures lead to the queue as well, because they travel in the task. A kept video does
    // not: it goes into the direct request as parameters.
    if (videoArr.empty() && photoArr.empty() && changePhotoArr.empty()) {
        Json values = { { "title", txtTitle }, { "content", txtContent }, { "classId", selectClassId }, { "homeworkId", detailId } };
        values.update(keptVideoParameters());
        HomeworkFormSupport::postDirectly(*this, true, HomeworkFormSupport::requestBody(values));
        return;
    }
    HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Homework, keptPictures()));
}

void VLHomeworkModifyViewController::commitBtnClick()
{
    if (!prepareAnswer())
        return;
    dropPendingTask();
    // The same choice as in sendBtnClick(), here with a Feedback task.
    if (!videoArr.empty() || !photoArr.empty() || !changePhotoArr.empty()) {
        HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Feedback, keptPictures()));
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // "feedbackId" names the answer being changed; a first answer from
    // VLSubmitHomeworkViewController is sent without it.
    Json values = { { "content", txtContent }, { "homeworkId", detailId }, { "babyId", user->babyId }, { "userId", user->userId },
        { "feedbackId", feedBackId } };
    values.update(keptVideoParameters());
    HomeworkFormSupport::postDirectly(*this, false, HomeworkFormSupport::requestBody(values));
}

}
