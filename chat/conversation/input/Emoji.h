// Emoji: the one-character strings of emoji code points, and the list of faces the chat offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlo {

class Emoji {
public:
    Emoji() = delete;

    // The character of a code point from U+10000 to U+3FFFF, built from its four UTF-8 bytes (the
    // lead byte is always F0).
    static std::string emojiWithCode(std::uint32_t code);
    // The 35 faces of the chat, in the panel's order.
    static std::vector<std::string> allEmoji();
};

}
