// PublishTextViewController: the zone's text post, and the base of the photo, video, place and
// voice posts: a text of at most 140 characters with emotion input, the "提交" button, the progress
// overlay and the save request; a saved post says "提交成功", tells the delegate and closes.
//
//     auto text = std::make_shared<PublishTextViewController>();
//     text->setDelegate(zone);
//     navigation->pushViewController(text, true);
#pragma once

#include "core/protocols/ZoneContentPublishDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/SendBusyWatch.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class Label;
class ZoneService;

class PublishTextViewController : public BaseViewController,
                                  public TextViewDelegate,
                                  public EmotionSelectDelegate,
                                  public BaseServiceDelegate {
public:
    static constexpr std::size_t maxLength = 140;
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr const char* kPlaceholder = "说点什么吧...";

    PublishTextViewController();
    ~PublishTextViewController() override;

    void setDelegate(std::weak_ptr<ZoneContentPublishDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    // "提交".
    virtual void rightBtnClick();
    // A submission is out: from the tap that started it to its last answer ("提交" sends no other).
    // The save of the person's space content is one send of the app's ledger, from the tap through
    // its uploads to the save's answer: busy also while another publish screen's save is out.
    static std::string sendKey();
    bool isSubmitting() const { return m_submission.isRunning() || SendLedger::shared().isBusy(sendKey()); }

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;
    void textViewDidChangeSelection(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;
    void emotionSwitchAction();
    void changeKeyBoard(const Notification& notification);
    void hideKeyBoard(const Notification& notification);
    void tapBegin();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    std::shared_ptr<TextView> textPublish;
    std::shared_ptr<Label> textLabel;
    std::shared_ptr<Label> publishLabel;
    std::shared_ptr<View> bgView;
    std::shared_ptr<View> emotionHead;
    std::shared_ptr<Button> emotionSwitchBtn;
    std::shared_ptr<ActivityView> progress;
    std::shared_ptr<ZoneService> zoneservice;
    long long cursorLocation { 0 };
    int changedTextViewHeight { 0 };

protected:
    // The overlay "正在提交" and the submission under way; false, showing nothing, while a save is out.
    bool startSubmission();
    // The save request with the session's values and the text as content (4400); it holds the
    // submission, so its answer ends it and tells the opener even when the screen has gone.
    void saveSpaceContent(int spaceType, const std::string& videoLogoUrl, const std::string& infoUrl);
    // The overlay stops and the toast shows; the screen keeps what it holds.
    void failSubmission(const std::string& toast);
    // After "提交成功" and the delegate: the text, photo and video posts pop themselves.
    virtual void leaveAfterSave();
    // A step of a submission answered: true once a refusal was handled (and the screen is still shown).
    bool refusedOrLeft(const Json& result);
    std::weak_ptr<ZoneContentPublishDelegate> delegate() const { return m_delegate; }
    template<class T>
    std::shared_ptr<T> selfAs()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

private:
    void showEmotionHead();
    void hideEmotionHead();
    void setPlaceholderShown(bool shown);

    std::weak_ptr<ZoneContentPublishDelegate> m_delegate;
    HeldSend m_submission;
    SendBusyWatch m_sendBusy;
    ObserverToken m_keyboardWillShow;
    ObserverToken m_keyboardWillHide;
};

}
