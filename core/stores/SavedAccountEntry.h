// SavedAccountEntry: one saved account of the file "/MemberInfo.plist" in the documents folder (a
// property-list array, newest first, written whole), and the reading and writing of that file.
// The passwords are never in the file; SavedPasswordStore keeps them.
//
//     Json list = SavedAccountEntry::readList().value_or(Json::array());
//     list.push_back(SavedAccountEntry::fromSession(1, now));
//     SavedAccountEntry::writeList(list);
#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vorlo {

class UserInfo;

class SavedAccountEntry {
public:
    SavedAccountEntry() = delete;

    static std::filesystem::path filePath();
    // The saved list, or none when the file is absent, unreadable or not an array.
    static std::optional<Json> readList();
    static bool writeList(const Json& list);

    // The entry of the signed-in user of `user`, saved by a login of `loginType` at `timeStamp`.
    static Json fromSession(const UserInfo& user, int loginType, std::int64_t timeStamp);
    // Whether `entry` is the account `account` or the user `userId`.
    static bool matches(const Json& entry, const std::string& account, long long userId);
    // The index of the first entry that `matches`, or none.
    static std::optional<std::size_t> find(const Json& list, const std::string& account, long long userId);
    // Newest first, the time stamps compared as numbers.
    static void sortNewestFirst(Json& list);
};

}
