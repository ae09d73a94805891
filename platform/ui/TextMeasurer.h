// TextMeasurer: how labels and text views measure their text. The measuring function can be
// replaced (the text layer plugs in measuring by a real font's advances); the default is a simple
// deterministic model: ASCII characters are 0.55 em wide, others 1 em, lines 1.2 em high, text
// wraps at the character that would pass the width.
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/ui/text/Font.h"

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
};

}
