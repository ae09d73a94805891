// Keychain: generic-password items kept in one file of mode 0600 in the sandbox
// (Library/Keychain/keychain.plist, in a folder of mode 0700). An item is found by its service and
// account, or by its description. Nothing here logs an item's data.
//
//     Keychain::add({ .service = "vorlo", .account = "device", .description = "UUID", .data = bytes });
//     auto item = Keychain::findByDescription("UUID");
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

struct KeychainItem {
    std::string service;
    std::string account;
    std::string description;
    std::vector<std::uint8_t> data;
};

class Keychain {
public:
    // Adds the item; false when one with the same service and account exists, or on a write failure.
    static bool add(const KeychainItem& item);
    static std::optional<KeychainItem> find(std::string_view service, std::string_view account);
    // The first item (in the order they were added) with that description.
    static std::optional<KeychainItem> findByDescription(std::string_view description);
    // Replaces the data of an existing item; false when there is none.
    static bool update(std::string_view service, std::string_view account, const std::vector<std::uint8_t>& data);
    static bool remove(std::string_view service, std::string_view account);

    static std::filesystem::path path();
};

}
