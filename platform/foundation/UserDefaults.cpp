/*
 * Keeps the values as one JSON object in memory, read from a property list once at construction;
 * later reads never touch the disk. The typed getters end in objectForKey, which copies a value
 * out under m_mutex, and the typed setters end in setObject, so null checks, locking and the dirty
 * mark sit in one place. save writes only while m_dirty is set, and runs from synchronize and the
 * destructor. The shared instance has its own mutex, taken before m_mutex where both are needed.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace vorlo {

namespace {

std::mutex& standardMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call with standardMutex held. Taking that lock first also builds the mutex first, so at exit it
// outlives the instance.
std::unique_ptr<UserDefaults>& standardInstance()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

// A property list cannot hold a null anywhere; such a value is refused when it is stored, so that
// one bad value never keeps the whole file from being written.
bool holdsNull(const Json& value)
{
    if (value.is_null() || value.is_discarded())
        return true;
    if (!value.is_structured())
        return false;
    // Iterating an object visits its values, so a null nested as in {"a": [1, null]} is found too.
    for (const Json& element : value)
        if (holdsNull(element))
            return true;
    return false;
}

}

UserDefaults& UserDefaults::standard()
{
    // Held while the file loads, so two threads cannot each build an instance.
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (!instance)
        instance = std::make_unique<UserDefaults>(standardPath());
    return *instance;
}

void UserDefaults::resetStandard()
{
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (instance) {
        // Clearing the mark makes the destructor's save a no-op. The inner scope must end before
        // the reset, because the destructor locks this same mutex. References from an earlier
        // standard() dangle afterwards.
        std::lock_guard valuesLock(instance->m_mutex);
        instance->m_dirty = false;
    }
    instance.reset();
}

std::filesystem::path UserDefaults::standardPath()
{
    return Sandbox::library() / "Preferences" / "vorlo.plist";
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file))
{
    // If nothing is read, or the root is not an object, m_values stays an empty object and m_dirty
    // stays false, so the file is left alone until a value changes.
    if (auto values = PropertyList::read(m_file); values && values->is_object())
        m_values = std::move(*values);
}

UserDefaults::~UserDefaults()
{
    // Silent: at exit the log may already be gone.
    std::lock_guard lock(m_mutex);
    save();
}

std::optional<Json> UserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    auto value = objectForKey(key);
    return value && json::boolValue(*value);
}

long long UserDefaults::integerForKey(std::string_view key) const
{
    auto value = objectForKey(key);
    return value ? json::integerValue(*value) : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    auto value = objectForKey(key);
    return value ? json::doubleValue(*value) : 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    auto value = objectForKey(key);
    // A stored boolean is neither string nor number to the JSON library, so it gives none here.
    if (!value || !(value->is_string() || value->is_number()))
        return std::nullopt;
    return json::description(*value);
}

std::optional<UserDefaults::Data> UserDefaults::dataForKey(std::string_view key) const
{
    auto value = valueIf(key, &Json::is_binary);
    if (!value)
        return std::nullopt;
    const auto& bytes = value->get_binary();
    return Data(bytes.begin(), bytes.end());
}

std::optional<Json> UserDefaults::arrayForKey(std::string_view key) const
{
    return valueIf(key, &Json::is_array);
}

std::optional<Json> UserDefaults::dictionaryForKey(std::string_view key) const
{
    auto value = valueIf(key, &Json::is_object);
    // A date is also held as a JSON object, so is_object alone would hand it out as a dictionary.
    if (value && PropertyList::isDate(*value))
        return std::nullopt;
    return value;
}

std::optional<Json> UserDefaults::valueIf(std::string_view key, bool (Json::*test)() const noexcept) const
{
    auto value = objectForKey(key);
    if (!value || !((*value).*test)())
        return std::nullopt;
    return value;
}

void UserDefaults::setObject(const Json& value, std::string_view key)
{
    // Must come before the lock: removeObjectForKey takes m_mutex itself, and a std::mutex cannot
    // be locked twice by one thread.
    if (value.is_null() || value.is_discarded()) {
        removeObjectForKey(key);
        return;
    }
    // A refused value leaves whatever the key held before.
    if (holdsNull(value)) {
        Log::warning("UserDefaults", "refused a value holding a null");
        return;
    }
    std::lock_guard lock(m_mutex);
    m_values[std::string(key)] = value;
    m_dirty = true;
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(Json(value), key); }
void UserDefaults::setInteger(long long value, std::string_view key) { setObject(Json(value), key); }
void UserDefaults::setDouble(double value, std::string_view key) { setObject(Json(value), key); }
void UserDefaults::setString(std::string_view value, std::string_view key) { setObject(Json(std::string(value)), key); }
void UserDefaults::setData(const Data& value, std::string_view key) { setObject(Json::binary(Data(value)), key); }

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // Removing an absent key does not set the dirty mark, so it causes no write.
    if (it == m_values.end())
        return;
    m_values.erase(it);
    m_dirty = true;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    if (save())
        return true;
    Log::warning("UserDefaults", "could not write the defaults file");
    return false;
}

bool UserDefaults::save()
{
    if (!m_dirty)
        return true;
    if (!PropertyList::write(m_values, m_file))
        return false;
    // Cleared only after a successful write, so a later synchronize or the destructor tries again
    // after a failure.
    m_dirty = false;
    return true;
}

}
