// ActivityMessageViewController: "回复我的", what others did to the user's activity works: the
// comments and replies on them (left page, "评论") and the praises (right page, "点赞"), each page
// loading itself. A comment row chosen is answered from the reply bar (140 characters at most),
// which rides on the keyboard or the emotion panel; a row's work part opens the work.
//
//     navigation->pushViewController(std::make_shared<ActivityMessageViewController>(), true);
#pragma once

#include "activities/messages/ActivityMessageDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/SendBusyWatch.h"
#include "notices/notice/NoticeBrowseRecordViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class ActivityMessageView;
class Button;
class InputTextView;

class ActivityMessageViewController : public NoticeBrowseRecordViewController,
                                      public ActivityMessageDelegate,
                                      public BaseServiceDelegate,
                                      public EmotionSelectDelegate,
                                      public TextViewDelegate {
public:
    static constexpr const char* kTitle = "回复我的";
    static constexpr const char* kHint = "请输入内容";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";
    static constexpr std::size_t maxLengthOfCommentContent = 140;
    static constexpr double topInset = 64;
    static constexpr double barHeight = 50;
    static constexpr double emotionPanelHeight = 180;

    ActivityMessageViewController();
    ~ActivityMessageViewController() override;

    void initUIView() override;

    void itemClickAction(const Json& message) override;
    void workDetailClickAction(const Json& message) override;

    void sendBtnClicked();
    void emotionSwitchAction(Button& sender);
    // Ends editing and puts the bar back below the screen's visible bottom.
    void tapBegin();

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    void textViewDidChangeSelection(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::shared_ptr<ActivityMessageView>& replyView() const { return m_replyView; }
    const std::shared_ptr<ActivityMessageView>& praiseView() const { return m_praiseView; }
    // The pager of the page shown first, the comments.
    // The pager of the tab that shows (the records screen it derives from pages its own list).
    const ListPager& listPager() const override;
    const std::shared_ptr<InputTextView>& inputTextView() const { return m_inputTextView; }
    const std::shared_ptr<Button>& tapButton() const { return m_tapButton; }
    const Json& curCommentInfo() const { return m_curCommentInfo; }
    std::int64_t changedTextViewHeight() const { return m_changedTextViewHeight; }
    // A reply is on its way: a second send waits for its answer.
    // A comment on the chosen comment's work is on its way, from here or another screen.
    bool isSending() const;

private:
    std::shared_ptr<ActivityMessageViewController> self();
    void initInputTextView();
    void watchKeyboard();
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide();
    void putTapButtonUnderBar();
    void moveBar(double y, double height);
    // The placeholder for the text, the 140 cut with its toast, and the bar's height for typing.
    void textChanged();
    void resizeWhenEdit();
    void resizeWhenHide();

    std::shared_ptr<ActivityMessageView> m_replyView;
    std::shared_ptr<ActivityMessageView> m_praiseView;
    std::shared_ptr<InputTextView> m_inputTextView;
    std::shared_ptr<Button> m_tapButton;
    Json m_curCommentInfo;
    std::string m_placeholder { kHint };
    std::int64_t m_cursorLocation { 0 };
    std::int64_t m_changedTextViewHeight { 0 };
    ObserverToken m_keyboardShowObserver;
    ObserverToken m_keyboardHideObserver;
    // The send button, off while a comment on the chosen comment's work is out.
    SendBusyWatch m_sendBusy;
};

}
