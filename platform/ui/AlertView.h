// AlertView: the system's modal alert with a title, a message and buttons (the cancel button first,
// then the others). Shown alerts are listed in visibleAlerts() so that a test finds the one on
// screen and taps a button by its title; the delegate hears which button was clicked.
#pragma once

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

class AlertView : public std::enable_shared_from_this<AlertView> {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
        std::vector<std::string> otherButtonTitles = {});
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return m_cancelIndex; }

    void show();
    bool isVisible() const;
    // Closes the alert as if button `index` had been chosen, without the clicked call.
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    // A tap on button `index` or on the button titled `title`; false when there is none or the
    // alert is not showing.
    bool tapButtonAtIndex(int index);
    bool tapButton(const std::string& title);

    // Alerts on screen, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static void dismissAll();

private:
    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttons;
    int m_cancelIndex { -1 };
    int m_tag { 0 };
};

}
