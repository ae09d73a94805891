/*
 * Runs one menu for the whole process and shows its items as a row of buttons laid over the
 * target's window. Showing stores the items first, because the buttons are built from them; a
 * tapped button comes back through choose with its title, and a tap on the cover goes to hide. The
 * references to the target and the cover are weak, so the menu itself keeps neither view alive.
 */
#include "platform/ui/EditMenu.h"

#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr double kBarHeight = 36;
constexpr double kItemPadding = 12;
constexpr double kGap = 6;

}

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
    // Removing the old cover first keeps a second show from stacking two bars. An empty item list
    // ends here with the menu hidden.
    removeBar();
    if (m_visible)
        showBar();
}

void EditMenu::hide()
{
    m_visible = false;
    m_items.clear();
    m_target.reset();
    removeBar();
}

void EditMenu::showBar()
{
    // With the target gone or outside a window no bar is built, yet the menu still counts as
    // visible and choose works by title.
    auto target = m_target.lock();
    auto window = target ? target->window() : nullptr;
    if (!window)
        return;
    // A clear cover over the window closes the menu on a tap beside it; the dark bar of item
    // buttons sits above the target (below it when there is no room), kept on the screen.
    auto cover = std::make_shared<View>(window->bounds());
    cover->setBackgroundColor(Color::clear());
    cover->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) { EditMenu::shared().hide(); }));
    auto bar = std::make_shared<View>();
    bar->setBackgroundColor(Color::rgb(30, 30, 30).withAlpha(0.9));
    bar->layer()->setCornerRadius(8);
    bar->setClipsToBounds(true);
    Font font = Font::systemFont(14);
    double x = 0;
    for (const Item& item : m_items) {
        double width = TextMeasurer::measure(item.title, font, 0, 1).width + 2 * kItemPadding;
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { x, 0, width, kBarHeight });
        button->setTitle(item.title, ControlState::Normal);
        button->setTitleColor(Color::whiteColor(), ControlState::Normal);
        button->setTitleColor(Color::white(0.6, 1), ControlState::Highlighted);
        button->titleLabel()->setFont(font);
        button->addTarget([title = item.title](Control&) { EditMenu::shared().choose(title); }, ControlEvent::TouchUpInside);
        bar->addSubview(button);
        x += width;
    }
    // The bar lives in window coordinates, so the target rectangle is converted to them.
    Rect around = target->convertRect(m_rect, window.get());
    Rect screen = window->bounds();
    double width = std::min(x, screen.width());
    double left = std::clamp(around.midX() - width / 2, 0.0, std::max(0.0, screen.width() - width));
    // A target starting at y 100 puts the bar at 100 - 6 - 36 = 58. One starting at 50 would give
    // 8, under the limit of 20, so the bar goes 6 below the target, but no lower than the window's
    // bottom edge allows.
    double top = around.minY() - kGap - kBarHeight;
    if (top < 20)
        top = std::min(around.maxY() + kGap, screen.height() - kBarHeight);
    bar->setFrame({ left, top, width, kBarHeight });
    cover->addSubview(bar);
    window->addOverlayView(cover);
    m_cover = cover;
}

void EditMenu::removeBar()
{
    if (auto cover = m_cover.lock())
        cover->removeFromSuperview();
    m_cover.reset();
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
    // Titles are the only key, so of two items with the same title the first is chosen.
    for (const Item& item : m_items) {
        if (item.title != title)
            continue;
        // Copied because hide clears the items. Hiding before the action runs lets the action show
        // a new menu that stays up.
        auto action = item.action;
        hide();
        if (action)
            action();
        return true;
    }
    return false;
}

}
