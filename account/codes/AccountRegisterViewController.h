// AccountRegisterViewController: registers a new account with a mobile number. The user asks for
// a code for the number, then types the code, a nickname and a password; the server's answer signs
// the user in like a login and the school search opens. Its tip links lead to finding the password
// of the number's account and to unbinding the number from it.
//
//     navigation->pushViewController(AccountRegisterViewController::create(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "account/AnalyticsPageScreen.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class Label;
class RegisterService;
class ScrollView;
class VerificationCode;

class AccountRegisterViewController : public AnalyticsPageScreen,
                                      public BaseServiceDelegate,
                                      public TextFieldDelegate,
                                      public AlertViewDelegate {
public:
    static constexpr int phoneTag = 1;
    static constexpr int codeTag = 2;

    static std::shared_ptr<AccountRegisterViewController> create();
    AccountRegisterViewController();
    ~AccountRegisterViewController() override;

    void viewDidLoad() override;

    void btnCodeClickAction();
    void btnRegisterClickAction();
    void btnProtocalClickAction();
    void btnFindPasswordClickAction();
    void btnUnbindPhoneClickAction();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    void clickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

    const std::shared_ptr<VerificationCode>& code() const { return m_code; }
    // The number the code was requested for.
    const std::string& phone() const;
    // The registration of phone() is out, from this screen or another; the register button is off meanwhile.
    bool isThreadRunning() const;
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }

    std::shared_ptr<TextField> textPhone;
    std::shared_ptr<TextField> textCode;
    std::shared_ptr<TextField> textNickName;
    std::shared_ptr<TextField> textPassword;
    std::shared_ptr<Button> btnCode;
    std::shared_ptr<Label> labelCode;
    std::shared_ptr<Button> btnRegister;
    std::shared_ptr<Button> btnProtocal;
    std::shared_ptr<Label> labelProtocal;
    std::shared_ptr<Label> labelRegisterTip;
    std::shared_ptr<Button> findPwdButton;
    std::shared_ptr<Button> unBindButton;
    std::shared_ptr<ScrollView> scrollView;

private:
    void buildLayout();
    void placeTipLinks();

    std::shared_ptr<RegisterService> m_registerService;
    std::shared_ptr<VerificationCode> m_code;
    std::shared_ptr<ActivityView> m_progress;
    std::string m_password;
    ObserverToken m_nickNameWatch;
    ObserverToken m_passwordWatch;
    SendBusyWatch m_sendBusy;
};

}
