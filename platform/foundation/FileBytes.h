// readFileBytes: the whole content of a file as bytes, for the decoders and readers that take
// memory. A missing or unreadable file gives no bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vorlo {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

}
