// AnswerDecoding: how the request layers read an answer's body: parsed as received, then (where
// the layer decodes) every text value percent-decoded on its own, so that escapes in relayed user
// text can never change the answer's structure.
#pragma once

#include "platform/foundation/Json.h"

#include <string_view>

namespace vorlo {

class AnswerDecoding {
public:
    AnswerDecoding() = delete;

    // The JSON value of the body, or a discarded value when it is not JSON (or not UTF-8) or nests
    // deeper than json::maxDepth.
    static Json parse(std::string_view body);
    // The value with each text percent-decoded; a text whose decoded bytes are not UTF-8 stays raw.
    static Json percentDecodedStrings(Json value);
    static bool isValidUtf8(std::string_view text);
};

}
