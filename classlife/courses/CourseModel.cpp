/*
 * Reads one course object of a list answer into a CourseModel, field by field under the same key
 * names, without checking that any of them is present.
 */
#include "classlife/courses/CourseModel.h"

#include "classlife/ClasslifeRecord.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

CourseModel CourseModel::initWithDictionary(const Json& object)
{
    auto t = [&](std::string_view key) { return ClasslifeRecord::text(object, key); };
    CourseModel m;
    // Taken as raw Json and not through the text reader, so the id keeps its type when a delete or
    // a change sends it back.
    m.courseId = json::member(object, "courseId");
    m.sendTitle = t("sendTitle");
    m.content = t("content");
    m.contentType = t("contentType");
    m.senderId = t("senderId");
    m.nickname = t("nickname");
    m.logoUrl = t("logoUrl");
    m.level = t("level");
    m.schoolId = t("schoolId");
    m.sendTime = t("sendTime");
    m.formatTime = t("formatTime");
    m.browseNum = t("browseNum");
    m.visitorNum = t("visitorNum");
    m.photoType = t("photoType");
    m.url = t("url");
    m.thumbnailUrl = ClasslifeRecord::optionalText(object, "thumbnailUrl");
    m.videoLogoUrl = t("videoLogoUrl");
    return m;
}

}
