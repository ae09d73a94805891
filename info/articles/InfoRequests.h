// The requests of the information list and the article page: a page of articles (3113), an
// article (3110), a page of its comments (3111) and a new comment (3112).
//
//     auto list = std::make_shared<GetInfoListService>(screen);
//     list->getService(imei, user->userId, user->userType, "1");
#pragma once

#include "core/network/BaseService.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

class GetInfoListService : public BaseService {
public:
    static constexpr RequestTagValue tag = 3113;
    using BaseService::BaseService;

    // GET "infor.do?window&userId=…&userType=…&imei=…&page=…".
    void getService(const std::string& imei, const Json& userId, const Json& userType, const std::string& page);
};

class GetInfoDetailService : public BaseService {
public:
    static constexpr RequestTagValue tag = 3110;
    using BaseService::BaseService;

    // GET "infor.do?inforDetails&id=…&userId=…&userType=…&imei=…".
    void getService(std::int64_t inforId, const std::string& imei, const Json& userId, const Json& userType);
};

class GetInfoCommentService : public BaseService {
public:
    static constexpr RequestTagValue tag = 3111;
    using BaseService::BaseService;

    // GET "infor.do?list&informationId=…&page=…&userId=…&userType=…&imei=…".
    void getService(std::int64_t inforId, int page, const Json& userId, const Json& userType, const std::string& imei);
};

class AddInfoCommentService : public BaseService {
public:
    static constexpr RequestTagValue tag = 3112;
    using BaseService::BaseService;

    // The comment's values. The reply keys are sent only when given.
    struct Comment {
        std::string imei;
        Json userId;
        Json userType;
        Json accountId;
        std::optional<std::string> accountNick;
        Json accountType;
        std::string accountName;
        std::int64_t informationId { 0 };
        int type { 0 };
        std::optional<std::string> replyNick;
        Json replyId;
        std::optional<std::string> replyName;
        Json replyUserType;
        std::string content;
        std::string logoUrl;
        Json schoolId;
        Json classId;
    };

    // POSTs the comment as JSON to "infor.do?save".
    void getService(const Comment& comment);
    static Json body(const Comment& comment);
};

}
