// RefreshCellHeghtDelegate: how a list cell whose picture has arrived asks its screen to lay the row
// out again at the picture's size.
#pragma once

namespace vorlo {

struct RefreshCellHeghtDelegate {
    virtual ~RefreshCellHeghtDelegate() = default;
    // The picture of the row at `index` has loaded.
    virtual void contentDetailRefresh(int index) { (void)index; }
};

}
