// PanGestureRecognizer: a finger dragging across the view; reports its translation and velocity.
// From the window it begins once the finger has moved past the touch slop (from within
// `startEdgeWidth` points of the view's left edge when that is set, as the back swipe does) and
// follows the finger until it lifts. Tests may also drive it with beginPan, movePan and endPan (or
// pan for the whole drag).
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

    // Zero: the pan starts anywhere in the view.
    double startEdgeWidth() const { return m_startEdgeWidth; }
    void setStartEdgeWidth(double width) { m_startEdgeWidth = width; }

    bool beginPan(Point start);
    void movePan(Point translation, Point velocity = {});
    void endPan(Point velocity = {});
    void cancelPan();
    // A whole drag: begins at `start`, moves through each translation, ends with `velocity`.
    bool pan(Point start, const std::vector<Point>& translations, Point velocity = {});

    void touchBegan(Point location) override;
    void touchMoved(Point location) override;
    void touchEnded(Point location) override;
    void touchCancelled() override;

private:
    bool isActive() const { return state() == GestureState::Began || state() == GestureState::Changed; }

    Point m_start;
    Point m_translation;
    Point m_velocity;
    double m_startEdgeWidth { 0 };
    bool m_touchDown { false };
    TouchVelocity m_touchVelocity;
};

}
