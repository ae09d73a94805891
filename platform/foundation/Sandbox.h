// Sandbox: the app's own folders (documents, caches, library, temporary) under one root, and the
// file operations that feature code may use on them. Every path is confined to the root: a relative
// path is taken from the root, and a path that resolves outside it (through "..", or a symbolic
// link) is refused. The root is $VORLO_SANDBOX, else ~/.local/share/vorlo (the account's home folder
// when HOME is not set); tests set their own. The root is private: made 0700, and refused, with an
// error, when it is not the user's own or cannot be closed to others.
//
//     Sandbox::writeFile(Sandbox::documents() / "CommentTime.plist", xml);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class Sandbox {
public:
    static std::filesystem::path root();
    // Replaces the root (an empty path goes back to the default one).
    static void setRoot(const std::filesystem::path& root);

    // Makes the root when it is missing and checks that it is private; false with `why` filled when
    // it is not and cannot be made so, and then no file operation of the sandbox runs.
    static bool checkRoot(std::string* why = nullptr);
    // `path` made a folder of mode 0700 of the user's own: created when missing, an existing one
    // closed to group and others. False with `why` when it is not the user's, is no folder, or
    // cannot be closed.
    static bool makePrivateFolder(const std::filesystem::path& path, std::string* why = nullptr);

    // The standard folders, created when missing.
    static std::filesystem::path documents();  // <root>/Documents
    static std::filesystem::path library();    // <root>/Library
    static std::filesystem::path caches();     // <root>/Library/Caches
    static std::filesystem::path temporary();  // <root>/tmp

    // The absolute, normalised form of `path` with its existing part's links resolved, or none when
    // it lies outside the root.
    static std::optional<std::filesystem::path> resolve(const std::filesystem::path& path);

    // Atomic write (temporary file, fsync, rename); parent folders are created.
    static bool writeFile(const std::filesystem::path& path, std::string_view bytes);
    // Creates the file only when none of that name exists.
    static bool createFile(const std::filesystem::path& path, std::string_view bytes);
    static std::optional<std::string> readFile(const std::filesystem::path& path);
    static std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path);
    static bool fileExists(const std::filesystem::path& path);
    static bool createDirectory(const std::filesystem::path& path);
    // The names in a folder, sorted; empty when it is missing.
    static std::vector<std::string> contentsOfDirectory(const std::filesystem::path& path);
    // Removes a file or a whole folder; the root itself is never removed.
    static bool removeItem(const std::filesystem::path& path);
};

}
