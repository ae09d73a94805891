/*
 * Maintains a tree of layers and the timed animations on each. An added animation gets a start
 * task and an end task on the run loop; the end task finishes it by key, while removing or
 * replacing it first cancels both tasks and reports an unfinished stop. Parents own their
 * sublayers and are linked back weakly. Animations of the view itself sit in a separate map of
 * weak pointers, which the removal and query methods consult as well.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/ViewAnimation.h"

#include <algorithm>

namespace vorlo {

Layer::~Layer()
{
    // Finished entries have no tasks left to cancel. Delegates are not told about animations that
    // end with the layer.
    for (auto& running : m_animations) {
        if (!running.finished) {
            RunLoop::main().cancel(running.startTask);
            RunLoop::main().cancel(running.endTask);
        }
    }
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    insertSublayer(std::move(layer), m_sublayers.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // Detaching first keeps a layer under one parent. It can also shorten this very list, so the
    // index is clamped afterwards: moving A to index 3 in A, B, C leaves B, C and inserts at 2.
    layer->removeFromSuperlayer();
    layer->m_superlayer = weak_from_this();
    m_sublayers.insert(m_sublayers.begin() + static_cast<long>(std::min(index, m_sublayers.size())), std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    auto parent = m_superlayer.lock();
    m_superlayer.reset();
    if (!parent)
        return;
    auto& list = parent->m_sublayers;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& l) { return l.get() == this; }), list.end());
}

void Layer::addAnimation(std::shared_ptr<Animation> animation, const std::string& key)
{
    if (!animation)
        return;
    // Unnamed animations get numbered keys such as "#animation1", so they run side by side and do
    // not replace each other.
    std::string name = key.empty() ? "#animation" + std::to_string(++m_unnamedCount) : key;
    // Clearing the key first keeps one entry per key. It also cancels the old end task, which
    // would otherwise finish the new animation too early, since finish looks up by key.
    removeAnimationForKey(name);
    Running running { name, animation, Clock::current().now() + seconds(animation->beginTime()) };
    std::weak_ptr<Layer> weak = weak_from_this();
    std::weak_ptr<Animation> weakAnimation = animation;
    running.startTask = RunLoop::main().postDelayed(seconds(animation->beginTime()), [weakAnimation] {
        if (auto a = weakAnimation.lock()) {
            if (auto d = a->delegate())
                d->animationDidStart(*a);
        }
    });
    // With a begin time of 0.5 s and a duration of 2 s, this runs 2.5 s from now. The weak pointer
    // means a waiting task does not keep the layer alive.
    running.endTask = RunLoop::main().postDelayed(seconds(animation->beginTime() + animation->duration()), [weak, name] {
        if (auto layer = weak.lock())
            layer->finish(name);
    });
    m_animations.push_back(std::move(running));
}

void Layer::finish(const std::string& key)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](auto& r) { return r.key == key; });
    if (it == m_animations.end() || it->finished)
        return;
    it->finished = true;
    // This copy keeps the animation alive once its entry is erased. The iterator must not be used
    // after the delegate call, as the delegate may change the list.
    auto animation = it->animation;
    if (animation->isRemovedOnCompletion())
        m_animations.erase(it);
    if (auto d = animation->delegate())
        AnswerGuard::runEvent("animation end", [&] { d->animationDidStop(*animation, true); });
}

void Layer::interrupt(Running running)
{
    // A finished animation has already reported its stop, so a kept one goes without a second
    // report.
    if (running.finished)
        return;
    RunLoop::main().cancel(running.startTask);
    RunLoop::main().cancel(running.endTask);
    auto animation = running.animation;
    // The stop is posted, not called directly, so the delegate does not run in the middle of the
    // removal. The lambda owns the animation until then.
    RunLoop::main().post([animation] {
        if (auto d = animation->delegate())
            AnswerGuard::runEvent("animation end", [&] { d->animationDidStop(*animation, false); });
    });
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const
{
    for (auto& running : m_animations) {
        if (running.key == key)
            return running.animation;
    }
    return nullptr;
}

bool Layer::hasRunningAnimations() const
{
    for (auto& running : m_animations)
        if (!running.finished)
            return true;
    for (auto& [key, animation] : m_viewAnimations)
        if (auto a = animation.lock(); a && a->isRunning())
            return true;
    return false;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (auto& running : m_animations)
        keys.push_back(running.key);
    for (auto& [key, animation] : m_viewAnimations) {
        // View animations that have expired or stopped can remain in the map, so each is checked
        // before its key is listed.
        if (auto a = animation.lock(); a && a->isRunning())
            keys.push_back(key);
    }
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](auto& r) { return r.key == key; });
    if (it != m_animations.end()) {
        Running running = std::move(*it);
        m_animations.erase(it);
        interrupt(std::move(running));
    }
    if (auto found = m_viewAnimations.find(key); found != m_viewAnimations.end()) {
        auto animation = found->second.lock();
        // The entry goes before the interruption, so code run by interrupt does not find the old
        // animation under this key.
        m_viewAnimations.erase(found);
        if (animation)
            animation->interrupt();
    }
}

void Layer::removeAllAnimations()
{
    auto running = std::move(m_animations);
    m_animations.clear();
    for (auto& r : running)
        interrupt(std::move(r));
    interruptViewAnimations();
}

void Layer::interruptViewAnimations()
{
    // The map is emptied before the loop, so an animation registered during an interruption goes
    // into the fresh map and is not interrupted here.
    auto animations = std::move(m_viewAnimations);
    m_viewAnimations.clear();
    for (auto& [key, weak] : animations) {
        if (auto animation = weak.lock())
            animation->interrupt();
    }
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& keyPath) const
{
    Duration now = Clock::current().now();
    std::optional<AnimationValue> value;
    for (auto& running : m_animations) {
        // When several animations give a value for the key path, the one added last wins. The time
        // passed is negative before the begin time: -0.3 when asked 0.2 s after adding one that
        // begins at 0.5 s.
        if (auto v = running.animation->valueAt(keyPath, toSeconds(now - running.start)))
            value = v;
    }
    return value;
}

void Layer::registerViewAnimation(const std::string& key, const std::shared_ptr<ViewAnimation>& animation)
{
    auto& slot = m_viewAnimations[key];
    auto previous = slot.lock();
    slot = animation;
    // Registering the same animation again under its key must not interrupt it, hence the
    // comparison.
    if (previous && previous != animation)
        previous->interrupt();
}

}
