/*
 * Holds the rules shared by the forms for a homework and for an answer to one, told apart by
 * `answer`, `homework` or the task type. While typing, shouldChangeText judges an edit beforehand
 * and textDidChange cuts the result; checkLengths tests the form's stored strings. Content leaves
 * in one of two ways: makeTask and then queue for the background, or postDirectly, whose reply
 * goes through answered. The state lives in the form, which these functions change.
 */
#include "notices/HomeworkFormSupport.h"

#include "core/AppDelegate.h"
#include "core/HttpRequestData.h"
#include "core/ResponseEnvelope.h"
#include "core/ToastChannel.h"
#include "core/UserInfo.h"
#include "core/VLBackgroundTaskManager.h"
#include "core/VLBaseRequest.h"
#include "widgets/ActivityView.h"
#include "widgets/ImageUtils.h"
#include "widgets/StringUtil.h"
#include "widgets/VLMediaFormViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include <span>

namespace vorlo {

namespace {

// Tag 0 marks the title, so a form must give its content view another tag.
bool isTitle(const TextView& view) { return view.tag() == 0; }

// In an answer the tag plays no part: each field has the answer's limit.
std::size_t limitOf(const TextView& view, bool answer)
{
    if (isTitle(view) && !answer)
        return HomeworkFormSupport::kTitleLimit;
    return answer ? HomeworkFormSupport::kAnswerLimit : HomeworkFormSupport::kContentLimit;
}

// Has to branch exactly as limitOf does, or the toast would name a limit other than the one
// applied.
const char* toastOf(const TextView& view, bool answer)
{
    if (isTitle(view) && !answer)
        return HomeworkFormSupport::kTitleTooLong;
    return answer ? HomeworkFormSupport::kAnswerTooLong : HomeworkFormSupport::kContentTooLong;
}

std::shared_ptr<Image> readPicture(const std::string& path)
{
    // A file that cannot be read and an empty one both give null, so callers must accept null.
    auto bytes = Sandbox::readFile(path);
    if (!bytes || bytes->empty())
        return nullptr;
    return Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 1);
}

std::shared_ptr<VLBackgroundTaskData> item(long type)
{
    auto data = std::make_shared<VLBackgroundTaskData>();
    data->dataType = type;
    return data;
}

}

bool HomeworkFormSupport::shouldChangeText(VLMediaFormViewController& form, TextView& view, const std::string& text, bool answer)
{
    // Return in a homework's title is not typed but calls the form's tapBegin; elsewhere a line
    // break goes in as text.
    if (isTitle(view) && !answer && text == "\n") {
        form.tapBegin();
        return false;
    }
    // Lengths count UTF-16 units, so an emoji outside the basic plane counts as two.
    const std::size_t length = utf16Length(view.text());
    const std::size_t limit = limitOf(view, answer);
    // This tests the length before the edit. Were the limit 20, a text of 20 would still take a
    // character and textDidChange would cut it back. Deleting arrives as an empty `text` and
    // passes, so that an overlong text can be shortened.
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
    // For homework text exactly at the limit the prefix is the whole text, so nothing is lost and
    // the toast alone is seen.
    if (reached) {
        view.setText(utf16Prefix(view.text(), limit));
        ToastChannel::show(toastOf(view, answer));
    }
    // Runs after the cut, so that the hint goes by the text that remains.
    form.updateHint(view);
    if (answer && !isTitle(view))
        showAnswerHint(form);
}

void HomeworkFormSupport::cutAfterEmotion(VLMediaFormViewController& form, bool answer)
{
    auto& view = form.curTextView;
    if (!view)
        return;
    const std::size_t limit = answer ? kAnswerLimit : kContentLimit;
    // Unlike textDidChange, this leaves a homework text exactly at its limit alone, without a
    // toast.
    if (utf16Length(view->text()) > limit) {
        view->setText(utf16Prefix(view->text(), limit));
        ToastChannel::show(answer ? kAnswerTooLong : kContentTooLong);
    }
}

void HomeworkFormSupport::showAnswerHint(VLMediaFormViewController& form)
{
    // The hint's wording is replaced just while the content is empty.
    if (form.contentHint && form.textViewContent && form.textViewContent->text().empty())
        form.contentHint->setText(Bundle::localizedString("TEXTVIEW_SUBMIT_HINT", ""));
}

bool HomeworkFormSupport::checkLengths(const VLMediaFormViewController& form, bool answer)
{
    // At most one toast is shown: when title and text are both too long, the title's wins. An
    // answer's title is not tested.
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

// Picks the one picture that stands for the form in a list: the first photo, else an image from
// the first video, else null. Once there is a photo the videos are not considered, even if that
// photo yields null.
std::shared_ptr<Image> HomeworkFormSupport::listPicture(const VLMediaFormViewController& form)
{
    if (!form.photoArr.empty()) {
        const PickedPhoto& first = form.photoArr.front();
        if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&first)) {
            if (!*asset)
                return nullptr;
            auto representation = (*asset)->defaultRepresentation();
            // The full-screen image may be missing; the thumbnail then takes its place and goes
            // through the same scaling.
            auto picture = representation ? representation->fullScreenImage() : nullptr;
            const Size limit = ImageUtils::photoUploadSizeLimit();
            return ImageUtils::scaleImage(picture ? picture : (*asset)->thumbnail(), limit.width, limit.height);
        }
        return ImageUtils::cropLogoByHead(readPicture(std::get<std::string>(first)));
    }
    if (!form.videoArr.empty())
        return ImageUtils::getVideoImage(form.videoArr.front());
    return nullptr;
}

// Collects the form into a task whose contentArr has a fixed order: the text, even when empty,
// then the kept pictures, the new photos and the videos. The sender comes from the signed-in user.
std::shared_ptr<VLBackgroundTask> HomeworkFormSupport::makeTask(const VLMediaFormViewController& form, long type,
    const std::vector<KeptPicture>& kept)
{
    auto user = UserInfo::sharedUserInfo();
    auto task = VLBackgroundTask::create();
    task->taskType = type;
    task->taskId = StringUtil::createSixBitRandom();
    task->isRetry = false;
    auto text = item(VLBackgroundTaskData::Text);
    text->content = form.txtContent;
    task->contentArr.push_back(text);
    for (const KeptPicture& picture : kept) {
        auto stored = item(VLBackgroundTaskData::Picture);
        stored->content = picture.name;
        stored->thumbnailOssUrl = picture.thumbnail;
        // A kept picture already has its stored name and thumbnail address, so it is marked as
        // uploaded; a new photo carries its asset or file path instead.
        stored->uploadSuccess = true;
        task->contentArr.push_back(stored);
    }
    for (const PickedPhoto& photo : form.photoArr) {
        auto picture = item(VLBackgroundTaskData::Picture);
        if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo))
            picture->asset = *asset;
        else
            picture->asset = std::filesystem::path(std::get<std::string>(photo));
        task->contentArr.push_back(picture);
    }
    for (const auto& file : form.videoArr) {
        auto video = item(VLBackgroundTaskData::Video);
        video->fileName = file.string();
        task->contentArr.push_back(video);
    }
    if (type == VLBackgroundTask::Homework)
        task->taskTitle = form.txtTitle;
    task->senderId = user->userId;
    task->senderName = user->userName;
    task->senderLogoUrl = user->logoUrl();
    task->recieveClassId = form.selectClassId;
    task->firstTextShowInList = form.txtContent;
    task->firstImageShowInList = listPicture(form);
    // A null id leaves the task's field as create made it.
    if (!json::isNull(form.detailId))
        task->homeworkId = form.detailId;
    if (type == VLBackgroundTask::Feedback) {
        task->babyId = user->babyId;
        if (!json::isNull(form.feedBackId))
            task->feedbackId = form.feedBackId;
    }
    return task;
}

// The task is queued before the opener is told, so an opener that looks at the queue can find it.
// The form closes last, and without a navigation controller the task is still queued.
void HomeworkFormSupport::queue(VLMediaFormViewController& form, const std::shared_ptr<VLBackgroundTask>& task)
{
    VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
    if (auto opener = form.delegate.lock())
        opener->publishInBackgroundTassk();
    if (auto navigation = form.navigationController())
        navigation->popViewController(true);
}

// Lays the given values over the common request data. A null value is skipped, so it neither
// reaches the body nor wipes a preset entry; another value replaces an entry of the same key.
// `values` should be an object, since its keys become the body's keys.
Json HomeworkFormSupport::requestBody(const Json& values)
{
    Json body = HttpRequestData().data;
    for (const auto& [key, value] : values.items())
        if (!json::isNull(value))
            body[key] = value;
    return body;
}

void HomeworkFormSupport::postDirectly(VLMediaFormViewController& form, bool homework, const Json& body)
{
    if (!form.activityView)
        form.activityView = ActivityView::initWithShow(false);
    form.activityView->start(kSubmitting);
    // shared_from_this needs a form already owned by a shared pointer. The weak pointer lets the
    // form go while the request is out.
    std::weak_ptr<VLMediaFormViewController> weak = std::static_pointer_cast<VLMediaFormViewController>(form.shared_from_this());
    // Copied on its own, because the opener must stay reachable after the form is gone.
    std::weak_ptr<PublishRefreshDelegate> opener = form.delegate;
    VLBaseRequest::requestDictionaryWithPostURL(homework ? "app/garden/homeworkAdd" : "app/garden/homeworkCommit", body,
        [weak, opener, homework](const Json& answer) {
            auto self = weak.lock();
            // answered shows toasts and pops the navigation stack; run for a form already left, it
            // could close a different screen.
            if (self && !self->hasBeenLeft()) {
                answered(*self, homework, &answer);
                return;
            }
            // What the server has published is told to the opener even after the form is left.
            if (ResponseEnvelope::hasSuccessResult(answer))
                if (auto told = opener.lock())
                    told->publishDirectly();
        },
        [weak, homework] {
            auto self = weak.lock();
            // A failure after the form is left is dropped: nothing was published, so the opener
            // needs no word.
            if (self && !self->hasBeenLeft())
                answered(*self, homework, nullptr);
        });
}

// Finishes a direct post; a null `answer` means that the request itself failed. On that and on a
// refusal by the server the form stays open and the opener is not told.
void HomeworkFormSupport::answered(VLMediaFormViewController& form, bool homework, const Json* answer)
{
    // Reset before the outcome is looked at, so that no early return leaves the form marked as
    // busy.
    form.isThreadRunning = false;
    if (form.activityView)
        form.activityView->stop();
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
    if (auto opener = form.delegate.lock())
        opener->publishDirectly();
    if (homework) {
        popAfterHomework(form);
    } else if (auto navigation = form.navigationController()) {
        navigation->popViewController(true);
    }
}

// Goes back one screen, or two when the app's flag is set and the homework went to a class other
// than the user's own.
void HomeworkFormSupport::popAfterHomework(VLMediaFormViewController& form)
{
    auto navigation = form.navigationController();
    if (!navigation)
        return;
    auto app = AppDelegate::shared();
    if (!app || !app->flags().isPopNewViewController) {
        navigation->popViewController(true);
        return;
    }
    // The flag serves one publish: cleared here, it cannot make a later form go back two screens.
    app->flags().isPopNewViewController = false;
    const bool otherClass = json::integerValue(form.selectClassId) != json::integerValue(UserInfo::sharedUserInfo()->classId);
    const auto& stack = navigation->viewControllers();
    // The class list chosen between the score tasks and the form goes too.
    if (otherClass && stack.size() >= 3)
        navigation->popToViewController(stack[stack.size() - 3], true);
    else
        navigation->popViewController(true);
}

}
