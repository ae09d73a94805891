/*
 * Keeps a process-wide table from screen to overlay, so that the call showing an overlay and the
 * later one hiding it need share nothing but the screen. Hints stay out of that table: each is
 * built, shown and given its delayed hide in one call. The table has no lock, so the calls must
 * come from one thread.
 */
#include "chat/ViewControllerHUD.h"

#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <map>

namespace vorlo {

namespace {

// Weak on both sides, so the table keeps neither the screen nor its overlay alive; either may be
// gone when it is looked up.
struct HudEntry {
    std::weak_ptr<const ViewController> controller;
    std::weak_ptr<ProgressHUD> hud;
};

std::map<const ViewController*, HudEntry>& huds()
{
    static std::map<const ViewController*, HudEntry> entries;
    return entries;
}

void prune()
{
    // The key is a bare address that a later screen may get again, so entries of destroyed screens
    // are dropped before a new one is stored.
    std::erase_if(huds(), [](const auto& entry) { return entry.second.controller.expired(); });
}

constexpr double kHintMargin = 10;
constexpr double kHintSeconds = 2;

}

void showHudInView(ViewController& controller, const std::shared_ptr<View>& view, const std::string& hint)
{
    prune();
    auto hud = std::make_shared<ProgressHUD>(view ? view->bounds() : Rect {});
    hud->setLabelText(hint);
    if (view)
        view->addSubview(hud);
    hud->show(true);
    huds()[&controller] = { controller.weak_from_this(), hud };
}

void hideHud(ViewController& controller)
{
    if (auto hud = currentHud(controller))
        hud->hide(true);
}

std::shared_ptr<ProgressHUD> currentHud(const ViewController& controller)
{
    auto it = huds().find(&controller);
    return it == huds().end() ? nullptr : it->second.hud.lock();
}

std::shared_ptr<ProgressHUD> showHint(const std::string& hint)
{
    return showHint(hint, 0);
}

std::shared_ptr<ProgressHUD> showHint(const std::string& hint, double yOffset)
{
    // A hint is a message like a toast: none for the work of a screen that has been left.
    if (ScreenScope::isLeft())
        return nullptr;
    auto window = Application::shared().keyWindow();
    if (!window)
        return nullptr;
    auto hud = std::make_shared<ProgressHUD>(window->bounds());
    hud->setUserInteractionEnabled(false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(hint);
    hud->setMargin(kHintMargin);
    // An offset of -50 gives 150 on the 568-point screen and 100 elsewhere.
    double below = Screen::main().bounds().height() == 568 ? 200 : 150;
    hud->setYOffset(below + yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    window->addSubview(hud);
    hud->show(true);
    hud->hide(true, kHintSeconds);
    return hud;
}

}
