// BaseUINavigationController: every navigation controller of the app. It paints the bar in the
// main blue without the hairline under it, lets the top screen decide about rotation, and allows
// the swipe-back gesture except on a tab's root and on screens marked NoSwipeBackScreen.
#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"

namespace vorlo {

class BaseUINavigationController : public NavigationController, public GestureRecognizerDelegate {
public:
    explicit BaseUINavigationController(std::shared_ptr<ViewController> root = nullptr);

    void viewDidLoad() override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& gesture) override;
};

}
