// ActivityImageClickDelegate: how a work cell tells its screen of a tapped picture: the tapped view
// (its tag is the picture's position, 0 for the single picture or the video cover) and the cell's
// index path (none in the detail header).
#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>

namespace vorlo {

class View;

struct ActivityImageClickDelegate {
    virtual ~ActivityImageClickDelegate() = default;
    virtual void imageClickAction(View& tapped, const std::optional<IndexPath>& index) = 0;
};

}
