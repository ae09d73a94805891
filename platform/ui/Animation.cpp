/*
 * Maps a local time to a value: outside the duration nothing comes back unless the fill mode
 * covers that side; otherwise the time is clamped, paced and handed to the subclass.
 */
#include "platform/ui/Animation.h"

#include <algorithm>

namespace vorlo {

std::optional<AnimationValue> Animation::valueAt(const std::string& keyPath, double localTime) const
{
    if (!animates(keyPath))
        return std::nullopt;
    bool fillsBackwards = m_fillMode == FillMode::Backwards || m_fillMode == FillMode::Both;
    bool fillsForwards = m_fillMode == FillMode::Forwards || m_fillMode == FillMode::Both;
    if (localTime < 0 && !fillsBackwards)
        return std::nullopt;
    if (localTime > m_duration && !fillsForwards)
        return std::nullopt;
    double active = std::clamp(localTime, 0.0, m_duration);
    // A zero duration counts as complete, avoiding a division by zero.
    double fraction = m_duration > 0 ? active / m_duration : 1.0;
    double progress = m_timingFunction ? m_timingFunction->valueAt(fraction) : fraction;
    return valueAtProgress(keyPath, progress, active);
}

}
