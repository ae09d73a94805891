/*
 * Collects the view changes made inside a block under one completion. While the block runs, its
 * animation sits on a stack, and noteChange() attaches changed layers to the top entry; start()
 * then schedules the end on the main run loop. The timer and interrupt() both test and clear
 * m_running, so whichever comes first decides the result. The stack and the enabled flag are
 * shared by the whole process.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Layer.h"

namespace vorlo {

namespace {

std::vector<std::shared_ptr<ViewAnimation>>& blockStack()
{
    static std::vector<std::shared_ptr<ViewAnimation>> stack;
    return stack;
}

bool& animationsEnabled()
{
    static bool enabled = true;
    return enabled;
}

}

ViewAnimation::ViewAnimation(double duration, double delay, AnimationOptions options, Completion completion)
    : m_duration(duration)
    , m_delay(delay)
    , m_options(options)
    , m_completion(std::move(completion))
{
}

void ViewAnimation::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations, Completion completion)
{
    auto animation = std::make_shared<ViewAnimation>(duration, delay, options, std::move(completion));
    // With duration 0 nothing is pushed: changes in the block join an enclosing animation if there
    // is one, and start() posts the completion without waiting for the delay.
    bool animated = duration > 0 && animationsEnabled();
    if (animated)
        blockStack().push_back(animation);
    if (animations)
        animations();
    if (animated)
        blockStack().pop_back();
    animation->start();
}

void ViewAnimation::performWithoutAnimation(const std::function<void()>& changes)
{
    bool was = animationsEnabled();
    animationsEnabled() = false;
    changes();
    animationsEnabled() = was;
}

void ViewAnimation::setAnimationsEnabled(bool enabled) { animationsEnabled() = enabled; }
bool ViewAnimation::areAnimationsEnabled() { return animationsEnabled(); }

void ViewAnimation::noteChange(Layer& layer, const std::string& key)
{
    // The flag is tested here as well, so performWithoutAnimation() nested in an animated block
    // keeps its changes out of that block.
    if (blockStack().empty() || !animationsEnabled())
        return;
    auto& animation = blockStack().back();
    animation->m_changedAnything = true;
    animation->m_running = true;
    layer.registerViewAnimation(key, animation);
}

void ViewAnimation::start()
{
    auto self = shared_from_this();
    if (!m_changedAnything || !m_running) {
        // Nothing animates: the completion still comes, on the next turn of the loop.
        m_running = false;
        RunLoop::main().post([self] { self->end(true); });
        return;
    }
    m_endTask = RunLoop::main().postDelayed(seconds(m_delay + m_duration), [self] {
        if (self->m_running) {
            self->m_running = false;
            self->end(true);
        }
    });
}

void ViewAnimation::interrupt()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_endTask)
        RunLoop::main().cancel(m_endTask);
    auto self = shared_from_this();
    RunLoop::main().post([self] { self->end(false); });
}

void ViewAnimation::end(bool finished)
{
    // Emptied before the call, so a second end() finds no completion to run.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        AnswerGuard::runEvent("animation end", [&] { completion(finished); });
}

}
