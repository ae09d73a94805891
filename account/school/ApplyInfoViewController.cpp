/*
 * Runs the last form of joining a class: it lays out the rows and the photo slot, checks the input
 * and sends the application through a chain of asynchronous answers. submit() asks for a signed
 * address, then dataComplete() uses each answer's tag to start the next step: uploadPhoto(),
 * sendApplication() and at last applied(). Between those calls the attempt lives in m_application,
 * m_babyLogoPath, m_photo and m_applyInfo. Failures end in stopWith() or dataFailed(), which take
 * the box down and leave the form filled. viewDidLoad() has to run before any action, since it
 * creates the fields and services the actions use.
 */
#include "account/school/ApplyInfoViewController.h"

#include "account/CodeForm.h"
#include "account/school/ApplyClassViewController.h"
#include "account/school/ApplyInfo.h"
#include "account/school/SchoolForm.h"
#include "account/school/SchoolService.h"
#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "core/upload/UploadService.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"

namespace vorlo {

namespace {

constexpr double formRowHeight = 44;
constexpr double formTitleWidth = 90;
constexpr double formPhotoSide = 100;
// Fixed by hand to clear the rows above: the last row starts at 20 + 4 * 44 = 196 and ends at 240,
// and the caption sits at 285 - 30 = 255. Another row or a taller one means moving this too.
constexpr double formPhotoTop = 285;
constexpr Color formTitleColor = Color::rgb(102, 102, 102);
constexpr Color formValueColor = Color::rgb(51, 51, 51);
constexpr Color formLineColor = Color::rgb(230, 230, 230);
constexpr const char* formPhotoContentType = "image/jpg";
constexpr const char* formSubmitFailedToast = "提交失败";
constexpr const char* formAppliedToast = "申请成功，您的信息已经发送到幼儿园，请等待幼儿园审核通过！";
constexpr const char* formTipText = "请上传宝宝近期的正面照片，方便老师核对宝宝的身份；提交后请耐心等待幼儿园审核。";

std::shared_ptr<Label> formMakeLabel(View& parent, const Rect& frame, const std::string& text, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(15));
    label->setTextColor(color);
    parent.addSubview(label);
    return label;
}

}

std::shared_ptr<ApplyInfoViewController> ApplyInfoViewController::initWithApplyInfo(std::shared_ptr<ApplyInfo> info)
{
    return std::make_shared<ApplyInfoViewController>(std::move(info));
}

// A null info is replaced by an empty one, so the rest of the class can dereference m_applyInfo
// without checking it.
ApplyInfoViewController::ApplyInfoViewController(std::shared_ptr<ApplyInfo> info)
    : AnalyticsPageScreen(kPageName)
    , m_applyInfo(info ? std::move(info) : std::make_shared<ApplyInfo>())
{
}

// The box is created in viewDidLoad(), so a screen dropped before its view loaded has none to
// stop.
ApplyInfoViewController::~ApplyInfoViewController()
{
    if (m_activity)
        m_activity->stop();
}

// Empty is tested before too short, so a blank field gets the request to fill it in and not the
// length message. Lengths count UTF-16 units: "王" is 1 and is refused, "王明" is 2 and goes on to
// the next check.
std::optional<std::string> ApplyInfoViewController::refusal(const std::string& babyName, const std::string& parentName, bool hasPhoto)
{
    if (babyName.empty())
        return "请输入宝宝姓名";
    if (utf16Length(babyName) < 2)
        return "宝宝姓名至少需要两个字符";
    if (parentName.empty())
        return "请输入监护人姓名";
    if (utf16Length(parentName) < 2)
        return "监护人姓名至少需要两个字符";
    // One message serves both names, so this check does not tell the user which of the two failed.
    if (!StringUtil::validateName(babyName) || !StringUtil::validateName(parentName))
        return "姓名支持2-10位汉字、英文";
    if (!hasPhoto)
        return "请选择一张宝宝照片";
    return std::nullopt;
}

void ApplyInfoViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText("申请信息");
    buildForm();

    // shared_from_this() works only on an object already owned by a shared_ptr, so this wiring
    // can't move into the constructor, and the screen has to be made through initWithApplyInfo()
    // or make_shared.
    auto self = std::static_pointer_cast<ApplyInfoViewController>(shared_from_this());
    auto limit = [](TextField& field) { SchoolForm::cutToLimit(field, kNameLimit, "姓名最多输入10位"); };
    m_babyNameWatch = CodeForm::watchText(m_babyName, limit);
    m_parentNameWatch = CodeForm::watchText(m_parentName, limit);
    CodeForm::tapEndsEditing(view());

    m_activity = ActivityView::initWithShow(false);
    m_ossService = std::make_shared<OssService>(self);
    m_uploadService = std::make_shared<UploadService>(self);
    // Comes after buildForm() because it needs m_btnApply.
    m_sendBusy.watch(m_btnApply, std::weak_ptr<ApplyInfoViewController>(self), &ApplyInfoViewController::isApplying);
}

// Has to use the same key as submit(), or the button would not follow the send that submit()
// holds.
bool ApplyInfoViewController::isApplying() const { return SendLedger::shared().isBusy(SchoolService::applySchoolKey(m_applyInfo->classId)); }

// Builds one of two kinds of row. With a value pointer the row is read-only: its label is handed
// back through the pointer and the result is null. With a null pointer the row is an input and the
// new field is returned. m_scrollView has to exist already.
std::shared_ptr<TextField> ApplyInfoViewController::addRow(double y, const std::string& title, std::shared_ptr<Label>* value)
{
    double width = Screen::main().size().width;
    auto row = std::make_shared<View>(Rect { 0, y, width, formRowHeight });
    row->setBackgroundColor(Color::whiteColor());
    m_scrollView->addSubview(row);
    formMakeLabel(*row, { 15, 0, formTitleWidth, formRowHeight }, title, formTitleColor);
    auto line = std::make_shared<View>(Rect { 15, formRowHeight - 1, width - 15, 1 });
    line->setBackgroundColor(formLineColor);
    row->addSubview(line);
    // On a screen 375 wide the value starts at 105 and is 375 - 90 - 30 = 255 wide, so it ends at
    // 360 and leaves the same margin of 15 as the title. It is one point lower than the row to
    // keep the separator uncovered.
    Rect valueFrame { 15 + formTitleWidth, 0, width - formTitleWidth - 30, formRowHeight - 1 };
    if (value) {
        *value = formMakeLabel(*row, valueFrame, "", formValueColor);
        return nullptr;
    }
    auto field = std::make_shared<TextField>(valueFrame);
    field->setFont(Font::systemFont(15));
    field->setTextColor(formValueColor);
    field->setPlaceholderColor(UITool::mainRedColor());
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    row->addSubview(field);
    return field;
}

void ApplyInfoViewController::buildForm()
{
    double width = Screen::main().size().width;
    view()->setBackgroundColor(UITool::mainGrayColor());
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, width, SchoolForm::contentHeight() });
    m_scrollView->setAlwaysBounceVertical(true);
    view()->addSubview(m_scrollView);

    // The read-only rows start at 10, 54 and 98 and end at 142; the input rows start at 152 and
    // 196. The change of offset from 10 to 20 makes the gap between the two groups.
    addRow(10, "幼儿园", &m_schoolName);
    addRow(10 + formRowHeight, "班级", &m_className);
    addRow(10 + 2 * formRowHeight, "手机号", &m_phoneNumber);
    m_babyName = addRow(20 + 3 * formRowHeight, "宝宝姓名", nullptr);
    m_babyName->setPlaceholder("请输入宝宝姓名");
    m_parentName = addRow(20 + 4 * formRowHeight, "监护人姓名", nullptr);
    m_parentName->setPlaceholder("请输入监护人姓名");
    m_schoolName->setText(m_applyInfo->schoolName);
    m_className->setText(SchoolForm::classTitle(m_applyInfo->className, m_applyInfo->classNickName));
    // Only the label is masked; m_applyInfo keeps the full number, which sendApplication() sends.
    m_phoneNumber->setText(UserInfo::phoneMask(m_applyInfo->phoneNumber));

    formMakeLabel(*m_scrollView, { 15, formPhotoTop - 30, width - 30, 24 }, "宝宝照片", formTitleColor);
    Rect photoFrame { 15, formPhotoTop, formPhotoSide, formPhotoSide };
    // The picture and the add button share one frame and take turns in it: selectOk() shows the
    // picture, btnDelClickAction() brings the button back.
    m_babyLogo = std::make_shared<ImageView>(photoFrame);
    m_babyLogo->setContentMode(ContentMode::ScaleAspectFill);
    m_babyLogo->setClipsToBounds(true);
    m_babyLogo->setHidden(true);
    m_babyLogo->setUserInteractionEnabled(true);
    // The screen owns the image view, which holds the recognizer, so a strong capture here would
    // be a cycle that keeps the screen alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_babyLogo->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<ApplyInfoViewController>(weak.lock()))
            self->babyLogoTapped();
    }));
    m_scrollView->addSubview(m_babyLogo);

    m_btnAddImage = std::make_shared<Button>(ButtonType::Custom, photoFrame);
    m_btnAddImage->setImage(Image::imageNamed("add-pic-btn"), ControlState::Normal);
    m_btnAddImage->addTarget(this, &ApplyInfoViewController::btnAddImageClickAction, ControlEvent::TouchUpInside);
    m_scrollView->addSubview(m_btnAddImage);

    // Straddles the photo's top right corner: the photo ends at x = 115, so the button spans 101
    // to 125 across and 275 to 299 down. It is added after the photo so that it lies on top of it.
    m_btnDel = std::make_shared<Button>(ButtonType::Custom, Rect { photoFrame.maxX() - 14, formPhotoTop - 10, 24, 24 });
    m_btnDel->setImage(Image::imageNamed("del-image"), ControlState::Normal);
    m_btnDel->setHidden(true);
    m_btnDel->addTarget(this, &ApplyInfoViewController::btnDelClickAction, ControlEvent::TouchUpInside);
    m_scrollView->addSubview(m_btnDel);

    m_labelTip = formMakeLabel(*m_scrollView, { 15, photoFrame.maxY() + 8, width - 30, 40 }, formTipText, formTitleColor);
    m_labelTip->setFont(Font::systemFont(12));
    m_labelTip->setNumberOfLines(0);
    CodeForm::spaceLines(*m_labelTip);

    m_btnApply = CodeForm::submitButton(*m_scrollView, { 20, m_labelTip->frame().maxY() + 8, width - 40, 34 }, "提交申请");
    m_btnApply->addTarget(this, &ApplyInfoViewController::btnApplyClickAction, ControlEvent::TouchUpInside);
    // Measured from the photo slot and not from the submit button: 385 + 100 = 485. With the tip
    // 40 high, the button runs from 441 to 475, which leaves 10 points under it. A taller tip
    // would push the button down without the content growing.
    m_scrollView->setContentSize({ width, m_btnAddImage->frame().maxY() + 100 });
}

// The chosen photo comes back through selectOk(). With no picker installed in the seams, the tap
// only closes the keyboard.
void ApplyInfoViewController::btnAddImageClickAction()
{
    view()->endEditing(true);
    if (auto& show = AppSeams::shared().showSelectPhotoPop)
        show(shared_from_this(), std::static_pointer_cast<ApplyInfoViewController>(shared_from_this()), 1, 1);
}

// The picker is dismissed before the images are looked at, so an empty choice closes it too. In
// that case the photo chosen earlier stays; otherwise the first image replaces it.
void ApplyInfoViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    if (auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    if (images.empty() || !images.front())
        return;
    m_photo = images.front();
    m_babyLogo->setImage(m_photo);
    m_babyLogo->setHidden(false);
    m_btnAddImage->setHidden(true);
    m_btnDel->setHidden(false);
}

// Dropping m_photo is what makes refusal() ask for a picture again; the rest only restores the
// empty slot.
void ApplyInfoViewController::btnDelClickAction()
{
    m_photo = nullptr;
    m_babyLogo->setImage(nullptr);
    m_babyLogo->setHidden(true);
    m_btnAddImage->setHidden(false);
    m_btnDel->setHidden(true);
}

void ApplyInfoViewController::babyLogoTapped()
{
    auto& show = AppSeams::shared().showPhotoBrowser;
    if (!m_photo || !show)
        return;
    BrowserPhoto photo;
    photo.image = m_photo;
    photo.setSrcImageView(m_babyLogo);
    show({ photo }, 0, false);
}

void ApplyInfoViewController::btnApplyClickAction()
{
    view()->endEditing(true);
    if (auto message = refusal(m_babyName->text(), m_parentName->text(), m_photo != nullptr)) {
        ToastChannel::show(*message);
        return;
    }
    // The names are copied only once all checks have passed. sendApplication() reads these copies
    // later, so typing in a field during the upload does not change what is sent.
    m_applyInfo->babyName = m_babyName->text();
    m_applyInfo->parentName = m_parentName->text();
    submit();
}

void ApplyInfoViewController::submit()
{
    // The application is held from the tap over the signing and the upload of the photo.
    if (!m_application.start(SchoolService::applySchoolKey(m_applyInfo->classId)))
        return;
    m_activity->start("正在提交申请");
    // Kept in a member because two later steps need the same name: uploadPhoto() looks the signed
    // address up by it, and sendApplication() sends it as the photo's reference.
    m_babyLogoPath = StringUtil::createImageOrVideoName("babyLogo", kPhotoFolder, 0);
    auto user = UserInfo::sharedUserInfo();
    // The braces yield an array holding one object with name and contentType, so the request has
    // the form of a list though there is a single photo.
    Json keys = Json::array({ { { "name", m_babyLogoPath }, { "contentType", formPhotoContentType } } });
    m_ossService->getOssUrl(AccountRequest::deviceDigest(), user->userId, user->userType, keys);
}

// The signing answer is read as a map from object name to address. A missing, non-string or empty
// entry ends the attempt; the type is tested first because get<std::string>() throws on any other
// JSON type.
void ApplyInfoViewController::uploadPhoto(const Json& result)
{
    ResponseEnvelope envelope(result);
    const Json& url = json::member(envelope.resultInfo(), m_babyLogoPath);
    if (!url.is_string() || url.get<std::string>().empty()) {
        stopWith(formSubmitFailedToast);
        return;
    }
    m_uploadService->putImageToOss(m_photo, url.get<std::string>());
}

void ApplyInfoViewController::sendApplication()
{
    // The box comes down with the answer (applied(), stopWith()) or with the screen (its destructor).
    auto delegate = m_application.delegateFor(std::static_pointer_cast<ApplyInfoViewController>(shared_from_this()));
    // Without a delegate there is nobody to receive the answer, so nothing is sent.
    if (!delegate)
        return;
    auto user = UserInfo::sharedUserInfo();
    const ApplyInfo& info = *m_applyInfo;
    // The last four arguments are all strings, so a swapped pair would still compile; keep their
    // order in step with applySchool().
    std::make_shared<SchoolService>(delegate)->applySchool(AccountRequest::deviceDigest(), user->account, user->userId, info.schoolName, info.schoolId,
        info.className, info.classId, info.babyName, info.parentName, info.phoneNumber, m_babyLogoPath);
}

// The application's own answer is left out on purpose: its hold has already ended when it arrives,
// so testing isRunning() for it would throw away the final result.
bool ApplyInfoViewController::isStrayStep(int tag) const
{
    // The signing's and the upload's answers count only while their application is under way.
    return (tag == OssService::signTag || tag == OssService::putTag) && !m_application.isRunning();
}

void ApplyInfoViewController::dataComplete(const Json& result, int tag)
{
    if (isStrayStep(tag))
        return;
    // An answer that arrived may still carry a refusal, so each step checks the envelope before
    // the chain goes on.
    ResponseEnvelope envelope(result);
    switch (tag) {
    case OssService::signTag:
        if (!envelope.isSuccess())
            stopWith(formSubmitFailedToast);
        else
            uploadPhoto(result);
        return;
    case OssService::putTag:
        if (!envelope.isSuccess())
            stopWith(formSubmitFailedToast);
        else
            sendApplication();
        return;
    // Only this step builds its toast from the server's answer; the signing and the upload show
    // the fixed text.
    case SchoolService::applySchoolTag:
        if (!envelope.isSuccess())
            stopWith(ResponseEnvelope::refusalText(result, formSubmitFailedToast));
        else
            applied();
        return;
    default:
        return;
    }
}

void ApplyInfoViewController::dataFailed(const Json&, int tag)
{
    if (isStrayStep(tag))
        return;
    // As in stopWith(): a failed step ends the held send; a failed application has ended it already.
    m_application.finish();
    m_activity->stop();
    // The request layer tells of a failed plain request itself; a failed PUT it leaves to the caller.
    if (tag == OssService::putTag)
        ToastChannel::show(BaseService::networkFailureToast);
}

void ApplyInfoViewController::stopWith(const std::string& toast)
{
    // A failed step before the application ends the send held here; the application's own answer
    // has ended it already.
    m_application.finish();
    m_activity->stop();
    ToastChannel::show(toast);
}

void ApplyInfoViewController::applied()
{
    m_activity->stop();
    backBtn()->removeFromSuperview();
    backBtn()->setHidden(true);
    auto app = AppDelegate::shared();
    // Taken before any pop, so the pointer stays usable while this screen is being removed from
    // the stack.
    auto navigation = navigationController();
    if (app && navigation && navigation == app->Nav1()) {
        // Right after a registration: the search lies on the login navigation and the tab bar is still to be built.
        app->loginDone("");
    } else {
        // The ordinary case: the whole joining flow is popped and the first tab shown, with its
        // bar made visible again.
        if (navigation)
            navigation->popToRootViewController(true);
        if (auto tabs = app ? app->tabBarController() : tabBarController()) {
            tabs->setSelectedIndex(0);
            tabs->tabBar()->setHidden(false);
        }
    }
    ToastChannel::show(formAppliedToast);
}

}
