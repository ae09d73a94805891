/*
 * Turns a course detail object into a flat record by looking up each field under its own name,
 * with no conversion to numbers or dates.
 */
#include "classlife/courses/CourseDetailModel.h"

#include "classlife/ClasslifeRecord.h"

namespace vorlo {

CourseDetailModel CourseDetailModel::initWithDictionary(const Json& object)
{
    auto t = [&](std::string_view key) { return ClasslifeRecord::text(object, key); };
    CourseDetailModel m;
    m.browseNum = t("browseNum");
    m.content = t("content");
    m.formatTime = t("formatTime");
    m.logoUrls = t("logoUrls");
    m.sendTime = t("sendTime");
    m.title = t("title");
    m.visitorNum = t("visitorNum");
    m.photoType = t("photoType");
    m.url = t("url");
    m.classId = t("classId");
    m.shoolId = t("shoolId");
    m.nickname = t("nickname");
    m.senderId = t("senderId");
    m.notReadAmount = t("notReadAmount");
    m.readAmount = t("readAmount");
    m.videoLogoUrl = t("videoLogoUrl");
    m.commentNum = t("commentNum");
    m.level = t("level");
    // Goes through the optional reader, since a plain string has no state left for a missing key.
    m.thumbnailUrl = ClasslifeRecord::optionalText(object, "thumbnailUrl");
    return m;
}

}
