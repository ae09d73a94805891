/*
 * Copies a server dictionary field by field into a plain record, through two small readers that
 * turn a missing or null key into 0 or empty text. No key is required, so a partial dictionary
 * still gives a usable record.
 */
#include "activities/ActivityMode.h"

#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

namespace vorlo {

ActivityMode ActivityMode::initWithDic(const Json& dictionary)
{
    ActivityMode mode;
    auto number = [&](const char* key) { return json::intValue(dictionary, key); };
    auto text = [&](const char* key) { return json::text(dictionary, key); };
    mode.activityId = number("activityId");
    mode.activityTitle = text("activityTitle");
    mode.activityType = number("activityType");
    mode.activityLabel = text("activityLabel");
    mode.activityPicture = text("activityPicture");
    mode.activityStartTime = text("activityStartTime");
    mode.activityEndTime = text("activityEndTime");
    mode.activityResume = text("activityResume");
    mode.activityDetails = text("activityDetails");
    mode.activityPnumber = number("activityPnumber");
    mode.attentionNum = number("attentionNum");
    mode.floorNum = number("floorNum");
    mode.replyNum = number("replyNum");
    mode.praiseNum = number("praiseNum");
    mode.browseNum = number("browseNum");
    mode.leftTime = number("leftTime");
    mode.isOver = number("isOver");
    // Needs leftTime to be read first. A leftTime of 1 gives 0, while 0, a negative number or a
    // missing key gives 1.
    mode.isOver = mode.leftTime <= 0 ? 1 : 0;
    mode.activityRScore = number("activityRescore");
    mode.hasRight = number("hasRight");
    return mode;
}

}
