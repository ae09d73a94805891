// BarButtonItem: a button of a navigation bar or tool bar: a title, an image, a custom view or one
// of the platform's system items (shown with the platform's word for it), and an action.
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/BarItem.h"

#include <optional>

namespace vorlo {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize,
    Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward };

class BarButtonItem : public BarItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action);

    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style) { m_style = style; }
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view) { m_customView = std::move(view); changed(); }
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    // The platform's word for a system item, in the app's language ("完成" for Done); empty for the
    // spaces, which show nothing.
    static std::string systemTitle(BarButtonSystemItem item);
    // What the item's button shows as its title: its own title, else its system item's word.
    std::string shownTitle() const;
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color) { m_tintColor = color; }
    void setAction(Action action) { m_action = std::move(action); }

    // A tap on the item: its action runs when it is enabled.
    void press();

private:
    BarButtonItemStyle m_style { BarButtonItemStyle::Plain };
    std::shared_ptr<View> m_customView;
    std::optional<BarButtonSystemItem> m_systemItem;
    double m_width { 0 };
    Color m_tintColor { Color::rgb(0, 122, 255) };
    Action m_action;
};

}
