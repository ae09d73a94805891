// feedbackViewController: the feedback form: a type chosen from five in a dialog, a text of at most
// 200 characters (emotion codes allowed) and at most one picture, sent in one multipart post. Each
// time it shows it asks whether the service has replied since the last check and marks its history
// button with a red dot when it has.
//
//     navigationController()->pushViewController(std::make_shared<feedbackViewController>(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/forms/PublishViewController.h"

#include <cstdint>
#include <memory>

namespace vorlo {

class ActivityView;
class DialogBoxView;
class FeedbackService;
class ImageView;
class Label;

class feedbackViewController : public PublishViewController, public BaseServiceDelegate {
public:
    static constexpr const char* kNibName = "feedbackViewController";
    static constexpr const char* kTitle = "用户反馈";
    static constexpr const char* kPageName = "用户反馈";
    static constexpr const char* kHistoryTitle = "反馈记录";
    static constexpr const char* kContentHint = "请在此输入您的投诉建议……";
    static constexpr const char* kTypeHint = "请选择反馈类型";
    static constexpr const char* kNoType = "请选择反馈类型";
    static constexpr const char* kNoContent = "请输入反馈内容";
    static constexpr const char* kTooLong = "最多输入200字";
    static constexpr const char* kCut = "反馈内容最多输入5000字";
    static constexpr const char* kSending = "正在提交";
    static constexpr const char* kThanks = "感谢您的反馈和支持，我们会做的更好～";
    static constexpr const char* kFailed = "操作失败";
    // The user default that holds the server time of the last reply check (one per phone).
    static constexpr const char* kCheckTimeKey = "firstlogin2";
    static constexpr std::size_t kContentLimit = 200;
    static constexpr std::size_t kCutLimit = 5000;
    static constexpr int kContentType = 3;

    feedbackViewController();
    ~feedbackViewController() override;

    // The form of the nib: the type row, the content with its hint, the add-picture button and the
    // emotion bar.
    static Nib::Objects buildForm(feedbackViewController& owner);

    // Outlets of the nib.
    std::shared_ptr<Button> typeControl;
    std::shared_ptr<Label> typeLabel;

    std::shared_ptr<DialogBoxView> typeAlert;
    std::int64_t selectType { -1 };
    std::shared_ptr<FeedbackService> feedbackService;
    std::shared_ptr<ActivityView> progress;
    std::shared_ptr<ImageView> redPoint;
    std::shared_ptr<Label> pictureCaption;
    std::shared_ptr<Button> submitButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The submit under the editors (the bar's right button opens the history).
    std::shared_ptr<Control> submitControl() const override;

    void feedbackBtnClick();
    void typeControlAction();
    void addAlertShow();
    void itemClick(Button& sender);
    void send2BtnClick();
    // The person's feedback.
    std::string sendKey() const override;
    void hongDian();

    // The caption follows the add-picture button.
    void showSelectImage(const std::shared_ptr<Image>& image) override;
    void btnDeleteAction() override;

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;

    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    void newReplyAnswered(const Json& result);
};

}
