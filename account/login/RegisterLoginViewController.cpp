/*
 * Shows one registration form for two cases, a new phone number or a social account, and logs the
 * user in with the answer. Which case applies is decided once, in the constructor, and then steers
 * the ledger key, the request and its progress text. A tap on the button checks the two fields,
 * stores them in the shared RegisterInfo and sends it through the send ledger. The answer comes
 * back to dataComplete, where its tag picks the login steps to run. Field watchers, the button's
 * busy state and the ledger all hold the screen weakly, so a pending request does not keep it
 * alive.
 */
#include "core/shell/ToastChannel.h"
#include "account/login/RegisterLoginViewController.h"

#include "account/login/LoginTool.h"
#include "account/AccountText.h"
#include "account/LoginAnswer.h"
#include "account/RegisterService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/DeviceIdTool.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// Serves as both the title and the analytics page name; the begin and end calls must pass the same
// text to pair up.
constexpr const char* registerPageName = "注册登录";
constexpr const char* agreementName = "Vorlo网服务协议";

using LoginAnswer::succeeded;

std::shared_ptr<TextField> makeRegisterField(const Rect& frame, const std::string& placeholder)
{
    auto field = std::make_shared<TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(Font::systemFont(15));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    return field;
}

}

std::shared_ptr<RegisterLoginViewController> RegisterLoginViewController::create(std::shared_ptr<RegisterInfo> info)
{
    return std::make_shared<RegisterLoginViewController>(std::move(info));
}

// A null info is replaced by an empty one, so the other methods dereference m_registerInfo without
// a test. The phone case is fixed here by a filled phoneNumber, not by registerType; a number set
// later would not switch the form over.
RegisterLoginViewController::RegisterLoginViewController(std::shared_ptr<RegisterInfo> info)
    : m_registerInfo(info ? std::move(info) : std::make_shared<RegisterInfo>())
{
    m_isRegisterByPhone = !StringUtil::checkIfNull(m_registerInfo->phoneNumber);
}

RegisterLoginViewController::~RegisterLoginViewController() = default;

void RegisterLoginViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(registerPageName);
    buildForm();

    auto self = std::static_pointer_cast<RegisterLoginViewController>(shared_from_this());
    std::weak_ptr<RegisterLoginViewController> weak = self;
    // Each observer is bound to one field through field.get(), so typing in other text fields does
    // not reach it. Both captures are weak: the screen owns the field and keeps the returned
    // watch, and a strong capture would tie them into a cycle.
    auto watch = [weak](const std::shared_ptr<TextField>& field) {
        std::weak_ptr<TextField> weakField = field;
        return NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification, [weak, weakField](const Notification&) {
            auto screen = weak.lock();
            auto changed = weakField.lock();
            if (screen && changed)
                screen->textDidChange(*changed);
        }, field.get());
    };
    m_nickNameWatch = watch(m_textNickName);
    m_passwordWatch = watch(m_textPassword);

    // The view holds the recognizer and the recognizer holds this closure, so a strong pointer to
    // the view would keep it alive for good.
    std::weak_ptr<View> root = view();
    m_backgroundTap = std::make_shared<TapGestureRecognizer>([root](GestureRecognizer&) {
        if (auto content = root.lock())
            content->endEditing(true);
    });
    view()->addGestureRecognizer(m_backgroundTap);

    m_sendBusy.watch(m_btnNext, weak, &RegisterLoginViewController::isRegistering);
    // The picture is loaded only together with a known nickname; otherwise the placeholder from
    // buildForm stays. The prefilled name remains editable and goes through checkForm like a typed
    // one.
    if (!StringUtil::checkIfNull(m_registerInfo->nickName)) {
        m_textNickName->setText(m_registerInfo->nickName);
        m_userLogo->setImageWithURL(m_registerInfo->logoUrl, Image::imageNamed("user-logo"));
    }
}

void RegisterLoginViewController::buildForm()
{
    double width = Screen::main().size().width;
    view()->setBackgroundColor(UITool::mainGrayColor());

    m_userLogo = std::make_shared<ImageView>(Image::imageNamed("user-logo"));
    // Half the 80-point side is taken off the middle to centre the picture: on a 320-point screen
    // x is 120. The radius of 40 with clipping turns the square into a circle.
    m_userLogo->setFrame({ width / 2 - 40, 84, 80, 80 });
    m_userLogo->layer()->setCornerRadius(40);
    m_userLogo->setClipsToBounds(true);
    m_userLogo->layer()->setBorderWidth(0.5);
    m_userLogo->layer()->setBorderColor(Color::rgb(211, 211, 211));
    view()->addSubview(m_userLogo);

    m_textNickName = makeRegisterField({ 20, 190, width - 40, 44 }, "请输入昵称（1-10位）");
    view()->addSubview(m_textNickName);
    m_textPassword = makeRegisterField({ 20, 244, width - 40, 44 }, "请设置登录密码（6-16位）");
    m_textPassword->setSecureTextEntry(true);
    view()->addSubview(m_textPassword);

    m_btnNext = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 318, width - 40, 44 });
    m_btnNext->setTitle("注册并登录", ControlState::Normal);
    m_btnNext->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_btnNext->setBackgroundColor(UITool::mainBlueColor());
    m_btnNext->layer()->setCornerRadius(23);
    m_btnNext->addTarget(this, &RegisterLoginViewController::btnNextClickAction, ControlEvent::TouchUpInside);
    view()->addSubview(m_btnNext);

    std::string prefix = "注册即表示您同意";
    TextAttributes plain;
    plain.font = Font::systemFont(13);
    plain.foregroundColor = Color::rgb(120, 120, 120);
    TextAttributes coloured = plain;
    coloured.foregroundColor = UITool::mainBlueColor();
    AttributedString tip(prefix, plain);
    tip.append(AttributedString(agreementName, coloured));
    m_labelProtocalTip = std::make_shared<Label>(Rect { 20, 376, width - 40, 20 });
    m_labelProtocalTip->setAttributedText(tip);
    m_labelProtocalTip->setTextAlignment(TextAlignment::Center);
    view()->addSubview(m_labelProtocalTip);
    // The button has no title and takes the label's frame, so the label must have its frame first.
    // Added after the label, it lies on top and makes the whole line tappable, not just the
    // coloured name.
    m_btnProtocal = std::make_shared<Button>(ButtonType::Custom, m_labelProtocalTip->frame());
    m_btnProtocal->addTarget(this, &RegisterLoginViewController::btnProtocalClickAction, ControlEvent::TouchUpInside);
    view()->addSubview(m_btnProtocal);
}

void RegisterLoginViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(registerPageName);
}

void RegisterLoginViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(registerPageName);
}

// Lengths are counted in UTF-16 units, so an emoji outside the basic plane uses two. With the
// limit of 10 named in the toast, a pasted 12-letter name keeps its first 10. The cut text is
// exactly at the limit, so a further change notice for it would fail the test and end there.
void RegisterLoginViewController::textDidChange(TextField& field)
{
    if (&field == m_textNickName.get() && utf16Length(field.text()) > nickNameLimit) {
        field.setText(utf16Prefix(field.text(), nickNameLimit));
        ToastChannel::show("昵称最多支持10个字符");
    } else if (&field == m_textPassword.get() && utf16Length(field.text()) > passwordLimit) {
        field.setText(utf16Prefix(field.text(), passwordLimit));
        ToastChannel::show("密码最多16位");
    }
}

// Returns the text to show, or an empty string when the form may be sent. The first failing test
// wins: missing values, then the nickname, then the password. A password of 5 units stops at the
// length test, while one of 6 goes on to the character test.
std::string RegisterLoginViewController::checkForm(const std::string& nickName, const std::string& password)
{
    if (StringUtil::checkIfNull(nickName) || StringUtil::checkIfNull(password))
        return "您填写完整的注册信息";
    if (utf16Length(nickName) > nickNameLimit || !StringUtil::validateNickname(nickName))
        return "昵称支持1-10位汉字、英文、数字";
    if (utf16Length(password) <= 5)
        return "请输入6-16位密码";
    if (!StringUtil::validatePassword(password))
        return "密码支持6-16位大写、小写英文和数字";
    return {};
}

void RegisterLoginViewController::btnNextClickAction()
{
    std::string nickName = m_textNickName->text();
    std::string password = m_textPassword->text();
    std::string refusal = checkForm(nickName, password);
    if (!refusal.empty()) {
        ToastChannel::show(refusal);
        return;
    }
    // Written only after the check passes, so a refused form leaves the shared RegisterInfo as it
    // was. doRegister and the later login step read the values from there, not from the fields.
    m_registerInfo->nickName = nickName;
    m_registerInfo->password = password;
    doRegister();
}

// Identifies the registration by phone number, or by account and type. Nickname and password are
// left out, so editing them does not change the key. Sending and the busy test must both use this
// key, or the button would follow a different send.
std::string RegisterLoginViewController::sendKey() const
{
    const RegisterInfo& info = *m_registerInfo;
    return m_isRegisterByPhone ? RegisterService::phoneRegisterKey(info.phoneNumber)
                               : RegisterService::thirdRegisterKey(info.account, info.registerType);
}

bool RegisterLoginViewController::isRegistering() const { return SendLedger::shared().isBusy(sendKey()); }

void RegisterLoginViewController::doRegister()
{
    // The box is made on the first send and reused for later ones. Its frame starts 64 points
    // down, leaving the top strip uncovered.
    if (!m_progress) {
        Size screen = Screen::main().size();
        m_progress = ActivityView::initWithShow(false);
        m_progress->setFrame({ 0, 64, screen.width, screen.height });
    }
    const RegisterInfo& info = *m_registerInfo;
    // The box comes down when the answer comes, whether or not this screen is still there.
    const bool sent = LedgerSendDelegate::send<RegisterService>(sendKey(),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<RegisterLoginViewController>(shared_from_this())),
        [&](RegisterService& service) {
            if (m_isRegisterByPhone)
                service.phoneRegister(DeviceIdTool::UDID16(), info.phoneNumber, info.nickName, info.password);
            else
                service.thirdUserRegister(info.account, info.registerType, info.nickName, info.logoUrl, info.password);
        },
        [box = m_progress](const Json*) { box->stop(); });
    // Without a send there is no new answer to wait for, so the box is not started and one already
    // showing is left alone.
    if (!sent)
        return;
    m_progress->start(m_isRegisterByPhone ? "正在注册" : "正在登录");
}

// The agreement screen is made by name; if none is made, or there is no navigation controller, the
// tap does nothing.
void RegisterLoginViewController::btnProtocalClickAction()
{
    auto screen = AppSeams::shared().screens.make("VorloProtocalViewController", ScreenArgs(Json { { "tag", false } }));
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void RegisterLoginViewController::dataComplete(const Json& result, int tag)
{
    if (tag != RegisterService::thirdUserTag && tag != RegisterService::phoneRegisterTag)
        return;
    // Refusals are handled before the test for a left screen, so the user still gets the reason
    // after moving on.
    if (!succeeded(result)) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    // Signing in goes on to the next screen: a screen that has been left signs nobody in.
    if (ScreenScope::isLeft())
        return;
    // A social registration ends with loginDone and must return here, or it would run on into the
    // phone steps and log in a second time as a mobile login.
    if (tag == RegisterService::thirdUserTag) {
        LoginTool::doAfterLoginSucess(result, LoginTool::socialLogin);
        if (auto app = AppDelegate::shared())
            app->loginDone("");
        return;
    }
    // The password is handed over first, so it is already in place while doAfterLoginSucess runs.
    LoginTool::setPendingPassword(m_registerInfo->password);
    LoginTool::doAfterLoginSucess(result, LoginTool::mobileLogin);
    // Only type 3, a phone registration after unbinding, continues to the school screen from here;
    // with any other type this method pushes nothing.
    if (m_registerInfo->registerType == RegisterInfo::phoneAfterUnbind) {
        auto school = AppSeams::shared().screens.make("AddSchoolViewController", ScreenArgs(Json { { "flag", true } }));
        if (school && navigationController())
            navigationController()->pushViewController(school, true);
    }
}

// The error and tag are ignored and one network message covers both requests. The fields and the
// stored info keep their values, so the user can tap again without retyping.
void RegisterLoginViewController::dataFailed(const Json&, int)
{
    ToastChannel::show("数据获取失败，请检查网络连接");
}

}
