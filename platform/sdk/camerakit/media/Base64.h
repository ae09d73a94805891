// Base64 (RFC 4648) for the camera kit: parameter sets in stream descriptions and Basic
// authorisation. Decoding is strict: any character outside the alphabet, or bad padding, fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

struct Base64 {
    static std::string encode(std::span<const std::uint8_t> bytes);
    static std::string encode(std::string_view text);
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

}
