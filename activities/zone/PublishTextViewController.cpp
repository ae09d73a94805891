/*
 * Lays out a text editor limited to 140 characters with an emotion bar, and carries a post from
 * the tap on the right button to its saved answer. The text view callbacks keep the limit, the
 * placeholder and the cursor position that emotion input uses. A submission opens in
 * startSubmission, goes out through saveSpaceContent and is ended by dataComplete, dataFailed or
 * failSubmission. Derived posts put their uploads between the opening and the save, and use the
 * same ending. Each path after a successful start must end the submission, or the next tap sends
 * nothing.
 */
#include "activities/zone/PublishTextViewController.h"

#include "activities/ActivityRequest.h"
#include "activities/zone/ZoneService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace vorlo {

namespace {

// The count is in UTF-16 units, like utf16Length, not in bytes: a common Chinese character counts
// 1, an emoji outside the basic plane 2.
std::string firstCharacters(const std::string& text, std::size_t count) { return utf16Prefix(text, count); }

}

PublishTextViewController::PublishTextViewController() = default;

PublishTextViewController::~PublishTextViewController() = default;

void PublishTextViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const Size screen = Screen::main().bounds().size;
    const double W = screen.width;
    const double H = screen.height;
    titleLabel()->setText("发文字");
    rightBtn()->setTitle("提交", ControlState::Normal);
    rightBtn()->setTitleColor(Color::whiteColor(), ControlState::Normal);
    rightBtn()->setFrame({ W - 55, 7, 50, 30 });
    rightBtn()->setHidden(false);
    // The handlers below are stored in objects this screen owns, so they hold it weakly; a strong
    // pointer would form a cycle and keep the screen alive.
    std::weak_ptr<PublishTextViewController> weak = selfAs<PublishTextViewController>();
    rightBtn()->addTarget([weak](Control&) {
        // One submission per confirmation: a tap while one is out (the overlay gone after a stall)
        // sends nothing.
        if (auto screen = weak.lock(); screen && !screen->isSubmitting())
            screen->rightBtnClick();
    }, ControlEvent::TouchUpInside);
    m_sendBusy.watch(rightBtn(), weak, &PublishTextViewController::isSubmitting);

    view()->setBackgroundColor(Color::whiteColor());
    textPublish = std::make_shared<TextView>(Rect { 0, 0, W, 120 });
    textPublish->setFont(Font::systemFont(15));
    // selfAs goes through shared_from_this, which needs a shared_ptr already owning the screen; in
    // the constructor this wiring would fail.
    textPublish->setDelegate(std::static_pointer_cast<TextViewDelegate>(selfAs<PublishTextViewController>()));
    textLabel = std::make_shared<Label>(Rect { 10, 0, W, 30 });
    textLabel->setText(kPlaceholder);
    textLabel->setTextColor(Color::white(0.67));
    textLabel->setFont(Font::systemFont(14));
    // The placeholder lies over the text view, so it must let touches through for a tap on it to
    // begin editing.
    textLabel->setUserInteractionEnabled(false);
    textPublish->addSubview(textLabel);
    view()->addSubview(textPublish);

    bgView = std::make_shared<View>(Rect { 0, 120, W, H - 120 });
    bgView->setBackgroundColor(Color::rgb(236, 236, 236));
    bgView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapBegin();
    }));
    view()->addSubview(bgView);
    publishLabel = std::make_shared<Label>(Rect { 10, 120, W - 20, 40 });
    publishLabel->setText("文字描述不超过140个字。");
    publishLabel->setTextColor(Color::white(0.67));
    publishLabel->setFont(Font::systemFont(14));
    publishLabel->setNumberOfLines(0);
    view()->addSubview(publishLabel);

    // This service reports to the screen and serves the uploads of derived posts; saveSpaceContent
    // makes its own with another delegate.
    if (!zoneservice)
        zoneservice = std::make_shared<ZoneService>(std::static_pointer_cast<BaseServiceDelegate>(selfAs<PublishTextViewController>()));
    progress = ActivityView::initWithShow(false);

    // The bar starts just below the screen and is not yet in the view tree; showEmotionHead or
    // emotionSwitchAction adds it on first use.
    emotionHead = std::make_shared<View>(Rect { 0, H, W, 40 });
    emotionHead->setBackgroundColor(Color::whiteColor());
    for (double y : { 0.0, 39.0 }) {
        auto line = std::make_shared<View>(Rect { 0, y, W, 1 });
        line->setBackgroundColor(UITool::mainGrayColor());
        emotionHead->addSubview(line);
    }
    emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 15, 5, 30, 30 });
    emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    // Tag 0 goes with the emotion icon and the system keyboard, tag 1 with the keyboard icon and
    // the open emotion window. Tag and icon have to change together.
    emotionSwitchBtn->setTag(0);
    emotionSwitchBtn->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->emotionSwitchAction();
    }, ControlEvent::TouchUpInside);
    emotionHead->addSubview(emotionSwitchBtn);

    auto& center = NotificationCenter::defaultCenter();
    m_keyboardWillShow = center.addObserver(Keyboard::WillShowNotification, [weak](const Notification& notification) {
        if (auto screen = weak.lock())
            screen->changeKeyBoard(notification);
    });
    m_keyboardWillHide = center.addObserver(Keyboard::WillHideNotification, [weak](const Notification& notification) {
        if (auto screen = weak.lock())
            screen->hideKeyBoard(notification);
    });
}

// The 140-character rules.

bool PublishTextViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // A line break passes even at 140 characters. textViewDidChange then cuts the 141 back to 140,
    // dropping the last character, which is not the break if that was typed in the middle.
    if (text == "\n")
        return true;
    // Only the present length is tested, so at 139 a paste of 5 passes and the resulting 144 are
    // cut in textViewDidChange. Empty text is a deletion and has to pass at the limit, or a full
    // text could not be shortened.
    if (utf16Length(textView.text()) < maxLength || text.empty())
        return true;
    textView.setText(firstCharacters(textView.text(), maxLength));
    ToastChannel::show("最多输入140字");
    return false;
}

// Runs after the edit is in the text, so it catches what shouldChangeTextInRange let through:
// pastes and line breaks that go beyond the limit.
void PublishTextViewController::textViewDidChange(TextView& textView)
{
    if (textView.text().empty()) {
        setPlaceholderShown(true);
        return;
    }
    setPlaceholderShown(false);
    if (utf16Length(textView.text()) > maxLength) {
        textView.setText(firstCharacters(textView.text(), maxLength));
        ToastChannel::show("文字描述不超过140个字!");
    }
}

// Kept for selectEmotionName, which inserts at this place while the keyboard is away. It is
// compared with UTF-16 lengths there, so it must stay in those units.
void PublishTextViewController::textViewDidChangeSelection(TextView& textView) { cursorLocation = (long long)textView.selectedRange().location; }

void PublishTextViewController::setPlaceholderShown(bool shown) { textLabel->setText(shown ? kPlaceholder : ""); }

// Inserts the name at the cursor, or appends it when the cursor is at or past the end: "ab" with
// the cursor at 1 and the name "[x]" gives "a[x]b". A name that would pass the limit is refused
// whole, so none is stored half cut: 138 characters and a name of 3 make 141, and the text stays.
void PublishTextViewController::selectEmotionName(const std::string& name)
{
    const std::string current = textPublish->text();
    const std::size_t length = utf16Length(current);
    std::string next;
    if (cursorLocation >= 0 && std::size_t(cursorLocation) < length)
        next = utf16Prefix(current, std::size_t(cursorLocation)) + name + utf16SuffixFrom(current, std::size_t(cursorLocation));
    else
        next = current + name;
    if (utf16Length(next) <= maxLength)
        textPublish->setText(next);
    else
        ToastChannel::show("最多输入140个字");
    setPlaceholderShown(false);
}

// Works on the whole text and ignores cursorLocation. The text is read back afterwards, so the
// placeholder returns once the last piece is gone.
void PublishTextViewController::deleteEmotion()
{
    textPublish->setText(EmotionWindow::deleteEmotionResult(textPublish->text()));
    setPlaceholderShown(textPublish->text().empty());
}

// The emotion bar.

void PublishTextViewController::changeKeyBoard(const Notification& notification)
{
    // The last 40 is the bar's own height, so the bar ends 64 points above the keyboard's top in
    // screen coordinates: a top at 451 gives 451 - 104 = 347, and the bar covers 347 to 387.
    changedTextViewHeight = int(std::floor(Keyboard::endFrame(notification).minY() - 20 - 44 - 40));
    showEmotionHead();
    emotionHead->setFrame({ 0, double(changedTextViewHeight), Screen::main().bounds().size.width, 40 });
}

void PublishTextViewController::hideKeyBoard(const Notification&) { hideEmotionHead(); }

void PublishTextViewController::showEmotionHead()
{
    if (!emotionHead->superview())
        view()->addSubview(emotionHead);
    emotionHead->setHidden(false);
    emotionSwitchBtn->setTag(0);
    emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
}

// Moves the bar below the screen as well as hiding it; the width and height stay for the next
// showing.
void PublishTextViewController::hideEmotionHead()
{
    const Rect f = emotionHead->frame();
    emotionHead->setFrame({ f.minX(), Screen::main().bounds().size.height, f.width(), f.height() });
    emotionHead->setHidden(true);
}

void PublishTextViewController::emotionSwitchAction()
{
    const Size screen = Screen::main().bounds().size;
    if (emotionSwitchBtn->tag() == 1) {
        emotionSwitchBtn->setTag(0);
        emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
        // The keyboard's show notification brings changeKeyBoard, which puts the bar at its place
        // above the keyboard, so no frame is set here.
        textPublish->becomeFirstResponder();
        EmotionWindow::dismiss();
        return;
    }
    emotionSwitchBtn->setTag(1);
    emotionSwitchBtn->setImage(Image::imageNamed("btn-keyboard"), ControlState::Normal);
    // Giving up focus can post the keyboard's hide notification, and hideKeyBoard hides the bar.
    // The bar is therefore shown and placed after this call, not before.
    textPublish->resignFirstResponder();
    if (!emotionHead->superview())
        view()->addSubview(emotionHead);
    emotionHead->setHidden(false);
    // No keyboard frame is at hand here, so the place comes from fixed heights: on a screen 667
    // high, 667 - 20 - 44 - 180 - 40 = 383.
    emotionHead->setFrame({ 0, screen.height - 20 - 44 - 180 - 40, screen.width, 40 });
    EmotionWindow::show(shared_from_this());
}

// Closes whichever input is open. The bar is hidden explicitly because with the emotion window
// open there is no keyboard whose hide notification would do it.
void PublishTextViewController::tapBegin()
{
    view()->endEditing(true);
    hideEmotionHead();
    EmotionWindow::dismiss();
    textPublish->resignFirstResponder();
}

// Submitting.

void PublishTextViewController::rightBtnClick()
{
    // Tested before the submission starts, so an empty post leaves no overlay or send to end.
    if (textPublish->text().empty()) {
        ToastChannel::show("发布内容不能为空");
        return;
    }
    if (!startSubmission())
        return;
    // Type 0 is the plain text post; the voice post passes 3 and the video post 4.
    saveSpaceContent(0, "", "");
}

// The key holds only a fixed name and the user id, so publish screens of one user share one send,
// and another user has a separate one.
std::string PublishTextViewController::sendKey() { return SendLedger::key("spaceContentSave", UserInfo::sharedUserInfo()->userId); }

bool PublishTextViewController::startSubmission()
{
    // The overlay starts only after the send is granted; a refused start has no answer coming that
    // would stop it.
    if (!m_submission.start(sendKey()))
        return false;
    progress->start("正在提交");
    return true;
}

void PublishTextViewController::saveSpaceContent(int spaceType, const std::string& videoLogoUrl, const std::string& infoUrl)
{
    // The callback captures the opener and not the screen, since it is meant for the case where
    // the screen no longer exists.
    auto delegate = m_submission.delegateTellingWhenGone(std::static_pointer_cast<BaseServiceDelegate>(selfAs<PublishTextViewController>()),
        [opener = m_delegate] {
            if (auto screen = opener.lock())
                screen->publishComplete();
        });
    // A step answered after its submission ended saves nothing.
    if (!delegate)
        return;
    auto user = UserInfo::sharedUserInfo();
    // The text is read now, not at the tap: for a post with uploads it is the text as it stands
    // when they have finished.
    std::make_shared<ZoneService>(delegate)->saveSpaceContent(ActivityRequest::deviceDigest(), user->account, user->userId, user->userType, spaceType, videoLogoUrl,
        infoUrl, textPublish->text());
}

void PublishTextViewController::failSubmission(const std::string& toast)
{
    m_submission.finish();
    progress->stop();
    ToastChannel::show(toast);
}

// True tells the caller to stop, and in both such cases the submission is already ended. Leaving
// is tested first, so a screen that was left shows no toast for a refusal.
bool PublishTextViewController::refusedOrLeft(const Json& result)
{
    if (hasBeenLeft()) {
        m_submission.finish();
        progress->stop();
        return true;
    }
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // A refused upload carries its text under "resultInfo" ("上传失败") and no "failInfo".
        std::string text = json::text(result, "failInfo");
        // The type is checked because "resultInfo" is not always text: the answer to a signing
        // request carries an object of addresses there.
        if (text.empty() && json::member(result, "resultInfo").is_string())
            text = json::text(result, "resultInfo");
        failSubmission(text);
        return true;
    }
    return false;
}

void PublishTextViewController::dataComplete(const Json& result, int tag)
{
    Log::debug("PublishTextViewController", "answer " + std::to_string(tag));
    if (tag != ZoneService::saveTag)
        return;
    if (refusedOrLeft(result)) {
        // refusedOrLeft is true for a refusal and for a left screen alike. This picks out a post
        // that was saved after the person left: the opener must still hear of it, without a toast
        // or a pop.
        if (hasBeenLeft() && ResponseEnvelope::hasSuccessResult(result))
            if (auto opener = m_delegate.lock())
                opener->publishComplete();
        return;
    }
    ToastChannel::show("提交成功");
    m_submission.finish();
    progress->stop();
    if (auto opener = m_delegate.lock())
        opener->publishComplete();
    leaveAfterSave();
}

// Ends the submission whichever request failed, signing, upload or save; the content stays, so
// another tap can retry.
void PublishTextViewController::dataFailed(const Json&, int) { failSubmission(kNetworkFailure); }

void PublishTextViewController::leaveAfterSave()
{
    // Only this screen goes: a screen pushed above it meanwhile stays.
    auto nav = navigationController();
    if (nav && nav->topViewController() == shared_from_this())
        nav->popViewController(true);
}

}
