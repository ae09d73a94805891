// ModalButtons: what the system alert and the action sheet share: a list of button titles, a
// delegate told of the clicked button and of the dismissal, a tag, the list of those on screen, so
// that a test finds the one showing and taps a button by its title, and the view each shows in its
// window while up (of several of a kind, only the newest is seen).
#pragma once

#include "platform/ui/ScreenScope.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

template<typename Self, typename Delegate>
class ModalButtons : public std::enable_shared_from_this<Self> {
public:
    ModalButtons(const ModalButtons&) = delete;
    ModalButtons& operator=(const ModalButtons&) = delete;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::shared_ptr<Delegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<Delegate> delegate) { m_delegate = std::move(delegate); }

    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitleAtIndex(int index) const
    {
        return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)] : std::string {};
    }
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return m_cancelIndex; }

    bool isVisible() const
    {
        auto& list = shown();
        return std::any_of(list.begin(), list.end(), [this](auto& s) { return s.get() == this; });
    }
    // Closes it as if button `index` had been chosen, without the clicked call.
    void dismissWithClickedButtonIndex(int index, bool animated = true)
    {
        (void)animated;
        if (!isVisible())
            return;
        auto keep = this->shared_from_this();
        auto d = delegate();
        if (d)
            d->willDismissWithButtonIndex(*keep, index);
        auto& list = shown();
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
        if (m_overlay)
            m_overlay->removeFromSuperview();
        m_overlay.reset();
        restack();
        if (d)
            d->didDismissWithButtonIndex(*keep, index);
    }

    // A tap on button `index` or on the button titled `title`; false when there is none or it is
    // not showing.
    bool tapButtonAtIndex(int index)
    {
        if (!isVisible() || index < 0 || index >= numberOfButtons())
            return false;
        auto keep = this->shared_from_this();
        if (auto d = delegate())
            d->clickedButtonAtIndex(*keep, index);
        dismissWithClickedButtonIndex(index);
        return true;
    }
    bool tapButton(const std::string& title)
    {
        auto it = std::find(m_buttons.begin(), m_buttons.end(), title);
        return it != m_buttons.end() && tapButtonAtIndex(static_cast<int>(it - m_buttons.begin()));
    }

    // Those on screen, oldest first.
    static std::vector<std::shared_ptr<Self>> visible() { return shown(); }
    // Takes them all off the screen, telling no delegate.
    static void dismissAll()
    {
        auto list = std::move(shown());
        shown().clear();
        for (auto& each : list) {
            if (each->m_overlay)
                each->m_overlay->removeFromSuperview();
            each->m_overlay.reset();
        }
    }

    // What it shows in its window while up (a dimmed backdrop with the card or sheet on it); none
    // when it is not up or had no window to show in.
    std::shared_ptr<View> overlayView() const { return m_overlay; }

protected:
    explicit ModalButtons(std::weak_ptr<Delegate> delegate)
        : m_delegate(std::move(delegate))
    {
    }

    int addButton(std::string title)
    {
        m_buttons.push_back(std::move(title));
        return numberOfButtons() - 1;
    }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    // On the list of those up, and `overlay` (if any) over `window`.
    // Nothing shows for a screen that has been left (see ScreenScope).
    void markShown(std::shared_ptr<View> overlay = nullptr, const std::shared_ptr<Window>& window = nullptr)
    {
        if (isVisible() || ScreenScope::isLeft())
            return;
        shown().push_back(this->shared_from_this());
        if (overlay && window) {
            m_overlay = std::move(overlay);
            window->addOverlayView(m_overlay);
        }
        restack();
    }
    // What a tap on the overlay's button `index` runs; it holds the alert weakly.
    std::function<void()> tapHandler(int index)
    {
        return [weak = this->weak_from_this(), index] {
            if (auto self = weak.lock())
                self->tapButtonAtIndex(index);
        };
    }

private:
    // Of those up in one window, only the newest is seen.
    static void restack()
    {
        auto& list = shown();
        for (auto it = list.begin(); it != list.end(); ++it) {
            auto& overlay = (*it)->m_overlay;
            if (!overlay)
                continue;
            auto window = overlay->superview();
            overlay->setHidden(std::any_of(std::next(it), list.end(), [&](auto& newer) {
                return newer->m_overlay && newer->m_overlay->superview() == window;
            }));
        }
    }

    static std::vector<std::shared_ptr<Self>>& shown()
    {
        static std::vector<std::shared_ptr<Self>> list;
        return list;
    }

    std::weak_ptr<Delegate> m_delegate;
    std::vector<std::string> m_buttons;
    int m_cancelIndex { -1 };
    int m_tag { 0 };
    std::shared_ptr<View> m_overlay;
};

}
