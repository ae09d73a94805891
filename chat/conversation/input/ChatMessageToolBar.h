// ChatMessageToolBar: the input bar of the chat screen: a 46-point strip with the talk/type button,
// the growing text field (or the hold-to-talk button), the face button and the more button, and
// below it one of the keyboard, the face panel or the more panel. It grows upwards by what it shows
// and tells its delegate each new height; it reports texts, recording gestures and panel choices and
// sends nothing itself.
#pragma once

#include "chat/conversation/input/ChatFaceView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class ChatRecordView;
class ImageView;
class MessageTextView;

struct ChatMessageToolBarDelegate {
    virtual ~ChatMessageToolBarDelegate() = default;
    virtual void inputTextViewWillBeginEditing(MessageTextView&) { }
    virtual void inputTextViewDidBeginEditing(MessageTextView&) { }
    virtual void didSendText(const std::string&) { }
    virtual void didSendFace(const std::string&) { }
    virtual void didStyleChangeToRecord(bool) { }
    virtual void didStartRecordingVoiceAction(View& /*recordView*/) { }
    virtual void didCancelRecordingVoiceAction(View& /*recordView*/) { }
    virtual void didFinishRecoingVoiceAction(View& /*recordView*/) { }
    virtual void didDragOutsideAction(View& /*recordView*/) { }
    virtual void didDragInsideAction(View& /*recordView*/) { }
    virtual void didChangeFrameToHeight(double /*toHeight*/) { }
};

class ChatMessageToolBar : public View, public TextViewDelegate, public ChatFaceDelegate {
public:
    static constexpr double kHorizontalPadding = 8;
    static constexpr double kVerticalPadding = 5;
    static constexpr double kInputMinimumHeight = 36;
    static constexpr double kInputMaximumHeight = 200;
    static constexpr double kButtonSize = 36;
    enum ButtonTag { StyleChangeTag = 0, FaceTag = 1, MoreTag = 2 };

    explicit ChatMessageToolBar(const Rect& frame);
    ~ChatMessageToolBar() override;

    static double defaultHeight() { return 46; }

    // Never lower than the default height.
    void setFrame(const Rect& frame);

    std::shared_ptr<ChatMessageToolBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ChatMessageToolBarDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<View>& moreView() const { return m_moreView; }
    void setMoreView(std::shared_ptr<View> view) { m_moreView = std::move(view); }
    const std::shared_ptr<View>& faceView() const { return m_faceView; }
    const std::shared_ptr<View>& recordView() const { return m_recordView; }
    const std::shared_ptr<MessageTextView>& inputTextView() const { return m_inputTextView; }
    const std::shared_ptr<View>& toolbarView() const { return m_toolbarView; }
    const std::shared_ptr<Button>& styleChangeButton() const { return m_styleChangeButton; }
    const std::shared_ptr<Button>& faceButton() const { return m_faceButton; }
    const std::shared_ptr<Button>& moreButton() const { return m_moreButton; }
    const std::shared_ptr<Button>& recordButton() const { return m_recordButton; }
    const std::shared_ptr<View>& activityButtomView() const { return m_activityButtomView; }
    bool isShowButtomView() const { return m_isShowButtomView; }
    double version() const { return m_version; }

    double maxTextInputViewHeight() const { return m_maxTextInputViewHeight; }
    // A value above 200 is stored as 200.
    void setMaxTextInputViewHeight(double height);

    // Ends editing (the keyboard goes), deselects the face and more buttons and removes the panel.
    bool endEditing(bool force);
    // Stops the recording overlay and removes it, without telling the delegate.
    void cancelTouchRecord();

    // TextViewDelegate
    bool textViewShouldBeginEditing(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    void textViewDidEndEditing(TextView& textView) override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;

    // ChatFaceDelegate
    void selectedFacialView(const std::optional<std::string>& face, bool isDelete) override;
    void sendFace() override;

protected:
    void willMoveToSuperview(View* newSuperview) override;

private:
    void setupSubviews();
    void buttonAction(Button& button);
    void keyboardWillChangeFrame(const Notification& notification);
    void willShowBottomHeight(double bottomHeight);
    void willShowBottomView(const std::shared_ptr<View>& bottomView);
    void willShowInputTextViewToHeight(double toHeight);
    double textViewContentHeight() const;
    void sendCurrentText();
    std::shared_ptr<ChatRecordView> chatRecordView() const;

    std::weak_ptr<ChatMessageToolBarDelegate> m_delegate;
    std::shared_ptr<View> m_moreView;
    std::shared_ptr<View> m_faceView;
    std::shared_ptr<View> m_recordView;
    std::shared_ptr<MessageTextView> m_inputTextView;
    double m_maxTextInputViewHeight { kInputMaximumHeight };
    double m_version { 0 };
    std::shared_ptr<ImageView> m_toolbarBackgroundImageView;
    std::shared_ptr<ImageView> m_backgroundImageView;
    std::shared_ptr<View> m_toolbarView;
    std::shared_ptr<Button> m_styleChangeButton;
    std::shared_ptr<Button> m_faceButton;
    std::shared_ptr<Button> m_moreButton;
    std::shared_ptr<Button> m_recordButton;
    bool m_isShowButtomView { false };
    std::shared_ptr<View> m_activityButtomView;
    double m_previousTextViewContentHeight { 0 };
    ObserverToken m_keyboardObserver;
};

}
