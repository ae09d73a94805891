/*
 * Passwords go in and out as raw bytes under one service name, with the account string as the key
 * that tells the items apart.
 */
#include "account/login/SavedPasswordStore.h"

#include "platform/foundation/Keychain.h"

#include <vector>

namespace vorlo {

bool SavedPasswordStore::store(const std::string& account, const std::string& password)
{
    std::vector<std::uint8_t> data(password.begin(), password.end());
    // The lookup picks between update and add, so storing twice for one account changes its item
    // in place.
    if (Keychain::find(service, account))
        return Keychain::update(service, account, data);
    return Keychain::add({ .service = service, .account = account, .description = "saved account password", .data = data });
}

std::optional<std::string> SavedPasswordStore::read(const std::string& account)
{
    auto item = Keychain::find(service, account);
    if (!item)
        return std::nullopt;
    return std::string(item->data.begin(), item->data.end());
}

bool SavedPasswordStore::remove(const std::string& account)
{
    return Keychain::remove(service, account);
}

}
