// PinchGestureRecognizer: two fingers moving apart or together; reports the scale and its velocity.
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace vorlo {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    double velocity() const { return m_velocity; }

    bool beginPinch(Point center);
    void pinchTo(double scale, double velocity = 0);
    void endPinch();

private:
    double m_scale { 1 };
    double m_velocity { 0 };
};

}
