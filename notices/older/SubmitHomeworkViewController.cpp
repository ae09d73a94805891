/*
 * One form does four jobs, picked by actionType, which the factories set and which the layout, the
 * limits, the ledger key and the request all branch on. For an answer the title box is the one
 * input left, so its text is what gets sent and it takes the content's limit instead of the
 * title's. sendBtnClick() checks the input, claims the send with startSending(), starts the
 * spinner and makes one HomeworkDealService call. The result comes back to dataComplete() or
 * dataFailed(), and both must get past finishSending() before they touch the spinner.
 */
#include "notices/older/SubmitHomeworkViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/HomeworkDealService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

std::string submitFormText(const char* key) { return Bundle::localizedString(key, key); }

}

SubmitHomeworkViewController::SubmitHomeworkViewController()
    : PublishViewController("PublishViewController")
{
}

std::shared_ptr<SubmitHomeworkViewController> SubmitHomeworkViewController::initWithTitle(const std::string&, const Json& classId)
{
    auto form = std::make_shared<SubmitHomeworkViewController>();
    form->actionType = 0;
    form->strTitle = submitFormText("kVorloTitleStringPublishHomework");
    form->selectClassId = !json::isNull(classId) && json::integerValue(classId) != 0 ? classId : UserInfo::sharedUserInfo()->classId;
    return form;
}

std::shared_ptr<SubmitHomeworkViewController> SubmitHomeworkViewController::initWithId(const Json& homeworkId)
{
    auto form = std::make_shared<SubmitHomeworkViewController>();
    form->actionType = 1;
    form->strTitle = submitFormText("kVorloTitleStringSubmitHomework");
    form->detailId = json::description(homeworkId);
    return form;
}

std::shared_ptr<SubmitHomeworkViewController> SubmitHomeworkViewController::initWithObj(const Json& record)
{
    auto form = std::make_shared<SubmitHomeworkViewController>();
    // userType 1 gives mode 2 and every other value mode 3, so the same record opens differently
    // depending on who is signed in.
    form->actionType = json::integerValue(UserInfo::sharedUserInfo()->userType) == 1 ? 2 : 3;
    form->strTitle = submitFormText("kVorloTitleStringModifyHomework");
    // A record that isn't an object becomes an empty one, since sendBtnClick() later writes
    // "title" and "content" into contentDic by key.
    form->contentDic = record.is_object() ? record : Json::object();
    form->txtTitle = json::description(record, "title");
    form->txtContent = json::description(record, "content");
    // "id" wins when it is present and non-null. A record holding just "feedbackId" 52 takes its
    // detailId from that, and sendKey() and the modify requests then use it.
    form->detailId = json::description(record, json::isNull(json::member(record, "id")) ? "feedbackId" : "id");
    form->selectImageUrl = json::description(record, "urls");
    return form;
}

void SubmitHomeworkViewController::viewDidLoad()
{
    PublishViewController::viewDidLoad();
    if (answers()) {
        // The content box is squeezed to zero height and clipped, not removed, because
        // sendBtnClick() still reads its text.
        const Rect content = textViewContent->frame();
        textViewContent->setFrame({ content.x(), content.y(), content.width(), 0 });
        textViewContent->setClipsToBounds(true);
        contentBg->setHidden(true);
        contentHint->setHidden(true);
        bottomView->setHidden(true);
        const Rect add = btnAddPicture->frame();
        btnAddPicture->setFrame({ add.x(), 70, add.width(), add.height() });
        titleHint->setText(submitFormText("TEXTVIEW_SUBMIT_HINT"));
        // A changed answer shows the record's "content" in the title box, the box an answer is
        // typed in. The hint is set separately from the text, so it has to be blanked when there
        // is something to show.
        if (actionType == 3) {
            textViewTitle->setText(txtContent);
            if (!txtContent.empty())
                titleHint->setText("");
        }
    }
}

void SubmitHomeworkViewController::viewWillAppear(bool animated)
{
    PublishViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void SubmitHomeworkViewController::viewWillDisappear(bool animated)
{
    PublishViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

bool SubmitHomeworkViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // This is the length before the edit goes in, so an insertion that crosses the limit still
    // passes here and textViewDidChange() cuts it. With 30 units in the title, 30 > 30 is false
    // and one more is let in; the cut follows at 31.
    const std::size_t length = utf16Length(textView.text());
    if (&textView == textViewTitle.get() && !answers()) {
        // Return closes the keyboard in a homework title. An answer skips this branch, so it can
        // have line breaks.
        if (text == "\n") {
            view()->endEditing(true);
            return false;
        }
        if (!text.empty() && length > kTitleLimit) {
            ToastChannel::show(kTitleLimitToast);
            return false;
        }
        return true;
    }
    // Empty replacement text is a deletion and passes at any length; otherwise a text over the
    // limit could not be shortened.
    if (!text.empty() && length > kContentLimit) {
        ToastChannel::show(kContentLimitToast);
        return false;
    }
    return true;
}

void SubmitHomeworkViewController::textViewDidChange(TextView& textView)
{
    const std::size_t length = utf16Length(textView.text());
    if (&textView == textViewContent.get()) {
        contentHint->setText(textView.text().empty() ? submitFormText("TEXTVIEW_CONTENT_HINT") : "");
        // The content is cut on reaching the limit, not on passing it: 5000 units become 4999,
        // while a title may stand at exactly 30.
        if (length >= kContentLimit) {
            textView.setText(utf16Prefix(textView.text(), kContentLimit - 1));
            ToastChannel::show(kContentLimitToast);
        }
        return;
    }
    if (&textView != textViewTitle.get())
        return;
    titleHint->setText(textView.text().empty() ? submitFormText(actionType == 1 ? "TEXTVIEW_SUBMIT_HINT" : "TEXTVIEW_HINT") : "");
    if (!answers() && length > kTitleLimit) {
        // The title keeps its first 29 characters.
        textView.setText(utf16Prefix(textView.text(), kTitleLimit - 1));
        ToastChannel::show(kTitleLimitToast);
    } else if (answers() && length > kContentLimit) {
        textView.setText(utf16Prefix(textView.text(), kContentLimit - 1));
        ToastChannel::show(kContentLimitToast);
    }
}

void SubmitHomeworkViewController::selectEmotionName(const std::string& name)
{
    PublishViewController::selectEmotionName(name);
    cutEditedTextAfterEmotion(kContentLimit, kContentLimitToast);
}

// A new homework has no id yet, so it is keyed by its class; the other modes use detailId. Each
// mode has its own prefix, so a homework and an answer that share an id don't block each other.
std::string SubmitHomeworkViewController::sendKey() const
{
    switch (actionType) {
    case 0:
        return SendLedger::key("homeworkPublish", selectClassId);
    case 1:
        return SendLedger::key("homeworkSubmit", detailId);
    case 2:
        return SendLedger::key("homeworkModify", detailId);
    default:
        return SendLedger::key("homeworkFeedbackModify", detailId);
    }
}

void SubmitHomeworkViewController::sendBtnClick()
{
    if (isThreadRunning())
        return;
    PublishViewController::sendBtnClick();
    txtTitle = textViewTitle->text();
    txtContent = textViewContent->text();
    HomeworkDealService::Files files;
    if (uploadImage)
        files.push_back(uploadImage);
    contentDic["title"] = txtTitle;
    contentDic["content"] = txtContent;
    if (answers()) {
        // An answer needs just one of a new picture, a selected picture or some text, so a picture
        // alone can be sent.
        if (!uploadImage && !selectImage && txtTitle.empty()) {
            ToastChannel::show(submitFormText("TOAST_NO_CONTENT"));
            return;
        }
        // The answer sits in txtTitle, hence the content limit here. The lengths are checked again
        // at sending, whatever the edit callbacks let through.
        if (utf16Length(txtTitle) > kContentLimit) {
            ToastChannel::show(kContentLimitToast);
            return;
        }
    } else {
        if (!checkPublishContent()) {
            ToastChannel::show(submitFormText("TOAST_NO_CONTENT"));
            return;
        }
        if (utf16Length(txtTitle) > kTitleLimit) {
            ToastChannel::show(kTitleLimitToast);
            return;
        }
        if (utf16Length(txtContent) > kContentLimit) {
            ToastChannel::show(kContentLimitToast);
            return;
        }
    }
    // The send is claimed only after all the checks, so input turned down above leaves no send
    // open and no spinner running.
    if (!startSending())
        return;
    activityView->start("正在提交");
    auto user = UserInfo::sharedUserInfo();
    const std::string imei = NoticeRequest::deviceDigest();
    // The request holds the service and its delegate, which ends the send whatever this form does.
    auto delegate = sendDelegate();
    auto service = std::make_shared<HomeworkDealService>(delegate);
    switch (actionType) {
    case 0:
        service->publishHomework(imei, user->userId, user->userType, selectClassId, user->schoolId, txtTitle, txtContent,
            user->userId, user->userName, user->logoUrl(), 1, files);
        break;
    case 1:
        // The answer's text goes out as both title and content, since the content box is collapsed
        // in this mode. A virtual school account is named by its display nickname, others by the
        // child's name.
        service->submitHomework(imei, user->userId, user->userType, user->classId, user->schoolId, user->babyId, Json(detailId),
            txtTitle, txtTitle, user->babyLogo, user->isVirtualSchoolAccount ? user->userNickNameForShow : user->babyName, 1, files);
        break;
    case 2:
        service->modifyHomework(imei, user->userId, user->userType, user->classId, user->schoolId, Json(detailId), user->userName,
            txtTitle, txtContent, 1, files);
        break;
    default:
        service->modifyHomeworkFeedback(imei, user->userId, user->userType, Json(detailId), txtTitle, 1, files);
        break;
    }
}

void SubmitHomeworkViewController::dataComplete(const Json& result, int)
{
    // When finishSending() returns false the result is dropped whole: no spinner change, no toast,
    // no finishPublished().
    if (!finishSending())
        return;
    activityView->stop();
    if (!result.is_object()) {
        ToastChannel::show("操作失败，请稍后重试");
        return;
    }
    const long long code = json::integerValue(result, "result");
    // Success is decided by ResponseEnvelope alone; code just picks the toast for a refusal, where
    // 5 has a message of its own.
    if (ResponseEnvelope::hasSuccessResult(result)) {
        finishPublished();
        return;
    }
    ToastChannel::show(code == 5 ? kSignedElsewhere : "发布失败，请稍后重试");
}

void SubmitHomeworkViewController::dataFailed(const Json&, int)
{
    if (!finishSending())
        return;
    activityView->stop();
    ToastChannel::show("发布失败，请稍后重试");
}

}
