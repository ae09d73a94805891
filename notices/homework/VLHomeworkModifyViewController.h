// VLHomeworkModifyViewController: changes what was published: a teacher's homework (mode 2: title,
// text, pictures or video) or a parent's answer (mode 3). Kept pictures travel as uploaded items of a
// queued task and are never uploaded again; a kept video goes only in the direct request. Opened
// with a failed pending answer (its queue dictionary: "taskId", "contentArr", ...), the form shows
// that answer's text and media, and sending removes the failed task first.
//
//     auto form = std::make_shared<VLHomeworkModifyViewController>(record);
//     form->delegate = opener;
#pragma once

#include "notices/homework/HomeworkFormScreen.h"
#include "notices/homework/HomeworkFormSupport.h"

#include "widgets/forms/VLModifyViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class VLHomeworkModifyViewController : public HomeworkFormScreen<VLModifyViewController> {
public:
    static constexpr const char* kPageName = "修改作业";

    explicit VLHomeworkModifyViewController(const Json& record = Json());
    ~VLHomeworkModifyViewController() override;

    bool isAnswer() const override { return actionType == 3; }
    void viewDidLoad() override;

    void sendBtnClick() override;
    void commitBtnClick() override;

private:
    void fillFromRecord(const Json& record);
    void fillFromTask(const Json& task);
};

}
