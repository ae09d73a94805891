// AnimationGroup: animations run together on the group's own time (each child's begin time counts
// from the group's start).
#pragma once

#include "platform/ui/Animation.h"

#include <vector>

namespace vorlo {

class AnimationGroup : public Animation {
public:
    static std::shared_ptr<AnimationGroup> animation() { return std::make_shared<AnimationGroup>(); }

    const std::vector<std::shared_ptr<Animation>>& animations() const { return m_animations; }
    void setAnimations(std::vector<std::shared_ptr<Animation>> animations) { m_animations = std::move(animations); }

    bool animates(const std::string& keyPath) const override;

protected:
    std::optional<AnimationValue> valueAtProgress(const std::string& keyPath, double progress, double activeTime) const override;

private:
    std::vector<std::shared_ptr<Animation>> m_animations;
};

}
