// UserDefaults: the app's small key-value store, one property list in the sandbox
// (Library/Preferences/vorlo.plist). An absent key is distinct from a stored 0: objectForKey gives
// none for it. Values live in memory; synchronize writes the file atomically, and the destructor
// writes what synchronize has not yet.
//
//     auto& defaults = UserDefaults::standard();
//     defaults.setBool(false, "NeedAutoLogin");
//     defaults.synchronize();
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

class UserDefaults {
public:
    using Data = std::vector<std::uint8_t>;

    // The instance on the current sandbox root, loaded on first use.
    static UserDefaults& standard();
    // Drops the standard instance without writing it, so that the next standard() loads from the
    // sandbox root in force then (tests switch roots).
    static void resetStandard();
    static std::filesystem::path standardPath();

    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    std::optional<Json> objectForKey(std::string_view key) const;
    // Absent keys read as false, 0 and none; texts are read with the platform's number parsing.
    bool boolForKey(std::string_view key) const;
    long long integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // A text, or the "%@" text of a number; none for an absent key or another kind of value.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;
    std::optional<Json> arrayForKey(std::string_view key) const;
    std::optional<Json> dictionaryForKey(std::string_view key) const;

    // A null value removes the key, as storing nothing does on the platform.
    void setObject(const Json& value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setInteger(long long value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void setString(std::string_view value, std::string_view key);
    void setData(const Data& value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes the values when they changed; false when the file could not be written.
    bool synchronize();

private:
    // Writes the values when they changed; the caller holds m_mutex.
    bool save();
    std::optional<Json> valueIf(std::string_view key, bool (Json::*test)() const noexcept) const;

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    Json m_values = Json::object();
    bool m_dirty { false };
};

}
