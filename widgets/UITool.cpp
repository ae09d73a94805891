/*
 * Measures text to size labels, splits a label's text into lines, picks level colours and guards
 * phone-only actions. The resizing helpers share one measuring function that picks its rules by
 * system version, then set the label's frame from the result. The bind-phone prompt gets its
 * screen from a factory held in a static slot, which has to be installed before the prompt's
 * button can open anything.
 */
#include "widgets/UITool.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/TextLayout.h"
#include "widgets/popups/PopDialogView.h"

#include <algorithm>
#include <limits>

namespace vorlo {

namespace {

// Far taller than a label, so the split is not cut off at the label's own height.
constexpr double kSplitHeight = 100000;

UITool::ScreenFactory& bindPhoneFactory()
{
    static UITool::ScreenFactory factory;
    return factory;
}

// Decides both how measure() wraps and which text the rich-text fitting measures.
bool measuresWithBoundingRect() { return Device::current().systemVersionNumber() >= 7; }

// The bounding size of the text within the limits; older systems measure with character wrapping
// and no paragraph style. `cut`, when given, tells whether lines were left out below the height.
Size measure(const std::string& text, const Font& font, const ParagraphStyle& style, Size limit, bool* cut = nullptr)
{
    if (measuresWithBoundingRect())
        return TextLayout::measure(text, font, style, limit, cut);
    ParagraphStyle older;
    older.lineBreakMode = LineBreakMode::CharWrap;
    return TextLayout::measure(text, font, older, limit, cut);
}

// A count of zero or less gives an empty string.
std::string repeated(const std::string& piece, std::int64_t times)
{
    std::string out;
    for (std::int64_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

}

std::vector<AttributedString> UITool::getSeparatedLinesFromLabel(const Label& label, bool fromAttributeText)
{
    return getSeparatedLinesFromLabel(label, fromAttributeText, 0);
}

// An `atMost` of 0, which the shorter overload passes, asks for all lines. The layout uses the
// label's width but not its height, so lines hidden below the label are returned too.
std::vector<AttributedString> UITool::getSeparatedLinesFromLabel(const Label& label, bool fromAttributeText, std::size_t atMost)
{
    AttributedString text;
    Font font = label.font();
    if (fromAttributeText && label.attributedText()) {
        text = *label.attributedText();
    } else {
        // If no font has that name, the label's own font is used.
        font = Font::fontWithName(label.font().fontName(), label.font().pointSize()).value_or(label.font());
        text = AttributedString(label.text(), TextAttributes::withFont(font));
    }
    std::vector<AttributedString> lines;
    if (text.empty())
        return lines;
    TextLayout::Options options;
    options.width = label.bounds().width();
    options.height = kSplitHeight;
    options.defaultFont = font;
    options.stopAfterLines = atMost;
    TextLayout layout(std::move(text), options);
    for (const TextLine& line : layout.lines()) {
        // Lines with no characters are skipped, so the result can be shorter than the layout.
        if (line.range.length == 0)
            continue;
        AttributedString piece = layout.text().substring(line.range);
        if (fromAttributeText)
            lines.push_back(std::move(piece));
        else
            lines.push_back(AttributedString(piece.string()));
    }
    return lines;
}

// Empty text returns before anything is changed, so a reused label keeps its old height and line
// limit.
void UITool::resizeLabel(Label& label)
{
    if (label.text().empty())
        return;
    label.setNumberOfLines(0);
    Rect frame = label.frame();
    Size size = measure(label.text(), label.font(), {}, { frame.width(), std::numeric_limits<float>::max() });
    label.setFrame({ frame.x(), frame.y(), frame.width(), size.height + 20 });
}

void UITool::resizeLabelWidth(Label& label)
{
    if (label.text().empty())
        return;
    Rect frame = label.frame();
    Size size = measure(label.text(), label.font(), {}, { Screen::main().size().width, frame.height() });
    label.setFrame({ frame.x(), frame.y(), size.width, frame.height() });
}

void UITool::resizeLabel(AttributedLabel& label, std::int64_t oldLength, std::int64_t emojiAmount)
{
    resizeLabel(label, oldLength, emojiAmount, 0);
}

// The text is padded before measuring to make room for the pictures: 7 emoji add 7 / 3 * 4 = 8
// wide characters, while 2 add none. The padding goes into a copy, and the label's own text stays
// as it is.
void UITool::resizeLabel(AttributedLabel& label, std::int64_t, std::int64_t emojiAmount, double maximumHeight)
{
    if (label.text().empty())
        return;
    label.setNumberOfLines(0);
    std::string text = label.text();
    if (emojiAmount >= 3)
        text += repeated("表", emojiAmount / 3 * 4);
    ParagraphStyle style;
    style.alignment = label.textAlignment();
    style.lineSpacing = label.lineSpacing();
    style.lineHeightMultiple = label.lineHeightMultiple();
    style.firstLineHeadIndent = label.firstLineIndent();
    style.headIndent = label.firstLineIndent();
    double allowance = emojiAmount > 0 ? 21 : 5;
    Rect frame = label.frame();
    Size limit { frame.width(), std::numeric_limits<float>::max() };
    // Lines that would not fit below the maximum with the allowance need not be laid out: when
    // any is left out, the text is taller than the maximum.
    bool limited = maximumHeight > 0, cut = false;
    // The allowance is taken off first because it is added back below. With a maximum of 100 and
    // emoji present, text may fill 79 points: a measured 60 gives a height of 81, and text that is
    // cut gives 100.
    if (limited)
        limit.height = maximumHeight - allowance;
    // Older systems measure the label's text without the emoji padding.
    const std::string& measured = measuresWithBoundingRect() ? text : label.text();
    Size size = measure(measured, label.font(), style, limit, &cut);
    // The label may become wider than its frame but not narrower.
    double width = std::max(size.width, frame.width());
    double height = size.height + allowance;
    if (limited)
        height = cut ? maximumHeight : std::min(height, maximumHeight);
    label.setFrame({ frame.x(), frame.y(), width, height });
}

// Bands include both ends and are searched in order: level 6 falls in the band from 5 to 6. Levels
// above 20 or below 0 match none and get the final red.
Color UITool::colorByLevel(std::int64_t level)
{
    struct Band {
        std::int64_t from;
        std::int64_t to;
        Color color;
    };
    static const Band bands[] = {
        { 0, 1, Color::rgb(217, 217, 217) },
        { 2, 2, Color::rgb(153, 160, 162) },
        { 3, 4, Color::rgb(231, 110, 75) },
        { 5, 6, Color::rgb(61, 180, 80) },
        { 7, 8, Color::rgb(0, 176, 240) },
        { 9, 12, Color::rgb(167, 66, 92) },
        { 13, 16, Color::rgb(255, 158, 33) },
        { 17, 20, Color::rgb(112, 48, 160) },
    };
    for (const Band& band : bands) {
        if (level >= band.from && level <= band.to)
            return band.color;
    }
    return Color::rgb(235, 65, 65);
}

bool UITool::checkIfUserBindAccount(const std::string& message, const std::shared_ptr<ViewController>& screen)
{
    auto user = UserInfo::sharedUserInfo();
    // The flag alone is not enough; a user marked as bound but without a number is still prompted.
    if (user->hasBindMobilePhone && !StringUtil::checkIfNull(user->phoneNumber))
        return true;
    auto prompt = std::make_shared<PopDialogView>("提示", message, std::nullopt, "去绑定");
    // The block holds the screen strongly, and looks up the factory and the navigation controller
    // only when the button is tapped, so a factory installed after the prompt appeared still
    // counts.
    prompt->rightBlock = [screen] {
        auto& factory = bindPhoneFactory();
        auto navigation = screen ? screen->navigationController() : nullptr;
        if (!factory || !navigation) {
            Log::warning("UITool", "no bind-phone screen to open");
            return;
        }
        navigation->pushViewController(factory(), true);
    };
    prompt->show();
    return false;
}

void UITool::setBindPhoneScreenFactory(ScreenFactory factory) { bindPhoneFactory() = std::move(factory); }

}
