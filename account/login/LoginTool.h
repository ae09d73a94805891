// LoginTool: the end of every sign-in that the server accepted. It marks the user signed in, fills
// the session record from the answer, writes "LastLoginType" and "NeedAutoLogin", and saves the
// account (an account-name or mobile-number login) or forgets it (a social-account login). The
// password to save is handed over beforehand as the pending password, kept in memory only.
//
//     LoginTool::setPendingPassword(typedPassword);      // when the login request goes out
//     LoginTool::doAfterLoginSucess(answer, 1);           // when it was answered with "result" 0
#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace vorlo {

class LoginTool {
public:
    LoginTool() = delete;

    // Login kinds, as "LastLoginType" and the saved entries keep them.
    static constexpr int socialLogin = 0;
    static constexpr int accountLogin = 1;
    static constexpr int mobileLogin = 2;

    static void doAfterLoginSucess(const Json& answer, int loginType);
    // Saves (kinds 1 and 2) or removes (kind 0) the signed-in account's entry and password.
    static void cacheUserInfo(const Json& answer, int loginType);

    static const std::optional<std::string>& pendingPassword();
    static void setPendingPassword(std::string password);
    static void clearPendingPassword();
};

}
