// BindAddressViewController: binds a phone number (BindPhoneViewController) or an e-mail address
// (BindEmailViewController) to the signed-in account, or changes the bound one, after a code sent
// to the new address proves that the user holds it. Both run the same steps; an Address table gives
// what differs: texts, requests, the field's limit, the validity test and the record's fields.
//
//     navigation->pushViewController(BindPhoneViewController::create(), true);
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

class BindAccountService;
class Button;
class Label;
class VerificationCode;
struct CodeRule;

class BindAddressViewController : public AnalyticsPageScreen,
                                  public BaseServiceDelegate,
                                  public TextFieldDelegate,
                                  public AlertViewDelegate {
public:
    static constexpr int addressTag = 0;
    static constexpr int codeTag = 1;

    // What a phone and an e-mail address do differently.
    struct Address;

    ~BindAddressViewController() override;

    void viewDidLoad() override;

    void changePhoneClickAction();
    void getCodeClickAction();
    void setPasswordClickAction();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    void clickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

    // 4021 or 4025 while nothing is bound, 4022 or 4026 for a change.
    int actionType() const { return m_actionType; }
    bool isChangeMode() const;
    // The address the current code was sent to.
    const std::string& phone() const;
    const std::shared_ptr<VerificationCode>& code() const { return m_code; }
    // The bind of this kind of address is out, from this screen or another; the submit button is
    // off meanwhile.
    bool isBinding() const;

    std::shared_ptr<View> haveBindView;
    std::shared_ptr<Label> phoneNumber;
    std::shared_ptr<Button> changeButton;
    std::shared_ptr<View> phoneHeadView;
    std::shared_ptr<Label> phoneNumber2;
    std::shared_ptr<View> notBindView;
    std::shared_ptr<TextField> phoneTextField;
    std::shared_ptr<TextField> codeTextField;
    std::shared_ptr<Button> getCodeButton;
    std::shared_ptr<Label> getCodeLabel;
    std::shared_ptr<Button> submitButton;
    std::shared_ptr<Label> changePhoneTip;
    std::shared_ptr<Label> sendCodeTip;      // the e-mail screen's only
    std::shared_ptr<Label> recieveEmailTip;  // the e-mail screen's only

protected:
    explicit BindAddressViewController(const Address& address);

private:
    void initUiView();
    void buildLayout();
    void bind();
    void addressChanged(TextField& field);

    const Address& m_address;
    int m_actionType { 0 };
    std::string m_phoneAgain;
    std::shared_ptr<BindAccountService> m_passwordService;
    std::shared_ptr<VerificationCode> m_code;
    ObserverToken m_addressWatch;
    SendBusyWatch m_sendBusy;
};

class BindPhoneViewController : public BindAddressViewController {
public:
    static std::shared_ptr<BindPhoneViewController> create();
    BindPhoneViewController();
};

class BindEmailViewController : public BindAddressViewController {
public:
    static std::shared_ptr<BindEmailViewController> create();
    BindEmailViewController();
};

}
