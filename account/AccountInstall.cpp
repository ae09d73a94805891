#include "account/AccountInstall.h"

#include "account/CodeScreensInstall.h"
#include "account/login/LoginNib.h"
#include "account/login/LoginViewController.h"
#include "account/login/RegisterLoginViewController.h"
#include "account/person/ModifyNickNameViewController.h"
#include "account/person/SetViewController.h"
#include "account/person/UserInfoViewController.h"
#include "account/person/VLPersonCenterController.h"
#include "account/school/ClassListViewController.h"
#include "account/school/SelectClassViewController.h"
#include "account/SchoolScreensInstall.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/requests/LoginDeviceFields.h"
#include "platform/ui/ImageLoader.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace vorlo {

void installAccountFeature(AppSeams& seams)
{
    LoginNib::registerLayouts();
    VLPersonCenterController::registerLayout();
    installCodeScreens(seams);
    installSchoolScreens(seams);
    if (!seams.makeLoginScreen)
        seams.makeLoginScreen = [](const std::string& nibName) { return LoginViewController::create(nibName); };
    // Opened by the phone-unbinding screen with the registration under way as a shared record, or
    // with its number and type as values.
    seams.screens.registerScreenIfAbsent("RegisterLoginViewController", [](const ScreenArgs& args) {
        auto info = args.record<RegisterInfo>();
        if (!info) {
            info = std::make_shared<RegisterInfo>();
            info->phoneNumber = json::description(args.values, "phoneNumber");
            info->registerType = json::intValue(args.values, "registerType");
        }
        return std::static_pointer_cast<ViewController>(RegisterLoginViewController::create(info));
    });
    seams.gallery.add("RegisterLoginViewController", { { "phoneNumber", "13800000009" }, { "type", 1 } }, ScreenGallery::EmptyByDesign);
    // The class choosers. The one-tap chooser takes its feature type as "type"; the receivers
    // chooser takes the entries as "data", the caller's chosen ids as "selectData", the teachers flag
    // as "selectTeacher", and answers the opener given as a ReleaseNoticeDelegate.
    seams.screens.registerScreenIfAbsent("ClassListViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(ClassListViewController::initWithType(json::intValue(args.values, "type")));
    });
    seams.gallery.add("ClassListViewController", { { "type", 1 } });
    seams.screens.registerScreenIfAbsent("SelectClassViewController", [](const ScreenArgs& args) {
        auto chooser = SelectClassViewController::initWithData(json::member(args.values, "data"), json::member(args.values, "selectData"),
            json::member(args.values, "selectTeacher"));
        chooser->setDelegate(args.opener<ReleaseNoticeDelegate>());
        return std::static_pointer_cast<ViewController>(chooser);
    });
    seams.gallery.add("SelectClassViewController", { { "data", Json::array({ { { "id", 201 }, { "className", "小一班" }, { "selectState", 1 } },
                                                         { { "id", 202 }, { "className", "小二班" }, { "selectState", 0 } } }) },
                                                       { "selectData", Json::array({ 201 }) }, { "selectTeacher", false } });
    // The settings and the profile, opened from the person centre. The nickname editor takes the
    // current nickname as "nickName" and answers the opener given as a CommonTransferDataBackDelegate.
    seams.screens.registerScreenIfAbsent("SetViewController", [](const ScreenArgs&) {
        return std::static_pointer_cast<ViewController>(SetViewController::create());
    });
    // With an empty picture cache, so that its cache size is the same whichever screens came before.
    seams.gallery.addMade("SetViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        ImageLoader::shared().clearDisk();
        return SetViewController::create();
    });
    seams.screens.registerScreenIfAbsent("UserInfoViewController", [](const ScreenArgs&) {
        return std::static_pointer_cast<ViewController>(UserInfoViewController::create());
    });
    seams.gallery.add("UserInfoViewController");
    seams.screens.registerScreenIfAbsent("ModifyNickNameViewController", [](const ScreenArgs& args) {
        auto editor = ModifyNickNameViewController::initWithNickName(json::description(args.values, "nickName"));
        editor->setDelegate(args.opener<CommonTransferDataBackDelegate>().lock());
        return std::static_pointer_cast<ViewController>(editor);
    });
    // The signed-in user's nickname, as the person's details open the editor with it.
    seams.gallery.addMade("ModifyNickNameViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return ModifyNickNameViewController::initWithNickName(UserInfo::sharedUserInfo()->userNickName);
    }, Json::object(), ScreenGallery::EmptyByDesign);
    if (!seams.tabRoots.contains(AppSeams::TabRoot::PersonCenter))
        seams.tabRoots[AppSeams::TabRoot::PersonCenter] = [](const std::string& nibName) {
            return std::static_pointer_cast<ViewController>(VLPersonCenterController::create(nibName));
        };
    // The person centre's tab root and the login screen, which the application delegate makes.
    seams.gallery.addMade("VLPersonCenterController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return VLPersonCenterController::create();
    });
    // The login form once its welcome picture has gone (this version's guide pages seen), and the
    // first guide page that a new version shows over it.
    seams.gallery.addMade("LoginViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        UserDefaults::standard().setString(LoginDeviceFields::shortVersion(), "appVersion");
        return LoginViewController::create(AppDelegate::loginNibName(Screen::main().size()));
    }, Json::object(), ScreenGallery::AfterItsTimers);
    seams.gallery.addMade("LoginViewController+guide", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        UserDefaults::standard().removeObjectForKey("appVersion");
        return LoginViewController::create(AppDelegate::loginNibName(Screen::main().size()));
    }, Json::object(), ScreenGallery::AfterItsTimers);
}

}
