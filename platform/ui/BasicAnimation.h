// BasicAnimation: animates one key path ("transform.scale", "transform.rotation", "opacity",
// "position") from one value to another.
//
//     auto grow = BasicAnimation::animationWithKeyPath("transform.scale");
//     grow->setFromValue(0.0); grow->setToValue(1.0); grow->setDuration(0.4);
//     view->layer()->addAnimation(grow, "grow");
#pragma once

#include "platform/ui/Animation.h"

namespace vorlo {

// Keeps the ends optional so that an unset one differs from a set zero; valueAtProgress fills a
// missing end from the other and returns nothing when both are unset.
class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);

    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    const std::optional<AnimationValue>& fromValue() const { return m_fromValue; }
    void setFromValue(AnimationValue value) { m_fromValue = value; }
    const std::optional<AnimationValue>& toValue() const { return m_toValue; }
    void setToValue(AnimationValue value) { m_toValue = value; }

    // An exact string match: "transform" does not match "transform.scale".
    bool animates(const std::string& keyPath) const override { return keyPath == m_keyPath; }

protected:
    // Ignores the key path and active time it is given, so ask only after animates() has accepted
    // the path.
    std::optional<AnimationValue> valueAtProgress(const std::string& keyPath, double progress, double activeTime) const override;

private:
    std::string m_keyPath;
    std::optional<AnimationValue> m_fromValue;
    std::optional<AnimationValue> m_toValue;
};

}
