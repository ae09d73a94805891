// RegisterLoginViewController: where a new social account chooses its nickname and password and is
// registered and signed in; in its phone mode (a number left without account by an unbinding) the
// same form registers a new account with that number.
//
//     navigation->pushViewController(RegisterLoginViewController::create(registerInfo), true);
#pragma once

#include "account/login/RegisterInfo.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class TextField;

class RegisterLoginViewController : public BaseViewController, public BaseServiceDelegate {
public:
    static constexpr std::size_t nickNameLimit = 10;
    static constexpr std::size_t passwordLimit = 16;

    static std::shared_ptr<RegisterLoginViewController> create(std::shared_ptr<RegisterInfo> info);
    explicit RegisterLoginViewController(std::shared_ptr<RegisterInfo> info);
    ~RegisterLoginViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void btnNextClickAction();
    void btnProtocalClickAction();
    void doRegister();
    // The registration this screen would send is out, from here or another screen; the next button
    // is off meanwhile.
    bool isRegistering() const;
    // The text of a field changed: the length limits.
    void textDidChange(TextField& field);
    // The first failing check's toast, or empty when the form may be sent.
    static std::string checkForm(const std::string& nickName, const std::string& password);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::shared_ptr<RegisterInfo>& registerInfo() const { return m_registerInfo; }
    bool isRegisterByPhone() const { return m_isRegisterByPhone; }
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }
    const std::shared_ptr<ImageView>& userLogo() const { return m_userLogo; }
    const std::shared_ptr<TextField>& textNickName() const { return m_textNickName; }
    const std::shared_ptr<TextField>& textPassword() const { return m_textPassword; }
    const std::shared_ptr<Label>& labelProtocalTip() const { return m_labelProtocalTip; }
    const std::shared_ptr<Button>& btnNext() const { return m_btnNext; }
    const std::shared_ptr<Button>& btnProtocal() const { return m_btnProtocal; }

private:
    void buildForm();
    std::string sendKey() const;

    std::shared_ptr<RegisterInfo> m_registerInfo;
    bool m_isRegisterByPhone { false };
    std::shared_ptr<ActivityView> m_progress;
    std::shared_ptr<ImageView> m_userLogo;
    std::shared_ptr<TextField> m_textNickName;
    std::shared_ptr<TextField> m_textPassword;
    std::shared_ptr<Label> m_labelProtocalTip;
    std::shared_ptr<Button> m_btnNext;
    std::shared_ptr<Button> m_btnProtocal;
    std::shared_ptr<GestureRecognizer> m_backgroundTap;
    ObserverToken m_nickNameWatch;
    ObserverToken m_passwordWatch;
    SendBusyWatch m_sendBusy;
};

}
