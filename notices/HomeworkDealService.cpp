/*
 * Builds the JSON parameters of four homework uploads and hands them with the pictures to
 * sendPostImage, each under its own address and tag. The methods neither check their input nor
 * read an answer. The two that change an existing record also send "isDelete", derived from
 * whether pictures were passed.
 */
#include "notices/HomeworkDealService.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

namespace {

// The setting is read at each call, so a changed base address holds from the next request on. The
// parts are joined as they are, so the base has to bring its own separator.
std::string actionUrl(const char* action) { return Settings::value(SettingKey::baseUrl) + action; }

}

void HomeworkDealService::publishHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const std::string& title, const std::string& content, const Json& publishId, const std::string& teacherName,
    const std::string& teacherLogo, const Json& contentType, const Files& files)
{
    // `contentType` goes out as "publishType" here and in modifyHomework, but as "feedbackType" in
    // submitHomework.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "title", title }, { "content", content }, { "publishType", contentType }, { "publishId", publishId },
        { "teacherName", teacherName }, { "teacherLogo", teacherLogo } };
    sendPostImage(files, actionUrl("homework.do?save"), publishTag, body);
}

void HomeworkDealService::modifyHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const Json& homeworkId, const std::string& teacherName, const std::string& title, const std::string& content,
    const Json& contentType, const Files& files)
{
    // The homework is named by "homeworkId", and unlike a new one it carries no publishId or
    // teacherLogo. "isDelete" is 0 for an empty `files` and 1 for one picture or more.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "title", title }, { "content", content }, { "publishType", contentType }, { "homeworkId", homeworkId },
        { "teacherName", teacherName }, { "isDelete", files.empty() ? 0 : 1 } };
    sendPostImage(files, actionUrl("homework.do?update"), modifyTag, body);
}

void HomeworkDealService::submitHomework(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const Json& memberId, const Json& homeworkId, const std::string& title, const std::string& content,
    const std::string& babyLogo, const std::string& babyName, const Json& contentType, const Files& files)
{
    // "homeworkId" names the homework being answered; the child is described by memberId, babyLogo
    // and babyName.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "memberId", memberId }, { "title", title }, { "content", content }, { "feedbackType", contentType },
        { "homeworkId", homeworkId }, { "babyLogo", babyLogo }, { "babyName", babyName } };
    sendPostImage(files, actionUrl("homework.do?saveFeedback"), submitTag, body);
}

void HomeworkDealService::modifyHomeworkFeedback(const std::string& imei, const Json& userId, const Json& userType,
    const Json& homeworkId, const std::string& content, const Json& feedbackType, const Files& files)
{
    // Here `homeworkId` travels as "id", not as "homeworkId", and no class, school or title goes
    // along. "isDelete" follows the same rule as in modifyHomework.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "content", content },
        { "feedbackType", feedbackType }, { "id", homeworkId }, { "isDelete", files.empty() ? 0 : 1 } };
    sendPostImage(files, actionUrl("homework.do?updateFeedback"), modifyFeedbackTag, body);
}

}
