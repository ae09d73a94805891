/*
 * Each method packs the caller's values and the notice's fields into one JSON body and passes it,
 * with the pictures, to sendPostImage under its own tag. Nothing is checked or stored here, so the
 * form has to validate first, and its delegate tells the replies apart by the tag.
 */
#include "notices/older/NoticeDealService.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

void NoticeDealService::publishNotice(const std::string& imei, const Json& userId, const Json& userType, const std::string& sender,
    const Json& senderId, const Json& userClassId, const Json& schoolId, const Notice& notice, const std::string& source,
    const std::vector<std::shared_ptr<const Image>>& files)
{
    // userClassId and classId are different things: the release form passes the signed-in user's
    // own class as the first and the chosen receivers' ids as the second.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "sender", sender }, { "senderId", senderId },
        { "isMember", notice.isMember }, { "isTeacher", notice.isTeacher }, { "classId", notice.classId }, { "userClassId", userClassId },
        { "schoolId", schoolId }, { "title", notice.title }, { "content", notice.content }, { "contentType", notice.contentType },
        { "source", source } };
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "notice.do?save", publishTag, body);
}

void NoticeDealService::modifyNotice(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId,
    const Notice& notice, const std::vector<std::shared_ptr<const Image>>& files)
{
    // The notice is named by noticeId; sender, school and source are left out, so a change carries
    // no new values for them.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "noticeId", noticeId },
        { "isMember", notice.isMember }, { "isTeacher", notice.isTeacher }, { "classId", notice.classId }, { "title", notice.title },
        { "content", notice.content }, { "contentType", notice.contentType } };
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "notice.do?updateNotice", modifyTag, body);
}

}
