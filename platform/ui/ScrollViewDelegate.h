// ScrollViewDelegate: what a scroll view tells about scrolling and zooming, in the platform's order
// (will-begin-dragging, did-scroll..., will-end-dragging, did-end-dragging, then when it decelerates
// will-begin-decelerating, did-scroll..., did-end-decelerating). Every method is optional.
#pragma once

#include "platform/foundation/Geometry.h"

#include <memory>

namespace vorlo {

class ScrollView;
class View;

struct ScrollViewDelegate {
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) { }
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) { }
    // The finger lifts: `velocity` is the content's speed in points per millisecond, and
    // `targetContentOffset` the offset where the scroll will come to rest, which the delegate may move.
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/, Point& /*targetContentOffset*/) { }
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*decelerate*/) { }
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) { }
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) { }
    // The subview that zooming scales; none means the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& /*scrollView*/) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& /*scrollView*/, View* /*view*/) { }
    virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) { }
    virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, double /*scale*/) { }
};

}
