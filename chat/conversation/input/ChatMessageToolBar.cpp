/*
 * Keeps the bar's frame in step with three things that change separately: the fitting height of
 * the text, the keyboard, and the panel below the strip. The controls are built when the bar first
 * gets a superview, not in the constructor. Text changes go through willShowInputTextViewToHeight,
 * which resizes strip and bar together, while keyboard notifications and panel changes go through
 * willShowBottomHeight, which sets the space under the strip. Both hold the bar's bottom edge
 * still and tell the delegate the new height. The selected states of the buttons record the
 * current mode and are cleared when typing begins.
 */
#include "chat/conversation/input/ChatMessageToolBar.h"

#include "chat/ChatStrings.h"
#include "chat/conversation/input/ChatBarMoreView.h"
#include "chat/conversation/input/ChatRecordView.h"
#include "chat/conversation/input/MessageTextView.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdlib>

namespace vorlo {

namespace {

constexpr double kAnimationSeconds = 0.2;

// Keeps origin and width and raises only a height that is too small: 30 becomes 46, 60 stays 60.
Rect atLeastDefaultHeight(Rect frame)
{
    if (frame.height() < ChatMessageToolBar::defaultHeight())
        frame = { frame.x(), frame.y(), frame.width(), ChatMessageToolBar::defaultHeight() };
    return frame;
}

// The byte offset where the text's last character (code point) starts.
std::size_t lastCharacterStart(const std::string& text)
{
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For "a" followed by a
    // four-byte emoji, the size is 5 and the walk stops at 1. Empty text gives 0.
    std::size_t at = text.size();
    while (at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            break;
    }
    return at;
}

}

// Builds only the background and the empty strip. The controls wait for setupSubviews because they
// take this object as delegate through shared_from_this, which does not work until a shared_ptr
// owns the bar.
ChatMessageToolBar::ChatMessageToolBar(const Rect& frame)
    : View(atLeastDefaultHeight(frame))
{
    m_version = std::atof(Device::current().systemVersion().c_str());
    m_backgroundImageView = std::make_shared<ImageView>(bounds());
    m_backgroundImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_backgroundImageView->setBackgroundColor(Color::clear());
    if (auto image = Image::imageNamed("messageToolbarBg"))
        m_backgroundImageView->setImage(image->stretchableImage(0, 10));
    addSubview(m_backgroundImageView);
    m_toolbarView = std::make_shared<View>(Rect { 0, 0, bounds().width(), defaultHeight() });
    m_toolbarBackgroundImageView = std::make_shared<ImageView>(m_toolbarView->bounds());
    m_toolbarBackgroundImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_toolbarView->addSubview(m_toolbarBackgroundImageView);
    addSubview(m_toolbarView);
    // The callback holds a bare this, so the token must not outlive the bar; the destructor drops
    // it first.
    m_keyboardObserver = NotificationCenter::defaultCenter().addObserver(Keyboard::WillChangeFrameNotification,
        [this](const Notification& notification) { keyboardWillChangeFrame(notification); });
}

ChatMessageToolBar::~ChatMessageToolBar()
{
    m_keyboardObserver.reset();
    m_delegate.reset();
    // The field is null when the bar never got a superview.
    if (m_inputTextView)
        m_inputTextView->setDelegate({});
}

void ChatMessageToolBar::setFrame(const Rect& frame)
{
    View::setFrame(atLeastDefaultHeight(frame));
}

void ChatMessageToolBar::setMaxTextInputViewHeight(double height)
{
    // Only the upper end is limited here. Pass at least kInputMinimumHeight, because this value
    // becomes the upper bound of a std::clamp whose lower bound is that constant.
    m_maxTextInputViewHeight = std::min(height, kInputMaximumHeight);
}

void ChatMessageToolBar::willMoveToSuperview(View* newSuperview)
{
    // A null superview means the bar is being removed. The style button doubles as the "already
    // built" mark, so moving the bar to another superview keeps its controls, text and selection.
    if (newSuperview && !m_styleChangeButton)
        setupSubviews();
}

void ChatMessageToolBar::setupSubviews()
{
    double width = bounds().width();
    auto makeButton = [this](double x, int tag, const char* normal, const char* highlighted) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { x, kVerticalPadding, kButtonSize, kButtonSize });
        button->setImage(Image::imageNamed(normal), ControlState::Normal);
        if (highlighted)
            button->setImage(Image::imageNamed(highlighted), ControlState::Highlighted);
        // A selected button shows the keyboard picture because its next tap normally leads back to
        // typing.
        button->setImage(Image::imageNamed("chatBar_keyboard"), ControlState::Selected);
        button->setTag(tag);
        button->addTarget([this](Control& sender) { buttonAction(static_cast<Button&>(sender)); },
            ControlEvent::TouchUpInside, this);
        m_toolbarView->addSubview(button);
        return button;
    };
    m_styleChangeButton = makeButton(kHorizontalPadding, StyleChangeTag, "chatBar_record", nullptr);
    m_moreButton = makeButton(width - kHorizontalPadding - kButtonSize, MoreTag, "chatBar_more", "chatBar_moreSelected");
    // Placed from the more button leftwards: at a width of 320 the more button starts at 276 and
    // the face button at 232.
    m_faceButton = makeButton(m_moreButton->frame().x() - kButtonSize - kHorizontalPadding, FaceTag, "chatBar_face",
        "chatBar_faceSelected");

    // The 148 points leave room for the controls on both sides: at a width of 320 the field runs
    // from 50 to 222, ten points short of the face button.
    Rect field { 50, kVerticalPadding, width - 148, kInputMinimumHeight };
    m_inputTextView = std::make_shared<MessageTextView>(field);
    m_inputTextView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_inputTextView->setReturnKeyType(ReturnKeyType::Send);
    // The Return key is disabled while the field is empty, which matters because sendCurrentText
    // does not check for empty text itself.
    m_inputTextView->setEnablesReturnKeyAutomatically(true);
    m_inputTextView->setPlaceHolder(chatString("message.toolBar.inputPlaceHolder"));
    m_inputTextView->setBackgroundColor(Color::clear());
    m_inputTextView->layer()->setBorderColor(Color::white(0.8, 1));
    m_inputTextView->layer()->setBorderWidth(0.65);
    m_inputTextView->layer()->setCornerRadius(6);
    m_inputTextView->setDelegate(std::dynamic_pointer_cast<TextViewDelegate>(shared_from_this()));
    // The baseline that willShowInputTextViewToHeight measures its first change against, so it
    // must be set before any text change is handled.
    m_previousTextViewContentHeight = textViewContentHeight();
    m_toolbarView->addSubview(m_inputTextView);

    // Takes the same rectangle as the text field; the two are never meant to show together, and
    // buttonAction swaps their hidden flags.
    m_recordButton = std::make_shared<Button>(ButtonType::Custom, field);
    m_recordButton->titleLabel()->setFont(Font::systemFont(15));
    m_recordButton->setTitleColor(Color::rgb(64, 64, 64), ControlState::Normal);
    if (auto image = Image::imageNamed("chatBar_recordBg"))
        m_recordButton->setBackgroundImage(image->stretchableImage(10, 10), ControlState::Normal);
    if (auto image = Image::imageNamed("chatBar_recordSelectedBg"))
        m_recordButton->setBackgroundImage(image->stretchableImage(10, 10), ControlState::Highlighted);
    m_recordButton->setTitle(chatString("message.toolBar.record.touch"), ControlState::Normal);
    m_recordButton->setTitle(chatString("message.toolBar.record.send"), ControlState::Highlighted);
    m_recordButton->setHidden(true);
    // Lets each handler below be a captureless function that receives the bar, with this captured
    // in one place.
    auto recordEvent = [this](ControlEvents event, auto step) {
        m_recordButton->addTarget([this, step](Control&) { step(*this); }, event, this);
    };
    // The overlay's timer starts before the delegate is told. This class never adds the overlay to
    // a view; it hands it to the delegate here and removes it when the touch ends.
    recordEvent(ControlEvent::TouchDown, [](ChatMessageToolBar& bar) {
        if (auto record = bar.chatRecordView())
            record->recordButtonTouchDown();
        if (auto d = bar.delegate())
            d->didStartRecordingVoiceAction(*bar.m_recordView);
    });
    // Releasing outside the button cancels. The overlay is taken down last, after the delegate has
    // been given it, and also when there is no delegate.
    recordEvent(ControlEvent::TouchUpOutside, [](ChatMessageToolBar& bar) {
        if (auto d = bar.delegate())
            d->didCancelRecordingVoiceAction(*bar.m_recordView);
        if (auto record = bar.chatRecordView())
            record->recordButtonTouchUpOutside();
        bar.m_recordView->removeFromSuperview();
    });
    // Releasing inside finishes the recording; here the level timer stops before the delegate is
    // called.
    recordEvent(ControlEvent::TouchUpInside, [](ChatMessageToolBar& bar) {
        if (auto record = bar.chatRecordView())
            record->recordButtonTouchUpInside();
        if (auto d = bar.delegate())
            d->didFinishRecoingVoiceAction(*bar.m_recordView);
        bar.m_recordView->removeFromSuperview();
    });
    // Leaving or re-entering the button changes only the hint and notifies the delegate. The timer
    // runs on, since the outcome is decided by where the finger lifts.
    recordEvent(ControlEvent::TouchDragExit, [](ChatMessageToolBar& bar) {
        if (auto record = bar.chatRecordView())
            record->recordButtonDragOutside();
        if (auto d = bar.delegate())
            d->didDragOutsideAction(*bar.m_recordView);
    });
    recordEvent(ControlEvent::TouchDragEnter, [](ChatMessageToolBar& bar) {
        if (auto record = bar.chatRecordView())
            record->recordButtonDragInside();
        if (auto d = bar.delegate())
            d->didDragInsideAction(*bar.m_recordView);
    });
    m_toolbarView->addSubview(m_recordButton);

    // A view given to setMoreView before the bar is shown is kept; the default is made only when
    // there is none. Neither panel is a subview until willShowBottomView adds it.
    if (!m_moreView) {
        m_moreView = std::make_shared<ChatBarMoreView>(Rect { 0, defaultHeight(), width, 80 }, ChatBarMoreView::ChatGroup);
        m_moreView->setBackgroundColor(Color::rgb(240, 242, 247));
        m_moreView->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    }
    auto face = std::make_shared<ChatFaceView>(Rect { 0, defaultHeight(), width, 200 });
    face->setBackgroundColor(Color::rgb(240, 242, 247));
    face->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    face->setDelegate(std::dynamic_pointer_cast<ChatFaceDelegate>(shared_from_this()));
    m_faceView = face;
    m_recordView = std::make_shared<ChatRecordView>(Rect { 90, 130, 140, 140 });
}

std::shared_ptr<ChatRecordView> ChatMessageToolBar::chatRecordView() const
{
    // Gives null before setupSubviews has run, hence the checks at the callers.
    return std::dynamic_pointer_cast<ChatRecordView>(m_recordView);
}

bool ChatMessageToolBar::endEditing(bool force)
{
    // With the keyboard up there is no active panel, so the willShowBottomView call below returns
    // at once and the space is given back by the keyboard notification instead. The button checks
    // allow a call before the controls exist.
    bool ended = View::endEditing(force);
    if (m_faceButton)
        m_faceButton->setSelected(false);
    if (m_moreButton)
        m_moreButton->setSelected(false);
    willShowBottomView(nullptr);
    return ended;
}

void ChatMessageToolBar::cancelTouchRecord()
{
    // The touch-up handler is reused because all it does is stop the level timer.
    if (auto record = chatRecordView())
        record->recordButtonTouchUpInside();
    if (m_recordView)
        m_recordView->removeFromSuperview();
}

// --- Heights ---

double ChatMessageToolBar::textViewContentHeight() const
{
    return m_inputTextView ? m_inputTextView->fittingHeight() : kInputMinimumHeight;
}

void ChatMessageToolBar::willShowInputTextViewToHeight(double toHeight)
{
    // Beyond the maximum the strip stops growing. An unchanged result returns early, so typing
    // within a line does not call the delegate.
    toHeight = std::clamp(toHeight, kInputMinimumHeight, m_maxTextInputViewHeight);
    if (toHeight == m_previousTextViewContentHeight)
        return;
    double change = toHeight - m_previousTextViewContentHeight;
    Rect bar = frame();
    // Moving up by the same amount as the height grows keeps the bottom edge fixed: going from 36
    // to 56 lifts y by 20 and turns a 46-point bar into 66. The default panels move down with it
    // through their flexible top margin.
    View::setFrame({ bar.x(), bar.y() - change, bar.width(), bar.height() + change });
    Rect strip = m_toolbarView->frame();
    m_toolbarView->setFrame({ strip.x(), strip.y(), strip.width(), strip.height() + change });
    m_previousTextViewContentHeight = toHeight;
    if (auto d = delegate())
        d->didChangeFrameToHeight(frame().height());
}

void ChatMessageToolBar::willShowBottomHeight(double bottomHeight)
{
    Rect current = frame();
    double stripHeight = m_toolbarView->frame().height();
    // Nothing to collapse, so the delegate is not called.
    if (bottomHeight == 0 && current.height() == stripHeight)
        return;
    // Also true while the space below the strip belongs to the keyboard, not just for a panel.
    m_isShowButtomView = bottomHeight != 0;
    double toHeight = stripHeight + bottomHeight;
    // Works from the bottom edge: with maxY at 568, a 46-point strip and a 200-point panel, the
    // height becomes 246 and y becomes 322.
    View::setFrame({ current.x(), current.maxY() - toHeight, current.width(), toHeight });
    if (auto d = delegate())
        d->didChangeFrameToHeight(toHeight);
}

void ChatMessageToolBar::willShowBottomView(const std::shared_ptr<View>& bottomView)
{
    if (bottomView == m_activityButtomView)
        return;
    if (bottomView) {
        // The bar grows before the panel is added. A panel with a flexible top margin that was
        // already inside would be pushed down by that growth.
        willShowBottomHeight(bottomView->frame().height());
        Rect panel = bottomView->frame();
        bottomView->setFrame({ 0, m_toolbarView->frame().maxY(), panel.width(), panel.height() });
        addSubview(bottomView);
    } else {
        willShowBottomHeight(0);
    }
    // The old panel goes only after the new one is in place; a switch from face to more sets the
    // height once, without passing through 0.
    if (m_activityButtomView)
        m_activityButtomView->removeFromSuperview();
    m_activityButtomView = bottomView;
}

void ChatMessageToolBar::keyboardWillChangeFrame(const Notification& notification)
{
    Rect begin = Keyboard::beginFrame(notification);
    Rect end = Keyboard::endFrame(notification);
    double screenHeight = Screen::main().bounds().height();
    View::animate(Keyboard::animationDuration(notification), 0, AnimationOption::BeginFromCurrentState, [&] {
        // A start at the bottom of the screen means the keyboard is coming up, so it replaces any
        // panel. An end there means it is leaving. Otherwise it changes in place, and only the new
        // height counts.
        if (begin.y() == screenHeight) {
            willShowBottomHeight(end.height());
            if (m_activityButtomView)
                m_activityButtomView->removeFromSuperview();
            // Without this reset, asking for the same panel again would hit the equality check in
            // willShowBottomView and show nothing.
            m_activityButtomView = nullptr;
        } else if (end.y() == screenHeight) {
            willShowBottomHeight(0);
        } else {
            willShowBottomHeight(end.height());
        }
    });
}

// --- Buttons ---

void ChatMessageToolBar::buttonAction(Button& button)
{
    // The state flips first, so selected below is the mode being entered, not the one being left.
    button.setSelected(!button.isSelected());
    bool selected = button.isSelected();
    auto showTalk = [this](bool talk) {
        View::animate(kAnimationSeconds, [this, talk] {
            m_recordButton->setHidden(!talk);
            m_inputTextView->setHidden(talk);
        });
    };
    switch (button.tag()) {
    case StyleChangeTag:
        if (selected) {
            m_faceButton->setSelected(false);
            m_moreButton->setSelected(false);
            willShowBottomView(nullptr);
            // Going to talk mode discards the draft. The change handler is called by hand so that
            // the strip shrinks back from the height of the old text.
            m_inputTextView->setText({});
            textViewDidChange(*m_inputTextView);
            m_inputTextView->resignFirstResponder();
        } else {
            m_inputTextView->becomeFirstResponder();
        }
        showTalk(selected);
        if (auto d = delegate())
            d->didStyleChangeToRecord(selected);
        break;
    case FaceTag:
    case MoreTag: {
        bool face = button.tag() == FaceTag;
        auto& other = face ? m_moreButton : m_faceButton;
        if (selected) {
            other->setSelected(false);
            // In talk mode the field has already given up the keyboard, so clearing the button is
            // enough. Otherwise the keyboard is dismissed before the panel is shown: its leaving
            // sets the bottom height to 0, which would take away the space of a panel already
            // there.
            if (m_styleChangeButton->isSelected())
                m_styleChangeButton->setSelected(false);
            else
                m_inputTextView->resignFirstResponder();
            willShowBottomView(face ? m_faceView : m_moreView);
            showTalk(false);
        } else if (face) {
            if (m_styleChangeButton->isSelected())
                willShowBottomView(nullptr);
            else
                m_inputTextView->becomeFirstResponder();
        } else {
            m_styleChangeButton->setSelected(false);
            m_inputTextView->becomeFirstResponder();
        }
        break;
    }
    default:
        break;
    }
}

// --- Text field ---

bool ChatMessageToolBar::textViewShouldBeginEditing(TextView&)
{
    if (auto d = delegate())
        d->inputTextViewWillBeginEditing(*m_inputTextView);
    // Covers a tap straight into the field while a panel is open: the buttons are cleared here,
    // and the panel is removed when the keyboard notification arrives.
    m_faceButton->setSelected(false);
    m_styleChangeButton->setSelected(false);
    m_moreButton->setSelected(false);
    return true;
}

void ChatMessageToolBar::textViewDidBeginEditing(TextView&)
{
    if (auto d = delegate())
        d->inputTextViewDidBeginEditing(*m_inputTextView);
}

void ChatMessageToolBar::textViewDidEndEditing(TextView&)
{
}

void ChatMessageToolBar::sendCurrentText()
{
    // Without a delegate the text stays in the field, so nothing typed is lost. The height is
    // measured after clearing, which brings the strip back down.
    if (auto d = delegate()) {
        d->didSendText(m_inputTextView->text());
        m_inputTextView->setText({});
        willShowInputTextViewToHeight(textViewContentHeight());
    }
}

bool ChatMessageToolBar::shouldChangeTextInRange(TextView&, TextRange, const std::string& text)
{
    // Only a change that is exactly one newline sends; pasted text that merely contains newlines
    // is inserted. Returning false keeps the newline out of the field.
    if (text == "\n") {
        sendCurrentText();
        return false;
    }
    return true;
}

void ChatMessageToolBar::textViewDidChange(TextView&)
{
    willShowInputTextViewToHeight(textViewContentHeight());
}

// --- Face panel ---

void ChatMessageToolBar::selectedFacialView(const std::optional<std::string>& face, bool isDelete)
{
    std::string text = m_inputTextView->text();
    // Faces are added and removed at the end of the text, wherever the cursor is. A missing or
    // empty face takes the delete branch whatever isDelete says.
    if (!isDelete && face && !face->empty()) {
        text += *face;
    } else if (!text.empty()) {
        auto faceView = std::dynamic_pointer_cast<ChatFaceView>(m_faceView);
        // The chat's faces lie above U+FFFF and take two UTF-16 units each. The length check keeps
        // the subtraction from going below zero. For "Hi" plus U+1F603 the suffix is that face,
        // whose size is 4 bytes, so erasing starts at byte 2 and "Hi" remains.
        std::string lastTwoUnits = utf16Length(text) > 1 ? utf16SuffixFrom(text, utf16Length(text) - 2) : std::string {};
        if (faceView && faceView->stringIsFace(lastTwoUnits))
            text.erase(text.size() - lastTwoUnits.size());
        else
            // A character of two UTF-16 units (an emoji that is not one of the faces) goes whole.
            text.erase(lastCharacterStart(text));
    }
    m_inputTextView->setText(text);
    willShowInputTextViewToHeight(textViewContentHeight());
}

void ChatMessageToolBar::sendFace()
{
    // The panel's send button stays usable with an empty field, so the check is made here.
    if (!m_inputTextView->text().empty())
        sendCurrentText();
}

}
