/*
 * Keeps the items as an array of dictionaries in one property list, with no copy in memory between
 * calls. A lookup locks the mutex, loads the whole list and searches it; a change then saves the
 * whole list again. load and save take no lock themselves, so a public method must hold it from
 * its load to its save, or two changes could overwrite each other.
 */
#include "platform/foundation/Keychain.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

namespace vorlo {

namespace {

// Not recursive: a public method that called another one while holding it would deadlock.
std::mutex& keychainMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string textOf(const Json& entry, std::string_view key)
{
    const Json& value = json::member(entry, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// A field of the wrong kind reads as empty text or no bytes; the rest of the item is kept.
KeychainItem itemOf(const Json& entry)
{
    KeychainItem item { textOf(entry, "service"), textOf(entry, "account"), textOf(entry, "description"), {} };
    const Json& data = json::member(entry, "data");
    if (data.is_binary())
        item.data.assign(data.get_binary().begin(), data.get_binary().end());
    return item;
}

Json entryOf(const KeychainItem& item)
{
    // The keys must match those itemOf reads. The bytes go in as a binary value because itemOf
    // ignores data of any other kind.
    return Json {
        { "service", item.service },
        { "account", item.account },
        { "description", item.description },
        { "data", Json::binary(std::vector<std::uint8_t>(item.data)) },
    };
}

std::vector<KeychainItem> load()
{
    std::vector<KeychainItem> items;
    auto root = PropertyList::read(Keychain::path());
    if (root && root->is_array())
        for (const Json& entry : *root)
            items.push_back(itemOf(entry));
    return items;
}

bool save(const std::vector<KeychainItem>& items)
{
    Json root = Json::array();
    for (const auto& item : items)
        root.push_back(entryOf(item));
    auto xml = PropertyList::toXml(root);
    std::filesystem::path file = Keychain::path();
    std::string why;
    if (!Sandbox::makePrivateFolder(file.parent_path(), &why)) {
        Log::error("Keychain", "the keychain folder cannot be used: " + why);
        return false;
    }
    // When toXml gives nothing the write is skipped, so the file keeps its earlier content and the
    // caller gets false.
    return xml && AtomicFile::write(file, *xml, 0600);
}

// The predicate holds views, not copies, so the caller's text must outlive it.
auto matching(std::string_view service, std::string_view account)
{
    return [service, account](const KeychainItem& item) { return item.service == service && item.account == account; };
}

}

std::filesystem::path Keychain::path()
{
    return Sandbox::library() / "Keychain" / "keychain.plist";
}

bool Keychain::add(const KeychainItem& item)
{
    std::lock_guard lock(keychainMutex());
    auto items = load();
    // Keeps the service and account pair unique among items added here, so find and update can
    // stop at the first match.
    if (std::any_of(items.begin(), items.end(), matching(item.service, item.account)))
        return false;
    items.push_back(item);
    return save(items);
}

std::optional<KeychainItem> Keychain::find(std::string_view service, std::string_view account)
{
    std::lock_guard lock(keychainMutex());
    auto items = load();
    auto it = std::find_if(items.begin(), items.end(), matching(service, account));
    return it == items.end() ? std::nullopt : std::optional(*it);
}

std::optional<KeychainItem> Keychain::findByDescription(std::string_view description)
{
    std::lock_guard lock(keychainMutex());
    auto items = load();
    auto it = std::find_if(items.begin(), items.end(), [description](const KeychainItem& item) { return item.description == description; });
    return it == items.end() ? std::nullopt : std::optional(*it);
}

bool Keychain::update(std::string_view service, std::string_view account, const std::vector<std::uint8_t>& data)
{
    std::lock_guard lock(keychainMutex());
    auto items = load();
    auto it = std::find_if(items.begin(), items.end(), matching(service, account));
    if (it == items.end())
        return false;
    it->data = data;
    return save(items);
}

bool Keychain::remove(std::string_view service, std::string_view account)
{
    std::lock_guard lock(keychainMutex());
    auto items = load();
    // remove_if returns the end when nothing matched; a miss then returns false without rewriting
    // the file.
    auto it = std::remove_if(items.begin(), items.end(), matching(service, account));
    if (it == items.end())
        return false;
    items.erase(it, items.end());
    return save(items);
}

}
