// FindPasswordViewController: sets a new login password for a user who cannot sign in, after an
// SMS code proves control of the account's phone number; on success it returns to the login
// screen. ChangePsdViewController and ManagePwdViewController are the signed-in user's screens.
//
//     navigation->pushViewController(FindPasswordViewController::create(typedPhone), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "account/AnalyticsPageScreen.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class FindPasswordService;
class Label;
class ScrollView;
class VerificationCode;

class FindPasswordViewController : public AnalyticsPageScreen, public BaseServiceDelegate, public TextFieldDelegate {
public:
    static constexpr int phoneTag = 0;
    static constexpr int codeTag = 1;

    static std::shared_ptr<FindPasswordViewController> create(const std::string& account);
    explicit FindPasswordViewController(std::string account);
    ~FindPasswordViewController() override;

    void viewDidLoad() override;

    void btnCodeClickAction();
    void btnNextClickAction();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;

    // The number given at opening, later the one the current code was sent to.
    const std::string& phone() const { return m_phone; }
    const std::shared_ptr<VerificationCode>& code() const { return m_code; }
    const std::shared_ptr<ActivityView>& aview() const { return m_aview; }

    std::shared_ptr<TextField> textPhone;
    std::shared_ptr<TextField> textCode;
    std::shared_ptr<Button> btnCode;
    std::shared_ptr<Label> labelCode;
    std::shared_ptr<TextField> textNewPwd;
    std::shared_ptr<TextField> textNewPwdAgain;
    std::shared_ptr<Button> btnNext;
    std::shared_ptr<Label> labelTip;
    std::shared_ptr<ScrollView> scrollView;

    // A new password for the account of phone() is out, from this screen or another; the next
    // button is off meanwhile.
    bool isSaving() const;

private:
    void buildLayout();

    std::string m_phone;
    std::shared_ptr<FindPasswordService> m_findPasswordService;
    std::shared_ptr<VerificationCode> m_code;
    std::shared_ptr<ActivityView> m_aview;
    ObserverToken m_newPwdWatch;
    ObserverToken m_againWatch;
    SendBusyWatch m_sendBusy;
};

}
