/*
 * Keeps a number inside a range and turns finger input into control events. A tap becomes a slide
 * of one value, and slide() passes each value through the clamp in setValue() between touch down
 * and touch up inside. The setters share that clamp but send no event.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Drawing.h"
#include <algorithm>

#include <algorithm>

namespace vorlo {

void Slider::setValue(double value, bool)
{
    m_value = std::clamp(value, m_minimumValue, std::max(m_minimumValue, m_maximumValue));
}

void Slider::setMinimumValue(double value)
{
    m_minimumValue = value;
    // A minimum above the maximum pulls the maximum up with it: in a range of 0 to 1, a minimum of
    // 5 makes all three numbers 5.
    m_maximumValue = std::max(m_maximumValue, value);
    setValue(m_value);
}

void Slider::setMaximumValue(double value)
{
    m_maximumValue = value;
    m_minimumValue = std::min(m_minimumValue, value);
    setValue(m_value);
}

void Slider::slide(const std::vector<double>& values)
{
    if (!isEnabled() || values.empty())
        return;
    // A handler may release the last outside reference to the slider; this one keeps it alive
    // until the final event is sent.
    auto keep = shared_from_this();
    sendActions(ControlEvent::TouchDown);
    for (double v : values) {
        setValue(v);
        if (m_continuous)
            sendActions(ControlEvent::ValueChanged);
    }
    if (!m_continuous)
        sendActions(ControlEvent::ValueChanged);
    sendActions(ControlEvent::TouchUpInside);
}

void Slider::handleTap(Point location)
{
    double fraction = bounds().width() > 0 ? location.x / bounds().width() : 0;
    slide({ m_minimumValue + (m_maximumValue - m_minimumValue) * fraction });
}

void Slider::drawRect(cairo_t* cr, const Rect& rect) const
{
    double range = m_maximumValue - m_minimumValue;
    double fraction = range > 0 ? (m_value - m_minimumValue) / range : 0;
    double thumb = 28;
    double x0 = rect.x() + thumb / 2, x1 = rect.maxX() - thumb / 2;
    // In a rect 128 wide starting at 0, the thumb's centre runs from 14 to 114, so a half-way
    // value puts it at 64.
    double at = x0 + (x1 - x0) * std::clamp(fraction, 0.0, 1.0);
    Drawing::fillRoundedRect(cr, { rect.x(), rect.midY() - 1, at - rect.x(), 2 }, 1, m_minimumTrackTintColor);
    Drawing::fillRoundedRect(cr, { at, rect.midY() - 1, rect.maxX() - at, 2 }, 1, m_maximumTrackTintColor);
    Rect knob { at - thumb / 2, rect.midY() - thumb / 2, thumb, thumb };
    Drawing::drawShadow(cr, knob, thumb / 2, Color::black().withAlpha(0.3), { 0, 2 }, 2);
    Drawing::fillRoundedRect(cr, knob, thumb / 2, Color::whiteColor());
}

}
