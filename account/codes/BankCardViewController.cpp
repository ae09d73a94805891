/*
 * Runs two screens that take each other's place: one shows the bound card and deletes it through a
 * dialog, the other binds a new card. Both get their code object from bankCardCode, ask the ledger
 * whether their change is pending, and send it through LedgerSendDelegate. The send's callback
 * updates hasBindBankCard in the user record, while the screen's dataComplete shows the result and
 * hands over to the other screen. In both, initUiView creates the service, the code object and the
 * controls before anything observes or uses them.
 */
#include "account/codes/BankCardViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/BankCardService.h"
#include "account/codes/VerificationCode.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr const char* boundCardPage = "查看银行卡";
constexpr const char* cardEntryPage = "绑定银行卡";
// Shared by the delete dialog and the entry screen, which both stop the code at six characters.
constexpr const char* cardCodeLimitToast = "验证码最多输入6位";

// Pops `screen` and pushes `next` on the person-centre tab, directly above the settings screen.
void handOverCard(const std::shared_ptr<ViewController>& screen, const std::shared_ptr<ViewController>& next)
{
    auto app = AppDelegate::shared();
    // Without an app delegate there is no tab to name, and null is passed as the navigation
    // controller.
    CodeForm::replace(screen, app ? app->Nav4() : nullptr, next);
}

// Makes the code object for either screen; forDelete picks which of the two code requests its
// callback sends. The service is held weakly, so a request after it is gone does nothing.
std::shared_ptr<VerificationCode> bankCardCode(const CodeRule& rule, const std::weak_ptr<BankCardService>& service, bool forDelete)
{
    return std::make_shared<VerificationCode>(rule, [service, forDelete](const std::string& mobile, const std::string& code) {
        auto s = service.lock();
        if (!s)
            return;
        // Read when the code is sent, not when the screen is built, so the request carries the
        // account of that moment.
        std::string account = UserInfo::sharedUserInfo()->account;
        if (forDelete)
            s->getDeleteAuthCode(AccountRequest::deviceDigest(), account, mobile, code);
        else
            s->getAuthCode(AccountRequest::deviceDigest(), account, mobile, code);
    });
}

// Adds a white row with a fixed title and returns the empty value label beside it, for the caller
// to fill. The title label is not returned, as it does not change.
std::shared_ptr<Label> bankCardRow(View& parent, double y, const char* title)
{
    double W = Screen::main().size().width;
    auto row = std::make_shared<View>(Rect { 0, y, W, CodeForm::rowHeight });
    row->setBackgroundColor(Color::whiteColor());
    parent.addSubview(row);
    CodeForm::label(*row, { CodeForm::margin, 0, 90, CodeForm::rowHeight }, title, 15);
    return CodeForm::label(*row, { 110, 0, W - 110 - CodeForm::margin, CodeForm::rowHeight }, "", 15);
}

}

// ---- Bound card ----

std::shared_ptr<BindBankCardViewController> BindBankCardViewController::create()
{
    return std::make_shared<BindBankCardViewController>();
}

BindBankCardViewController::BindBankCardViewController()
    : AnalyticsPageScreen(boundCardPage)
{
}

BindBankCardViewController::~BindBankCardViewController() = default;

void BindBankCardViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

// buildDialog has to come before attach and showBusy, because the code button, its label and the
// confirm button are made there. The card is requested last, when the labels that show the answer
// exist.
void BindBankCardViewController::initUiView()
{
    titleLabel()->setText(localText("kVorloTitleStringBindBankCard"));
    auto self = std::static_pointer_cast<BindBankCardViewController>(shared_from_this());
    m_bankCardService = std::make_shared<BankCardService>(self);
    m_code = bankCardCode(CodeRule::deleteBankCard, m_bankCardService, true);
    auto user = UserInfo::sharedUserInfo();
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    name = bankCardRow(*view(), 15, "持卡人");
    bankCard = bankCardRow(*view(), 15 + CodeForm::rowHeight + 1, "银行卡号");
    bankName = bankCardRow(*view(), 15 + 2 * (CodeForm::rowHeight + 1), "开户银行");
    phone = bankCardRow(*view(), 15 + 3 * (CodeForm::rowHeight + 1) + 10, "绑定手机");
    phone->setText(user->phoneNumberForShow);
    buttonChangeCard = CodeForm::submitButton(*view(), { 20, 240, W - 40, 44 }, "更换银行卡");
    // The tag is what buttonClickAction receives: 1 for changing the card, 0 for deleting it.
    buttonChangeCard->setTag(1);
    buttonDeleteCard = CodeForm::submitButton(*view(), { 20, 296, W - 40, 44 }, "删除银行卡");
    buttonDeleteCard->setBackgroundColor(UITool::mainRedColor());
    buttonDeleteCard->setTag(0);
    for (auto* button : { &buttonChangeCard, &buttonDeleteCard }) {
        // The screen owns the buttons, so a strong pointer in their handlers would form a cycle
        // and keep the screen alive.
        std::weak_ptr<BindBankCardViewController> weak = self;
        int tag = (*button)->tag();
        (*button)->addTarget([weak, tag](Control&) {
            if (auto screen = weak.lock())
                screen->buttonClickAction(tag);
        }, ControlEvent::TouchUpInside);
    }
    buildDialog();
    m_code->attach(codeButton, codeLabel, self);

    std::weak_ptr<BindBankCardViewController> weak = self;
    // Called for ledger news in general; the key and answer are ignored and showBusy asks about
    // this person's delete afresh.
    m_sendWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto screen = weak.lock())
            screen->showBusy();
    });
    // A delete sent from an earlier screen may still be pending, so the button is set once now
    // without waiting for news.
    showBusy();
    // The two keyboard observers keep the flag by which backgroundTapped decides between hiding
    // the keyboard and closing the dialog.
    m_keyboardShown = NotificationCenter::defaultCenter().addObserver(Keyboard::DidShowNotification, [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->m_keyboardIsShow = true;
    });
    m_keyboardHidden = NotificationCenter::defaultCenter().addObserver(Keyboard::DidHideNotification, [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->m_keyboardIsShow = false;
    });
    view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->backgroundTapped();
    }));
    m_bankCardService->researchBankCard();
}

// Prepares the dimmed backdrop and the delete dialog but adds neither to the screen;
// buttonClickAction does that. In the 280 wide box the code field runs from 15 to 165 and the code
// button from 170 to 265. The two lower buttons are 117.5 wide with a gap of 15.
void BindBankCardViewController::buildDialog()
{
    Size screen = Screen::main().size();
    backView = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    backView->setBackgroundColor(Color::black().withAlpha(0.5));
    double width = 280;
    double height = 190;
    deleteCheckView = std::make_shared<View>(Rect { 0, 0, width, height });
    deleteCheckView->setBackgroundColor(Color::whiteColor());
    deleteCheckView->layer()->setCornerRadius(8);
    // With a height of 190 and its centre 80 above the middle, the box ends 15 below the middle of
    // the screen.
    deleteCheckView->setCenter({ screen.width / 2, screen.height / 2 - 80 });

    TextAttributes plain;
    plain.font = Font::systemFont(14);
    TextAttributes red = plain;
    red.foregroundColor = UITool::mainRedColor();
    std::string masked = UserInfo::sharedUserInfo()->phoneNumberForShow;
    AttributedString bound("手机号", plain);
    bound.append(masked, red);
    bound.append("（已绑定）", plain);
    phoneLabel = CodeForm::label(*deleteCheckView, { 15, 15, width - 30, 24 }, "");
    phoneLabel->setAttributedText(bound);
    codeField = std::make_shared<TextField>(Rect { 15, 55, width - 130, 40 });
    codeField->setPlaceholder("请输入验证码");
    codeField->setFont(Font::systemFont(15));
    codeField->setLeftView(std::make_shared<View>(Rect { 0, 0, 8, 40 }));
    codeField->setLeftViewMode(TextFieldViewMode::Always);
    deleteCheckView->addSubview(codeField);
    codeField->setKeyboardType(KeyboardType::NumberPad);
    codeField->layer()->setBorderWidth(0.5);
    codeField->layer()->setBorderColor(Color::rgb(215, 215, 215));
    codeField->setDelegate(std::static_pointer_cast<TextFieldDelegate>(std::static_pointer_cast<BindBankCardViewController>(shared_from_this())));
    std::tie(codeButton, codeLabel) = CodeForm::codeButton(*deleteCheckView, { width - 110, 58, 95, 34 });
    codeButton->addTarget(this, &BindBankCardViewController::getCodeClickAction, ControlEvent::TouchUpInside);
    cancelButton = CodeForm::submitButton(*deleteCheckView, { 15, 125, (width - 45) / 2, 40 }, "取消");
    cancelButton->setBackgroundColor(Color::rgb(190, 190, 190));
    // These tags go to deleteButtonClickAction, where 0 cancels and 1 deletes. On the screen's own
    // buttons 0 stands for delete, so the two sets must not be mixed.
    cancelButton->setTag(0);
    sureButton = CodeForm::submitButton(*deleteCheckView, { 30 + (width - 45) / 2, 125, (width - 45) / 2, 40 }, "确定删除");
    sureButton->setTag(1);
    std::weak_ptr<BindBankCardViewController> weak = std::static_pointer_cast<BindBankCardViewController>(shared_from_this());
    for (auto* button : { &cancelButton, &sureButton }) {
        int tag = (*button)->tag();
        (*button)->addTarget([weak, tag](Control&) {
            if (auto screen = weak.lock())
                screen->deleteButtonClickAction(tag);
        }, ControlEvent::TouchUpInside);
    }
}



// The dialog counts as shown while it has a superview. The null test covers calls made before the
// view has loaded.
bool BindBankCardViewController::isDialogShown() const { return deleteCheckView && deleteCheckView->superview() != nullptr; }

// A card cannot be changed in place: the change button just says that the bound one must be
// deleted first. Delete opens the dialog, with the backdrop added first so that it lies beneath.
void BindBankCardViewController::buttonClickAction(int tag)
{
    if (tag != 0) {
        ToastChannel::show(localText("kVorloToastStringDeleteBankCardFirst"));
        return;
    }
    view()->addSubview(backView);
    view()->addSubview(deleteCheckView);
}

// Takes the views off the screen but keeps them in their members, so the same dialog can be opened
// again, with any typed code still in it.
void BindBankCardViewController::closeDialog()
{
    backView->removeFromSuperview();
    deleteCheckView->removeFromSuperview();
}

// With the keyboard up, a tap hides it and leaves the dialog open; a further tap then closes the
// dialog.
void BindBankCardViewController::backgroundTapped()
{
    if (m_keyboardIsShow)
        view()->endEditing(true);
    else
        closeDialog();
}

bool BindBankCardViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    return !CodeForm::refusesInsertion(field, replacement, 6, cardCodeLimitToast);
}

// The code goes to the full number in the user record; phoneNumberForShow is used for display.
void BindBankCardViewController::getCodeClickAction() { m_code->request(UserInfo::sharedUserInfo()->phoneNumber); }

void BindBankCardViewController::deleteButtonClickAction(int tag)
{
    if (tag != 0)
        deleteUserBankCard();
    else
        closeDialog();
}

// Asks the ledger instead of a flag of this screen, so a delete sent by an earlier instance still
// counts.
bool BindBankCardViewController::isDeleting() const { return SendLedger::shared().isBusy(BankCardService::deleteKey()); }

void BindBankCardViewController::showBusy() { sureButton->setEnabled(!isDeleting()); }

// Gives up when a delete is already pending or the code is refused. The typed code is copied
// first, so the check and the request see the same text.
void BindBankCardViewController::deleteUserBankCard()
{
    if (isDeleting())
        return;
    std::string typed = codeField->text();
    if (CodeForm::refusesCode(*m_code, typed, localText("kVorloToastStringAuthCodeIsNull")))
        return;
    // The card is gone once the server says so, whether or not this screen is still there.
    const bool sent = LedgerSendDelegate::send<BankCardService>(BankCardService::deleteKey(),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<BindBankCardViewController>(shared_from_this())),
        [&](BankCardService& service) { service.deleteBankCard(typed); },
        [](const Json* answer) {
            // The answer may be null, so that is tested before it is read. A missing or refused
            // answer leaves the record saying a card is bound.
            if (answer && LoginAnswer::succeeded(*answer))
                UserInfo::sharedUserInfo()->hasBindBankCard = false;
        });
    // Turns the confirm button off at once, without waiting for the ledger's observer.
    if (sent)
        showBusy();
}

void BindBankCardViewController::showCard(const Json& card)
{
    name->setText(json::description(card, "accountName"));
    std::string number = json::description(card, "bankCard");
    std::size_t length = utf16Length(number);
    // Shows the last four characters: a number of 16 is cut from position 12. A shorter one than
    // four leaves the label empty, which also keeps the unsigned length - 4 from wrapping round.
    if (length >= 4)
        bankCard->setText(format("尾号%@", utf16SuffixFrom(number, length - 4)));
    bankName->setText(json::description(card, "bankName"));
}

void BindBankCardViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case BankCardService::deleteCodeTag:
        m_code->answered(result);
        return;
    case BankCardService::researchTag:
        if (LoginAnswer::succeeded(result))
            showCard(json::member(result, "resultInfo"));
        else
            ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    // The bound flag is not touched here, as the send's own callback sees to it. A refusal leaves
    // the dialog open for another try.
    case BankCardService::deleteTag:
        if (!LoginAnswer::succeeded(result)) {
            m_code->changeFailed();
            ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
            return;
        }
        ToastChannel::show(localText("kVorloToastStringDeleteSuccess"));
        closeDialog();
        handOverCard(shared_from_this(), ChangeBankCardViewController::create());
        return;
    default:
        return;
    }
}

void BindBankCardViewController::dataFailed(const Json&, int tag)
{
    // A failed code request is left to the code object; a failed card search or delete goes on to
    // the general toast.
    if (tag == BankCardService::deleteCodeTag) {
        m_code->failed();
        return;
    }
    // A delete that got no reply spends its code, as a refused one does.
    if (tag == BankCardService::deleteTag)
        m_code->changeFailed();
    ToastChannel::show(networkFailedToast);
}

// ---- Card entry ----

std::shared_ptr<ChangeBankCardViewController> ChangeBankCardViewController::create()
{
    return std::make_shared<ChangeBankCardViewController>();
}

ChangeBankCardViewController::ChangeBankCardViewController()
    : AnalyticsPageScreen(cardEntryPage)
{
}

ChangeBankCardViewController::~ChangeBankCardViewController() = default;

void ChangeBankCardViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
}

// Builds the form from top to bottom with y as the next row's top edge, then attaches the code
// object and the watches to the finished controls.
void ChangeBankCardViewController::initUiView()
{
    titleLabel()->setText(localText("kVorloTitleStringBindBankCard"));
    auto self = std::static_pointer_cast<ChangeBankCardViewController>(shared_from_this());
    m_bankCardService = std::make_shared<BankCardService>(self);
    m_code = bankCardCode(CodeRule::bindBankCard, m_bankCardService, false);
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    double y = 15;
    nameTextView = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, "请输入持卡人真实姓名");
    y += CodeForm::rowHeight + 1;
    bankCardTextView = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, "请输入银行卡号");
    bankCardTextView->setKeyboardType(KeyboardType::NumberPad);
    y += CodeForm::rowHeight + 1;
    bankNameTextView = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, "请输入开户银行");
    y += CodeForm::rowHeight + 10;
    phone = CodeForm::label(*view(), { CodeForm::margin, y, W - 2 * CodeForm::margin, 24 },
        format("验证码将发送到 %@", UserInfo::sharedUserInfo()->phoneNumberForShow), 13);
    y += 30;
    // Despite its name this field takes the verification code; the phone number itself is only
    // displayed, in the label above.
    phoneTextView = CodeForm::field(*view(), { 0, y, W - 120, CodeForm::rowHeight }, "请输入验证码");
    phoneTextView->setKeyboardType(KeyboardType::NumberPad);
    std::tie(codeButton, codeLabel) = CodeForm::codeButton(*view(), { W - 115, y + 5, 105, CodeForm::rowHeight - 10 });
    codeButton->addTarget(this, &ChangeBankCardViewController::codeButtonClickAction, ControlEvent::TouchUpInside);
    y += CodeForm::rowHeight + 25;
    buttonChangeCard = CodeForm::submitButton(*view(), { 20, y, W - 40, 44 }, "确认绑定");
    buttonChangeCard->addTarget(this, &ChangeBankCardViewController::buttonClickAction, ControlEvent::TouchUpInside);
    // Tags follow the order of this list, not the order on screen: name, code, card number, bank.
    // The limits table in shouldChangeCharactersInRange is read by tag, so both orders must stay
    // the same.
    int tag = nameTag;
    for (auto* field : { &nameTextView, &phoneTextView, &bankCardTextView, &bankNameTextView }) {
        (*field)->setTag(tag++);
        (*field)->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    }
    m_code->attach(codeButton, codeLabel, self);
    // The name and bank fields are also cut after a change, so their limits of 20 and 32 stand
    // both here and in the limits table and must be changed together.
    m_nameWatch = CodeForm::watchText(nameTextView, [](TextField& field) { CodeForm::cutToLimit(field, 20, "真实姓名最多输入20个字"); });
    m_bankWatch = CodeForm::watchText(bankNameTextView, [](TextField& field) { CodeForm::cutToLimit(field, 32, "开户银行最多输入32个字"); });
    CodeForm::tapEndsEditing(view());
    // The resting position, which the lifting for the bank field starts from and returns to.
    m_oldFrame = view()->frame();
    std::weak_ptr<ChangeBankCardViewController> weak = self;
    m_sendWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto screen = weak.lock())
            screen->showBusy();
    });
    // A bind sent from an earlier screen may still be pending, so the button starts in the right
    // state.
    showBusy();
}



bool ChangeBankCardViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    struct Limit {
        std::size_t length;
        const char* toast;
    };
    static const Limit limits[] = { { 20, "真实姓名最多输入20个字" }, { 6, cardCodeLimitToast }, { 30, "银行卡号最多输入30位" },
        { 32, "开户银行最多输入32个字" } };
    int tag = field.tag();
    // Keeps the index inside the table; it also relies on nameTag to bankTag running from 0 to 3.
    // A field with another tag is not limited.
    if (tag < nameTag || tag > bankTag)
        return true;
    const Limit& limit = limits[tag];
    return !CodeForm::refusesInsertion(field, replacement, limit.length, limit.toast);
}

// Moves the whole view up by 100 while the bank name is edited. The new frame is worked out from
// the resting one, so repeated calls do not add up.
void ChangeBankCardViewController::textFieldDidBeginEditing(TextField& field)
{
    if (field.tag() != bankTag)
        return;
    Rect lifted = m_oldFrame;
    lifted.origin.y -= 100;
    view()->setFrame(lifted);
}

// Runs for whichever field ends editing; for those that did not lift the view it sets the same
// frame again.
void ChangeBankCardViewController::textFieldDidEndEditing(TextField&) { view()->setFrame(m_oldFrame); }

void ChangeBankCardViewController::codeButtonClickAction() { m_code->request(UserInfo::sharedUserInfo()->phoneNumber); }

bool ChangeBankCardViewController::isBinding() const { return SendLedger::shared().isBusy(BankCardService::createKey()); }

void ChangeBankCardViewController::showBusy() { buttonChangeCard->setEnabled(!isBinding()); }

// Ending the editing first also puts a lifted view back. A pending bind, an empty field or a
// refused code then stops the attempt before anything is sent.
void ChangeBankCardViewController::buttonClickAction()
{
    view()->endEditing(true);
    if (isBinding())
        return;
    std::string typed = phoneTextView->text();
    if (nameTextView->text().empty() || typed.empty() || bankCardTextView->text().empty() || bankNameTextView->text().empty()) {
        ToastChannel::show(localText("kVorloToastStringInvalideInfo"));
        return;
    }
    if (auto refusal = m_code->refusal(typed)) {
        ToastChannel::show(*refusal);
        return;
    }
    // The card is bound once the server says so, whether or not this screen is still there.
    const bool sent = LedgerSendDelegate::send<BankCardService>(BankCardService::createKey(),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<ChangeBankCardViewController>(shared_from_this())),
        [&](BankCardService& service) {
            // The fields are read when this closure runs, whereas the code is the copy that was
            // checked above.
            service.addBankCard(nameTextView->text(), bankCardTextView->text(), bankNameTextView->text(), typed);
        },
        [](const Json* answer) {
            // The flag turns true on a successful answer alone; a null or refused one leaves it
            // unchanged.
            if (answer && LoginAnswer::succeeded(*answer))
                UserInfo::sharedUserInfo()->hasBindBankCard = true;
        });
    if (sent)
        showBusy();
}

// If the record says a card is bound, going back leads to the screen that shows it; otherwise the
// base class handles the step back.
void ChangeBankCardViewController::backClick()
{
    if (UserInfo::sharedUserInfo()->hasBindBankCard) {
        handOverCard(shared_from_this(), BindBankCardViewController::create());
        return;
    }
    BaseViewController::backClick();
}

void ChangeBankCardViewController::dataComplete(const Json& result, int tag)
{
    if (tag == BankCardService::bindCodeTag) {
        m_code->answered(result);
        return;
    }
    // Anything but the bind's own answer is ignored from here on.
    if (tag != BankCardService::createTag)
        return;
    if (!LoginAnswer::succeeded(result)) {
        m_code->changeFailed();
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    ToastChannel::show(localText("kVorloToastStringBindBankCardSuccess"));
    // Nothing about the card is passed along, because the new screen asks the server for it when
    // it loads.
    handOverCard(shared_from_this(), BindBankCardViewController::create());
}

void ChangeBankCardViewController::dataFailed(const Json&, int tag)
{
    // Returns before the general toast, leaving a failed code request to the code object.
    if (tag == BankCardService::bindCodeTag) {
        m_code->failed();
        return;
    }
    // A bind that got no reply spends its code, as a refused one does.
    if (tag == BankCardService::createTag)
        m_code->changeFailed();
    ToastChannel::show(networkFailedToast);
}

}
