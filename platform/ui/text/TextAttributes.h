// TextAttributes: what one run of attributed text carries: font, colours, paragraph style, a link,
// an attachment's own metrics (for an object-replacement character drawn as a picture) and custom
// attributes by name.
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/ParagraphStyle.h"

#include <map>
#include <optional>
#include <string>

namespace vorlo {

// The run of an attachment measures as this, whatever its font says.
struct AttachmentMetrics {
    double width { 0 };
    double ascent { 0 };
    double descent { 0 };
    bool operator==(const AttachmentMetrics&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<std::string> link;
    std::optional<AttachmentMetrics> attachment;
    bool underline { false };
    // A single line through the middle of the run's x-height, in its own colour (the text's when none).
    bool strikethrough { false };
    std::optional<Color> strikethroughColor;
    std::map<std::string, std::string> custom;
    bool operator==(const TextAttributes&) const = default;

    static TextAttributes withFont(const Font& font)
    {
        TextAttributes a;
        a.font = font;
        return a;
    }

    // The custom attribute of that name, or null.
    const std::string* customValue(const std::string& name) const
    {
        auto it = custom.find(name);
        return it == custom.end() ? nullptr : &it->second;
    }
};

}
