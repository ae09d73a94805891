/*
 * One form with two uses, chosen by the function that makes it: initWithTitle gives a teacher's
 * new homework with action type 0, initWithId an answer to an existing one with action type 1.
 * sendBtnClick publishes and commitBtnClick answers, and both follow the same path: block further
 * taps, copy the editors' texts into the fields, check them, then send. Text alone is posted
 * directly; with pictures or a video the content becomes a background task.
 */
#include "notices/VLSubmitHomeworkViewController.h"

#include "notices/HomeworkDealService.h"
#include "notices/HomeworkFormSupport.h"

#include "core/ToastChannel.h"
#include "core/UserInfo.h"
#include "core/VLBackgroundTask.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace vorlo {

std::shared_ptr<VLSubmitHomeworkViewController> VLSubmitHomeworkViewController::initWithTitle(const std::string&, const Json& classId)
{
    auto form = std::make_shared<VLSubmitHomeworkViewController>();
    form->actionType = 0;
    form->strTitle = Bundle::localizedString("kVorloTitleStringPublishHomework", "布置作业");
    // A null or 0 class id means none was given, and the signed-in user's class is used: 201 stays
    // 201, while 0 becomes the user's own.
    const bool given = !json::isNull(classId) && json::integerValue(classId) != 0;
    form->selectClassId = given ? classId : UserInfo::sharedUserInfo()->classId;
    return form;
}

std::shared_ptr<VLSubmitHomeworkViewController> VLSubmitHomeworkViewController::initWithId(const Json& homeworkId, const Json&)
{
    auto form = std::make_shared<VLSubmitHomeworkViewController>();
    form->actionType = 1;
    form->strTitle = Bundle::localizedString("kVorloTitleStringSubmitHomework", "提交作业");
    // Kept here for commitBtnClick(), which sends it as "homeworkId".
    form->detailId = homeworkId;
    return form;
}

VLSubmitHomeworkViewController::VLSubmitHomeworkViewController() = default;

VLSubmitHomeworkViewController::~VLSubmitHomeworkViewController() = default;

void VLSubmitHomeworkViewController::viewDidLoad()
{
    VLPublishViewController::viewDidLoad();
    // The service needs a shared pointer to this form, and shared_from_this() does not work in the
    // constructor, when no shared_ptr owns the object yet. The test keeps a service that is
    // already set.
    if (!m_homeworkDealService)
        m_homeworkDealService = std::make_shared<HomeworkDealService>(std::static_pointer_cast<BaseServiceDelegate>(
            std::static_pointer_cast<VLSubmitHomeworkViewController>(shared_from_this())));
    if (isAnswer()) {
        // The label is held weakly and may be gone, so it is locked before use.
        if (auto label = contentLab.lock())
            label->setHidden(true);
        HomeworkFormSupport::showAnswerHint(*this);
    }
}

void VLSubmitHomeworkViewController::viewWillAppear(bool animated)
{
    VLPublishViewController::viewWillAppear(animated);
    // Begin and end must use the same page name to form one page view.
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VLSubmitHomeworkViewController::viewWillDisappear(bool animated)
{
    VLPublishViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

bool VLSubmitHomeworkViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    return HomeworkFormSupport::shouldChangeText(*this, textView, text, isAnswer());
}

void VLSubmitHomeworkViewController::textViewDidChange(TextView& textView) { HomeworkFormSupport::textDidChange(*this, textView, isAnswer()); }

void VLSubmitHomeworkViewController::selectEmotionName(const std::string& name)
{
    // The base class deals with the emotion first; cutting before that would miss the text it
    // adds.
    VLPublishViewController::selectEmotionName(name);
    HomeworkFormSupport::cutAfterEmotion(*this, isAnswer());
}

void VLSubmitHomeworkViewController::sendBtnClick()
{
    if (isThreadRunning)
        return;
    // Set before any work so that a second tap returns at once. Each refused check below must
    // clear it, or the button would stay dead; after the content is handed on, it is left set
    // here.
    isThreadRunning = true;
    tapBegin();
    txtTitle = textViewTitle ? textViewTitle->text() : std::string();
    txtContent = textViewContent ? textViewContent->text() : std::string();
    if (!checkPublishContent()) {
        HomeworkFormSupport::showNoContent();
        isThreadRunning = false;
        return;
    }
    ToastChannel::show(HomeworkFormSupport::kCannotDelete);
    if (!HomeworkFormSupport::checkLengths(*this, false)) {
        isThreadRunning = false;
        return;
    }
    // Either a picture or a video is enough to need the task; the direct request carries text and
    // the class id alone.
    if (photoArr.empty() && videoArr.empty()) {
        HomeworkFormSupport::postDirectly(*this, true,
            HomeworkFormSupport::requestBody({ { "title", txtTitle }, { "content", txtContent }, { "classId", selectClassId } }));
        return;
    }
    HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Homework));
}

// Any one of the three will do, so a picture without a word is a valid answer. It reads the
// fields, not the editor, so txtContent must be copied first.
bool VLSubmitHomeworkViewController::checkSubmitHomework() const { return !txtContent.empty() || !photoArr.empty() || !videoArr.empty(); }

void VLSubmitHomeworkViewController::commitBtnClick()
{
    if (isThreadRunning)
        return;
    isThreadRunning = true;
    tapBegin();
    txtContent = textViewContent ? textViewContent->text() : std::string();
    if (!checkSubmitHomework()) {
        HomeworkFormSupport::showNoContent();
        isThreadRunning = false;
        return;
    }
    // The flag is true for an answer and false for a publication, as sendBtnClick() passes it.
    if (!HomeworkFormSupport::checkLengths(*this, true)) {
        isThreadRunning = false;
        return;
    }
    if (!photoArr.empty() || !videoArr.empty()) {
        HomeworkFormSupport::queue(*this, HomeworkFormSupport::makeTask(*this, VLBackgroundTask::Feedback));
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // Here the flag is false, where publishing passes true. The answer is tied to the child and
    // the user as they are signed in at this moment.
    HomeworkFormSupport::postDirectly(*this, false,
        HomeworkFormSupport::requestBody({ { "content", txtContent }, { "homeworkId", detailId }, { "babyId", user->babyId }, { "userId", user->userId } }));
}

}
