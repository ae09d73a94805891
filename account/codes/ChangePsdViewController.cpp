/*
 * Holds two screens: one that replaces the login password and a menu that leads to it or to the
 * pay-password screens. A tap on confirm checks the three fields, then sends the change through
 * the send ledger, with the screen as a weakly held delegate. The ledger entry is what keeps a
 * second change from starting, from this screen or another one. The progress box starts after an
 * accepted send and is stopped by the answer handler, while dataComplete() and dataFailed() only
 * report the result and, on success, close the screen.
 */
#include "account/codes/ChangePsdViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/FindPasswordService.h"
#include "account/codes/PayPasswordViewController.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "widgets/popups/ActivityView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {
constexpr const char* changePasswordPage = "修改密码";
constexpr const char* managePasswordPage = "密码管理";
constexpr const char* changeFailedToast = "操作失败";
}

ChangePsdViewController::ChangePsdViewController()
    : AnalyticsPageScreen(changePasswordPage)
{
}

void ChangePsdViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(changePasswordPage);
    // Taken here and not in the constructor, since shared_from_this() needs a shared_ptr that
    // already owns the screen.
    auto self = std::static_pointer_cast<ChangePsdViewController>(shared_from_this());
    m_progress = ActivityView::initWithShow(false);
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    double y = 15;
    oldPwdInput = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, "请输入原密码", true);
    // The extra 1 leaves a thin line of background between two rows; the last step of 25 sets the
    // button apart from them.
    y += CodeForm::rowHeight + 1;
    pwdNewInput = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, "请输入新密码", true);
    y += CodeForm::rowHeight + 1;
    pwdAgainInput = CodeForm::field(*view(), { 0, y, W, CodeForm::rowHeight }, "请再次输入新密码", true);
    y += CodeForm::rowHeight + 25;
    confirmButton = CodeForm::submitButton(*view(), { 20, y, W - 40, 44 }, "确定");
    confirmButton->addTarget(this, &ChangePsdViewController::confirmClick, ControlEvent::TouchUpInside);
    // Goes over pointers to the members because a braced list of the shared_ptrs would copy them.
    // The delegate is what makes the return key work, through textFieldShouldReturn().
    for (auto* field : { &oldPwdInput, &pwdNewInput, &pwdAgainInput })
        (*field)->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    CodeForm::tapEndsEditing(view());
    m_sendBusy.watch(confirmButton, &ChangePsdViewController::isChanging);
}

// The key is built from the signed-in user's id on each call, so the answer follows the current
// user.
bool ChangePsdViewController::isChanging() { return SendLedger::shared().isBusy(FindPasswordService::changeKey()); }



// Return walks from the old password to the new one, then to the repeat, and there closes the
// keyboard. Fields are compared by address, not by tag.
bool ChangePsdViewController::textFieldShouldReturn(TextField& field)
{
    if (&field == oldPwdInput.get())
        pwdNewInput->becomeFirstResponder();
    else if (&field == pwdNewInput.get())
        pwdAgainInput->becomeFirstResponder();
    else
        field.resignFirstResponder();
    return true;
}

// The checks stop at the first failure, each with its own toast: an empty field, two different new
// passwords, then a new one equal to the old. With "a1" as the old password and "b2" and "b3" as
// the new ones, the second check answers.
void ChangePsdViewController::confirmClick()
{
    // Tested before the fields are read, so a tap during a running change shows no message.
    if (isChanging())
        return;
    std::string oldPassword = oldPwdInput->text();
    std::string newPassword = pwdNewInput->text();
    if (oldPassword.empty() || newPassword.empty() || pwdAgainInput->text().empty()) {
        ToastChannel::show("输入不完整");
        return;
    }
    if (newPassword != pwdAgainInput->text()) {
        ToastChannel::show("两次新密码不相同");
        return;
    }
    if (newPassword == oldPassword) {
        ToastChannel::show("新密码不能与原密码相同");
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // The box comes down when the answer comes, whether or not this screen is still there.
    const bool sent = LedgerSendDelegate::send<FindPasswordService>(FindPasswordService::changeKey(),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<ChangePsdViewController>(shared_from_this())),
        [&](FindPasswordService& service) {
            // Runs with references to the locals above, so it has to be called while
            // confirmClick() is still active. The stop handler instead holds its own shared
            // pointer to the box, which stays valid after the screen is gone.
            service.changePwdWith(AccountRequest::deviceDigest(), user->userId, user->userType, oldPassword, newPassword);
        },
        [progress = m_progress](const Json*) { progress->stop(); });
    // If the ledger didn't take the send, the box must not start, as no answer of this tap would
    // stop it.
    if (!sent)
        return;
    m_progress->start();
}

// Replies with another tag are ignored. A refusal leaves the screen and its fields in place for
// another try.
void ChangePsdViewController::dataComplete(const Json& result, int tag)
{
    if (tag != FindPasswordService::changeTag)
        return;
    if (!LoginAnswer::succeeded(result)) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, changeFailedToast));
        return;
    }
    ToastChannel::show("操作成功");
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// The tag isn't looked at, since the change is the only request this screen sends.
void ChangePsdViewController::dataFailed(const Json&, int)
{
    ToastChannel::show(changeFailedToast);
}

ManagePwdViewController::ManagePwdViewController()
    : AnalyticsPageScreen(managePasswordPage)
{
}

void ManagePwdViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(localText("kVorloTitleStringManagePassword"));
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    // Builds one full-width row and adds it to the view. Taking the action as a member pointer
    // lets both rows share this code, and the returned button is kept in the public members.
    auto row = [&](double y, const char* title, void (ManagePwdViewController::*action)()) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 0, y, W, CodeForm::rowHeight });
        button->setBackgroundColor(Color::whiteColor());
        button->setTitle(title, ControlState::Normal);
        button->setTitleColor(Color::rgb(60, 60, 60), ControlState::Normal);
        button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
        button->setTitleEdgeInsets({ 0, CodeForm::margin, 0, 0 });
        button->addTarget(this, action, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    loginPwdButton = row(15, "修改登录密码", &ManagePwdViewController::modifyLoginPwd);
    // Placed one row height plus 1 below the first, which leaves a line of background between
    // them.
    payPwdButton = row(15 + CodeForm::rowHeight + 1, "支付密码", &ManagePwdViewController::modifyPayPwd);
}



void ManagePwdViewController::modifyLoginPwd()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(ChangePsdViewController::create(), true);
}

// The record decides the target: a user who has a pay password gets the screen to change it,
// anyone else the one to set it. The flag is read at each tap, so a password set meanwhile is
// noticed on return.
void ManagePwdViewController::modifyPayPwd()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (UserInfo::sharedUserInfo()->hasPayPasswd)
        navigation->pushViewController(ChangePayPsdViewController::create(), true);
    else
        navigation->pushViewController(SetPayPasswordViewController::create(nullptr), true);
}

}
