// ScrollViewDelegate: what a scroll view tells about scrolling and zooming, in the platform's order
// (will-begin-dragging, did-scroll..., did-end-dragging, then when it decelerates
// will-begin-decelerating, did-scroll..., did-end-decelerating). Every method is optional.
#pragma once

#include <memory>

namespace vorlo {

class ScrollView;
class View;

struct ScrollViewDelegate {
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) { }
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) { }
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
