// EmojiEmoticons: the chat's 35 faces, each with the bracketed text code that carries it in a sent
// message ("[:D]" for U+1F603), in the fixed order of the face panel and of the conversion.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

struct EmoticonFace {
    std::uint32_t codePoint;
    std::string_view code;
};

class EmojiEmoticons {
public:
    EmojiEmoticons() = delete;

    // The 35 faces as strings, in table order.
    static std::vector<std::string> allEmoticons();
    // The faces with their codes, in table order.
    static std::span<const EmoticonFace> faces();
};

}
