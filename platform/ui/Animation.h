// Animation: the base of layer animations (BasicAnimation, AnimationGroup): duration, begin time,
// pacing, fill mode and a delegate told when it starts and stops. Times are in seconds on the run
// loop's clock.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/MediaTimingFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vorlo {

class Animation;

// A scalar ("opacity", "transform.scale", "transform.rotation") or a point ("position").
using AnimationValue = std::variant<double, Point>;

struct AnimationDelegate {
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation&) { }
    virtual void animationDidStop(Animation&, bool /*finished*/) { }
};

enum class FillMode { Removed, Forwards, Backwards, Both };

class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation() = default;

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // For an animation added to a layer: seconds after adding; inside a group: after the group's start.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double seconds) { m_beginTime = seconds; }
    const std::optional<MediaTimingFunction>& timingFunction() const { return m_timingFunction; }
    void setTimingFunction(MediaTimingFunction function) { m_timingFunction = function; }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }
    // Kept as set: whether each repetition builds on the end value of the one before, and how many
    // times it runs.
    bool isCumulative() const { return m_cumulative; }
    void setCumulative(bool cumulative) { m_cumulative = cumulative; }
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float count) { m_repeatCount = count; }
    // Not retained, so that a view that is its own animation's delegate is not kept alive by it.
    std::shared_ptr<AnimationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { m_delegate = std::move(delegate); }

    // The value this animation gives `keyPath` at `localTime` seconds after its own begin, with its
    // fill mode applied; nothing when it does not touch the key path then.
    std::optional<AnimationValue> valueAt(const std::string& keyPath, double localTime) const;
    virtual bool animates(const std::string& keyPath) const = 0;

protected:
    // The value at the paced fraction `progress`.
    virtual std::optional<AnimationValue> valueAtProgress(const std::string& keyPath, double progress, double activeTime) const = 0;

private:
    double m_duration { 0.25 };
    double m_beginTime { 0 };
    std::optional<MediaTimingFunction> m_timingFunction;
    FillMode m_fillMode { FillMode::Removed };
    bool m_removedOnCompletion { true };
    bool m_cumulative { false };
    float m_repeatCount { 0 };
    std::weak_ptr<AnimationDelegate> m_delegate;
};

}
