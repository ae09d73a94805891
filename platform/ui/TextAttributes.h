// TextAttributes: the colour and font a bar gives its title texts.
#pragma once

#include "platform/foundation/Color.h"
#include "platform/ui/FontDescriptor.h"

#include <optional>

namespace vorlo {

struct TextAttributes {
    std::optional<Color> foregroundColor;
    std::optional<FontDescriptor> font;
    bool operator==(const TextAttributes&) const = default;
};

}
