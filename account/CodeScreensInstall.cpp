#include "account/CodeScreensInstall.h"

#include "account/AccountRegisterViewController.h"
#include "account/BankCardViewController.h"
#include "account/BindAccountViewController.h"
#include "account/BindAddressViewController.h"
#include "account/ChangePsdViewController.h"
#include "account/FindPasswordViewController.h"
#include "account/PayPasswordViewController.h"
#include "account/UnBindPhoneViewController.h"
#include "core/AppSeams.h"
#include "platform/foundation/JsonReaders.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

template<class Screen>
ScreenRegistry::Factory plainScreen()
{
    return [](const ScreenArgs&) { return std::static_pointer_cast<ViewController>(Screen::create()); };
}

}

void installCodeScreens(AppSeams& seams)
{
    auto& screens = seams.screens;
    screens.registerScreenIfAbsent("AccountRegisterViewController", plainScreen<AccountRegisterViewController>());
    screens.registerScreenIfAbsent("FindPasswordViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(FindPasswordViewController::create(json::description(args.values, "account")));
    });
    screens.registerScreenIfAbsent("ChangePsdViewController", plainScreen<ChangePsdViewController>());
    screens.registerScreenIfAbsent("ManagePwdViewController", plainScreen<ManagePwdViewController>());
    // "orderInfo": the order about to be paid, when a purchase opens it.
    screens.registerScreenIfAbsent("SetPayPasswordViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(SetPayPasswordViewController::create(json::member(args.values, "orderInfo")));
    });
    screens.registerScreenIfAbsent("ChangePayPsdViewController", plainScreen<ChangePayPsdViewController>());
    screens.registerScreenIfAbsent("ForgetPayPasswordViewController", plainScreen<ForgetPayPasswordViewController>());
    screens.registerScreenIfAbsent("BindBankCardViewController", plainScreen<BindBankCardViewController>());
    screens.registerScreenIfAbsent("ChangeBankCardViewController", plainScreen<ChangeBankCardViewController>());
    screens.registerScreenIfAbsent("BindAccountViewController", plainScreen<BindAccountViewController>());
    screens.registerScreenIfAbsent("BindPhoneViewController", plainScreen<BindPhoneViewController>());
    screens.registerScreenIfAbsent("BindEmailViewController", plainScreen<BindEmailViewController>());
    screens.registerScreenIfAbsent("UnBindPhoneViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(UnBindPhoneViewController::create(json::description(args.values, "phoneNumber")));
    });
    UITool::setBindPhoneScreenFactory([] { return std::static_pointer_cast<ViewController>(BindPhoneViewController::create()); });
}

}
