/*
 * Copies one answer object into a CookbookModel key by key, through one shared text reader for all
 * fields but the thumbnail; counts such as `praiseNum` are therefore text as well, and code that
 * calculates with them has to convert them first, as the detail page does.
 */
#include "classlife/recipes/CookbookModel.h"

#include "classlife/ClasslifeRecord.h"

namespace vorlo {

CookbookModel CookbookModel::initWithDictionary(const Json& object)
{
    auto t = [&](std::string_view key) { return ClasslifeRecord::text(object, key); };
    CookbookModel m;
    m.browseNum = t("browseNum");
    m.content = t("content");
    m.formatTime = t("formatTime");
    m.logoUrls = t("logoUrls");
    m.photoType = t("photoType");
    m.visitorNum = t("visitorNum");
    m.title = t("title");
    m.sendTime = t("sendTime");
    m.nickname = t("nickname");
    m.url = t("url");
    m.readAmount = t("readAmount");
    m.notReadAmount = t("notReadAmount");
    m.praiseNum = t("praiseNum");
    m.senderId = t("senderId");
    m.videoLogoUrl = t("videoLogoUrl");
    m.commentNum = t("commentNum");
    m.isPraise = t("isPraise");
    m.level = t("level");
    m.thumbnailUrl = ClasslifeRecord::optionalText(object, "thumbnailUrl");
    return m;
}

}
