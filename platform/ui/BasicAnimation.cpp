/*
 * Computes the value of a single-key-path animation at a given progress by blending its two ends.
 */
#include "platform/ui/BasicAnimation.h"

namespace vorlo {

namespace {

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double f)
{
    // From 2 to 6 at f = 0.25 gives 3.
    if (auto* a = std::get_if<double>(&from)) {
        if (auto* b = std::get_if<double>(&to))
            return *a + (*b - *a) * f;
    }
    if (auto* a = std::get_if<Point>(&from)) {
        if (auto* b = std::get_if<Point>(&to))
            return Point { a->x + (b->x - a->x) * f, a->y + (b->y - a->y) * f };
    }
    // Ends of different types, or of a type not blended above, hold the start value and jump to
    // the end at f = 1.
    return f < 1 ? from : to;
}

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
    // With one end missing the other stands in for it, so the value stays constant.
    const AnimationValue& from = m_fromValue ? *m_fromValue : *m_toValue;
    const AnimationValue& to = m_toValue ? *m_toValue : *m_fromValue;
    return interpolate(from, to, progress);
}

}
