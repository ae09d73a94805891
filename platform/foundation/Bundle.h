// Bundle: the resources the app ships, by name, from one folder: $VORLO_RESOURCES, else the source
// tree's resources/. Strings tables are XML property lists named "<table>.strings" holding one
// dictionary of texts.
//
//     auto permissions = Bundle::plist("permission.plist");
//     std::string text = Bundle::localizedString("kVorloToastStringWXNotInstalled", "");
#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class Bundle {
public:
    static std::filesystem::path resourceDirectory();

    // The path of "<name>.<type>" (or of `name` alone when `type` is empty) when that file exists.
    // A name that is not a plain file name ("/", "..") finds nothing.
    static std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type);
    // The property list with that file name ("permission.plist"); none when missing or corrupt.
    static std::optional<Json> plist(std::string_view fileName);
    // The text of `key` in the strings table, or `defaultValue` when the table or the key is missing.
    static std::string localizedString(std::string_view key, std::string_view defaultValue, std::string_view table = "VorloLocal");
};

}
