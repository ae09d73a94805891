// PanGestureRecognizer: a finger dragging across the view; reports its translation and velocity.
// Tests drive it with beginPan, movePan and endPan (or pan for the whole drag).
#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <vector>

namespace vorlo {

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    Point translationInView(const View* = nullptr) const { return m_translation; }
    void setTranslation(Point translation, const View* = nullptr) { m_translation = translation; }
    Point velocityInView(const View* = nullptr) const { return m_velocity; }

    bool beginPan(Point start);
    void movePan(Point translation, Point velocity = {});
    void endPan(Point velocity = {});
    void cancelPan();
    // A whole drag: begins at `start`, moves through each translation, ends with `velocity`.
    bool pan(Point start, const std::vector<Point>& translations, Point velocity = {});

private:
    bool isActive() const { return state() == GestureState::Began || state() == GestureState::Changed; }

    Point m_start;
    Point m_translation;
    Point m_velocity;
};

}
