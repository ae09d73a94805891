/*
 * Maps class names to factories and makes screens through them. has, names and make treat a name
 * with an empty factory as not registered, and push relies on make for the lookup and its warning.
 */
#include "core/shell/ScreenRegistry.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

void ScreenRegistry::registerScreen(const std::string& className, Factory factory)
{
    m_factories[className] = std::move(factory);
}

void ScreenRegistry::registerScreenIfAbsent(const std::string& className, Factory factory)
{
    m_factories.try_emplace(className, std::move(factory));
}

bool ScreenRegistry::has(const std::string& className) const
{
    auto found = m_factories.find(className);
    return found != m_factories.end() && found->second;
}

std::vector<std::string> ScreenRegistry::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : m_factories) {
        if (factory)
            names.push_back(name);
    }
    return names;
}

std::shared_ptr<ViewController> ScreenRegistry::make(const std::string& className, const ScreenArgs& args) const
{
    auto found = m_factories.find(className);
    if (found == m_factories.end() || !found->second) {
        Log::warning("ScreenRegistry", "no screen registered as " + className);
        return nullptr;
    }
    return found->second(args);
}

bool ScreenRegistry::push(ViewController& from, const std::string& className, const ScreenArgs& args, bool animated) const
{
    // The factory runs before the navigation controller is checked, so when `from` has none a
    // screen is still made and then released.
    auto screen = make(className, args);
    auto navigation = from.navigationController();
    if (!screen || !navigation)
        return false;
    navigation->pushViewController(screen, animated);
    return true;
}

}
