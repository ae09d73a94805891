/*
 * Confines file operations to one private folder. A path given to an operation goes through
 * resolve(), which first has the root made and checked, then compares root and path in canonical
 * form; only its result is handed on to AtomicFile or std::filesystem. The root override and the
 * cached check are process-wide, each under its own mutex, and root() releases the first before
 * the check takes the second.
 */
#include "platform/foundation/Sandbox.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The account's home folder as the password database gives it, for a process started without HOME.
fs::path accountHome()
{
    // sysconf gives -1 when it knows no limit, hence the fallback size; a buffer still too small
    // makes getpwuid_r fail, and the result is an empty path.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir || !*found->pw_dir)
        return {};
    // pw_dir points into buffer, so it must be copied into the returned path here.
    return found->pw_dir;
}

// Without any home folder: a folder of this process's own in the system's temporary folder.
fs::path privateTemporaryRoot()
{
    // The static makes mkdtemp run once per process; otherwise each call would name a new folder.
    static const fs::path made = [] {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        std::string pattern = ((error ? fs::path("/tmp") : base) / "vorlo-XXXXXX").string();
        // mkdtemp writes the chosen name into pattern itself. On failure the empty path goes on to
        // makePrivateFolder(), which refuses it.
        return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }();
    return made;
}

fs::path defaultRoot()
{
    if (const char* root = std::getenv("VORLO_SANDBOX"); root && *root)
        return root;
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : accountHome();
    if (base.empty())
        return privateTemporaryRoot();
    return base / ".local" / "share" / "vorlo";
}

bool failWith(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return false;
}

// The root checked once per root path; a refusal is logged once.
bool rootIsPrivate(const fs::path& root, std::string* why)
{
    static std::mutex mutex;
    static fs::path checked, reported;
    std::lock_guard lock(mutex);
    // Only success is cached; a refused root is tried again at the next call. As checked starts
    // empty, an empty root would pass without the first test.
    if (!root.empty() && root == checked)
        return true;
    std::string reason;
    if (!Sandbox::makePrivateFolder(root, &reason)) {
        if (root != reported)
            Log::error("Sandbox", "the sandbox folder cannot be used: " + reason);
        reported = root;
        return failWith(why, reason);
    }
    checked = root;
    return true;
}

fs::path canonicalRoot()
{
    fs::path root = Sandbox::root();
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(root, error);
    if (error)
        canonical = fs::absolute(root, error).lexically_normal();
    // "/a/b/" and "/a/b" are the same root; the trailing separator would be an empty last element.
    return canonical.has_filename() ? canonical : canonical.parent_path();
}

// Compares whole path elements, so /a/bc is not within /a/b: they differ at b, before the root's
// end. The root counts as within itself.
bool isWithin(const fs::path& path, const fs::path& root)
{
    auto rootEnd = std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first;
    return rootEnd == root.end();
}

// Returns the path even when the root is refused or creation fails, so a returned path does not
// prove that the folder exists.
fs::path folder(const fs::path& relative)
{
    const fs::path root = Sandbox::root();
    fs::path path = root / relative;
    std::error_code error;
    if (rootIsPrivate(root, nullptr))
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

bool Sandbox::makePrivateFolder(const fs::path& path, std::string* why)
{
    if (path.empty())
        return failWith(why, "no folder is named");
    std::error_code error;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), error);
    // An error from making the parents is not read, as mkdir then fails and supplies the reason.
    // EEXIST goes on to the checks below, which judge what is already there.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return failWith(why, path.string() + " cannot be made: " + std::strerror(errno));
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return failWith(why, path.string() + " cannot be read: " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return failWith(why, path.string() + " is no folder");
    if (info.st_uid != ::geteuid())
        return failWith(why, path.string() + " belongs to another user");
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return failWith(why, path.string() + " cannot be made private: " + std::strerror(errno));
    return true;
}

bool Sandbox::checkRoot(std::string* why)
{
    return rootIsPrivate(root(), why);
}

fs::path Sandbox::documents() { return folder("Documents"); }
fs::path Sandbox::library() { return folder("Library"); }
fs::path Sandbox::caches() { return folder(fs::path("Library") / "Caches"); }
fs::path Sandbox::temporary() { return folder("tmp"); }

std::optional<fs::path> Sandbox::resolve(const fs::path& path)
{
    if (path.empty() || !checkRoot())
        return std::nullopt;
    fs::path root = canonicalRoot();
    fs::path absolute = path.is_absolute() ? path : root / path;
    std::error_code error;
    // weakly_canonical accepts a missing tail, so a file yet to be created resolves too. With root
    // /r, Documents/../a gives /r/a, while ../x gives /x and is refused.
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
    // create_directories returns false for a folder that already exists, so error and the folder's
    // presence decide instead.
    return !error && fs::is_directory(*resolved, error);
}

std::vector<std::string> Sandbox::contentsOfDirectory(const fs::path& path)
{
    std::vector<std::string> names;
    auto resolved = resolve(path);
    std::error_code error;
    if (!resolved)
        return names;
    // These overloads do not throw; a failure part way ends the loop, and the names gathered so
    // far are returned.
    for (fs::directory_iterator it(*resolved, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Sandbox::removeItem(const fs::path& path)
{
    auto resolved = resolve(path);
    // The path "." resolves to the root, which isWithin() accepts, so it is turned away here.
    if (!resolved || *resolved == canonicalRoot())
        return false;
    std::error_code error;
    // remove_all returns 0 for a missing item, which gives false. On failure it returns the
    // largest uintmax_t, which is above 0, so error must be tested as well.
    return fs::remove_all(*resolved, error) > 0 && !error;
}

}
