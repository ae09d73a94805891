/*
 * Converts between bytes and Base64 text. Encoding packs three bytes into 24 bits and emits four
 * characters; decoding collects six bits per character and emits a byte whenever eight are ready.
 * valueOf() is the inverse of kAlphabet, so the two must stay in step.
 */
#include "platform/sdk/camerakit/media/Base64.h"

namespace vorlo {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}

std::string Base64::encode(std::span<const std::uint8_t> bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t chunk = std::uint32_t(bytes[i]) << 16;
        std::size_t left = bytes.size() - i;
        if (left > 1)
            chunk |= std::uint32_t(bytes[i + 1]) << 8;
        if (left > 2)
            chunk |= bytes[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        // A group of one byte ends in two padding characters: 0x4D becomes "TQ==".
        out += left > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

std::string Base64::encode(std::string_view text)
{
    return encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text)
{
    // Padding may be left out, as some encoders do in stream descriptions.
    std::size_t padding = 0;
    // At most two are removed; a third stays in the text and fails as a character outside the
    // alphabet.
    while (!text.empty() && text.back() == '=' && padding < 2) {
        text.remove_suffix(1);
        ++padding;
    }
    // One character beyond a full group holds six bits, too few for a byte. "TQ" and "TQ==" pass,
    // but "TQ=" does not complete its group.
    if (text.size() % 4 == 1 || (padding > 0 && (text.size() + padding) % 4 != 0))
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value = valueOf(c);
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 6) | std::uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The cast drops older bits still in the buffer.
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return out;
}

}
