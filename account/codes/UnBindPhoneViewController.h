// UnBindPhoneViewController: frees a mobile number that another account holds, so that it can be
// registered again. After an SMS code to the number it asks the server to unbind it, then gives its
// place to the phone mode of the registration screen with that number.
//
//     navigation->pushViewController(UnBindPhoneViewController::create("13812345678"), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/ui/TextField.h"
#include "account/AnalyticsPageScreen.h"

#include <memory>
#include <string>

namespace vorlo {

class BindAccountService;
class Button;
class Label;
class VerificationCode;

class UnBindPhoneViewController : public AnalyticsPageScreen, public BaseServiceDelegate {
public:
    static std::shared_ptr<UnBindPhoneViewController> create(const std::string& phoneNumber);
    explicit UnBindPhoneViewController(std::string phoneNumber);
    ~UnBindPhoneViewController() override;

    void viewDidLoad() override;

    void btnCodeClickAction();
    void btnNextClickAction();
    void doUnBind();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::string& phone() const { return m_phone; }
    const std::shared_ptr<VerificationCode>& code() const { return m_code; }

    std::shared_ptr<Label> textPhone;
    std::shared_ptr<TextField> textCode;
    std::shared_ptr<Button> btnCode;
    std::shared_ptr<Label> labelCode;
    std::shared_ptr<Button> btnNext;
    std::shared_ptr<Label> labelTip;

    // The unbinding of phone() is out, from this screen or another; the next button is off meanwhile.
    bool isUnbinding() const;

private:
    void initUiView();

    std::string m_phone;
    std::shared_ptr<BindAccountService> m_bindAccountService;
    std::shared_ptr<VerificationCode> m_code;
    SendBusyWatch m_sendBusy;
};

}
