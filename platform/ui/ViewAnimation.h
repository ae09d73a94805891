// ViewAnimation: one block of animated view changes (View::animate). The changes apply at once;
// the completion runs after delay + duration on the run loop's clock with finished true, or, on the
// loop's next turn, with finished false once a changed view leaves its superview, its layer's
// animations are removed, or a newer animation takes over one of its properties. The options are
// kept (curve, begin-from-current-state); only end states are modelled, not in-between frames.
#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Layer;

namespace AnimationOption {
inline constexpr unsigned LayoutSubviews = 1u << 0;
inline constexpr unsigned AllowUserInteraction = 1u << 1;
inline constexpr unsigned BeginFromCurrentState = 1u << 2;
inline constexpr unsigned Repeat = 1u << 3;
inline constexpr unsigned Autoreverse = 1u << 4;
inline constexpr unsigned CurveEaseInOut = 0u << 16;
inline constexpr unsigned CurveEaseIn = 1u << 16;
inline constexpr unsigned CurveEaseOut = 2u << 16;
inline constexpr unsigned CurveLinear = 3u << 16;
}
using AnimationOptions = unsigned;

class ViewAnimation : public std::enable_shared_from_this<ViewAnimation> {
public:
    using Completion = std::function<void(bool finished)>;

    ViewAnimation(double duration, double delay, AnimationOptions options, Completion completion);
    ViewAnimation(const ViewAnimation&) = delete;
    ViewAnimation& operator=(const ViewAnimation&) = delete;

    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations, Completion completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // Called by a view's animatable setters: inside an animation block the change joins that block.
    static void noteChange(Layer& layer, const std::string& key);

    double duration() const { return m_duration; }
    double delay() const { return m_delay; }
    AnimationOptions options() const { return m_options; }
    bool isRunning() const { return m_running; }
    void interrupt();

private:
    void start();
    void end(bool finished);

    double m_duration { 0 };
    double m_delay { 0 };
    AnimationOptions m_options { 0 };
    Completion m_completion;
    bool m_running { false };
    bool m_changedAnything { false };
    RunLoop::TaskId m_endTask { 0 };
};

}
