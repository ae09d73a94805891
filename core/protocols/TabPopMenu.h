// TabPopMenu: the centre publish menu that the centre tab button opens (the home screens provide
// it through AppSeams::makeTabPopView). Its items: 0 local upload, 1 short video, 2 take a photo.
#pragma once

#include <functional>

namespace vorlo {

struct TabPopMenu {
    virtual ~TabPopMenu() = default;
    // Called with the tapped item's index; tapping outside or the close button only closes the menu.
    virtual void setClickBlock(std::function<void(int index)> block) = 0;
    // Covers the key window's root screen.
    virtual void show() = 0;
};

}
