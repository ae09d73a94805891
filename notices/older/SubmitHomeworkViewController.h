// SubmitHomeworkViewController: the older homework form on the one-picture publish base: a
// teacher publishes (mode 0) or modifies (mode 2) a homework, a parent answers (mode 1) or changes
// an answer (mode 3), each in one multipart post with the picture chosen, if any.
//
//     auto form = SubmitHomeworkViewController::initWithId(Json(7001));
//     navigation->pushViewController(form, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/forms/PublishViewController.h"

#include <memory>

namespace vorlo {


class SubmitHomeworkViewController : public PublishViewController, public BaseServiceDelegate {
public:
    static constexpr const char* kPageName = "发布作业";
    static constexpr const char* kTitleLimitToast = "作业标题最多输入30字";
    static constexpr const char* kContentLimitToast = "作业内容最多输入5000字";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr std::size_t kTitleLimit = 30;
    static constexpr std::size_t kContentLimit = 5000;

    // Mode 0; the class given when present and non-zero, else the user's.
    static std::shared_ptr<SubmitHomeworkViewController> initWithTitle(const std::string& title, const Json& classId);
    // Mode 1: an answer to the homework `homeworkId`.
    static std::shared_ptr<SubmitHomeworkViewController> initWithId(const Json& homeworkId);
    // Mode 2 for a teacher, 3 for a parent: the homework or answer record to change.
    static std::shared_ptr<SubmitHomeworkViewController> initWithObj(const Json& record);

    SubmitHomeworkViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void sendBtnClick() override;
    // The homework published to the class, or the homework or answer submitted or modified.
    std::string sendKey() const override;

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;

    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    bool answers() const { return actionType == 1 || actionType == 3; }
};

}
