// Touch: one finger on the glass as a responder's touch handlers get it: where it is in the view it
// began on, and that view. TouchVelocity follows a moving finger on the clock for the speed at which
// it lets go.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Geometry.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace vorlo {

class View;

// How far a pressed finger moves, in points, before it no longer taps or holds still and may drag.
inline constexpr double kTouchSlop = 8;

struct Touch {
    Point locationInView;
    std::weak_ptr<View> view;

    // The location in `in`'s coordinates (the touch's own view's when null or when that view is gone).
    Point locationIn(const View* in) const;
};

using Touches = std::vector<Touch>;

// A finger's recent positions on the clock; its velocity (points per second) is taken over the last
// tenth of a second, from the last position it had before that, so a finger that rested before
// letting go has none.
class TouchVelocity {
public:
    void start(Point point, Duration at);
    void add(Point point, Duration at);
    Point velocity(Duration now) const;

private:
    std::deque<std::pair<Duration, Point>> m_samples;
};

}
