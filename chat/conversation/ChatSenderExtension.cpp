/*
 * Gathers two names and two avatar paths into a JSON object, reading the session record afresh on
 * each call. With all four values empty the result is an empty object, not null.
 */
#include "chat/conversation/ChatSenderExtension.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "widgets/text/GetRelationString.h"

#include <nlohmann/json.hpp>

namespace vorlo {

Json chatSenderExtension(const std::string& chaterNickName, const std::string& chaterImageUrl)
{
    auto user = UserInfo::sharedUserInfo();
    bool teacher = json::intValue(user->userType) == 1;
    std::string fromName = teacher ? user->userName : GetRelationString::getRelationString();
    Json ext = Json::object();
    auto put = [&](const char* key, const std::string& value) {
        if (!value.empty())
            ext[key] = value;
    };
    put("fromHeadUrl", user->logoUrl());
    put("fromChatName", fromName);
    put("toHeadUrl", chaterImageUrl);
    put("toChatName", chaterNickName);
    return ext;
}

}
