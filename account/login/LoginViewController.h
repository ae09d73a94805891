// LoginViewController: the first screen of every run. It hides behind the welcome picture while
// the picture's address loads (and, when the user asked for it, while the automatic login runs),
// shows the guide pages after an update, prefills the last account login, lists the saved
// accounts (choose, delete), logs in by account name or mobile number, starts the social-account
// logins, and after a successful login hands over to the tab bar and the steps that follow it.
//
//     auto login = LoginViewController::create(AppDelegate::loginNibName(Screen::main().size()));
//     login->setDelegate(appDelegate);
#pragma once

#include "account/login/RegisterInfo.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/LoginScreen.h"
#include "platform/foundation/Json.h"
#include <nlohmann/json.hpp>
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityService;
class ActivityView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class LoginService;
class PageControl;
class ScrollView;
class TableView;
class Timer;
class WelcomePageService;
struct SocialAccount;

class LoginViewController : public ViewController,
                            public LoginScreen,
                            public BaseServiceDelegate,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public TextFieldDelegate {
public:
    static constexpr int guideScrollTag = 200;
    static constexpr int guidePageControlTag = 300;
    static constexpr double rowHeight = 60;

    // Made and at once sending the welcome request.
    static std::shared_ptr<LoginViewController> create(const std::string& nibName);
    explicit LoginViewController(std::string nibName);
    ~LoginViewController() override;

    // --- LoginScreen ---
    std::shared_ptr<ViewController> viewController() override { return shared_from_this(); }
    void setDelegate(std::weak_ptr<LoginViewDelegate> delegate) override { m_delegate = std::move(delegate); }
    void setPushInfo(const std::string& pushInfo) override { m_pushInfo = pushInfo; }
    std::shared_ptr<LoginViewDelegate> delegate() const { return m_delegate.lock(); }

    // --- Life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }

    // --- Actions of the layout ---
    void loginClick();
    void showUserList();
    void forgetPwdBtn();
    void btnRegisterCLick();
    void QQClickAction();
    void WeiXinClickAction();
    void SinaClickAction();
    void deleteUser(int row);

    // --- Operations ---
    void initUserLoginInfo();
    void doLogin(const std::string& account, const std::string& password);
    void autoLogin();
    void dismissWelcomePage();
    void registerByThirdAccount(const SocialAccount& account, int type);
    void doAfterLoginSucess(const Json& answer);
    void getMyServiceMenuState();
    void getActivityRedDotState();
    void showLoginError(const std::string& text);
    void dismissLoginErrorView();

    // --- Service answers ---
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // --- Saved-account table ---
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return rowHeight; }
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    // The guide pages' swipe came to rest.
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    bool textFieldShouldReturn(TextField& field) override;

    // --- State ---
    int loginType { 1 };
    std::string originalLoginAccount;
    std::string originalLoginPassword;
    Json userListArray = Json::array();
    std::shared_ptr<RegisterInfo> registerInfo;

    // --- Views of the layout ---
    std::shared_ptr<ImageView> welcomeImage;
    std::shared_ptr<View> loginErrorView;
    std::shared_ptr<Label> loginErrorLabel;
    std::shared_ptr<ImageView> userHeadImage;
    std::shared_ptr<ImageView> userLogoFrame;
    std::shared_ptr<TextField> accountTextFiled;
    std::shared_ptr<TextField> pwdTextField;
    std::shared_ptr<Button> btnLogin;
    std::shared_ptr<Button> btnRegister;
    std::shared_ptr<Button> btnUserList;
    std::shared_ptr<Button> btnForgetPwd;
    std::shared_ptr<Button> btnQQ;
    std::shared_ptr<Button> btnWeiXin;
    std::shared_ptr<Button> btnSina;
    std::shared_ptr<TableView> userListTable;

    // --- Made in code ---
    const std::shared_ptr<ActivityView>& aview() const { return m_aview; }
    std::shared_ptr<ScrollView> guideScrollView() const;
    std::shared_ptr<PageControl> guidePageControl() const;
    const std::shared_ptr<Timer>& timer() const { return m_timer; }
    // The welcome picture's load has ended and its delay runs.
    bool isWelcomeLoaded() const { return m_welcomeLoaded; }
    bool isWelcomeDismissed() const { return m_welcomeDismissed; }

private:
    void sendWelcomeRequest();
    void loadWelcomeImage(const std::string& url);
    void welcomeImageDidLoad();
    void showGuidePages();
    void removeGuidePages();
    void loadHeadImage(const Json& entry);
    void socialLogin(const char* platform, int type);
    void answerLogin(const Json& result);
    void answerSocialLogin(const Json& result);
    void signInToMessaging(const std::string& password, bool afterAccountLogin);
    void pushScreen(const std::string& className, const Json& values, bool animated);
    void after(double secondsLater, void (LoginViewController::*step)());
    std::shared_ptr<LoginViewController> self();

    std::weak_ptr<LoginViewDelegate> m_delegate;
    std::string m_pushInfo;
    std::shared_ptr<ActivityView> m_aview;
    std::shared_ptr<Timer> m_timer;
    std::shared_ptr<WelcomePageService> m_welcomePageService;
    std::shared_ptr<LoginService> m_loginService;
    std::shared_ptr<ActivityService> m_activityServ;
    std::shared_ptr<GestureRecognizer> m_backgroundTap;
    bool m_welcomeLoaded { false };
    bool m_welcomeDismissed { false };
};

}
