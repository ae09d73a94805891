/*
 * Sets a new login password for someone who can't sign in, using a code sent to the phone.
 * viewDidLoad() creates the service, m_code and the controls; the code button then asks for a
 * code, and the confirm button checks the input and saves. The phone that is saved for comes from
 * m_code, so a code must have been requested first. Replies are sorted by tag: code replies go to
 * m_code, and a successful save returns to the login screen if it is on the navigation stack.
 */
#include "account/codes/FindPasswordViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/FindPasswordService.h"
#include "account/codes/VerificationCode.h"
#include "account/login/LoginViewController.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/StringUtil.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "widgets/popups/ActivityView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {
constexpr const char* findPasswordPage = "找回密码";
}

std::shared_ptr<FindPasswordViewController> FindPasswordViewController::create(const std::string& account)
{
    return std::make_shared<FindPasswordViewController>(account);
}

// The account passed in fills the phone field later, in buildLayout(), and is also the first phone
// isSaving() asks about.
FindPasswordViewController::FindPasswordViewController(std::string account)
    : AnalyticsPageScreen(findPasswordPage)
    , m_phone(std::move(account))
{
}

FindPasswordViewController::~FindPasswordViewController() = default;

void FindPasswordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(findPasswordPage);
    auto self = std::static_pointer_cast<FindPasswordViewController>(shared_from_this());
    m_findPasswordService = std::make_shared<FindPasswordService>(self);
    std::weak_ptr<FindPasswordService> service = m_findPasswordService;
    // The callback keeps only a weak pointer to the service, so a code request made after the
    // service is gone does nothing.
    m_code = std::make_shared<VerificationCode>(CodeRule::findPassword, [service](const std::string& phone, const std::string& code) {
        if (auto s = service.lock())
            s->getPasswordCode(AccountRequest::deviceDigest(), code, phone);
    });
    buildLayout();
    // Must follow buildLayout(), which creates the button and label passed here.
    m_code->attach(btnCode, labelCode, self);
    m_aview = ActivityView::initWithShow(false);
    // Only the phone and code fields get the delegate that vets each edit. The password fields are
    // watched instead and cut to 16 after a change.
    for (auto* field : { &textPhone, &textCode })
        (*field)->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    auto cut = [](TextField& field) { CodeForm::cutToLimit(field, 16, "密码最多16位"); };
    m_newPwdWatch = CodeForm::watchText(textNewPwd, cut);
    m_againWatch = CodeForm::watchText(textNewPwdAgain, cut);
    CodeForm::tapEndsEditing(view());
    m_sendBusy.watch(btnNext, std::weak_ptr<FindPasswordViewController>(self), &FindPasswordViewController::isSaving);
}

// Goes by m_phone, which changes when a code is asked for another number. A save running for one
// phone therefore doesn't block the form for a different one.
bool FindPasswordViewController::isSaving() const { return SendLedger::shared().isBusy(FindPasswordService::saveKey(m_phone)); }

void FindPasswordViewController::buildLayout()
{
    double W = Screen::main().size().width;
    double H = Screen::main().size().height;
    CodeForm::paintBackground(*view());
    // The form sits in a scroll view, so the lower rows can still be reached on a short screen.
    scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, H - 64 });
    view()->addSubview(scrollView);
    View& root = *scrollView;
    double y = 15;
    textPhone = CodeForm::field(root, { 0, y, W, CodeForm::rowHeight }, "请输入注册时的手机号");
    textPhone->setTag(phoneTag);
    textPhone->setKeyboardType(KeyboardType::NumberPad);
    textPhone->setText(m_phone);
    y += CodeForm::rowHeight + 1;
    textCode = CodeForm::field(root, { 0, y, W - 120, CodeForm::rowHeight }, "请输入验证码");
    textCode->setTag(codeTag);
    textCode->setKeyboardType(KeyboardType::NumberPad);
    std::tie(btnCode, labelCode) = CodeForm::codeButton(root, { W - 115, y + 5, 105, CodeForm::rowHeight - 10 });
    btnCode->addTarget(this, &FindPasswordViewController::btnCodeClickAction, ControlEvent::TouchUpInside);
    y += CodeForm::rowHeight + 15;
    textNewPwd = CodeForm::field(root, { 0, y, W, CodeForm::rowHeight }, "请输入新密码（6-16位）", true);
    y += CodeForm::rowHeight + 1;
    textNewPwdAgain = CodeForm::field(root, { 0, y, W, CodeForm::rowHeight }, "请再次输入新密码", true);
    y += CodeForm::rowHeight + 25;
    btnNext = CodeForm::submitButton(root, { 20, y, W - 40, 44 }, "确定");
    btnNext->addTarget(this, &FindPasswordViewController::btnNextClickAction, ControlEvent::TouchUpInside);
    y += 44 + 15;
    labelTip = CodeForm::label(root, { 20, y, W - 40, 60 },
        "验证码将发送到您注册时使用的手机号。如果该手机号已不再使用，请联系幼儿园老师重置密码。", 13);
    CodeForm::spaceLines(*labelTip);
    // Set last, because the height comes from the tip's final frame: its lower edge plus 60 of
    // free space.
    scrollView->setContentSize({ W, labelTip->frame().maxY() + 60 });
}



// The phone field's tag tells the shared check which of its two sets of limits applies; its
// refusal is turned round, since true here means the edit may go on.
bool FindPasswordViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    return !CodeForm::refusesPhoneOrCode(field, field.tag() == phoneTag, replacement);
}

void FindPasswordViewController::btnCodeClickAction()
{
    std::string number = textPhone->text();
    // Ten units or fewer are refused before the pattern is tried, so 11 is the shortest number
    // that can pass.
    if (utf16Length(number) <= 10 || !StringUtil::validateMobile(number)) {
        ToastChannel::show(localText("kVorloToastStringInvalideAccountMobile"));
        return;
    }
    // The ledger key of isSaving() contains this number, so the confirm button has to be redrawn
    // once it changes.
    m_phone = number;
    m_sendBusy.redraw();
    m_code->request(number);
}

// Checks run in a fixed order and the first failure ends the tap: empty fields, the code, the
// length, the characters, the repeat. A five-character password with a wrong code is thus told
// about the code first.
void FindPasswordViewController::btnNextClickAction()
{
    if (isSaving())
        return;
    std::string typed = textCode->text();
    std::string password = textNewPwd->text();
    if (StringUtil::checkIfNull(typed) || StringUtil::checkIfNull(password) || StringUtil::checkIfNull(textNewPwdAgain->text())) {
        ToastChannel::show("您填写的信息不完整");
        return;
    }
    // refusal() returns a message when the typed code can't be used and nothing when it can.
    if (auto refusal = m_code->refusal(typed)) {
        ToastChannel::show(*refusal);
        return;
    }
    // Sets the lower bound: 5 is refused, 6 passes. The upper bound of 16 is kept by the watchers
    // from viewDidLoad().
    if (utf16Length(password) < 6) {
        ToastChannel::show("为了您的账号安全，密码最少需要6位");
        return;
    }
    if (!StringUtil::validatePassword(password)) {
        ToastChannel::show("密码只能是字母或数字");
        return;
    }
    if (password != textNewPwdAgain->text()) {
        ToastChannel::show("两次输入的密码不一致");
        return;
    }
    // Taken from m_code, not from the field, so editing the number after the code was sent can't
    // move the save to another phone.
    const std::string phone = m_code->address();
    // The box comes down when the answer comes, whether or not this screen is still there.
    const bool sent = LedgerSendDelegate::send<FindPasswordService>(FindPasswordService::saveKey(phone),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<FindPasswordViewController>(shared_from_this())),
        [&](FindPasswordService& service) { service.saveNewPassword(AccountRequest::deviceDigest(), phone, password, typed); },
        [box = m_aview](const Json*) { box->stop(); });
    // Without an accepted send no answer would take the box down, so it isn't started.
    if (!sent)
        return;
    m_aview->start("正在保存密码");
}

void FindPasswordViewController::dataComplete(const Json& result, int tag)
{
    if (tag == FindPasswordService::codeTag) {
        m_code->answered(result);
        return;
    }
    if (tag != FindPasswordService::saveTag)
        return;
    if (!LoginAnswer::succeeded(result)) {
        // Tells m_code that the change it was used for was refused, before the reason is shown.
        m_code->changeFailed();
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    ToastChannel::show("新密码设置成功");
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Looks for the login screen by type, because other screens may lie between it and this one.
    // If there is none, this screen stays open after the success toast.
    for (auto& screen : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<LoginViewController>(screen)) {
            navigation->popToViewController(screen, true);
            // Leaves at once, since the pop changes the stack this loop is walking.
            return;
        }
    }
}

void FindPasswordViewController::dataFailed(const Json&, int tag)
{
    // Stops the box for either request, before the tags are told apart, so no failure leaves it
    // up.
    m_aview->stop();
    if (tag == FindPasswordService::codeTag) {
        m_code->failed();
        return;
    }
    // A change that got no reply spends its code, as a refused one does.
    if (tag == FindPasswordService::saveTag)
        m_code->changeFailed();
    ToastChannel::show(networkFailedToast);
}

}
