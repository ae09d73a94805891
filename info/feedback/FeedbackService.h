// FeedbackService: the feedback requests: one piece of feedback with at most one picture (3115, a
// multipart post whose "msg" part holds the fields as JSON) and the check for replies since a time
// (3502). Each answer comes back with the tag of its own request.
//
//     auto service = std::make_shared<FeedbackService>(screen);
//     service->getNewFeedBackReplay(imei, user->userId, user->userType, storedTime);
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class FeedbackService : public BaseService {
public:
    static constexpr RequestTagValue saveTag = 3115;
    static constexpr RequestTagValue newReplyTag = 3502;
    using Files = std::vector<std::shared_ptr<const Image>>;
    using BaseService::BaseService;

    // The "msg" fields: "imei", "userId" and "userType" (numbers), "type", "content", "contentType".
    static Json feedbackBody(const std::string& imei, long long userId, long long userType, long long type, const std::string& content,
        int contentType);
    // Multipart POST "infor.do?saveFeedback"; the pictures of `files` as "image" parts.
    void getService(const std::string& imei, long long userId, long long userType, long long type, const std::string& content, int contentType,
        const Files& files);
    // GET "infor/isNewFeedBackReplay?imei=…&userId=…&userType=…&time=…", each value percent-encoded once.
    void getNewFeedBackReplay(const std::string& imei, long long userId, long long userType, const std::string& time);
};

}
