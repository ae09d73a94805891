/*
 * Styles the bar and arms the swipe-back gesture once, when the view loads;
 * gestureRecognizerShouldBegin then answers from the current stack each time a swipe wants to
 * start. From system version 7 on the controller is its own gesture delegate, so a shared_ptr must
 * already own it when its view loads.
 */
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/media/Image.h"
#include "platform/ui/Device.h"
#include "widgets/UITool.h"
#include "widgets/screens/NoSwipeBackScreen.h"

namespace vorlo {

BaseUINavigationController::BaseUINavigationController(std::shared_ptr<ViewController> root)
    : NavigationController(std::move(root))
{
}

void BaseUINavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    auto& bar = navigationBar();
    bar->setTintColor(Color::clear());
    bar->layer()->setMasksToBounds(false);
    bar->setTranslucent(false);
    auto blue = Image::imageWithColor(UITool::mainBlueColor());
    bar->setBackgroundImage(blue, BarMetrics::Default);
    bar->setShadowImage(blue);
    // The bar is opaque now: the top screen's view starts under it.
    setNavigationBarHidden(isNavigationBarHidden());

    bool swipeBack = Device::current().systemVersionNumber() >= 7;
    interactivePopGestureRecognizer()->setEnabled(swipeBack);
    if (swipeBack) {
        // shared_from_this yields a base pointer, so it is cast down to this class first; only
        // from there can it be converted to the delegate base.
        auto self = std::dynamic_pointer_cast<BaseUINavigationController>(shared_from_this());
        interactivePopGestureRecognizer()->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(self));
    }
}

bool BaseUINavigationController::gestureRecognizerShouldBegin(GestureRecognizer&)
{
    // With only the root on the stack there is nothing to pop.
    if (viewControllers().size() <= 1) {
        Log::info("BaseUINavigationController", "navigationController reach top level");
        return false;
    }
    return dynamic_cast<const NoSwipeBackScreen*>(topViewController().get()) == nullptr;
}

}
