// SavedPasswordStore: the passwords of the saved accounts, one generic-password item per account in
// the keychain. Nothing else keeps them, and nothing here logs them.
//
//     SavedPasswordStore::store("13800000001", password);
//     std::string typed = SavedPasswordStore::read("13800000001").value_or("");
#pragma once

#include <optional>
#include <string>

namespace vorlo {

class SavedPasswordStore {
public:
    SavedPasswordStore() = delete;

    // The keychain service of the items.
    static constexpr const char* service = "vorlo.savedAccount";

    // Stores the password for the account, replacing an earlier one.
    static bool store(const std::string& account, const std::string& password);
    static std::optional<std::string> read(const std::string& account);
    static bool remove(const std::string& account);
};

}
