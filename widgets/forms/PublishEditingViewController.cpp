/*
 * Runs the editing side of a publish form: which editor is current, where the emotion bar stands,
 * and how the form's send is started, watched and ended. buildEditing wires the outlets once;
 * after that the editor callbacks and keyboard notifications keep curTextView, cursorLocation and
 * changedTextViewHeight up to date, and the emotion keys and the bar work from these. The switch
 * button's tag records which keyboard is in use. A send goes through startSending, then
 * sendDelegate, and the busy watch set up at each appearance keeps the submit control in step with
 * it.
 */
#include "widgets/forms/PublishEditingViewController.h"

#include "widgets/text/EmotionWindow.h"

#include "core/shell/ToastChannel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>
#include <utility>

namespace vorlo {

namespace {


}

// The scroll view must exist by now, while the emotion bar and its switch may be absent.
// shared_from_this is used on the way, so the form must already be owned by a shared_ptr.
void PublishEditingViewController::buildEditing()
{
    const Size screen = Screen::main().size();
    configureInputView();
    if (emotionHead) {
        emotionHead->setFrame({ 0, screen.height, screen.width, screen.height });
        emotionHead->setHidden(true);
        view()->addSubview(emotionHead);
    }
    if (emotionSwitchBtn) {
        // The form owns the button, so a strong reference in the action would keep both alive for
        // good.
        std::weak_ptr<PublishEditingViewController> weak = weakSelf<PublishEditingViewController>();
        emotionSwitchBtn->addTarget([weak](Control& sender) {
            auto self = weak.lock();
            if (auto* button = dynamic_cast<Button*>(&sender); self && button)
                self->emotionSwitchAction(*button);
        }, ControlEvent::TouchUpInside, this);
    }
    auto tap = std::make_shared<TapGestureRecognizer>();
    auto end = weakCall(&PublishEditingViewController::tapBegin);
    tap->addTarget([end](GestureRecognizer&) { end(); });
    scrollView->addGestureRecognizer(tap);
    view()->setFrame({ 0, 44, screen.width, screen.height - 44 });
    scrollView->setFrame({ 0, 0, screen.width, screen.height - 44 });
}

void PublishEditingViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_sendBusy.watch(submitControl(), weakSelf<PublishEditingViewController>(), &PublishEditingViewController::isThreadRunning);
}

std::shared_ptr<Control> PublishEditingViewController::submitControl() const { return rightBtn(); }

// Both are asked because the form's own send may have begun under a key that sendKey() no longer
// gives, and the present key may be out through another form.
bool PublishEditingViewController::isThreadRunning() const { return m_send.isRunning() || SendLedger::shared().isBusy(sendKey()); }

bool PublishEditingViewController::startSending() { return m_send.start(sendKey()); }

bool PublishEditingViewController::finishSending() { return m_send.finish(); }

std::shared_ptr<BaseServiceDelegate> PublishEditingViewController::sendDelegate(std::function<void()> toldWhenGone)
{
    if (!m_send.isHeld())
        return nullptr;
    auto form = std::dynamic_pointer_cast<BaseServiceDelegate>(shared_from_this());
    // Opener and values are captured now because the form, and its members with it, no longer
    // exists when this runs.
    if (!toldWhenGone)
        toldWhenGone = [opener = delegate, values = contentDic] {
            if (auto screen = opener.lock())
                screen->refreshContentList(values);
        };
    return m_send.delegateTellingWhenGone(form, std::move(toldWhenGone));
}

void PublishEditingViewController::configureInputView()
{
    // This pointer shares ownership with the form but points at its TextViewDelegate part.
    std::shared_ptr<TextViewDelegate> self(shared_from_this(), static_cast<TextViewDelegate*>(this));
    for (auto& [editor, text] : { std::pair { textViewTitle, &txtTitle }, std::pair { textViewContent, &txtContent } }) {
        if (!editor)
            continue;
        editor->setDelegate(self);
        editor->setText(*text);
        // Only a filled editor touches its hint here; with an empty text the label keeps whatever
        // it already shows.
        if (!text->empty()) {
            if (auto& hint = editor == textViewTitle ? titleHint : contentHint)
                hint->setText({});
        }
    }
    // The content editor is current from the start, so an emotion chosen before any editor was
    // touched goes into the content.
    curTextView = textViewContent;
    auto& center = NotificationCenter::defaultCenter();
    m_keyboardWillShow = center.addObserver(Keyboard::WillShowNotification, weakCall(&PublishEditingViewController::changeKeyBoard));
    m_keyboardWillHide = center.addObserver(Keyboard::WillHideNotification, weakCall(&PublishEditingViewController::hideKeyBoard));
}

void PublishEditingViewController::updateHint(TextView& textView)
{
    auto& hint = isContentEditor(textView) ? contentHint : titleHint;
    if (!hint)
        return;
    if (!textView.text().empty()) {
        hint->setText({});
        return;
    }
    hint->setText(Bundle::localizedString(isContentEditor(textView) ? "TEXTVIEW_CONTENT_HINT" : "TEXTVIEW_HINT", ""));
}

// Only the content's caret is remembered. It stays stored after the editor loses focus, which is
// when the emotion keyboard needs it.
void PublishEditingViewController::textViewDidChangeSelection(TextView& textView)
{
    curTextView = std::static_pointer_cast<TextView>(textView.shared_from_this());
    if (isContentEditor(textView))
        cursorLocation = static_cast<std::int64_t>(textView.selectedRange().location);
}

// The bar belongs to the content alone, so moving to the title hides it. When it is shown here it
// takes the position left by the last keyboard notification.
void PublishEditingViewController::textViewDidBeginEditing(TextView& textView)
{
    curTextView = std::static_pointer_cast<TextView>(textView.shared_from_this());
    if (!isContentEditor(textView))
        hideEmotionHead();
    else if (emotionHead && emotionHead->isHidden())
        showEmotionHead();
}

void PublishEditingViewController::changeKeyBoard(const Notification& notification)
{
    const Rect keyboard = Keyboard::endFrame(notification);
    View::animate(Keyboard::animationDuration(notification), [this, keyboard] {
        // Despite its name this is the bar's top edge in the form's view: the keyboard's top less
        // 20 and 44 for what lies above the view and 40 for the bar itself. A keyboard starting at
        // 451 gives 347.
        changedTextViewHeight = static_cast<int>(keyboard.y() - 20 - 44 - emotionBarHeight);
        if (curTextView && isContentEditor(*curTextView))
            showEmotionHead();
    });
}

void PublishEditingViewController::hideKeyBoard(const Notification&)
{
    hideEmotionHead();
}

// Showing the bar also resets the switch to tag 0, so the next tap on it asks for the emotion
// keyboard, whatever state it was left in.
void PublishEditingViewController::showEmotionHead()
{
    if (!emotionHead)
        return;
    emotionHead->setHidden(false);
    emotionHead->setFrame({ 0, double(changedTextViewHeight), Screen::main().size().width, emotionBarHeight });
    if (emotionSwitchBtn) {
        emotionSwitchBtn->setTag(0);
        emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    }
}

// Hiding also parks the bar below the screen's bottom edge, the same place buildEditing gives it.
void PublishEditingViewController::hideEmotionHead()
{
    if (!emotionHead)
        return;
    const Size screen = Screen::main().size();
    emotionHead->setFrame({ 0, screen.height, screen.width, screen.height });
    emotionHead->setHidden(true);
}

void PublishEditingViewController::emotionSwitchAction(Button& sender)
{
    const Size screen = Screen::main().size();
    if (sender.tag() == 0) {
        if (emotionSwitchBtn) {
            emotionSwitchBtn->setTag(1);
            emotionSwitchBtn->setImage(Image::imageNamed("btn-keyboard"), ControlState::Normal);
        }
        // Giving up focus can bring the keyboard-will-hide notification, whose handler hides the
        // bar, so the bar is shown and placed only after this.
        if (curTextView)
            curTextView->resignFirstResponder();
        if (emotionHead) {
            emotionHead->setHidden(false);
            // Sits directly on the emotion keyboard: on a screen 667 high the top is 667 - 20 - 44
            // - 180 - 40 = 383.
            emotionHead->setFrame({ 0, screen.height - 20 - 44 - emotionKeyboardHeight - emotionBarHeight, screen.width, emotionBarHeight });
        }
        EmotionWindow::show(shared_from_this());
        return;
    }
    if (emotionSwitchBtn) {
        emotionSwitchBtn->setTag(0);
        emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    }
    if (curTextView)
        curTextView->becomeFirstResponder();
    EmotionWindow::dismiss();
}

// The switch button's tag is left alone here; showEmotionHead resets it when the bar next appears.
void PublishEditingViewController::tapBegin()
{
    view()->endEditing(true);
    hideEmotionHead();
    EmotionWindow::dismiss();
    for (auto& editor : { textViewTitle, textViewContent }) {
        if (editor)
            editor->resignFirstResponder();
    }
}

void PublishEditingViewController::selectEmotionName(const std::string& name)
{
    if (!curTextView)
        return;
    curTextView->setText(EmotionWindow::insertEmotion(curTextView->text(), cursorLocation, name));
    // The text was set by code and not typed, so the hint is brought up to date explicitly.
    updateHint(*curTextView);
}

void PublishEditingViewController::deleteEmotion()
{
    if (!curTextView)
        return;
    // Works from the text alone; the remembered caret is neither used nor moved.
    curTextView->setText(EmotionWindow::deleteEmotionResult(curTextView->text()));
    updateHint(*curTextView);
}

std::shared_ptr<TextView> PublishEditingViewController::makeEditor(const Rect& frame, int tag)
{
    auto text = std::make_shared<TextView>(frame);
    text->setFont(Font::systemFont(15));
    text->setTag(tag);
    return text;
}

std::shared_ptr<Label> PublishEditingViewController::makeHintLabel(const Rect& frame)
{
    auto hint = std::make_shared<Label>(frame);
    hint->setFont(Font::systemFont(15));
    hint->setTextColor(Color::rgb(199, 199, 205));
    hint->setUserInteractionEnabled(false);
    return hint;
}

// Lengths count UTF-16 units, so a character outside the basic plane counts as two. With a limit
// of 100, a text of 100 stays whole and one of 101 is cut to 99.
void PublishEditingViewController::cutEditedTextAfterEmotion(std::size_t limit, const char* toast)
{
    if (!curTextView || utf16Length(curTextView->text()) <= limit)
        return;
    curTextView->setText(utf16Prefix(curTextView->text(), limit - 1));
    ToastChannel::show(toast);
}

// The opener is told before the pop, while the form and contentDic are certain to exist. An opener
// that has gone is skipped, and the form is still popped.
void PublishEditingViewController::finishPublished()
{
    ToastChannel::show("发布成功");
    if (auto opener = delegate.lock())
        opener->refreshContentList(contentDic);
    if (navigationController())
        navigationController()->popViewController(true);
}

}
