/*
 * Puts the fields of a new or changed course into one Json object and sends it with the pictures
 * through sendPostImage, under the tag that tells the two kinds of request apart.
 */
#include "classlife/courses/CourseDealService.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

void CourseDealService::publishCourse(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const Json& senderId, const std::string& sendTitle, const std::string& content, const Json& contentType,
    const Files& files)
{
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "senderId", senderId }, { "sendTitle", sendTitle }, { "content", content }, { "contentType", contentType } };
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "course.do?save", publishTag, body);
}

void CourseDealService::modifyCourse(const std::string& imei, const Json& userId, const Json& userType, const Json& courseId,
    const std::string& sendTitle, const std::string& content, const Json& contentType, const Files& files)
{
    // isDelete follows from the files alone: no picture gives 0, one or more give 1. A change of
    // text without a picture therefore carries 0, and one with two pictures carries 1.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "sendTitle", sendTitle }, { "content", content },
        { "contentType", contentType }, { "courseId", courseId }, { "isDelete", files.empty() ? 0 : 1 } };
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "course.do?update", modifyTag, body);
}

}
