// AppDelegate: the application's delegate, one for the whole run. It launches the app in order,
// switches the window between the login screen and the main tab bar, carries the application-wide
// flags and the toast channel, runs the push client and its messages, and hands returning URLs to
// the share and payment clients. Every screen reaches it through AppDelegate::shared().
//
//     Application::shared().setDelegate(std::make_shared<AppDelegate>());
//     Application::shared().launch({});
//     AppDelegate::shared()->showCustomAlert("已保存");
#pragma once

#include "core/shell/AppClients.h"
#include "core/shell/AppFlags.h"
#include "core/shell/AppSeams.h"
#include "core/upload/ImageUploadList.h"
#include "core/protocols/LoginScreen.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/sdk/map/MapManager.h"
#include "platform/sdk/push/PushClient.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class NavigationController;
class TabBarController;
class View;
class ViewController;
class Window;

class AppDelegate : public ApplicationDelegate,
                    public LoginViewDelegate,
                    public PushClientDelegate,
                    public MapListener,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The tag of the delegate's log lines, shared by the files that implement it.
    static constexpr const char* logTag = "AppDelegate";
    inline static const std::string userPaySuccessNotification = "UserPaySuccessNotification";
    inline static const std::string userPayCancelNotification = "UserPayCancelNotification";
    inline static const std::string userPayFailNotification = "UserPayFailNotification";
    inline static const std::string scoreMallLotteryNotification = "ScoreMallLotteryNotification";

    // The shared application's delegate, when it is one.
    static std::shared_ptr<AppDelegate> shared();

    explicit AppDelegate(std::shared_ptr<AppClients> clients = nullptr);
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;
    ~AppDelegate() override;

    // --- Life cycle ---
    bool didFinishLaunching(Application& application, const Json& launchOptions) override;
    void applicationDidEnterBackground(Application& application) override;
    void applicationWillEnterForeground(Application& application) override;
    void applicationDidBecomeActive(Application& application) override;
    void applicationWillTerminate(Application& application) override;
    void didReceiveLocalNotification(Application& application, const LocalNotification& notification) override;
    void didRegisterForRemoteNotifications(Application& application, const std::vector<std::uint8_t>& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(Application& application, const ApplicationError& error) override;
    void registerRemoteNotification();
    void observeNetworkState();

    // --- Sign-in switch and tab bar ---
    // `pushInfo` may be empty.
    void showLoginView(const std::string& pushInfo = {});
    void loginDone(const std::string& pushInfo) override;
    void initMainView();
    void initCenterTabButton();
    void centerTabButtonClickAction();
    // The selected tab's navigation controller; null while no tab tree is signed in.
    std::shared_ptr<NavigationController> getCurrentNavController() const;
    void loginOut();
    void updateTabBarItem3BackgroundImage(bool red);
    void updateTabBarItem4BackgroundImage(bool red);
    // The login layout for a main screen of that size.
    static std::string loginNibName(const Size& screen);

    // --- Flags and the toast channel ---
    AppFlags& flags() { return m_flags; }
    const AppFlags& flags() const { return m_flags; }
    void showCustomAlert(const std::string& text);
    void showSpecialAlert(const std::string& text, const std::shared_ptr<View>& view);

    // --- Push ---
    void setupNotifiers();
    void appDidEnterBackgroundNotif();
    void appWillEnterForeground();
    void appDidBecomeActiveNotif();
    void startSdkWith(const std::string& appID, const std::string& appKey, const std::string& appSecret);
    void stopSdk();
    void setClientId(const std::string& clientId);
    std::string clientId();
    void goToPushDetail(const std::optional<std::string>& payload);
    void showAlert();
    void didReceiveRemoteNotification(Application& application, const Json& userInfo) override;
    void didReceiveRemoteNotification(Application& application, const Json& userInfo,
        std::function<void(BackgroundFetchResult)> completion) override;
    void registered(const std::string& clientId) override;
    void receivedPayload(const std::string& payloadId, const std::string& appId) override;
    void sentMessage(const std::string& messageId, int result) override;
    void occurredError(const std::string& description) override;

    // --- URL returns ---
    bool openURL(Application& application, const std::string& url, const std::string& sourceApplication, const Json& annotation) override;
    bool handleOpenURL(Application& application, const std::string& url) override;
    void paymentFinished(const std::string& result, const std::optional<PaymentError>& error);

    // --- References ---
    // The tab bar, its tabs' roots and navigation controllers are those of the signed-in tab tree,
    // null while the login screen shows (Nav1 is then the login screen's navigation).
    const std::shared_ptr<Window>& window() const { return m_window; }
    const std::shared_ptr<LoginScreen>& loginView() const { return m_loginView; }
    const std::shared_ptr<TabBarController>& tabBarController() const { return m_tabBarController; }
    const std::shared_ptr<ViewController>& mainView() const { return m_mainView; }
    const std::shared_ptr<ViewController>& videoView() const { return m_videoView; }
    const std::shared_ptr<ViewController>& activityView() const { return m_activityView; }
    const std::shared_ptr<ViewController>& userView() const { return m_userView; }
    const std::shared_ptr<NavigationController>& Nav1() const { return m_nav1; }
    const std::shared_ptr<NavigationController>& Nav2() const { return m_nav2; }
    const std::shared_ptr<NavigationController>& Nav3() const { return m_nav3; }
    const std::shared_ptr<NavigationController>& Nav4() const { return m_nav4; }
    const std::shared_ptr<NavigationController>& Nav5() const { return m_nav5; }
    const std::shared_ptr<ImageUploadList>& imageUploadManager() const { return m_imageUploadManager; }
    void setImageUploadManager(std::shared_ptr<ImageUploadList> list) { m_imageUploadManager = std::move(list); }

    const std::shared_ptr<PushClient>& pushClient() const { return m_pushClient; }
    const std::string& deviceToken() const { return m_deviceToken; }
    const std::vector<std::string>& pushMsgs() const { return m_pushMsgs; }
    bool isBackground() const { return m_isBackground; }

private:
    // The date as the diagnostic lines show it.
    static std::string logDate();
    // The navigation controller that the login screen and each tab live in.
    static std::shared_ptr<NavigationController> makeNavigationController(std::shared_ptr<ViewController> root);
    bool hasCenterLayout() const;
    void setSignInRefreshFlags();
    void releaseMainView();
    void clearNotificationsAndBadge();
    void showSignInAgainCard();
    bool isRepeatedPayload(const std::optional<std::string>& payload) const;
    void installSeams();
    void startPushPart(const Json& launchOptions);
    void startMessaging(const Json& launchOptions);
    void configureShare();
    void startMap();
    void networkStatusChanged(ReachabilityStatus status);
    std::shared_ptr<NavigationController> addTab(std::vector<std::shared_ptr<ViewController>>& tabs,
        const std::shared_ptr<ViewController>& root, const std::string& image, const std::string& selectedImage, int tag);
    void setTabItem(const std::shared_ptr<NavigationController>& navigation, const std::string& image,
        const std::string& selectedImage, int tag);
    void setRedDotItem(const std::shared_ptr<NavigationController>& navigation, const std::string& image,
        const std::string& selectedImage, int tag);
    void pushCenterMenuScreen(int index);
    void openCenterMenuScreen(const CenterMenuScreen& screen, bool animated);

    std::shared_ptr<AppClients> m_clients;
    AppFlags m_flags;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<LoginScreen> m_loginView;
    std::shared_ptr<TabBarController> m_tabBarController;
    std::shared_ptr<ViewController> m_mainView;
    std::shared_ptr<ViewController> m_videoView;
    std::shared_ptr<ViewController> m_activityView;
    std::shared_ptr<ViewController> m_userView;
    std::shared_ptr<NavigationController> m_nav1;
    std::shared_ptr<NavigationController> m_nav2;
    std::shared_ptr<NavigationController> m_nav3;
    std::shared_ptr<NavigationController> m_nav4;
    std::shared_ptr<NavigationController> m_nav5;
    std::shared_ptr<ImageUploadList> m_imageUploadManager;

    std::shared_ptr<PushClient> m_pushClient;
    std::string m_appID;
    std::string m_appKey;
    std::string m_appSecret;
    std::string m_clientId;
    std::string m_deviceToken;
    std::vector<std::string> m_pushMsgs;
    std::optional<std::string> m_lastPayload;
    bool m_isBackground { false };

    std::vector<ObserverToken> m_notifiers;
    ObserverToken m_networkWatch;
};

}
