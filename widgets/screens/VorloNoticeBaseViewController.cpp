/*
 * Runs a comment bar at the bottom of a screen: keeps it on the system keyboard or the emotion
 * panel, limits its text and checks the pause between comments. viewDidLoad sets the defaults,
 * builds the bar and then starts the keyboard observers, whose handlers use that bar.
 * changeKeyBoard and emotionSwitchAction record in m_changedTextViewHeight where a 50-point bar
 * stands, and later edits size the bar from it. Comment times live in a property list, with
 * m_commentTimeDic as the copy the interval check reads.
 */
#include "widgets/screens/VorloNoticeBaseViewController.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "widgets/text/CommentBarSizing.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/InputTextView.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorlo {

namespace {

Size mainScreen() { return Screen::main().size(); }

constexpr double kEmotionPanelHeight = EmotionWindow::panelHeight;

}

VorloNoticeBaseViewController::VorloNoticeBaseViewController(std::string nibName)
    : BaseViewController(std::move(nibName))
{
}

VorloNoticeBaseViewController::~VorloNoticeBaseViewController() = default;

void VorloNoticeBaseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_commentTips = { "亲，您说话太快了，喝杯咖啡再来吧", "亲，多说点什么吧", "亲，休息20秒就能发布啦" };
    // Loading resets the limit and the hint, so values set before the view loads are lost. The
    // hint has to be in place before initInputTextView copies it into the placeholder.
    m_maxLengthOfCommentContent = defaultMaxLength;
    m_hintText = defaultHintText;
    m_isThreadRunning = false;
    initInputTextView();
    watchKeyboard();
}

void VorloNoticeBaseViewController::didReceiveMemoryWarning()
{
    BaseViewController::didReceiveMemoryWarning();
}

// The observers go with the screen (their tokens are its members) and reach it weakly.
void VorloNoticeBaseViewController::watchKeyboard()
{
    // The screen must already be owned by a shared_ptr here, or the weak pointer is empty and the
    // handlers never run. The call goes through a pointer to a virtual member, so a subclass's
    // override of changeKeyBoard or hideKeyBoard is the one that runs.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto forward = [weak](void (VorloNoticeBaseViewController::*handler)(const Notification&)) {
        return [weak, handler](const Notification& notification) {
            if (auto screen = std::dynamic_pointer_cast<VorloNoticeBaseViewController>(weak.lock()))
                ((*screen).*handler)(notification);
        };
    };
    auto& center = NotificationCenter::defaultCenter();
    m_keyboardShowObserver = center.addObserver(Keyboard::WillShowNotification, forward(&VorloNoticeBaseViewController::changeKeyBoard));
    m_keyboardHideObserver = center.addObserver(Keyboard::WillHideNotification, forward(&VorloNoticeBaseViewController::hideKeyBoard));
}

void VorloNoticeBaseViewController::initInputTextView()
{
    const Size screen = mainScreen();
    // The y is in the view's coordinates, which start 64 points below the screen's top: on a
    // 667-point screen the bar stands at 667 - 64 - 50 = 553 and ends at 603.
    m_inputTextView = InputTextView::create(Rect { 0, screen.height - topInset - restingBarHeight, screen.width, restingBarHeight });
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::dynamic_pointer_cast<VorloNoticeBaseViewController>(weak.lock()); };
    m_inputTextView->sendBtn()->addTarget([self](Control&) {
        if (auto screen = self())
            screen->sendBtnClicked();
    }, ControlEvent::TouchUpInside, this);
    m_inputTextView->emotionBtn()->addTarget([self](Control& sender) {
        auto screen = self();
        if (auto* button = dynamic_cast<Button*>(&sender); screen && button)
            screen->emotionSwitchAction(*button);
    }, ControlEvent::TouchUpInside, this);
    // This pointer aims at the TextViewDelegate part of the screen but shares the screen's own
    // reference count, so no second owner with a separate count is made.
    if (auto screen = self())
        m_inputTextView->textView()->setDelegate(std::shared_ptr<TextViewDelegate>(screen, static_cast<TextViewDelegate*>(this)));
    m_inputTextView->placeHolderLabel()->setText(m_hintText);
    view()->addSubview(m_inputTextView);
    m_sendBusy.watch(m_inputTextView->sendBtn(), [self] {
        auto screen = self();
        return screen && screen->isSending();
    });
}

std::shared_ptr<TextView> VorloNoticeBaseViewController::textView() const
{
    // Null until a bar exists. The editing methods dereference the result unchecked, so they need
    // a bar to be in place first.
    return m_inputTextView ? m_inputTextView->textView() : nullptr;
}

void VorloNoticeBaseViewController::textViewDidChangeSelection(TextView& textView)
{
    m_cursorLocation = static_cast<std::int64_t>(textView.selectedRange().location);
}

void VorloNoticeBaseViewController::textViewDidBeginEditing(TextView&)
{
    if (m_inputTextView->emotionBtn()->tag() == 1)
        setEmotionMode(0);
}

void VorloNoticeBaseViewController::textViewDidChange(TextView& textView)
{
    if (textView.text().empty()) {
        m_inputTextView->placeHolderLabel()->setText(m_hintText);
        return;
    }
    m_inputTextView->placeHolderLabel()->setText({});
    // The cut comes before the resize so that the bar's height follows the text that is kept.
    cutToLimit();
    resizeTextViewHeightWhenEdit();
}

bool VorloNoticeBaseViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // Deletions arrive as an empty text and pass, so a full text can still be shortened. The bound
    // is one above the default limit: at 500 units one more typed character gets through here and
    // cutToLimit then cuts back to 500 with its own toast, while at 501 the change is refused.
    if (utf16Length(textView.text()) >= filterLimit && !text.empty()) {
        ToastChannel::show(filterLimitToast);
        return false;
    }
    if (text == "\n") {
        sendBtnClicked();
        textView.resignFirstResponder();
    }
    return true;
}

void VorloNoticeBaseViewController::cutToLimit()
{
    auto input = textView();
    // A negative limit counts as 0; cast directly, it would become a huge unsigned value and
    // switch the cut off.
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(m_maxLengthOfCommentContent, 0));
    if (utf16Length(input->text()) <= limit)
        return;
    // The cut moves before a surrogate pair that the limit falls into.
    input->setText(utf16Prefix(input->text(), limit));
    ToastChannel::show(format(overLimitFormat, static_cast<unsigned long>(limit)));
}

void VorloNoticeBaseViewController::showPlaceholderForText()
{
    m_inputTextView->placeHolderLabel()->setText(textView()->text().empty() ? m_hintText : std::string {});
}

void VorloNoticeBaseViewController::setEmotionMode(int tag)
{
    const auto& button = m_inputTextView->emotionBtn();
    button->setTag(tag);
    button->setImage(Image::imageNamed(tag == 0 ? emotionButtonImage : keyboardButtonImage), ControlState::Normal);
}

void VorloNoticeBaseViewController::setTextViewHeight(double height)
{
    auto input = textView();
    Rect frame = input->frame();
    input->setFrame({ frame.x(), frame.y(), mainScreen().width - 100, height });
}

void VorloNoticeBaseViewController::changeKeyBoard(const Notification& notification)
{
    const double keyboardTop = Keyboard::endFrame(notification).y();
    View::animate(Keyboard::animationDuration(notification), [this, keyboardTop] {
        const double barHeight = m_inputTextView->frame().height();
        // The bar's bottom goes on the keyboard's top whatever its height, but the stored value is
        // for a 50-point bar. With the keyboard's top at 409, an 82-point bar goes to 409 - 64 -
        // 82 = 263 and 295 is stored; resizeForEditing gets 263 again from 295 + 50 - 82.
        m_inputTextView->setFrame({ 0, keyboardTop - topInset - barHeight, mainScreen().width, barHeight });
        view()->bringSubviewToFront(m_inputTextView);
        m_changedTextViewHeight = static_cast<std::int64_t>(std::trunc(keyboardTop - topInset - restingBarHeight));
        EmotionWindow::dismiss();
    });
}

void VorloNoticeBaseViewController::hideKeyBoard(const Notification&)
{
    showPlaceholderForText();
    resizeTextViewHeightWhenHide();
}

void VorloNoticeBaseViewController::resizeTextViewHeightWhenEdit()
{
    CommentBarSizing::resizeForEditing(*m_inputTextView, static_cast<double>(m_changedTextViewHeight), mainScreen().width);
}

void VorloNoticeBaseViewController::resizeTextViewHeightWhenHide()
{
    const Size screen = mainScreen();
    CommentBarSizing::resizeForHidden(*m_inputTextView, screen.height - topInset, screen.width);
}

void VorloNoticeBaseViewController::tapBegin()
{
    const Size screen = mainScreen();
    view()->endEditing(true);
    EmotionWindow::dismiss();
    resizeTextViewHeightWhenHide();
    setEmotionMode(0);
    m_inputTextView->setFrame({ 0, screen.height - topInset - restingBarHeight, screen.width, restingBarHeight });
    // m_submitCommentIndex keeps its last value, so it means something only while the type is 1.
    m_submitCommentType = 0;
    textView()->resignFirstResponder();
}

void VorloNoticeBaseViewController::emotionSwitchAction(Button& sender)
{
    if (sender.tag() != 0) {
        setEmotionMode(0);
        // The keyboard's show moves the bar onto it and dismisses the panel.
        textView()->becomeFirstResponder();
        EmotionWindow::dismiss();
        return;
    }
    setEmotionMode(1);
    textView()->resignFirstResponder();
    const Size screen = mainScreen();
    const double top = screen.height - topInset - kEmotionPanelHeight - restingBarHeight;
    // The bar is placed after the text view resigns, so a docking by hideKeyBoard during that call
    // is overridden here. The top is stored as well, because picking an emotion resizes the bar
    // from it.
    m_inputTextView->setFrame({ 0, top, screen.width, restingBarHeight });
    m_changedTextViewHeight = static_cast<std::int64_t>(std::trunc(top));
    EmotionWindow::show(shared_from_this());
}

void VorloNoticeBaseViewController::selectEmotionName(const std::string& name)
{
    auto input = textView();
    std::string text = input->text();
    const std::size_t length = utf16Length(text);
    // The stored location counts UTF-16 units while the string holds UTF-8 bytes, so it is
    // converted: in "亲a", location 1 becomes byte 3. A location at or past the end appends
    // instead.
    if (m_cursorLocation >= 0 && static_cast<std::size_t>(m_cursorLocation) < length)
        text.insert(byteOffsetOfUtf16Index(text, static_cast<std::size_t>(m_cursorLocation)), name);
    else
        text += name;
    input->setText(std::move(text));
    cutToLimit();
    resizeTextViewHeightWhenEdit();
    showPlaceholderForText();
}

void VorloNoticeBaseViewController::deleteEmotion()
{
    auto input = textView();
    // The caret is not passed on, so what is removed depends on the text alone.
    input->setText(EmotionWindow::deleteEmotionResult(input->text()));
    resizeTextViewHeightWhenEdit();
    showPlaceholderForText();
}

std::filesystem::path VorloNoticeBaseViewController::commentTimePath()
{
    return Sandbox::documents() / commentTimeFileName;
}

void VorloNoticeBaseViewController::loadCommentTimeDic()
{
    std::optional<Json> times = PropertyList::read(commentTimePath());
    m_commentTimeDic = times && times->is_object() ? std::move(*times) : Json::object();
}

bool VorloNoticeBaseViewController::commentIntervalAllows()
{
    // This check uses m_commentTimeDic as last loaded, unlike commentMayBeSent, which reads the
    // file first. The running flag is tested first, so no tip is shown while it is set.
    return !m_isThreadRunning && commentIntervalElapsed();
}

bool VorloNoticeBaseViewController::commentMayBeSent()
{
    if (isSending())
        return false;
    loadCommentTimeDic();
    return commentIntervalElapsed();
}

std::function<void(const Json* answer)> VorloNoticeBaseViewController::commentTimeKeeper() const
{
    // The tag is copied and the static overload is called, so the closure holds nothing of the
    // screen, and a later setCommentTimeTag does not change where the time is stored.
    return [tag = m_commentTimeTag](const Json* answer) {
        if (answer && ResponseEnvelope::hasSuccessResult(*answer))
            rememberCommentTime(tag);
    };
}

bool VorloNoticeBaseViewController::commentIntervalElapsed()
{
    const auto now = static_cast<std::int64_t>(std::floor(Clock::current().secondsSince1970()));
    const std::int64_t last = json::integerValue(m_commentTimeDic, m_commentTimeTag);
    // A comment stored at second 1000 blocks second 1019 (19 < 20) and lets 1020 through.
    if (now - last < commentInterval) {
        const auto index = static_cast<std::size_t>(StringUtil::createRandomFrom(0, 2));
        // The tips are filled in by viewDidLoad; before that the list is empty and the refusal
        // comes without a toast.
        if (index < m_commentTips.size())
            ToastChannel::show(m_commentTips[index]);
        return false;
    }
    return true;
}

bool VorloNoticeBaseViewController::rememberCommentTime()
{
    const bool written = rememberCommentTime(m_commentTimeTag);
    loadCommentTimeDic();
    return written;
}

bool VorloNoticeBaseViewController::rememberCommentTime(const std::string& tag)
{
    // The file is read again before writing, so times stored under other tags are kept.
    std::optional<Json> times = PropertyList::read(commentTimePath());
    if (!times || !times->is_object())
        times = Json::object();
    (*times)[tag] = static_cast<std::int64_t>(std::floor(Clock::current().secondsSince1970()));
    return PropertyList::write(*times, commentTimePath());
}

}
