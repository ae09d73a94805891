// Touch: one finger on the glass as a responder's touch handlers get it: where it is in the view it
// began on, and that view.
#pragma once

#include "platform/foundation/Geometry.h"

#include <memory>
#include <vector>

namespace vorlo {

class View;

struct Touch {
    Point locationInView;
    std::weak_ptr<View> view;

    // The location in `in`'s coordinates (the touch's own view's when null or when that view is gone).
    Point locationIn(const View* in) const;
};

using Touches = std::vector<Touch>;

}
