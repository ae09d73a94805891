#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Control.h"
#include "platform/ui/ItemTapTarget.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace vorlo {

Window::Window(const Rect& frame)
    : View(frame)
{
    setHidden(true);
}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    auto old = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    if (old) {
        bool wasShown = old->isViewLoaded() && old->view()->superview().get() == this;
        if (wasShown && m_visible)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (wasShown && m_visible)
            old->endAppearanceTransition();
    }
    if (m_rootViewController && m_visible)
        showRoot();
}

void Window::showRoot()
{
    auto root = m_rootViewController;
    auto view = root->view();
    if (view->superview().get() == this)
        return;
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    root->beginAppearanceTransition(true, false);
    addSubview(view);
    root->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    m_visible = true;
    makeKeyWindow();
    if (m_rootViewController)
        showRoot();
}

void Window::makeKeyWindow()
{
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow().get() == this;
}

void Window::addOverlayView(std::shared_ptr<View> view)
{
    if (!view)
        return;
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_overlays.push_back(view);
    addSubview(std::move(view));
}

void Window::didAddSubview(View* subview)
{
    std::erase_if(m_overlays, [this](const std::weak_ptr<View>& overlay) {
        auto view = overlay.lock();
        return !view || view->superview().get() != this;
    });
    bool isOverlay = std::any_of(m_overlays.begin(), m_overlays.end(), [subview](auto& o) { return o.lock().get() == subview; });
    if (isOverlay)
        return;
    for (auto& overlay : m_overlays)
        bringSubviewToFront(overlay.lock());
}

std::shared_ptr<View> Window::tapAt(Point point)
{
    auto hit = hitTest(point);
    // The first table or collection view item under the finger; it is selected once the walk is
    // over unless a tap gesture on the way took the tap.
    std::shared_ptr<View> itemsView;
    IndexPath item;
    // From the view under the finger upwards: a control or a text view takes the tap itself (a
    // button is not robbed by its superview's tap gesture); otherwise the first tap gesture that
    // recognises it.
    for (auto view = hit; view; view = view->superview()) {
        Point local = view->convertPointFrom(point, this);
        if (auto control = std::dynamic_pointer_cast<Control>(view)) {
            control->tap(local);
            return hit;
        }
        // A rich-text label takes the taps on its links; other taps go on upwards.
        if (auto label = std::dynamic_pointer_cast<AttributedLabel>(view); label && label->tap(local))
            return hit;
        if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
            textView->tap();
            return hit;
        }
        if (auto items = dynamic_cast<ItemTapTarget*>(view.get()); items && !itemsView) {
            if (auto path = items->itemAtTapPoint(local)) {
                itemsView = view;
                item = *path;
            }
        }
        for (auto& recognizer : view->gestureRecognizers()) {
            auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer);
            if (tap && tap->tap(local) && tap->cancelsTouchesInView())
                return hit;
        }
    }
    if (itemsView)
        dynamic_cast<ItemTapTarget&>(*itemsView).tapItem(item);
    return hit;
}

std::shared_ptr<View> Window::touchDown(Point point)
{
    auto hit = hitTest(point);
    m_touchView = hit;
    for (auto view = hit; view; view = view->superview()) {
        if (std::dynamic_pointer_cast<Control>(view))
            return hit;
    }
    if (hit)
        hit->touchesBegan({ Touch { hit->convertPointFrom(point, this), hit } });
    return hit;
}

void Window::touchUp(Point point)
{
    auto view = m_touchView.lock();
    m_touchView.reset();
    for (auto up = view; up; up = up->superview()) {
        if (std::dynamic_pointer_cast<Control>(up))
            return;
    }
    if (view)
        view->touchesEnded({ Touch { view->convertPointFrom(point, this), view } });
}

}
