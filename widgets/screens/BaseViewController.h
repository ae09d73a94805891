// BaseViewController: the base of nearly every pushed screen. It gives the screen the app's bar:
// a back button at the left, a centred white title, an optional right button with a small spinner;
// it hides the tab bar while it shows, offers a loading animation over its content and keeps to
// portrait.
//
//     class NoticeDetailViewController : public BaseViewController {
//         void viewDidLoad() override { BaseViewController::viewDidLoad(); titleLabel()->setText("通知详情"); }
//     };
//
// A screen that has been left (popped, dismissed, taken out of its window; ViewController::
// hasBeenLeft) shows nothing from a late answer or a timer: toasts, alerts, pop-ups, pushes and
// presents started in its ScreenScope are dropped where they start, so a screen needs no check of
// its own for them. A success the server has done is still told to its observers, and its timers
// (ScreenTimer members) are invalidated when it goes. A screen checks hasBeenLeft() itself only for
// other work a late answer would start (a reload of a list nobody sees, another request).
//
//     m_clock.start(seconds(60), weakSelf(), &MyScreen::tick);   // ScreenTimer m_clock; see ScreenTimer.h
#pragma once

#include "widgets/screens/ScreenTimer.h"

#include "platform/ui/ViewController.h"

#include <functional>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class Control;
class Label;
class VLLoadingAnimationView;

class BaseViewController : public ViewController {
public:
    explicit BaseViewController(std::string nibName = {});
    ~BaseViewController() override;

    // Made in viewDidLoad; in the navigation bar only while the screen shows.
    const std::shared_ptr<Button>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<ActivityIndicatorView>& rightProgress() const { return m_rightProgress; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Pops the top screen, animated.
    virtual void backClick();
    // Makes the right button an image button at (W − 65, 8, 55, 30) that calls rightButtonClickAction.
    void addRightButtonWithSourceImage(const std::string& imageName);
    virtual void rightButtonClickAction() { }
    // Shows (the view made on first use, on top of the screen's view) or hides the loading animation.
    void showLoadingAnimation(bool show);
    const std::shared_ptr<VLLoadingAnimationView>& loadingAnimationView() const { return m_loadingAnimationView; }

    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }

private:
    void putBarViews(bool inBar);
    // An action that reaches this screen only while it exists.
    std::function<void(Control&)> weakAction(void (BaseViewController::*method)());

    std::shared_ptr<Button> m_backBtn;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_rightBtn;
    std::shared_ptr<ActivityIndicatorView> m_rightProgress;
    std::shared_ptr<VLLoadingAnimationView> m_loadingAnimationView;
    bool m_rightActionAdded { false };
};

}
