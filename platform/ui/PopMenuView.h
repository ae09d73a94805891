// PopMenuView: a pop-up menu of titled icons laid out in rows of three over a white panel. Choosing
// an item, or a tap on the panel beside the items, closes the menu and tells its delegate.
//
//     auto menu = PopMenuView::create({ 0, 64, 320, 220 }, { { "文字", "zone-icon-text" }, ... });
//     menu->setDelegate(self);
//     menu->showInView(*view());   // later: delegate->popMenuViewSelectIndex(2) or popMenuViewTap()
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;

struct PopMenuViewDelegate {
    virtual ~PopMenuViewDelegate() = default;
    virtual void popMenuViewSelectIndex(int /*index*/) { }
    virtual void popMenuViewTap() { }
};

struct PopMenuItem {
    std::string title;
    std::string iconName;
    Color titleColor { Color::rgb(120, 120, 120) };
};

class PopMenuView : public Control {
public:
    static constexpr int columns = 3;
    static constexpr double iconSize = 50;

    static std::shared_ptr<PopMenuView> create(const Rect& frame, std::vector<PopMenuItem> items);

    void setDelegate(std::weak_ptr<PopMenuViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<PopMenuItem>& items() const { return m_items; }
    // One button per item, in order (the icon and the title are its subviews).
    const std::vector<std::shared_ptr<Button>>& itemButtons() const { return m_buttons; }

    void showInView(View& parent);
    void dismiss();
    bool isShowing() const { return m_showing; }

private:
    PopMenuView(const Rect& frame, std::vector<PopMenuItem> items);
    void build();
    void choose(int index);
    void tapBeside();

    std::vector<PopMenuItem> m_items;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::weak_ptr<PopMenuViewDelegate> m_delegate;
    bool m_showing { false };
};

}
