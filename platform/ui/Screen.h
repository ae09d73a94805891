// Screen: the main screen's bounds and scale. Both are settings (VORLO_SCREEN_SIZE such as
// "320x568", VORLO_SCREEN_SCALE) so that the size rules of every screen can be run on any size;
// tests set them directly. Safe to read from any thread (image helpers read it on workers).
#pragma once

#include "platform/foundation/Geometry.h"

#include <mutex>

namespace vorlo {

class Screen {
public:
    static Screen& main();

    Rect bounds() const;
    Size size() const;
    void setSize(const Size& size);
    double scale() const;
    void setScale(double scale);
    // Both at once, so that a reader on another thread never sees a new size with an old scale.
    void set(const Size& size, double scale);
    // Back to the settings (or 375 by 667 at scale 2 when none are given).
    void reset();

private:
    Screen();

    mutable std::mutex m_mutex;
    Size m_size { 375, 667 };
    double m_scale { 2 };
};

}
