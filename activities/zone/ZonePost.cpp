/*
 * Works out what the feed shows from a post's raw JSON, afresh on each call and with nothing
 * stored. The number in "info_type" decides the row layout, the share and the play path, but only
 * the layout goes through `layoutKind`. `ZoneDaySection` copies the posts into day sections, so a
 * change made through its `post` does not reach the flat list, and a rebuild from that list drops
 * it.
 */
#include "activities/zone/ZonePost.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"

namespace vorlo {

int ZonePost::layoutKind(const Json& post)
{
    const auto kind = int(json::integerValue(post, "info_type"));
    // A post of kind 6 with "is_first" 0 becomes 8 and gets the small layout; with 1 it stays 6
    // and gets the common one.
    if (kind == ZoneContentType::information && json::integerValue(post, "is_first") == 0)
        return ZoneContentType::compactInformation;
    return kind;
}

ZoneCellStyle ZonePost::cellStyle(const Json& post)
{
    switch (layoutKind(post)) {
    case ZoneContentType::photo:
    case ZoneContentType::video:
    case ZoneContentType::activityWork:
    case ZoneContentType::information:
    case ZoneContentType::customAlbumPhoto:
        return ZoneCellStyle::Common;
    case ZoneContentType::text:
    case ZoneContentType::location:
        return ZoneCellStyle::Text;
    case ZoneContentType::voice:
        return ZoneCellStyle::Voice;
    // Kind 8 has no case of its own and lands here, as does a kind number not listed above, so
    // such a post still gets a row.
    default:
        return ZoneCellStyle::SmallInfor;
    }
}

const char* ZonePost::reuseIdentifier(ZoneCellStyle style)
{
    switch (style) {
    case ZoneCellStyle::Common:
        return "ZoneItemCell";
    case ZoneCellStyle::SmallInfor:
        return "ZoneItemInforCell";
    case ZoneCellStyle::Text:
        return "ZoneItemTextCell";
    case ZoneCellStyle::Voice:
        // Leaving the switch lets the last return also serve a value outside the enum.
        break;
    }
    return "ZoneItemVoice";
}

std::string ZonePost::dayKey(const Json& post) { return utf16Prefix(json::text(post, "create_time"), 10); }

std::string ZonePost::headerTitle(const std::string& dayKey)
{
    // Skips the year and its hyphen. The length test keeps `substr` from throwing on a short key;
    // a key of five bytes or fewer gives only the blanks and "日".
    std::string day = dayKey.size() > 5 ? dayKey.substr(5) : std::string();
    std::string title = "    ";
    for (char c : day) {
        if (c == '-')
            title += "月";
        else
            title.push_back(c);
    }
    return title + "日";
}

ZonePost::Share ZonePost::share(const Json& post)
{
    // Reads the raw kind, not `layoutKind`, so a compact information post is shared just like a
    // full one.
    switch (int(json::integerValue(post, "info_type"))) {
    case ZoneContentType::photo:
    case ZoneContentType::customAlbumPhoto:
        return { 2, "", json::text(post, "info_url") };
    case ZoneContentType::location:
        return { 6, "", "" };
    case ZoneContentType::voice:
        return { 4, "", "" };
    case ZoneContentType::video:
        return { 3, "", json::text(post, "logo_url") };
    case ZoneContentType::activityWork: {
        const std::string product = json::text(post, "activity_productUrl");
        std::string logo;
        // With type 0 the product address itself is the logo. Other types take the video's logo,
        // and only if there is a product.
        if (json::integerValue(post, "activity_type") == 0)
            logo = product;
        else if (!product.empty())
            logo = json::text(post, "activity_videoLogoUrl");
        return { 0, json::text(post, "info_title"), logo };
    }
    case ZoneContentType::information:
        return { 1, json::text(post, "info_title"), json::text(post, "logo_url") };
    default:
        return { 5, "", "" };
    }
}

std::string ZonePost::playPath(const Json& post)
{
    switch (int(json::integerValue(post, "info_type"))) {
    case ZoneContentType::video:
        return json::text(post, "info_url");
    case ZoneContentType::activityWork:
        return json::integerValue(post, "activity_type") != 0 ? json::text(post, "activity_productUrl") : std::string();
    default:
        return {};
    }
}

Json ZoneDaySection::build(const Json& posts)
{
    Json sections = Json::array();
    if (!posts.is_array())
        return sections;
    for (const Json& post : posts) {
        // Skipped items get no row, so rows counted over the sections can differ from positions in
        // the flat list.
        if (!post.is_object())
            continue;
        const std::string key = ZonePost::dayKey(post);
        // Only the last section is compared: the days 12, 12, 11, 12 give three sections with 2, 1
        // and 1 posts. The test for empty comes first because `back` needs an element.
        if (sections.empty() || sections.back()["time"] != key)
            sections.push_back({ { "time", key }, { "contentList", Json::array() }, { "itemCount", 0 } });
        Json& section = sections.back();
        section["contentList"].push_back(post);
        section["itemCount"] = section["contentList"].size();
    }
    return sections;
}

Json* ZoneDaySection::post(Json& sections, int section, int row)
{
    if (!sections.is_array() || section < 0 || std::size_t(section) >= sections.size())
        return nullptr;
    Json& list = sections[std::size_t(section)]["contentList"];
    if (!list.is_array() || row < 0 || std::size_t(row) >= list.size())
        return nullptr;
    // The pointer leads into `sections` itself, so writing through it changes the section, and it
    // must not be kept once the sections are rebuilt.
    return &list[std::size_t(row)];
}

}
