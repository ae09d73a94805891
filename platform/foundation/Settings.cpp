/*
 * Looks up configuration texts, first in the process environment and then in a JSON resource that
 * is parsed once and kept. The parsed object is shared by all callers and guarded by one mutex.
 * Dropping it makes the next lookup that misses the environment read the file again.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace vorlo {

namespace {

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<Json>& loadedSettings()
{
    static std::optional<Json> settings;
    return settings;
}

Json readSettingsFile()
{
    auto path = Bundle::pathForResource("settings", "json");
    auto text = path ? AtomicFile::read(*path) : std::nullopt;
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // takes the same path as a missing file.
    Json settings = text ? Json::parse(*text, nullptr, false) : Json();
    if (!settings.is_object()) {
        Log::warning("Settings", "no readable settings.json in the resources");
        return Json::object();
    }
    return settings;
}

}

std::string Settings::value(std::string_view key)
{
    std::string variable = environmentName(key);
    // A variable that is set but empty still wins over the file.
    if (const char* fromEnvironment = std::getenv(variable.c_str()))
        return fromEnvironment;
    // Held through the lookup so that reload() cannot drop the object while it is being read.
    std::lock_guard lock(settingsMutex());
    auto& settings = loadedSettings();
    if (!settings)
        settings = readSettingsFile();
    const Json& value = json::member(*settings, key);
    return json::isNull(value) ? std::string() : json::description(value);
}

std::string Settings::environmentName(std::string_view key)
{
    std::string name = "VORLO_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        // Only a capital after a non-capital starts a new word, so a run stays together: "appID"
        // gives VORLO_APP_ID.
        if (std::isupper(c) && i > 0 && !std::isupper(static_cast<unsigned char>(key[i - 1])))
            name.push_back('_');
        name.push_back(static_cast<char>(std::toupper(c)));
    }
    return name;
}

void Settings::reload()
{
    std::lock_guard lock(settingsMutex());
    loadedSettings().reset();
}

std::size_t Settings::byteCount(std::string_view key, std::size_t fallback)
{
    std::string text = value(key);
    std::size_t bytes = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    // The whole text must be digits: "10MB", "-1", "0", an empty text and an overflowing number
    // all give the fallback.
    return error == std::errc() && end == text.data() + text.size() && bytes > 0 ? bytes : fallback;
}

}
