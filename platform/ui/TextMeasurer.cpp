/*
 * Measures text for views, through a replaceable process-wide function or, without one, through
 * TextLayout. Attributed text bypasses the replacement.
 */
#include "platform/ui/TextMeasurer.h"

#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

TextMeasurer::Function& installed()
{
    // Built on first use, so setFunction also works during static initialisation elsewhere. An
    // empty function means the default applies.
    static TextMeasurer::Function function;
    return function;
}

}

Size TextMeasurer::measure(const std::string& text, const Font& font, double maxWidth, int numberOfLines)
{
    if (auto& function = installed())
        return function(text, font, maxWidth, numberOfLines);
    return defaultMeasure(text, font, maxWidth, numberOfLines);
}

void TextMeasurer::setFunction(Function function)
{
    installed() = std::move(function);
}

Size TextMeasurer::defaultMeasure(const std::string& text, const Font& font, double maxWidth, int numberOfLines)
{
    if (text.empty())
        return {};
    return measureAttributed(AttributedString(text), font, maxWidth, numberOfLines);
}

Size TextMeasurer::measureAttributed(const AttributedString& text, const Font& font, double maxWidth, int numberOfLines,
    LineBreakMode mode)
{
    if (text.empty())
        return {};
    TextLayout::Options options;
    options.width = maxWidth > 0 ? maxWidth : TextLayout::kUnbounded;
    // A negative line count is treated as 0, no limit.
    options.maximumLines = std::max(numberOfLines, 0);
    options.defaultFont = font;
    options.defaultParagraphStyle.lineBreakMode = mode;
    options.wrapsWithoutLineLimit = true;
    Size used = TextLayout(text, options).usedSize();
    double width = std::ceil(used.width);
    // Caps what rounding or overhang adds: with maxWidth 100, a used width of 103.2 becomes 104,
    // then 100. A fractional limit is rounded up too, so 100.4 allows 101.
    if (maxWidth > 0)
        width = std::min(width, std::ceil(maxWidth));
    return { width, std::ceil(used.height) };
}

}
