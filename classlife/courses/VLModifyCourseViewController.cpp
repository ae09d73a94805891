/*
 * Sends a changed course by one of two routes. sendBtnClick stops if prepareSend refuses; after
 * that the change either becomes a course task in the publish queue or is posted at once. A form
 * opened on a pending publication must also get rid of the old task: the direct route hands that
 * to pendingTaskDropper, while the queue route does it itself after queueing the new one.
 */
#include "classlife/courses/VLModifyCourseViewController.h"

#include "core/background/VLBackgroundTask.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextView.h"

namespace vorlo {

VLModifyCourseViewController::VLModifyCourseViewController()
    : PostFormScreen(kPageName, kCourseForm)
{
    strTitle = Bundle::localizedString("kVorloTitleStringModifyCourse", "修改课程");
    actionType = 8;
}

std::shared_ptr<VLModifyCourseViewController> VLModifyCourseViewController::initWithObj(const Json& object, const Json& courseId)
{
    auto form = std::make_shared<VLModifyCourseViewController>();
    PostFormSteps::fillFromObject(*form, object, courseId, false);
    return form;
}

std::shared_ptr<VLModifyCourseViewController> VLModifyCourseViewController::initWithTask(const std::shared_ptr<VLBackgroundTask>& task)
{
    auto form = std::make_shared<VLModifyCourseViewController>();
    // A null task gives an unfilled form, not a null pointer.
    if (task)
        form->fillFromTask(*task, task->courseId);
    return form;
}

void VLModifyCourseViewController::viewDidLoad()
{
    PostFormScreen::viewDidLoad();
    showKeptContent();
}

void VLModifyCourseViewController::sendBtnClick()
{
    if (!prepareSend())
        return;
    if (sendsChangeThroughQueue())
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
    // Merged last, so a kept video's value would replace one set above under the same key.
    values.update(keptVideoParameters());
    postDirectly(values, pendingTaskDropper());
}

void VLModifyCourseViewController::addToBackgroudTaskList()
{
    auto task = PublishFormSteps::makeTask(*this, VLBackgroundTask::Course, keptPictures());
    task->taskTitle = txtTitle;
    task->courseId = detailId;
    queueTask(task);
    // Only now: the queue keeps the pending task's pictures that the new task names.
    dropPendingTask();
}

}
