/*
 * Keeps one button per tab item and draws the bar's background, top line and badges around them.
 * Items and buttons share an index, and setItems() rebuilds both lists together; later changes to
 * an item reach refreshButtons() through its change handler. A tap goes through tapItem() to
 * onSelectItem and leaves the selection as it is, which setSelectedIndex() then has to change.
 */
#include "platform/ui/TabBar.h"

#include "platform/media/Image.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace vorlo {

TabBar::TabBar(const Rect& frame)
    : View(frame)
{
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    // New buttons take the place of the old ones among the bar's subviews: views a screen put
    // under the buttons (a background, a cover) stay under them when an item is replaced.
    std::size_t place = 0;
    // The place is read before the old buttons are removed: with one background view below them it
    // is 1, and the new buttons go in from there.
    if (!m_buttons.empty()) {
        const auto& views = subviews();
        auto at = std::find(views.begin(), views.end(), m_buttons.front());
        place = at == views.end() ? 0 : static_cast<std::size_t>(at - views.begin());
    }
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    // Old items may live on elsewhere, so they are detached from the bar. This comes before the
    // new handlers are set, so an item in both lists ends up with one.
    for (auto& item : m_items)
        item->setChangeHandler(nullptr);
    m_items = std::move(items);
    // Weak, so that an item neither keeps the bar alive nor calls into it once it is gone. The bar
    // must already be owned by a shared pointer here, or the handlers find nothing to refresh.
    std::weak_ptr<View> weak = weak_from_this();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->addTarget([this, i](Control&) { tapItem(i); }, ControlEvent::TouchUpInside);
        // The item buttons lie under any view added to the bar later.
        insertSubview(button, place + i);
        m_buttons.push_back(button);
        m_items[i]->setChangeHandler([weak] {
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock()))
                self->refreshButtons();
        });
    }
    // selectedItem() indexes the list unchecked, so a selection past the new end is cleared.
    if (m_selected && *m_selected >= m_items.size())
        m_selected.reset();
    refreshButtons();
    setNeedsLayout();
    // Gives the new buttons their frames at once; drawRect() places the badges by them.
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
        // An empty selection equals no index, so every button is then unselected.
        bool selected = m_selected == i;
        auto& button = m_buttons[i];
        button->setSelected(selected);
        // An empty title is still written when the button shows an older one, which it has to
        // clear.
        if (!item->title().empty() || !button->titleForState(ControlState::Normal).empty())
            button->setTitle(item->title(), ControlState::Normal);
        auto image = selected && item->selectedImage() ? item->selectedImage() : item->image();
        button->setImage(image, ControlState::Normal);
        // A 10-point title under the picture, in the tint while selected.
        button->titleLabel()->setFont(Font::systemFont(10));
        button->setTitleColor(selected ? tintColor() : Color::rgb(146, 146, 146), ControlState::Normal);
        EdgeInsets imageInsets = item->imageInsets();
        const Offset& offset = item->titlePositionAdjustment();
        // Opposite signs on facing edges shift the title without resizing it: a vertical offset of
        // 3 gives 3 at the top and -3 at the bottom.
        EdgeInsets titleInsets { offset.vertical, offset.horizontal, -offset.vertical, -offset.horizontal };
        if (image && !item->title().empty()) {
            Size title = TextMeasurer::measure(item->title(), button->titleLabel()->font(), 0, 1);
            Size picture = image->size();
            // Negative insets stack the two with a gap of 2. With no insets of its own, a 25 by 25
            // picture over a 30 by 12 title gets -14 at the top and -30 at the right, and the
            // title gets -25 at the left and -27 at the bottom.
            imageInsets = { imageInsets.top - title.height - 2, imageInsets.left, imageInsets.bottom, imageInsets.right - title.width };
            titleInsets = { titleInsets.top, titleInsets.left - picture.width, titleInsets.bottom - picture.height - 2, titleInsets.right };
        }
        button->setImageEdgeInsets(imageInsets);
        button->setTitleEdgeInsets(titleInsets);
        button->setEnabled(item->isEnabled());
    }
}

std::optional<std::string> TabBar::badgeText(std::size_t index) const
{
    return index < m_items.size() ? m_items[index]->badgeValue() : std::nullopt;
}

void TabBar::tapItem(std::size_t index)
{
    // Checked here too, because code can call this without going through a button.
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

void TabBar::drawRect(cairo_t* cr, const Rect& rect) const
{
    if (m_backgroundImage)
        m_backgroundImage->drawInRect(cr, rect);
    else
        Drawing::fillRect(cr, rect, m_barTintColor.value_or(m_translucent ? Color::rgb(247, 247, 247, 0.95) : Color::rgb(247, 247, 247)));
    double line = Drawing::hairline(cr);
    // The shadow starts one hairline above the bar's top edge and is at least a hairline high.
    if (m_shadowImage)
        m_shadowImage->drawInRect(cr, { rect.x(), rect.y() - line, rect.width(), std::max(line, m_shadowImage->size().height) });
    else
        Drawing::strokeLine(cr, { rect.x(), rect.y() }, { rect.maxX(), rect.y() }, line, Color::black().withAlpha(0.3));
    for (std::size_t i = 0; i < m_items.size() && i < m_buttons.size(); ++i) {
        const auto& badge = m_items[i]->badgeValue();
        if (!badge)
            continue;
        Rect button = m_buttons[i]->frame();
        double x = button.midX() + 6;
        // An empty text is a badge without words and gets the dot; an item with no badge value was
        // skipped above.
        if (badge->empty()) {
            Drawing::fillRoundedRect(cr, { x, 4, 10, 10 }, 5, Color::rgb(255, 59, 48));
            continue;
        }
        Font font = Font::systemFont(13);
        // Never narrower than its height of 18, so a short text sits in a circle: a text 6 wide
        // gives 18, one 20 wide gives 30.
        double width = std::max(18.0, TextMeasurer::measure(*badge, font, 0, 1).width + 10);
        Rect pill { x, 2, width, 18 };
        Drawing::fillRoundedRect(cr, pill, 9, Color::rgb(255, 59, 48));
        Drawing::drawText(cr, *badge, font, Color::whiteColor(), pill, TextAlignment::Center);
    }
}

}
