#include "platform/ui/AlertView.h"

#include <algorithm>

namespace vorlo {

namespace {

std::vector<std::shared_ptr<AlertView>>& shown()
{
    static std::vector<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(std::move(delegate))
{
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = 0;
        m_buttons.push_back(std::move(cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttons.push_back(std::move(other));
}

int AlertView::addButtonWithTitle(std::string title)
{
    m_buttons.push_back(std::move(title));
    return static_cast<int>(m_buttons.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)] : std::string {};
}

void AlertView::show()
{
    if (!isVisible())
        shown().push_back(shared_from_this());
}

bool AlertView::isVisible() const
{
    auto& list = shown();
    return std::any_of(list.begin(), list.end(), [this](auto& a) { return a.get() == this; });
}

void AlertView::dismissWithClickedButtonIndex(int index, bool)
{
    if (!isVisible())
        return;
    auto keep = shared_from_this();
    auto d = delegate();
    if (d)
        d->willDismissWithButtonIndex(*this, index);
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    if (d)
        d->didDismissWithButtonIndex(*this, index);
}

bool AlertView::tapButtonAtIndex(int index)
{
    if (!isVisible() || index < 0 || index >= numberOfButtons())
        return false;
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index);
    return true;
}

bool AlertView::tapButton(const std::string& title)
{
    auto it = std::find(m_buttons.begin(), m_buttons.end(), title);
    return it != m_buttons.end() && tapButtonAtIndex(static_cast<int>(it - m_buttons.begin()));
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    return shown();
}

void AlertView::dismissAll()
{
    shown().clear();
}

}
