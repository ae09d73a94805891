// VorloNoticeBaseViewController: the base of the detail screens that end in a comment list and a
// comment bar. It owns the typing: the bar and its growth (50, 66, 82 pt) as the text wraps, the bar
// riding on the keyboard or on the emotion panel, emotion codes inserted and deleted, the length
// limits with their toasts, the reply-mode state and the shared steps of the 20-second rule between
// comments. It sends nothing: subclasses override sendBtnClicked, and isSending for the send
// button, which shows off while it is true (drawn again whenever a send of the ledger starts or ends).
//
//     class NoticeDetailViewController : public VorloNoticeBaseViewController {
//         void sendBtnClicked() override { if (!commentMayBeSent()) return; ... }
//     };
#pragma once

#include "core/network/SendBusyWatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class InputTextView;
class TableView;

class VorloNoticeBaseViewController : public BaseViewController, public TextViewDelegate, public EmotionSelectDelegate {
public:
    inline static const std::string defaultHintText = "请输入内容";
    inline static const std::string emotionButtonImage = "btn-emotion";
    inline static const std::string keyboardButtonImage = "btn-keyboard";
    inline static const std::string overLimitFormat = "评论内容最多输入%lu字";
    inline static const std::string filterLimitToast = "最多输入500字！";
    inline static const std::string commentTimeFileName = "CommentTime.plist";
    static constexpr std::int64_t defaultMaxLength = 500;
    // The change filter's own bound: a non-empty change is refused once this many units are held.
    static constexpr std::size_t filterLimit = 501;
    // Seconds that must pass between two new comments on one item.
    static constexpr std::int64_t commentInterval = 20;
    // Where the screen's view starts below the screen's top: status bar and navigation bar.
    static constexpr double topInset = 64;
    static constexpr double restingBarHeight = 50;

    explicit VorloNoticeBaseViewController(std::string nibName = {});
    ~VorloNoticeBaseViewController() override;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    // The bar at (0, H − 114, W, 50), wired to this screen.
    virtual void initInputTextView();
    // Empty here: each detail screen validates and posts its comment.
    virtual void sendBtnClicked() { }
    // The screen's comment is out in the app's ledger of sends (whichever screen sent it).
    virtual bool isSending() const { return false; }

    // The text view's delegate.
    void textViewDidChangeSelection(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    void textViewDidChange(TextView& textView) override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;

    // Keyboard will show and will hide.
    virtual void changeKeyBoard(const Notification& notification);
    virtual void hideKeyBoard(const Notification& notification);
    // Closes both keyboards, puts the bar back at rest and leaves the reply mode.
    virtual void tapBegin();
    virtual void resizeTextViewHeightWhenEdit();
    virtual void resizeTextViewHeightWhenHide();
    // The emotion button: switches between the system keyboard and the emotion panel.
    virtual void emotionSwitchAction(Button& sender);

    // The emotion panel's delegate.
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;

    const std::shared_ptr<InputTextView>& inputTextView() const { return m_inputTextView; }
    void setInputTextView(std::shared_ptr<InputTextView> bar) { m_inputTextView = std::move(bar); }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    void setTable(std::shared_ptr<TableView> table) { m_table = std::move(table); }

    std::int64_t cursorLocation() const { return m_cursorLocation; }
    // A top, not a height: where a 50-pt bar stands on the keyboard or on the emotion panel.
    std::int64_t changedTextViewHeight() const { return m_changedTextViewHeight; }
    // 0 a new comment, 1 a reply to the comment at submitCommentIndex.
    std::int64_t submitCommentType() const { return m_submitCommentType; }
    void setSubmitCommentType(std::int64_t type) { m_submitCommentType = type; }
    std::int64_t submitCommentIndex() const { return m_submitCommentIndex; }
    void setSubmitCommentIndex(std::int64_t index) { m_submitCommentIndex = index; }
    bool isThreadRunning() const { return m_isThreadRunning; }
    void setIsThreadRunning(bool running) { m_isThreadRunning = running; }
    const Json& commentTimeDic() const { return m_commentTimeDic; }
    void setCommentTimeDic(Json times) { m_commentTimeDic = std::move(times); }
    const std::string& commentTimeTag() const { return m_commentTimeTag; }
    void setCommentTimeTag(std::string tag) { m_commentTimeTag = std::move(tag); }
    const std::vector<std::string>& commentTips() const { return m_commentTips; }
    std::int64_t maxLengthOfCommentContent() const { return m_maxLengthOfCommentContent; }
    void setMaxLengthOfCommentContent(std::int64_t limit) { m_maxLengthOfCommentContent = limit; }
    const std::string& hintText() const { return m_hintText; }
    void setHintText(std::string text) { m_hintText = std::move(text); }

    // The shared steps of the 20-second rule, for the detail screens that keep comment times.
    // "CommentTime.plist" in the documents folder.
    static std::filesystem::path commentTimePath();
    // commentTimeDic from that file; empty when the file is missing or holds no dictionary.
    void loadCommentTimeDic();
    // False while a comment request is in flight; false, with one of commentTips, when the last
    // new comment under commentTimeTag is less than 20 seconds old.
    bool commentIntervalAllows();
    // The 20-second part alone: false, with one of commentTips, while the last new comment under
    // commentTimeTag is less than 20 seconds old.
    bool commentIntervalElapsed();
    // The check before a new comment or a reply: false while isSending(); else commentTimeDic is
    // read afresh from the file (a comment's answer keeps its time whatever screen is there) and
    // commentIntervalElapsed() decides.
    bool commentMayBeSent();
    // The comment request's answer hook: a successful answer stores the current time under this
    // screen's commentTimeTag in the file, whether or not the screen is still there.
    std::function<void(const Json* answer)> commentTimeKeeper() const;
    // Stores the current time under commentTimeTag in the file and reads commentTimeDic back from
    // it; false when it could not be written.
    bool rememberCommentTime();
    // Stores the current time under `tag` in the file, with the times it holds, whatever screen
    // is there; false when it could not be written.
    static bool rememberCommentTime(const std::string& tag);

protected:
    // The send button and any other send controls the screen adds, drawn busy through the ledger.
    SendBusyWatch& sendBusy() { return m_sendBusy; }

private:
    std::shared_ptr<TextView> textView() const;
    void watchKeyboard();
    // Cuts the text view's text to the limit, with the toast, when it is longer.
    void cutToLimit();
    void showPlaceholderForText();
    void setEmotionMode(int tag);
    void setTextViewHeight(double height);

    std::int64_t m_cursorLocation { 0 };
    std::int64_t m_changedTextViewHeight { 0 };
    std::int64_t m_submitCommentType { 0 };
    std::int64_t m_submitCommentIndex { 0 };
    bool m_isThreadRunning { false };
    Json m_commentTimeDic = Json::object();
    std::string m_commentTimeTag;
    std::vector<std::string> m_commentTips;
    std::int64_t m_maxLengthOfCommentContent { defaultMaxLength };
    std::string m_hintText { defaultHintText };
    std::shared_ptr<InputTextView> m_inputTextView;
    std::shared_ptr<TableView> m_table;
    ObserverToken m_keyboardShowObserver;
    ObserverToken m_keyboardHideObserver;
    SendBusyWatch m_sendBusy;
};

}
