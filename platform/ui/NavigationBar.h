// NavigationBar: the bar at the top of a navigation controller. It shows the top screen's item
// (title or title view, bar button items, the back button) and carries the bar's look: bar tint,
// tint, translucency, background and shadow images, title text attributes. Bars made after a
// change to appearance() start with it.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/View.h"

#include <optional>

namespace vorlo {

enum class BarMetrics { Default, Compact };
enum class BarStyle { Default, Black };

class NavigationBar : public View {
public:
    static constexpr double height = 44;
    // The back button's room for its chevron, before its title.
    static constexpr double backChevronWidth = 18;

    // What every new bar starts with (the bar-appearance proxy).
    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<TextAttributes> titleTextAttributes;
        std::shared_ptr<Image> backgroundImage;
        std::shared_ptr<Image> shadowImage;
    };
    static Appearance& appearance();

    explicit NavigationBar(const Rect& frame = {});

    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color) { m_barTintColor = color; }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }
    std::shared_ptr<Image> backgroundImage(BarMetrics metrics = BarMetrics::Default) const;
    void setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics = BarMetrics::Default);
    const std::shared_ptr<Image>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<Image> image) { m_shadowImage = std::move(image); }
    const TextAttributes& titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(const TextAttributes& attributes);

    // What the bar shows: the top item, and the item under it (for the back button) if any.
    void showItem(NavigationItem* top, NavigationItem* back);
    // Called when the back button is pressed.
    std::function<void()> onBack;
    // The views the bar made for the item it shows (title, buttons, back button), for tests.
    const std::shared_ptr<Button>& backButton() const { return m_backButton; }
    std::shared_ptr<View> titleItemView() const { return m_titleView; }

    // The bar's background (image, tint or the translucent default) from the window's top, under the
    // status bar, to the bar's bottom; the shadow image or a hairline under it; the back chevron.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void layoutSubviews() override;

private:
    // The colour of a system item's word: the tint, or the title's colour when the tint is clear.
    Color wordColour() const;
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    void clearItemViews();

    std::optional<Color> m_barTintColor;
    bool m_translucent { true };
    BarStyle m_barStyle { BarStyle::Default };
    std::shared_ptr<Image> m_backgroundImage;
    std::shared_ptr<Image> m_compactBackgroundImage;
    std::shared_ptr<Image> m_shadowImage;
    TextAttributes m_titleTextAttributes;
    NavigationItem* m_topItem { nullptr };
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<Label> m_titleLabel { std::make_shared<Label>() };
    std::shared_ptr<Button> m_backButton;
    std::vector<std::shared_ptr<View>> m_leftViews;
    std::vector<std::shared_ptr<View>> m_rightViews;
};

}
