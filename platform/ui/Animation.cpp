#include "platform/ui/Animation.h"

namespace vorlo {

namespace {

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double f)
{
    if (auto* a = std::get_if<double>(&from)) {
        if (auto* b = std::get_if<double>(&to))
            return *a + (*b - *a) * f;
    }
    if (auto* a = std::get_if<Point>(&from)) {
        if (auto* b = std::get_if<Point>(&to))
            return Point { a->x + (b->x - a->x) * f, a->y + (b->y - a->y) * f };
    }
    return f < 1 ? from : to;
}

}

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
    double fraction = m_duration > 0 ? active / m_duration : 1.0;
    double progress = m_timingFunction ? m_timingFunction->valueAt(fraction) : fraction;
    return valueAtProgress(keyPath, progress, active);
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath)
{
    auto animation = std::make_shared<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::optional<AnimationValue> BasicAnimation::valueAtProgress(const std::string&, double progress, double) const
{
    if (!m_fromValue && !m_toValue)
        return std::nullopt;
    const AnimationValue& from = m_fromValue ? *m_fromValue : *m_toValue;
    const AnimationValue& to = m_toValue ? *m_toValue : *m_fromValue;
    return interpolate(from, to, progress);
}

bool AnimationGroup::animates(const std::string& keyPath) const
{
    for (auto& animation : m_animations) {
        if (animation->animates(keyPath))
            return true;
    }
    return false;
}

std::optional<AnimationValue> AnimationGroup::valueAtProgress(const std::string& keyPath, double, double activeTime) const
{
    // Children run on the group's own time; the last one that gives a value wins.
    std::optional<AnimationValue> value;
    for (auto& animation : m_animations) {
        if (auto v = animation->valueAt(keyPath, activeTime - animation->beginTime()))
            value = v;
    }
    return value;
}

}
