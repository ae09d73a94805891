// PublishEditingViewController: the text editing that every publish and modify form shares: a
// title editor (tag 0) and a content editor (any other tag) with hint labels over empty text, the
// caret memory and emotion insertion of the content, and the 40-point emotion bar that switches
// between the system keyboard and the emotion keyboard, and the form's one send (a send of the app's
// ledger). The form bases build on it.
#pragma once

#include "core/network/HeldSend.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

struct BaseServiceDelegate;
class Button;
class Control;
class Label;
class ScrollView;

class PublishEditingViewController : public BaseViewController, public TextViewDelegate, public EmotionSelectDelegate {
public:
    using BaseViewController::BaseViewController;

    // Outlets of the form's nib.
    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<View> titleView;
    std::shared_ptr<TextView> textViewTitle;
    std::shared_ptr<Label> titleHint;
    std::shared_ptr<TextView> textViewContent;
    std::shared_ptr<Label> contentHint;
    std::shared_ptr<View> emotionHead;
    std::shared_ptr<Button> emotionSwitchBtn;

    // Fields that subclasses fill before the view loads or read while sending.
    std::string strTitle;
    int actionType { 0 };
    std::string txtTitle;
    std::string txtContent;
    std::shared_ptr<TextView> curTextView;
    std::int64_t cursorLocation { 0 };
    int changedTextViewHeight { 0 };
    Json contentDic = Json::object();
    // The screen that opened the form (not owned: it outlives the form on the navigation stack).
    std::weak_ptr<PublishRefreshDelegate> delegate;

    // The form's send (a post, a notice, homework, a video, a feedback) is one send of the app's
    // ledger under sendKey(), the action and what it publishes to, so a second tap, or another form
    // of the same target, is refused while it is out. startSending() begins it, false while that key
    // is out; finishSending() ends this form's send (true), and is false when the form has none, so
    // a stray answer ends nothing. isThreadRunning() is true while this form's send or its key is out;
    // the submit (submitControl()) shows off meanwhile, drawn again whenever a send of the ledger
    // starts or ends and when the form appears (a chooser may have changed what it publishes to).
    virtual std::string sendKey() const { return SendLedger::key("publish"); }
    bool isThreadRunning() const;
    // The control that sends the form: the bar's right button unless the form has a submit of its own.
    virtual std::shared_ptr<Control> submitControl() const;
    bool startSending();
    bool finishSending();
    // This form holds a send that it began (until finishSending()).
    bool hasSend() const { return m_send.isHeld(); }
    // The form's send, handed to the request that makes the change (posted through
    // SendLedger::post): that request's answer ends it, even when the form has gone. A form that
    // goes before it hands its send over ends the send.
    std::optional<SendLedger::Ticket> handOverSend() { return m_send.handOver(); }
    // The delegate of the request that makes the change of this form's send (after startSending()):
    // the request holds it, so its answer ends the send whether or not the form is still there, then
    // goes on to the form (which must be a BaseServiceDelegate). A success whose form has gone runs
    // `toldWhenGone` (by default the opener's refreshContentList with the form's values at the send).
    // A service holds its delegate weakly: keep it in a local until the request is out.
    std::shared_ptr<BaseServiceDelegate> sendDelegate(std::function<void()> toldWhenGone = {});

    void viewWillAppear(bool animated) override;

    // Binds the editors to the screen, shows the initial texts and watches the keyboard.
    virtual void configureInputView();
    virtual void showSendButton() { }
    virtual void sendBtnClick() { tapBegin(); }

    // TextViewDelegate.
    void textViewDidChangeSelection(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    void textViewDidChange(TextView& textView) override { updateHint(textView); }
    bool shouldChangeTextInRange(TextView&, TextRange, const std::string&) override { return true; }

    // Keyboard will show / will hide.
    virtual void changeKeyBoard(const Notification& notification);
    virtual void hideKeyBoard(const Notification& notification);

    // Ends all editing: the bar and the emotion keyboard go away.
    virtual void tapBegin();
    virtual void showEmotionHead();
    virtual void hideEmotionHead();
    // Tag 0: the emotion keyboard replaces the system one; any other tag: back to the system one.
    virtual void emotionSwitchAction(Button& sender);

    // The emotion keyboard's keys.
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;

    // The hint rule: the hint shows its localised text while the editor is empty.
    void updateHint(TextView& textView);
    // After an emotion went in: an edited text longer than `limit` keeps its first limit - 1
    // characters, with the toast.
    void cutEditedTextAfterEmotion(std::size_t limit, const char* toast);
    // A published form's end: the toast "发布成功", the opener's list refreshed with contentDic, the
    // form popped.
    void finishPublished();

    static constexpr double emotionBarHeight = 40;
    static constexpr double emotionKeyboardHeight = 180;

protected:
    // The default layout's pieces: a 15-pt editor with its tag, and the grey hint laid over it.
    static std::shared_ptr<TextView> makeEditor(const Rect& frame, int tag);
    static std::shared_ptr<Label> makeHintLabel(const Rect& frame);
    // Initial-build steps shared by the forms: the editors, the hidden bar on the screen's view, the
    // tap that ends editing, the view and scroll frames. The caller sets the content size after.
    void buildEditing();
    template<class T>
    std::weak_ptr<T> weakSelf()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    // An action for the screen's controls that does nothing once the screen is gone.
    template<class T, class... Args>
    std::function<void(Args...)> weakCall(void (T::*method)(Args...))
    {
        std::weak_ptr<T> weak = weakSelf<T>();
        return [weak, method](Args... args) {
            if (auto self = weak.lock())
                ((*self).*method)(args...);
        };
    }

private:
    bool isContentEditor(const TextView& textView) const { return textView.tag() != 0; }

    HeldSend m_send;
    SendBusyWatch m_sendBusy;
    ObserverToken m_keyboardWillShow;
    ObserverToken m_keyboardWillHide;
};

}
