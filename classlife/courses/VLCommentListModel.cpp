/*
 * Reads one comment and its replies from an answer object. The plain fields are copied as text;
 * the replies are filtered so that readers can rely on a list of objects.
 */
#include "classlife/courses/VLCommentListModel.h"

#include "classlife/ClasslifeRecord.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

VLCommentListModel VLCommentListModel::modelWithDic(const Json& object)
{
    auto t = [&](std::string_view key) { return ClasslifeRecord::text(object, key); };
    VLCommentListModel m;
    m.courseId = t("courseId");
    m.userType = t("userType");
    m.nickname = t("nickname");
    m.logoUrl = t("logoUrl");
    m.content = t("content");
    const Json& replies = json::member(object, "reply");
    // Anything but a list leaves the empty default, and entries that are not objects are skipped:
    // an object, a null and an object give two replies.
    if (replies.is_array())
        for (const Json& entry : replies)
            if (entry.is_object())
                m.reply.push_back(entry);
    m.a_id = json::member(object, "id");
    m.createTime = t("createTime");
    m.userId = t("userId");
    m.foodId = t("foodId");
    m.isOpen = t("isOpen");
    m.level = t("level");
    return m;
}

}
