// GetNoticeDetailService: the requests of the notice detail: the notice (3009), a page of its
// comments (3010), a new comment (3011) or reply (3012), and a comment's visibility (3013).
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class GetNoticeDetailService : public BaseService {
public:
    static constexpr RequestTagValue noticeTag = 3009;
    static constexpr RequestTagValue commentListTag = 3010;
    static constexpr RequestTagValue commentTag = 3011;
    static constexpr RequestTagValue replyTag = 3012;
    static constexpr RequestTagValue shareTag = 3013;

    // What a comment or reply carries besides the session's values.
    struct Comment {
        Json noticeId;
        std::string accountName;
        std::string accountUrl;
        std::string content;
        int contentType { 0 };
        Json replyType = 0;
        Json replyId = 0;
        std::string replyName;
        Json firstCommentId = 0;
    };

    using BaseService::BaseService;

    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId,
        const Json& noticeId);
    void getCommentList(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId, int page);
    // Posts the comment as a JSON body with `tag` (3011 a comment, 3012 a reply).
    void addComment(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const Comment& comment, RequestTagValue tag);
    // `commentId` is the comment's id; `isShare` its new visibility.
    void shareNoticeComment(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId,
        const Json& commentId, const Json& memberId, const Json& memberType, int isShare);
};

}
