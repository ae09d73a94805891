// AppSeams: where the subsystems built after the application delegate plug in what it creates and
// calls: the screen registry through which one subsystem opens another's screens, the login screen,
// the tab bar and its tab roots, the centre menu and the screens it opens,
// the level-up view, the caches cleared at logout, the publish-task queue, and what the publish and
// modify forms open: the photo-source and upload popups, the photo browsers and the short-video
// recorder.
// Each owner fills its member, or its own key of a table, once at start-up (from its folder's install
// function, run by installFeatures); an unset member gives an empty plain screen where a screen must
// exist (login, tab bar, tab roots) and does nothing elsewhere.
//
//     AppSeams::shared().makeLoginScreen = [](const std::string& nib) { return LoginViewController::create(nib); };
//     AppSeams::shared().tabRoots[AppSeams::TabRoot::VideoList] = [](const std::string& nib) { ... };
#pragma once

#include "core/protocols/CenterMenuScreen.h"
#include "core/protocols/LoginScreen.h"
#include "core/protocols/TabPopMenu.h"
#include "core/requests/BrowserPhoto.h"
#include "core/shell/ScreenGallery.h"
#include "core/shell/ScreenRegistry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

struct RecordeVideoDelegate;
struct SelectPhotoPopDelegrate;

class TabBarController;
class ViewController;

struct AppSeams {
    enum class TabRoot { Home, VideoList, Activities, PersonCenter };

    // A two-button card (title, text, left button closes it and runs leftAction when set, right
    // button runs rightAction). An empty left title gives the one-button card.
    struct ConfirmDialog {
        std::string title;
        std::string message;
        std::string leftTitle;
        std::string rightTitle;
        std::function<void()> rightAction;
        std::function<void()> leftAction {};
    };

    using TabRootFactory = std::function<std::shared_ptr<ViewController>(const std::string& nibName)>;
    using CenterMenuFactory = std::function<std::shared_ptr<ViewController>(const CenterMenuScreen& screen)>;

    // Screens by class name, each registered by the folder that owns it.
    ScreenRegistry screens;
    // The sample arguments of each registered screen, one row beside each registration.
    ScreenGallery gallery;

    std::function<std::shared_ptr<LoginScreen>(const std::string& nibName)> makeLoginScreen;
    std::function<std::shared_ptr<TabBarController>()> makeTabBarController;
    // The tab roots, one key per owner. `nibName` is empty for the home tab, which is made with its
    // plain initialiser.
    std::map<TabRoot, TabRootFactory> tabRoots;
    std::function<std::shared_ptr<TabPopMenu>()> makeTabPopView;
    // The screens the centre menu's choices open, one key per owner.
    std::map<CenterMenuScreen::Kind, CenterMenuFactory> centerMenuScreens;
    std::function<void(int level)> showLevelUpView;
    // Replaces the app's PopDialogView card (tests).
    std::function<void(const ConfirmDialog& dialog)> showPopDialog;
    std::function<void()> clearActivityCache;
    std::function<void()> clearComposePhotoFile;
    std::function<bool()> existUncompletedTask;
    std::function<void()> restartAllTask;
    std::function<void()> saveBackgroundTasksToSandbox;

    // The photo-source popup over `screen`: in a look (0: the take-photo and library sheet), or at
    // once on the camera (action 0) or the multi-select library (action 1) with the chosen entries.
    std::function<void(const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
        int maxSelection, int style)> showSelectPhotoPop;
    std::function<void(const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
        int maxSelection, int actionType, std::vector<std::string> chosen, bool ignorePixel)> showSelectPhotoPopForAction;
    // The look of the take-photo and library choices with those library entries preselected.
    std::function<void(const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
        int maxSelection, std::vector<std::string> chosen, bool ignorePixel)> showSelectPhotoPopWithChosen;
    // The same at once, counting from the `held` photos the screen already has (none preselected).
    std::function<void(const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
        int maxSelection, int actionType, long long held, bool ignorePixel)> showSelectPhotoPopForCount;
    // One photo through a cropper (cropType 0 the free cropper, else the fixed window): from a look,
    // or at once on the camera (action 0) or the library (action 1).
    std::function<void(const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
        int style, bool needCrop, int cropType)> showSelectPhotoPopWithCrop;
    std::function<void(const std::shared_ptr<ViewController>& screen, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
        int actionType, bool needCrop, int cropType)> showSelectPhotoPopForActionWithCrop;
    std::function<void()> dismissSelectPhotoPop;
    // The upload popup: style 0 offers record video, take photo, pick from library (0, 1, 2); any
    // other style take photo, pick from library (0, 1). The block gets the index once it closed.
    std::function<void(int style, std::function<void(int index)> clickBlock)> showAlbumUploadPop;
    // The photo browser, and the activities' browser of photos given by URL, opened at `index`.
    std::function<void(std::vector<BrowserPhoto> photos, int index, bool isShowBars)> showPhotoBrowser;
    std::function<void(std::vector<BrowserPhoto> photos, int index, bool isShowBars)> showActivityPhotoBrowser;
    // The short-video recorder, limited to `crameTime` seconds; the opener pushes it.
    std::function<std::shared_ptr<ViewController>(std::weak_ptr<RecordeVideoDelegate> delegate, double crameTime)> makeCaptureScreen;
    // The month calendar over `screen` for a package's first day: from `startDate` ("yyyy-MM-dd";
    // empty: today) within `limitDays` days. `pick` gets the picked day ("yyyy-MM-dd"); the calendar
    // then closes.
    std::function<void(const std::shared_ptr<ViewController>& screen, int limitDays, const std::string& startDate,
        std::function<void(const std::string& day)> pick)> showVideoCalendar;

    static AppSeams& shared();
    // Every member unset again (tests).
    static void reset();

    // The members' answers, with the fallbacks above.
    std::shared_ptr<LoginScreen> loginScreen(const std::string& nibName) const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<ViewController> tabRoot(TabRoot root, const std::string& nibName) const;
    // The centre menu's screen for `screen`, or none while its owner has not filled its key.
    std::shared_ptr<ViewController> centerMenuScreen(const CenterMenuScreen& screen) const;
};

}
