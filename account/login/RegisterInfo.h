// RegisterInfo: the registration under way, handed from screen to screen: a social account (its
// platform user id, name and picture) or, after a phone number was unbound, that number.
#pragma once

#include <string>

namespace vorlo {

struct RegisterInfo {
    // registerType: 0 QQ, 1 WeChat, 2 Sina Weibo, 3 phone registration after unbinding.
    static constexpr int phoneAfterUnbind = 3;

    std::string account;
    std::string nickName;
    std::string phoneNumber;
    std::string logoUrl;
    std::string password;
    int registerType { 0 };
};

}
