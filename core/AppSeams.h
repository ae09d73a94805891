// AppSeams: where the subsystems built after the application delegate plug in what it creates and
// calls: the login screen, the tab bar and its tab roots, the centre menu and the screens it opens,
// the level-up view, the caches cleared at logout and the publish-task queue.
// Each owner fills its member once at start-up; an unset member gives an empty plain screen where a
// screen must exist (login, tab bar, tab roots) and does nothing elsewhere.
//
//     AppSeams::shared().makeLoginScreen = [](const std::string& nib) { return LoginViewController::create(nib); };
#pragma once

#include "core/CenterMenuScreen.h"
#include "core/LoginScreen.h"
#include "core/TabPopMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class TabBarController;
class ViewController;

struct AppSeams {
    enum class TabRoot { Home, VideoList, Activities, PersonCenter };

    // A two-button card (title, text, left button closes it, right button runs rightAction).
    struct ConfirmDialog {
        std::string title;
        std::string message;
        std::string leftTitle;
        std::string rightTitle;
        std::function<void()> rightAction;
    };

    std::function<std::shared_ptr<LoginScreen>(const std::string& nibName)> makeLoginScreen;
    std::function<std::shared_ptr<TabBarController>()> makeTabBarController;
    // `nibName` is empty for the home tab, which is made with its plain initialiser.
    std::function<std::shared_ptr<ViewController>(TabRoot root, const std::string& nibName)> makeTabRoot;
    std::function<std::shared_ptr<TabPopMenu>()> makeTabPopView;
    std::function<std::shared_ptr<ViewController>(const CenterMenuScreen& screen)> makeCenterMenuScreen;
    std::function<void(int level)> showLevelUpView;
    // Replaces the app's PopDialogView card (tests).
    std::function<void(const ConfirmDialog& dialog)> showPopDialog;
    std::function<void()> clearActivityCache;
    std::function<void()> clearComposePhotoFile;
    std::function<bool()> existUncompletedTask;
    std::function<void()> restartAllTask;
    std::function<void()> saveBackgroundTasksToSandbox;

    static AppSeams& shared();
    // Every member unset again (tests).
    static void reset();

    // The members' answers, with the fallbacks above.
    std::shared_ptr<LoginScreen> loginScreen(const std::string& nibName) const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<ViewController> tabRoot(TabRoot root, const std::string& nibName) const;
};

}
