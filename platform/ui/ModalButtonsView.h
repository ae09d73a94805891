// ModalButtonsView: the views that the system alert and the action sheet put in the window while
// they are up: a dimmed backdrop over the whole window that takes every tap, and on it rounded
// white groups (the alert's card, the sheet's parts) whose rows are parted by hairlines.
//
//     auto backdrop = std::make_shared<ModalBackdropView>(window->bounds());
//     auto card = std::make_shared<ModalGroupView>(Rect { 0, 0, 270, 0 });
//     card->addSubview(modalButton("好", Font::boldSystemFont(17), Drawing::systemBlue(), onTap));
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/text/Font.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Label;

class ModalBackdropView : public View {
public:
    explicit ModalBackdropView(const Rect& frame);

    // How dark the window behind goes.
    static Color dimColor() { return Color::black().withAlpha(0.4); }
};

class ModalGroupView : public View {
public:
    explicit ModalGroupView(const Rect& frame, double cornerRadius = 13);

    // A hairline from `from` to `to` (the group's coordinates): the line between two rows.
    void addHairline(Point from, Point to) { m_hairlines.push_back({ from, to }); }
    // The hairlines in the order they were added.
    const std::vector<std::pair<Point, Point>>& hairlines() const { return m_hairlines; }

    void drawRect(cairo_t* cr, const Rect& rect) const override;

private:
    std::vector<std::pair<Point, Point>> m_hairlines;
};

// A row button: `title` centred in `font` and `color`, light grey while pressed, `action` on a tap.
std::shared_ptr<Button> modalButton(const std::string& title, const Font& font, const Color& color, std::function<void()> action);
// Centred text wrapped to `width`, its height the text's.
std::shared_ptr<Label> modalText(const std::string& text, const Font& font, const Color& color, double width);

}
