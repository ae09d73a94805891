/*
 * Builds the pieces of a modal overlay: a dimmed backdrop, a rounded group that paints its own row
 * lines, and factories for row buttons and wrapped text. The factories return views without a
 * parent, so the caller places and adds them.
 */
#include "platform/ui/ModalButtonsView.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace vorlo {

ModalBackdropView::ModalBackdropView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(dimColor());
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

ModalGroupView::ModalGroupView(const Rect& frame, double cornerRadius)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    layer()->setCornerRadius(cornerRadius);
    // Without clipping, a row's square highlight would stick out past the rounded corners.
    setClipsToBounds(true);
}

void ModalGroupView::drawRect(cairo_t* cr, const Rect&) const
{
    double width = Drawing::hairline(cr);
    for (auto& [from, to] : m_hairlines)
        Drawing::strokeLine(cr, from, to, width, Drawing::separatorGrey());
}

std::shared_ptr<Button> modalButton(const std::string& title, const Font& font, const Color& color, std::function<void()> action)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(color, ControlState::Normal);
    button->titleLabel()->setFont(font);
    button->setBackgroundImage(Image::imageWithColor(Color::white(0.85)), ControlState::Highlighted);
    // A tap calls action without checking it for emptiness, so callers must pass a callable
    // function.
    button->addTarget([action = std::move(action)](Control&) { action(); }, ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<Label> modalText(const std::string& text, const Font& font, const Color& color, double width)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    // Rounding up, say from 40.2 to 41, keeps the last line from being cut; the 10000 is just a
    // height that ordinary text will not reach.
    double height = std::ceil(label->sizeThatFits({ width, 10000 }).height);
    label->setFrame({ 0, 0, width, height });
    return label;
}

}
