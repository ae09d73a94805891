// UITool: the view helpers that cells and screens share: measuring and resizing labels to their
// text (with an allowance for emoji pictures), splitting a label's text into its displayed lines,
// the theme and level colours, and the prompt that asks for a bound phone before a phone-only action.
//
//     UITool::resizeLabel(*contentLabel);
//     nameLabel->setTextColor(UITool::colorByLevel(level));
//     if (!UITool::checkIfUserBindAccount("请先绑定手机号码！", self)) return;
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/text/AttributedString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class AttributedLabel;
class Label;
class ViewController;

class UITool {
public:
    UITool() = delete;

    // The label's text broken into the lines it shows at its current width: its attributed text
    // (lines keep their attributes), or its plain text in a font of the label's font name and size
    // (lines carry no attributes).
    static std::vector<AttributedString> getSeparatedLinesFromLabel(const Label& label, bool fromAttributeText);
    // The first `atMost` of those lines, laid out no further.
    static std::vector<AttributedString> getSeparatedLinesFromLabel(const Label& label, bool fromAttributeText, std::size_t atMost);
    // Any number of lines, and the height of the text wrapped at the label's width plus 20.
    static void resizeLabel(Label& label);
    // The width of the text within the screen's width and the label's height.
    static void resizeLabelWidth(Label& label);
    // The fitting of a rich-text label that draws emoji as pictures (with its line spacing,
    // line-height multiple and first-line indent): about four characters wider for every three
    // pictures, 21 points more height with pictures and 5 without. `oldLength` is not used.
    static void resizeLabel(AttributedLabel& label, std::int64_t oldLength, std::int64_t emojiAmount);
    // The same fitting, no taller than `maximumHeight`: the text is laid out only as far as that.
    static void resizeLabel(AttributedLabel& label, std::int64_t oldLength, std::int64_t emojiAmount, double maximumHeight);

    static Color mainBlueColor() { return Color::rgb(70, 210, 219); }
    static Color mainRedColor() { return Color::rgb(250, 80, 116); }
    static Color mainGrayColor() { return Color::rgb(239, 239, 244); }
    static Color mainYellowColor() { return Color::rgb(255, 158, 33); }
    static Color mainGreenColor() { return Color::rgb(7, 205, 126); }
    static Color colorByLevel(std::int64_t level);

    // True when the signed-in user has a bound phone with a number; otherwise shows the binding
    // prompt (whose button opens the bind-phone screen on `screen`'s navigation controller) and
    // answers false at once.
    static bool checkIfUserBindAccount(const std::string& message, const std::shared_ptr<ViewController>& screen);

    // Makes the bind-phone screen; the account screens install it.
    using ScreenFactory = std::function<std::shared_ptr<ViewController>()>;
    static void setBindPhoneScreenFactory(ScreenFactory factory);
};

}
