// ScreenRoles: marks that let a screen find another screen of a given kind in a navigation stack
// without knowing its class. The result page, the payment screens and the order screens go back to
// "the score mall", "the home page" or "an order list"; each of those screens derives from its mark
// beside its screen base, and its subclasses carry the mark too.
//
//     class ScoreMallViewController : public BaseViewController, public ScoreMallScreen { ... };
//
//     if (auto mall = ScreenRoles::first<ScoreMallScreen>(*navigation))
//         navigation->popToViewController(mall, false);
#pragma once

#include "platform/ui/NavigationController.h"

#include <memory>

namespace vorlo {

struct ScreenRole {
    virtual ~ScreenRole() = default;
};

// The home page, the root of the home tab.
struct HomePageScreen : ScreenRole { };
// The camera list, the root of the second tab.
struct CameraListScreen : ScreenRole { };
// The person centre, the root of the last tab.
struct PersonCenterScreen : ScreenRole { };
// The score mall's home screen.
struct ScoreMallScreen : ScreenRole { };
// The activity page, where a recommendation slot bought with score goes back to.
struct ActivityPageScreen : ScreenRole { };
// My custom services (online video, custom albums).
struct MyServiceScreen : ScreenRole { };
// The score mall's own order list.
struct MallOrderListScreen : ScreenRole { };
// The time-album order records.
struct AlbumOrderListScreen : ScreenRole { };
// My orders, the order centre of the person centre.
struct OrderCentreScreen : ScreenRole { };
// A score-mall order's detail.
struct MallOrderDetailScreen : ScreenRole { };
// A time-album order's detail.
struct AlbumOrderDetailScreen : ScreenRole { };
// The time-album home, from which a printed book is started.
struct TimeAlbumHomeScreen : ScreenRole { };
// My album, where the photo books live.
struct MyAlbumScreen : ScreenRole { };

namespace ScreenRoles {

// Whether a screen carries the role.
template<typename Role>
bool is(const std::shared_ptr<ViewController>& screen)
{
    return dynamic_cast<const Role*>(screen.get()) != nullptr;
}

// The first screen of the stack, counted from the root, that carries the role; none when no screen
// does.
template<typename Role>
std::shared_ptr<ViewController> first(const NavigationController& navigation)
{
    for (const auto& screen : navigation.viewControllers())
        if (is<Role>(screen))
            return screen;
    return nullptr;
}

// Pops to the first screen with the role and says whether there was one; does nothing without.
template<typename Role>
bool popToFirst(NavigationController& navigation, bool animated)
{
    auto target = first<Role>(navigation);
    if (!target)
        return false;
    navigation.popToViewController(target, animated);
    return true;
}

// The screen directly below the top one, if any.
inline std::shared_ptr<ViewController> below(const NavigationController& navigation)
{
    const auto& stack = navigation.viewControllers();
    return stack.size() >= 2 ? stack[stack.size() - 2] : nullptr;
}

}

}
