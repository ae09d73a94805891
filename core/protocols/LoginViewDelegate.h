// LoginViewDelegate: what the login, registration and school-application screens call once a
// sign-in has succeeded and the session record is filled. The application delegate adopts it.
#pragma once

#include <string>

namespace vorlo {

struct LoginViewDelegate {
    virtual ~LoginViewDelegate() = default;
    // `pushInfo` is what the login screen was shown with; it may be empty.
    virtual void loginDone(const std::string& pushInfo) = 0;
};

}
