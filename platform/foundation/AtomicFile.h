// AtomicFile: whole-file writes that never leave a half-written file behind: the bytes go to a
// temporary file beside the target, which is flushed to disk and then renamed over the target.
//
//     AtomicFile::write(path, xmlText);             // mode 0644
//     AtomicFile::write(path, secretBytes, 0600);   // the file is never readable by others
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vorlo {

class AtomicFile {
public:
    // Writes `bytes` to `path` atomically, creating missing parent folders. The file gets exactly
    // `mode`. Answers false, and leaves any old file as it was, when a step fails.
    static bool write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
    // Creates `path` with `bytes` only when no file of that name exists yet.
    static bool createExclusive(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
    // The whole content of a regular file, or none when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path);
};

}
