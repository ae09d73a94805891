/*
 * Passes the keyboard's show and hide notifications to a single pair of callbacks shared by the
 * whole program. Registering replaces the former pair, and the id in the Registration tells
 * whether its holder's pair is still the current one. Resetting a Registration clears the
 * callbacks but leaves the observers on; removeMonitor takes the observers off.
 */
#include "widgets/screens/VLKeyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

#include <cmath>
#include <utility>

namespace vorlo {

namespace {

struct MonitorState {
    // Zero means that no registration is current, which is why nextId starts at 1.
    std::uint64_t currentId { 0 };
    std::uint64_t nextId { 1 };
    VLKeyboard::Callback showBack;
    VLKeyboard::Callback dismissBack;
    ObserverToken showObserver;
    ObserverToken hideObserver;
};

MonitorState& state()
{
    static MonitorState monitor;
    return monitor;
}

// Calls `callback` with the end frame's height, truncated, inside an animation of the keyboard's
// duration (read as a single-precision number, as the notification carries it).
void callInKeyboardAnimation(const Notification& notification, VLKeyboard::Callback callback)
{
    const auto height = static_cast<std::int64_t>(std::trunc(Keyboard::endFrame(notification).height()));
    const auto duration = static_cast<float>(Keyboard::animationDuration(notification));
    View::animate(duration, [&callback, height] {
        if (callback)
            callback(height);
    });
}

}

// The source is left with id 0, so its later reset does nothing.
VLKeyboard::Registration::Registration(Registration&& other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{
}

VLKeyboard::Registration& VLKeyboard::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // The registration held so far is given up before the new id is taken. Without the self
        // check, moving an object onto itself would drop its own callbacks.
        reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void VLKeyboard::Registration::reset()
{
    if (m_id == 0)
        return;
    auto& monitor = state();
    // Only the latest registration may clear the callbacks. If a second one (id 2) has replaced
    // the first (id 1), resetting the first leaves the second's callbacks in place.
    if (monitor.currentId == m_id) {
        monitor.currentId = 0;
        monitor.showBack = nullptr;
        monitor.dismissBack = nullptr;
    }
    m_id = 0;
}

VLKeyboard::Registration VLKeyboard::addMonitorWithShowBack(Callback showBack, Callback dismissBack)
{
    auto& monitor = state();
    monitor.showBack = std::move(showBack);
    monitor.dismissBack = std::move(dismissBack);
    monitor.currentId = monitor.nextId++;
    auto& center = NotificationCenter::defaultCenter();
    // The handlers read the callbacks from the shared state at each notification, so a new pair
    // needs no new observers.
    if (!monitor.showObserver.isActive())
        monitor.showObserver = center.addObserver(Keyboard::WillShowNotification, &VLKeyboard::keyBoardWillShow);
    if (!monitor.hideObserver.isActive())
        monitor.hideObserver = center.addObserver(Keyboard::WillHideNotification, &VLKeyboard::keyBoardWillHide);
    return Registration(monitor.currentId);
}

void VLKeyboard::removeMonitor()
{
    auto& monitor = state();
    // The callbacks and currentId stay as they are; the next addMonitorWithShowBack replaces them
    // and observes again.
    monitor.showObserver.reset();
    monitor.hideObserver.reset();
}

bool VLKeyboard::isMonitoring()
{
    return state().showObserver.isActive();
}

// The callback is copied before the call, so a callback that registers anew runs to its end.
void VLKeyboard::keyBoardWillShow(const Notification& notification)
{
    callInKeyboardAnimation(notification, state().showBack);
}

void VLKeyboard::keyBoardWillHide(const Notification& notification)
{
    callInKeyboardAnimation(notification, state().dismissBack);
}

}
