// PanZoomView: the pan and zoom area of the crop screens. The bounds' origin is the content offset;
// a pan drags the content, a pinch scales the view that the delegate names for zooming, between the
// minimum and maximum zoom scale. Tests drive it through panGestureRecognizer() and
// pinchGestureRecognizer() as a finger would.
//
//     auto area = PanZoomView::create({ 0, 0, 375, 607 });
//     area->setMaximumZoomScale(3);
//     area->setDelegate(screen);
#pragma once

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/View.h"

namespace vorlo {

class PanZoomView;

struct PanZoomViewDelegate {
    virtual ~PanZoomViewDelegate() = default;
    // The view that a pinch scales; none means the area does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(PanZoomView&) { return nullptr; }
    virtual void scrollViewDidZoom(PanZoomView&) { }
    virtual void scrollViewDidEndZooming(PanZoomView&, View* /*view*/, double /*scale*/) { }
};

class PanZoomView : public View {
public:
    // The area with its pan and pinch gestures attached.
    static std::shared_ptr<PanZoomView> create(const Rect& frame = {});
    explicit PanZoomView(const Rect& frame = {});

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size) { m_contentSize = size; }
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);

    double zoomScale() const { return m_zoomScale; }
    // Scales the zoom view about its frame's origin; the content size follows the zoomed frame.
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool bounces) { m_bouncesZoom = bounces; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounces) { m_alwaysBounceVertical = bounces; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalScrollIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalScrollIndicator = shows; }

    std::shared_ptr<PanZoomViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PanZoomViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return m_pinch; }

private:
    void attachGestures();
    void panned(GestureRecognizer& gesture);
    void pinched(GestureRecognizer& gesture);
    // The offset brought inside the content, as the area settles after a drag.
    Point settledOffset(Point offset) const;
    void applyZoom(View& view, double scale);

    Size m_contentSize;
    double m_zoomScale { 1 };
    double m_minimumZoomScale { 1 };
    double m_maximumZoomScale { 1 };
    bool m_scrollEnabled { true };
    bool m_bouncesZoom { true };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_showsHorizontalScrollIndicator { true };
    bool m_showsVerticalScrollIndicator { true };
    std::weak_ptr<PanZoomViewDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
    Point m_panStartOffset;
    double m_pinchStartScale { 1 };
    Point m_pinchCenter;
    std::weak_ptr<View> m_zoomingView;
};

}
