// VLSubmitHomeworkViewController: the publish form in two uses: a teacher publishes a homework for
// a class (title, text, up to nine pictures or a video), a parent answers one for the child. Without
// media it posts at once ("app/garden/homeworkAdd", "app/garden/homeworkCommit"); with media it
// queues a background task (type 1 or 4) and closes.
//
//     auto form = VLSubmitHomeworkViewController::initWithTitle(title, classId);   // publish
//     auto answer = VLSubmitHomeworkViewController::initWithId(homeworkId, classId); // answer
//     form->delegate = opener;
#pragma once

#include "notices/homework/HomeworkFormScreen.h"

#include "widgets/forms/VLPublishViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class VLSubmitHomeworkViewController : public HomeworkFormScreen<VLPublishViewController> {
public:
    static constexpr const char* kPageName = "发布作业";

    // Publish mode for a class (null or 0: the signed-in user's); the title argument is not used.
    static std::shared_ptr<VLSubmitHomeworkViewController> initWithTitle(const std::string& title, const Json& classId);
    // Answer mode for a homework; the class argument is not used.
    static std::shared_ptr<VLSubmitHomeworkViewController> initWithId(const Json& homeworkId, const Json& classId);

    VLSubmitHomeworkViewController();
    ~VLSubmitHomeworkViewController() override;

    bool isAnswer() const override { return actionType == 1; }

    void sendBtnClick() override;
    void commitBtnClick() override;
};

}
