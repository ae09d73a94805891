/*
 * Lays out the registration form and carries it from the code request to a signed-in account.
 * VerificationCode keeps the number a code was asked for, and phone() hands that number, not the
 * text field, to the busy check, the ledger key and the registration. The register button runs its
 * checks in a fixed order and sends through the ledger once they have passed. Answers return
 * through dataComplete and dataFailed, told apart by request tag, while the busy box is stopped by
 * the callback given to the send. viewDidLoad creates the service, the code object and the fields,
 * so it has to run before the actions.
 */
#include "account/codes/AccountRegisterViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/VerificationCode.h"
#include "account/login/LoginTool.h"
#include "account/LoginAnswer.h"
#include "account/RegisterService.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/stores/DeviceIdTool.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/StringUtil.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// Page name handed to AnalyticsPageScreen; the title the user sees is set separately in
// viewDidLoad.
constexpr const char* phoneRegisterPage = "手机号注册";
constexpr const char* registerAgreement = "Vorlo网服务协议";
constexpr const char* findPasswordLink = "[找回密码]";
constexpr const char* unbindPhoneLink = "[解除手机绑定]";

// The tip with its two links in the main red.
AttributedString registerTipText()
{
    TextAttributes plain;
    plain.font = Font::systemFont(13);
    plain.foregroundColor = Color::rgb(140, 140, 140);
    // Copied from plain, so links and text share the font and differ in colour alone.
    TextAttributes link = plain;
    link.foregroundColor = Color::rgb(250, 80, 116);
    AttributedString tip("提示：如果手机号已注册过账号，您可以", plain);
    tip.append(findPasswordLink, link);
    tip.append("，或者", plain);
    tip.append(unbindPhoneLink, link);
    tip.append("后重新注册。", plain);
    return tip;
}

}

std::shared_ptr<AccountRegisterViewController> AccountRegisterViewController::create()
{
    return std::make_shared<AccountRegisterViewController>();
}

AccountRegisterViewController::AccountRegisterViewController()
    : AnalyticsPageScreen(phoneRegisterPage)
{
}

AccountRegisterViewController::~AccountRegisterViewController() = default;

// Reads through m_code, which viewDidLoad creates, so neither this nor isThreadRunning may be
// called before the view has loaded.
const std::string& AccountRegisterViewController::phone() const { return m_code->address(); }

// The order matters: the service exists before the code object whose callback uses it, and
// buildLayout runs before attach, the delegates, the text watches and the busy watch, because it
// creates the controls they are given.
void AccountRegisterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText("账号注册");
    // shared_from_this needs a shared_ptr owner, which create() provides; it could not be called
    // from the constructor.
    auto self = std::static_pointer_cast<AccountRegisterViewController>(shared_from_this());
    m_registerService = std::make_shared<RegisterService>(self);
    // Held weakly by the callback, so a code request made after the service is gone sends nothing.
    std::weak_ptr<RegisterService> service = m_registerService;
    m_code = std::make_shared<VerificationCode>(CodeRule::registration, [service](const std::string& phone, const std::string& code) {
        if (auto s = service.lock())
            s->getRegisterCode(AccountRequest::deviceDigest(), phone, code);
    });
    buildLayout();
    m_code->attach(btnCode, labelCode, self);
    for (auto* field : { &textPhone, &textCode })
        (*field)->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    // The nickname and password fields get no delegate here, so their limits of 10 and 16 are
    // applied by cutting the text after it has changed, not by refusing the keystroke.
    m_nickNameWatch = CodeForm::watchText(textNickName, [](TextField& field) { CodeForm::cutToLimit(field, 10, "昵称最多支持10个字符"); });
    m_passwordWatch = CodeForm::watchText(textPassword, [](TextField& field) { CodeForm::cutToLimit(field, 16, "密码最多16位"); });
    CodeForm::tapEndsEditing(view());
    Size screen = Screen::main().size();
    m_progress = ActivityView::initWithShow(false);
    m_progress->setFrame({ 0, 64, screen.width, screen.height });
    m_sendBusy.watch(btnRegister, std::weak_ptr<AccountRegisterViewController>(self), &AccountRegisterViewController::isThreadRunning);
}

// The key is built from the number the code was requested for. Editing the phone field therefore
// does not change the answer; requesting a code for another number does.
bool AccountRegisterViewController::isThreadRunning() const
{
    return SendLedger::shared().isBusy(RegisterService::phoneRegisterKey(phone()));
}

void AccountRegisterViewController::buildLayout()
{
    double W = Screen::main().size().width;
    double H = Screen::main().size().height;
    CodeForm::paintBackground(*view());
    scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, H - 64 });
    view()->addSubview(scrollView);
    View& root = *scrollView;
    // Running top edge of the next row. Each step adds the row's height and a gap: 1 between rows
    // of a group, 15 or 25 between groups.
    double y = 15;
    textPhone = CodeForm::field(root, { 0, y, W, CodeForm::rowHeight }, "请输入手机号");
    textPhone->setTag(phoneTag);
    textPhone->setKeyboardType(KeyboardType::NumberPad);
    y += CodeForm::rowHeight + 1;
    textCode = CodeForm::field(root, { 0, y, W - 120, CodeForm::rowHeight }, "请输入验证码");
    textCode->setTag(codeTag);
    textCode->setKeyboardType(KeyboardType::NumberPad);
    // On a 375 wide screen the code field ends at 255 and the button runs from 260 to 365; the 5
    // above and the 10 off the height centre it in the row.
    std::tie(btnCode, labelCode) = CodeForm::codeButton(root, { W - 115, y + 5, 105, CodeForm::rowHeight - 10 });
    btnCode->addTarget(this, &AccountRegisterViewController::btnCodeClickAction, ControlEvent::TouchUpInside);
    y += CodeForm::rowHeight + 15;
    textNickName = CodeForm::field(root, { 0, y, W, CodeForm::rowHeight }, "请输入昵称（1-10位）");
    y += CodeForm::rowHeight + 1;
    textPassword = CodeForm::field(root, { 0, y, W, CodeForm::rowHeight }, "请设置登录密码（6-16位）", true);
    y += CodeForm::rowHeight + 25;
    btnRegister = CodeForm::submitButton(root, { 20, y, W - 40, 44 }, "注册");
    btnRegister->addTarget(this, &AccountRegisterViewController::btnRegisterClickAction, ControlEvent::TouchUpInside);
    y += 44 + 12;

    TextAttributes plain;
    plain.font = Font::systemFont(13);
    plain.foregroundColor = Color::rgb(120, 120, 120);
    TextAttributes coloured = plain;
    coloured.foregroundColor = UITool::mainBlueColor();
    AttributedString agreement("注册即表示您同意", plain);
    agreement.append(registerAgreement, coloured);
    labelProtocal = CodeForm::label(root, { 20, y, W - 40, 20 }, "");
    labelProtocal->setAttributedText(agreement);
    labelProtocal->setTextAlignment(TextAlignment::Center);
    // A clear button with the label's own frame, added after it so that it lies on top: the whole
    // line takes the tap, not just the coloured name.
    btnProtocal = std::make_shared<Button>(ButtonType::Custom, labelProtocal->frame());
    btnProtocal->addTarget(this, &AccountRegisterViewController::btnProtocalClickAction, ControlEvent::TouchUpInside);
    root.addSubview(btnProtocal);
    y += 20 + 20;

    labelRegisterTip = CodeForm::label(root, { 20, y, W - 40, 60 }, "");
    labelRegisterTip->setAttributedText(registerTipText());
    CodeForm::spaceLines(*labelRegisterTip);
    // The links of the tip take the taps: clear buttons over its two lines.
    findPwdButton = std::make_shared<Button>(ButtonType::Custom, Rect { 20, y, (W - 40) / 2, 26 });
    findPwdButton->addTarget(this, &AccountRegisterViewController::btnFindPasswordClickAction, ControlEvent::TouchUpInside);
    root.addSubview(findPwdButton);
    // Starts on the tip's second line; placeTipLinks moves it up beside the first button on
    // screens at least 375 wide.
    unBindButton = std::make_shared<Button>(ButtonType::Custom, Rect { 20, y + 26, (W - 40) / 2, 26 });
    unBindButton->addTarget(this, &AccountRegisterViewController::btnUnbindPhoneClickAction, ControlEvent::TouchUpInside);
    root.addSubview(unBindButton);
    // Needs both buttons, since it places the second from the frame of the first.
    placeTipLinks();
    scrollView->setContentSize({ W, labelRegisterTip->frame().maxY() + 50 });
}

// Puts the unbind button on the same line as the find-password button when the screen is wide
// enough. At 320 it returns early and the button stays on the second line. At 375 the first button
// ends at 187.5, so this one starts at 199.5 and is 50 wide; at 414 it starts at 219 and is 90
// wide.
void AccountRegisterViewController::placeTipLinks()
{
    double W = Screen::main().size().width;
    if (W < 375)
        return;
    Rect find = findPwdButton->frame();
    double width = W > 375 ? 90 : 50;
    unBindButton->setFrame({ find.maxX() + 12, find.origin.y, width, find.size.height });
    unBindButton->setHidden(false);
}



// Just the phone and code fields have this screen as delegate, so a tag other than phoneTag means
// the code field.
bool AccountRegisterViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    return !CodeForm::refusesPhoneOrCode(field, field.tag() == phoneTag, replacement);
}

void AccountRegisterViewController::btnCodeClickAction()
{
    std::string number = textPhone->text();
    if (utf16Length(number) < 11 || !StringUtil::validateMobile(number)) {
        ToastChannel::show(localText("kVorloToastStringInvalideAccountMobile"));
        return;
    }
    m_code->request(number);
    // The busy state is looked up by phone(), which the request may just have changed, so the
    // register button is redrawn for the new number.
    m_sendBusy.redraw();
}

// The first check that fails shows its toast and ends the attempt, so the user sees one message at
// a time and nothing is sent. The closure given to the send borrows the local strings by
// reference, so it has to run before this method returns.
void AccountRegisterViewController::btnRegisterClickAction()
{
    std::string nickName = textNickName->text();
    std::string typed = textCode->text();
    std::string password = textPassword->text();
    // phone() is not a field's text but the number a code was requested for, so it is checked
    // beside the three typed values.
    if (StringUtil::checkIfNull(nickName) || StringUtil::checkIfNull(typed) || StringUtil::checkIfNull(phone())
        || StringUtil::checkIfNull(password)) {
        ToastChannel::show("您填写完整的注册信息");
        return;
    }
    if (!StringUtil::validateNickname(nickName)) {
        ToastChannel::show("昵称支持1-10位汉字、英文、数字");
        return;
    }
    if (!StringUtil::validateMobile(textPhone->text())) {
        ToastChannel::show("请输入有效的手机号");
        return;
    }
    if (auto refusal = m_code->refusal(typed)) {
        ToastChannel::show(*refusal);
        return;
    }
    // The number was edited after its code was requested. The registration goes out for phone(),
    // so going on would register the earlier number; the alert asks first, and
    // clickedButtonAtIndex takes the answer.
    if (textPhone->text() != phone()) {
        auto alert = std::make_shared<AlertView>("温馨提示", "您修改了手机号，需要重新验证吗？",
            std::static_pointer_cast<AlertViewDelegate>(std::static_pointer_cast<AccountRegisterViewController>(shared_from_this())),
            "取消", std::vector<std::string> { "重新验证" });
        alert->show();
        return;
    }
    // Five characters are refused and six pass. The upper limit of 16 is kept by the watch on the
    // field, and the next check looks at the password itself.
    if (utf16Length(password) <= 5) {
        ToastChannel::show("请输入6-16位密码");
        return;
    }
    if (!StringUtil::validatePassword(password)) {
        ToastChannel::show("密码支持6-16位大写、小写英文和数字");
        return;
    }
    // The box comes down when the answer comes, whether or not this screen is still there.
    const bool sent = LedgerSendDelegate::send<RegisterService>(RegisterService::phoneRegisterKey(phone()),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<AccountRegisterViewController>(shared_from_this())),
        [&](RegisterService& service) { service.phoneRegister(DeviceIdTool::UDID16(), phone(), nickName, password, typed); },
        [box = m_progress](const Json*) { box->stop(); });
    if (!sent)
        return;
    // Kept from the text that was sent, so later edits to the field cannot alter what is handed to
    // the sign-in. An attempt that was not sent leaves the earlier value and does not show the
    // box.
    m_password = password;
    m_progress->start("正在注册");
}

// Cancel leaves the form as it is. The other button drops the typed code and expires the old one,
// because the edited number needs a code of its own; the user still has to press the code button.
void AccountRegisterViewController::clickedButtonAtIndex(AlertView& alert, int buttonIndex)
{
    if (buttonIndex == alert.cancelButtonIndex())
        return;
    textCode->setText("");
    m_code->expireNow();
}

void AccountRegisterViewController::btnProtocalClickAction()
{
    CodeForm::push(navigationController(), "VorloProtocalViewController", Json { { "tag", false } }, true);
}

// Passes on whatever the phone field holds, even nothing, whereas the unbind link insists on a
// valid number before it opens its screen.
void AccountRegisterViewController::btnFindPasswordClickAction()
{
    CodeForm::push(navigationController(), "FindPasswordViewController", Json { { "account", textPhone->text() } }, true);
}

void AccountRegisterViewController::btnUnbindPhoneClickAction()
{
    std::string number = textPhone->text();
    if (number.empty() || !StringUtil::validateMobile(number)) {
        ToastChannel::show("请输入有效的手机号");
        return;
    }
    CodeForm::push(navigationController(), "UnBindPhoneViewController", Json { { "phoneNumber", number } }, true);
}

void AccountRegisterViewController::dataComplete(const Json& result, int tag)
{
    // This is the service's request tag, qualified because the screen's own codeTag is 2 and marks
    // a text field.
    if (tag == RegisterService::codeTag) {
        m_code->answered(result);
        return;
    }
    if (tag != RegisterService::phoneRegisterTag)
        return;
    if (!LoginAnswer::succeeded(result)) {
        // A refused registration is reported to the code object as well as the user, since the
        // code was used in the attempt.
        m_code->changeFailed();
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    // Signing in goes on to the next screen: a screen that has been left signs nobody in.
    if (ScreenScope::isLeft())
        return;
    // Set before the sign-in step so that it is in place when that step runs; the screen's own
    // copy is then cleared.
    LoginTool::setPendingPassword(m_password);
    m_password.clear();
    LoginTool::doAfterLoginSucess(result, LoginTool::mobileLogin);
    ToastChannel::show("注册成功");
    if (auto app = AppDelegate::shared())
        app->flags().isMainNeedRefresh = true;
    // The true flag tells the school search that the user comes from registration.
    CodeForm::push(navigationController(), "AddSchoolViewController", Json { { "flag", true } }, true);
}

void AccountRegisterViewController::dataFailed(const Json&, int tag)
{
    // A failed code request is left to the code object, and the general toast below is skipped.
    if (tag == RegisterService::codeTag) {
        m_code->failed();
        return;
    }
    ToastChannel::show(networkFailedToast);
}

}
