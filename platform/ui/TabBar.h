// TabBar: the bar of tab items at the bottom of a tab bar controller. Each item shows as a button
// (image or selected image, title, badge); a tap on one reports its index through onSelectItem.
// Other views (a centre button, a line) can be added to it like to any view.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <optional>

namespace vorlo {

class TabBar : public View {
public:
    static constexpr double height = 49;

    explicit TabBar(const Rect& frame = {});

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const;
    void setSelectedIndex(std::optional<std::size_t> index);
    std::optional<std::size_t> selectedIndex() const { return m_selected; }

    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color) { m_barTintColor = color; }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image) { m_backgroundImage = std::move(image); }
    const std::shared_ptr<Image>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<Image> image) { m_shadowImage = std::move(image); }
    const std::shared_ptr<Image>& selectionIndicatorImage() const { return m_selectionIndicatorImage; }
    void setSelectionIndicatorImage(std::shared_ptr<Image> image) { m_selectionIndicatorImage = std::move(image); }

    // A finger's tap on item `index`.
    void tapItem(std::size_t index);
    std::function<void(std::size_t index)> onSelectItem;

    // The button showing item `index`.
    std::shared_ptr<Button> itemButton(std::size_t index) const { return index < m_buttons.size() ? m_buttons[index] : nullptr; }
    // An item's badge text as shown, or nothing.
    std::optional<std::string> badgeText(std::size_t index) const;

    // The bar's background and top hairline (or shadow image), and each item's badge: a red pill
    // with white text, or a dot for an empty text.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void layoutSubviews() override;

private:
    void refreshButtons();

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::optional<std::size_t> m_selected;
    std::optional<Color> m_barTintColor;
    bool m_translucent { true };
    std::shared_ptr<Image> m_backgroundImage;
    std::shared_ptr<Image> m_shadowImage;
    std::shared_ptr<Image> m_selectionIndicatorImage;
};

}
