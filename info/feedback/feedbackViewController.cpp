/*
 * Runs the feedback form from layout to answer. The constructor registers the layout before the
 * base class gets its name, and viewDidLoad then adds the service, the history button and the
 * submit button. Two requests share the delegate methods and are told apart by tag: the reply
 * check, sent on each appearance, and the save, sent after the form passes its checks. The save is
 * bracketed by startSending and finishSending, with the progress overlay up in between.
 */
#include "info/feedback/feedbackViewController.h"

#include "info/feedback/FeedbackHistory.h"
#include "info/feedback/FeedbackService.h"
#include "info/feedback/FeekbackTypeItem.h"

#include "core/network/ResponseEnvelope.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/DialogBoxView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

constexpr double kTypeRowHeight = 40;

}

// Fills the owner's outlets while building and returns just the root view. The type row, editor,
// hint and picture button go into the scroll view, so they move together.
Nib::Objects feedbackViewController::buildForm(feedbackViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height - 44 });
    root->addSubview(owner.scrollView);

    owner.typeControl = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 10, w - 20, kTypeRowHeight });
    owner.typeControl->setBackgroundColor(Color::whiteColor());
    owner.typeLabel = std::make_shared<Label>(Rect { 10, 0, w - 60, kTypeRowHeight });
    owner.typeLabel->setFont(Font::systemFont(15));
    owner.typeLabel->setTextColor(Color::rgb(51, 51, 51));
    owner.typeLabel->setText(feedbackViewController::kTypeHint);
    // The label covers part of the button; with interaction off, a touch on it reaches typeControl
    // instead.
    owner.typeLabel->setUserInteractionEnabled(false);
    owner.typeControl->addSubview(owner.typeLabel);
    auto arrow = std::make_shared<Label>(Rect { w - 45, 0, 20, kTypeRowHeight });
    arrow->setText("›");
    arrow->setFont(Font::systemFont(20));
    arrow->setTextColor(Color::rgb(170, 170, 170));
    arrow->setUserInteractionEnabled(false);
    owner.typeControl->addSubview(arrow);
    owner.scrollView->addSubview(owner.typeControl);

    owner.textViewContent = PublishEditingViewController::makeEditor({ 10, 60, w - 20, 150 }, 1);
    owner.textViewContent->setBackgroundColor(Color::whiteColor());
    owner.contentHint = PublishEditingViewController::makeHintLabel({ 15, 68, w - 30, 20 });
    owner.scrollView->addSubview(owner.textViewContent);
    owner.scrollView->addSubview(owner.contentHint);

    owner.btnAddPicture = std::make_shared<Button>(ButtonType::Custom, Rect { 30, 230, 80, 80 });
    owner.btnAddPicture->setBackgroundImage(Image::imageNamed("add-pic-btn"), ControlState::Normal);
    owner.scrollView->addSubview(owner.btnAddPicture);

    // The emotion bar is not added to the root here. Its y equals the screen height, so it starts
    // just below the visible area.
    owner.emotionHead = std::make_shared<View>(Rect { 0, screen.height, w, PublishEditingViewController::emotionBarHeight });
    owner.emotionHead->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 45, 5, 30, 30 });
    owner.emotionHead->addSubview(owner.emotionSwitchBtn);
    return { root };
}

namespace {

void registerFeedbackForm()
{
    // Registration is repeated if the nib has gone since the first time, so the flag is not
    // trusted by itself.
    static bool registered = false;
    if (registered && Nib::exists(feedbackViewController::kNibName))
        return;
    Nib::registerBuilder<feedbackViewController>(feedbackViewController::kNibName, &feedbackViewController::buildForm);
    registered = true;
}

// Called in the constructor's initializer list, which makes the registration happen before the
// base class constructor runs with the name.
std::string registeredNibName()
{
    registerFeedbackForm();
    return feedbackViewController::kNibName;
}

}

feedbackViewController::feedbackViewController()
    : PublishViewController(registeredNibName())
{
}

// The dialog and the overlay are taken down here too, in case the object goes while one is up.
// Both pointers are null if the view was never loaded.
feedbackViewController::~feedbackViewController()
{
    if (typeAlert)
        typeAlert->close();
    if (progress)
        progress->stop();
}

void feedbackViewController::viewDidLoad()
{
    PublishViewController::viewDidLoad();
    // shared_from_this needs an owning shared_ptr, which does not exist yet during construction,
    // so the service gets its delegate here and not in the constructor.
    auto self = std::static_pointer_cast<feedbackViewController>(shared_from_this());
    const Size screen = Screen::main().size();
    titleLabel()->setText(kTitle);
    // -1 means that no type is chosen; 0 cannot serve for that, because it is the code of the
    // first type.
    selectType = -1;
    feedbackService = std::make_shared<FeedbackService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    progress = ActivityView::initWithShow(false);
    contentHint->setText(kContentHint);
    textViewContent->layer()->setCornerRadius(3);
    textViewContent->setClipsToBounds(true);
    if (typeControl) {
        typeControl->layer()->setCornerRadius(3);
        typeControl->addTarget(this, &feedbackViewController::typeControlAction, ControlEvent::TouchUpInside);
    }

    // The right button becomes the history button; the base's action (ending the editing) stays.
    rightBtn()->setFrame({ screen.width - 70, 8, 65, 30 });
    rightBtn()->setBackgroundImage(nullptr, ControlState::Normal);
    rightBtn()->setTitle(kHistoryTitle, ControlState::Normal);
    rightBtn()->titleLabel()->setFont(Font::systemFont(15));
    rightBtn()->addTarget(this, &feedbackViewController::feedbackBtnClick, ControlEvent::TouchUpInside);
    // The dot is a child of the 65 wide button, so its x is 65 - 10 = 55, flush with the right
    // edge. It stays hidden until an answer reports replies.
    redPoint = std::make_shared<ImageView>(Rect { rightBtn()->frame().width() - 10, 0, 10, 10 });
    redPoint->setImage(Image::imageNamed("redPoint"));
    redPoint->setHidden(true);
    rightBtn()->addSubview(redPoint);

    // The caption is placed from the button's frame: at { 30, 230, 80, 80 } it starts at x 30 and
    // y 310 + 5 = 315, and is 80 wide.
    const Rect add = btnAddPicture->frame();
    pictureCaption = std::make_shared<Label>(Rect { add.x(), add.maxY() + 5, add.width(), 15 });
    pictureCaption->setText("上传图片");
    pictureCaption->setFont(Font::systemFont(12));
    pictureCaption->setTextAlignment(TextAlignment::Center);
    pictureCaption->setTextColor(Color::rgb(153, 153, 153));
    scrollView->addSubview(pictureCaption);

    // The bar and the submit button belong to the view and not to the scroll view, so they stay in
    // place while the form scrolls. The button is added after the bar to lie on top of it.
    auto bar = std::make_shared<View>(Rect { 0, screen.height - 106, screen.width, 50 });
    bar->setBackgroundColor(Color::whiteColor());
    view()->addSubview(bar);
    submitButton = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width / 2 - 100, screen.height - 100, 200, 30 });
    submitButton->setBackgroundImage(Image::imageNamed("submit-button-bg"), ControlState::Normal);
    submitButton->setTitle("提 交", ControlState::Normal);
    submitButton->titleLabel()->setFont(Font::systemFont(15));
    submitButton->addTarget(this, &feedbackViewController::send2BtnClick, ControlEvent::TouchUpInside);
    view()->addSubview(submitButton);
}

std::shared_ptr<Control> feedbackViewController::submitControl() const { return submitButton; }

void feedbackViewController::viewWillAppear(bool animated)
{
    PublishViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Asking on each appearance also refreshes the dot when the user comes back from the history.
    hongDian();
}

void feedbackViewController::viewWillDisappear(bool animated)
{
    PublishViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    if (typeAlert)
        typeAlert->close();
    // The sending overlay lies over the window: it goes with the screen.
    if (progress)
        progress->stop();
}

void feedbackViewController::feedbackBtnClick()
{
    if (navigationController())
        navigationController()->pushViewController(std::make_shared<feedbackHistoryViewController>(), true);
}

// The base runs first because it settles whether the add-picture button is shown; the caption then
// copies that state. btnDeleteAction keeps the same order.
void feedbackViewController::showSelectImage(const std::shared_ptr<Image>& image)
{
    PublishViewController::showSelectImage(image);
    if (pictureCaption)
        pictureCaption->setHidden(btnAddPicture->isHidden());
}

void feedbackViewController::btnDeleteAction()
{
    PublishViewController::btnDeleteAction();
    if (pictureCaption)
        pictureCaption->setHidden(btnAddPicture->isHidden());
}

void feedbackViewController::typeControlAction() { addAlertShow(); }

void feedbackViewController::addAlertShow()
{
    tapBegin();
    // A dialog still up is closed before its pointer is replaced, so typeAlert refers to one
    // dialog at a time.
    if (typeAlert)
        typeAlert->close();
    auto item = FeekbackTypeItem::initWithFrame({ 0, 0, 250, 200 });
    if (!item)
        return;
    item->layer()->setCornerRadius(10);
    // The buttons are wired anew for each dialog, since each call loads its own item.
    for (const auto& button : item->buttons())
        if (button)
            button->addTarget(this, &feedbackViewController::itemClick, ControlEvent::TouchUpInside);
    typeAlert = std::make_shared<DialogBoxView>();
    typeAlert->setContainerView(item);
    typeAlert->setOutsideTouchEnabled(true);
    typeAlert->setUseMotionEffects(true);
    typeAlert->show();
}

// The sender's tag serves twice: as the index of the name shown in the row and as the type value
// sent with the feedback.
void feedbackViewController::itemClick(Button& sender)
{
    typeLabel->setText(FeekbackTypeItem::typeName(sender.tag()));
    selectType = sender.tag();
    // The local copy keeps the dialog alive until close() returns, although the member is already
    // cleared. With the member null, later cleanup does not close it a second time.
    if (auto alert = typeAlert) {
        typeAlert.reset();
        alert->close();
    }
}

bool feedbackViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    if (text == "\n") {
        textView.resignFirstResponder();
        return true;
    }
    // An empty replacement is a deletion and passes even at the limit. The length is that of the
    // text before the change, in UTF-16 units: at 199 a long paste is still accepted, which is why
    // send2BtnClick measures again. A character outside the basic plane, such as many emoji,
    // counts as two.
    if (!text.empty() && utf16Length(textView.text()) >= kContentLimit) {
        ToastChannel::show(kTooLong);
        return false;
    }
    return true;
}

void feedbackViewController::textViewDidChange(TextView& textView)
{
    contentHint->setText(textView.text().empty() ? kContentHint : "");
    // This cut only bounds what the editor holds. A text of 201 to 5000 units stays in it and is
    // refused on submit with kTooLong.
    if (utf16Length(textView.text()) > kCutLimit) {
        textView.setText(utf16Prefix(textView.text(), kCutLimit));
        ToastChannel::show(kCut);
    }
}

void feedbackViewController::send2BtnClick()
{
    // While a send is running, another tap does nothing. The checks that follow stop at the first
    // failure, so the user sees one message at a time: type, then empty text, then length.
    if (isThreadRunning())
        return;
    if (selectType == -1) {
        ToastChannel::show(kNoType);
        return;
    }
    const std::string content = textViewContent->text();
    if (content.empty()) {
        ToastChannel::show(kNoContent);
        return;
    }
    // Exactly 200 units pass; 201 are refused.
    if (utf16Length(content) > kContentLimit) {
        ToastChannel::show(kTooLong);
        return;
    }
    // Begun only after the checks, so that a refused form leaves no send open. From here on, the
    // answer has to reach finishSending, on success and on failure alike.
    if (!startSending())
        return;
    progress->start(kSending);
    auto user = UserInfo::sharedUserInfo();
    // The list holds one picture or none; an empty list is valid.
    FeedbackService::Files files;
    if (uploadImage)
        files.push_back(uploadImage);
    // The request holds this delegate once it is out; until then it is held here.
    auto delegate = sendDelegate();
    // The save uses a service of its own with the delegate from sendDelegate(), while the reply
    // check goes through feedbackService, whose delegate is this controller.
    std::make_shared<FeedbackService>(delegate)->getService(NoticeRequest::deviceDigest(), json::integerValue(user->userId), json::integerValue(user->userType), selectType,
        content, kContentType, files);
}

// The user id is part of the key, so sends by different users have different keys.
std::string feedbackViewController::sendKey() const
{
    return SendLedger::key("feedbackSave", UserInfo::sharedUserInfo()->userId);
}

void feedbackViewController::hongDian()
{
    auto& defaults = UserDefaults::standard();
    // The first check stores an empty time and sends it; later checks send the time taken from the
    // last answer.
    if (!defaults.objectForKey(kCheckTimeKey))
        defaults.setString("", kCheckTimeKey);
    auto user = UserInfo::sharedUserInfo();
    feedbackService->getNewFeedBackReplay(NoticeRequest::deviceDigest(), json::integerValue(user->userId), json::integerValue(user->userType),
        defaults.stringForKey(kCheckTimeKey).value_or(""));
}

void feedbackViewController::newReplyAnswered(const Json& result)
{
    const Json& info = json::member(result, "resultInfo");
    const Json& time = json::member(info, "time");
    auto& defaults = UserDefaults::standard();
    // The answer's time becomes the starting point of the next check. If it is missing or not a
    // string, the key is removed and the next hongDian starts from an empty time.
    if (time.is_string())
        defaults.setString(time.get<std::string>(), kCheckTimeKey);
    else
        defaults.removeObjectForKey(kCheckTimeKey);
    // A count of 1 shows the dot; 0 or less hides it again.
    if (redPoint)
        redPoint->setHidden(json::integerValue(info, "count") <= 0);
}

void feedbackViewController::dataComplete(const Json& result, int tag)
{
    if (tag == FeedbackService::newReplyTag) {
        newReplyAnswered(result);
        return;
    }
    // finishSending is called for the save tag alone, so a reply check cannot end a send under
    // way. When it returns false, the answer is dropped.
    if (tag != FeedbackService::saveTag || !finishSending())
        return;
    // The overlay is stopped before the test for a left screen, so leaving does not keep it up.
    // After that test come the toast and the pop, and a pop from a screen already left could
    // remove a different one.
    progress->stop();
    if (hasBeenLeft())
        return;
    if (ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(kThanks);
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    // A refusal shows the service's own text and leaves the form filled in, so the user can
    // correct it and submit again.
    ToastChannel::show(json::text(result, "failInfo"));
}

void feedbackViewController::dataFailed(const Json&, int tag)
{
    // A failed reply check leaves the overlay alone, as it may belong to a save still running. The
    // toast is shown for both requests.
    if (tag == FeedbackService::saveTag && finishSending())
        progress->stop();
    ToastChannel::show(kFailed);
}

}
