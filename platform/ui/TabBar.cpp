#include "platform/ui/TabBar.h"

namespace vorlo {

TabBar::TabBar(const Rect& frame)
    : View(frame)
{
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    for (auto& item : m_items)
        item->setChangeHandler(nullptr);
    m_items = std::move(items);
    std::weak_ptr<View> weak = weak_from_this();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->addTarget([this, i](Control&) { tapItem(i); }, ControlEvent::TouchUpInside);
        // The item buttons lie under any view added to the bar later.
        insertSubview(button, i);
        m_buttons.push_back(button);
        m_items[i]->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock()))
                self->refreshButtons();
        });
    }
    if (m_selected && *m_selected >= m_items.size())
        m_selected.reset();
    refreshButtons();
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const
{
    return m_selected ? m_items[*m_selected] : nullptr;
}

void TabBar::setSelectedIndex(std::optional<std::size_t> index)
{
    m_selected = index && *index < m_items.size() ? index : std::nullopt;
    refreshButtons();
}

void TabBar::refreshButtons()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto& item = m_items[i];
        bool selected = m_selected == i;
        auto& button = m_buttons[i];
        button->setSelected(selected);
        if (!item->title().empty() || !button->titleForState(ControlState::Normal).empty())
            button->setTitle(item->title(), ControlState::Normal);
        button->setImage(selected && item->selectedImage() ? item->selectedImage() : item->image(), ControlState::Normal);
        button->setImageEdgeInsets(item->imageInsets());
        const Offset& offset = item->titlePositionAdjustment();
        button->setTitleEdgeInsets({ offset.vertical, offset.horizontal, -offset.vertical, -offset.horizontal });
        button->setEnabled(item->isEnabled());
    }
}

std::optional<std::string> TabBar::badgeText(std::size_t index) const
{
    return index < m_items.size() ? m_items[index]->badgeValue() : std::nullopt;
}

void TabBar::tapItem(std::size_t index)
{
    if (index >= m_items.size() || !m_items[index]->isEnabled())
        return;
    if (onSelectItem)
        onSelectItem(index);
}

void TabBar::layoutSubviews()
{
    if (m_buttons.empty())
        return;
    double width = bounds().width() / static_cast<double>(m_buttons.size());
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame({ width * static_cast<double>(i), 0, width, bounds().height() });
}

}
