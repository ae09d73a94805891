/*
 * Puts two message pages side by side in a paging scroll view and adds a reply bar that moves with
 * the keyboard or the emotion panel. Tapping a comment row stores it in m_curCommentInfo, which
 * gives the next send its target and its busy key. The send goes through the shared ledger and its
 * result returns to dataComplete or dataFailed. The keyboard handlers, the emotion switch and
 * tapBegin move the same bar, and m_changedTextViewHeight carries its last raised position into
 * the resizing done while typing. initUIView creates the bar, so it has to run before the input
 * methods.
 */
#include "activities/messages/ActivityMessageViewController.h"

#include "activities/ActivityWorkServoce.h"
#include "activities/messages/ActivityMessageView.h"
#include "activities/works/ActivityWorkDetailViewController.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "widgets/text/CommentBarSizing.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <cmath>

namespace vorlo {

namespace {

Size messagesScreenSize() { return Screen::main().bounds().size; }

void showReplyOverLimit()
{
    ToastChannel::show(format("评论内容最多输入%lu字", static_cast<unsigned long>(ActivityMessageViewController::maxLengthOfCommentContent)));
}

}

ActivityMessageViewController::ActivityMessageViewController()
    : NoticeBrowseRecordViewController(Json(), 0, 0, 0)
{
}

ActivityMessageViewController::~ActivityMessageViewController() = default;

std::shared_ptr<ActivityMessageViewController> ActivityMessageViewController::self()
{
    return std::static_pointer_cast<ActivityMessageViewController>(shared_from_this());
}

const ListPager& ActivityMessageViewController::listPager() const
{
    // Before initUIView there is no comment page, so an empty pager stands in and the caller still
    // gets a valid reference.
    static const ListPager none;
    return m_replyView ? m_replyView->listPager() : none;
}

void ActivityMessageViewController::initUIView()
{
    const Size screen = messagesScreenSize();
    view()->setFrame({ 0, 0, screen.width, screen.height });
    titleLabel()->setText(kTitle);
    const std::shared_ptr<View>& head = recordHeadView();
    const Rect headFrame = head->frame();
    head->setFrame({ 0, headFrame.y(), screen.width, headFrame.height() });
    if (head->superview() != view())
        view()->addSubview(head);
    const Rect line = bottomLine()->frame();
    // Centres the line in the left half of the screen: on a 320 wide screen a 60 wide line gets
    // (160 - 60) / 2 = 50. The cast drops a fraction.
    bottomLineX = static_cast<int>((screen.width / 2 - line.width()) / 2);
    bottomLine()->setFrame({ static_cast<double>(bottomLineX), line.y(), line.width(), line.height() });
    readLabel()->setText("点赞");
    notReadLabel()->setText("评论");
    const double top = headFrame.y() + headFrame.height() + 10;
    ScrollView& pager = *scrollView();
    pager.setFrame({ 0, top, screen.width, screen.height - (headFrame.height() + 10) });
    pager.setPagingEnabled(true);
    pager.setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self()));
    pager.setShowsHorizontalScrollIndicator(false);
    pager.setShowsVerticalScrollIndicator(false);
    const Rect pages = pager.frame();
    m_replyView = ActivityMessageView::create({ 0, 0, pages.width(), pages.height() - barHeight });
    // The second page starts one screen width to the right, which matches the paging step and the
    // doubled content width set below.
    m_praiseView = ActivityMessageView::create({ screen.width, 0, pages.width(), pages.height() - barHeight });
    for (const auto& page : { m_replyView, m_praiseView }) {
        page->setCellClickDelegate(std::static_pointer_cast<ActivityMessageDelegate>(self()));
        pager.addSubview(page);
    }
    m_replyView->startLoadData(ActivityMessageView::commentMessages);
    m_praiseView->startLoadData(ActivityMessageView::praiseMessages);
    pager.setContentSize({ view()->bounds().width() * 2, pages.height() });
    initInputTextView();
    watchKeyboard();
}

void ActivityMessageViewController::initInputTextView()
{
    const Size screen = messagesScreenSize();
    // The resting y is also where tapBegin returns the bar: 603 on a 667 high screen.
    m_inputTextView = InputTextView::create({ 0, screen.height - topInset, screen.width, barHeight });
    std::weak_ptr<ActivityMessageViewController> weak = self();
    // The bar belongs to this screen and holds these handlers, so they lock a weak pointer; a
    // strong one would keep the screen alive.
    m_inputTextView->sendBtn()->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->sendBtnClicked();
    }, ControlEvent::TouchUpInside, this);
    m_inputTextView->emotionBtn()->addTarget([weak](Control& sender) {
        if (auto screen = weak.lock())
            screen->emotionSwitchAction(static_cast<Button&>(sender));
    }, ControlEvent::TouchUpInside, this);
    m_inputTextView->textView()->setDelegate(std::static_pointer_cast<TextViewDelegate>(self()));
    m_inputTextView->placeHolderLabel()->setText(kHint);
    view()->addSubview(m_inputTextView);
    m_sendBusy.watch(m_inputTextView->sendBtn(), weak, &ActivityMessageViewController::isSending);
}

void ActivityMessageViewController::watchKeyboard()
{
    std::weak_ptr<ActivityMessageViewController> weak = self();
    auto& center = NotificationCenter::defaultCenter();
    m_keyboardShowObserver = center.addObserver(Keyboard::WillShowNotification, [weak](const Notification& notification) {
        if (auto screen = weak.lock())
            screen->keyboardWillShow(notification);
    });
    m_keyboardHideObserver = center.addObserver(Keyboard::WillHideNotification, [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->keyboardWillHide();
    });
}

void ActivityMessageViewController::moveBar(double y, double height) { m_inputTextView->setFrame({ 0, y, messagesScreenSize().width, height }); }

void ActivityMessageViewController::keyboardWillShow(const Notification& notification)
{
    const double keyboardTop = Keyboard::endFrame(notification).y();
    std::weak_ptr<ActivityMessageViewController> weak = self();
    View::animate(Keyboard::animationDuration(notification), [weak, keyboardTop] {
        if (auto screen = weak.lock()) {
            // The present height is used, so a bar grown by long text stays whole above the
            // keyboard: with the keyboard at 400 and a bar of 80, y is 400 - 64 - 80 = 256.
            const double height = screen->m_inputTextView->frame().height();
            screen->moveBar(keyboardTop - topInset - height, height);
            screen->view()->bringSubviewToFront(screen->m_inputTextView);
        }
    });
    // The stored base uses the plain bar height whatever the bar measures now; for a keyboard at
    // 400 it is 400 - 64 - 50 = 286. resizeWhenEdit passes it on.
    m_changedTextViewHeight = static_cast<std::int64_t>(std::trunc(keyboardTop - topInset - barHeight));
    putTapButtonUnderBar();
}

void ActivityMessageViewController::keyboardWillHide()
{
    // Drops the hint naming the person answered, but m_curCommentInfo stays, so the chosen comment
    // is still the one a send answers.
    m_placeholder = kHint;
    m_inputTextView->placeHolderLabel()->setText(m_inputTextView->textView()->text().empty() ? kHint : "");
    if (m_tapButton)
        m_tapButton->removeFromSuperview();
    resizeWhenHide();
}

// A clear button the size of the view lies over the pages and under the bar: a tap outside the bar
// ends editing, while the bar itself stays usable. It is built once and put in again each time.
void ActivityMessageViewController::putTapButtonUnderBar()
{
    if (!m_tapButton) {
        m_tapButton = std::make_shared<Button>(ButtonType::Custom, view()->bounds());
        m_tapButton->setBackgroundColor(Color::clear());
        std::weak_ptr<ActivityMessageViewController> weak = self();
        m_tapButton->addTarget([weak](Control&) {
            if (auto screen = weak.lock())
                screen->tapBegin();
        }, ControlEvent::TouchUpInside, this);
    }
    view()->insertSubviewBelow(m_tapButton, m_inputTextView);
}

void ActivityMessageViewController::tapBegin()
{
    view()->endEditing(true);
    EmotionWindow::dismiss();
    resizeWhenHide();
    CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
    const Size screen = messagesScreenSize();
    // Comes after the resizing, so the bar ends at barHeight and its resting place whatever height
    // the text had needed.
    moveBar(screen.height - topInset, barHeight);
    m_inputTextView->textView()->resignFirstResponder();
    if (m_tapButton)
        m_tapButton->removeFromSuperview();
}

void ActivityMessageViewController::emotionSwitchAction(Button& sender)
{
    if (sender.tag() != 0) {
        CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
        m_inputTextView->textView()->becomeFirstResponder();
        EmotionWindow::dismiss();
        return;
    }
    CommentBarSizing::setEmotionMode(*m_inputTextView, 1);
    m_inputTextView->textView()->resignFirstResponder();
    // The keyboard's leaving runs keyboardWillHide, which lays the bar out as hidden and removes
    // the tap button, so raising the bar and adding the button come after resigning. On a 667 high
    // screen the bar goes to 667 - 64 - 180 - 50 = 373, with 180 points beneath it for the panel.
    const double top = messagesScreenSize().height - topInset - emotionPanelHeight - barHeight;
    moveBar(top, barHeight);
    m_changedTextViewHeight = static_cast<std::int64_t>(std::trunc(top));
    EmotionWindow::show(shared_from_this());
    putTapButtonUnderBar();
}

void ActivityMessageViewController::resizeWhenEdit()
{
    CommentBarSizing::resizeForEditing(*m_inputTextView, static_cast<double>(m_changedTextViewHeight), messagesScreenSize().width);
}

void ActivityMessageViewController::resizeWhenHide()
{
    const Size screen = messagesScreenSize();
    CommentBarSizing::resizeForHidden(*m_inputTextView, screen.height - topInset, screen.width);
}

void ActivityMessageViewController::itemClickAction(const Json& message)
{
    // A copy is kept, so the reply keeps its target when the list reloads. isSending reads it,
    // hence the button is redrawn right after.
    m_curCommentInfo = message;
    m_sendBusy.redraw();
    m_placeholder = format("回复%@", json::text(message, "replyNickName"));
    m_inputTextView->placeHolderLabel()->setText(m_inputTextView->textView()->text().empty() ? m_placeholder : "");
    m_inputTextView->textView()->becomeFirstResponder();
}

void ActivityMessageViewController::workDetailClickAction(const Json& message)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ActivityWorkDetailViewController>(message), true);
}

bool ActivityMessageViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // The length is that of the text before the change, in UTF-16 units: at exactly 140 an
    // insertion still passes, and textChanged cuts the result. An empty replacement is a deletion
    // and passes at any length.
    if (utf16Length(textView.text()) > maxLengthOfCommentContent && !text.empty()) {
        showReplyOverLimit();
        return false;
    }
    if (text == "\n") {
        sendBtnClicked();
        textView.resignFirstResponder();
    }
    return true;
}

void ActivityMessageViewController::textViewDidBeginEditing(TextView&)
{
    // Covers a tap straight into the text while the emotion button is switched on; coming from
    // emotionSwitchAction the mode is already 0.
    if (m_inputTextView->emotionBtn()->tag() == 1)
        CommentBarSizing::setEmotionMode(*m_inputTextView, 0);
}

void ActivityMessageViewController::textViewDidChange(TextView&) { textChanged(); }

void ActivityMessageViewController::textChanged()
{
    TextView& input = *m_inputTextView->textView();
    if (input.text().empty()) {
        m_inputTextView->placeHolderLabel()->setText(m_placeholder);
    } else {
        m_inputTextView->placeHolderLabel()->setText({});
        if (utf16Length(input.text()) > maxLengthOfCommentContent) {
            input.setText(utf16Prefix(input.text(), maxLengthOfCommentContent));
            showReplyOverLimit();
        }
    }
    // Comes last, so the bar is sized for the text that was kept.
    resizeWhenEdit();
}

void ActivityMessageViewController::textViewDidChangeSelection(TextView& textView)
{
    // Remembered for selectEmotionName, which inserts at this place after the text view has given
    // up the focus.
    m_cursorLocation = static_cast<std::int64_t>(textView.selectedRange().location);
}

void ActivityMessageViewController::selectEmotionName(const std::string& name)
{
    TextView& input = *m_inputTextView->textView();
    input.setText(EmotionWindow::insertEmotion(input.text(), m_cursorLocation, name));
    // The text was set from code, so the placeholder, the limit and the height are brought up to
    // date here.
    textChanged();
}

void ActivityMessageViewController::deleteEmotion()
{
    TextView& input = *m_inputTextView->textView();
    input.setText(EmotionWindow::deleteEmotionResult(input.text()));
    textChanged();
}

bool ActivityMessageViewController::isSending() const
{
    // The value is null until a comment is chosen, so nothing counts as busy before that.
    // Afterwards the ledger is asked by the comment's id, the same key sendBtnClicked uses.
    return m_curCommentInfo.is_object() && SendLedger::shared().isBusy(ActivityWorkServoce::replyKey(json::member(m_curCommentInfo, "id")));
}

void ActivityMessageViewController::sendBtnClicked()
{
    if (isSending())
        return;
    const std::string text = m_inputTextView->textView()->text();
    if (text.empty()) {
        ToastChannel::show("亲，说点什么吧");
        return;
    }
    // A reply answers a chosen comment: before one is chosen there is no work to send it to, and
    // the text stays in the bar.
    if (!m_curCommentInfo.is_object())
        return;
    // One reply to a comment at a time, from here or the work's page.
    const Json& work = json::member(m_curCommentInfo, "product_id");
    // The lambda borrows work and text by reference, so it has to run before send returns.
    const bool sent = LedgerSendDelegate::send<ActivityWorkServoce>(ActivityWorkServoce::replyKey(json::member(m_curCommentInfo, "id")),
        std::static_pointer_cast<BaseServiceDelegate>(self()),
        [&](ActivityWorkServoce& service) {
            service.saveComment(work, json::member(m_curCommentInfo, "user_id"), json::member(m_curCommentInfo, "user_type"), text,
                json::member(m_curCommentInfo, "id"));
        });
    if (!sent)
        return;
    // Closes the bar at once but keeps the text, which dataComplete clears on success; after a
    // failure it can be sent again.
    tapBegin();
}

void ActivityMessageViewController::dataComplete(const Json& result, int tag)
{
    if (tag != ActivityWorkServoce::saveCommentTag)
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    ToastChannel::show("回复成功");
    m_inputTextView->textView()->setText({});
    m_inputTextView->placeHolderLabel()->setText({});
}

void ActivityMessageViewController::dataFailed(const Json&, int tag)
{
    if (tag != ActivityWorkServoce::saveCommentTag)
        return;
    ToastChannel::show(kNetworkFailure);
}

}
