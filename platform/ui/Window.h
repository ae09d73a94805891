// Window: the root of a view tree on the screen. It holds the root view controller, knows its
// first responder, and lets a test tap at a point as a finger would (hit-test, then the control
// under the finger or the tap gestures on the way up; else the table or collection view item).
//
//     auto window = std::make_shared<Window>(Screen::main().bounds());
//     window->setRootViewController(navigation);
//     window->makeKeyAndVisible();
//     window->tapAt({ 30, 40 });
#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace vorlo {

class ViewController;

class Window : public View {
public:
    explicit Window(const Rect& frame = Screen::main().bounds());
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    // The old root's view leaves (disappearing), the new one's view fills the window (appearing when
    // the window is visible).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window and makes it the application's key window; the root controller appears.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible; }
    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double level) { m_windowLevel = level; }

    std::shared_ptr<View> firstResponder() const { return m_firstResponder.lock(); }
    // While first responder passes from one view to another: the view taking it.
    View* incomingFirstResponder() const { return m_incomingFirstResponder; }

    // Delivers a tap at `point` (window coordinates). Returns the view that was hit, or nothing.
    std::shared_ptr<View> tapAt(Point point);
    // A finger goes down at `point` (window coordinates): the view hit gets touchesBegan, which
    // goes up the responder chain; lifting it gives the same view touchesEnded at `point`. A
    // control under the finger keeps the touch to itself. Returns the view that was hit.
    std::shared_ptr<View> touchDown(Point point);
    void touchUp(Point point);

    // Puts `view` over the whole window and keeps it above the views added later (an alert stays
    // over a screen or a toast shown while it is up) until it leaves the window.
    void addOverlayView(std::shared_ptr<View> view);

protected:
    void didAddSubview(View* subview) override;

private:
    friend class View;

    void showRoot();

    std::shared_ptr<ViewController> m_rootViewController;
    std::weak_ptr<View> m_firstResponder;
    View* m_incomingFirstResponder { nullptr };
    bool m_visible { false };
    double m_windowLevel { 0 };
    std::vector<std::weak_ptr<View>> m_overlays;
    std::weak_ptr<View> m_touchView;
};

}
