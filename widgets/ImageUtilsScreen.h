// ImageUtilsScreen: the main screen's size in points and its scale as the image helpers read them at
// the moment of each call. Settable (start-up, tests) and safe to read from any thread; the headless
// UI's main screen sets it once it owns the screen.
//
//     ImageUtilsScreen::set({ 414, 736 }, 3);
//     bool wide = ImageUtilsScreen::isWide();   // true: 414 points or more
#pragma once

#include "platform/foundation/Geometry.h"

namespace vorlo {

class ImageUtilsScreen {
public:
    ImageUtilsScreen() = delete;

    // 375 by 667 points at scale 2 until set.
    static Size size();
    static double scale();
    // Both at once, so a reader on another thread never sees a new size with an old scale.
    static void set(Size size, double scale);

    // Wide screens are 414 points wide or more.
    static bool isWide();
    static constexpr double wideWidth = 414;
};

}
