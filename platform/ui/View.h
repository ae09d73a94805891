// View: a node of the view tree. It has a frame (centre, bounds and transform), alpha, hidden,
// background colour, tag, a layer, subviews in drawing order and the hooks that subclasses
// override when they move in the tree or lay out. Changes made inside View::animate are animated.
//
//     auto card = std::make_shared<View>(Rect { 0, 0, 245, 150 });
//     card->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin);
//     screen->addSubview(card);
#pragma once

#include "platform/foundation/Color.h"
#include "platform/foundation/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewAnimation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace vorlo {

class GestureRecognizer;
class Image;
class ViewController;
class Window;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight };

namespace Autoresizing {
inline constexpr unsigned None = 0;
inline constexpr unsigned FlexibleLeftMargin = 1u << 0;
inline constexpr unsigned FlexibleWidth = 1u << 1;
inline constexpr unsigned FlexibleRightMargin = 1u << 2;
inline constexpr unsigned FlexibleTopMargin = 1u << 3;
inline constexpr unsigned FlexibleHeight = 1u << 4;
inline constexpr unsigned FlexibleBottomMargin = 1u << 5;
}
using AutoresizingMask = unsigned;

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(const Rect& frame = {});
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() override;

    // Geometry. The frame is the transformed bounds around the centre, in the superview's space.
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    const Point& center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color) { m_tintColor = color; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool resizes) { m_autoresizesSubviews = resizes; }
    const std::shared_ptr<Layer>& layer() const { return m_layer; }

    // The tree.
    std::shared_ptr<View> superview() const { return m_superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // The window this view is in, if any.
    std::shared_ptr<Window> window() const;
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(std::size_t index1, std::size_t index2);
    // Overridable; an override that animates first calls View::removeFromSuperview at the end.
    virtual void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // This view or the first descendant (depth first, in drawing order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // Drawing. Whatever shows view trees redraws on its next frame once the display generation has
    // moved: needs-display, needs-layout, geometry, alpha, colour, hidden and tree changes move it.
    void setNeedsDisplay();
    static std::uint64_t displayGeneration();

    // Layout. setNeedsLayout schedules a pass on the run loop; layoutIfNeeded runs it now.
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual Size sizeThatFits(const Size& size) const;
    void sizeToFit();

    // Hit-testing and coordinates.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    Point convertPoint(Point point, const View* to) const;
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRect(const Rect& rect, const View* to) const;

    // Editing.
    bool endEditing(bool force);
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    Responder* nextResponder() const override;
    // Text inputs answer true; the keyboard stays up while first responder passes between them.
    virtual bool isTextInput() const { return false; }

    // Gestures attached to this view, in the order added.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // The controller whose view this is, if any.
    std::shared_ptr<ViewController> viewController() const { return m_viewController.lock(); }

    // Animation.
    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
        ViewAnimation::Completion completion = {});
    static void animate(double duration, const std::function<void()>& animations, ViewAnimation::Completion completion = {});

    // For the tree dump: a text (a label's text, a button's title) and an image to describe.
    virtual std::string debugText() const { return {}; }
    virtual std::shared_ptr<Image> debugImage() const { return nullptr; }

    // The view's own drawing, in bounds coordinates (`rect` is the bounds), over its background and
    // under its subviews. ViewRenderer calls it for every visible view.
    virtual void drawRect(cairo_t* /*cr*/, const Rect& /*rect*/) const { }

protected:
    virtual void willMoveToSuperview(View* /*newSuperview*/) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window* /*newWindow*/) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View* /*subview*/) { }
    virtual void willRemoveSubview(View* /*subview*/) { }
    virtual void layoutSubviews() { }
    // Called when this view becomes or stops being its window's first responder.
    virtual void didBecomeFirstResponder() { }
    virtual void didResignFirstResponder() { }

private:
    // Gives the views added to this subtree before their superview was held by a shared_ptr (from a
    // constructor) their superview; run for every view that joins a superview.
    void adoptSubviews();
    friend class ViewController;
    friend class Window;

    void detachFromSuperview();
    void attach(std::shared_ptr<View> view, std::size_t index);
    void notifyWindowChange(Window* newWindow, bool did);
    void resizeSubviews(const Size& oldSize);
    void runLayout();
    std::size_t indexOf(const View* view) const;
    Point toSuperview(Point point) const;
    Point fromSuperview(Point point) const;
    void noteAnimated(const char* key);
    void setSizeKeepingCenter(const Size& size);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    double m_alpha { 1 };
    bool m_hidden { false };
    Color m_backgroundColor { Color::clear() };
    Color m_tintColor { Color::rgb(0, 122, 255) };
    int m_tag { 0 };
    bool m_userInteractionEnabled { true };
    ContentMode m_contentMode { ContentMode::ScaleToFill };
    AutoresizingMask m_autoresizingMask { Autoresizing::None };
    bool m_autoresizesSubviews { true };
    bool m_needsLayout { true };
    bool m_layoutScheduled { false };
    std::shared_ptr<Layer> m_layer { std::make_shared<Layer>() };
    std::weak_ptr<View> m_superview;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::weak_ptr<ViewController> m_viewController;
};

}
