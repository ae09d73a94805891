// The builders' small pieces that the homework detail rows share: labels, the emoji text label
// with the app's emotion codes, and the rows' picture buttons with their title.
#pragma once

#include "platform/foundation/Geometry.h"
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

}
