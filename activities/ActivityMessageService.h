// ActivityMessageService: the user's praise (4225) and comment (4224) messages by page, and their
// unread count since a time (4226: "currentTime" and "unReadNum").
#pragma once

#include "core/network/BaseService.h"

#include <optional>
#include <string>

namespace vorlo {

class ActivityMessageService : public BaseService {
public:
    static constexpr RequestTagValue replyListTag = 4224;
    static constexpr RequestTagValue praiseListTag = 4225;
    static constexpr RequestTagValue unreadCountTag = 4226;
    using BaseService::BaseService;

    void getPraiseList(const Json& currentPage);
    void getReplyList(const Json& currentPage);
    // "lastTime" only when a time is given.
    void getUnreadNewsCount(const std::optional<std::string>& lastTime);
};

}
