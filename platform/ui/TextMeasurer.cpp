#include "platform/ui/TextMeasurer.h"

#include "platform/ui/TextEditing.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

TextMeasurer::Function& installed()
{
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
    double lineHeight = std::ceil(font.pointSize() * 1.2);
    double widest = 0, line = 0;
    int lines = 1;
    for (char32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        double advance = font.pointSize() * (cp < 0x80 ? 0.55 : 1.0) * (font.isBold() ? 1.05 : 1.0);
        if (maxWidth > 0 && line > 0 && line + advance > maxWidth) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += advance;
    }
    widest = std::max(widest, line);
    if (numberOfLines > 0)
        lines = std::min(lines, numberOfLines);
    if (maxWidth > 0)
        widest = std::min(widest, maxWidth);
    return { std::ceil(widest), lineHeight * lines };
}

}
