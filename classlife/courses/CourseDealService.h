// CourseDealService: the older course screens' multipart requests: a new course (3018) and a
// changed one (3019). The parameters travel as the "msg" part, the pictures as image parts.
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Image;

class CourseDealService : public BaseService {
public:
    static constexpr RequestTagValue publishTag = 3018;
    static constexpr RequestTagValue modifyTag = 3019;

    using Files = std::vector<std::shared_ptr<const Image>>;

    using BaseService::BaseService;

    void publishCourse(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const Json& senderId, const std::string& sendTitle, const std::string& content, const Json& contentType, const Files& files);
    void modifyCourse(const std::string& imei, const Json& userId, const Json& userType, const Json& courseId, const std::string& sendTitle,
        const std::string& content, const Json& contentType, const Files& files);
};

}
