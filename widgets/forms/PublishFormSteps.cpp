/*
 * Turns a filled-in form into either a background task or a direct request, and closes the form
 * afterwards. On the background path makeTask copies the form's text, pictures and video into task
 * items, and queue hands the task over, tells the opener and pops the screen. On the direct path
 * requestBody merges values into the common parameters, postSend sends them and routes the answer
 * to the form or, once that is left, to its opener, and popAfterPublish decides how far back to
 * go. The functions hold no state of their own; they work on the form, the session user and the
 * application's flags.
 */
#include "widgets/forms/PublishFormSteps.h"

#include "core/StringUtil.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "core/media/ImageUtils.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/AppDelegate.h"
#include "core/stores/UserInfo.h"
#include "widgets/forms/VLMediaFormViewController.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/NavigationController.h"

#include <span>

namespace vorlo {

namespace {

std::shared_ptr<Image> readPictureFile(const std::string& path)
{
    auto bytes = Sandbox::readFile(path);
    // A file that cannot be read and an empty one both give null, so no zero-length data reaches
    // the decoder.
    if (!bytes || bytes->empty())
        return nullptr;
    return Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 1);
}

std::shared_ptr<VLBackgroundTaskData> taskItem(long type)
{
    auto data = std::make_shared<VLBackgroundTaskData>();
    data->dataType = type;
    return data;
}

}

std::shared_ptr<Image> PublishFormSteps::listPicture(const VLMediaFormViewController& form)
{
    // New photos win over new video: with both present, the row shows the first photo. Its variant
    // tells a library asset from a file path, and only the path goes through the face crop.
    if (!form.photoArr.empty()) {
        const PickedPhoto& first = form.photoArr.front();
        if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&first)) {
            if (!*asset)
                return nullptr;
            auto representation = (*asset)->defaultRepresentation();
            // Without a full-screen image the asset's thumbnail is scaled instead, so the row can
            // still have a picture.
            auto picture = representation ? representation->fullScreenImage() : nullptr;
            const Size limit = ImageUtils::photoUploadSizeLimit();
            return ImageUtils::scaleImage(picture ? picture : (*asset)->thumbnail(), limit.width, limit.height);
        }
        return ImageUtils::cropLogoByHead(readPictureFile(std::get<std::string>(first)));
    }
    if (!form.videoArr.empty())
        return ImageUtils::getVideoImage(form.videoArr.front());
    return nullptr;
}

std::shared_ptr<VLBackgroundTask> PublishFormSteps::makeTask(const VLMediaFormViewController& form, long type,
    const std::vector<KeptPicture>& kept, KeptOrder order)
{
    auto user = UserInfo::sharedUserInfo();
    auto task = VLBackgroundTask::create();
    task->taskType = type;
    task->taskId = StringUtil::createSixBitRandom();
    task->isRetry = false;
    auto text = taskItem(VLBackgroundTaskData::Text);
    text->content = form.txtContent;
    task->contentArr.push_back(text);
    auto addKept = [&] {
        for (const KeptPicture& picture : kept) {
            auto stored = taskItem(VLBackgroundTaskData::Picture);
            stored->content = picture.name;
            stored->thumbnailOssUrl = picture.thumbnail;
            // Kept pictures carry their stored name and thumbnail address instead of an asset, and
            // are marked as uploaded from the start.
            stored->uploadSuccess = true;
            task->contentArr.push_back(stored);
        }
    };
    // The order of contentArr is text, pictures, video; only the place of the kept pictures
    // varies. With kept K and new N1, N2, BeforeNew gives text, K, N1, N2 and AfterNew gives text,
    // N1, N2, K.
    if (order == KeptOrder::BeforeNew)
        addKept();
    for (const PickedPhoto& photo : form.photoArr) {
        auto picture = taskItem(VLBackgroundTaskData::Picture);
        if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo))
            picture->asset = *asset;
        else
            picture->asset = std::filesystem::path(std::get<std::string>(photo));
        // A picture in the queue's cache (taken from a pending task) stays the queue's: the task
        // names it, so it is kept while the task is and removed with it.
        if (const auto* path = std::get_if<std::string>(&photo); path && VLBackgroundTask::isQueueCacheFile(*path))
            picture->fileName = *path;
        task->contentArr.push_back(picture);
    }
    if (order == KeptOrder::AfterNew)
        addKept();
    for (const auto& file : form.videoArr) {
        auto video = taskItem(VLBackgroundTaskData::Video);
        video->fileName = file.string();
        task->contentArr.push_back(video);
    }
    task->senderId = user->userId;
    task->senderName = user->userName;
    task->senderLogoUrl = user->logoUrl();
    task->recieveClassId = form.selectClassId;
    task->firstTextShowInList = form.txtContent;
    task->firstImageShowInList = listPicture(form);
    return task;
}

void PublishFormSteps::queue(VLMediaFormViewController& form, const std::shared_ptr<VLBackgroundTask>& task)
{
    VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
    if (auto opener = form.delegate.lock())
        opener->publishInBackgroundTassk();
    if (auto navigation = form.navigationController())
        navigation->popViewController(true);
}

void PublishFormSteps::postSend(VLMediaFormViewController& form, const std::string& path, const Json& body, std::function<void()> accepted,
    Answered answered)
{
    // Without a ticket there is no send to hand over, so nothing is posted and neither callback
    // runs.
    const auto ticket = form.handOverSend();
    if (!ticket)
        return;
    // The request holds the form weakly, so waiting for an answer does not keep a closed screen
    // alive. The opener is copied separately because it must still be reachable when the form is
    // gone.
    std::weak_ptr<VLMediaFormViewController> weak = std::static_pointer_cast<VLMediaFormViewController>(form.shared_from_this());
    std::weak_ptr<PublishRefreshDelegate> opener = form.delegate;
    SendLedger::post(*ticket, path, body, [weak, opener, accepted = std::move(accepted), answered = std::move(answered)](const Json* answer) {
        const bool success = answer && ResponseEnvelope::hasSuccessResult(*answer);
        // This runs before the form is looked up, so the follow-up of a success does not depend on
        // the screen.
        if (accepted && success)
            accepted();
        auto self = weak.lock();
        if (self && !self->hasBeenLeft()) {
            answered(*self, answer);
            return;
        }
        if (self) {
            // A form that was left but still exists gets its sending state and spinner ended here,
            // since `answered` is not called for it.
            self->finishSending();
            if (self->activityView)
                self->activityView->stop();
        }
        if (success)
            if (auto told = opener.lock())
                told->publishDirectly();
    });
}

Json PublishFormSteps::requestBody(const Json& values)
{
    Json body = HttpRequestData().data;
    // A given value replaces a common parameter of the same name, while a null one leaves the
    // common parameter as it is.
    for (const auto& [key, value] : values.items())
        if (!json::isNull(value))
            body[key] = value;
    return body;
}

void PublishFormSteps::popAfterPublish(VLMediaFormViewController& form, const std::function<bool(const ViewController&)>& isClassChooser)
{
    auto navigation = form.navigationController();
    if (!navigation)
        return;
    auto app = AppDelegate::shared();
    if (!app || !app->flags().isPopNewViewController) {
        navigation->popViewController(true);
        return;
    }
    // The flag serves one closing: it is cleared before the stack is examined, so the next form to
    // close pops normally.
    app->flags().isPopNewViewController = false;
    const bool otherClass = json::integerValue(form.selectClassId) != json::integerValue(UserInfo::sharedUserInfo()->classId);
    const auto& stack = navigation->viewControllers();
    // The class chooser between the score tasks and the form goes too.
    const bool chooserBelow = stack.size() >= 3 && stack[stack.size() - 1].get() == &form
        && (!isClassChooser || isClassChooser(*stack[stack.size() - 2]));
    // With the stack [tasks, chooser, form] the size is 3, so the target is index 0 and both upper
    // screens go. If the form is not on top or fewer than three screens exist, only one screen is
    // popped.
    if (otherClass && chooserBelow)
        navigation->popToViewController(stack[stack.size() - 3], true);
    else
        navigation->popViewController(true);
}

}
