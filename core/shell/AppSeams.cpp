/*
 * Turns the plugged-in factories into screens for the callers. Each lookup first tests that a
 * factory is set, then runs it. Login, tab bar and tab roots also fall back to a plain object when
 * the factory returns null, so their callers always get one, while the centre menu passes null on.
 * The members live in one process-wide instance, reached through shared().
 */
#include "core/shell/AppSeams.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

namespace {

// The login seam's answer while no login screen is plugged in: an empty plain screen.
class EmptyLoginScreen : public LoginScreen {
public:
    std::shared_ptr<ViewController> viewController() override { return m_controller; }
    void setDelegate(std::weak_ptr<LoginViewDelegate>) override { }
    void setPushInfo(const std::string&) override { }

private:
    // Made once with the object, so repeated viewController() calls give the same controller.
    std::shared_ptr<ViewController> m_controller { std::make_shared<ViewController>() };
};

}

AppSeams& AppSeams::shared()
{
    static AppSeams seams;
    return seams;
}

void AppSeams::reset()
{
    // Assigns over the one instance, so references already obtained from shared() stay valid and
    // see the members emptied.
    shared() = AppSeams();
}

std::shared_ptr<LoginScreen> AppSeams::loginScreen(const std::string& nibName) const
{
    // Calling an empty std::function throws, hence the test before the call.
    if (makeLoginScreen) {
        if (auto screen = makeLoginScreen(nibName))
            return screen;
    }
    return std::make_shared<EmptyLoginScreen>();
}

std::shared_ptr<TabBarController> AppSeams::tabBarController() const
{
    if (makeTabBarController) {
        if (auto controller = makeTabBarController())
            return controller;
    }
    return std::make_shared<TabBarController>();
}

std::shared_ptr<ViewController> AppSeams::tabRoot(TabRoot root, const std::string& nibName) const
{
    // Uses find because operator[] would insert a missing key and cannot be called in a const
    // method.
    auto found = tabRoots.find(root);
    if (found != tabRoots.end() && found->second) {
        if (auto controller = found->second(nibName))
            return controller;
    }
    return std::make_shared<ViewController>();
}

std::shared_ptr<ViewController> AppSeams::centerMenuScreen(const CenterMenuScreen& screen) const
{
    auto found = centerMenuScreens.find(screen.kind);
    if (found == centerMenuScreens.end() || !found->second)
        return nullptr;
    return found->second(screen);
}

}
