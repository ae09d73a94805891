/*
 * Holds the typing rules and length checks of the homework forms and their two ways to send: queue
 * hands a task to the background, while postDirectly sends at once and answered ends the form.
 * Typing may pass a limit for a moment, and textDidChange then cuts the text back. checkLengths
 * reads form.txtTitle and form.txtContent, so the form must copy its inputs there first.
 * PublishFormSteps does the shared work, and this code adds the homework's own fields, addresses
 * and toasts.
 */
#include "notices/homework/HomeworkFormSupport.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/forms/VLMediaFormViewController.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

// Tag 0 alone does not settle it: the answer layouts have no title, so each use is paired with the
// answer flag.
bool isTitle(const TextView& view) { return view.tag() == 0; }

std::size_t limitOf(const TextView& view, bool answer)
{
    if (isTitle(view) && !answer)
        return HomeworkFormSupport::kTitleLimit;
    return answer ? HomeworkFormSupport::kAnswerLimit : HomeworkFormSupport::kContentLimit;
}

const char* toastOf(const TextView& view, bool answer)
{
    if (isTitle(view) && !answer)
        return HomeworkFormSupport::kTitleTooLong;
    return answer ? HomeworkFormSupport::kAnswerTooLong : HomeworkFormSupport::kContentTooLong;
}

}

// A lone line break in the title ends editing and is not inserted.
bool HomeworkFormSupport::shouldChangeText(VLMediaFormViewController& form, TextView& view, const std::string& text, bool answer)
{
    if (isTitle(view) && !answer && text == "\n") {
        form.tapBegin();
        return false;
    }
    const std::size_t length = utf16Length(view.text());
    const std::size_t limit = limitOf(view, answer);
    // The length is the one before the change: a title of 30 units still takes one more input,
    // which textDidChange cuts, and from 31 on input is refused. An empty text is a deletion and
    // passes, or an overlong text could not be shortened.
    if (!text.empty() && length > limit) {
        ToastChannel::show(toastOf(view, answer));
        return false;
    }
    return true;
}

void HomeworkFormSupport::textDidChange(VLMediaFormViewController& form, TextView& view, bool answer)
{
    const std::size_t limit = limitOf(view, answer);
    const std::size_t length = utf16Length(view.text());
    // The homework's text shows its limit once it is reached; the title and an answer past it.
    const bool reached = !isTitle(view) && !answer ? length >= limit : length > limit;
    // A homework text of exactly 5000 units is set again unchanged and shows the toast; a title of
    // 31 is cut to 30.
    if (reached) {
        view.setText(utf16Prefix(view.text(), limit));
        ToastChannel::show(toastOf(view, answer));
    }
    // Comes after the cut, so the hint is updated for the text that stays. The answer's own hint
    // is set last.
    form.updateHint(view);
    if (answer && !isTitle(view))
        showAnswerHint(form);
}

// Repeats the cut for text that an emotion has just lengthened; without a current input there is
// nothing to cut.
void HomeworkFormSupport::cutAfterEmotion(VLMediaFormViewController& form, bool answer)
{
    auto& view = form.curTextView;
    if (!view)
        return;
    const std::size_t limit = answer ? kAnswerLimit : kContentLimit;
    if (utf16Length(view->text()) > limit) {
        view->setText(utf16Prefix(view->text(), limit));
        ToastChannel::show(answer ? kAnswerTooLong : kContentTooLong);
    }
}

void HomeworkFormSupport::showAnswerHint(VLMediaFormViewController& form)
{
    if (form.contentHint && form.textViewContent && form.textViewContent->text().empty())
        form.contentHint->setText(Bundle::localizedString("TEXTVIEW_SUBMIT_HINT", ""));
}

// Shows one toast at most, with the title checked before the text. The limits are inclusive: a
// title of 30 units passes and one of 31 stops the send.
bool HomeworkFormSupport::checkLengths(const VLMediaFormViewController& form, bool answer)
{
    const char* toast = nullptr;
    if (answer)
        toast = utf16Length(form.txtContent) > kAnswerLimit ? kAnswerTooLong : nullptr;
    else if (utf16Length(form.txtTitle) > kTitleLimit)
        toast = kTitleTooLong;
    else if (utf16Length(form.txtContent) > kContentLimit)
        toast = kContentTooLong;
    if (!toast)
        return true;
    ToastChannel::show(toast);
    return false;
}

void HomeworkFormSupport::showNoContent() { ToastChannel::show(Bundle::localizedString("TOAST_NO_CONTENT", "")); }

std::shared_ptr<Image> HomeworkFormSupport::listPicture(const VLMediaFormViewController& form)
{
    return PublishFormSteps::listPicture(form);
}

std::shared_ptr<VLBackgroundTask> HomeworkFormSupport::makeTask(const VLMediaFormViewController& form, long type,
    const std::vector<KeptPicture>& kept)
{
    auto user = UserInfo::sharedUserInfo();
    auto task = PublishFormSteps::makeTask(form, type, kept);
    if (type == VLBackgroundTask::Homework)
        task->taskTitle = form.txtTitle;
    // A null id leaves the task's field as PublishFormSteps made it.
    if (!json::isNull(form.detailId))
        task->homeworkId = form.detailId;
    if (type == VLBackgroundTask::Feedback) {
        task->babyId = user->babyId;
        if (!json::isNull(form.feedBackId))
            task->feedbackId = form.feedBackId;
    }
    return task;
}

void HomeworkFormSupport::queue(VLMediaFormViewController& form, const std::shared_ptr<VLBackgroundTask>& task)
{
    PublishFormSteps::queue(form, task);
}

Json HomeworkFormSupport::requestBody(const Json& values)
{
    return PublishFormSteps::requestBody(values);
}

// The answer handler captures only the flag and gets the form as an argument, so it holds no form
// itself.
void HomeworkFormSupport::postDirectly(VLMediaFormViewController& form, bool homework, const Json& body, std::function<void()> accepted)
{
    if (!form.activityView)
        form.activityView = ActivityView::initWithShow(false);
    form.activityView->start(kSubmitting);
    PublishFormSteps::postSend(form, homework ? "app/garden/homeworkAdd" : "app/garden/homeworkCommit", body, std::move(accepted),
        [homework](VLMediaFormViewController& self, const Json* answer) { answered(self, homework, answer); });
}

void HomeworkFormSupport::answered(VLMediaFormViewController& form, bool homework, const Json* answer)
{
    // Ends the send in progress; when finishSending returns false, the answer is dropped without
    // toast or pop.
    if (!form.finishSending())
        return;
    if (form.activityView)
        form.activityView->stop();
    // A null answer means that none could be read from the network. This case and a refusal by the
    // server both leave the form open with its text.
    if (!answer) {
        ToastChannel::show(kNetworkFailure);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::description(*answer, "failInfo"));
        return;
    }
    if (!homework)
        ToastChannel::show(kPublished);
    // The opener is told before the form is popped, and the homework list then asks for its first
    // page again.
    if (auto opener = form.delegate.lock())
        opener->publishDirectly();
    if (homework) {
        PublishFormSteps::popAfterPublish(form);
    } else if (auto navigation = form.navigationController()) {
        navigation->popViewController(true);
    }
}

}
