// ItemTapTarget: a view whose items a finger selects, as table and collection views do. The window
// asks it for the item under a tap and, unless something in the way took the tap, selects it
// through the view's own selection path (should-select, deselect of the old item, did-select).
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <optional>

namespace vorlo {

struct ItemTapTarget {
    virtual ~ItemTapTarget() = default;
    // The item under `point`, in the view's own (bounds) coordinates.
    virtual std::optional<IndexPath> itemAtTapPoint(Point point) = 0;
    virtual void tapItem(const IndexPath& indexPath) = 0;
};

}
