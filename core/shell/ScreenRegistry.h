// ScreenRegistry: opens a screen of another subsystem by its class name. Each feature folder
// registers its screens once at start-up; a caller in another folder asks for one with the values it
// is made with. An unknown name opens nothing and logs the name. The registry keeps no screen.
//
//     AppSeams::shared().screens.registerScreen("ServiceDetailViewController", [](const ScreenArgs& args) {
//         return ServiceDetailViewController::create(json::intValue(args.values, "productId"));
//     });
//     if (auto screen = AppSeams::shared().screens.make("ServiceDetailViewController", Json { { "productId", 1 } }))
//         navigationController()->pushViewController(screen, true);
//     AppSeams::shared().screens.push(*this, "ServiceDetailViewController", Json { { "productId", 1 } });   // the same
#pragma once

#include "core/shell/ScreenArgs.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ViewController;

class ScreenRegistry {
public:
    using Factory = std::function<std::shared_ptr<ViewController>(const ScreenArgs& args)>;

    // Registers (or replaces) the factory of `className`.
    void registerScreen(const std::string& className, Factory factory);
    // Registers `className` only when nothing is registered under it yet, so a double a test has set stays.
    void registerScreenIfAbsent(const std::string& className, Factory factory);
    bool has(const std::string& className) const;
    // Every registered class name, in name order.
    std::vector<std::string> names() const;

    // The screen made by the factory of `className`, or none (logged) when no factory has that name.
    std::shared_ptr<ViewController> make(const std::string& className, const ScreenArgs& args = {}) const;
    // Makes the screen and pushes it on the navigation controller of `from`; false when either is missing.
    bool push(ViewController& from, const std::string& className, const ScreenArgs& args = {}, bool animated = true) const;

    void clear() { m_factories.clear(); }

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

}
