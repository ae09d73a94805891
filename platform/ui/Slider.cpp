#include "platform/ui/Slider.h"

#include <algorithm>

namespace vorlo {

void Slider::setValue(double value, bool)
{
    m_value = std::clamp(value, m_minimumValue, std::max(m_minimumValue, m_maximumValue));
}

void Slider::setMinimumValue(double value)
{
    m_minimumValue = value;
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

}
