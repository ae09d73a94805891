#include "home/HomeInstall.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "home/BaseTabViewController.h"
#include "home/PushManageViewController.h"
#include "home/TabPopView.h"
#include "home/VLMainViewController4_3.h"

namespace vorlo {

void installHomeFeature(AppSeams& seams)
{
    if (!seams.makeTabBarController)
        seams.makeTabBarController = [] { return std::static_pointer_cast<TabBarController>(std::make_shared<BaseTabViewController>()); };
    if (!seams.makeTabPopView)
        seams.makeTabPopView = [] { return std::static_pointer_cast<TabPopMenu>(TabPopView::create()); };
    // Opened by the settings screen with its plain initialiser.
    seams.screens.registerScreenIfAbsent("PushManageViewController",
        [](const ScreenArgs&) { return std::static_pointer_cast<ViewController>(PushManageViewController::create()); });
    seams.gallery.add("PushManageViewController");
    // The home tab's root, which the application delegate makes on a login, with the mark that
    // has it build its page.
    seams.gallery.addMade("VLMainViewController4_3", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        if (auto app = AppDelegate::shared())
            app->flags().isMainNeedRefresh = true;
        return VLMainViewController4_3::create();
    });
    // The signed-in tab bar itself, with its tabs and marks over the home page.
    seams.gallery.addMade("BaseTabViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        auto app = AppDelegate::shared();
        return app ? app->tabBarController() : nullptr;
    }, Json::object(), ScreenGallery::WindowRoot);
    if (!seams.tabRoots.contains(AppSeams::TabRoot::Home))
        seams.tabRoots[AppSeams::TabRoot::Home] = [](const std::string&) {
            return std::static_pointer_cast<ViewController>(VLMainViewController4_3::create());
        };
}

}
