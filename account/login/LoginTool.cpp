/*
 * Completes an accepted login: it sets the app's flags, fills the shared UserInfo from the answer,
 * records the login kind and then updates the saved accounts. The saving step reads the account
 * and user id from UserInfo, not from the answer, so it must come after the parsing. The pending
 * password bridges the time between the request and its answer, and each run of the saving step
 * clears it.
 */
#include "account/login/LoginTool.h"

#include "account/login/SavedPasswordStore.h"
#include "core/shell/AppDelegate.h"
#include "core/stores/SavedAccountEntry.h"
#include "core/stores/SavedUserList.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorlo {

namespace {

// A function-local static, so the value exists from its first use on and is shared by the three
// accessors below.
std::optional<std::string>& pending()
{
    static std::optional<std::string> password;
    return password;
}

}

const std::optional<std::string>& LoginTool::pendingPassword() { return pending(); }

void LoginTool::setPendingPassword(std::string password) { pending() = std::move(password); }

void LoginTool::clearPendingPassword() { pending().reset(); }

void LoginTool::doAfterLoginSucess(const Json& answer, int loginType)
{
    if (auto app = AppDelegate::shared()) {
        if (Device::current().systemAtLeast(7) && app->Nav1())
            app->Nav1()->interactivePopGestureRecognizer()->setEnabled(true);
        app->flags().isUserLogin = "yes";
        app->flags().showMyTaskRedPoint = true;
    }
    auto user = UserInfo::sharedUserInfo();
    // Off until the server grants it again; otherwise the previous user's right would carry over
    // to this login.
    user->showServiceMenu = false;
    user->parseUserInfo(answer);

    auto& defaults = UserDefaults::standard();
    defaults.setInteger(loginType, "LastLoginType");
    // A social login leaves no password to sign in with at the next start, so it turns automatic
    // login off.
    defaults.setInteger(loginType != socialLogin ? 1 : 0, "NeedAutoLogin");
    defaults.synchronize();
    cacheUserInfo(answer, loginType);
}

void LoginTool::cacheUserInfo(const Json&, int loginType)
{
    std::optional<Json> list = SavedAccountEntry::readList();
    auto user = UserInfo::sharedUserInfo();
    const std::string account = user->account;
    const long long userId = json::integerValue(user->userId);

    if (loginType != socialLogin) {
        auto now = static_cast<std::int64_t>(std::floor(Clock::current().secondsSince1970()));
        // Built from the session record, with the time in whole seconds.
        Json entry = SavedAccountEntry::fromSession(*user, loginType, now);
        if (pending())
            SavedPasswordStore::store(account, *pending());
        clearPendingPassword();
        if (list) {
            // The account's older entry goes first, so that signing in again moves it to the front
            // instead of listing it twice.
            if (auto index = SavedAccountEntry::find(*list, account, userId))
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(*index));
            // In front, so that among entries saved in the same second the newest stays first.
            list->insert(list->begin(), std::move(entry));
        } else {
            list = Json::array({ std::move(entry) });
        }
        SavedAccountEntry::sortNewestFirst(*list);
        SavedAccountEntry::writeList(*list);
    } else {
        clearPendingPassword();
        // With no saved list there is nothing to forget, and nothing was written to report.
        if (!list)
            return;
        if (auto index = SavedAccountEntry::find(*list, account, userId)) {
            // Read from the entry before the erase below removes it.
            SavedPasswordStore::remove(json::description((*list)[*index], "account"));
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(*index));
            SavedAccountEntry::writeList(*list);
        }
    }
    SavedUserList::sharedUserList().fileDidChange();
}

}
