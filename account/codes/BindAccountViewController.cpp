/*
 * Lists the ways of signing in and runs the bind and unbind of the social ones. A tap on an
 * unbound social row logs in at the share client and then sends the account to the server; on a
 * bound row it asks for confirmation, revokes the platform's authorization and then sends the
 * unbind. Both run under a ledger key of user and type. The closure from recordSocial writes the
 * outcome to the session record, from which a ledger observer redraws the names, while
 * dataComplete and dataFailed just show toasts. viewWillAppear must have run before a social
 * action, since it creates the progress box.
 */
#include "account/codes/BindAccountViewController.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/CodeForm.h"
#include "account/codes/BindAccountService.h"
#include "account/codes/BindAddressViewController.h"
#include "account/LoginAnswer.h"
#include "core/requests/AccountRequest.h"
#include "core/network/NetWork.h"
#include "core/network/SendLedger.h"
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/PopDialogView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr const char* bindAccountPage = "账户绑定";
constexpr const char* bindAccountNotBound = "（去绑定）";

// A social type's platform, flag and nickname in the session record.
struct BindSocialType {
    const char* platform;
    // Pointers to members let one index reach the flag and the nickname of whichever type is
    // meant, for reading and for writing.
    bool UserInfo::*flag;
    std::string UserInfo::*nickname;
};

// The position is the type number: 0 QQ, 1 WeChat, 2 Sina. The row order, m_arr, the tap actions
// and the "type" sent to the server all rely on it, so a new order here would bind the wrong
// platform.
const std::array<BindSocialType, 3> bindSocialTypes { {
    { SharePlatform::qq, &UserInfo::hasBindQQ, &UserInfo::qqNickName },
    { SharePlatform::wechatSession, &UserInfo::hasBindWeiXin, &UserInfo::weixinNickName },
    { SharePlatform::sina, &UserInfo::hasBindSina, &UserInfo::sinaNickName },
} };

// The social types' rows follow the phone's and the e-mail's.
constexpr std::size_t firstSocialRow = 2;

// Guards the table lookups: a negative type cast to size_t would become a huge index.
bool isSocialType(int type) { return type >= 0 && type < static_cast<int>(bindSocialTypes.size()); }

// The flag alone does not count; a phone number must be in the record as well.
bool hasBoundPhone()
{
    auto user = UserInfo::sharedUserInfo();
    return user->hasBindMobilePhone && !StringUtil::checkIfNull(user->phoneNumber);
}

}

std::shared_ptr<BindAccountViewController> BindAccountViewController::create() { return std::make_shared<BindAccountViewController>(); }

BindAccountViewController::BindAccountViewController()
    : AnalyticsPageScreen(bindAccountPage)
{
}

BindAccountViewController::~BindAccountViewController() = default;

void BindAccountViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(localText("kVorloTitleStringBindAccount"));
    buildLayout();
    // Ties each social row's button to the busy state of its own type. The type is captured by
    // value because the loop variable is gone when the check runs later.
    for (int type = 0; type < static_cast<int>(bindSocialTypes.size()); ++type)
        m_sendBusy.watch(rowButtons[firstSocialRow + static_cast<std::size_t>(type)], [type] { return isSocialSending(type); });
    // An answer that changes the session's record may come from another screen's send.
    std::weak_ptr<BindAccountViewController> weak = std::static_pointer_cast<BindAccountViewController>(shared_from_this());
    // The observer ignores which key changed and rereads the names from the record. It holds the
    // screen weakly, so that the watch does not keep a closed screen alive.
    m_namesWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto screen = weak.lock())
            screen->showSocialNames();
    });
}

void BindAccountViewController::buildLayout()
{
    double W = Screen::main().size().width;
    CodeForm::paintBackground(*view());
    struct Row {
        const char* title;
        std::shared_ptr<Label>* label;
        void (BindAccountViewController::*action)();
    };
    // Social type t must stand at row t + 2 (firstSocialRow), in the order of bindSocialTypes.
    // Each entry points to the label member that the loop fills, and rowButtons has room for
    // exactly these five rows.
    const Row rows[] = {
        { "手机号", &phoneLabel, &BindAccountViewController::bindMobileAction },
        { "邮箱", &emailLabel, &BindAccountViewController::bindEmailAction },
        { "QQ", &qqLabel, &BindAccountViewController::bindQQAction },
        { "微信", &weixinLabel, &BindAccountViewController::bindWeiXinAction },
        { "新浪微博", &sinaLabel, &BindAccountViewController::bindSinaAction },
    };
    double y = 15;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 0, y, W, CodeForm::rowHeight });
        button->setBackgroundColor(Color::whiteColor());
        button->addTarget(this, row.action, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        CodeForm::label(*button, { CodeForm::margin, 0, 100, CodeForm::rowHeight }, row.title, 15);
        *row.label = CodeForm::label(*button, { 110, 0, W - 110 - CodeForm::margin, CodeForm::rowHeight }, bindAccountNotBound, 14);
        (*row.label)->setTextAlignment(TextAlignment::Right);
        (*row.label)->setTextColor(Color::rgb(150, 150, 150));
        rowButtons[i] = button;
        // The wider gap after the second row sets the social group apart. With row height h the
        // tops are 15, 16 + h, 31 + 2h, 32 + 3h and 33 + 4h.
        y += CodeForm::rowHeight + (i == 1 ? 15 : 1);
    }
}

void BindAccountViewController::viewWillAppear(bool animated)
{
    AnalyticsPageScreen::viewWillAppear(animated);
    auto user = UserInfo::sharedUserInfo();
    if (hasBoundPhone())
        phoneLabel->setText(format("（%@）", user->phoneNumberForShow));
    if (user->hasBindEmail && !StringUtil::checkIfNull(user->email))
        emailLabel->setText(format("（%@）", user->emailForShow));
    // Must come before showSocialNames below. Until the first appearance these slots are null, and
    // updateBindAccountName skips them if the ledger observer fires early.
    m_arr = { qqLabel, weixinLabel, sinaLabel };
    Size screen = Screen::main().size();
    // Each appearance makes a new box. A send begun earlier keeps its own pointer to the old one
    // through recordSocial and stops that one.
    m_progress = ActivityView::initWithShow(false);
    m_progress->setFrame({ 0, 0, screen.width, screen.height });
    showSocialNames();
}

bool BindAccountViewController::isSocialSending(int type) { return SendLedger::shared().isBusy(BindAccountService::socialBindKey(type)); }

void BindAccountViewController::showSocialNames()
{
    auto user = UserInfo::sharedUserInfo();
    for (int type = 0; type < static_cast<int>(bindSocialTypes.size()); ++type)
        updateBindAccountName((*user).*(bindSocialTypes[static_cast<std::size_t>(type)].nickname), type);
}


void BindAccountViewController::bindMobileAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(BindPhoneViewController::create(), true);
}

void BindAccountViewController::bindEmailAction()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(BindEmailViewController::create(), true);
}

bool BindAccountViewController::isSocialBound(int type)
{
    if (!isSocialType(type))
        return false;
    auto user = UserInfo::sharedUserInfo();
    const BindSocialType& social = bindSocialTypes[static_cast<std::size_t>(type)];
    return (*user).*(social.flag) && !StringUtil::checkIfNull((*user).*(social.nickname));
}

// The e-mail is not counted. Without a phone, QQ and WeChat bound give 2, so one may go and the
// other remains; QQ alone gives 1 and must stay.
bool BindAccountViewController::canUnbindThirdAccount()
{
    if (hasBoundPhone())
        return true;
    int bound = 0;
    for (int type = 0; type < static_cast<int>(bindSocialTypes.size()); ++type)
        bound += isSocialBound(type) ? 1 : 0;
    return bound >= 2;
}

void BindAccountViewController::bindSocial(int type)
{
    if (!NetWork::isAvailable())
        return;
    // The same tap binds or unbinds, decided from the session record at the moment of the tap.
    if (isSocialBound(type)) {
        unbind(type);
        return;
    }
    std::weak_ptr<BindAccountViewController> weak = std::static_pointer_cast<BindAccountViewController>(shared_from_this());
    const char* platform = bindSocialTypes[static_cast<std::size_t>(type)].platform;
    // The login's answer may come after the screen has gone, hence the weak pointer. A login that
    // does not succeed ends here without a message or a request.
    ShareClient::shared().login(platform, weak, [weak, platform, type](const ShareResponse& response) {
        auto screen = weak.lock();
        if (!screen || response.responseCode != ShareResponse::success)
            return;
        // The response is used just for its result code; the id, name and icon are fetched from
        // the share client, which may have no account to give.
        auto account = ShareClient::shared().account(platform);
        if (!account)
            return;
        screen->m_snsAccount = account;
        screen->doBindAccount(*account, type);
    });
}

void BindAccountViewController::unbind(int type)
{
    // Checked before the confirmation is offered, so that the user is not asked about an unbind
    // that would be refused.
    if (!canUnbindThirdAccount()) {
        auto card = std::make_shared<PopDialogView>("错误", "这是当前唯一可用的登录方式，不能解除绑定。请绑定其他登录方式之后再解除。",
            std::nullopt, "完成");
        card->show();
        return;
    }
    auto card = std::make_shared<PopDialogView>("提示", "确定需要取消绑定吗?", "取消", "确认");
    std::weak_ptr<BindAccountViewController> weak = std::static_pointer_cast<BindAccountViewController>(shared_from_this());
    card->rightBlock = [weak, type] {
        if (auto screen = weak.lock())
            screen->revoke(type);
    };
    card->show();
}

// Claims the ledger key, revokes at the platform, then tells the server. If the key cannot be
// claimed, nothing is shown or sent.
void BindAccountViewController::revoke(int type)
{
    // The unbind is held from the confirmation over the revoking of the authorization.
    if (!m_unbinding.start(BindAccountService::socialBindKey(type)))
        return;
    m_progress->start("正在解除绑定");
    std::weak_ptr<BindAccountViewController> weak = std::static_pointer_cast<BindAccountViewController>(shared_from_this());
    // The server is told after the platform has agreed; if revoking fails, the server's binding
    // and the session record stay as they were.
    ShareClient::shared().revokeAuthorization(bindSocialTypes[static_cast<std::size_t>(type)].platform, [weak, type](const ShareResponse& response) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (response.responseCode == ShareResponse::success) {
            screen->doUnBindAccount(type);
            return;
        }
        // No request follows on this path, so the hold and the box must be released here;
        // otherwise the type would stay marked as being sent.
        screen->m_unbinding.finish();
        screen->m_progress->stop();
        ToastChannel::show("解除绑定失败，请稍后再试");
    });
}

// An empty nickname stands for an unbind. A null answer, or one that did not succeed, takes the
// box down and leaves the record unchanged.
LedgerSendDelegate::Recorded BindAccountViewController::recordSocial(const std::string& nickname, int type) const
{
    // The box comes down and the session's record learns the binding when the answer comes,
    // whether or not this screen is still there.
    return [box = m_progress, nickname, type](const Json* answer) {
        if (box)
            box->stop();
        if (answer && LoginAnswer::succeeded(*answer))
            updateUserBindInfo(nickname, type);
    };
}

void BindAccountViewController::doBindAccount(const SocialAccount& account, int type)
{
    auto screen = std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<BindAccountViewController>(shared_from_this()));
    // The lambda captures by reference, which holds only while this method is running.
    const bool sent = LedgerSendDelegate::send<BindAccountService>(BindAccountService::socialBindKey(type), screen,
        [&](BindAccountService& service) {
            service.bindThirdPlatformAccount(AccountRequest::deviceDigest(), UserInfo::sharedUserInfo()->userId, account.usid,
                account.userName, account.iconURL, type);
        },
        recordSocial(account.userName, type));
    // The box starts only for a request that went out: without one, no answer would come to run
    // the closure that stops it.
    if (sent)
        m_progress->start("正在绑定");
}

// Follows revoke, whose hold on the key becomes the delegate of this request. Without a delegate
// nothing is sent. The empty nickname given to recordSocial clears the flag and the name once the
// server agrees.
void BindAccountViewController::doUnBindAccount(int type)
{
    auto delegate = m_unbinding.delegateFor(std::static_pointer_cast<BindAccountViewController>(shared_from_this()), recordSocial({}, type));
    if (!delegate)
        return;
    std::make_shared<BindAccountService>(delegate)->unBindThirdPlatformAccount(type);
}

void BindAccountViewController::updateBindAccountName(const std::string& nickname, int type)
{
    if (!isSocialType(type) || !m_arr[static_cast<std::size_t>(type)])
        return;
    // A nickname "Tom" shows as "（Tom）"; an empty one brings the placeholder back, which is how a
    // row looks after an unbind.
    m_arr[static_cast<std::size_t>(type)]->setText(nickname.empty() ? std::string(bindAccountNotBound) : format("（%@）", nickname));
}

// Flag and nickname change together, because isSocialBound asks for both. It is static and touches
// no label, so it works after the screen has closed.
void BindAccountViewController::updateUserBindInfo(const std::string& nickname, int type)
{
    if (!isSocialType(type))
        return;
    auto user = UserInfo::sharedUserInfo();
    const BindSocialType& social = bindSocialTypes[static_cast<std::size_t>(type)];
    (*user).*(social.flag) = !nickname.empty();
    (*user).*(social.nickname) = nickname;
}

// Just reports to the user; the record and the progress box are handled by recordSocial's closure.
void BindAccountViewController::dataComplete(const Json& result, int tag)
{
    if (tag != BindAccountService::bindThirdTag && tag != BindAccountService::unbindThirdTag)
        return;
    // The server answered but refused: its own text is shown where the answer has one, else the
    // general network message.
    if (!LoginAnswer::succeeded(result)) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    ToastChannel::show(tag == BindAccountService::bindThirdTag ? "绑定成功" : "解绑成功");
}

// The tag is ignored, so a failed bind and a failed unbind give the same message.
void BindAccountViewController::dataFailed(const Json&, int)
{
    ToastChannel::show(networkFailedToast);
}

}
