// ButtonExt: a button that shows a picture above a small title, as the menu and share grids use.
#pragma once

#include "platform/ui/Button.h"

#include <memory>
#include <string>

namespace vorlo {

class Image;

struct ButtonExt {
    // Sets the picture for the state and adds a title label under it: the picture takes a square of
    // the button's width, the title the strip below (black, system font 10, centred). Each call adds
    // one more label, so it is meant to be called once per button.
    static std::shared_ptr<Label> setImageWithTitle(Button& button, std::shared_ptr<Image> image, const std::string& title, ControlStates state);
};

}
