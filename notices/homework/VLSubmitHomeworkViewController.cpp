/*
 * Creates the homework form in one of two modes and sends what was entered. initWithTitle prepares
 * mode 0 with a class, and initWithId prepares mode 1 with a homework id; isAnswer() reads that
 * mode. sendBtnClick publishes and commitBtnClick answers, each only after its prepare method has
 * agreed. Without photos or videos the values go out directly, otherwise a background task is
 * queued.
 */
#include "notices/homework/VLSubmitHomeworkViewController.h"

#include "core/background/VLBackgroundTask.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

std::shared_ptr<VLSubmitHomeworkViewController> VLSubmitHomeworkViewController::initWithTitle(const std::string&, const Json& classId)
{
    auto form = std::make_shared<VLSubmitHomeworkViewController>();
    form->actionType = 0;
    form->strTitle = Bundle::localizedString("kVorloTitleStringPublishHomework", "布置作业");
    // The null test runs before the number is read. Class 12 is kept, while 0 falls back to the
    // session's class.
    const bool given = !json::isNull(classId) && json::integerValue(classId) != 0;
    form->selectClassId = given ? classId : UserInfo::sharedUserInfo()->classId;
    return form;
}

std::shared_ptr<VLSubmitHomeworkViewController> VLSubmitHomeworkViewController::initWithId(const Json& homeworkId, const Json&)
{
    auto form = std::make_shared<VLSubmitHomeworkViewController>();
    form->actionType = 1;
    form->strTitle = Bundle::localizedString("kVorloTitleStringSubmitHomework", "提交作业");
    // The homework's id is kept in detailId and leaves as "homeworkId" in commitBtnClick.
    form->detailId = homeworkId;
    return form;
}

// Passes on only the page name; mode, title and ids are set by the two factories, so create the
// form through them.
VLSubmitHomeworkViewController::VLSubmitHomeworkViewController()
    : HomeworkFormScreen(kPageName)
{
}

VLSubmitHomeworkViewController::~VLSubmitHomeworkViewController() = default;

void VLSubmitHomeworkViewController::sendBtnClick()
{
    if (!preparePublish())
        return;
    if (photoArr.empty() && videoArr.empty()) {
        HomeworkFormSupport::postDirectly(*this, true,
            HomeworkFormSupport::requestBody({ { "title", txtTitle }, { "content", txtContent }, { "classId", selectClassId } }));
        return;
    }
    // The task type tells the two uses apart: Homework here, Feedback in commitBtnClick.
    HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Homework));
}

void VLSubmitHomeworkViewController::commitBtnClick()
{
    if (!prepareAnswer())
        return;
    if (!photoArr.empty() || !videoArr.empty()) {
        HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Feedback));
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // The false flag marks an answer, as true marks a homework in sendBtnClick.
    HomeworkFormSupport::postDirectly(*this, false,
        HomeworkFormSupport::requestBody({ { "content", txtContent }, { "homeworkId", detailId }, { "babyId", user->babyId }, { "userId", user->userId } }));
}

}
