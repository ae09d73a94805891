#include "classlife/courses/VLModifyCourseViewController.h"

#include "core/VLBackgroundTask.h"
#include "core/VLBackgroundTaskManager.h"
#include "widgets/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/VideoAsset.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

std::vector<std::string> partsOf(const Json& object, const char* key)
{
    const std::string joined = json::text(object, key);
    return joined.empty() ? std::vector<std::string> {} : split(joined, ",");
}

// A copy of a picture file of the pending task, so that dropping the task (and its cache) keeps it.
std::optional<std::string> copyOfPicture(const std::filesystem::path& file, long taskId, std::size_t index)
{
    auto bytes = Sandbox::readFile(file);
    if (!bytes || bytes->empty())
        return std::nullopt;
    const auto folder = Sandbox::temporary() / "courseEdit";
    Sandbox::createDirectory(folder);
    const auto copy = folder / format("course%ld_%ld.jpg", taskId, static_cast<long>(index));
    if (!Sandbox::writeFile(copy, *bytes))
        return std::nullopt;
    return copy.string();
}

}

VLModifyCourseViewController::VLModifyCourseViewController()
    : CourseFormScreen(kPageName)
{
    strTitle = Bundle::localizedString("kVorloTitleStringModifyCourse", "修改课程");
    actionType = 8;
}

std::shared_ptr<VLModifyCourseViewController> VLModifyCourseViewController::initWithObj(const Json& object, const Json& courseId)
{
    auto form = std::make_shared<VLModifyCourseViewController>();
    if (!object.is_object())
        return form;
    form->contentDic = object;
    form->txtTitle = json::text(object, "sendTitle");
    form->txtContent = json::text(object, "content");
    form->detailId = json::isNull(courseId) ? Json() : courseId;
    // Empty entries of "url" are no pictures: they go with their thumbnails.
    const auto urls = partsOf(object, "url");
    const auto thumbnails = partsOf(object, "thumbnailUrl");
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (urls[i].empty())
            continue;
        form->selectImageUrl.push_back(urls[i]);
        form->thumbnailUrlArr.push_back(i < thumbnails.size() ? thumbnails[i] : std::string());
    }
    // Only a cover that is there makes a video course.
    if (std::string cover = json::text(object, "videoLogoUrl"); !cover.empty()) {
        form->selectVideoUrl = { cover };
        form->thumbnailUrlArr.clear();
    }
    return form;
}

std::shared_ptr<VLModifyCourseViewController> VLModifyCourseViewController::initWithTask(const std::shared_ptr<VLBackgroundTask>& task)
{
    auto form = std::make_shared<VLModifyCourseViewController>();
    if (!task)
        return form;
    form->m_pendingTaskId = task->taskId;
    Json object = VLBackgroundTask::convertTaskDataToDictionary(*task);
    form->contentDic = object;
    form->txtTitle = task->taskTitle;
    form->txtContent = task->firstTextShowInList;
    // A change keeps the course it changes; a new course resubmits as a new one, to its class.
    form->detailId = json::isNull(task->courseId) ? Json() : task->courseId;
    form->selectClassId = task->recieveClassId;
    form->takeTaskMedia(*task);
    return form;
}

void VLModifyCourseViewController::takeTaskMedia(const VLBackgroundTask& task)
{
    for (std::size_t i = 0; i < task.contentArr.size(); ++i) {
        const auto& item = *task.contentArr[i];
        if (item.dataType == VLBackgroundTaskData::Text && txtContent.empty()) {
            txtContent = item.content;
        } else if (item.dataType == VLBackgroundTaskData::Picture && item.uploadSuccess) {
            selectImageUrl.push_back(item.content);
            thumbnailUrlArr.push_back(item.thumbnailOssUrl);
        } else if (item.dataType == VLBackgroundTaskData::Picture) {
            if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item.asset); asset && *asset) {
                m_pendingPhotos.emplace_back(*asset);
                continue;
            }
            const auto* path = std::get_if<std::filesystem::path>(&item.asset);
            const std::filesystem::path file = path ? *path : std::filesystem::path(item.fileName);
            if (auto copy = file.empty() ? std::nullopt : copyOfPicture(file, task.taskId, i))
                m_pendingPhotos.emplace_back(*copy);
        } else if (item.dataType == VLBackgroundTaskData::Video && item.uploadSuccess && !item.thumbnailOssUrl.empty()) {
            selectImageUrl = { item.content };
            selectVideoUrl = { item.thumbnailOssUrl };
        } else if (item.dataType == VLBackgroundTaskData::Video && !item.fileName.empty()) {
            m_pendingVideo = std::filesystem::path(item.fileName);
        }
    }
    if (!selectVideoUrl.empty())
        thumbnailUrlArr.clear();
}

void VLModifyCourseViewController::viewDidLoad()
{
    CourseFormScreen::viewDidLoad();
    if (!activityView)
        activityView = ActivityView::initWithShow(false);
    for (const auto& editor : { textViewTitle, textViewContent })
        if (editor)
            updateHint(*editor);
    showPendingMedia();
}

void VLModifyCourseViewController::showPendingMedia()
{
    if (!m_pendingPhotos.empty() && changeVideoArr.empty()) {
        photoArr = m_pendingPhotos;
        createLogo();
        numOfphotoFromCamera = caculatePhotoFromCameraCount();
        updateViewsFrameByPhotoAmount(shownCellCount());
        reloadGrid();
    }
    if (m_pendingVideo && changeVideoArr.empty() && photoArr.empty() && changePhotoArr.empty()) {
        auto info = VideoAsset::probe(*m_pendingVideo);
        didFinishRecorde(*m_pendingVideo, m_pendingVideo->filename().string(), info ? info->duration.seconds() : 0);
    }
}

std::vector<PublishFormSteps::KeptPicture> VLModifyCourseViewController::keptPictures() const
{
    std::vector<PublishFormSteps::KeptPicture> kept;
    for (std::size_t i = 0; i < changePhotoArr.size(); ++i)
        kept.push_back({ changePhotoArr[i], i < changeThumbnailUrlArr.size() ? changeThumbnailUrlArr[i] : std::string() });
    return kept;
}

void VLModifyCourseViewController::dropPendingTask()
{
    if (!m_pendingTaskId)
        return;
    VLBackgroundTaskManager::sharedInstance()->deleteTask(*m_pendingTaskId);
    m_pendingTaskId.reset();
}

void VLModifyCourseViewController::sendBtnClick()
{
    if (!CourseFormSteps::prepare(*this))
        return;
    dropPendingTask();
    if (!videoArr.empty() || !changePhotoArr.empty() || !photoArr.empty())
        addToBackgroudTaskList();
    else
        publishCourseWithoutPictures();
}

void VLModifyCourseViewController::publishCourseWithoutPictures()
{
    Json values = { { "title", txtTitle }, { "content", txtContent }, { "courseId", detailId } };
    // A resubmitted publication goes to the class it was made for.
    if (!json::isNull(selectClassId))
        values["classId"] = selectClassId;
    if (!changeVideoArr.empty()) {
        values["photoType"] = 1;
        values["videoLogoUrl"] = changeVideoArr.front();
        values["url"] = selectImageUrl.empty() ? Json() : Json(selectImageUrl.front());
    }
    CourseFormSteps::postDirectly(*this, values);
}

void VLModifyCourseViewController::addToBackgroudTaskList()
{
    auto task = PublishFormSteps::makeTask(*this, VLBackgroundTask::Course, keptPictures());
    task->taskTitle = txtTitle;
    task->courseId = detailId;
    if (activityView)
        activityView->stop();
    isThreadRunning = false;
    PublishFormSteps::queue(*this, task);
}

}
