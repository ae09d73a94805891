// Keyboard: the on-screen keyboard. It rises when a text input becomes first responder and goes
// down when the last one resigns, posting the platform's four notifications with the begin and end
// frames and the animation duration in the user info; the "did" ones follow after the duration on
// the run loop's clock. Tests can also show and hide it directly.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Json.h"

#include <string>

namespace vorlo {

struct Notification;

class Keyboard {
public:
    static Keyboard& shared();

    inline static const std::string WillShowNotification = "UIKeyboardWillShowNotification";
    inline static const std::string DidShowNotification = "UIKeyboardDidShowNotification";
    inline static const std::string WillHideNotification = "UIKeyboardWillHideNotification";
    inline static const std::string DidHideNotification = "UIKeyboardDidHideNotification";
    // Posted with the same user info just before each will-show and will-hide.
    inline static const std::string WillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    inline static const std::string FrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    inline static const std::string FrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    inline static const std::string AnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    inline static const std::string AnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

    bool isVisible() const { return m_visible; }
    // The keyboard's frame on the screen when up (below the screen's bottom edge when down).
    Rect frame() const;
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

    void show();
    void hide();
    void reset();

    // Readers of the notifications' user info.
    static Rect endFrame(const Notification& notification);
    static Rect beginFrame(const Notification& notification);
    static double animationDuration(const Notification& notification);
    static int animationCurve(const Notification& notification);

    static Json rectToJson(const Rect& rect);
    static Rect rectFromJson(const Json& json);

private:
    Keyboard() = default;
    void post(const std::string& will, const std::string& did, const Rect& from, const Rect& to);
    Rect frame(bool up) const;

    bool m_visible { false };
    double m_height { 216 };
    double m_animationDuration { 0.25 };
};

}
