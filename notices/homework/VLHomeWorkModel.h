// VLHomeWorkModel: the homework post of "app/garden/homeworkDetail" as the detail screen and its
// rows read it. The texts hold what the server sent (text or number); readers take their integer
// value where a number is meant.
//
//     VLHomeWorkModel post = VLHomeWorkModel::initWithDictionary(answer["resultInfo"]);
//     bool video = json::integerValue(post.photoType) == 1;
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

class VLHomeWorkModel {
public:
    // Every field whose name is a key of the dictionary takes its value; other keys are ignored.
    static VLHomeWorkModel initWithDictionary(const Json& dictionary);

    // A text field as the header and the rows show it ("" for null or missing).
    static std::string text(const Json& value);

    Json browseNum;
    Json content;
    Json formatTime;
    Json logoUrls;
    Json sendTime;
    Json title;
    Json visitorNum;
    Json contentType;
    Json urls;
    Json photoType;
    Json name;
    Json videoLogoUrl;
    Json senderId;
    Json commentNum;
    Json level;
    Json readAmount;
    Json comment = Json::array();
    Json imageUrlArray = Json::array();
};

}
