// Window: the root of a view tree on the screen. It holds the root view controller, knows its
// first responder, and takes a finger in phases as the glass reports it: the view under the finger
// is found once, at the down; the gestures on it and on the views above it hear every phase first,
// then the control under the finger tracks it (or the view gets its touches); a gesture that
// recognises takes the touch from the others and, unless it says otherwise, from the view; a move
// past the touch slop drags the scroll view under the finger, which takes the touch too. A finger
// lifted where it went down taps: a link, a text view, the tap gestures on the way up, else the
// table or collection view item.
//
//     auto window = std::make_shared<Window>(Screen::main().bounds());
//     window->setRootViewController(navigation);
//     window->makeKeyAndVisible();
//     window->tapAt({ 30, 40 });
//     window->touchDown({ 30, 40 }); window->touchMove({ 30, 140 }); window->touchUp({ 30, 140 });
#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace vorlo {

class Control;
class GestureRecognizer;
class ScrollView;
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

    // A finger down and up at `point` (window coordinates). Returns the view that was hit, or nothing.
    std::shared_ptr<View> tapAt(Point point);
    // The phases of one finger (window coordinates). A down while a finger is down cancels the
    // first. touchDown returns the view that was hit.
    std::shared_ptr<View> touchDown(Point point);
    void touchMove(Point point);
    void touchUp(Point point);
    void touchCancel();
    bool isTouchDown() const { return m_touch.down; }
    // A mouse wheel or two-finger scroll at `point`: the scroll view under it that can move that way
    // moves its content by `delta` (points; positive y shows what lies further down) as a drag
    // would, within its bounds, with its bounce and its load-more footer. Returns that scroll view.
    std::shared_ptr<ScrollView> scrollWheel(Point point, Point delta);

    // Puts `view` over the whole window and keeps it above the views added later (an alert stays
    // over a screen or a toast shown while it is up) until it leaves the window.
    void addOverlayView(std::shared_ptr<View> view);

protected:
    void didAddSubview(View* subview) override;

private:
    friend class View;

    void showRoot();

    // The finger that is down: the view it went down on, the gestures that hear it, the control
    // that tracks it, the scroll view it drags.
    struct ActiveTouch {
        bool down { false };
        std::weak_ptr<View> view;
        std::weak_ptr<Control> control;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        Point start;
        Point last;
        TouchVelocity velocity;
        // Past the touch slop: no tap on release.
        bool moved { false };
        // A gesture took the touch: no tap, no drag.
        bool recognized { false };
        // The view and its control hear no more of the touch.
        bool viewCancelled { false };
        std::weak_ptr<ScrollView> scrollView;
        bool dragging { false };
    };

    // The touch phases, each run through the guard of outside data by the public ones.
    std::shared_ptr<View> handleTouchDown(Point point);
    void handleTouchMove(Point point);
    void handleTouchUp(Point point);
    void handleTouchCancel();
    // Runs one phase of the touch at `point`; a phase that trips on outside data drops the touch.
    void guardTouch(Point point, const std::function<void()>& handle);
    void recognized(GestureRecognizer& recognizer);
    void cancelViewTouch();
    void failRecognizers(const GestureRecognizer* except);
    void releaseRecognizers();
    void tapThrough(const std::shared_ptr<View>& hit, Point point);

    std::shared_ptr<ViewController> m_rootViewController;
    std::weak_ptr<View> m_firstResponder;
    View* m_incomingFirstResponder { nullptr };
    bool m_visible { false };
    double m_windowLevel { 0 };
    std::vector<std::weak_ptr<View>> m_overlays;
    ActiveTouch m_touch;
};

}
