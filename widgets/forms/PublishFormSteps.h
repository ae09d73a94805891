// PublishFormSteps: the steps that the newer publish and modify forms (homework, answers, courses,
// recipes) share once a send has passed its checks: the background task of the form's text, kept
// and new pictures and new video with its list picture, queueing it, the body of a direct request,
// and closing the form after a direct success (past the class chooser when the score tasks opened
// the form for a chosen class).
//
//     auto task = PublishFormSteps::makeTask(form, VLBackgroundTask::Course, kept);
//     task->taskTitle = form.txtTitle;
//     PublishFormSteps::queue(form, task);
#pragma once

#include "core/background/VLBackgroundTask.h"

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Image;
class VLMediaFormViewController;
class ViewController;

class PublishFormSteps {
public:
    PublishFormSteps() = delete;

    // A picture already in storage that a changed item keeps.
    struct KeptPicture {
        std::string name;
        std::string thumbnail;
    };

    // The pending row's picture: the first new picture (bounded for upload, or a camera picture cut
    // to the face), else the new video's first frame; none without new media.
    static std::shared_ptr<Image> listPicture(const VLMediaFormViewController& form);
    // Where the kept pictures go among the task's items.
    enum class KeptOrder { BeforeNew, AfterNew };
    // A task of `type`: a text item, the kept pictures (already uploaded) and the new pictures in
    // `order`, the new video, the sender from the session, the form's class, the list text and
    // picture. The caller adds its title and ids.
    static std::shared_ptr<VLBackgroundTask> makeTask(const VLMediaFormViewController& form, long type,
        const std::vector<KeptPicture>& kept = {}, KeptOrder order = KeptOrder::BeforeNew);
    // Queues the task, tells the opener and closes the form.
    static void queue(VLMediaFormViewController& form, const std::shared_ptr<VLBackgroundTask>& task);

    // The common parameters with the given ones; null values are left out.
    static Json requestBody(const Json& values);

    // The answer (nullptr for a failure) as the form hears it.
    using Answered = std::function<void(VLMediaFormViewController& form, const Json* answer)>;
    // Posts `body` to `path` as the form's send under way (after its startSending()). The request
    // holds the send: its answer ends it and runs `accepted` on a success whether or not the form is
    // still there. A form still shown hears `answered`; for one that has gone or been left, a success
    // is told to its opener (publishDirectly) and the form shows nothing.
    static void postSend(VLMediaFormViewController& form, const std::string& path, const Json& body, std::function<void()> accepted,
        Answered answered);

    // Closes the form after a direct success. When the score tasks opened it (the application's
    // isPopNewViewController, which this clears) for a class other than the session's, the screen
    // below goes too, provided `isClassChooser` accepts it (no test: any screen).
    static void popAfterPublish(VLMediaFormViewController& form, const std::function<bool(const ViewController&)>& isClassChooser = {});
};

}
