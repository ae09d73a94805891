// Slider: a value between a minimum and a maximum that a finger drags; each user change sends
// value changed (at the end only when not continuous).
#pragma once

#include "platform/ui/Control.h"

#include <map>
#include <memory>

namespace vorlo {

class Image;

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
    // The thumb's picture per state; the plain white thumb where none is set.
    void setThumbImage(std::shared_ptr<Image> image, ControlStates state) { m_thumbImages[state] = std::move(image); }
    std::shared_ptr<Image> thumbImageForState(ControlStates state) const
    {
        auto found = m_thumbImages.find(state);
        return found == m_thumbImages.end() ? nullptr : found->second;
    }

    // A finger drags the thumb through `values`, then lets go.
    void slide(const std::vector<double>& values);
    // The track, tinted up to the value and grey after it, and the white thumb at the value.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    // A tap moves the thumb to the tapped place.
    void handleTap(Point location) override;
    // A press sends touch down as its slide starts, on release.
    bool sendsTouchDownOnPress() const override { return false; }

private:
    double m_value { 0 };
    double m_minimumValue { 0 };
    double m_maximumValue { 1 };
    bool m_continuous { true };
    std::map<ControlStates, std::shared_ptr<Image>> m_thumbImages;
    Color m_minimumTrackTintColor { Color::rgb(0, 122, 255) };
    Color m_maximumTrackTintColor { Color::rgb(183, 183, 183) };
};

}
