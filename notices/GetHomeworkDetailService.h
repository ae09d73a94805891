// GetHomeworkDetailService: the older homework requests of the homework detail screens: one
// homework (3001), a page of its answers (3002), an answer's recommendation (3003), a praise
// (3026) and a comment (3034). It formats the address or body and sends; the delegate gets the
// answer with the tag.
//
//     auto service = std::make_shared<GetHomeworkDetailService>(screen);
//     service->getService(imei, user->userId, user->userType, homeworkId, user->classId, user->schoolId, user->babyId, 1);
#pragma once

#include "core/network/BaseService.h"

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class GetHomeworkDetailService : public BaseService {
public:
    static constexpr RequestTagValue oneHomeworkTag = 3001;
    static constexpr RequestTagValue detailTag = 3002;
    static constexpr RequestTagValue shareTag = 3003;
    static constexpr RequestTagValue praiseTag = 3026;
    static constexpr RequestTagValue commentTag = 3034;

    // What a comment carries besides the session's values.
    struct Comment {
        Json feedbackId = 0;
        std::string accountName;
        std::string accountUrl;
        std::string content;
        int contentType { 3 };
        Json replyType = 0;
        Json replyId = 0;
        std::string replyName;
    };

    // The ledger's actions of an answer's praise and recommendation and of a comment on the
    // homework's answers, and their keys: the same from every screen of the homework.
    static constexpr const char* praiseAction = "homeworkPraise";
    static constexpr const char* shareAction = "homeworkShare";
    static constexpr const char* commentAction = "homeworkComment";
    static std::string praiseKey(const Json& feedbackId);
    static std::string shareKey(const Json& feedbackId);
    static std::string commentKey(const Json& homeworkId);
    // Sends one change through the ledger of sends under `key`, with a service of its own whose
    // answer carries `context` back to `screen` (held weakly); false while that send is out.
    static bool sendThroughLedger(const std::string& key, std::weak_ptr<BaseServiceDelegate> screen, Json context,
        const std::function<void(GetHomeworkDetailService&)>& send);

    using BaseService::BaseService;

    // GET "homework.do?oneHomework".
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& homeworkId, const Json& classId,
        const Json& schoolId);
    // GET "homework.do?detail": page `page` of the answers.
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& homeworkId, const Json& classId,
        const Json& schoolId, const Json& babyId, int page);
    // GET "homework.do?updateShare"; `feedbackId` names the answer.
    void updateShare(const std::string& imei, const Json& userId, const Json& userType, const Json& feedbackId, const Json& classId,
        const Json& schoolId, int isShare);
    // POST "homework.do?savePraise" with a JSON body.
    void praiseHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const Json& feedbackId);
    // POST "homework.do?saveComment" with a JSON body.
    void addComment(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId,
        const Comment& comment);
};

}
