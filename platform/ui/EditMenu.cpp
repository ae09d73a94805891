#include "platform/ui/EditMenu.h"

#include "platform/ui/Pasteboard.h"

namespace vorlo {

EditMenu& EditMenu::shared()
{
    static EditMenu menu;
    return menu;
}

EditMenu::Item EditMenu::copyItem(std::function<void()> action)
{
    return { "Copy", std::move(action) };
}

EditMenu::Item EditMenu::copyTextItem(std::string text)
{
    return copyItem([text = std::move(text)] { Pasteboard::general().setString(text); });
}

void EditMenu::show(const std::shared_ptr<View>& target, const Rect& rect, std::vector<Item> items)
{
    m_target = target;
    m_rect = rect;
    m_items = std::move(items);
    m_visible = !m_items.empty();
}

void EditMenu::hide()
{
    m_visible = false;
    m_items.clear();
    m_target.reset();
}

std::vector<std::string> EditMenu::itemTitles() const
{
    std::vector<std::string> titles;
    for (const Item& item : m_items)
        titles.push_back(item.title);
    return titles;
}

bool EditMenu::choose(const std::string& title)
{
    if (!m_visible)
        return false;
    for (const Item& item : m_items) {
        if (item.title != title)
            continue;
        auto action = item.action;
        hide();
        if (action)
            action();
        return true;
    }
    return false;
}

}
