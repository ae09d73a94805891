// Screen: the main screen's bounds and scale. Both are settings (VORLO_SCREEN_SIZE such as
// "320x568", VORLO_SCREEN_SCALE) so that the size rules of every screen can be run on any size;
// tests set them directly.
#pragma once

#include "platform/foundation/Geometry.h"

namespace vorlo {

class Screen {
public:
    static Screen& main();

    Rect bounds() const { return { 0, 0, m_size.width, m_size.height }; }
    const Size& size() const { return m_size; }
    void setSize(const Size& size) { m_size = size; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    // Back to the settings (or 375 by 667 at scale 2 when none are given).
    void reset();

private:
    Screen();

    Size m_size { 375, 667 };
    double m_scale { 2 };
};

}
