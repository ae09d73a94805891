// NoticeDealService: the older publish form's multipart requests: a new notice with its picture
// ("notice.do?save", 3022) and a changed one ("notice.do?updateNotice", 3023).
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

// The publish form fills a Notice, calls one of the two methods and gets the reply through its
// delegate under that method's tag.
class Image;

class NoticeDealService : public BaseService {
public:
    static constexpr RequestTagValue publishTag = 3022;
    static constexpr RequestTagValue modifyTag = 3023;

    // The release form fills this by position, so the field order is part of the contract:
    // classId, title and content are all strings, and swapping them would still compile but send
    // the wrong values.
    struct Notice {
        Json isMember;
        Json isTeacher;
        std::string classId;
        std::string title;
        std::string content;
        int contentType { 1 };
    };

    using BaseService::BaseService;

    void publishNotice(const std::string& imei, const Json& userId, const Json& userType, const std::string& sender, const Json& senderId,
        const Json& userClassId, const Json& schoolId, const Notice& notice, const std::string& source,
        const std::vector<std::shared_ptr<const Image>>& files);
    void modifyNotice(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId, const Notice& notice,
        const std::vector<std::shared_ptr<const Image>>& files);
};

}
