// VLCommentListModel: one comment of a course or recipe comment page, with its replies (objects of
// "nickname" and "content", in answer order). Values stay as sent, as text; an absent or null key
// leaves its field empty.
//
//     VLCommentListModel comment = VLCommentListModel::modelWithDic(object);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

struct VLCommentListModel {
    static VLCommentListModel modelWithDic(const Json& object);

    std::string courseId;
    std::string userType;
    std::string nickname;
    std::string logoUrl;
    std::string content;
    // The replies; always a list (empty when the answer had none or something else).
    Json reply = Json::array();
    // As sent (a number stays a number), since it is sent back as it came.
    Json a_id;
    std::string createTime;
    std::string userId;
    std::string foodId;
    std::string isOpen;
    std::string level;
};

}
