#include "platform/ui/ActionSheet.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace vorlo {

namespace {

std::vector<std::shared_ptr<ActionSheet>>& shown()
{
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    return sheets;
}

}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_delegate(std::move(delegate))
{
    if (!destructiveButtonTitle.empty()) {
        m_destructiveIndex = 0;
        m_buttons.push_back(std::move(destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttons.push_back(std::move(other));
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = static_cast<int>(m_buttons.size());
        m_buttons.push_back(std::move(cancelButtonTitle));
    }
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)] : std::string {};
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    m_view = view;
    if (!isVisible())
        shown().push_back(shared_from_this());
}

bool ActionSheet::isVisible() const
{
    auto& list = shown();
    return std::any_of(list.begin(), list.end(), [this](auto& s) { return s.get() == this; });
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool)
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

bool ActionSheet::tapButtonAtIndex(int index)
{
    if (!isVisible() || index < 0 || index >= numberOfButtons())
        return false;
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index);
    return true;
}

bool ActionSheet::tapButton(const std::string& title)
{
    auto it = std::find(m_buttons.begin(), m_buttons.end(), title);
    return it != m_buttons.end() && tapButtonAtIndex(static_cast<int>(it - m_buttons.begin()));
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return shown();
}

void ActionSheet::dismissAll()
{
    shown().clear();
}

}
