// The pay-password screens. SetPayPasswordViewController sets the first pay password and, when it
// was opened in the middle of a purchase, gives its place to the payment screen;
// ChangePayPsdViewController replaces the pay password with the current one typed as well; both
// prove the bound phone with an SMS code. ForgetPayPasswordViewController only explains what to do.
// A pay password leaves its screen only as the lower-case hex MD5 of its six characters.
//
//     navigation->pushViewController(SetPayPasswordViewController::create(orderInfo), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class Button;
class Label;
class PayPasswordService;
class VerificationCode;
struct CodeRule;

// What the set and change screens share: the form, the code, the typing rules and the answers.
class PayPasswordForm : public AnalyticsPageScreen, public BaseServiceDelegate, public TextFieldDelegate {
public:
    static constexpr int codeFieldTag = 0;
    static constexpr std::size_t length = 6;

    ~PayPasswordForm() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void getCodeClickAction();
    void setPasswordClickAction();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    void textFieldDidBeginEditing(TextField& field) override;
    void textFieldDidEndEditing(TextField& field) override;

    const std::shared_ptr<VerificationCode>& code() const { return m_code; }
    // A change of the pay password is out, from this screen or another; a confirm is ignored
    // meanwhile and the confirm button is off.
    bool isSaving() const;
    const Rect& oldFrame() const { return m_oldFrame; }

    std::shared_ptr<Label> phoneNumber;
    std::shared_ptr<TextField> codeTextField;
    std::shared_ptr<Button> getCodeButton;
    std::shared_ptr<Label> getCodeLabel;
    std::shared_ptr<TextField> curPasswordTextField;   // the change screen's only
    std::shared_ptr<TextField> passwordTextField;
    std::shared_ptr<TextField> passwordAgainTextField;
    std::shared_ptr<Button> submitButton;

protected:
    PayPasswordForm(const CodeRule& rule, std::string codeType, std::string pageName, bool asksCurrent);
    // The first failing check's toast; empty when the form may be sent.
    virtual std::string refusal() const = 0;
    // Sends the form through `service`, the send's own.
    virtual void send(PayPasswordService& service, const std::string& typedCode) = 0;
    // After the save succeeded.
    virtual void finish() = 0;
    // The checks both screens make of the new pay password and its repeat; empty when they pass.
    std::string newPasswordRefusal() const;
    // The first tag whose editing lifts the view.
    virtual int lowerFieldTag() const = 0;

    std::shared_ptr<PayPasswordService> m_passwordService;

private:
    void buildLayout();

    const CodeRule& m_rule;
    std::string m_codeType;
    bool m_asksCurrent;
    std::shared_ptr<VerificationCode> m_code;
    Rect m_oldFrame;
    // The confirm button is off while a change of the pay password is out.
    SendBusyWatch m_sendBusy;
};

class SetPayPasswordViewController : public PayPasswordForm {
public:
    // `orderInfo`: the order the purchasing screen is about to pay, or null.
    static std::shared_ptr<SetPayPasswordViewController> create(Json orderInfo);
    explicit SetPayPasswordViewController(Json orderInfo);

    const Json& orderDic() const { return m_orderDic; }

protected:
    std::string refusal() const override;
    void send(PayPasswordService& service, const std::string& typedCode) override;
    void finish() override;
    int lowerFieldTag() const override { return 2; }

private:
    Json m_orderDic;
};

class ChangePayPsdViewController : public PayPasswordForm {
public:
    static std::shared_ptr<ChangePayPsdViewController> create();
    ChangePayPsdViewController();

protected:
    std::string refusal() const override;
    void send(PayPasswordService& service, const std::string& typedCode) override;
    void finish() override;
    int lowerFieldTag() const override { return 2; }
};

class ForgetPayPasswordViewController : public AnalyticsPageScreen {
public:
    static std::shared_ptr<ForgetPayPasswordViewController> create();
    ForgetPayPasswordViewController();

    void viewDidLoad() override;

    std::shared_ptr<Label> contactView;
};

}
