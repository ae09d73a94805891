// SavedUserList: the shared reader of the saved-account file for screens that change a saved
// account's picture. It reads the file when first asked and keeps the list; each change it writes
// is made on the file as it is at that moment, so an account saved since the first read is kept.
//
//     SavedUserList::sharedUserList().resetAccountLogo("13800000001", newLogoUrl);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

class SavedUserList {
public:
    static SavedUserList& sharedUserList();
    SavedUserList(const SavedUserList&) = delete;
    SavedUserList& operator=(const SavedUserList&) = delete;

    // The saved accounts (an empty array when there is no file).
    const Json& userListArray();
    // Gives the first entry of `account` the picture address `logoUrl` and writes the file; an
    // account that is not saved writes nothing.
    void resetAccountLogo(const std::string& account, const std::string& logoUrl);
    // The file was written by the login completion: the kept list follows it on the next read.
    void fileDidChange() { m_loaded = false; }
    // Forgets the kept list (tests).
    void reset() { m_loaded = false; m_list = Json::array(); }

private:
    SavedUserList() = default;
    void load();

    Json m_list = Json::array();
    bool m_loaded { false };
};

}
