/*
 * Sends the requests behind a notice's detail. Loading the notice, loading its comments and
 * changing a comment's visibility are GETs whose values are turned into text for the query; a new
 * comment is a POST with a JSON body, where the values keep their JSON types. Each request goes
 * out with a tag, by which the delegate can tell the answers apart.
 */
#include "notices/notice/GetNoticeDetailService.h"

#include "core/requests/NoticeRequest.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

using R = NoticeRequest;

void GetNoticeDetailService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId, const Json& noticeId)
{
    sendGetHttp(R::actionUrl("notice.do?notice",
                    { { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) }, { "noticeId", R::text(noticeId) },
                        { "classId", R::text(classId) }, { "schoolId", R::text(schoolId) } }),
        noticeTag);
}

// The page number is passed on unchanged; the caller does the counting. All pages share one tag,
// so the tag alone does not say which page an answer belongs to.
void GetNoticeDetailService::getCommentList(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId, int page)
{
    sendGetHttp(R::actionUrl("notice.do?commentList",
                    { { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) }, { "noticeId", R::text(noticeId) },
                        { "page", std::to_string(page) } }),
        commentListTag);
}

// The tag only labels the answer and does not alter the body. For a reply the caller must also
// fill the reply fields of the comment, which otherwise go out with their defaults of 0 and an
// empty name.
void GetNoticeDetailService::addComment(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const Comment& comment, RequestTagValue tag)
{
    // The session's user is sent twice, as userId and userType and again as accountId and
    // accountType, so the author is the user making the request.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "noticeId", comment.noticeId }, { "accountId", userId }, { "accountType", userType }, { "accountName", comment.accountName },
        { "accountUrl", comment.accountUrl }, { "content", comment.content }, { "contentType", comment.contentType },
        { "replyType", comment.replyType }, { "replyId", comment.replyId }, { "replyName", comment.replyName },
        { "firstCommentId", comment.firstCommentId } };
    sendPostHttpByBody(Settings::value(SettingKey::baseUrl) + "notice.do?saveComment", tag, body);
}

void GetNoticeDetailService::shareNoticeComment(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId, const Json& commentId, const Json& memberId, const Json& memberType, int isShare)
{
    // The comment's id travels under the plain name "id". The member's id and type are sent beside
    // the session user's, so the two must not be swapped.
    sendGetHttp(R::actionUrl("notice.do?updateShare",
                    { { "imei", imei }, { "userId", R::text(userId) }, { "userType", R::text(userType) }, { "schoolId", R::text(schoolId) },
                        { "classId", R::text(classId) }, { "id", R::text(commentId) }, { "isShare", std::to_string(isShare) },
                        { "memberId", R::text(memberId) }, { "memberType", R::text(memberType) } }),
        shareTag);
}

}
