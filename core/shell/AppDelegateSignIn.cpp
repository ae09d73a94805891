// AppDelegate: the switch between the login screen and the main tab bar, the centre button and
// its menu, the red dots of the tab items, and logging out.
#include "core/shell/AppDelegate.h"

#include "core/network/RecordChanges.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorlo {

namespace {

const Color lineGrey = Color::rgb(230, 230, 230);
// Top and bottom cancel out, so the picture moves down 6 points and keeps its size, filling the
// room of the empty title.
const EdgeInsets tabImageInsets { 6, 0, -6, 0 };

struct TabImages {
    const char* image;
    const char* selectedImage;
};

// Any item other than 3 gets the pictures of tab 4.
TabImages redDotImages(int item, bool red)
{
    if (item == 3)
        return red ? TabImages { "index3unsel-red", "index3sel-red" } : TabImages { "index3unsel", "index3sel" };
    return red ? TabImages { "index4unsel-red", "index4sel-red" } : TabImages { "index4unsel", "index4sel" };
}

void adjustTabItem(TabBarItem& item)
{
    item.setTitlePositionAdjustment({ 0, 0 });
    item.setImageInsets(tabImageInsets);
}

// From system 7 the item has no title and both images; before it, the image and a tag, then the
// selected image.
std::shared_ptr<TabBarItem> makeTabItem(const std::string& image, const std::string& selectedImage, int tag)
{
    std::shared_ptr<TabBarItem> item;
    if (Device::current().systemAtLeast(7)) {
        item = std::make_shared<TabBarItem>("", Image::imageNamed(image), Image::imageNamed(selectedImage));
    } else {
        item = std::make_shared<TabBarItem>("", Image::imageNamed(image), tag);
        item->setSelectedImage(Image::imageNamed(selectedImage));
    }
    adjustTabItem(*item);
    return item;
}

// A missing user type counts as not a teacher, so the centre menu then offers the other set of
// screens.
bool isTeacher()
{
    const Json& userType = UserInfo::sharedUserInfo()->userType;
    return !json::isNull(userType) && json::integerValue(userType) == 1;
}

}

// Width decides first, and height matters only below 375 points. So 320 by 480 gives
// LoginViewController_4, 320 by 568 LoginViewController, 375 by 812 LoginViewController_6 and 414
// by 736 LoginViewController_6p.
std::string AppDelegate::loginNibName(const Size& screen)
{
    double w = screen.width;
    double h = screen.height;
    if (w < 375)
        return h <= 480 ? "LoginViewController_4" : "LoginViewController";
    if (w > 375)
        return "LoginViewController_6p";
    // 375 points wide: the 375 by 667 layout, also for heights that have none of their own.
    return "LoginViewController_6";
}

void AppDelegate::showLoginView(const std::string& pushInfo)
{
    // The login screen is made once and reused after each logout, so its layout is the one chosen
    // at the first call. The delegate and push info are set anew each time.
    if (!m_loginView)
        m_loginView = AppSeams::shared().loginScreen(loginNibName(Screen::main().size()));
    m_loginView->setDelegate(std::static_pointer_cast<LoginViewDelegate>(shared_from_this()));
    m_loginView->setPushInfo(pushInfo);
    // A fresh navigation controller starts at the login screen, with nothing left on its stack
    // from earlier. It also takes the place of the Home tab's controller in m_nav1.
    m_nav1 = makeNavigationController(m_loginView->viewController());
    if (m_window)
        m_window->setRootViewController(m_nav1);
    // Comes after the window has its new root, so the tab tree is not let go while it is still the
    // one on show.
    releaseMainView();
}

// The signed-in tab tree has left the window: nothing of it is kept until the next sign-in builds a
// new one, so its screens go as soon as no request under way holds them.
void AppDelegate::releaseMainView()
{
    // m_nav1 is left out on purpose: by now it holds the login screen's navigation. A null
    // m_tabBarController is what tells getCurrentNavController that no one is signed in.
    m_tabBarController.reset();
    m_mainView.reset();
    m_videoView.reset();
    m_activityView.reset();
    m_userView.reset();
    m_nav2.reset();
    m_nav3.reset();
    m_nav4.reset();
    m_nav5.reset();
}

void AppDelegate::setSignInRefreshFlags()
{
    m_flags.isMainNeedRefresh = true;
    m_flags.isUserInfoNeedRefresh = true;
    m_flags.activityListNeedRefresh = true;
    m_flags.isVideoListNeedRefresh = true;
    m_flags.isVideoRunOut = true;
}

void AppDelegate::loginDone(const std::string&)
{
    // The flags are raised before initMainView creates the screens, so a screen that checks them
    // while being built already finds them set.
    setSignInRefreshFlags();
    initMainView();
    clearNotificationsAndBadge();
}

// True for user type 0, and for type 1 with the album upload permission. initMainView and
// getCurrentNavController both ask this, and tab indexes match only while the answer is the same
// as when the tabs were built.
bool AppDelegate::hasCenterLayout() const
{
    const Json& userType = UserInfo::sharedUserInfo()->userType;
    // A missing type must be caught here, so that it cannot be taken for type 0 and given the
    // centre button.
    if (json::isNull(userType))
        return false;
    long long type = json::integerValue(userType);
    return type == 0 || (type == 1 && UserPermission::hasAlbumUploadPermission());
}

// Below system 7 the item goes to the tab's root screen instead of its navigation controller.
void AppDelegate::setTabItem(const std::shared_ptr<NavigationController>& navigation, const std::string& image,
    const std::string& selectedImage, int tag)
{
    auto item = makeTabItem(image, selectedImage, tag);
    // Without a root screen there is nothing else to carry the item, so it goes to the navigation
    // controller on older systems too.
    if (Device::current().systemAtLeast(7) || navigation->viewControllers().empty())
        navigation->setTabBarItem(item);
    else
        navigation->viewControllers().front()->setTabBarItem(item);
}

// The order of calls fixes the tab's index, since each one appends to the list. The returned
// controller is what the caller keeps in its m_nav member.
std::shared_ptr<NavigationController> AppDelegate::addTab(std::vector<std::shared_ptr<ViewController>>& tabs,
    const std::shared_ptr<ViewController>& root, const std::string& image, const std::string& selectedImage, int tag)
{
    auto navigation = makeNavigationController(root);
    setTabItem(navigation, image, selectedImage, tag);
    tabs.push_back(navigation);
    return navigation;
}

// Builds a complete new tab tree and shows it. Indexes follow the order of insertion, while tags
// run 0 to 3 and skip the centre: with a centre tab, m_nav3 has index 3 but tag 2.
void AppDelegate::initMainView()
{
    auto& seams = AppSeams::shared();
    m_tabBarController = seams.tabBarController();
    std::vector<std::shared_ptr<ViewController>> tabs;
    tabs.reserve(5);

    m_mainView = seams.tabRoot(AppSeams::TabRoot::Home, "");
    m_nav1 = addTab(tabs, m_mainView, "index1unsel", "index1sel", 0);
    m_videoView = seams.tabRoot(AppSeams::TabRoot::VideoList, "VideoListViewController");
    m_nav2 = addTab(tabs, m_videoView, "index2unsel", "index2sel", 1);
    bool centre = hasCenterLayout();
    if (centre) {
        // An empty screen with a blank item, there to hold the middle fifth of the bar open for
        // the button that initCenterTabButton lays over it.
        m_nav5 = makeNavigationController(std::make_shared<ViewController>());
        auto item = std::make_shared<TabBarItem>();
        adjustTabItem(*item);
        m_nav5->setTabBarItem(item);
        tabs.push_back(m_nav5);
    }
    m_activityView = seams.tabRoot(AppSeams::TabRoot::Activities, "VorloActivityViewController");
    m_nav3 = addTab(tabs, m_activityView, "index3unsel", "index3sel", 2);
    m_userView = seams.tabRoot(AppSeams::TabRoot::PersonCenter, "VLPersonCenterController");
    m_nav4 = addTab(tabs, m_userView, "index4unsel", "index4sel", 3);

    m_tabBarController->setViewControllers(std::move(tabs));
    m_tabBarController->setSelectedIndex(0);
    m_tabBarController->tabBar()->setBarTintColor(Color::whiteColor());
    if (centre)
        initCenterTabButton();
    // The window switches over last, when the tabs, the selection and the centre button are all in
    // place.
    if (m_window)
        m_window->setRootViewController(m_tabBarController);
}

// Draws the raised button in layers, from the back: grey line, bordered circle, white cover, plus
// picture, clear button. The circle starts at -10 and the cover at -1, so only the top 9 points of
// the circle show above the bar as an arc.
void AppDelegate::initCenterTabButton()
{
    if (!m_tabBarController)
        return;
    auto bar = m_tabBarController->tabBar();
    double W = Screen::main().size().width;
    // One fifth of the width in whole points: 375 gives 75, and 414 gives 82.
    double u = std::floor(W / 5);
    // A bar that has not been laid out yet has no height, so the standard one stands in.
    double H = bar->bounds().height() > 0 ? bar->bounds().height() : TabBar::height;

    // Clear pictures replace the bar's own background and shadow, which would otherwise show
    // beside the line and arc drawn here.
    bar->setBackgroundImage(Image::imageWithColor(Color::clear()));
    bar->setShadowImage(Image::imageWithColor(Color::clear()));

    // Spans -1.6 to -1, ending exactly where the cover begins, so the cover does not hide it.
    auto line = std::make_shared<View>(Rect { 0, -1.6, W, 0.6 });
    line->setBackgroundColor(lineGrey);
    bar->insertSubview(line, 0);

    double diameter = u + 10;
    // The two offsets keep the circle in the middle despite the rounding of u. At 375 it starts at
    // 145 and is 85 wide, centre 187.5; at 414 it starts at 161 and is 92 wide, centre 207. With
    // the other offset the latter would sit 2 points to the left.
    auto circle = std::make_shared<ImageView>(Rect { W < 414 ? 2 * u - 5 : 2 * u - 3, -10, diameter, diameter });
    circle->setBackgroundColor(Color::whiteColor());
    circle->layer()->setCornerRadius(diameter / 2);
    circle->layer()->setBorderWidth(0.6);
    circle->layer()->setBorderColor(lineGrey);
    bar->insertSubviewAbove(circle, line);

    auto cover = std::make_shared<View>(Rect { 0, -1, W, H + 1 });
    cover->setBackgroundColor(Color::whiteColor());
    bar->insertSubviewAbove(cover, circle);

    auto plus = std::make_shared<ImageView>(Image::imageNamed("tab_add"));
    plus->setFrame({ W / 2 - 25, -1, 50, 50 });
    bar->addSubview(plus);

    // Covers the third fifth of the bar, 150 to 225 on a 375-point screen. It is added last so
    // that it lies over the plus picture and the empty tab and receives their taps.
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 2 * u, 0, u, H });
    button->setBackgroundColor(Color::clear());
    // The delegate holds the tab bar and the bar holds this button, so a strong capture would
    // close a cycle.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    button->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->centerTabButtonClickAction();
    }, ControlEvent::TouchUpInside);
    bar->addSubview(button);
}

void AppDelegate::centerTabButtonClickAction()
{
    // The menu is optional: with no maker installed, or when it returns null, a tap does nothing.
    auto& make = AppSeams::shared().makeTabPopView;
    auto menu = make ? make() : nullptr;
    if (!menu)
        return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    menu->setClickBlock([weak](int index) {
        if (auto self = weak.lock())
            self->pushCenterMenuScreen(index);
    });
    menu->show();
}

// Turns the menu position, 0 to 2, into a screen. Position 1 is video for both kinds of user; 0
// and 2 lead to the photo screens and differ only in the values passed along.
void AppDelegate::pushCenterMenuScreen(int index)
{
    using Kind = CenterMenuScreen::Kind;
    if (index < 0 || index > 2)
        return;
    bool teacher = isTeacher();
    if (teacher && index == 1) {
        openCenterMenuScreen({ .kind = Kind::UploadShortVideo, .tag = 1 }, false);
    } else if (teacher) {
        // While uploads are pending, a teacher is told to wait and gets the album list instead of
        // a new batch. No upload manager counts as no uploads.
        if (m_imageUploadManager && m_imageUploadManager->taskCount() >= 1) {
            showCustomAlert("正在火速上传中，请稍等片刻哦");
            openCenterMenuScreen({ .kind = Kind::AlbumList }, true);
        } else {
            openCenterMenuScreen({ .kind = Kind::AddPhoto, .actionType = index == 0 ? 1 : 0, .taskType = 0, .fromFirstPage = true }, false);
        }
    } else if (index == 1) {
        openCenterMenuScreen({ .kind = Kind::PublishVideo, .fromFirstPage = true, .uploadType = 0, .imagePickerType = 2 }, true);
    } else {
        openCenterMenuScreen({ .kind = Kind::PublishImage, .fromFirstPage = true, .imagePickerType = index == 0 ? 0 : 1 }, false);
    }
}

void AppDelegate::openCenterMenuScreen(const CenterMenuScreen& screen, bool animated)
{
    auto controller = AppSeams::shared().centerMenuScreen(screen);
    auto navigation = getCurrentNavController();
    // Skipped when the screen could not be made or when the login screen has replaced the tabs
    // since the menu opened.
    if (controller && navigation)
        navigation->pushViewController(controller, animated);
}

std::shared_ptr<NavigationController> AppDelegate::getCurrentNavController() const
{
    // The login screen's navigation is no tab: with no tab tree there is none.
    if (!m_tabBarController)
        return nullptr;
    // With no selection the first tab is assumed. The centre tab shifts those after it: index 3
    // means m_nav3 with it and m_nav4 without it.
    std::size_t index = m_tabBarController->selectedIndex().value_or(0);
    bool centre = hasCenterLayout();
    switch (index) {
    case 1: return m_nav2;
    case 2: return centre ? m_nav5 : m_nav3;
    case 3: return centre ? m_nav3 : m_nav4;
    case 4: return m_nav4;
    default: return m_nav1;
    }
}

void AppDelegate::loginOut()
{
    // Turned off before the login screen appears, so that it does not find the old setting and
    // sign the person straight back in.
    UserDefaults::standard().setBool(false, "NeedAutoLogin");
    showLoginView();
    // The same five flags that setSignInRefreshFlags raises, so nothing of this person's lists is
    // taken as current.
    m_flags.isVideoListNeedRefresh = true;
    m_flags.isVideoRunOut = true;
    m_flags.isUserInfoNeedRefresh = true;
    m_flags.activityListNeedRefresh = true;
    m_flags.isMainNeedRefresh = true;
    m_flags.isUserLogin = "no";
    UserInfo::sharedUserInfo()->clearTempDic();
    // Moving empties the member at once, so anyone asking for the manager during the clean-up
    // finds none, while the local pointer keeps it alive until its view and tasks are gone.
    if (auto uploads = std::move(m_imageUploadManager)) {
        m_imageUploadManager = nullptr;
        uploads->removeFromSuperview();
        uploads->removeAllTask();
    }
    // The next person's lists owe nothing to the changes this person's sends made.
    RecordChanges::shared().forget();
    auto& seams = AppSeams::shared();
    // Each of these seams may be unset, and an empty one is passed over.
    for (auto* step : { &seams.clearActivityCache, &seams.clearComposePhotoFile, &seams.saveBackgroundTasksToSandbox }) {
        if (*step)
            (*step)();
    }
    // Has to be read before clearUserInfo below wipes the record. Virtual school accounts are not
    // logged off from messaging.
    if (!UserInfo::sharedUserInfo()->isVirtualSchoolAccount) {
        m_clients->messagingLogoff([](bool failed) {
            if (!failed)
                Log::info(AppDelegate::logTag, "退出成功");
        });
    }
    // Last, because the steps above still use the user's record.
    UserInfo::clearUserInfo();
}

// Does nothing while the login screen shows, as m_nav3 is null then. The tag 2 is the one
// initMainView gave this tab and must stay equal to it.
void AppDelegate::updateTabBarItem3BackgroundImage(bool red)
{
    if (!m_nav3)
        return;
    auto images = redDotImages(3, red);
    setRedDotItem(m_nav3, images.image, images.selectedImage, 2);
}

void AppDelegate::updateTabBarItem4BackgroundImage(bool red)
{
    if (!m_nav4)
        return;
    auto images = redDotImages(4, red);
    setRedDotItem(m_nav4, images.image, images.selectedImage, 3);
}

// A new item as the tabs get theirs, set on the tab's navigation controller whatever the system, so
// the dot follows that tab wherever it stands.
void AppDelegate::setRedDotItem(const std::shared_ptr<NavigationController>& navigation, const std::string& image,
    const std::string& selectedImage, int tag)
{
    navigation->setTabBarItem(makeTabItem(image, selectedImage, tag));
    // The items were replaced after the bar received its controllers, so it has to be told to take
    // them up.
    if (m_tabBarController)
        m_tabBarController->tabBarItemsDidChange();
}

}
