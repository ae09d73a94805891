/*
 * Puts a title label under a button's picture, measuring the label's place from the picture's
 * frame after a forced layout.
 */
#include "widgets/controls/ButtonExt.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

std::shared_ptr<Label> ButtonExt::setImageWithTitle(Button& button, std::shared_ptr<Image> image, const std::string& title, ControlStates state)
{
    button.imageView()->setContentMode(ContentMode::ScaleToFill);
    button.setImageEdgeInsets({ 0, 0, 10, 0 });
    button.setImage(std::move(image), state);
    // Without this layout the picture's frame read below could still be the old one.
    button.layoutIfNeeded();

    Rect frame = button.frame();
    // A 60 by 85 button gets a label 25 high.
    auto label = std::make_shared<Label>(Rect { 0, button.imageView()->frame().height() + 5, frame.width(), frame.height() - frame.width() });
    label->setText(title);
    label->setTextColor(Color::black());
    label->setFont(Font::systemFont(10));
    label->setTextAlignment(TextAlignment::Center);
    button.addSubview(label);
    return label;
}

}
