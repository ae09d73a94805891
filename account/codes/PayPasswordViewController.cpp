/*
 * Drives the set and change forms from one base class, which asks the subclass for its checks, its
 * request and its last step. A confirm runs refusal(), then send() on a service that
 * LedgerSendDelegate supplies; the answer comes back to dataComplete(), which ends in finish().
 * The SMS code takes a separate path, from VerificationCode through m_passwordService and back by
 * its own tag. The busy state is not kept in the screen but read from the send ledger, under the
 * same key the confirm uses. The forget screen stands apart and shows fixed text.
 */
#include "account/codes/PayPasswordViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/PayPasswordService.h"
#include "account/codes/VerificationCode.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/AppSeams.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr double payFormLift = 60;

// Counts UTF-16 units, not bytes, so six digits give 6, and a character outside the basic plane
// counts as two.
bool hasSixCharacters(const std::string& text) { return utf16Length(text) == PayPasswordForm::length; }

// Without a navigation controller this does nothing.
void popPayScreen(ViewController& screen)
{
    if (auto navigation = screen.navigationController())
        navigation->popViewController(true);
}

}

// The rule is kept by reference and must outlive the screen; both subclasses pass a member of
// CodeRule, not a temporary.
PayPasswordForm::PayPasswordForm(const CodeRule& rule, std::string codeType, std::string pageName, bool asksCurrent)
    : AnalyticsPageScreen(std::move(pageName))
    , m_rule(rule)
    , m_codeType(std::move(codeType))
    , m_asksCurrent(asksCurrent)
{
}

PayPasswordForm::~PayPasswordForm() = default;

void PayPasswordForm::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(localText("kVorloTitleStringPayPassword"));
    // shared_from_this() needs a shared_ptr that already owns the screen, so this setup cannot
    // move into the constructor.
    auto self = std::static_pointer_cast<PayPasswordForm>(shared_from_this());
    m_passwordService = std::make_shared<PayPasswordService>(self);
    // The callback stored in m_code holds the service weakly, so it does not keep the service
    // alive; once the service is gone, a code request is dropped silently.
    std::weak_ptr<PayPasswordService> service = m_passwordService;
    m_code = std::make_shared<VerificationCode>(m_rule, [service, type = m_codeType](const std::string& mobile, const std::string& code) {
        if (auto s = service.lock())
            s->getAuthCode(AccountRequest::deviceDigest(), UserInfo::sharedUserInfo()->account, mobile, "", code, type);
    });
    buildLayout();
    // attach() here and watch() below take controls that buildLayout() creates, so both must come
    // after it.
    m_code->attach(getCodeButton, getCodeLabel, self);
    CodeForm::tapEndsEditing(view());
    // The resting frame, taken before any field is edited; lifting and restoring the view both
    // start from it.
    m_oldFrame = view()->frame();
    m_sendBusy.watch(submitButton, std::weak_ptr<PayPasswordForm>(self), &PayPasswordForm::isSaving);
}

bool PayPasswordForm::isSaving() const { return SendLedger::shared().isBusy(PayPasswordService::payPasswordKey()); }

void PayPasswordForm::buildLayout()
{
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    double y = 10;
    phoneNumber = CodeForm::label(*view(), { CodeForm::margin, y, W - 2 * CodeForm::margin, 30 },
        format("您的手机号 %@", UserInfo::sharedUserInfo()->phoneNumberForShow));
    y += 35;
    codeTextField = CodeForm::field(*view(), { 0, y, W - 120, CodeForm::rowHeight }, "请输入验证码");
    std::tie(getCodeButton, getCodeLabel) = CodeForm::codeButton(*view(), { W - 115, y + 5, 105, CodeForm::rowHeight - 10 });
    getCodeButton->addTarget(this, &PayPasswordForm::getCodeClickAction, ControlEvent::TouchUpInside);
    y += CodeForm::rowHeight + 15;
    // Pairs each password member with its placeholder, in screen order, so one loop can create two
    // fields on the set screen and three on the change screen.
    std::vector<std::pair<std::shared_ptr<TextField>*, const char*>> passwords;
    if (m_asksCurrent)
        passwords.push_back({ &curPasswordTextField, "请输入当前支付密码" });
    passwords.push_back({ &passwordTextField, m_asksCurrent ? "请输入新的6位支付密码" : "请输入6位支付密码" });
    passwords.push_back({ &passwordAgainTextField, "请再次输入支付密码" });
    // Tags count up from 1 in screen order. Set: new 1, repeat 2. Change: current 1, new 2, repeat
    // 3. With lowerFieldTag() at 2, the set screen lifts for the repeat, the change screen for the
    // new password and the repeat. Adding or reordering a field shifts this.
    int tag = 1;
    for (auto& [field, placeholder] : passwords) {
        *field = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, placeholder, true);
        (*field)->setTag(tag++);
        (*field)->setKeyboardType(KeyboardType::NumberPad);
        y += CodeForm::rowHeight + 1;
    }
    codeTextField->setTag(codeFieldTag);
    codeTextField->setKeyboardType(KeyboardType::NumberPad);
    // The inner cast goes down to PayPasswordForm first, because TextFieldDelegate is a separate
    // base that the pointer from shared_from_this() does not lead to directly.
    auto delegate = std::static_pointer_cast<TextFieldDelegate>(std::static_pointer_cast<PayPasswordForm>(shared_from_this()));
    // curPasswordTextField stays null on the set screen, hence the test in the loop.
    for (auto* field : { &codeTextField, &curPasswordTextField, &passwordTextField, &passwordAgainTextField }) {
        if (*field)
            (*field)->setDelegate(delegate);
    }
    submitButton = CodeForm::submitButton(*view(), { 20, y + 24, W - 40, 44 }, "确定");
    submitButton->addTarget(this, &PayPasswordForm::setPasswordClickAction, ControlEvent::TouchUpInside);
}

void PayPasswordForm::viewWillDisappear(bool animated)
{
    AnalyticsPageScreen::viewWillDisappear(animated);
    m_code->stopTimer();
}

// Returning false keeps the typed text out. The code and the passwords share the limit of six; the
// tag picks just the toast.
bool PayPasswordForm::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    bool isCode = field.tag() == codeFieldTag;
    return !CodeForm::refusesInsertion(field, replacement, length,
        isCode ? std::string("最多输入6位") : localText("kVorloToastStringLengthNeedSix"));
}

void PayPasswordForm::textFieldDidBeginEditing(TextField& field)
{
    if (field.tag() < lowerFieldTag())
        return;
    // Computed from the resting frame and not the current one, so going straight from one lower
    // field to the next does not add up: a view resting at y 0 goes to -60 and stays at -60.
    Rect lifted = m_oldFrame;
    lifted.origin.y -= payFormLift;
    view()->setFrame(lifted);
}

void PayPasswordForm::textFieldDidEndEditing(TextField&) { view()->setFrame(m_oldFrame); }

// Checks run from empty to length to match, and the first failure wins. "12345" with "123456"
// gives the length toast; "123456" with "12345" gives the mismatch toast. The repeat needs no
// length check of its own, since it must equal a password that has passed.
std::string PayPasswordForm::newPasswordRefusal() const
{
    std::string password = passwordTextField->text();
    std::string again = passwordAgainTextField->text();
    if (password.empty() || again.empty())
        return localText("kVorloToastStringIncorrectPassword");
    if (!hasSixCharacters(password))
        return localText("kVorloToastStringLengthNeedSix");
    if (password != again)
        return localText("kVorloToastStringPasswordNotMatch");
    return {};
}

// Uses the full phoneNumber, while the label shows phoneNumberForShow. The request leaves through
// the callback set in viewDidLoad().
void PayPasswordForm::getCodeClickAction() { m_code->request(UserInfo::sharedUserInfo()->phoneNumber); }

void PayPasswordForm::setPasswordClickAction()
{
    if (isSaving())
        return;
    std::string refused = refusal();
    if (!refused.empty()) {
        ToastChannel::show(refused);
        return;
    }
    // The send lambda captures this copy by reference, so it has to run before this method
    // returns; it must not be stored for later.
    const std::string typed = codeTextField->text();
    // The person has a pay password once the server says so, whether or not this screen is there.
    LedgerSendDelegate::send<PayPasswordService>(PayPasswordService::payPasswordKey(),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<PayPasswordForm>(shared_from_this())),
        [&](PayPasswordService& service) { send(service, typed); },
        [](const Json* answer) {
            // The answer can be null, which leaves the flag as it was; so does a refusal by the
            // server.
            if (answer && LoginAnswer::succeeded(*answer))
                UserInfo::sharedUserInfo()->hasPayPasswd = true;
        });
}

void PayPasswordForm::dataComplete(const Json& result, int tag)
{
    if (tag == PayPasswordService::codeTag) {
        m_code->answered(result);
        return;
    }
    if (tag != PayPasswordService::saveTag && tag != PayPasswordService::modifyTag)
        return;
    // A refusal keeps the screen open and tells m_code that the change failed; the typed fields
    // are not cleared here.
    if (!LoginAnswer::succeeded(result)) {
        m_code->changeFailed();
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    ToastChannel::show(localText("kVorloToastStringSetPasswordSuccess"));
    // Comes last, since finish() may take this screen off the navigation stack.
    finish();
}

// A failed save or change shows the toast and leaves m_code untouched, unlike a refusal in
// dataComplete().
void PayPasswordForm::dataFailed(const Json&, int tag)
{
    if (tag == PayPasswordService::codeTag) {
        m_code->failed();
        return;
    }
    ToastChannel::show(networkFailedToast);
}

// ---- Set ----

std::shared_ptr<SetPayPasswordViewController> SetPayPasswordViewController::create(Json orderInfo)
{
    return std::make_shared<SetPayPasswordViewController>(std::move(orderInfo));
}

SetPayPasswordViewController::SetPayPasswordViewController(Json orderInfo)
    : PayPasswordForm(CodeRule::setPayPassword, "new", "设置支付密码", false)
    , m_orderDic(std::move(orderInfo))
{
}

// Any refusal of the code, whatever its reason, gives the same toast, and it comes before the
// password checks.
std::string SetPayPasswordViewController::refusal() const
{
    if (code()->refusal(codeTextField->text()))
        return localText("kVorloToastStringIncorrectSecurityCode");
    return newPasswordRefusal();
}

void SetPayPasswordViewController::send(PayPasswordService& service, const std::string& typedCode)
{
    auto user = UserInfo::sharedUserInfo();
    // The repeat field is not sent; its work ends in newPasswordRefusal().
    service.savePayPassword(AccountRequest::deviceDigest(), user->account, user->userId, user->userType,
        MD5::md5(passwordTextField->text()), typedCode);
}

// A null order means the screen was opened on its own, so it just pops. Otherwise the payment
// screen takes its place and receives the order as extraData, so going back from payment does not
// lead to this form.
void SetPayPasswordViewController::finish()
{
    if (m_orderDic.is_null()) {
        popPayScreen(*this);
        return;
    }
    auto navigation = navigationController();
    auto payment = CodeForm::makeScreen("PaymentViewController", Json { { "scoreIsEnoughForPay", true }, { "extraData", m_orderDic } });
    CodeForm::replace(shared_from_this(), navigation, payment);
}

// ---- Change ----

std::shared_ptr<ChangePayPsdViewController> ChangePayPsdViewController::create()
{
    return std::make_shared<ChangePayPsdViewController>();
}

ChangePayPsdViewController::ChangePayPsdViewController()
    : PayPasswordForm(CodeRule::changePayPassword, "modify", "修改支付密码", true)
{
}

// An empty code gets its own toast before the general code check. The current password is tested
// just for being non-empty; whether it is right shows in the server's answer.
std::string ChangePayPsdViewController::refusal() const
{
    std::string typed = codeTextField->text();
    if (typed.empty())
        return localText("kVorloToastStringAuthCodeIsNull");
    if (code()->refusal(typed))
        return localText("kVorloToastStringIncorrectSecurityCode");
    if (curPasswordTextField->text().empty())
        return localText("kVorloToastStringIncorrectPassword");
    return newPasswordRefusal();
}

void ChangePayPsdViewController::send(PayPasswordService& service, const std::string& typedCode)
{
    auto user = UserInfo::sharedUserInfo();
    // Both digests are plain strings, so the compiler will not notice a swap: the current
    // password's comes first, then the new one's.
    service.modifyPayPassword(AccountRequest::deviceDigest(), user->account, user->userId, user->userType,
        MD5::md5(curPasswordTextField->text()), MD5::md5(passwordTextField->text()), typedCode);
}

void ChangePayPsdViewController::finish() { popPayScreen(*this); }

// ---- Forget ----

std::shared_ptr<ForgetPayPasswordViewController> ForgetPayPasswordViewController::create()
{
    return std::make_shared<ForgetPayPasswordViewController>();
}

ForgetPayPasswordViewController::ForgetPayPasswordViewController()
    : AnalyticsPageScreen("忘记支付密码")
{
}

// Derives straight from AnalyticsPageScreen, so there is no form, service or send here, just a
// label.
void ForgetPayPasswordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(localText("kVorloTitleStringFindBackPassword"));
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    contactView = CodeForm::label(*view(), { 20, 30, W - 40, 120 },
        "忘记支付密码时，请联系幼儿园老师或拨打客服电话，由客服核实身份后为您重置支付密码。重置后请在“密码管理”中重新设置支付密码。");
    CodeForm::spaceLines(*contactView);
}



}
