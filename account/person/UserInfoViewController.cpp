/*
 * Lists the signed-in user's profile and sends edits made row by row. On load the session record
 * is copied into drafts (the m_new members). A gender, birthday or area choice changes its draft
 * and label, and updateUserInfo then sends the six drafts together. The relation and the avatar go
 * out separately under their own SendLedger keys, and their answers update the session record
 * before profileStoredNotification redraws. showBusy turns off rows whose send is still out. The
 * layout must have filled the outlets before viewDidLoad runs, and buildPanels must run before
 * showPanel.
 */
#include "account/person/UserInfoViewController.h"

#include "account/AccountText.h"
#include "account/person/ModifyNickNameViewController.h"
#include "account/person/ProfileSend.h"
#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/requests/MemberDetailService.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/VLOssTool.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/VorloPopView.h"
#include "widgets/text/GetRelationString.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr double profileRowHeight = 45;
constexpr double profileAvatarRowHeight = 70;
constexpr double profileGroupGap = 15;
constexpr Color profileCaptionColor = Color::rgb(51, 51, 51);
constexpr Color profileValueColor = Color::rgb(136, 136, 136);
constexpr Color profileLineColor = Color::rgb(230, 230, 230);
// Used both to read the stored birthday and to write a picked one. sureClickAction compares the
// two as strings, so the session record's birthday has to be in this same form for an unchanged
// day to count as unchanged.
constexpr const char* profileDayFormat = "yyyy-MM-dd";

std::shared_ptr<Label> profileRowLabel(const Rect& frame, const std::string& text, const Color& color, TextAlignment alignment)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(15));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// One white row: a caption at the left, the value (when asked for) at the right before the arrow,
// and a line under it unless it ends its group.
struct ProfileRow {
    std::shared_ptr<Button> row;
    std::shared_ptr<Label> caption;
    std::shared_ptr<Label> value;
    std::shared_ptr<ImageView> arrow;
};

// Adds the row to root and returns its parts so the caller can wire them; value stays null when
// withValue is false. On a 320-point width the value label ends at 290 and the arrow runs from 297
// to 305, which leaves 15 points at the right edge.
ProfileRow makeProfileRow(View& root, double y, double height, const std::string& caption, bool withValue, bool lastInGroup)
{
    const double w = root.bounds().width();
    ProfileRow parts;
    parts.row = std::make_shared<Button>(ButtonType::Custom, Rect { 0, y, w, height });
    parts.row->setBackgroundColor(Color::whiteColor());
    parts.caption = profileRowLabel({ 15, 0, 110, height }, caption, profileCaptionColor, TextAlignment::Left);
    parts.row->addSubview(parts.caption);
    if (withValue) {
        parts.value = profileRowLabel({ 120, 0, w - 150, height }, "", profileValueColor, TextAlignment::Right);
        parts.row->addSubview(parts.value);
    }
    parts.arrow = std::make_shared<ImageView>(Image::imageNamed("set-arrow"));
    parts.arrow->setFrame({ w - 23, (height - 14) / 2, 8, 14 });
    parts.row->addSubview(parts.arrow);
    if (!lastInGroup) {
        auto line = std::make_shared<View>(Rect { 15, height - 0.5, w - 15, 0.5 });
        line->setBackgroundColor(profileLineColor);
        parts.row->addSubview(line);
    }
    root.addSubview(parts.row);
    return parts;
}

std::shared_ptr<Button> profilePanelButton(const Rect& frame, const std::string& title, const Color& color)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(color, ControlState::Normal);
    return button;
}

std::shared_ptr<View> profileHairline(const Rect& frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(profileLineColor);
    return line;
}

}

std::shared_ptr<UserInfoViewController> UserInfoViewController::create() { return std::make_shared<UserInfoViewController>(); }

UserInfoViewController::UserInfoViewController()
    : AnalyticsPageScreen(kPageName, kNibName)
{
    registerLayout();
}

UserInfoViewController::~UserInfoViewController() = default;

// The constructor calls this for each new screen, so the guard keeps the builder from being
// registered twice. The builder captures nothing and writes the outlets of the owner it is handed,
// which lets one registration serve every instance.
void UserInfoViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<UserInfoViewController>(kNibName, [](UserInfoViewController& owner) {
        auto root = std::make_shared<View>(Screen::main().bounds());
        const double w = root->bounds().width();
        double y = profileGroupGap;
        ProfileRow avatar = makeProfileRow(*root, y, profileAvatarRowHeight, "头像", false, true);
        // The picture ends 35 points from the right edge, clear of the arrow that starts at 23,
        // and (70 - 50) / 2 = 10 centres it vertically in the row.
        owner.userLogo = std::make_shared<ImageView>(Rect { w - 85, (profileAvatarRowHeight - 50) / 2, 50, 50 });
        // A tap on the picture and a tap on the rest of the row both end in userLogolickAction:
        // the row through its target below, the picture through the recognizer that viewDidLoad
        // adds.
        owner.userLogo->setUserInteractionEnabled(true);
        avatar.row->addSubview(owner.userLogo);
        avatar.row->addTarget(&owner, &UserInfoViewController::userLogolickAction, ControlEvent::TouchUpInside);
        owner.avatarRow = avatar.row;
        y += profileAvatarRowHeight + profileGroupGap;

        // The value rows: caption, outlets, tap action (none: the name row), and whether the row ends
        // its group.
        struct ValueRow {
            const char* caption;
            // Null exactly where action is null. The loop dereferences this member pointer only
            // after checking action, so a row with an action must name a row outlet too.
            std::shared_ptr<Button> UserInfoViewController::*row;
            std::shared_ptr<Label> UserInfoViewController::*value;
            void (UserInfoViewController::*action)();
            bool lastInGroup;
        };
        const ValueRow rows[] = {
            { "昵称", &UserInfoViewController::nickNameRow, &UserInfoViewController::nickname, &UserInfoViewController::nickNameClickAction, false },
            { "宝宝姓名", nullptr, &UserInfoViewController::name, nullptr, false },
            { "身份", &UserInfoViewController::roleRow, &UserInfoViewController::roleName, &UserInfoViewController::roleClickAction, true },
            { "性别", &UserInfoViewController::genderRow, &UserInfoViewController::gender, &UserInfoViewController::genderClickAction, false },
            { "生日", &UserInfoViewController::birthdayRow, &UserInfoViewController::birthday, &UserInfoViewController::birthdayClickAction, false },
            { "地区", &UserInfoViewController::areaRow, &UserInfoViewController::area, &UserInfoViewController::areaClickAction, true },
        };
        for (const ValueRow& row : rows) {
            ProfileRow made = makeProfileRow(*root, y, profileRowHeight, row.caption, true, row.lastInGroup);
            owner.*row.value = made.value;
            if (row.action) {
                owner.*row.row = made.row;
                made.row->addTarget(&owner, row.action, ControlEvent::TouchUpInside);
            } else {
                // A row without an action looks and behaves as plain text. Its caption is kept as
                // nameTip so viewDidLoad can reword it; a second row without an action would take
                // over that outlet.
                made.arrow->setHidden(true);
                made.row->setUserInteractionEnabled(false);
                owner.nameTip = made.caption;
            }
            // The arrow of the role row is kept because viewDidLoad hides it for user type 1,
            // whose role can't be changed here.
            if (row.row == &UserInfoViewController::roleRow)
                owner.arrowheadImage = made.arrow;
            // The gap follows only the last row of a group. The avatar row starts at 15, the first
            // group at 15 + 70 + 15 = 100, and the second at 100 + 3 * 45 + 15 = 250.
            y += profileRowHeight + (row.lastInGroup ? profileGroupGap : 0);
        }
        return Nib::Objects { root };
    });
}

void UserInfoViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText(localText("kVorloTitleStringUserInfo"));
    view()->setBackgroundColor(UITool::mainGrayColor());
    auto user = UserInfo::sharedUserInfo();
    // The drafts are filled before anything can be edited. A profile send carries all six of them,
    // so a draft that did not start from the record would overwrite a stored field the user never
    // touched.
    m_newNickname = user->userNickName;
    m_newGenderType = json::intValue(user->sex);
    m_newBirthday = user->birthday;
    m_newProvinceName = user->provinceName;
    m_newCityName = user->cityName;
    m_newAreaName = user->areaName;

    // Half of the 50-point side, so the picture becomes a circle; masking is what clips the image
    // to it. The border colour follows the user's level.
    userLogo->layer()->setCornerRadius(25);
    userLogo->layer()->setMasksToBounds(true);
    userLogo->layer()->setBorderWidth(2);
    userLogo->layer()->setBorderColor(UITool::colorByLevel(user->levelLB));
    auto self = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
    // The recognizer belongs to the picture and the picture to this screen, so a strong capture
    // would form a cycle and keep the screen alive. The ledger, notification and popup callbacks
    // use weak pointers as well, since they may run after the screen is gone.
    std::weak_ptr<UserInfoViewController> weak = self;
    userLogo->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->userLogolickAction();
    }));
    showAvatar();

    // User type 1 shows the user's own name under the caption 姓名; other types show the baby's name
    // under the caption from the layout.
    if (json::integerValue(user->userType) == 1) {
        name->setText(user->userName);
        nameTip->setText("姓名");
        arrowheadImage->setHidden(true);
    } else {
        name->setText(user->babyName);
    }
    showRole();
    nickname->setText(m_newNickname);
    // Code 1 reads as 男 and every other code as 女.
    gender->setText(m_newGenderType == 1 ? "男" : "女");
    birthday->setText(m_newBirthday);
    area->setText(m_newProvinceName + m_newCityName + m_newAreaName);

    buildPanels();
    m_checkProgress = ActivityView::initWithShow(false);
    Size screen = Screen::main().size();
    // Leaves the top 64 points uncovered; on a screen 667 points high the indicator is 603 high.
    m_checkProgress->setFrame({ 0, 64, screen.width, screen.height - 64 });
    // The callback ignores which key changed, because showBusy reads every state afresh. This also
    // picks up sends started by other screens.
    m_sendWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto screen = weak.lock())
            screen->showBusy();
    });
    // A change sent from another profile shows here too once the server has stored it.
    m_storedWatch = NotificationCenter::defaultCenter().addObserver(profileStoredNotification, [weak](const Notification&) {
        if (auto screen = weak.lock()) {
            // Only the role and the avatar are redrawn from the record. The remaining labels
            // follow the drafts, which can be ahead of the record while a change is being sent.
            screen->showRole();
            screen->showAvatar();
        }
    });
    // A send started before this screen opened may still be out, so the rows take their state once
    // at the start too.
    showBusy();
}

// User type 1 has a role name stored in the record; for other types the relation code is turned
// into its wording.
void UserInfoViewController::showRole()
{
    auto user = UserInfo::sharedUserInfo();
    roleName->setText(json::integerValue(user->userType) == 1 ? user->roleName : GetRelationString::getRelation(user->relation));
}

// Three separate locks. Gender, birthday and area share one because they travel in the same
// profile send, while the relation and the avatar each have a key of their own; during an avatar
// upload the gender can still be changed. The picture must be switched along with its row, as it
// takes taps itself.
void UserInfoViewController::showBusy()
{
    const auto& ledger = SendLedger::shared();
    roleRow->setEnabled(!ledger.isBusy(MemberDetailService::roleKey()));
    const bool profileFree = !ProfileSend::isBusy();
    for (const auto& row : { genderRow, birthdayRow, areaRow })
        row->setEnabled(profileFree);
    const bool avatarFree = !ledger.isBusy(MemberDetailService::avatarKey());
    avatarRow->setEnabled(avatarFree);
    userLogo->setUserInteractionEnabled(avatarFree);
}

void UserInfoViewController::buildPanels()
{
    Rect bounds = view()->bounds();
    // The dimmed backdrop behind both the date panel and the gender panel, in spite of its name. A
    // touch on it outside the panel goes to dismissClickAction.
    datePickerView = std::make_shared<Control>(bounds);
    datePickerView->setBackgroundColor(Color::black().withAlpha(0.4));
    datePickerView->addTarget(this, &UserInfoViewController::dismissClickAction, ControlEvent::TouchUpInside);

    // The height is the 216-point picker plus 44 for the buttons, which split the 300-point width
    // into two halves of 150.
    datePickerBackView = std::make_shared<View>(Rect { 0, 0, 300, 260 });
    datePickerBackView->setBackgroundColor(Color::whiteColor());
    datePicker = std::make_shared<DatePicker>(Rect { 0, 0, 300, 216 });
    datePicker->setDatePickerMode(DatePickerMode::Date);
    Date now = Date::now();
    // A birthday can't lie in the future; the limit is the moment the panels were built.
    datePicker->setMaximumDate(now);
    // An empty or unreadable birthday opens the picker on today. This reads the draft, so
    // viewDidLoad has to fill the drafts before calling buildPanels.
    auto day = m_newBirthday.empty() ? std::nullopt : DateFormatter(profileDayFormat).dateFromString(m_newBirthday);
    datePicker->setDate(day.value_or(now));
    datePickerBackView->addSubview(datePicker);
    datePickerBackView->addSubview(profileHairline({ 0, 216, 300, 0.5 }));
    dateCancelButton = profilePanelButton({ 0, 216, 150, 44 }, "取消", profileValueColor);
    dateCancelButton->addTarget(this, &UserInfoViewController::cancelClickAction, ControlEvent::TouchUpInside);
    dateSureButton = profilePanelButton({ 150, 216, 150, 44 }, "确定", UITool::mainBlueColor());
    dateSureButton->addTarget(this, &UserInfoViewController::sureClickAction, ControlEvent::TouchUpInside);
    datePickerBackView->addSubview(dateCancelButton);
    datePickerBackView->addSubview(dateSureButton);
    datePickerBackView->addSubview(profileHairline({ 150, 216, 0.5, 44 }));

    // Two 50-point buttons with a half-point line between them: the buttons start at 0 and 50.5,
    // the line at 50.
    genderVIew = std::make_shared<View>(Rect { 0, 0, 260, 100.5 });
    genderVIew->setBackgroundColor(Color::whiteColor());
    const char* sexes[] = { "男", "女" };
    for (int tag = 0; tag < 2; ++tag) {
        auto button = profilePanelButton({ 0, tag * 50.5, 260, 50 }, sexes[tag], profileCaptionColor);
        // The tag carries the choice to genderItemClickAction, which maps 0 to sex code 1 and 1 to
        // code 2. The order of the titles above must match.
        button->setTag(tag);
        button->addTarget(this, &UserInfoViewController::genderItemClickAction, ControlEvent::TouchUpInside);
        genderVIew->addSubview(button);
        genderButtons.push_back(button);
    }
    genderVIew->addSubview(profileHairline({ 0, 50, 260, 0.5 }));

    for (const std::shared_ptr<View>& panel : { datePickerBackView, genderVIew }) {
        panel->setCenter({ bounds.midX(), bounds.midY() - 44 });
        panel->layer()->setCornerRadius(5);
        panel->layer()->setMasksToBounds(true);
    }
}

// Shows the navigation bar again in case another screen hid it. The check on roleRow matters
// because showBusy dereferences the row outlets, which are null until the layout is built.
void UserInfoViewController::viewWillAppear(bool animated)
{
    AnalyticsPageScreen::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    // Back from the nickname editor, whose save may be out.
    if (roleRow)
        showBusy();
}

void UserInfoViewController::viewWillDisappear(bool animated)
{
    AnalyticsPageScreen::viewWillDisappear(animated);
    // Only the indicator stops on leaving. A relation or avatar path already posted runs on, and
    // its answer still reaches the session record.
    if (m_checkProgress)
        m_checkProgress->stop();
}

// Reads the address from the session record, so a new one must be stored there before this is
// called.
void UserInfoViewController::showAvatar()
{
    userLogo->setImageWithURL(UserInfo::getImgUrl(Json(UserInfo::sharedUserInfo()->logoUrl())), Image::imageNamed("user-logo"));
}

// The frames are computed again because the view's bounds may have changed since buildPanels. The
// backdrop is added first so that the panel lies above it and receives its own taps.
void UserInfoViewController::showPanel(const std::shared_ptr<View>& panel)
{
    Rect bounds = view()->bounds();
    datePickerView->setFrame(bounds);
    panel->setCenter({ bounds.midX(), bounds.midY() - 44 });
    view()->addSubview(datePickerView);
    view()->addSubview(panel);
}

// Removes whichever parts are on screen, so both panels can share it. The cast gives the list a
// single element type, since the backdrop is held as a Control.
void UserInfoViewController::dismissDatePicker()
{
    for (const std::shared_ptr<View>& part : { std::static_pointer_cast<View>(datePickerView), datePickerBackView, genderVIew }) {
        if (part && part->superview())
            part->removeFromSuperview();
    }
}

void UserInfoViewController::nickNameClickAction()
{
    auto editor = ModifyNickNameViewController::initWithNickName(UserInfo::sharedUserInfo()->userNickName);
    editor->setDelegate(std::static_pointer_cast<UserInfoViewController>(shared_from_this()));
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

void UserInfoViewController::genderClickAction() { showPanel(genderVIew); }

void UserInfoViewController::genderItemClickAction(Control& sender)
{
    bool male = sender.tag() == 0;
    // The comparison below is with the record, not the earlier draft. With 2 stored, tapping 男
    // gives 1 and sends; tapping 女 gives 2 and just closes the panel.
    m_newGenderType = male ? 1 : 2;
    gender->setText(male ? "男" : "女");
    dismissDatePicker();
    if (m_newGenderType != json::integerValue(UserInfo::sharedUserInfo()->sex))
        updateUserInfo();
}

void UserInfoViewController::birthdayClickAction() { showPanel(datePickerBackView); }

void UserInfoViewController::sureClickAction()
{
    m_newBirthday = DateFormatter(profileDayFormat).stringFromDate(datePicker->date());
    birthday->setText(m_newBirthday);
    dismissDatePicker();
    if (m_newBirthday != UserInfo::sharedUserInfo()->birthday)
        updateUserInfo();
}

// The area screen is pushed by name and gets this screen as its opener, through which the choice
// comes back to putTransferData.
void UserInfoViewController::areaClickAction()
{
    ScreenArgs args(Json { { "actionType", 5 } });
    args.setOpener<CommonTransferDataBackDelegate>(std::static_pointer_cast<UserInfoViewController>(shared_from_this()));
    AppSeams::shared().screens.push(*this, "SelectAreaViewController", args);
}

void UserInfoViewController::putTransferData(const Json& data, int actionType)
{
    std::string text = json::description(data);
    // A nickname is not sent from here, but its draft must follow, or the next gender, birthday or
    // area change would send the old nickname along. Every other action type is treated as an
    // area.
    if (actionType == CommonTransferDataBackDelegate::nicknameAction) {
        m_newNickname = text;
        nickname->setText(text);
        return;
    }
    m_selectArea = text;
    // "广东省#深圳市#南山区" splits into three parts that fill the province, city and area drafts, and the
    // label shows "广东省深圳市南山区". With fewer than three parts the drafts keep their values.
    std::vector<std::string> parts = split(text, "#");
    if (parts.size() > 2) {
        m_newProvinceName = parts[0];
        m_newCityName = parts[1];
        m_newAreaName = parts[2];
    }
    area->setText(replaceAll(text, "#", ""));
    auto user = UserInfo::sharedUserInfo();
    if (m_newProvinceName == user->provinceName && m_newCityName == user->cityName && m_newAreaName == user->areaName)
        return;
    updateUserInfo();
}

void UserInfoViewController::roleClickAction()
{
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1)
        return;
    // The titles must stay in the order of kRelationCodes, because chooseRelation uses the tapped
    // index to look up the code. 其他亲人 is two characters longer than the others and carries eight
    // fewer trailing spaces.
    auto pop = VorloPopView::initWithTitles({ "爸爸" + std::string(27, ' '), "妈妈" + std::string(27, ' '), "其他亲人" + std::string(19, ' ') });
    std::weak_ptr<UserInfoViewController> weak = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
    pop->clickBlock = [weak](int index) {
        if (auto screen = weak.lock())
            screen->chooseRelation(index);
    };
    pop->show();
}

void UserInfoViewController::chooseRelation(int index)
{
    // An index outside the code table sends nothing.
    if (index < 0 || index >= static_cast<int>(std::size(kRelationCodes)))
        return;
    std::string code = kRelationCodes[index];
    // Taken before the indicator starts, so a refused ticket drops the choice without leaving the
    // indicator running.
    auto ticket = SendLedger::shared().start(MemberDetailService::roleKey());
    if (!ticket)
        return;
    m_checkProgress->start();
    HttpRequestData request;
    request.data["role"] = code;
    std::weak_ptr<UserInfoViewController> weak = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
    // The session record takes the relation the server stored, whether or not the screen is there.
    SendLedger::post(*ticket, "app/homePage/updateRole", request.data, [weak, code](const Json* answer) {
        if (answer && ResponseEnvelope(*answer).isSuccess()) {
            // std::stoi throws on text that doesn't start with a number, so each entry of
            // kRelationCodes has to be numeric. The record is changed before the notification is
            // posted, because observers read the new relation from it.
            UserInfo::sharedUserInfo()->relation = std::stoi(code);
            NotificationCenter::defaultCenter().post(profileStoredNotification);
        }
        if (auto screen = weak.lock())
            screen->roleAnswered(answer);
    });
    showBusy();
}

// The common end of the relation, avatar and profile requests. The indicator stops whatever the
// outcome. A null answer shows lostToast, and a refusal shows the text refusalText draws from the
// answer, with lostToast passed along. The success toast is left to the caller.
bool UserInfoViewController::requestSucceeded(const Json* answer, const char* lostToast)
{
    m_checkProgress->stop();
    if (!answer) {
        ToastChannel::show(lostToast);
        return false;
    }
    ResponseEnvelope envelope(*answer);
    if (!envelope.isSuccess())
        ToastChannel::show(ResponseEnvelope::refusalText(*answer, lostToast));
    return envelope.isSuccess();
}

void UserInfoViewController::roleAnswered(const Json* answer)
{
    if (!requestSucceeded(answer, "修改失败，请稍后重试"))
        return;
    // The ledger callback has already put the new relation into the session record, so this draws
    // the stored value.
    showRole();
    ToastChannel::show("修改成功");
}

// Checks the avatar key before opening the picker, so no picture is chosen while one is still
// being sent. The picked images come back through selectOk; if no picker is installed the tap does
// nothing.
void UserInfoViewController::userLogolickAction()
{
    if (SendLedger::shared().isBusy(MemberDetailService::avatarKey()))
        return;
    if (auto& show = AppSeams::shared().showSelectPhotoPopWithCrop) {
        auto self = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
        show(self, std::static_pointer_cast<SelectPhotoPopDelegrate>(self), 1, false, 0);
    }
}

void UserInfoViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    // The picker is closed first, so it goes away even when nothing usable was picked. Only the
    // first image is used.
    if (auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    if (images.empty() || !images.front())
        return;
    // The avatar is out from the pick on: a second pick, here or on another screen, uploads nothing.
    if (!m_avatarSend.start(MemberDetailService::avatarKey()))
        return;
    showBusy();
    m_checkProgress->start("正在上传");
    auto avatar = ImageUtils::cropLogoByHead(images.front());
    std::string objectName = StringUtil::createImageOrVideoName("logo", "/logov3", 0);
    m_ossTool = VLOssTool::create();
    // The delegate is set before the upload starts, so that uploadSuccess or uploadFailed can
    // reach this screen. Holding the tool in a member keeps it alive after this method returns.
    m_ossTool->setDelegate(std::static_pointer_cast<UserInfoViewController>(shared_from_this()));
    m_ossTool->uploadDataToOSS(VLOssTool::File(std::shared_ptr<const Image>(avatar)), objectName, "", "image/jpg");
}

// True only if an upload was still running. A repeated or late failure therefore shows no second
// toast and leaves the indicator alone.
bool UserInfoViewController::endAvatarUpload()
{
    if (!m_avatarSend.isRunning())
        return false;
    m_avatarSend.finish();
    m_checkProgress->stop();
    return true;
}

void UserInfoViewController::uploadFailed()
{
    if (endAvatarUpload())
        ToastChannel::show(kUploadFailedToast);
}

void UserInfoViewController::uploadSuccess(const std::vector<std::string>& fileNames)
{
    // A profile left while its picture was uploading stores nothing.
    if (fileNames.empty() || hasBeenLeft()) {
        uploadFailed();
        return;
    }
    // The upload's claim on the avatar key is handed over to the post that stores the path.
    // Finishing it and starting anew would leave a gap in which another pick could begin.
    auto ticket = m_avatarSend.isRunning() ? m_avatarSend.handOver() : std::nullopt;
    if (!ticket)
        return;
    std::string path = fileNames.front();
    HttpRequestData request;
    request.data["url"] = path;
    request.data["type"] = 1;
    std::weak_ptr<UserInfoViewController> weak = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
    // The session record takes the stored avatar whether or not the screen is there.
    SendLedger::post(*ticket, "app/homePage/photourlUpdate", request.data, [weak, path](const Json* answer) {
        if (answer && ResponseEnvelope(*answer).isSuccess()) {
            // The address goes in before the notification, because showAvatar on each listening
            // profile reads it from the record.
            UserInfo::sharedUserInfo()->setLogoUrl(path);
            NotificationCenter::defaultCenter().post(profileStoredNotification);
        }
        if (auto screen = weak.lock())
            screen->avatarPathAnswered(answer);
    });
}

// A failure to store the path shows the same toast as a failed upload; to the user both are one
// step, under an indicator that has been running since the pick.
void UserInfoViewController::avatarPathAnswered(const Json* answer)
{
    if (!requestSucceeded(answer, kUploadFailedToast))
        return;
    showAvatar();
    ToastChannel::show("上传成功");
}

void UserInfoViewController::updateUserInfo()
{
    if (ProfileSend::isBusy())
        return;
    m_checkProgress->start(localText("kVorloToastStringIsSaving"));
    // Starting from the session's profile keeps the stored values of fields this screen doesn't
    // edit. The six drafts then replace theirs, so a change of gender also sends the nickname,
    // birthday and area as they stand.
    MemberDetailService::Profile profile = MemberDetailService::sessionProfile();
    profile.nickname = m_newNickname;
    profile.sex = m_newGenderType;
    profile.birthday = m_newBirthday;
    profile.provinceName = m_newProvinceName;
    profile.cityName = m_newCityName;
    profile.areaName = m_newAreaName;
    // shared_from_this yields a pointer to a base class. It is cast down to this class first and
    // then up to the delegate, since a static cast can't go straight from one base to an unrelated
    // one.
    ProfileSend::send(profile, std::static_pointer_cast<BaseServiceDelegate>(std::static_pointer_cast<UserInfoViewController>(shared_from_this())));
    showBusy();
}

void UserInfoViewController::dataComplete(const Json& result, int tag)
{
    // The tag is tested first, so an answer to another request neither stops the indicator nor
    // shows a toast here.
    if (tag != MemberDetailService::updateUserInfoTag || !requestSucceeded(&result, ""))
        return;
    ToastChannel::show(localText("kVorloToastStringModifySuccess"));
}

// Drafts and labels keep the user's choice. Because choices are compared with the session record,
// picking the same value again sends it again as long as the record holds the old one.
void UserInfoViewController::dataFailed(const Json&, int tag)
{
    if (tag != MemberDetailService::updateUserInfoTag)
        return;
    m_checkProgress->stop();
    ToastChannel::show(networkFailedToast);
}

}
