// ConvertToCommonEmoticonsHelper: turns the chat's faces into their bracketed codes for the wire, and
// the codes back into faces. Replacement is literal over the whole text, face by face in table
// order; no code contains another, so one pass is final and converting twice changes nothing.
#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace vorlo {

class ConvertToCommonEmoticonsHelper {
public:
    ConvertToCommonEmoticonsHelper() = delete;

    static std::string convertToCommonEmoticons(const std::string& text);
    static std::string convertToSystemEmoticons(const std::string& text);
    // A value that is not text, or empty text, gives the empty text.
    static std::string convertToSystemEmoticons(const Json& value);
};

}
