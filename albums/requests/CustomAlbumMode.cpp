/*
 * Turns one album dictionary into typed fields and chooses the text for its state. Texts, whole
 * numbers and prices each go through their own small reader, so a value of an unexpected kind is
 * settled in one place. The state text depends on who is looking as well as on the state.
 */
#include "albums/requests/CustomAlbumMode.h"

#include "core/StringUtil.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"

#include <limits>

namespace vorlo {

namespace {

std::string text(const Json& dictionary, std::string_view key) { return json::description(StringUtil::stringValueFromDictionary(dictionary, key)); }

std::int32_t int32(const Json& dictionary, std::string_view key)
{
    // A number beyond 32 bits stops at the nearest limit and does not wrap: 3000000000 is read as
    // 2147483647.
    return saturating::clamp(json::integerValue(dictionary, key), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

// Read through the single-precision value, as the album answers' prices are.
double singlePrecision(const Json& dictionary, std::string_view key) { return static_cast<float>(json::doubleValue(dictionary, key)); }

}

void CustomAlbumMode::initWithDic(const Json& dictionary)
{
    albumName = text(dictionary, "albumName");
    customDesc = text(dictionary, "customDesc");
    // Rounded to single precision but kept as a double, so 19.9 is held as about 19.8999996;
    // compare prices with that in mind.
    customPrice = singlePrecision(dictionary, "customPrice");
    customTime = text(dictionary, "customTime");
    customerName = text(dictionary, "customerName");
    imageLogoUrl = text(dictionary, "imageLogoUrl");
    packageName = text(dictionary, "packageName");
    albumLogoUrl = text(dictionary, "albumLogoUrl");
    photoNum = int32(dictionary, "photoNum");
    status = int32(dictionary, "status");
    teacherPrice = singlePrecision(dictionary, "teacherPrice");
    albumId = int32(dictionary, "albumId");
    orderNo = text(dictionary, "orderNo");
    rejectMsg = text(dictionary, "rejectMsg");
}

std::string CustomAlbumMode::statusText(std::int32_t status, long long userType)
{
    // User type 1 is the teacher and every other value is treated as a parent.
    const bool teacher = userType == 1;
    if (status == 2)
        return teacher ? "待受理" : "";
    if (status == 4)
        return teacher ? "已驳回" : "进行中";
    if (status >= 5 && status <= 7)
        return "进行中";
    // Finished albums show text to parents only, the reverse of state 2, which only teachers see.
    // States without a text, such as 0 and 1, fall through to the empty string.
    if (status >= 8)
        return teacher ? "" : "已完成";
    return "";
}

}
