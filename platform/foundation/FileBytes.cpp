/*
 * Copies a file's bytes unaltered through stream buffer iterators; an empty file gives the same
 * result as a failed open.
 */
#include "platform/foundation/FileBytes.h"

#include <fstream>
#include <iterator>

namespace vorlo {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

}
