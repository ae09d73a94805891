/*
 * Turns bytes into Base64 text and back, packing three bytes and four characters through one
 * 24-bit block. Both encoders share a single loop, and the unpadded decoder only restores the
 * padding before it hands over to the strict one.
 */
#include "platform/foundation/Base64.h"

#include <array>

namespace vorlo {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time. The -1 left for other characters, "=" among them, is what
// makes misplaced padding fail.
constexpr std::array<int, 256> decodeTable()
{
    std::array<int, 256> table {};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr auto values = decodeTable();

std::string encode(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        std::size_t left = size - i;
        // Absent bytes count as zero: "f" gives 0x660000, digits 25 and 32, so "Zg==".
        std::uint32_t block = data[i] << 16 | (left > 1 ? data[i + 1] << 8 : 0) | (left > 2 ? data[i + 2] : 0);
        out.push_back(alphabet[block >> 18 & 63]);
        out.push_back(alphabet[block >> 12 & 63]);
        out.push_back(left > 1 ? alphabet[block >> 6 & 63] : '=');
        out.push_back(left > 2 ? alphabet[block & 63] : '=');
    }
    return out;
}

}

std::string base64Encode(const Bytes& data)
{
    return encode(data.data(), data.size());
}

std::string base64Encode(std::string_view data)
{
    return encode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

std::optional<Bytes> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t block = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = k < digits ? values[static_cast<unsigned char>(text[i + k])] : 0;
            if (value < 0)
                return std::nullopt;
            block = block << 6 | static_cast<std::uint32_t>(value);
        }
        std::size_t bytes = digits - 1;
        // Bits below the decoded bytes must be zero, so that each byte string has one spelling:
        // "Zg==" gives 0x660000 and passes the mask 0xFFFF, "Zh==" gives 0x661000 and is refused.
        if (bytes < 3 && (block & ((1u << (8 * (3 - bytes))) - 1)) != 0)
            return std::nullopt;
        for (std::size_t k = 0; k < bytes; ++k)
            out.push_back(static_cast<std::uint8_t>(block >> (16 - 8 * k)));
    }
    return out;
}

std::optional<Bytes> base64DecodeUnpadded(std::string_view text)
{
    std::size_t left = text.size() % 4;
    // No encoding leaves a remainder of 1, so the strict decoder refuses it by length; text that
    // already ends in "=" must be fully padded.
    if (left == 0 || left == 1 || text.ends_with('='))
        return base64Decode(text);
    std::string padded(text);
    padded.append(4 - left, '=');
    return base64Decode(padded);
}

}
