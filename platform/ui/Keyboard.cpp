/*
 * Holds one shared up-or-down state and announces each change through notifications. show and hide
 * switch the state and then hand the old and new frames to post, which sends the "will"
 * notifications at once and leaves the "did" one to the run loop. The static readers turn the user
 * info back into values for observers.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

namespace vorlo {

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::frame(bool up) const
{
    Size screen = Screen::main().size();
    // On a screen 480 high with the default height of 216, the top edge is at 264 when up and at
    // 480, just past the bottom, when down.
    return { 0, up ? screen.height - m_height : screen.height, screen.width, m_height };
}

Rect Keyboard::frame() const
{
    return frame(m_visible);
}

void Keyboard::show()
{
    if (m_visible)
        return;
    // The state changes before anything is posted, so an observer that asks for frame() gets the
    // new one, and one that calls show again returns at once.
    m_visible = true;
    post(WillShowNotification, DidShowNotification, frame(false), frame(true));
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    post(WillHideNotification, DidHideNotification, frame(true), frame(false));
}

// Puts back the default state, height and duration without posting any notification, even if the
// keyboard was up.
void Keyboard::reset()
{
    *this = Keyboard();
}

void Keyboard::post(const std::string& will, const std::string& did, const Rect& from, const Rect& to)
{
    Json info = {
        { FrameBeginUserInfoKey, rectToJson(from) },
        { FrameEndUserInfoKey, rectToJson(to) },
        { AnimationDurationUserInfoKey, m_animationDuration },
        { AnimationCurveUserInfoKey, 7 },
    };
    NotificationCenter::defaultCenter().post(WillChangeFrameNotification, nullptr, info, this);
    NotificationCenter::defaultCenter().post(will, nullptr, info, this);
    // The lambda keeps its own copy of the info, so the "did" notification carries the same frames
    // as the "will" one even if the height changes in between.
    RunLoop::main().postDelayed(seconds(m_animationDuration), [did, info, this] {
        NotificationCenter::defaultCenter().post(did, nullptr, info, this);
    });
}

Json Keyboard::rectToJson(const Rect& rect)
{
    return { { "x", rect.x() }, { "y", rect.y() }, { "width", rect.width() }, { "height", rect.height() } };
}

Rect Keyboard::rectFromJson(const Json& json)
{
    if (!json.is_object())
        return {};
    // Each number is checked separately: a missing or non-numeric one becomes 0 while the others
    // keep their values.
    auto number = [&](const char* key) { return json.contains(key) && json[key].is_number() ? json[key].get<double>() : 0.0; };
    return { number("x"), number("y"), number("width"), number("height") };
}

Rect Keyboard::endFrame(const Notification& notification)
{
    return notification.userInfo.is_object() && notification.userInfo.contains(FrameEndUserInfoKey) ? rectFromJson(notification.userInfo[FrameEndUserInfoKey]) : Rect {};
}

Rect Keyboard::beginFrame(const Notification& notification)
{
    return notification.userInfo.is_object() && notification.userInfo.contains(FrameBeginUserInfoKey) ? rectFromJson(notification.userInfo[FrameBeginUserInfoKey]) : Rect {};
}

double Keyboard::animationDuration(const Notification& notification)
{
    const auto& info = notification.userInfo;
    // A notification without usable info gives 0, so callers can pass one that did not come from
    // post.
    if (!info.is_object() || !info.contains(AnimationDurationUserInfoKey) || !info[AnimationDurationUserInfoKey].is_number())
        return 0;
    return info[AnimationDurationUserInfoKey].get<double>();
}

}

namespace vorlo {

int Keyboard::animationCurve(const Notification& notification)
{
    const auto& info = notification.userInfo;
    if (!info.is_object() || !info.contains(AnimationCurveUserInfoKey) || !info[AnimationCurveUserInfoKey].is_number())
        return 0;
    return info[AnimationCurveUserInfoKey].get<int>();
}

}
