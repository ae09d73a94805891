// HomeworkDealService: the older homework screens' multipart requests: a new homework (3015), a
// changed one (3016), a child's answer (3017) and a changed answer (3031). The parameters travel as
// the JSON part, the pictures as image parts; the answers go to the delegate.
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Image;

class HomeworkDealService : public BaseService {
public:
    static constexpr RequestTagValue publishTag = 3015;
    static constexpr RequestTagValue modifyTag = 3016;
    static constexpr RequestTagValue submitTag = 3017;
    static constexpr RequestTagValue modifyFeedbackTag = 3031;

    using Files = std::vector<std::shared_ptr<const Image>>;

    using BaseService::BaseService;

    void publishHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const std::string& title, const std::string& content, const Json& publishId, const std::string& teacherName,
        const std::string& teacherLogo, const Json& contentType, const Files& files);
    void modifyHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const Json& homeworkId, const std::string& teacherName, const std::string& title, const std::string& content,
        const Json& contentType, const Files& files);
    void submitHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const Json& memberId, const Json& homeworkId, const std::string& title, const std::string& content, const std::string& babyLogo,
        const std::string& babyName, const Json& contentType, const Files& files);
    void modifyHomeworkFeedback(const std::string& imei, const Json& userId, const Json& userType, const Json& homeworkId,
        const std::string& content, const Json& feedbackType, const Files& files);
};

}
