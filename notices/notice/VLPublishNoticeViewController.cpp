/*
 * Builds the notice form, takes the receivers and the cover back through delegate calls, checks
 * the input and sends the notice either directly or as a background task. The form must be owned
 * by a shared_ptr, because views, observers and requests reach it through weak pointers made from
 * shared_from_this. Loading comes first, then the choices change tick marks, receivers and cover,
 * and the right button reads all of them at the tap. Tick state lives in the image views' tags,
 * where 0 is on. The send ledger's ticket and the queued flag together decide whether another
 * publish may start.
 */
#include "notices/notice/VLPublishNoticeViewController.h"

#include "core/requests/NoticeRequest.h"
#include "notices/NoticeFormParts.h"

#include "core/StringUtil.h"
#include "core/background/VLBackgroundTask.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "core/media/ImageUtils.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "core/upload/VLOssTool.h"
#include "widgets/UITool.h"
#include "widgets/text/EmotionWindow.h"

#include "core/requests/GetClassListService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <utility>

namespace vorlo {

namespace {

constexpr RequestTagValue kClassListTag = GetClassListService::classListTag;
constexpr const char* kSignedElsewhere = "此账号已在其他手机登录，请退出重新登录！";

Color captionGrey() { return Color::white(2.0 / 3.0); }

std::shared_ptr<Label> formLabel(const Rect& frame, const std::string& text, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(13));
    label->setTextColor(color);
    label->setText(text);
    return label;
}

std::shared_ptr<View> formLine(const Rect& frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(UITool::mainGrayColor());
    return line;
}

}

VLPublishNoticeViewController::VLPublishNoticeViewController() = default;

// An upload still running is stopped here, so that it does not go on after the form that wanted
// its result. The tool may be null, hence the test.
VLPublishNoticeViewController::~VLPublishNoticeViewController()
{
    if (m_ossTool)
        m_ossTool->cancelUpload();
}

// shared_from_this needs a shared_ptr that already owns the form, so this cannot be called from
// the constructor or the destructor. Callbacks hold the weak result, because a strong one stored
// in a child view would form a cycle and keep the form alive.
std::weak_ptr<VLPublishNoticeViewController> VLPublishNoticeViewController::weakSelf()
{
    return std::static_pointer_cast<VLPublishNoticeViewController>(shared_from_this());
}

// The form and the tool bar are built before the keyboard observers are registered, since both
// handlers use the content box and the emotion head without a null test.
void VLPublishNoticeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    titleLabel()->setText(kTitle);
    addRightButtonWithSourceImage("btn-complete-pic");
    loadClassList();
    buildForm();
    buildToolBar();
    auto weak = weakSelf();
    m_keyboardShow = NotificationCenter::defaultCenter().addObserver(Keyboard::WillShowNotification, [weak](const Notification& n) {
        auto self = weak.lock();
        if (!self)
            return;
        // Top edge for the emotion head, which is 40 high and has to end above the keyboard. With
        // a keyboard top at 451 this gives 451 - 40 - 64 = 347. It is stored for whichever field
        // is being edited, while the head itself is shown only for the content box.
        self->m_changedTextViewHeight = Keyboard::endFrame(n).y() - 40 - 64;
        if (self->m_contentView->isEditing()) {
            self->m_emotionHead->setHidden(false);
            self->m_emotionHead->setFrame({ 0, self->m_changedTextViewHeight, Screen::main().bounds().size.width, 40 });
            self->m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
            // Tag 0 puts the switch button back in its keyboard state. The hide handler below
            // reads this tag, so image and tag have to change together.
            self->m_emotionSwitchBtn->setTag(0);
            self->layoutContentBox();
            EmotionWindow::dismiss();
        }
    });
    m_keyboardHide = NotificationCenter::defaultCenter().addObserver(Keyboard::WillHideNotification, [weak](const Notification&) {
        auto self = weak.lock();
        // With tag 1 the keyboard's going must not take the emotion head away, so nothing is
        // moved.
        if (!self || self->m_emotionSwitchBtn->tag() == 1)
            return;
        Size screen = Screen::main().bounds().size;
        self->m_emotionHead->setFrame({ 0, screen.height, screen.width, 40 });
        self->m_emotionHead->setHidden(true);
        // The scrolling height follows the bottom part, which sits lower once the content box has
        // grown. At the minimum box height the bottom part starts at 445, giving 445 + 240 + 50 =
        // 735.
        double extra = self->m_contentView->frame().height() > kContentMinHeight ? 250 : 240;
        self->m_scrollView->setContentSize({ screen.width, self->m_bottomPart->frame().y() + extra + 50 });
    });
}

void VLPublishNoticeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Begin and end have to use the same page name, so that the two calls pair up for each
    // appearance.
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Drawn again as the form comes back from the receivers' chooser, which changes its key.
    m_sendBusy.watch(rightBtn(), weakSelf(), &VLPublishNoticeViewController::isThreadRunning);
}

void VLPublishNoticeViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// Lays out three blocks in one scroll view: the header, the content box and the bottom part. The
// home row with its cover is created only with the information permission, so those members stay
// null otherwise and code that uses them needs a guard.
void VLPublishNoticeViewController::buildForm()
{
    Size screen = Screen::main().bounds().size;
    double w = screen.width;
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, w, screen.height });
    view()->addSubview(m_scrollView);
    auto weak = weakSelf();
    auto endEditing = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapBegin();
    };
    m_scrollView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(endEditing));

    auto header = std::make_shared<View>(Rect { 0, 0, w, 150 });
    header->addSubview(formLabel({ 10, 15, 120, 20 }, "选择发送对象", Color::black()));
    auto arrow = std::make_shared<ImageView>(Rect { w - 30, 15, 20, 20 });
    arrow->setImage(Image::imageNamed("left-arrow"));
    header->addSubview(arrow);
    // The transparent button covers the whole row up to the arrow: it starts at 10 and is w - 40
    // wide, so it ends at w - 30, where the arrow begins. Its own title is the right-aligned
    // summary of the receivers.
    m_receiversButton = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 0, w - 40, 50 });
    m_receiversButton->setTitle(kNoReceivers, ControlState::Normal);
    m_receiversButton->setTitleColor(captionGrey(), ControlState::Normal);
    m_receiversButton->titleLabel()->setFont(Font::systemFont(13));
    m_receiversButton->titleLabel()->setTextAlignment(TextAlignment::Right);
    m_receiversButton->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->selectReceivers();
        },
        ControlEvent::TouchUpInside);
    header->addSubview(m_receiversButton);
    header->addSubview(formLine({ 10, 49, w - 20, 0.6 }));
    auto titleCaption = formLabel({ 10, 50, w - 20, 35 }, "标题", captionGrey());
    header->addSubview(titleCaption);
    m_titleView = std::make_shared<TextView>(Rect { 6, 78, w - 12, 40 });
    m_titleView->setFont(Font::systemFont(13));
    m_titleView->setReturnKeyType(ReturnKeyType::Done);
    m_titleView->setTag(0);
    header->addSubview(m_titleView);
    m_titleHint = formLabel({ 10, 83, 120, 20 }, kTitleHint, captionGrey());
    // The hint lies over the text view, so it must not take touches, or a tap on it would not
    // start editing.
    m_titleHint->setUserInteractionEnabled(false);
    header->addSubview(m_titleHint);
    header->addSubview(formLine({ 10, 118, w - 20, 0.6 }));
    header->addSubview(formLabel({ 10, 120, w - 20, 35 }, "正文", captionGrey()));
    m_scrollView->addSubview(header);

    m_contentView = std::make_shared<TextView>(Rect { 6, 155, w - 12, kContentMinHeight });
    m_contentView->setFont(Font::systemFont(13));
    m_contentView->setTag(1);
    m_scrollView->addSubview(m_contentView);
    m_contentHint = formLabel({ 10, 160, 120, 20 }, kContentHint, captionGrey());
    m_contentHint->setUserInteractionEnabled(false);
    m_scrollView->addSubview(m_contentHint);

    auto user = UserInfo::sharedUserInfo();
    // Placed 50 below the content box: 155 + 240 + 50 = 445 at first. With its height of 250 it
    // ends at 695, so the scroll content set below is 745 high.
    m_bottomPart = std::make_shared<View>(Rect { 0, m_contentView->frame().maxY() + 50, w, 250 });
    m_bottomPart->addSubview(formLine({ 10, 1, w - 20, 0.6 }));
    m_bottomPart->addSubview(formLabel({ 10, 15, 80, 20 }, "发布来源", captionGrey()));
    m_sourceView = std::make_shared<TextView>(Rect { 90, 10, w - 100, 30 });
    m_sourceView->setFont(Font::systemFont(13));
    m_sourceView->setTextAlignment(TextAlignment::Right);
    m_sourceView->setReturnKeyType(ReturnKeyType::Done);
    m_sourceView->setTag(2);
    m_sourceView->setText(user->schoolName);
    m_bottomPart->addSubview(m_sourceView);
    m_bottomPart->addSubview(formLine({ 10, 50, w - 20, 0.6 }));
    m_bottomPart->addSubview(formLabel({ 10, 65, 100, 20 }, "署名", captionGrey()));
    m_userNameLabel = formLabel({ 120, 55, w - 160, 40 }, user->userName, Color::black());
    m_userNameLabel->setTextAlignment(TextAlignment::Right);
    m_bottomPart->addSubview(m_userNameLabel);
    m_signCheck = std::make_shared<ImageView>(Rect { w - 30, 65, 20, 20 });
    setCheck(*m_signCheck, true);
    m_bottomPart->addSubview(m_signCheck);
    // One handler serves both tick rows and tells them apart by the button's tag: 0 for the
    // signature, 1 for the home page. The buttons are larger than the tick images, which only
    // display the state.
    auto toggle = [weak](Control& sender) {
        if (auto self = weak.lock())
            self->bottomToolButtonClickAction(sender.tag());
    };
    m_signButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 100, 51, 100, 49 });
    m_signButton->setTag(0);
    m_signButton->addTarget(toggle, ControlEvent::TouchUpInside);
    m_bottomPart->addSubview(m_signButton);
    if (UserPermission::hasInformationPermission()) {
        m_bottomPart->addSubview(formLine({ 10, 100, w - 20, 0.6 }));
        m_bottomPart->addSubview(formLabel({ 10, 115, 100, 20 }, "发布到首页资讯", captionGrey()));
        m_homeCheck = std::make_shared<ImageView>(Rect { w - 30, 115, 20, 20 });
        setCheck(*m_homeCheck, false);
        m_bottomPart->addSubview(m_homeCheck);
        m_homeButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 100, 101, 100, 49 });
        m_homeButton->setTag(1);
        m_homeButton->addTarget(toggle, ControlEvent::TouchUpInside);
        m_bottomPart->addSubview(m_homeButton);
        m_coverView = std::make_shared<ImageView>(Rect { 10, 150, 80, 80 });
        m_coverView->setImage(Image::imageNamed("add-pic-btn"));
        m_coverView->setHidden(true);
        m_coverView->setUserInteractionEnabled(true);
        m_coverView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto self = weak.lock())
                self->selectCover();
        }));
        m_bottomPart->addSubview(m_coverView);
        m_coverTip = formLabel({ 100, 180, w - 100, 20 }, kCoverTip, captionGrey());
        m_coverTip->setHidden(true);
        m_bottomPart->addSubview(m_coverTip);
    }
    m_scrollView->addSubview(m_bottomPart);
    m_scrollView->setContentSize({ w, m_bottomPart->frame().maxY() + 50 });

    // The delegates are attached last, when all three text views exist and the source line already
    // holds the school name.
    auto self = weakSelf().lock();
    for (const auto& textView : { m_titleView, m_contentView, m_sourceView })
        textView->setDelegate(std::static_pointer_cast<TextViewDelegate>(self));
}

// Image and state are set together, and the tag is the only record of the state: 0 is on, 1 is
// off. Changing a tick in another way would make isSignOn or isHomeOn disagree with the picture.
void VLPublishNoticeViewController::setCheck(ImageView& check, bool on)
{
    check.setImage(Image::imageNamed(on ? "choose_02" : "choose_01"));
    check.setTag(on ? 0 : 1);
}

bool VLPublishNoticeViewController::isSignOn() const { return m_signCheck && m_signCheck->tag() == 0; }

// False as well when the home row was never built, so callers need no permission test before
// asking.
bool VLPublishNoticeViewController::isHomeOn() const { return m_homeCheck && m_homeCheck->tag() == 0; }

// A chosen cover stays remembered when the home tick is taken off, but it then no longer counts.
// Both ways of publishing ask here before they attach a cover.
bool VLPublishNoticeViewController::coverCounts() const
{
    return UserPermission::hasInformationPermission() && isHomeOn() && m_firstPageCoverImageSelected;
}

// True while a cover that counts has no stored path yet. This is what sends a notice without
// pictures through the background queue.
bool VLPublishNoticeViewController::coverPending() const { return coverCounts() && !m_firstPageCoverImagePath; }

// Does nothing once classes are present, so a repeated call cannot append the same list twice. The
// member keeps the service alive after this method returns; the answer arrives in dataComplete.
void VLPublishNoticeViewController::loadClassList()
{
    if (!m_classData.empty())
        return;
    auto service = std::make_shared<GetClassListService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    m_getClassListService = service;
    auto user = UserInfo::sharedUserInfo();
    service->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId);
}

void VLPublishNoticeViewController::dataComplete(const Json& result, int tag)
{
    if (tag != kClassListTag)
        return;
    // Code 5 is handled before the general success test because it has its own message. Other
    // failures return silently and leave the class list empty.
    long long code = json::integerValue(result, "result");
    if (code == 5) {
        ToastChannel::show(kSignedElsewhere);
        return;
    }
    const Json& classes = json::member(result, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(result) || !classes.is_array())
        return;
    // Each record is copied, so adding the selection state does not alter the answer. Entries that
    // are not objects are skipped, since a key cannot be set on them.
    for (Json record : classes) {
        if (!record.is_object())
            continue;
        record["selectState"] = 1;
        m_classData.push_back(record);
    }
}

void VLPublishNoticeViewController::dataFailed(const Json&, int) { }

// Editing ends before the chooser is pushed. A selection not yet made is passed as a null Json,
// which differs from an empty id string. The choice comes back through returnSelectClassInfo.
void VLPublishNoticeViewController::selectReceivers()
{
    tapBegin();
    NoticeFormParts::pushReceiversChooser(*this, m_classData, m_selectClassIds ? Json(*m_selectClassIds) : Json(), m_selectTeacher,
        std::static_pointer_cast<ReleaseNoticeDelegate>(weakSelf().lock()));
}

// Takes over the chooser's result. The class list is replaced only by an array, so a result
// without one keeps the present list. New class ids also change sendKey, and with it what
// isThreadRunning looks up.
void VLPublishNoticeViewController::returnSelectClassInfo(const Json& info)
{
    if (json::member(info, "selectClassData").is_array())
        m_classData = json::member(info, "selectClassData");
    m_selectTeacher = json::member(info, "selectTeacher");
    m_selectMember = json::member(info, "isAllMember");
    m_selectClassIds = json::description(info, "selectClassId");
    // A teacher value of 0 stands for all teachers and counts as one more receiver: a selectCount
    // of 3 with teacher 0 shows 4. The saturating calls keep a huge count from overflowing int.
    m_selectClassCount = saturating::toInt(saturating::add(json::integerValue(info, "selectCount"), json::integerValue(m_selectTeacher) == 0 ? 1 : 0));
    m_receiversButton->setTitle(format("共计%d个对象", m_selectClassCount), ControlState::Normal);
    m_receiversButton->setTitleColor(Color::black(), ControlState::Normal);
    // Home publishing is tied to all teachers and all classes, both coded as 0. A narrower choice
    // therefore takes the tick off and hides the cover row, keeping the rule that
    // bottomToolButtonClickAction enforces at the tap.
    bool everybody = json::integerValue(m_selectTeacher) == 0 && json::integerValue(m_selectMember) == 0;
    if (!everybody && isHomeOn()) {
        setCheck(*m_homeCheck, false);
        m_coverTip->setHidden(true);
        m_coverView->setHidden(true);
    }
}

// Tag 0 flips the signature and shows or hides the name; other tags go to the home row, which may
// not exist. Turning the home tick off is refused too while the receivers are narrowed, but
// returnSelectClassInfo has already cleared it in that case.
void VLPublishNoticeViewController::bottomToolButtonClickAction(int tag)
{
    if (tag == 0) {
        bool on = !isSignOn();
        setCheck(*m_signCheck, on);
        m_userNameLabel->setHidden(!on);
        return;
    }
    if (!m_homeCheck)
        return;
    if (json::integerValue(m_selectMember) != 0 || json::integerValue(m_selectTeacher) != 0) {
        ToastChannel::show("发布对象是全部老师和全部班级时才能发布到首页");
        return;
    }
    if (isHomeOn()) {
        setCheck(*m_homeCheck, false);
        m_coverTip->setHidden(true);
        m_coverView->setHidden(true);
    } else {
        setCheck(*m_homeCheck, true);
        m_coverView->setHidden(false);
        // The tip asks for a cover, so it stays hidden when one was chosen before the tick was
        // taken off and put on again.
        m_coverTip->setHidden(m_firstPageCoverImageSelected);
        uploadInformationPicture();
    }
}

void VLPublishNoticeViewController::selectCover()
{
    // Has to be set before the picker opens, because selectOk reads it to decide whether the
    // images go into the text or become the cover.
    m_curSelectedPictureIsForContent = false;
    if (auto& show = AppSeams::shared().showSelectPhotoPopForActionWithCrop)
        show(shared_from_this(), std::static_pointer_cast<SelectPhotoPopDelegrate>(weakSelf().lock()), 1, true, 1);
}

// Content images are passed on to insertPictures. For the cover only the first image is used, and
// an empty result leaves the previous cover in place.
void VLPublishNoticeViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    if (m_curSelectedPictureIsForContent) {
        insertPictures(images);
        return;
    }
    if (images.empty() || !images.front() || !m_coverView)
        return;
    m_coverImage = images.front();
    m_coverTip->setHidden(true);
    Size size = m_coverImage->size();
    // The cover is drawn at half the usable width with its proportions kept. On a screen 375 wide,
    // (375 - 20) * 0.5 = 177.5, so a 400 x 300 image becomes 177.5 x 133.125. A width of zero
    // falls back to a square instead of dividing by zero.
    double width = (Screen::main().bounds().size.width - 20) * 0.5;
    double height = size.width > 0 ? width * size.height / size.width : width;
    Rect frame = m_coverView->frame();
    m_coverView->setFrame({ frame.x(), frame.y(), width, height });
    m_coverView->setImage(ImageUtils::scaleImage(m_coverImage, Size { width, height }));
    // The old path belongs to the previous cover. It is dropped before the new upload starts, so
    // coverPending holds until the new image has a path and the old address cannot be published
    // with it.
    m_firstPageCoverImagePath.reset();
    m_firstPageCoverImageSelected = true;
    uploadInformationPicture();
}

// With the signature on, the user's name follows in brackets: a source "School" and a user "Li"
// give "School(Li)".
std::string VLPublishNoticeViewController::sourceText() const
{
    std::string source = m_sourceView->text();
    if (isSignOn())
        source += format("(%@)", UserInfo::sharedUserInfo()->userName);
    return source;
}

// Checks the form from top to bottom and stops at the first gap with a toast. The ledger ticket is
// taken only after all checks pass, so a refused form never occupies the send key. No ticket means
// that nothing is sent.
void VLPublishNoticeViewController::rightButtonClickAction()
{
    if (isThreadRunning())
        return;
    tapBegin();
    if (m_selectClassCount < 1) {
        ToastChannel::show("请选择发布对象！");
        return;
    }
    if (m_titleView->text().empty()) {
        ToastChannel::show("发布标题不能为空");
        return;
    }
    if (m_contentView->text().empty()) {
        ToastChannel::show("发布内容不能为空");
        return;
    }
    if (UserPermission::hasInformationPermission() && isHomeOn() && !m_firstPageCoverImageSelected) {
        ToastChannel::show(kCoverTip);
        return;
    }
    auto ticket = SendLedger::shared().start(sendKey());
    if (!ticket)
        return;
    m_publishing = ticket;
    if (!m_selectPictures.empty()) {
        // Uploads are stopped before the records are examined. With three pictures of which two
        // are stored, the notice goes to the background queue; with all three stored and no cover
        // pending, it is posted at once.
        cancelAllUpload();
        bool allStored = std::all_of(m_selectPictures.begin(), m_selectPictures.end(), [](const ItemPtr& r) { return r->uploadSuccess; });
        if (allStored && !coverPending())
            publishDirectly(*ticket);
        else
            publishInBackground();
        return;
    }
    if (!coverPending()) {
        publishDirectly(*ticket);
        return;
    }
    cancelAllUpload();
    publishInBackground();
}

// Collects the form into one request. Text and picture items keep their order from the content
// box. The home fields are sent only with the permission, and the cover's address only when the
// cover counts and has a path.
void VLPublishNoticeViewController::publishDirectly(const SendLedger::Ticket& ticket)
{
    auto user = UserInfo::sharedUserInfo();
    HttpRequestData request;
    Json& p = request.data;
    p["title"] = m_titleView->text();
    Json content = Json::array();
    for (const auto& item : createTextAndImageListFromContent())
        content.push_back({ { "type", item->dataType }, { "content", item->content } });
    p["content"] = content;
    p["senderId"] = user->userId;
    p["classId"] = m_selectClassIds.value_or("");
    p["isMember"] = json::integerValue(m_selectMember);
    p["isTeacher"] = json::integerValue(m_selectTeacher);
    p["userClassId"] = user->classId;
    p["source"] = sourceText();
    if (isSignOn())
        p["sender"] = user->userName;
    if (UserPermission::hasInformationPermission())
        p["isHome"] = isHomeOn() ? 1 : 0;
    if (coverCounts() && m_firstPageCoverImagePath)
        p["infoHomeUrl"] = *m_firstPageCoverImagePath;
    // The request holds the publish: a success is told to the opener even when this form has gone.
    SendLedger::post(ticket, "app/garden/noticeAdd", p, [weak = weakSelf(), opener = m_delegate](const Json* answer) {
        // The locked pointer keeps the form alive through directAnswered, even though that call
        // may pop it off the navigation stack. The opener was captured separately because
        // m_delegate cannot be read once the form is gone.
        auto self = weak.lock();
        if (self) {
            self->directAnswered(answer);
            return;
        }
        if (answer && ResponseEnvelope::hasSuccessResult(*answer))
            if (auto told = opener.lock())
                told->publishDirectly();
    });
}

void VLPublishNoticeViewController::directAnswered(const Json* answer)
{
    // The ticket is dropped whatever the answer, so a failed publish does not hold the button
    // through it. Without acceptance the form stays open with its input, ready for another
    // attempt.
    m_publishing.reset();
    if (!NoticeRequest::accepted(answer))
        return;
    ToastChannel::show(VLBackgroundTaskManager::publishedToast);
    if (auto d = delegate())
        d->publishDirectly();
    leave();
}

std::string VLPublishNoticeViewController::sendKey() const
{
    return SendLedger::key("noticePublish", m_selectClassIds.value_or(""));
}

// Three conditions are needed. The queued flag covers a notice handed to the background, the
// form's own ticket covers a send whose class choice has changed since the tap, and the key covers
// a send to the same classes from another form.
bool VLPublishNoticeViewController::isThreadRunning() const
{
    auto& ledger = SendLedger::shared();
    return m_queued || (m_publishing && ledger.isCurrent(*m_publishing)) || ledger.isBusy(sendKey());
}

// Copies all that the task needs out of the form, which leaves right afterwards. The receiver
// flags turn the coded 0 into true: a teacher value of 0 becomes sendToAllTeachers.
void VLPublishNoticeViewController::publishInBackground()
{
    auto user = UserInfo::sharedUserInfo();
    auto task = VLBackgroundTask::create();
    task->taskType = VLBackgroundTask::Notice;
    task->taskId = StringUtil::createSixBitRandom();
    task->taskTitle = m_titleView->text();
    task->contentArr = createTextAndImageListFromContent();
    task->isRetry = false;
    task->senderId = user->userId;
    task->senderName = user->userName;
    task->senderLogoUrl = user->logoUrl();
    task->senderScource = sourceText();
    task->isSenderSign = isSignOn();
    task->recieveClassIds = m_selectClassIds.value_or("");
    task->sendToAllTeachers = json::integerValue(m_selectTeacher) == 0;
    task->sendToAllClasses = json::integerValue(m_selectMember) == 0;
    task->isSendToInformation = coverCounts();
    if (task->isSendToInformation) {
        // A stored cover goes as its address, otherwise as an image. That image is the one scaled
        // for the cover view, not the picked original.
        if (m_firstPageCoverImagePath)
            task->informationImageOssUrl = *m_firstPageCoverImagePath;
        else
            task->informationImage = m_coverView->image();
    }
    task->firstTextShowInList = m_firstText.value_or("");
    if (!m_selectPictures.empty()) {
        // The list entry shows the first picture, by address once it is uploaded and by its image
        // before that. A record with neither leaves both fields untouched.
        const ItemPtr& first = m_selectPictures.front();
        if (first->uploadSuccess)
            task->firstImageUrlShowInList = first->content;
        else if (first->picture)
            task->firstImageShowInList = first->picture->image();
    }
    VLBackgroundTaskManager::sharedInstance()->addTaskToQueue(task);
    // The queue publishes it from here; this form stays busy as it goes.
    m_queued = true;
    // The flag above is set before the ticket is finished, so isThreadRunning stays true without a
    // gap. The exchange empties the member in the same step, so the ticket is finished once.
    if (m_publishing)
        SendLedger::shared().finish(*std::exchange(m_publishing, std::nullopt));
    if (auto d = delegate())
        d->publishInBackgroundTassk();
    leave();
}

void VLPublishNoticeViewController::leave()
{
    EmotionWindow::dismiss();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// Cancels while the picture records still exist, then clears them. A direct publish already posted
// is not withdrawn: its answer still reaches the opener if it succeeds.
void VLPublishNoticeViewController::backClick()
{
    cancelAllUpload();
    m_selectPictures.clear();
    leave();
}

}
