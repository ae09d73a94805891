/*
 * Releases a phone number from its account after an SMS code, then opens registration with that
 * same number. The code button leads through VerificationCode to BindAccountService, and the
 * answer returns to dataComplete() under the code tag. The next button checks the typed code and
 * sends the unbinding through the ledger, keyed by the number; its answer arrives under another
 * tag and, on success, replaces this screen. The number given at creation serves every step, so
 * the code, the ledger key and the registration all concern the same phone.
 */
#include "account/codes/UnBindPhoneViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/BindAccountService.h"
#include "account/codes/VerificationCode.h"
#include "account/login/RegisterInfo.h"
#include "account/login/RegisterLoginViewController.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/shell/AppDelegate.h"
#include "core/StringUtil.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {
constexpr const char* unbindPhonePage = "解绑手机";
}

std::shared_ptr<UnBindPhoneViewController> UnBindPhoneViewController::create(const std::string& phoneNumber)
{
    return std::make_shared<UnBindPhoneViewController>(phoneNumber);
}

UnBindPhoneViewController::UnBindPhoneViewController(std::string phoneNumber)
    : AnalyticsPageScreen(unbindPhonePage)
    , m_phone(std::move(phoneNumber))
{
}

UnBindPhoneViewController::~UnBindPhoneViewController() = default;

void UnBindPhoneViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

void UnBindPhoneViewController::initUiView()
{
    titleLabel()->setText("解除手机绑定");
    auto self = std::static_pointer_cast<UnBindPhoneViewController>(shared_from_this());
    m_bindAccountService = std::make_shared<BindAccountService>(self);
    // Held weakly so that the callback inside m_code does not prolong the service's life; a
    // request after the service is gone does nothing.
    std::weak_ptr<BindAccountService> service = m_bindAccountService;
    m_code = std::make_shared<VerificationCode>(CodeRule::unbindPhone, [service](const std::string& phone, const std::string& code) {
        if (auto s = service.lock())
            s->getUnBindPhoneAuthCode(AccountRequest::deviceDigest(), phone, code);
    });
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    double y = 15;
    auto row = std::make_shared<View>(Rect { 0, y, W, CodeForm::rowHeight });
    row->setBackgroundColor(Color::whiteColor());
    view()->addSubview(row);
    // A label and not a field: the number cannot be edited here, so the code request and the
    // unbinding cannot drift apart.
    textPhone = CodeForm::label(*row, { CodeForm::margin, 0, W - 2 * CodeForm::margin, CodeForm::rowHeight }, m_phone, 15);
    y += CodeForm::rowHeight + 1;
    textCode = CodeForm::field(*view(), { 0, y, W - 120, CodeForm::rowHeight }, "请输入验证码");
    textCode->setKeyboardType(KeyboardType::NumberPad);
    std::tie(btnCode, labelCode) = CodeForm::codeButton(*view(), { W - 115, y + 5, 105, CodeForm::rowHeight - 10 });
    btnCode->addTarget(this, &UnBindPhoneViewController::btnCodeClickAction, ControlEvent::TouchUpInside);
    y += CodeForm::rowHeight + 25;
    btnNext = CodeForm::submitButton(*view(), { 20, y, W - 40, 44 }, "下一步");
    btnNext->addTarget(this, &UnBindPhoneViewController::btnNextClickAction, ControlEvent::TouchUpInside);
    y += 44 + 15;
    labelTip = CodeForm::label(*view(), { 20, y, W - 40, 80 },
        "解除绑定后，该手机号将不再用于原账号的登录和找回密码；原账号仍可用账号名登录。解除后您可以用这个手机号注册新账号。", 13);
    CodeForm::spaceLines(*labelTip);
    // Needs the button and label made above, just as the watch below needs btnNext.
    m_code->attach(btnCode, labelCode, self);
    CodeForm::tapEndsEditing(view());
    m_sendBusy.watch(btnNext, std::weak_ptr<UnBindPhoneViewController>(self), &UnBindPhoneViewController::isUnbinding);
}

// The key contains the number, so it is the unbinding of this phone that turns the next button
// off; it must match the key used in doUnBind().
bool UnBindPhoneViewController::isUnbinding() const { return SendLedger::shared().isBusy(BindAccountService::unbindPhoneKey(m_phone)); }



void UnBindPhoneViewController::btnCodeClickAction()
{
    // The length test runs first, so a ten-digit number is turned away before validateMobile() is
    // asked. Both tests must pass before a code is requested.
    if (utf16Length(m_phone) < 11 || !StringUtil::validateMobile(m_phone)) {
        ToastChannel::show(localText("kVorloToastStringInvalideAccountMobile"));
        return;
    }
    m_code->request(m_phone);
}

// refusesCode() is given the prompt to use for the code check; when it returns true, nothing is
// sent.
void UnBindPhoneViewController::btnNextClickAction()
{
    if (!CodeForm::refusesCode(*m_code, textCode->text(), "请输入验证码"))
        doUnBind();
}

void UnBindPhoneViewController::doUnBind()
{
    // Captured by reference in the send lambda, which therefore has to run before this method
    // returns.
    const std::string typed = textCode->text();
    LedgerSendDelegate::send<BindAccountService>(BindAccountService::unbindPhoneKey(m_phone),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<UnBindPhoneViewController>(shared_from_this())),
        [&](BindAccountService& service) { service.unBindPhone(AccountRequest::deviceDigest(), m_phone, typed); });
}

void UnBindPhoneViewController::dataComplete(const Json& result, int tag)
{
    if (tag == BindAccountService::unbindCodeTag) {
        m_code->answered(result);
        return;
    }
    // Answers under other tags are ignored; without this test they would be taken for the result
    // of the unbinding.
    if (tag != BindAccountService::unbindPhoneTag)
        return;
    if (!LoginAnswer::succeeded(result)) {
        // Lets m_code know that the server turned the change down; the screen stays open so the
        // user can try again.
        m_code->changeFailed();
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    ToastChannel::show("手机解绑成功");
    // Hands the freed number to the registration screen, marked phoneAfterUnbind so that screen
    // can tell this way in from others.
    auto info = std::make_shared<RegisterInfo>();
    info->phoneNumber = m_phone;
    info->registerType = RegisterInfo::phoneAfterUnbind;
    auto app = AppDelegate::shared();
    // The swap happens in the app's Nav1 and not in this screen's navigationController(); without
    // an AppDelegate, replace() is given a null navigation.
    CodeForm::replace(shared_from_this(), app ? app->Nav1() : nullptr, RegisterLoginViewController::create(info));
}

// Only a failed code request is reported to m_code. After a failed unbinding the toast is all that
// happens, and the screen stays as it was.
void UnBindPhoneViewController::dataFailed(const Json&, int tag)
{
    if (tag == BindAccountService::unbindCodeTag) {
        m_code->failed();
        return;
    }
    ToastChannel::show(networkFailedToast);
}

}
