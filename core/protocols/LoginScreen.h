// LoginScreen: what the application delegate asks of the login screen, which the account screens
// provide (AppSeams::makeLoginScreen). The screen keeps its delegate weakly.
#pragma once

#include "core/protocols/LoginViewDelegate.h"

#include <memory>
#include <string>

namespace vorlo {

class ViewController;

struct LoginScreen {
    virtual ~LoginScreen() = default;
    virtual std::shared_ptr<ViewController> viewController() = 0;
    virtual void setDelegate(std::weak_ptr<LoginViewDelegate> delegate) = 0;
    virtual void setPushInfo(const std::string& pushInfo) = 0;
};

}
