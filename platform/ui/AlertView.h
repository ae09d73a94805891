// AlertView: the system's modal alert with a title, a message and buttons (the cancel button first,
// then the others). Shown alerts are listed in visibleAlerts() so that a test finds the one on
// screen and taps a button by its title; the delegate hears which button was clicked. While up, it
// shows in the key window as a white card centred on a dimmed backdrop: the bold title, the message,
// then its buttons (two side by side, the cancel one on the left; else one per row, cancel last).
#pragma once

#include "platform/ui/ModalButtons.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class AlertView;

struct AlertViewDelegate {
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) { }
    virtual void willDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) { }
    virtual void didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) { }
};

class AlertView : public ModalButtons<AlertView, AlertViewDelegate> {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
        std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }

    int addButtonWithTitle(std::string title) { return addButton(std::move(title)); }
    // Up on the key window (on the list alone when there is none).
    void show();

    // Alerts on screen, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts() { return visible(); }

    static constexpr double cardWidth() { return 270; }

private:
    std::shared_ptr<View> makeOverlay(const Rect& bounds);

    std::string m_title;
    std::string m_message;
};

}
