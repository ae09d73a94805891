/*
 * Builds the bar's views once in viewDidLoad, then moves the two buttons and the spinner into the
 * navigation bar when the screen appears and out again when it disappears; the title goes with the
 * navigation item instead. The tab bar is hidden and shown at the same two moments. Subclasses
 * that override these view callbacks must call the base versions, or the bar is left without its
 * views or keeps those of a screen that has gone.
 */
#include "widgets/screens/BaseViewController.h"

#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "widgets/popups/VLLoadingAnimationView.h"

namespace vorlo {

BaseViewController::BaseViewController(std::string nibName)
    : ViewController(std::move(nibName))
{
}

BaseViewController::~BaseViewController()
{
    // A screen that goes while it shows takes its views out of the bar with it.
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(m_backBtn), std::shared_ptr<View>(m_rightBtn),
             std::shared_ptr<View>(m_rightProgress) }) {
        // The pointers are null when the view was never loaded, as viewDidLoad makes them.
        if (view)
            view->removeFromSuperview();
    }
}

// The button holds the screen weakly, so the screen owning the button makes no cycle. Calling
// through the method pointer still dispatches virtually, so a subclass's own backClick or
// rightButtonClickAction runs.
std::function<void(Control&)> BaseViewController::weakAction(void (BaseViewController::*method)())
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    return [weak, method](Control&) {
        if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock()))
            ((*self).*method)();
    };
}

void BaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const double width = Screen::main().size().width;
    navigationItem().setHidesBackButton(true);

    m_backBtn = std::make_shared<Button>(ButtonType::Custom, Rect { -5, 8, 60, 30 });
    m_backBtn->setBackgroundColor(Color::whiteColor());
    auto backImage = Image::imageNamed("back-btn-bg2.png");
    m_backBtn->setImage(backImage, ControlState::Normal);
    m_backBtn->setImage(backImage, ControlState::Highlighted);
    m_backBtn->addTarget(weakAction(&BaseViewController::backClick), ControlEvent::TouchUpInside);

    // Centres a label 200 wide: on a screen 320 wide, x is (320 − 200) / 2 = 60.
    m_titleLabel = std::make_shared<Label>(Rect { (width - 200) / 2, 0, 200, 44 });
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setTextColor(Color::whiteColor());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setFont(Font::boldSystemFont(20));
    navigationItem().setTitleView(m_titleLabel);

    m_rightBtn = std::make_shared<Button>(ButtonType::Custom, Rect { width - 44, 0, 44, 44 });

    m_rightProgress = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White);
    m_rightProgress->setFrame({ width - 40, 12, 20, 20 });
    m_rightProgress->setHidesWhenStopped(true);
}

void BaseViewController::putBarViews(bool inBar)
{
    // viewDidLoad makes the three views together, so testing one of them is enough.
    if (!m_backBtn)
        return;
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(m_backBtn), std::shared_ptr<View>(m_rightBtn),
             std::shared_ptr<View>(m_rightProgress) }) {
        if (!inBar) {
            // Removal does not ask for the navigation controller, so it also works once the screen
            // is off the stack.
            view->removeFromSuperview();
        } else if (auto navigation = navigationController()) {
            navigation->navigationBar()->addSubview(view);
        }
    }
}

void BaseViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    putBarViews(true);
    if (auto tabs = tabBarController())
        tabs->tabBar()->setHidden(true);
}

void BaseViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (auto tabs = tabBarController())
        tabs->tabBar()->setHidden(false);
    putBarViews(false);
}

void BaseViewController::backClick()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void BaseViewController::addRightButtonWithSourceImage(const std::string& imageName)
{
    // Asking for the view loads it, which runs viewDidLoad and so makes the button.
    if (!m_rightBtn)
        view();
    m_rightBtn->setFrame({ Screen::main().size().width - 65, 8, 55, 30 });
    m_rightBtn->setBackgroundImage(Image::imageNamed(imageName), ControlState::Normal);
    // A later call only changes the frame and the image; without the flag it would add the action
    // once more.
    if (!m_rightActionAdded) {
        m_rightBtn->addTarget(weakAction(&BaseViewController::rightButtonClickAction), ControlEvent::TouchUpInside);
        m_rightActionAdded = true;
    }
}

void BaseViewController::showLoadingAnimation(bool show)
{
    if (!show) {
        // Hiding before the first show makes no view.
        if (m_loadingAnimationView)
            m_loadingAnimationView->dismiss();
        return;
    }
    if (!m_loadingAnimationView)
        m_loadingAnimationView = VLLoadingAnimationView::create();
    auto content = view();
    // Added only when it is not already in this screen's view, so repeated shows do not insert it
    // again.
    if (m_loadingAnimationView->superview() != content)
        content->addSubview(m_loadingAnimationView);
    m_loadingAnimationView->show();
}

}
