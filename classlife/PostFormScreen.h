// PostFormScreen: what the course and recipe publish and modify forms add alike to their bases
// (VLPublishViewController, VLModifyViewController): the page name reported while shown, the
// limits (title 30, text 5000 UTF-16 units, never splitting a pair) with their kind's toasts, the
// older screens' service they hold, the steps of a send (one at a time, texts read and checked, the
// loading overlay) and the direct add request with its answer.
#pragma once

#include "core/background/VLBackgroundTask.h"
#include "core/network/BaseServiceDelegate.h"

#include "platform/foundation/JsonReaders.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TextView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class VLMediaFormViewController;
class VLModifyViewController;

// What a kind of post says and where its direct request goes.
struct PostFormKind {
    const char* titleTooLong;
    const char* contentTooLong;
    const char* addPath;
    // A title over its limit also stops a send (a recipe's).
    bool checksTitleAtSend;
    // A direct success opened by the score tasks for a chosen class returns past the class chooser.
    bool popsPastClassChooser;
};

inline constexpr PostFormKind kCourseForm { "课程标题最多输入30字", "课程内容最多输入5000字", "app/garden/courseAdd", false, true };
inline constexpr PostFormKind kRecipeForm { "食谱标题最多输入30字", "食谱内容最多输入5000字", "app/garden/foodAdd", true, false };

// The steps themselves, on the form's base.
class PostFormSteps {
public:
    PostFormSteps() = delete;

    static constexpr std::size_t kTitleLimit = 30;
    static constexpr std::size_t kContentLimit = 5000;
    static constexpr const char* kPublishing = "正在发布……";
    static constexpr const char* kPublished = "发布成功";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    static bool shouldChangeText(const PostFormKind& kind, TextView& view, const std::string& text);
    static void textDidChange(const PostFormKind& kind, VLMediaFormViewController& form, TextView& view);
    static void cutAfterEmotion(const PostFormKind& kind, VLMediaFormViewController& form);
    // The first steps of a send; false (the send over) when it stops there.
    static bool prepare(const PostFormKind& kind, VLMediaFormViewController& form);
    // Posts `body` (the common parameters are added) to the kind's path and handles the answer;
    // `accepted` runs when the server has taken the post, also after the form was left.
    static void postDirectly(const PostFormKind& kind, VLMediaFormViewController& form, const Json& body, std::function<void()> accepted = {});

    // A modify form filled from a post's list object: texts, the id, the kept pictures (empty
    // "url" entries dropped with their thumbnails; one without a thumbnail entry shows by its own
    // path when `ownPathForMissingThumbnail`) or the kept video (only a "videoLogoUrl" that is there).
    static void fillFromObject(VLModifyViewController& form, const Json& object, const Json& id, bool ownPathForMissingThumbnail);

private:
    static void answered(const PostFormKind& kind, VLMediaFormViewController& form, const Json* answer);
};

template<class Base, class Service>
class PostFormScreen : public Base, public BaseServiceDelegate {
public:
    PostFormScreen(const char* pageName, const PostFormKind& kind)
        : m_pageName(pageName)
        , m_kind(kind)
    {
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text) override
    {
        return PostFormSteps::shouldChangeText(m_kind, textView, text);
    }
    void textViewDidChange(TextView& textView) override { PostFormSteps::textDidChange(m_kind, *this, textView); }
    void selectEmotionName(const std::string& name) override
    {
        Base::selectEmotionName(name);
        PostFormSteps::cutAfterEmotion(m_kind, *this);
    }

    // The older screens' service; the forms send nothing through it.
    const std::shared_ptr<Service>& dealService() const { return m_dealService; }
    std::string sendKey() const override { return this->sendKeyOf(m_kind.addPath); }

protected:
    bool prepareSend() { return PostFormSteps::prepare(m_kind, *this); }
    void postDirectly(const Json& body, std::function<void()> accepted = {})
    {
        PostFormSteps::postDirectly(m_kind, *this, body, std::move(accepted));
    }
    // Queues the form's task: the overlay down, the send over, the opener told, the form closed.
    void queueTask(const std::shared_ptr<VLBackgroundTask>& task);
    // A modify form's send: true when the change goes through the queue (a new video, a kept or a
    // new picture). The pending publication it was opened on leaves the queue only once its
    // replacement is queued (`dropPendingTask`) or accepted (`pendingTaskDropper`).
    template<class Form = Base>
    bool sendsChangeThroughQueue()
    {
        Form& form = *this;
        return !form.videoArr.empty() || !form.changePhotoArr.empty() || !form.photoArr.empty();
    }
    // A modify form's set-up after its base's: the hints of the filled editors, the pending media.
    template<class Form = Base>
    void showKeptContent()
    {
        Form& form = *this;
        for (const auto& editor : { form.textViewTitle, form.textViewContent })
            if (editor)
                form.updateHint(*editor);
        this->showPendingMedia();
    }
    // A modify form filled from a pending publication; `id` is the post the task changes, if any.
    template<class Form = Base>
    void fillFromTask(const VLBackgroundTask& task, const Json& id)
    {
        Form& form = *this;
        form.contentDic = VLBackgroundTask::convertTaskDataToDictionary(task);
        form.txtTitle = task.taskTitle;
        // A change keeps the post it changes; a new post resubmits as a new one, to its class.
        form.detailId = json::isNull(id) ? Json() : id;
        form.selectClassId = task.recieveClassId;
        this->takePendingItems(task.taskId, task.contentArr);
        // The text is the one the list shows.
        form.txtContent = task.firstTextShowInList;
    }

private:
    const char* m_pageName;
    const PostFormKind& m_kind;
    std::shared_ptr<Service> m_dealService;
};

}
