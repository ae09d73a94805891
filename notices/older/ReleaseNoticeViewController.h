// ReleaseNoticeViewController: the older notice form: title, content with emotions, the notice's
// source, one picture, the target classes and teachers, and whether the sender's name follows the
// source. It posts everything in one multipart request ("notice.do?save") and tells its opener.
//
//     auto form = std::make_shared<ReleaseNoticeViewController>("发布通知");
//     form->delegate = list;
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/ReleaseNoticeDelegate.h"
#include "widgets/forms/PublishViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class GetClassListService;

class ReleaseNoticeViewController : public PublishViewController, public ReleaseNoticeDelegate, public BaseServiceDelegate {
public:
    static constexpr const char* kPageName = "发布通知";
    static constexpr const char* kTitleLimitToast = "通知标题最多输入30字";
    static constexpr const char* kContentLimitToast = "通知内容最多输入5000字";
    static constexpr const char* kSourceLimitToast = "通知来源最多输入15字";
    static constexpr const char* kNoTarget = "请选择发布对象！";
    static constexpr const char* kRefused = "发布失败，请稍后重试";
    static constexpr const char* kFailed = "发布失败，请稍后再试";
    static constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";
    static constexpr std::size_t kTitleLimit = 30;
    static constexpr std::size_t kContentLimit = 5000;
    static constexpr std::size_t kSourceLimit = 15;
    static constexpr int kSourceTag = 2;

    explicit ReleaseNoticeViewController(std::string title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initUiView() override;

    void btnClickAction();
    void btnSignInAction();
    void sendBtnClick() override;
    // A notice to the chosen classes.
    std::string sendKey() const override { return SendLedger::key("noticePublish", selectClassIds); }
    void createClassData();

    // ReleaseNoticeDelegate
    void returnSelectClassInfo(const Json& info) override;
    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;

    std::shared_ptr<TextView> sourceInput;
    std::shared_ptr<Button> btnSelect;
    std::shared_ptr<Button> btnSignIn;

    Json selectTeacher = 0;
    Json selectMember = 1;
    std::string selectClassIds = "0";
    int selectClassCount { 0 };
    int isSignIn { 0 };
    Json classData = Json::array();

private:
    std::weak_ptr<ReleaseNoticeViewController> weakRelease();
    void buildTargetRows();

    std::shared_ptr<GetClassListService> m_getClassListService;
};

}
