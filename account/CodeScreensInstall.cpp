/*
 * Ties class names to factories for the code, password, pay-password, bank-card and binding
 * screens. A factory runs when a screen is asked for, not at installation, and reads its arguments
 * from the JSON values it is given then. Next to a registration stands a gallery entry under the
 * same name, with sample values where the factory reads some. The last step gives UITool a factory
 * for the phone-binding screen, so that the shared widgets need not know the account classes.
 */
#include "account/CodeScreensInstall.h"

#include "account/codes/AccountRegisterViewController.h"
#include "account/codes/BankCardViewController.h"
#include "account/codes/BindAccountViewController.h"
#include "account/codes/BindAddressViewController.h"
#include "account/codes/ChangePsdViewController.h"
#include "account/codes/FindPasswordViewController.h"
#include "account/codes/PayPasswordViewController.h"
#include "account/codes/UnBindPhoneViewController.h"
#include "core/shell/AppSeams.h"
#include "platform/foundation/JsonReaders.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// Makes the factory of a screen that takes no arguments. `Screen` needs a static create() callable
// without arguments that returns a shared pointer to a class derived from ViewController; whatever
// values the opener passes are ignored. A screen that needs a value gets a lambda of its own
// below.
template<class Screen>
ScreenRegistry::Factory plainScreen()
{
    return [](const ScreenArgs&) { return std::static_pointer_cast<ViewController>(Screen::create()); };
}

}

void installCodeScreens(AppSeams& seams)
{
    // Names are the contract with the openers: CodeForm::push and makeScreen look a screen up by
    // this exact string, so renaming one here without its callers leaves them with no screen.
    auto& screens = seams.screens;
    screens.registerScreenIfAbsent("AccountRegisterViewController", plainScreen<AccountRegisterViewController>());
    seams.gallery.add("AccountRegisterViewController", Json::object(), ScreenGallery::EmptyByDesign);
    // The account travels under the key "account" and is turned into text, so an opener may hand
    // it over as a string or as a number.
    screens.registerScreenIfAbsent("FindPasswordViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(FindPasswordViewController::create(json::description(args.values, "account")));
    });
    // The sample uses the key that the factory above reads; if one changes, the other must follow.
    seams.gallery.add("FindPasswordViewController", { { "account", "13800000001" } }, ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("ChangePsdViewController", plainScreen<ChangePsdViewController>());
    seams.gallery.add("ChangePsdViewController", Json::object(), ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("ManagePwdViewController", plainScreen<ManagePwdViewController>());
    seams.gallery.add("ManagePwdViewController", Json::object(), ScreenGallery::EmptyByDesign);
    // "orderInfo": the order about to be paid, when a purchase opens it.
    screens.registerScreenIfAbsent("SetPayPasswordViewController", [](const ScreenArgs& args) {
        // The order is passed on as the JSON value itself, not as text, so its structure reaches
        // the screen.
        return std::static_pointer_cast<ViewController>(SetPayPasswordViewController::create(json::member(args.values, "orderInfo")));
    });
    // No "orderInfo" is given here, so the gallery shows the screen as it opens outside a
    // purchase.
    seams.gallery.add("SetPayPasswordViewController", Json::object(), ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("ChangePayPsdViewController", plainScreen<ChangePayPsdViewController>());
    seams.gallery.add("ChangePayPsdViewController", Json::object(), ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("ForgetPayPasswordViewController", plainScreen<ForgetPayPasswordViewController>());
    seams.gallery.add("ForgetPayPasswordViewController", Json::object(), ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("BindBankCardViewController", plainScreen<BindBankCardViewController>());
    seams.gallery.add("BindBankCardViewController");
    screens.registerScreenIfAbsent("ChangeBankCardViewController", plainScreen<ChangeBankCardViewController>());
    seams.gallery.add("ChangeBankCardViewController", Json::object(), ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("BindAccountViewController", plainScreen<BindAccountViewController>());
    seams.gallery.add("BindAccountViewController");
    screens.registerScreenIfAbsent("BindPhoneViewController", plainScreen<BindPhoneViewController>());
    seams.gallery.add("BindPhoneViewController", Json::object(), ScreenGallery::EmptyByDesign);
    screens.registerScreenIfAbsent("BindEmailViewController", plainScreen<BindEmailViewController>());
    seams.gallery.add("BindEmailViewController", Json::object(), ScreenGallery::EmptyByDesign);
    // The bound number comes from the opener under "phoneNumber", unlike the two binding screens
    // above, which take no values.
    screens.registerScreenIfAbsent("UnBindPhoneViewController", [](const ScreenArgs& args) {
        return std::static_pointer_cast<ViewController>(UnBindPhoneViewController::create(json::description(args.values, "phoneNumber")));
    });
    seams.gallery.add("UnBindPhoneViewController", { { "phoneNumber", "13800000001" } }, ScreenGallery::EmptyByDesign);
    // This sets the factory outright, while the registrations above give way to a name already
    // present. A screen registered earlier as "BindPhoneViewController" therefore does not change
    // what the bind prompt opens.
    UITool::setBindPhoneScreenFactory([] { return std::static_pointer_cast<ViewController>(BindPhoneViewController::create()); });
}

}
