/*
 * Creates the course form, keeps its content box fitted to the text, and picks the route a
 * finished course takes. The factory settles the title, action type and class on a fresh form.
 * Edits and inserted emotions go through the base form first, then the box is measured again.
 * Sending starts with the base form's prepareSend() and then either posts the fields directly or
 * queues a task built from the whole form.
 */
#include "classlife/courses/VLSubmitCourseViewController.h"

#include "core/stores/UserInfo.h"
#include "widgets/forms/PublishFormSteps.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

std::shared_ptr<VLSubmitCourseViewController> VLSubmitCourseViewController::initWithTitle(const std::string&, const Json& classId)
{
    auto form = std::make_shared<VLSubmitCourseViewController>();
    form->strTitle = Bundle::localizedString("kVorloTitleStringPublishCourse", "发布课程");
    form->actionType = 7;
    // A null id and 0 both count as not given: Json(5) is kept, Json(0) gives way to the session's
    // class.
    const bool given = !json::isNull(classId) && json::integerValue(classId) != 0;
    form->selectClassId = given ? classId : UserInfo::sharedUserInfo()->classId;
    return form;
}

VLSubmitCourseViewController::VLSubmitCourseViewController()
    : PostFormScreen(kPageName, kCourseForm)
{
}

void VLSubmitCourseViewController::viewDidLoad()
{
    PostFormScreen::viewDidLoad();
    // The block sits below the box from the start, not only after the first change.
    updateContentViewFrame(false, {});
}

void VLSubmitCourseViewController::textViewDidChange(TextView& textView)
{
    PostFormScreen::textViewDidChange(textView);
    if (&textView == textViewContent.get())
        updateContentViewFrame(false, textView.selectedRange());
}

void VLSubmitCourseViewController::selectEmotionName(const std::string& name)
{
    PostFormScreen::selectEmotionName(name);
    if (curTextView == textViewContent)
        updateContentViewFrame(false, textViewContent->selectedRange());
}

void VLSubmitCourseViewController::sendBtnClick()
{
    if (!prepareSend())
        return;
    // The direct request has fields for title, content and class id only, so a single picture or
    // video is enough to need the queue.
    if (!photoArr.empty() || !videoArr.empty())
        addToBackgroudTaskList();
    else
        publishCourseWithoutPictures();
}

void VLSubmitCourseViewController::publishCourseWithoutPictures()
{
    postDirectly({ { "title", txtTitle }, { "content", txtContent }, { "classId", selectClassId } });
}

void VLSubmitCourseViewController::addToBackgroudTaskList()
{
    auto task = PublishFormSteps::makeTask(*this, VLBackgroundTask::Course);
    task->taskTitle = txtTitle;
    queueTask(task);
}

}
