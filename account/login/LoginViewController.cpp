/*
 * Runs the login screen from the welcome picture to the signed-in user. create sends the welcome
 * request, whose answer or failure leads through loadWelcomeImage to either an automatic login or
 * the bare form. Typed and automatic logins share doLogin, while social logins go through
 * ShareClient and RegisterService; the answers return by tag to dataComplete or dataFailed.
 * Accepted logins meet in doAfterLoginSucess, which must fill UserInfo before messaging and the
 * follow-up requests read it. loginType is set when a request goes out and decides how its answer
 * is saved.
 */
#include "core/shell/ToastChannel.h"
#include "account/login/LoginViewController.h"

#include "core/network/LedgerSendDelegate.h"

#include "account/login/LoginService.h"
#include "account/login/LoginTool.h"
#include "account/login/RegisterLoginViewController.h"
#include "account/login/SavedPasswordStore.h"
#include "account/login/UserListCell.h"
#include "account/login/WelcomePageService.h"
#include "account/LoginAnswer.h"
#include "account/RegisterService.h"
#include "activities/ActivityService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/DeviceIdTool.h"
#include "core/requests/LoginDeviceFields.h"
#include "core/stores/MD5.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/NetWork.h"
#include "core/network/NetworkActivityIndicator.h"
#include "core/network/ResponseEnvelope.h"
#include "core/stores/SavedAccountEntry.h"
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/popups/ActivityView.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorlo {

namespace {

// The same name opens and closes the page in the analytics, so both calls use this constant.
constexpr const char* pageName = "用户登录";
constexpr const char* networkErrorBanner = "获取数据失败，请检查网络连接";
constexpr const char* loginFailedBanner = "登录失败，请重试";

using LoginAnswer::isAnswer;
using LoginAnswer::succeeded;

std::string storedPassword(const Json& entry)
{
    // A missing password becomes an empty field, which loginClick then asks the user to fill.
    return SavedPasswordStore::read(json::text(entry, "account")).value_or("");
}

}

// The services get the screen as their delegate, so they are made here, once a shared pointer to
// it exists, and not in the constructor.
std::shared_ptr<LoginViewController> LoginViewController::create(const std::string& nibName)
{
    auto screen = std::make_shared<LoginViewController>(nibName);
    screen->m_welcomePageService = std::make_shared<WelcomePageService>(screen);
    // Goes out before the view is loaded, which is why loadWelcomeImage loads the view itself.
    screen->sendWelcomeRequest();
    screen->m_loginService = std::make_shared<LoginService>(screen);
    return screen;
}

LoginViewController::LoginViewController(std::string nibName)
    : ViewController(std::move(nibName))
{
}

LoginViewController::~LoginViewController()
{
    if (m_timer)
        m_timer->invalidate();
}

// Works only while a shared_ptr owns the screen, so it must not be called from the constructor or
// destructor.
std::shared_ptr<LoginViewController> LoginViewController::self()
{
    return std::static_pointer_cast<LoginViewController>(shared_from_this());
}

void LoginViewController::after(double secondsLater, void (LoginViewController::*step)())
{
    // Held weakly, so a waiting step doesn't keep the screen alive; if the screen has gone, the
    // step is skipped.
    std::weak_ptr<LoginViewController> weak = self();
    RunLoop::main().postDelayed(seconds(secondsLater), ScreenScope::bind(this, [weak, step] {
        if (auto screen = weak.lock())
            ((*screen).*step)();
    }));
}

// ---- Life cycle ----

void LoginViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_aview = ActivityView::initWithShow(false);
    m_aview->setFrame(Screen::main().bounds());

    using Action = void (LoginViewController::*)();
    // Points at the members rather than copying them, so the loop below can skip a button that the
    // layout did not supply.
    const std::pair<std::shared_ptr<Button>*, Action> actions[] = {
        { &btnLogin, &LoginViewController::loginClick },
        { &btnUserList, &LoginViewController::showUserList },
        { &btnForgetPwd, &LoginViewController::forgetPwdBtn },
        { &btnRegister, &LoginViewController::btnRegisterCLick },
        { &btnQQ, &LoginViewController::QQClickAction },
        { &btnWeiXin, &LoginViewController::WeiXinClickAction },
        { &btnSina, &LoginViewController::SinaClickAction },
    };
    for (const auto& [button, action] : actions) {
        if (*button)
            (*button)->addTarget(this, action, ControlEvent::TouchUpInside);
    }
    for (auto* field : { &accountTextFiled, &pwdTextField }) {
        if (*field)
            (*field)->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self()));
    }
    if (pwdTextField)
        pwdTextField->setSecureTextEntry(true);

    // The view holds the recognizer, so a strong reference back to the view would keep both alive
    // for good.
    std::weak_ptr<View> root = view();
    m_backgroundTap = std::make_shared<TapGestureRecognizer>([root](GestureRecognizer&) {
        if (auto view = root.lock())
            view->endEditing(true);
    });
    // It ends editing and lets the tap go on, so the saved-account rows under it are chosen.
    m_backgroundTap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(m_backgroundTap);
}

void LoginViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(pageName);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    for (auto* button : { &btnLogin, &btnRegister }) {
        // Taken from the frame, so it is set here and not when the button is built: a height of 44
        // gives a radius of 23.
        if (*button)
            (*button)->layer()->setCornerRadius((*button)->frame().height() / 2 + 1);
    }
    if (btnRegister) {
        btnRegister->layer()->setBorderWidth(1);
        btnRegister->layer()->setBorderColor(Color::rgb(215, 215, 215));
    }
    if (userHeadImage) {
        // Without clipping, the round corner that the layout sets would not cut the picture.
        userHeadImage->setClipsToBounds(true);
        userHeadImage->setContentMode(ContentMode::ScaleAspectFill);
    }
    // Runs at every appearance, so coming back from a pushed screen replaces typed text with the
    // saved account.
    initUserLoginInfo();
}

void LoginViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(pageName);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

// ---- Prefill and the saved accounts ----

void LoginViewController::initUserLoginInfo()
{
    userListArray = SavedAccountEntry::readList().value_or(Json::array());
    // With no saved accounts the two original values stay as they were and go into the fields
    // below.
    if (!userListArray.empty()) {
        // After a social login the fields start empty, even if older accounts are still listed.
        if (UserDefaults::standard().integerForKey("LastLoginType") != LoginTool::socialLogin) {
            const Json& first = userListArray[0];
            // The text that was used to sign in comes back: the account name for kind 1, otherwise
            // the phone number.
            bool byName = json::integerValue(first, "loginType") == LoginTool::accountLogin;
            originalLoginAccount = json::text(first, byName ? "account" : "phone");
            originalLoginPassword = storedPassword(first);
        } else {
            originalLoginAccount.clear();
            originalLoginPassword.clear();
        }
    }
    if (accountTextFiled)
        accountTextFiled->setText(originalLoginAccount);
    if (pwdTextField)
        pwdTextField->setText(originalLoginPassword);
    if (loginErrorView)
        loginErrorView->setHidden(true);
    if (!userListArray.empty() && userListArray[0].contains("userLogoUrl") && userHeadImage)
        userHeadImage->setImageWithURL(json::text(userListArray[0], "userLogoUrl"), Image::imageNamed("user-logo"));
    if (userListTable) {
        userListTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
        userListTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
        userListTable->setRowHeight(rowHeight);
        // Also sets the table's height, through numberOfRowsInSection.
        userListTable->reloadData();
    }
}

void LoginViewController::loadHeadImage(const Json& entry)
{
    if (userHeadImage)
        userHeadImage->setImageWithURL(UserInfo::getImgUrl(json::member(entry, "userLogoUrl")), Image::imageNamed("user-logo"));
}

// Besides counting, this fits the table to its content: up to three rows it is exactly as high as
// they are, beyond that it stays at 200 points and scrolls. An empty list gives height 0.
int LoginViewController::numberOfRowsInSection(TableView& tableView, int)
{
    int rows = static_cast<int>(userListArray.size());
    Rect frame = tableView.frame();
    frame.size.height = rows <= 3 ? rows * rowHeight : 200;
    tableView.setFrame(frame);
    return rows;
}

std::shared_ptr<TableViewCell> LoginViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto cell = std::make_shared<UserListCell>(UserListCell::identifier);
    // at throws for a row beyond the list, so the table must be reloaded whenever userListArray
    // changes.
    const Json& entry = userListArray.at(static_cast<std::size_t>(indexPath.row));
    cell->showEntry(entry);
    // The tag carries the row to the delete handler. Deleting shifts the later rows, and the
    // reload in deleteUser gives their buttons fresh tags.
    cell->deleteUserBtn()->setTag(indexPath.row);
    // The screen holds the table and so its cells; a strong reference in the button's handler
    // would close a cycle.
    std::weak_ptr<LoginViewController> weak = self();
    cell->deleteUserBtn()->addTarget([weak](Control& sender) {
        if (auto screen = weak.lock())
            screen->deleteUser(sender.tag());
    }, ControlEvent::TouchUpInside);
    return cell;
}

void LoginViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json& entry = userListArray.at(static_cast<std::size_t>(indexPath.row));
    loadHeadImage(entry);
    // Only a mobile login puts the phone number back; the password is looked up by the account
    // name in either case.
    bool byPhone = json::integerValue(entry, "loginType") == LoginTool::mobileLogin;
    accountTextFiled->setText(json::text(entry, byPhone ? "phone" : "account"));
    pwdTextField->setText(storedPassword(entry));
    userListTable->setHidden(true);
}

void LoginViewController::showUserList()
{
    if (userListArray.empty()) {
        showLoginError("当前没有历史账户信息");
        return;
    }
    // A second tap closes the list again. The keyboard is put away below in both directions.
    userListTable->setHidden(!userListTable->isHidden());
    accountTextFiled->resignFirstResponder();
    pwdTextField->resignFirstResponder();
}

void LoginViewController::deleteUser(int row)
{
    // Ignores a row that is no longer in the list, such as one from an outdated button tag.
    if (row < 0 || static_cast<std::size_t>(row) >= userListArray.size())
        return;
    // Copied before the erase, because the password is removed by this name afterwards.
    std::string account = json::text(userListArray[static_cast<std::size_t>(row)], "account");
    userListArray.erase(userListArray.begin() + row);
    SavedAccountEntry::writeList(userListArray);
    SavedPasswordStore::remove(account);
    userListTable->reloadData();
}

// ---- Welcome picture, automatic login and the guide pages ----

void LoginViewController::sendWelcomeRequest()
{
    m_welcomePageService->getUrl();
}

void LoginViewController::loadWelcomeImage(const std::string& url)
{
    // Called for its effect: it loads the view, and with it welcomeImage, if the answer arrives
    // before the screen was shown.
    view();
    // A layout without the picture still has to go on to the login step.
    if (!welcomeImage) {
        welcomeImageDidLoad();
        return;
    }
    std::weak_ptr<LoginViewController> weak = self();
    // The picture now showing serves as the placeholder. The callback doesn't look at the image it
    // gets, so it goes on to the next step with or without one.
    welcomeImage->setImageWithURL(url, welcomeImage->image(), [weak](std::shared_ptr<Image>) {
        if (auto screen = weak.lock())
            screen->welcomeImageDidLoad();
    });
}

void LoginViewController::welcomeImageDidLoad()
{
    m_welcomeLoaded = true;
    // Automatic login needs a saved account; without one the picture goes as it would without it.
    bool autoLoginWanted = UserDefaults::standard().boolForKey("NeedAutoLogin");
    bool hasSaved = SavedAccountEntry::readList().value_or(Json::array()).size() > 0;
    // Both delays count from the finished load. Automatic login leaves the picture up after its
    // 2.5 seconds until the server answers; otherwise the picture goes after 2 seconds.
    if (autoLoginWanted && hasSaved)
        after(2.5, &LoginViewController::autoLogin);
    else
        after(2, &LoginViewController::dismissWelcomePage);
}

void LoginViewController::autoLogin()
{
    // The saved list was checked when the picture loaded, but this screen's copy may be empty by
    // now; the user then gets the plain form.
    if (userListArray.empty()) {
        dismissWelcomePage();
        return;
    }
    // Uses the prefilled values, not the fields. The picture isn't removed here: answerLogin and
    // dataFailed do that, so the form stays covered during the login.
    doLogin(originalLoginAccount, originalLoginPassword);
    NetworkActivityIndicator::setVisible(false);
}

void LoginViewController::dismissWelcomePage()
{
    // Several paths lead here, for instance a refused automatic login and then a successful typed
    // one; the flag lets the fade run once.
    if (welcomeImage && !m_welcomeDismissed) {
        m_welcomeDismissed = true;
        // The animation blocks share this pointer, so the picture lasts until the fade is over and
        // it has been removed.
        auto image = welcomeImage;
        image->setUserInteractionEnabled(false);
        View::animate(1.0, [image] { image->setAlpha(0); }, [image](bool) { image->removeFromSuperview(); });
    }
    std::string version = LoginDeviceFields::shortVersion();
    auto& defaults = UserDefaults::standard();
    auto stored = defaults.stringForKey("appVersion");
    // True on the first start and after a version change. The version is stored before the pages
    // are shown, so later calls in the same version skip them.
    if (!stored || *stored != version) {
        defaults.setString(version, "appVersion");
        defaults.synchronize();
        showGuidePages();
    }
}

std::shared_ptr<ScrollView> LoginViewController::guideScrollView() const
{
    // Found by tag instead of being kept in a member, so the result is null once the pages are
    // removed. The loaded test keeps a mere lookup from loading the view, and the cast is needed
    // because view() is not const.
    return isViewLoaded() ? std::dynamic_pointer_cast<ScrollView>(const_cast<LoginViewController*>(this)->view()->viewWithTag(guideScrollTag)) : nullptr;
}

std::shared_ptr<PageControl> LoginViewController::guidePageControl() const
{
    return isViewLoaded() ? std::dynamic_pointer_cast<PageControl>(const_cast<LoginViewController*>(this)->view()->viewWithTag(guidePageControlTag)) : nullptr;
}

void LoginViewController::showGuidePages()
{
    Size screen = Screen::main().size();
    auto scroll = std::make_shared<ScrollView>(Rect { 0, 0, screen.width, screen.height });
    scroll->setTag(guideScrollTag);
    scroll->setPagingEnabled(true);
    scroll->setBounces(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    // Three pages side by side: on a 320-point screen they start at 0, 320 and 640 in a content
    // width of 960.
    scroll->setContentSize({ screen.width * 3, screen.height });
    scroll->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<TableViewDelegate>(self())));
    for (int page = 0; page < 3; ++page) {
        auto image = std::make_shared<ImageView>(Image::imageNamed(format("%@%d", "guide", page)));
        image->setFrame({ screen.width * page, 0, screen.width, screen.height });
        // Only the last page reacts to a tap, so the user has to swipe through the guide to close
        // it.
        if (page == 2) {
            image->setUserInteractionEnabled(true);
            std::weak_ptr<LoginViewController> weak = self();
            image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
                if (auto screenController = weak.lock())
                    screenController->removeGuidePages();
            }));
        }
        scroll->addSubview(image);
    }
    view()->addSubview(scroll);

    // Added to the screen's view and not to the scroll view, so the dots stay in place while the
    // pages move beneath them.
    auto pages = std::make_shared<PageControl>(Rect { 20, screen.height - 60, screen.width - 40, 30 });
    pages->setTag(guidePageControlTag);
    pages->setNumberOfPages(3);
    pages->setCurrentPage(0);
    pages->setCurrentPageIndicatorTintColor(Color::whiteColor());
    pages->setPageIndicatorTintColor(Color::black().withAlpha(0.5));
    std::weak_ptr<ScrollView> weakScroll = scroll;
    pages->addTarget([weakScroll, width = screen.width](Control& control) {
        // A tap on the dots scrolls to their page: page 2 on a 320-point screen means offset 640.
        if (auto scrollView = weakScroll.lock())
            scrollView->setContentOffset({ width * static_cast<PageControl&>(control).currentPage(), 0 }, true);
    }, ControlEvent::ValueChanged);
    view()->addSubview(pages);
}

void LoginViewController::removeGuidePages()
{
    // The two views are siblings, so each has to be removed on its own.
    if (auto scroll = guideScrollView())
        scroll->removeFromSuperview();
    if (auto pages = guidePageControl())
        pages->removeFromSuperview();
}

void LoginViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    // The screen is also the delegate of the account table, so scrolling that does not come from
    // the guide is turned away.
    if (scrollView.tag() != guideScrollTag)
        return;
    if (auto pages = guidePageControl())
        pages->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / Screen::main().size().width));
}

bool LoginViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// ---- Error banner ----

void LoginViewController::showLoginError(const std::string& text)
{
    if (loginErrorLabel)
        loginErrorLabel->setText(text);
    if (loginErrorView)
        loginErrorView->setHidden(false);
    std::weak_ptr<LoginViewController> weak = self();
    // Fires once after two seconds. It is kept in m_timer so that the destructor can stop it.
    m_timer = Timer::scheduled(seconds(2), false, ScreenScope::bind(this, [weak](Timer&) {
        if (auto screen = weak.lock())
            screen->dismissLoginErrorView();
    }));
}

void LoginViewController::dismissLoginErrorView()
{
    if (loginErrorView)
        loginErrorView->setHidden(true);
}

// ---- Login ----

void LoginViewController::loginClick()
{
    std::string account = accountTextFiled->text();
    std::string password = pwdTextField->text();
    // Checked before the activity view starts, because without a request no answer would come to
    // stop it.
    if (StringUtil::checkIfNull(account) || StringUtil::checkIfNull(password)) {
        ToastChannel::show("账号或密码不能为空");
        return;
    }
    // Started here and not in doLogin, since an automatic login runs behind the welcome picture;
    // answerLogin or dataFailed stops it.
    m_aview->start("登录中");
    doLogin(account, password);
}

void LoginViewController::doLogin(const std::string& account, const std::string& password)
{
    // The form of the typed text decides the kind: a valid mobile number counts as a mobile login,
    // anything else as an account name. doAfterLoginSucess reads it when the answer arrives.
    loginType = StringUtil::validateMobile(account) ? LoginTool::mobileLogin : LoginTool::accountLogin;
    // Has to be set before the answer comes, because LoginTool saves this password together with
    // the account.
    LoginTool::setPendingPassword(password);
    if (accountTextFiled)
        accountTextFiled->resignFirstResponder();
    if (pwdTextField)
        pwdTextField->resignFirstResponder();
    m_loginService->getService(account, password, LoginDeviceFields::current());
}

void LoginViewController::forgetPwdBtn()
{
    pushScreen("FindPasswordViewController", Json { { "account", "" } }, false);
}

void LoginViewController::btnRegisterCLick()
{
    pushScreen("AccountRegisterViewController", Json::object(), true);
}

void LoginViewController::pushScreen(const std::string& className, const Json& values, bool animated)
{
    AppSeams::shared().screens.push(*this, className, ScreenArgs(values), animated);
}

// ---- Social accounts ----

void LoginViewController::QQClickAction() { socialLogin(SharePlatform::qq, 0); }
void LoginViewController::WeiXinClickAction() { socialLogin(SharePlatform::wechatSession, 1); }
void LoginViewController::SinaClickAction() { socialLogin(SharePlatform::sina, 2); }

void LoginViewController::socialLogin(const char* platform, int type)
{
    // Without a network the tap has no effect and shows no message.
    if (!NetWork::isAvailable())
        return;
    std::weak_ptr<LoginViewController> weak = self();
    // Copied into a string because the callback needs the platform name after this method has
    // returned.
    std::string name = platform;
    ShareClient::shared().login(name, std::weak_ptr<void>(self()), [weak, name, type](const ShareResponse& response) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (response.responseCode == ShareResponse::success) {
            // The account is read from ShareClient by platform name after the success; if there is
            // none, nothing is sent.
            if (auto account = ShareClient::shared().account(name))
                screen->registerByThirdAccount(*account, type);
        } else if (response.responseCode == ShareResponse::cancelled) {
            ToastChannel::show("已取消");
        } else {
            // Every result other than success and cancel ends here.
            ToastChannel::show("授权超时，请重试");
        }
    });
}

void LoginViewController::registerByThirdAccount(const SocialAccount& account, int type)
{
    // One sign-in of the social account at a time, from here or the register screen.
    const bool sent = LedgerSendDelegate::send<RegisterService>(RegisterService::thirdRegisterKey(account.usid, type),
        std::weak_ptr<BaseServiceDelegate>(self()),
        [&](RegisterService& service) { service.thirdUserRegister(account.usid, type, account.userName, account.iconURL, ""); });
    // When nothing was sent, loginType and registerInfo stay as they are, so they still fit a
    // request that is already out.
    if (!sent)
        return;
    loginType = LoginTool::socialLogin;
    // Kept for answerSocialLogin, which hands it to the registration screen if the social account
    // has no user yet.
    registerInfo = std::make_shared<RegisterInfo>();
    registerInfo->nickName = account.userName;
    registerInfo->logoUrl = account.iconURL;
    registerInfo->account = account.usid;
    registerInfo->registerType = type;
}

// ---- Answers ----

void LoginViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case WelcomePageService::welcomeTag:
        // A refusal gives an empty address, which still goes through loadWelcomeImage, so the
        // start goes on with the bundled picture.
        loadWelcomeImage(succeeded(result) ? json::text(json::member(result, "resultInfo"), "welcomeUrl") : std::string());
        break;
    case LoginService::loginTag:
        answerLogin(result);
        break;
    case RegisterService::thirdUserTag:
        answerSocialLogin(result);
        break;
    case LoginService::authorityTag:
        LoginService::takeAuthority(result);
        break;
    case ActivityService::newActivityTag:
        ActivityService::takeNewActivity(result);
        break;
    default:
        break;
    }
}

void LoginViewController::dataFailed(const Json&, int tag)
{
    // A failed automatic login would otherwise leave the welcome picture over the form.
    if (tag == LoginService::loginTag)
        dismissWelcomePage();
    // The login step hangs on this call, so a failed welcome request has to make it too.
    if (tag == WelcomePageService::welcomeTag)
        loadWelcomeImage("");
    if (m_aview)
        m_aview->stop();
    // Shown for a failure of any request, including the background ones for the service menu and
    // the activities.
    showLoginError(networkErrorBanner);
}

void LoginViewController::answerLogin(const Json& result)
{
    if (m_aview)
        m_aview->stop();
    // Three cases in order: no usable answer, a refusal, a success. The first two uncover the form
    // so that the user can try again.
    if (!isAnswer(result)) {
        dismissWelcomePage();
        showLoginError(loginFailedBanner);
        return;
    }
    if (!succeeded(result)) {
        dismissWelcomePage();
        // A refusal without a text to read says what an answer that is none says.
        const std::string said = ResponseEnvelope::refusalText(result, "");
        // The server's text comes first and the request to sign in again after it, joined by a
        // comma; an empty text gives the general failure banner.
        showLoginError(said.empty() ? std::string(loginFailedBanner) : format("%@,请重新登录", said));
        return;
    }
    // Taken before doAfterLoginSucess, which calls the delegate and so runs code outside this
    // screen.
    std::string password = pwdTextField ? pwdTextField->text() : originalLoginPassword;
    doAfterLoginSucess(result);
    // Must follow doAfterLoginSucess, because the session record describes the new user only from
    // then on.
    if (!UserInfo::sharedUserInfo()->isVirtualSchoolAccount)
        signInToMessaging(password, true);
}

void LoginViewController::answerSocialLogin(const Json& result)
{
    if (m_aview)
        m_aview->stop();
    if (!succeeded(result)) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkErrorBanner));
        return;
    }
    // A success has two meanings here: with "isLogin" the social account belongs to a user, who is
    // now signed in; without it the user goes on to the registration screen.
    if (json::boolValue(result, "isLogin")) {
        doAfterLoginSucess(result);
        if (!UserInfo::sharedUserInfo()->isVirtualSchoolAccount)
            signInToMessaging(json::text(result, "password"), false);
        return;
    }
    // The fallback gives the registration screen an empty record instead of a null pointer.
    auto info = registerInfo ? registerInfo : std::make_shared<RegisterInfo>();
    if (auto navigation = navigationController())
        navigation->pushViewController(RegisterLoginViewController::create(info), true);
}

// The order counts: LoginTool fills UserInfo and rewrites the saved list first, then this screen
// reads both. The delegate hears of the login before the follow-up requests go out.
void LoginViewController::doAfterLoginSucess(const Json& answer)
{
    LoginTool::doAfterLoginSucess(answer, loginType);
    // Saving or forgetting the account has changed the stored list, so the copy behind the table
    // is read again.
    userListArray = SavedAccountEntry::readList().value_or(Json::array());
    if (userListTable)
        userListTable->reloadData();
    if (auto delegate = m_delegate.lock())
        delegate->loginDone("");
    // Both requests are made for the signed-in user, so they are left out when the record has no
    // account name.
    if (!UserInfo::sharedUserInfo()->account.empty()) {
        getMyServiceMenuState();
        getActivityRedDotState();
    }
    // Ends the automatic login's picture; after a typed login it only repeats the version check.
    dismissWelcomePage();
}

void LoginViewController::signInToMessaging(const std::string& password, bool afterAccountLogin)
{
    auto im = ImClient::shared();
    // The client would otherwise be kept alive by its own pending callback.
    std::weak_ptr<ImClient> weak = im;
    im->login(UserInfo::sharedUserInfo()->account, password, [weak, afterAccountLogin](const Json& info, const std::optional<ImError>& error) {
        auto client = weak.lock();
        // A failed messaging login ends quietly: the user stays signed in to the app and sees no
        // message.
        if (!client || error || json::isNull(info))
            return;
        // The stored conversations are loaded separately only when no older database was imported.
        if (!client->importOlderDatabase())
            client->loadFromDatabase();
        // Posted after an account or mobile login but not after a social one.
        if (afterAccountLogin)
            NotificationCenter::defaultCenter().post("sendMessage");
        client->setPushNickname("Vorlo");
    });
}

void LoginViewController::getMyServiceMenuState()
{
    auto user = UserInfo::sharedUserInfo();
    // Only users of type 0 outside virtual schools are asked about; for the others the menu stays
    // off, as LoginTool left it.
    if (json::isNull(user->userType) || json::integerValue(user->userType) != 0 || user->isVirtualSchoolAccount)
        return;
    m_loginService->askForAuthority();
}

void LoginViewController::getActivityRedDotState()
{
    // Made at the first accepted login and reused for later ones on this screen.
    if (!m_activityServ)
        m_activityServ = std::make_shared<ActivityService>(self());
    m_activityServ->askForNewActivity();
}

}
