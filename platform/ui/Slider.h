// Slider: a value between a minimum and a maximum that a finger drags; each user change sends
// value changed (at the end only when not continuous).
#pragma once

#include "platform/ui/Control.h"

namespace vorlo {

class Slider : public Control {
public:
    using Control::Control;

    double value() const { return m_value; }
    // Clamped to the range; no event, as when code sets it.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimumValue; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximumValue; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    const Color& minimumTrackTintColor() const { return m_minimumTrackTintColor; }
    void setMinimumTrackTintColor(const Color& color) { m_minimumTrackTintColor = color; }
    const Color& maximumTrackTintColor() const { return m_maximumTrackTintColor; }
    void setMaximumTrackTintColor(const Color& color) { m_maximumTrackTintColor = color; }

    // A finger drags the thumb through `values`, then lets go.
    void slide(const std::vector<double>& values);
    // The track, tinted up to the value and grey after it, and the white thumb at the value.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    // A tap moves the thumb to the tapped place.
    void handleTap(Point location) override;

private:
    double m_value { 0 };
    double m_minimumValue { 0 };
    double m_maximumValue { 1 };
    bool m_continuous { true };
    Color m_minimumTrackTintColor { Color::rgb(0, 122, 255) };
    Color m_maximumTrackTintColor { Color::rgb(183, 183, 183) };
};

}
