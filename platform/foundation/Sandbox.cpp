#include "platform/foundation/Sandbox.h"

#include "platform/foundation/AtomicFile.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace fs = std::filesystem;

namespace vorlo {

namespace {

std::mutex& rootMutex()
{
    static std::mutex mutex;
    return mutex;
}

fs::path& rootOverride()
{
    static fs::path path;
    return path;
}

fs::path defaultRoot()
{
    if (const char* root = std::getenv("VORLO_SANDBOX"); root && *root)
        return root;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "vorlo";
}

fs::path canonicalRoot()
{
    fs::path root = Sandbox::root();
    std::error_code error;
    fs::create_directories(root, error);
    fs::path canonical = fs::weakly_canonical(root, error);
    if (error)
        canonical = fs::absolute(root).lexically_normal();
    // "/a/b/" and "/a/b" are the same root; the trailing separator would be an empty last element.
    return canonical.has_filename() ? canonical : canonical.parent_path();
}

bool isWithin(const fs::path& path, const fs::path& root)
{
    auto rootEnd = std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first;
    return rootEnd == root.end();
}

fs::path folder(const fs::path& relative)
{
    fs::path path = Sandbox::root() / relative;
    std::error_code error;
    fs::create_directories(path, error);
    return path;
}

}

fs::path Sandbox::root()
{
    std::lock_guard lock(rootMutex());
    return rootOverride().empty() ? defaultRoot() : rootOverride();
}

void Sandbox::setRoot(const fs::path& root)
{
    std::lock_guard lock(rootMutex());
    rootOverride() = root;
}

fs::path Sandbox::documents() { return folder("Documents"); }
fs::path Sandbox::library() { return folder("Library"); }
fs::path Sandbox::caches() { return folder(fs::path("Library") / "Caches"); }
fs::path Sandbox::temporary() { return folder("tmp"); }

std::optional<fs::path> Sandbox::resolve(const fs::path& path)
{
    if (path.empty())
        return std::nullopt;
    fs::path root = canonicalRoot();
    fs::path absolute = path.is_absolute() ? path : root / path;
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error || !isWithin(resolved, root))
        return std::nullopt;
    return resolved;
}

bool Sandbox::writeFile(const fs::path& path, std::string_view bytes)
{
    auto resolved = resolve(path);
    return resolved && AtomicFile::write(*resolved, bytes);
}

bool Sandbox::createFile(const fs::path& path, std::string_view bytes)
{
    auto resolved = resolve(path);
    return resolved && AtomicFile::createExclusive(*resolved, bytes);
}

std::optional<std::string> Sandbox::readFile(const fs::path& path)
{
    auto resolved = resolve(path);
    return resolved ? AtomicFile::read(*resolved) : std::nullopt;
}

std::optional<std::uintmax_t> Sandbox::fileSize(const fs::path& path)
{
    auto resolved = resolve(path);
    std::error_code error;
    if (!resolved || !fs::is_regular_file(*resolved, error))
        return std::nullopt;
    std::uintmax_t size = fs::file_size(*resolved, error);
    return error ? std::nullopt : std::optional(size);
}

bool Sandbox::fileExists(const fs::path& path)
{
    auto resolved = resolve(path);
    std::error_code error;
    return resolved && fs::exists(*resolved, error);
}

bool Sandbox::createDirectory(const fs::path& path)
{
    auto resolved = resolve(path);
    std::error_code error;
    if (!resolved)
        return false;
    fs::create_directories(*resolved, error);
    return !error && fs::is_directory(*resolved, error);
}

std::vector<std::string> Sandbox::contentsOfDirectory(const fs::path& path)
{
    std::vector<std::string> names;
    auto resolved = resolve(path);
    std::error_code error;
    if (!resolved)
        return names;
    for (fs::directory_iterator it(*resolved, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Sandbox::removeItem(const fs::path& path)
{
    auto resolved = resolve(path);
    if (!resolved || *resolved == canonicalRoot())
        return false;
    std::error_code error;
    return fs::remove_all(*resolved, error) > 0 && !error;
}

}
