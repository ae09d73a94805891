// The builders' small pieces that the homework detail rows share: labels, the emoji text label
// with the app's emotion codes, and the rows' picture buttons with their title.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/Nib.h"
#include "platform/foundation/Color.h"
#include "platform/ui/text/Font.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class EmojiTextLabel;
class Label;
class View;

std::shared_ptr<Label> homeworkRowLabel(const Rect& frame, const Font& font, const Color& color);
// An emoji label of the app's pattern and emotion list, wrapping, `size` points.
std::shared_ptr<EmojiTextLabel> homeworkRowText(const Rect& frame, double size);
void configureHomeworkEmojiLabel(EmojiTextLabel& label);
std::shared_ptr<Button> homeworkRowButton(const Rect& frame, const std::string& image, const std::string& title);
// The button's background picture and title for the normal state.
void styleHomeworkButton(Button& button, const std::string& image, const std::string& title);
// The view moved to `y`, keeping its x and size.
void moveHomeworkView(View& view, double y);

// A row of the layout `name`, whose builder `build` is registered on first use (a registered one stays).
template<class Cell>
std::shared_ptr<Cell> homeworkCellFromNib(const std::string& name, Nib::Objects (*build)())
{
    if (!Nib::exists(name))
        Nib::registerBuilder(name, [build](Responder*) { return build(); });
    Nib::Objects objects = Nib::load(name, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(objects.front());
}

}
