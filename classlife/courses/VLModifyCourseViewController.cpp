#include "classlife/courses/VLModifyCourseViewController.h"

#include "core/VLBackgroundTask.h"
#include "widgets/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

std::vector<std::string> partsOf(const Json& object, const char* key)
{
    const std::string joined = json::text(object, key);
    return joined.empty() ? std::vector<std::string> {} : split(joined, ",");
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
    Json object = VLBackgroundTask::convertTaskDataToDictionary(*task);
    form->contentDic = object;
    form->txtTitle = task->taskTitle;
    form->txtContent = task->firstTextShowInList;
    // A change keeps the course it changes; a new course resubmits as a new one, to its class.
    form->detailId = json::isNull(task->courseId) ? Json() : task->courseId;
    form->selectClassId = task->recieveClassId;
    form->takePendingItems(task->taskId, task->contentArr);
    // The text is the one the list shows.
    form->txtContent = task->firstTextShowInList;
    return form;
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

void VLModifyCourseViewController::sendBtnClick()
{
    if (!CourseFormSteps::prepare(*this))
        return;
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
    values.update(keptVideoParameters());
    CourseFormSteps::postDirectly(*this, values, pendingTaskDropper());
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
    // Only now: the queue keeps the pending task's pictures that the new task names.
    dropPendingTask();
}

}
