// ChangePsdViewController: the signed-in user replaces the login password by typing the old one
// and the new one twice. ManagePwdViewController leads to it and to the pay-password screens.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/ui/TextField.h"
#include "account/AnalyticsPageScreen.h"

#include <memory>

namespace vorlo {

class ActivityView;
class Button;

class ChangePsdViewController : public AnalyticsPageScreen, public BaseServiceDelegate, public TextFieldDelegate {
public:
    static std::shared_ptr<ChangePsdViewController> create() { return std::make_shared<ChangePsdViewController>(); }
    ChangePsdViewController();

    void viewDidLoad() override;

    void confirmClick();
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool textFieldShouldReturn(TextField& field) override;

    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }
    // A change of the login password is out, from this screen or another; the confirm button is
    // off meanwhile.
    static bool isChanging();

    std::shared_ptr<TextField> oldPwdInput;
    std::shared_ptr<TextField> pwdNewInput;
    std::shared_ptr<TextField> pwdAgainInput;
    std::shared_ptr<Button> confirmButton;

private:
    std::shared_ptr<ActivityView> m_progress;
    SendBusyWatch m_sendBusy;
};

class ManagePwdViewController : public AnalyticsPageScreen {
public:
    static std::shared_ptr<ManagePwdViewController> create() { return std::make_shared<ManagePwdViewController>(); }
    ManagePwdViewController();

    void viewDidLoad() override;

    void modifyLoginPwd();
    void modifyPayPwd();

    std::shared_ptr<Button> loginPwdButton;
    std::shared_ptr<Button> payPwdButton;
};

}
