// ZonePost: one post of the zone feed as the server sends it (a JSON object kept as it came), its
// kind (`ZoneContentType`), and what the feed makes of it: the row layout, the day it belongs to,
// what a share of it shows; and `ZoneDaySection`, the feed's sections of neighbouring posts of one
// day, rebuilt from the flat list of every post loaded.
//
//     Json sections = ZoneDaySection::build(flatPosts);   // [{"time", "contentList", "itemCount"}, ...]
//     ZoneCellStyle style = ZonePost::cellStyle(post);
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vorlo {

namespace ZoneContentType {
inline constexpr int all = -1;
inline constexpr int text = 0;
inline constexpr int photo = 1;
inline constexpr int location = 2;
inline constexpr int voice = 3;
inline constexpr int video = 4;
inline constexpr int activityWork = 5;
inline constexpr int information = 6;
inline constexpr int customAlbumPhoto = 7;
// An information post shown compact ("is_first" 0) counts as this kind.
inline constexpr int compactInformation = 8;
}

// The row layouts of the zone feed's cell.
enum class ZoneCellStyle { Common = 0, SmallInfor = 1, Text = 2, Voice = 3 };

namespace ZonePost {

// "info_type", with a compact information post counted as 8.
int layoutKind(const Json& post);
ZoneCellStyle cellStyle(const Json& post);
const char* reuseIdentifier(ZoneCellStyle style);
// The first 10 characters of "create_time" ("yyyy-MM-dd").
std::string dayKey(const Json& post);
// The section header's title: four blanks, then the day key from its sixth character with "-" as
// "月", then "日" ("2015-06-12" gives "    06月12日").
std::string headerTitle(const std::string& dayKey);

// What the share panel gets for a post: the share type, title and logo by kind.
struct Share {
    int shareType { 5 };
    std::string title;
    std::string logo;
};
Share share(const Json& post);
// The path a row tap plays (a video, or a video activity work); empty for none.
std::string playPath(const Json& post);

}

namespace ZoneDaySection {

// The sections of the flat list, in its order: each post joins the section made last when its day
// key is that section's, and starts a new one otherwise.
Json build(const Json& posts);
// The post at (section, row), or null when either is out of range.
Json* post(Json& sections, int section, int row);

}

}
