// EditMenu: the shared edit menu shown over a view (Copy and the like): a dark bar of the items'
// titles above the target rectangle, over the target's window, which a tap on an item chooses and a
// tap beside closes. A test may also choose an item by its title; choosing hides the menu and runs
// the item's action.
//
//     EditMenu::shared().show(label, label->bounds(), { EditMenu::copyItem([label] { ... }) });
#pragma once

#include "platform/foundation/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class View;

class EditMenu {
public:
    struct Item {
        std::string title;
        std::function<void()> action;
    };

    static EditMenu& shared();
    // The platform's Copy item: "Copy".
    static Item copyItem(std::function<void()> action);
    // A Copy item that puts `text` on the general pasteboard.
    static Item copyTextItem(std::string text);

    void show(const std::shared_ptr<View>& target, const Rect& rect, std::vector<Item> items);
    void hide();
    bool isVisible() const { return m_visible; }
    std::shared_ptr<View> target() const { return m_target.lock(); }
    const Rect& targetRect() const { return m_rect; }
    std::vector<std::string> itemTitles() const;
    // False when the menu is hidden or has no such item.
    bool choose(const std::string& title);

private:
    EditMenu() = default;
    void showBar();
    void removeBar();

    bool m_visible { false };
    std::weak_ptr<View> m_target;
    Rect m_rect;
    std::vector<Item> m_items;
    std::weak_ptr<View> m_cover;
};

}
