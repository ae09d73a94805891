#include "platform/ui/AnimationGroup.h"

namespace vorlo {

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
