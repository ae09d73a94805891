/*
 * Replaces, creates and reads whole files with plain POSIX calls. A replacing write prepares a
 * temporary file completely (mode, bytes, flush, close) before the rename, so a reader of the
 * target meets either the old content or the new. An exclusive create writes straight to the final
 * name and relies on O_EXCL instead. Both share the helpers that make the parent folder and finish
 * the descriptor, and both unlink what they made when a later step fails.
 */
#include "platform/foundation/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlo {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // The system may take only part of the bytes; the next round offers the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes, flushes and closes; the descriptor is closed in every case.
bool finish(int fd, std::string_view bytes)
{
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is false; swapped, a failed write would leak
    // the descriptor.
    return ::close(fd) == 0 && ok;
}

// Flushes the folder entry, so that the rename itself outlasts a power cut. A failure is ignored,
// as the new content is already in place.
void syncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool makeParent(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path parent = path.parent_path();
    if (parent.empty())
        return true;
    std::filesystem::create_directories(parent, error);
    return !error;
}

}

bool AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    if (path.filename().empty() || !makeParent(path))
        return false;
    std::string name = ".";
    // "a/b.xml" gives "a/.b.xml.XXXXXX": the same folder, because rename cannot cross file
    // systems.
    name.append(path.filename().string()).append(".XXXXXX");
    std::string temporary = (path.parent_path() / name).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp makes the file 0600, so a secret is never readable by others, even for a moment.
    bool ok = ::fchmod(fd, mode) == 0;
    // finish comes before ok, so the descriptor is closed even when fchmod failed.
    ok = finish(fd, bytes) && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(path.parent_path().empty() ? "." : path.parent_path());
    return true;
}

bool AtomicFile::createExclusive(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    if (path.filename().empty() || !makeParent(path))
        return false;
    // The umask narrows this mode, unlike the fchmod in write.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    if (!finish(fd, bytes)) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // A folder also opens read-only, so the type is checked on the descriptor itself.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

}
