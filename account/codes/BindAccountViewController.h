// BindAccountViewController: which ways of signing in are bound to the account: phone, e-mail, QQ,
// WeChat and Sina Weibo. The phone and e-mail rows open their binding screens; the social rows bind
// or unbind the social account through the share client and the server. The states are read from
// the session record each time the screen comes into view.
//
//     navigation->pushViewController(BindAccountViewController::create(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/share/ShareClient.h"
#include "account/AnalyticsPageScreen.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityView;
class BindAccountService;
class Button;
class Label;

class BindAccountViewController : public AnalyticsPageScreen, public BaseServiceDelegate {
public:
    static std::shared_ptr<BindAccountViewController> create();
    BindAccountViewController();
    ~BindAccountViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void bindMobileAction();
    void bindEmailAction();
    void bindQQAction() { bindSocial(0); }
    void bindWeiXinAction() { bindSocial(1); }
    void bindSinaAction() { bindSocial(2); }

    // True when the phone is bound, or when at least two social accounts are.
    static bool canUnbindThirdAccount();
    // The social type's flag set and its nickname not empty.
    static bool isSocialBound(int type);
    // The bind or unbind of the social type is out, from this screen or another; its row is off meanwhile.
    static bool isSocialSending(int type);
    void doBindAccount(const SocialAccount& account, int type);
    void doUnBindAccount(int type);
    void updateBindAccountName(const std::string& nickname, int type);
    static void updateUserBindInfo(const std::string& nickname, int type);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }

    std::shared_ptr<Label> phoneLabel;
    std::shared_ptr<Label> emailLabel;
    std::shared_ptr<Label> qqLabel;
    std::shared_ptr<Label> weixinLabel;
    std::shared_ptr<Label> sinaLabel;
    std::array<std::shared_ptr<Button>, 5> rowButtons;

private:
    void buildLayout();
    void bindSocial(int type);
    void unbind(int type);
    void revoke(int type);
    // The social rows' names as the session's record holds them.
    void showSocialNames();
    LedgerSendDelegate::Recorded recordSocial(const std::string& nickname, int type) const;

    std::optional<SocialAccount> m_snsAccount;
    HeldSend m_unbinding;
    SendBusyWatch m_sendBusy;
    ObserverToken m_namesWatch;
    std::array<std::shared_ptr<Label>, 3> m_arr;
    std::shared_ptr<ActivityView> m_progress;
};

}
