// SwipeGestureRecognizer: a quick stroke in one of the directions it accepts.
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace vorlo {

namespace SwipeDirection {
inline constexpr unsigned Right = 1u << 0;
inline constexpr unsigned Left = 1u << 1;
inline constexpr unsigned Up = 1u << 2;
inline constexpr unsigned Down = 1u << 3;
}

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned directions) { m_direction = directions; }

    // A stroke in `direction` (one SwipeDirection value) starting at `location`; true when recognised.
    bool swipe(unsigned direction, Point location = {});

private:
    unsigned m_direction { SwipeDirection::Right };
};

}
