// TextMeasurer: how labels, buttons and text views measure their text. By default through the text
// layer's TextLayout (a real font's advances, the platform's line breaking), rounded up to whole
// points as the platform's size-to-fit does; tests may replace the function.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/ParagraphStyle.h"

#include <functional>
#include <string>

namespace vorlo {

class TextMeasurer {
public:
    // The size of `text` in `font`, wrapped at `maxWidth` (0 for no limit), with at most
    // `numberOfLines` lines (0 for no limit).
    using Function = std::function<Size(const std::string& text, const Font& font, double maxWidth, int numberOfLines)>;

    static Size measure(const std::string& text, const Font& font, double maxWidth, int numberOfLines);
    // A null function restores the default.
    static void setFunction(Function function);
    static Size defaultMeasure(const std::string& text, const Font& font, double maxWidth, int numberOfLines);
    // Attributed text, runs without a font in `font`; not replaced by setFunction.
    static Size measureAttributed(const AttributedString& text, const Font& font, double maxWidth, int numberOfLines,
        LineBreakMode mode = LineBreakMode::WordWrap);
};

}
