// ActivityMode: one activity of the user's school, filled once from the server's dictionary (the
// activity list or the activity detail answer; a work record may stand in for one). A key that is
// missing or null reads as 0 or as the empty text; `isOver` follows "leftTime" alone.
//
//     ActivityMode activity = ActivityMode::initWithDic(json::member(answer, "resultInfo"));
//     if (activity.isOver) ...
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace vorlo {

struct ActivityMode {
    // Any value of another type than a dictionary gives the empty record (which is over).
    static ActivityMode initWithDic(const Json& dictionary);

    std::int32_t activityId { 0 };
    std::string activityTitle;
    // 0 pictures, 1 a video, 2 a text.
    std::int32_t activityType { 0 };
    std::string activityLabel;
    std::string activityPicture;
    std::string activityStartTime;
    std::string activityEndTime;
    std::string activityResume;
    std::string activityDetails;
    std::int32_t activityPnumber { 0 };
    std::int32_t attentionNum { 0 };
    std::int32_t floorNum { 0 };
    std::int32_t replyNum { 0 };
    std::int32_t praiseNum { 0 };
    std::int32_t browseNum { 0 };
    std::int32_t leftTime { 0 };
    // 1 when leftTime is 0 or less (the server's own "isOver" does not count).
    std::int32_t isOver { 1 };
    // From "activityRescore": the score price of one recommend slot.
    std::int32_t activityRScore { 0 };
    // Only 1 lets the user join with a work.
    std::int32_t hasRight { 0 };

    bool mayJoin() const { return hasRight == 1; }
};

}
