/*
 * Turns homework calls into HTTP requests: the reads and the share flag go as GET with their
 * values in the address, the praise and the comment as POST with a JSON body. No method here reads
 * an answer; the tag given with the request tells the delegate which one came back.
 * sendThroughLedger wraps a change so that it is not sent again while it is out, under a key from
 * one of the key functions.
 */
#include "notices/GetHomeworkDetailService.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/requests/NoticeRequest.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

using R = NoticeRequest;

// The key holds action and answer, so two answers can be praised at the same time, and a praise
// does not hold up a share of the same answer.
std::string GetHomeworkDetailService::praiseKey(const Json& feedbackId) { return SendLedger::key(praiseAction, feedbackId); }

std::string GetHomeworkDetailService::shareKey(const Json& feedbackId) { return SendLedger::key(shareAction, feedbackId); }

// Keyed by the homework and not by the answer: while one comment is out, a second one under any
// answer of that homework is refused.
std::string GetHomeworkDetailService::commentKey(const Json& homeworkId) { return SendLedger::key(commentAction, homeworkId); }

bool GetHomeworkDetailService::sendThroughLedger(const std::string& key, std::weak_ptr<BaseServiceDelegate> screen, Json context,
    const std::function<void(GetHomeworkDetailService&)>& send)
{
    // The lambda borrows `context` and `send` by reference and moves `context` away, so it has to
    // run before this call returns, and once at most.
    return LedgerSendDelegate::send<GetHomeworkDetailService>(key, std::move(screen), [&](GetHomeworkDetailService& service) {
        // Set before the request goes out, so that the context is in place when the answer comes.
        service.setParam(std::move(context));
        send(service);
    });
}

void GetHomeworkDetailService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& homeworkId,
    const Json& classId, const Json& schoolId)
{
    // Address parameters are strings, hence R::text around the ids; the POST bodies below keep
    // them as JSON values.
    sendGetHttp(R::actionUrl("homework.do?oneHomework",
                    { { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) },
                        { "homeworkId", R::text(homeworkId) }, { "classId", R::text(classId) }, { "schoolId", R::text(schoolId) } }),
        oneHomeworkTag);
}

void GetHomeworkDetailService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& homeworkId,
    const Json& classId, const Json& schoolId, const Json& babyId, int page)
{
    // Differs from the shorter overload by the page and the child, and has its own tag, so the
    // delegate can tell a page of answers from the homework itself.
    sendGetHttp(R::actionUrl("homework.do?detail",
                    { { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) },
                        { "homeworkId", R::text(homeworkId) }, { "classId", R::text(classId) }, { "schoolId", R::text(schoolId) },
                        { "page", std::to_string(page) }, { "babyId", R::text(babyId) } }),
        detailTag);
}

void GetHomeworkDetailService::updateShare(const std::string& imei, const Json& userId, const Json& userType, const Json& feedbackId,
    const Json& classId, const Json& schoolId, int isShare)
{
    sendGetHttp(R::actionUrl("homework.do?updateShare",
                    { { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) },
                        { "feedbackId", R::text(feedbackId) }, { "classId", R::text(classId) }, { "schoolId", R::text(schoolId) },
                        { "isShare", std::to_string(isShare) } }),
        shareTag);
}

void GetHomeworkDetailService::praiseHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const Json& feedbackId)
{
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "feedbackId", feedbackId } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "homework.do?savePraise", praiseTag, body);
}

void GetHomeworkDetailService::addComment(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId, const Comment& comment)
{
    // The commenter is the sender, so userId and userType go out a second time as accountId and
    // accountType. A Comment left at its defaults sends replyType and replyId 0, an empty
    // replyName and contentType 3.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "feedbackId", comment.feedbackId },
        { "classId", classId }, { "schoolId", schoolId }, { "accountId", userId }, { "accountName", comment.accountName },
        { "accountType", userType }, { "replyType", comment.replyType }, { "replyName", comment.replyName },
        { "replyId", comment.replyId }, { "content", comment.content }, { "contentType", comment.contentType },
        { "accountUrl", comment.accountUrl } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "homework.do?saveComment", commentTag, body);
}

}
