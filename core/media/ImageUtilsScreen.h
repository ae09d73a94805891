// ImageUtilsScreen: the main screen's size in points and its scale (Screen::main()) as the image
// helpers read them at the moment of each call. Settable (start-up, tests) and safe to read from any
// thread.
//
//     ImageUtilsScreen::set({ 414, 736 }, 3);
//     bool wide = ImageUtilsScreen::isWide();   // true: 414 points or more
#pragma once

#include "platform/foundation/Geometry.h"

namespace vorlo {

class ImageUtilsScreen {
public:
    ImageUtilsScreen() = delete;

    // The main screen's: 375 by 667 points at scale 2 unless the settings or a setter say otherwise.
    static Size size();
    static double scale();
    // Both at once, so a reader on another thread never sees a new size with an old scale.
    static void set(Size size, double scale);

    // Wide screens are 414 points wide or more.
    static bool isWide();
    static constexpr double wideWidth = 414;
};

}
