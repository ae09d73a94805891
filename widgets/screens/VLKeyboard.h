// VLKeyboard: an app-wide monitor of the keyboard going up and down that calls a show and a dismiss
// callback with the keyboard's height, inside the keyboard's own animation. The last registration
// gets the calls; its callbacks stay only as long as the returned registration object, so a card
// or screen that goes takes its callbacks with it (capture the owner weakly in them).
//
//     m_keyboard = VLKeyboard::addMonitorWithShowBack(
//         [weak](std::int64_t height) { if (auto self = weak.lock()) self->moveUp(height); },
//         [weak](std::int64_t) { if (auto self = weak.lock()) self->moveBack(); });
#pragma once

#include <cstdint>
#include <functional>

namespace vorlo {

struct Notification;

class VLKeyboard {
public:
    using Callback = std::function<void(std::int64_t keyboardHeight)>;

    // Keeps one registration's callbacks in place; destroying or resetting it clears them unless a
    // later registration has replaced them already.
    class Registration {
    public:
        Registration() = default;
        explicit Registration(std::uint64_t id)
            : m_id(id)
        {
        }
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { reset(); }

        void reset();
        bool isActive() const { return m_id != 0; }

    private:
        std::uint64_t m_id { 0 };
    };

    VLKeyboard() = delete;

    // Stores both callbacks (replacing any stored before) and watches the keyboard-will-show and
    // keyboard-will-hide notifications from every sender (once, however often it is called).
    [[nodiscard]] static Registration addMonitorWithShowBack(Callback showBack, Callback dismissBack);
    // Stops watching the notifications; the callbacks stay until the next registration (or until
    // their registration goes).
    static void removeMonitor();

    static void keyBoardWillShow(const Notification& notification);
    static void keyBoardWillHide(const Notification& notification);

    // Whether the notifications are watched.
    static bool isMonitoring();
};

}
