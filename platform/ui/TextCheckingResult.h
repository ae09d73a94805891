// TextCheckingResult: what a text scan found in a range: a link to an address, or a correction
// whose replacement text the finder chose (the app marks its own links that way).
#pragma once

#include "platform/foundation/TextRange.h"

#include <string>

namespace vorlo {

enum class TextCheckingType { Link, Correction };

struct TextCheckingResult {
    TextCheckingType resultType { TextCheckingType::Link };
    TextRange range;
    // The address of a link.
    std::string url;
    // The replacement text of a correction.
    std::string replacementString;
    bool operator==(const TextCheckingResult&) const = default;

    static TextCheckingResult linkCheckingResult(TextRange range, std::string url)
    {
        return { TextCheckingType::Link, range, std::move(url), {} };
    }
    static TextCheckingResult correctionCheckingResult(TextRange range, std::string replacement)
    {
        return { TextCheckingType::Correction, range, {}, std::move(replacement) };
    }
};

}
