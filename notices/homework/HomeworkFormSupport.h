// HomeworkFormSupport: what the homework publish, answer and modify forms share: the input limits
// (title 30, homework 5000, answer 1000 characters), the background task of a homework (type 1) or
// an answer (type 4) with its list picture, and the direct requests with their answers (the
// activity view while they run, the toasts, the delegate and the screens popped).
#pragma once

#include "core/background/VLBackgroundTask.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "widgets/forms/PublishFormSteps.h"

#include "platform/foundation/Json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Image;
class TextView;
class VLMediaFormViewController;

class HomeworkFormSupport {
public:
    HomeworkFormSupport() = delete;

    static constexpr std::size_t kTitleLimit = 30;
    static constexpr std::size_t kContentLimit = 5000;
    static constexpr std::size_t kAnswerLimit = 1000;
    static constexpr const char* kTitleTooLong = "作业标题最多输入30字";
    static constexpr const char* kContentTooLong = "作业内容最多输入5000字";
    static constexpr const char* kAnswerTooLong = "作业内容最多输入1000字";
    static constexpr const char* kCannotDelete = "作业发布后不能删除,只能修改";
    static constexpr const char* kPublished = "发布成功";
    static constexpr const char* kSubmitting = "正在提交";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    // A picture already in storage that a changed homework or answer keeps.
    using KeptPicture = PublishFormSteps::KeptPicture;

    // The input rules; `answer` for the answer layouts (modes 1 and 3).
    static bool shouldChangeText(VLMediaFormViewController& form, TextView& view, const std::string& text, bool answer);
    static void textDidChange(VLMediaFormViewController& form, TextView& view, bool answer);
    // After an emotion went into the current input.
    static void cutAfterEmotion(VLMediaFormViewController& form, bool answer);
    // The hint of the answer's empty text input.
    static void showAnswerHint(VLMediaFormViewController& form);

    // The checks of a send: false (with the toast) when the title or the text is too long.
    static bool checkLengths(const VLMediaFormViewController& form, bool answer);
    static void showNoContent();

    // A task of `type` (homework or answer) from the form's text, kept and new pictures and new video.
    static std::shared_ptr<VLBackgroundTask> makeTask(const VLMediaFormViewController& form, long type,
        const std::vector<KeptPicture>& kept = {});
    // The pending row's picture: the first new picture (bounded for upload, or a camera picture cut
    // to the face), else the new video's first frame.
    static std::shared_ptr<Image> listPicture(const VLMediaFormViewController& form);
    // Queues the task, tells the opener and closes the form.
    static void queue(VLMediaFormViewController& form, const std::shared_ptr<VLBackgroundTask>& task);

    // The common parameters with the given ones; null values are left out.
    static Json requestBody(const Json& values);
    // Posts "app/garden/homeworkAdd" (true) or "app/garden/homeworkCommit" (false) and handles the answer.
    // `accepted` runs when the server has taken the post, also after the form was left.
    static void postDirectly(VLMediaFormViewController& form, bool homework, const Json& body, std::function<void()> accepted = {});

private:
    static void answered(VLMediaFormViewController& form, bool homework, const Json* answer);
};

}
