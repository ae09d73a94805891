/*
 * Runs one flow for two kinds of address: ask for a code, check what was typed, send the bind. The
 * constant tables phoneBinding and emailBinding supply what differs, and the methods reach it
 * through m_address. initUiView() has to run before the actions, since it creates m_code, builds
 * the controls and picks m_actionType from the user's record. m_code keeps the address a code was
 * asked for, and bind() sends that one, not the field's text. Replies come back through
 * dataComplete() and dataFailed(), while a handler given to the send ledger updates the record.
 */
#include "account/codes/BindAddressViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/BindAccountService.h"
#include "account/codes/VerificationCode.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

// Both tables below fill this struct by position, so a new member needs a value at the same place
// in each. Many neighbours are plain C strings, and two of them swapped would still compile.
struct BindAddressViewController::Address {
    const CodeRule& rule;
    bool isEmail;
    const char* pageName;
    const char* titleKey;
    RequestTagValue bindTag;
    RequestTagValue changeTag;
    std::size_t limit;
    const char* limitToast;
    const char* placeholder;
    const char* changePlaceholder;
    const char* changeTitleKey;
    const char* changeTip;
    const char* invalidKey;
    const char* currentKey;
    const char* changedKey;
    const char* successKey;
    // Plain function pointers, so the tables' lambdas cannot capture anything; whatever they need
    // has to come in as an argument.
    bool (*isValid)(const std::string&);
    bool (*isBound)(const UserInfo&);
    // The record's bound address and its fields after a bind.
    std::string UserInfo::*current;
    void (*storeBound)(UserInfo&, const std::string&);
    void (*showBound)(Label&, const UserInfo&);
    void (*sendCode)(BindAccountService&, const std::string& address, const std::string& code);
    // The ledger's key of the bind.
    std::string (*sendKey)();
};

namespace {

using BindingAddress = BindAddressViewController::Address;

// Serves the sendCode entry of both tables; each passes its kind as a constant. The account is
// read from the shared record when the code is asked for, not when the screen opens.
void sendBindingCode(bool email, BindAccountService& service, const std::string& address, const std::string& code)
{
    std::string imei = AccountRequest::deviceDigest();
    const std::string& account = UserInfo::sharedUserInfo()->account;
    if (email)
        service.getEmailAuthCode(imei, account, address, "", code);
    else
        service.getAuthCode(imei, account, address, "", code);
}

// A phone counts as bound only when the flag is set and a number is there, so a record with the
// flag but no number opens in bind mode. The validity test wants at least 11 UTF-16 units besides
// validateMobile, and the field's limit is 11 as well.
const BindingAddress phoneBinding {
    CodeRule::bindPhone, false, "绑定手机号", "kVorloTitleStringBindPhoneNumber",
    BindAccountService::bindPhoneTag, BindAccountService::changePhoneTag,
    11, "手机号最多输入11位", "请输入手机号码", "请输入新的手机号码", "kVorloViewTextChangePhone",
    "更换手机号后，原手机号将不能再用于登录。",
    "kVorloToastStringInvalideAccountMobile", "kVorloToastStringCurrentPhone", "kVorloToastStringPhoneNumberBeenChanged",
    "kVorloToastStringBindPhoneSuccess",
    [](const std::string& text) { return utf16Length(text) >= 11 && StringUtil::validateMobile(text); },
    [](const UserInfo& user) { return user.hasBindMobilePhone && !StringUtil::checkIfNull(user.phoneNumber); },
    &UserInfo::phoneNumber,
    [](UserInfo& user, const std::string& phone) {
        // The three fields change together: isBound reads the flag and the number, showBound reads
        // the masked text. Leaving one out would show an old number or offer a first bind again.
        user.hasBindMobilePhone = true;
        user.phoneNumber = phone;
        user.phoneNumberForShow = UserInfo::phoneMask(phone);
    },
    [](Label& label, const UserInfo& user) { label.setText(user.phoneNumberForShow); },
    [](BindAccountService& service, const std::string& address, const std::string& code) { sendBindingCode(false, service, address, code); },
    &BindAccountService::bindPhoneKey,
};

// Unlike the phone's, this table's isBound goes by the flag alone. The limit of 32 counts UTF-16
// units, like the lengths compared with it.
const BindingAddress emailBinding {
    CodeRule::bindEmail, true, "绑定邮箱", "kVorloTitleStringBindEmail",
    BindAccountService::bindEmailTag, BindAccountService::changeEmailTag,
    32, "邮箱最多输入32位", "请输入邮箱地址", "请输入新的邮箱地址", "kVorloViewTextChangeEmail",
    "更换邮箱后，验证码将发送到新的邮箱地址。",
    "kVorloToastStringInvalideAccountEmail", "kVorloToastStringCurrentEmail", "kVorloToastStringEmailBeenChanged",
    "kVorloToastStringBindEmailSuccess",
    [](const std::string& text) { return StringUtil::validateEmail(text); },
    [](const UserInfo& user) { return user.hasBindEmail; },
    &UserInfo::email,
    [](UserInfo& user, const std::string& email) {
        user.hasBindEmail = true;
        user.email = email;
        // Characters 4 to 7 as "****", an address under 7 characters as it is: the phone's mask.
        user.emailForShow = UserInfo::phoneMask(email);
    },
    [](Label& label, const UserInfo& user) {
        // The text is a two-character prefix, the masked address and a five-character suffix. With
        // 10 characters of address the length is 17, so black covers 0 to 1 and 12 to 16, and the
        // address between keeps the label's own colour. Rewording the text means changing these
        // ranges.
        AttributedString text(format("邮箱%@（已绑定）", user.emailForShow));
        text.addForegroundColor({ 0, 2 }, Color::black());
        if (text.length() >= 5)
            text.addForegroundColor({ text.length() - 5, 5 }, Color::black());
        label.setAttributedText(text);
    },
    [](BindAccountService& service, const std::string& address, const std::string& code) { sendBindingCode(true, service, address, code); },
    &BindAccountService::bindEmailKey,
};

}

// The base class is built before m_address is set, so the page name is read from the parameter.
// The screen keeps a reference, not a copy, so the table must outlive it; the two tables here are
// namespace constants.
BindAddressViewController::BindAddressViewController(const Address& address)
    : AnalyticsPageScreen(address.pageName)
    , m_address(address)
{
}

BindAddressViewController::~BindAddressViewController() = default;

// False until initUiView() has run, because m_actionType starts at 0. After that it stays the same
// for the life of the screen.
bool BindAddressViewController::isChangeMode() const { return m_actionType == m_address.changeTag; }

// Needs m_code, so it must not be called before viewDidLoad().
const std::string& BindAddressViewController::phone() const { return m_code->address(); }

void BindAddressViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

void BindAddressViewController::initUiView()
{
    titleLabel()->setText(localText(m_address.titleKey));
    // shared_from_this() works only once a shared_ptr owns the screen, which is why this setup is
    // here and not in the constructor; create() gives that ownership.
    auto self = std::static_pointer_cast<BindAddressViewController>(shared_from_this());
    m_passwordService = std::make_shared<BindAccountService>(self);
    std::weak_ptr<BindAccountService> service = m_passwordService;
    // The callback holds the service weakly and does nothing once the service is gone. The
    // sendCode pointer is copied into it, so it needs no access to the screen.
    m_code = std::make_shared<VerificationCode>(m_address.rule, [service, send = m_address.sendCode](const std::string& address, const std::string& code) {
        if (auto s = service.lock())
            send(*s, address, code);
    });
    // The controls must exist before the lines below: attach() takes the code button and its
    // label, showBound writes to two labels, and the busy watch takes the submit button.
    buildLayout();
    m_code->attach(getCodeButton, getCodeLabel, self);
    auto user = UserInfo::sharedUserInfo();
    // The record decides the starting view and the request tag together. A bound address fills
    // both labels now, the second one for the header that appears after a tap on the change
    // button.
    if (m_address.isBound(*user)) {
        m_address.showBound(*phoneNumber, *user);
        m_address.showBound(*phoneNumber2, *user);
        view()->addSubview(haveBindView);
        m_actionType = m_address.changeTag;
    } else {
        view()->addSubview(notBindView);
        m_actionType = m_address.bindTag;
    }
    CodeForm::tapEndsEditing(view());
    phoneTextField->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    codeTextField->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    if (m_address.isEmail) {
        // Weak, so that the watcher, whose token the screen itself holds, doesn't keep the screen
        // alive.
        std::weak_ptr<BindAddressViewController> weak = self;
        m_addressWatch = CodeForm::watchText(phoneTextField, [weak](TextField& field) {
            if (auto screen = weak.lock())
                screen->addressChanged(field);
        });
    }
    m_sendBusy.watch(submitButton, std::weak_ptr<BindAddressViewController>(self), &BindAddressViewController::isBinding);
}

// Asks the shared ledger by key, not a flag of this screen, so a bind started elsewhere counts
// too.
bool BindAddressViewController::isBinding() const { return SendLedger::shared().isBusy(m_address.sendKey()); }

void BindAddressViewController::buildLayout()
{
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    // haveBindView and notBindView are alternatives. They are only built here; initUiView() adds
    // one of them, and changePhoneClickAction() swaps the first for the second.
    haveBindView = std::make_shared<View>(Rect { 0, 15, W, 140 });
    phoneNumber = CodeForm::label(*haveBindView, { 0, 20, W, 30 }, "", 16);
    phoneNumber->setTextAlignment(TextAlignment::Center);
    phoneNumber->setTextColor(UITool::mainRedColor());
    changeButton = CodeForm::submitButton(*haveBindView, { 20, 80, W - 40, 44 }, m_address.isEmail ? "更换邮箱" : "更换手机号");
    changeButton->addTarget(this, &BindAddressViewController::changePhoneClickAction, ControlEvent::TouchUpInside);

    phoneHeadView = std::make_shared<View>(Rect { 0, 0, W, 50 });
    phoneHeadView->setBackgroundColor(Color::whiteColor());
    CodeForm::label(*phoneHeadView, { CodeForm::margin, 10, 100, 30 }, "当前绑定", 15);
    phoneNumber2 = CodeForm::label(*phoneHeadView, { 110, 10, W - 110 - CodeForm::margin, 30 }, "", 15);
    phoneNumber2->setTextAlignment(TextAlignment::Right);
    phoneNumber2->setTextColor(UITool::mainRedColor());

    notBindView = std::make_shared<View>(Rect { 0, 15, W, 270 });
    double y = 10;
    phoneTextField = CodeForm::field(*notBindView, { 0, y, W, CodeForm::rowHeight }, m_address.placeholder);
    // shouldChangeCharactersInRange() tells the two fields apart by these tags.
    phoneTextField->setTag(addressTag);
    phoneTextField->setKeyboardType(m_address.isEmail ? KeyboardType::EmailAddress : KeyboardType::NumberPad);
    y += CodeForm::rowHeight + 1;
    // The code field leaves 120 at the right for the button. At a width of 320 the field ends at
    // 200 and the button runs from 205 to 310.
    codeTextField = CodeForm::field(*notBindView, { 0, y, W - 120, CodeForm::rowHeight }, "请输入验证码");
    codeTextField->setTag(codeTag);
    codeTextField->setKeyboardType(KeyboardType::NumberPad);
    std::tie(getCodeButton, getCodeLabel) = CodeForm::codeButton(*notBindView, { W - 115, y + 5, 105, CodeForm::rowHeight - 10 });
    getCodeButton->addTarget(this, &BindAddressViewController::getCodeClickAction, ControlEvent::TouchUpInside);
    y += CodeForm::rowHeight + 8;
    changePhoneTip = CodeForm::label(*notBindView, { CodeForm::margin, y, W - 2 * CodeForm::margin, 20 }, m_address.changeTip, 12);
    changePhoneTip->setHidden(true);
    // Only here are these two labels created; on the phone screen the pointers stay null, so each
    // use elsewhere tests them first.
    if (m_address.isEmail) {
        sendCodeTip = CodeForm::label(*notBindView, { CodeForm::margin, y, W - 2 * CodeForm::margin, 20 }, "验证码已发送到您的邮箱，请查收", 12);
        sendCodeTip->setHidden(true);
        // This tip starts 22 below y, under the 20 high line of the other tips, and ends at y +
        // 56. The button starts at y + 64, which leaves a gap of 8.
        recieveEmailTip = CodeForm::label(*notBindView, { CodeForm::margin, y + 22, W - 2 * CodeForm::margin, 34 },
            "绑定后可以用邮箱接收通知；若未收到邮件，请查看垃圾邮件箱。", 12);
    }
    y += 64;
    submitButton = CodeForm::submitButton(*notBindView, { 20, y, W - 40, 44 }, "绑定");
    submitButton->addTarget(this, &BindAddressViewController::setPasswordClickAction, ControlEvent::TouchUpInside);
}



// Goes from showing the bound address to the form for a new one. m_actionType needs no change,
// since initUiView() already set the change tag for a bound address.
void BindAddressViewController::changePhoneClickAction()
{
    haveBindView->removeFromSuperview();
    // The header goes to y 15 with its height of 50, so its maxY is 65 and the form below starts
    // there. The frame is set before it is read for that reason.
    phoneHeadView->setFrame({ 0, 15, phoneHeadView->frame().size.width, phoneHeadView->frame().size.height });
    view()->addSubview(phoneHeadView);
    Rect head = phoneHeadView->frame();
    notBindView->setFrame({ 0, head.maxY(), Screen::main().size().width, notBindView->frame().size.height });
    view()->addSubview(notBindView);
    changePhoneTip->setHidden(false);
    if (recieveEmailTip)
        recieveEmailTip->setHidden(true);
    phoneTextField->setPlaceholder(m_address.changePlaceholder);
    submitButton->setTitle(localText(m_address.changeTitleKey), ControlState::Normal);
}

// Returning true lets the field apply the edit, false drops it. The code field stops at 6 and the
// phone field at its table's limit; the e-mail field gets its own handling of long pastes.
bool BindAddressViewController::shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
{
    // Deletions always pass, otherwise a full field could not be shortened.
    if (replacement.empty())
        return true;
    if (field.tag() != addressTag)
        return !CodeForm::refusesInsertion(field, replacement, 6, "最多输入6位");
    if (!m_address.isEmail)
        return !CodeForm::refusesInsertion(field, replacement, m_address.limit, m_address.limitToast);
    // A replacement of one character, or a text within the limit, passes; a longer paste leaves the
    // limit's worth of the new text.
    std::string text = field.text();
    // Builds the text as it would be after the edit. For "abcd" with the range at 1 of length 2
    // and "XY" as the replacement, this gives "a" + "XY" + "d".
    std::string after = utf16Prefix(text, range.location) + replacement + utf16SuffixFrom(text, range.end());
    if (range.length == 1 || utf16Length(after) <= m_address.limit)
        return true;
    // With a limit of 32, 30 units in the field and 5 pasted at the end make 35, and the first 32
    // are kept. The text is set here, so the method must return false, or the field would apply
    // the paste once more.
    field.setText(utf16Prefix(after, m_address.limit));
    ToastChannel::show(m_address.limitToast);
    return false;
}

// Runs after the e-mail text has changed. It covers edits the delegate lets through at any length,
// such as several characters put in place of a single selected one.
void BindAddressViewController::addressChanged(TextField& field) { CodeForm::cutToLimit(field, m_address.limit, m_address.limitToast); }

void BindAddressViewController::getCodeClickAction()
{
    std::string address = phoneTextField->text();
    if (!m_address.isValid(address)) {
        ToastChannel::show(localText(m_address.invalidKey));
        return;
    }
    // Only a change is compared with the bound address, through the table's member pointer.
    // Testing it before the request means no code is sent for an address the account already has.
    if (isChangeMode() && address == (*UserInfo::sharedUserInfo()).*(m_address.current)) {
        ToastChannel::show(localText(m_address.currentKey));
        return;
    }
    m_code->request(address);
}

// Checks the address, then the code, and binds only if the field still holds the address the code
// was asked for. If it was edited since, the user has to choose.
void BindAddressViewController::setPasswordClickAction()
{
    std::string typed = codeTextField->text();
    m_phoneAgain = phoneTextField->text();
    if (m_phoneAgain.empty() || !m_address.isValid(m_phoneAgain)) {
        ToastChannel::show(localText(m_address.invalidKey));
        return;
    }
    // A refused code ends the tap here, so the address comparison below is made only for a code
    // that passed.
    if (CodeForm::refusesCode(*m_code, typed, localText("kVorloToastStringAuthCodeIsNull")))
        return;
    if (m_phoneAgain == phone()) {
        bind();
        return;
    }
    // Continuing binds the address the code went to, not the edited one; binding again starts over
    // with a fresh code.
    auto alert = std::make_shared<AlertView>(localText("kVorloViewTextTip"), localText(m_address.changedKey),
        std::static_pointer_cast<AlertViewDelegate>(std::static_pointer_cast<BindAddressViewController>(shared_from_this())),
        localText("BTN_TEXT_CANCEL"), std::vector<std::string> { localText("kVorloViewTextContinueBind"), localText("kVorloViewTextBindAgain") });
    alert->show();
}

// The choice is recognised by the button's title, not its index, so these keys must match those
// used to build the alert. Cancel matches neither and changes nothing.
void BindAddressViewController::clickedButtonAtIndex(AlertView& alert, int buttonIndex)
{
    std::string title = alert.buttonTitleAtIndex(buttonIndex);
    if (title == localText("kVorloViewTextContinueBind")) {
        bind();
    } else if (title == localText("kVorloViewTextBindAgain")) {
        codeTextField->setText("");
        if (sendCodeTip)
            sendCodeTip->setHidden(true);
        // The old code belongs to the earlier address, so it is given up along with the typed
        // text.
        m_code->expireNow();
    }
}

// Sends phone(), the address that got the code, so the field's current text doesn't matter. The
// tag in m_actionType tells a first bind from a change.
void BindAddressViewController::bind()
{
    auto user = UserInfo::sharedUserInfo();
    const std::string imei = AccountRequest::deviceDigest();
    const std::string address = phone();
    const std::string typed = codeTextField->text();
    // The session's record learns the bound address when the answer comes, whether or not this
    // screen is still there.
    LedgerSendDelegate::send<BindAccountService>(m_address.sendKey(),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<BindAddressViewController>(shared_from_this())),
        [&](BindAccountService& service) {
            // This callback captures locals of bind() by reference, so it may only run before
            // bind() returns. The answer handler below can run later and therefore holds copies.
            if (m_address.isEmail)
                service.bindEmail(imei, user->account, address, user->userType, user->userId, typed, m_actionType);
            else
                service.bindMobilePhone(imei, user->account, address, user->userType, user->userId, typed, m_actionType);
        },
        [store = m_address.storeBound, address](const Json* answer) {
            // A null answer or a refused one leaves the record as it was.
            if (answer && LoginAnswer::succeeded(*answer))
                store(*UserInfo::sharedUserInfo(), address);
        });
}

// Serves two requests. Code replies go to m_code and end there; bind replies either report the
// refusal or close the screen. The record isn't touched here, since the handler from bind() does
// that.
void BindAddressViewController::dataComplete(const Json& result, int tag)
{
    if (tag == BindAccountService::phoneCodeTag || tag == BindAccountService::emailCodeTag) {
        m_code->answered(result);
        if (sendCodeTip && LoginAnswer::succeeded(result))
            sendCodeTip->setHidden(false);
        return;
    }
    if (tag != m_address.bindTag && tag != m_address.changeTag)
        return;
    if (!LoginAnswer::succeeded(result)) {
        // m_code has to learn of a refused bind too, because the code was used for it.
        m_code->changeFailed();
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    ToastChannel::show(localText(m_address.successKey));
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void BindAddressViewController::dataFailed(const Json&, int tag)
{
    bool codeRequest = tag == BindAccountService::phoneCodeTag || tag == BindAccountService::emailCodeTag;
    if (codeRequest || m_address.isEmail) {
        m_code->failed();
        return;
    }
    ToastChannel::show(networkFailedToast);
}

std::shared_ptr<BindPhoneViewController> BindPhoneViewController::create() { return std::make_shared<BindPhoneViewController>(); }

BindPhoneViewController::BindPhoneViewController()
    : BindAddressViewController(phoneBinding)
{
}

std::shared_ptr<BindEmailViewController> BindEmailViewController::create() { return std::make_shared<BindEmailViewController>(); }

BindEmailViewController::BindEmailViewController()
    : BindAddressViewController(emailBinding)
{
}

}
