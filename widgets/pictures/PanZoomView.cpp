/*
 * Turns pan and pinch gestures into moves of the bounds' origin and a scale transform on the view
 * the delegate names. Each gesture stores its starting values at Began, works out later positions
 * from them, and brings the offset back inside the content when it ends. Pinching and setZoomScale
 * share applyZoom, which updates the scale and content size before it tells the delegate.
 */
#include "widgets/pictures/PanZoomView.h"

#include <algorithm>

namespace vorlo {

std::shared_ptr<PanZoomView> PanZoomView::create(const Rect& frame)
{
    auto area = std::make_shared<PanZoomView>(frame);
    // An area built through the constructor alone has null recognizers, so gestures work only
    // after this step.
    area->attachGestures();
    return area;
}

PanZoomView::PanZoomView(const Rect& frame)
    : View(frame)
{
}

void PanZoomView::attachGestures()
{
    m_pan = std::make_shared<PanGestureRecognizer>();
    m_pan->addTarget(this, &PanZoomView::panned);
    addGestureRecognizer(m_pan);
    m_pinch = std::make_shared<PinchGestureRecognizer>();
    m_pinch->addTarget(this, &PanZoomView::pinched);
    addGestureRecognizer(m_pinch);
}

void PanZoomView::setContentOffset(Point offset, bool)
{
    setBounds({ offset, bounds().size });
}

void PanZoomView::setZoomScale(double scale, bool)
{
    auto view = delegate() ? delegate()->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    // The minimum must not exceed the maximum, since std::clamp is undefined otherwise.
    applyZoom(*view, std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale));
}

void PanZoomView::applyZoom(View& view, double scale)
{
    // The origin is read before the transform changes the frame, and the new centre keeps it in
    // place. An origin of (10, 20) and a size of 100 by 50 at scale 2 give the centre (110, 70).
    Point origin = view.frame().origin;
    Size size = view.bounds().size;
    view.setTransform(AffineTransform::scale(scale, scale));
    view.setCenter({ origin.x + size.width * scale / 2, origin.y + size.height * scale / 2 });
    m_zoomScale = scale;
    m_contentSize = view.frame().size;
    if (auto d = delegate())
        d->scrollViewDidZoom(*this);
}

Point PanZoomView::settledOffset(Point offset) const
{
    // Content 600 wide in bounds 375 wide may scroll to 225; narrower content gives 0, which keeps
    // the clamp's range valid.
    double maxX = std::max(0.0, m_contentSize.width - bounds().width());
    double maxY = std::max(0.0, m_contentSize.height - bounds().height());
    return { std::clamp(offset.x, 0.0, maxX), std::clamp(offset.y, 0.0, maxY) };
}

void PanZoomView::panned(GestureRecognizer&)
{
    switch (m_pan->state()) {
    case GestureState::Began:
        m_panStartOffset = contentOffset();
        break;
    case GestureState::Changed: {
        if (!m_scrollEnabled)
            break;
        Point t = m_pan->translationInView(this);
        // Content follows the finger, so the offset moves the other way: from 100, a drag 30 to
        // the right gives 70.
        Point offset { m_panStartOffset.x - t.x, m_panStartOffset.y - t.y };
        setContentOffset(m_bounces ? offset : settledOffset(offset));
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
        setContentOffset(settledOffset(contentOffset()));
        break;
    default:
        break;
    }
}

void PanZoomView::pinched(GestureRecognizer&)
{
    auto view = m_zoomingView.lock();
    switch (m_pinch->state()) {
    case GestureState::Began:
        view = delegate() ? delegate()->viewForZoomingInScrollView(*this) : nullptr;
        m_zoomingView = view;
        m_pinchStartScale = m_zoomScale;
        m_panStartOffset = contentOffset();
        m_pinchCenter = m_pinch->locationInView(this);
        break;
    case GestureState::Changed: {
        if (!view)
            break;
        Point origin = view->frame().origin;
        double scale = std::clamp(m_pinchStartScale * m_pinch->scale(), m_minimumZoomScale, m_maximumZoomScale);
        // The content point under the fingers stays under them.
        double grow = scale / m_pinchStartScale;
        // With the origin at 0, a pinch at 100 that doubles the scale moves that point to 200, so
        // the offset grows by 100.
        Point moved { origin.x + (m_pinchCenter.x - origin.x) * grow, origin.y + (m_pinchCenter.y - origin.y) * grow };
        applyZoom(*view, scale);
        setContentOffset({ m_panStartOffset.x + moved.x - m_pinchCenter.x, m_panStartOffset.y + moved.y - m_pinchCenter.y });
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
        // The local pointer still holds the view for the delegate call below.
        m_zoomingView.reset();
        if (!view)
            break;
        setContentOffset(settledOffset(contentOffset()));
        if (auto d = delegate())
            d->scrollViewDidEndZooming(*this, view.get(), m_zoomScale);
        break;
    default:
        break;
    }
}

}
