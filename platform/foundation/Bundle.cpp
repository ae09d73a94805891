/*
 * Finds resources by plain name in one folder and reads property lists and localized texts from
 * them. Every lookup goes through pathForResource, which checks the name before it touches the
 * disk. Property lists are read again on each call, while strings tables stay in a map shared by
 * all threads.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/PropertyList.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <mutex>
#include "vorlo/SourceDir.h"

namespace vorlo {

namespace {

// A zero byte is refused because it would cut the name short in a system call.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// Strings tables are read once per file for the whole run.
const Json& stringsTable(const std::filesystem::path& file)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, Json> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(file);
    if (it == tables.end()) {
        auto table = PropertyList::read(file);
        // An unreadable table is stored as an empty object, so it is not tried again. Map nodes do
        // not move and entries are never changed or erased, so the returned reference holds after
        // the lock is gone.
        it = tables.emplace(file, table && table->is_object() ? std::move(*table) : Json::object()).first;
    }
    return it->second;
}

}

std::filesystem::path Bundle::resourceDirectory()
{
    // Read on each call; a variable set to nothing counts as unset.
    if (const char* folder = std::getenv("VORLO_RESOURCES"); folder && *folder)
        return folder;
    return std::filesystem::path(VORLO_SOURCE_DIR) / "resources";
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type)
{
    std::string fileName(name);
    if (!type.empty())
        fileName.append(".").append(type);
    // Both are checked: an empty name with type "plist" would pass as ".plist", and a "/" in the
    // type shows only in the joined name.
    if (!isPlainName(name) || !isPlainName(fileName))
        return std::nullopt;
    std::filesystem::path path = resourceDirectory() / fileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

std::optional<Json> Bundle::plist(std::string_view fileName)
{
    auto path = pathForResource(fileName, "");
    return path ? PropertyList::read(*path) : std::nullopt;
}

std::string Bundle::localizedString(std::string_view key, std::string_view defaultValue, std::string_view table)
{
    auto path = pathForResource(table, "strings");
    if (!path)
        return std::string(defaultValue);
    const Json& texts = stringsTable(*path);
    auto it = texts.find(key);
    if (it == texts.end() || !it->is_string())
        return std::string(defaultValue);
    return it->get<std::string>();
}

}
