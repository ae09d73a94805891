// CourseModel: one course of a course list page, read from one object of the answer's "resultInfo"
// list. Values stay as the server sent them, as text (a number as its digits); readers take counts
// and ids by their integer value. `thumbnailUrl` tells an absent key (the list then shows `url`)
// from an empty text (no pictures).
//
//     CourseModel course = CourseModel::initWithDictionary(object);
//     long long id = json::integerValue(course.courseId);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vorlo {

struct CourseModel {
    static CourseModel initWithDictionary(const Json& object);

    // As sent (a number stays a number), since it is sent back as it came.
    Json courseId;
    std::string sendTitle;
    std::string content;
    std::string contentType;
    std::string senderId;
    std::string nickname;
    std::string logoUrl;
    std::string level;
    std::string schoolId;
    std::string sendTime;
    std::string formatTime;
    std::string browseNum;
    std::string visitorNum;
    std::string photoType;
    std::string url;
    std::optional<std::string> thumbnailUrl;
    std::string videoLogoUrl;
};

}
