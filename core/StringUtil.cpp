/*
 * Turns server values into texts, numbers and keys for the screens, mostly without state of its
 * own. The public date functions go through DateFormatter, and the validators share one pattern
 * helper. Input that does not read gives a fallback, such as no value, false or 0, instead of an
 * error. The last-update keys depend on who is signed in at the moment of the call.
 */
#include "core/StringUtil.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlo {

namespace {

constexpr std::string_view serverTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr std::string_view dayFormat = "yyyy-MM-dd";

// An empty text and an unreadable one are kept apart: the first gives dashes that can be shown as
// they are, the second gives no value, which the caller must handle.
std::optional<std::string> reformat(std::string_view text, std::string_view inputFormat, std::string_view outputFormat)
{
    if (text.empty())
        return "－－";
    std::optional<Date> date = DateFormatter(inputFormat).dateFromString(text);
    if (!date)
        return std::nullopt;
    return DateFormatter(outputFormat).stringFromDate(*date);
}

// The pointer leads into the dictionary itself, so it holds just as long as the dictionary lives
// unchanged. The two readers below copy the value at once.
const Json* valueIn(const Json& dictionary, std::string_view key)
{
    if (!dictionary.is_object() || key.empty())
        return nullptr;
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &*found;
}

// A pattern that does not compile counts as no match.
bool matchesWhole(std::string_view pattern, std::string_view text)
{
    std::optional<Regex> regex = Regex::make(pattern);
    return regex && regex->matches(text);
}

// A discarded value is what the JSON library gives for a failed parse that was told not to throw.
bool isMissing(const Json& value)
{
    return value.is_null() || value.is_discarded();
}

std::string openingHours(const Json& start, const Json& end, std::string_view pattern)
{
    if (isMissing(start) || isMissing(end))
        return {};
    // Both ends must be "00:00" to count as unset; "00:00" to "12:00" is still shown.
    if (start == "00:00" && end == "00:00")
        return {};
    return format(pattern, start, end);
}

bool isAsciiAlphanumeric(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The user is read afresh on each call, so the key changes with the signed-in user and should not
// be kept across a sign-in.
std::string lastUpdateKey(std::string_view ending)
{
    SignedInUserFields user = SignedInUser::current();
    return format("%@%@", user.userId, user.userType) + std::string(ending);
}

}

bool StringUtil::checkIfNull(const Json& value)
{
    if (isMissing(value))
        return true;
    return value.is_string() && value.get_ref<const std::string&>().empty();
}

std::string StringUtil::md5(std::string_view text)
{
    return md5Hex(text);
}

std::string StringUtil::cacheFileName(std::string_view address)
{
    constexpr std::size_t longestExtension = 8;
    std::string name = sha256Hex(address);
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole address counts as
    // the last segment.
    const std::string_view last = address.substr(address.rfind('/') + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return name;
    const std::string_view extension = last.substr(dot + 1);
    // An address ending in "a.mp4?x=1" has the extension "mp4?x=1"; the "?" fails the test, so the
    // name stays the bare digest.
    const bool plain = !extension.empty() && extension.size() <= longestExtension
        && std::all_of(extension.begin(), extension.end(),
            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    if (plain)
        name.append(".").append(extension);
    return name;
}

Json StringUtil::stringValueFromDictionary(const Json& dictionary, std::string_view key)
{
    const Json* value = valueIn(dictionary, key);
    // The stored value keeps its own type: a number under the key comes back as a number, and just
    // the fallback is sure to be a text.
    return value ? *value : Json("");
}

Json StringUtil::numberValueFromDictionary(const Json& dictionary, std::string_view key)
{
    const Json* value = valueIn(dictionary, key);
    return value ? *value : Json(0);
}

std::string StringUtil::formatNowDate(std::string_view format)
{
    return DateFormatter(format).stringFromDate(Date::now());
}

std::optional<std::string> StringUtil::formatDateFromStr(std::string_view text, std::string_view format)
{
    return reformat(text, serverTimeFormat, format);
}

std::optional<std::string> StringUtil::formatDayFromStr(std::string_view text, std::string_view format)
{
    return reformat(text, dayFormat, format);
}

bool StringUtil::isPureInt(std::string_view text)
{
    std::string trimmed = trimWhitespaceAndNewlines(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // The empty check comes after the sign is removed, so a lone "+" or "-" is refused; all_of
    // alone would accept it.
    return !digits.empty()
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string StringUtil::trimBlanks(std::string_view text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A character other than a blank was found above, so this search cannot fail and the length
    // below is at least 1.
    auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Tags are looked up in the untouched input and deleted from a copy, so positions stay valid while
// the copy shrinks. For "<b>a</b>" the first pass deletes "<b>", the second "</b>", which leaves
// "a".
std::string StringUtil::flattenHTML(std::string_view html, bool trimWhiteSpace)
{
    std::string working(html);
    std::size_t position = 0;
    while (position < html.size()) {
        std::size_t open = html.find('<', position);
        if (open == std::string_view::npos)
            break;
        // Without a closing bracket the tag runs to the end of the input. The text built from it
        // then ends in a ">" that the input lacks, so nothing is deleted and the loop ends.
        std::size_t close = std::min(html.find('>', open), html.size());
        std::string tag = std::string(html.substr(open, close - open)) + ">";
        // This deletes each copy of the tag at once; when the scan meets the same tag again, there
        // is nothing left to replace.
        working = replaceAll(working, tag, "");
        position = close;
    }
    return trimWhiteSpace ? trimWhitespaceAndNewlines(working) : working;
}

std::string StringUtil::videoTime(const Json& start, const Json& end)
{
    return openingHours(start, end, "%@-%@\n");
}

std::string StringUtil::videoTimeSec(const Json& start, const Json& end)
{
    return openingHours(start, end, "%@-%@\t\t\t");
}

std::int32_t StringUtil::createRandomFrom(std::int32_t from, std::int32_t to)
{
    return static_cast<std::int32_t>(Random::uniform(from, to));
}

std::int32_t StringUtil::createSixBitRandom()
{
    return createRandomFrom(100000, 1000000);
}

bool StringUtil::validateMobile(std::string_view text)
{
    // Eleven digits in all: a prefix starting 13, 15, 17 or 18, then eight more.
    return matchesWhole(R"(^((13[0-9])|(15[0-9])|(17[0-9])|(18[0-9]))\d{8}$)", text);
}

bool StringUtil::validateEmail(std::string_view text)
{
    return matchesWhole(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})", text);
}

bool StringUtil::validateNickname(std::string_view text)
{
    return matchesWhole(R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)", text);
}

bool StringUtil::validateName(std::string_view text)
{
    return matchesWhole(R"(^[a-zA-Z\u4e00-\u9fa5]+$)", text);
}

bool StringUtil::validatePassword(std::string_view text)
{
    return matchesWhole("^[a-zA-Z0-9]+$", text);
}

std::string StringUtil::createImageOrVideoName(std::string_view name, std::string_view path, std::int32_t type)
{
    // The clock is read once, so the parts of the name belong to the same moment even when a
    // second or a day turns over meanwhile.
    DateComponents now = Calendar::current().components(Date::now());
    std::string_view extension = type == 0 ? ".jpg" : type == 1 ? ".mp4" : ".wav";
    // The two-digit padding keeps the date and time parts in line: 2026-02-17 08:05:09 gives
    // 20260217080509 before the nanoseconds.
    return format("%@/%@%02ld%02ld%02ld%02ld%02ld%02ld%02ld", path, name, now.year, now.month, now.day,
               now.hour, now.minute, now.second, now.nanosecond)
        + std::string(extension);
}

std::string StringUtil::createTodayDate()
{
    return formatNowDate(dayFormat);
}

bool StringUtil::earlierDate(std::string_view date, std::string_view anotherDate, std::string_view format)
{
    DateFormatter formatter(format);
    std::optional<Date> first = formatter.dateFromString(date);
    std::optional<Date> second = formatter.dateFromString(anotherDate);
    return first && second && *first <= *second;
}

std::int64_t StringUtil::numberOfDaysFromDate(std::string_view fromDate, std::string_view toDate)
{
    DateFormatter formatter(dayFormat);
    std::optional<Date> from = formatter.dateFromString(fromDate);
    std::optional<Date> to = formatter.dateFromString(toDate);
    // An unreadable date gives 0, the same answer as two equal days, so callers that must tell
    // them apart have to check the texts first.
    if (!from || !to)
        return 0;
    // From 2026-02-27 to 2026-03-01 there are 172800 seconds when both days have 24 hours, which
    // gives 2.
    return static_cast<std::int64_t>(to->secondsSince(*from) / 86400.0);
}

std::string StringUtil::getTodayDateNanosecond()
{
    return formatNowDate("yyyyMMddHHmmssSSS");
}

std::string StringUtil::getStringByAmount(std::uint64_t count)
{
    if (count <= 99999)
        return format("%lu", count);
    // A remainder below 1000 would show as ".0", so the decimal is left out: 120999 gives "12万".
    if (count % 10000 <= 999)
        return format("%lu万", count / 10000);
    std::string text = toText(static_cast<float>(count) / 10000.0f);
    std::size_t point = text.find('.');
    // The text is cut one character after the point, not rounded: 109990 becomes 10.999 and shows
    // as "10.9万".
    if (point != std::string::npos)
        text.resize(std::min(text.size(), point + 2));
    return format("%@万", text);
}

std::string StringUtil::getStringByScore(std::uint64_t score)
{
    constexpr std::uint64_t hundredMillion = 100000000;
    if (score < hundredMillion)
        return format("%lu", score);
    // Integer division drops the rest: 250000000 gives "2亿".
    return format("%ld亿", score / hundredMillion);
}

std::string StringUtil::getNowTimeLabel()
{
    return formatNowDate("今天 HH:mm");
}

// Works byte by byte, so a Chinese character becomes three escapes: "中" gives "%E4%B8%AD". A
// percent sign is escaped too, so text that is already encoded gets encoded twice: "%20" becomes
// "%2520".
std::string StringUtil::UrlEncodedString(std::string_view text)
{
    static constexpr std::string_view kept = "-_.~/?";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: with a signed char, a byte from 0x80 up would shift to a
    // negative index into the hex digits.
    for (unsigned char c : text) {
        if (isAsciiAlphanumeric(c) || kept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// These endings name stored values, so changing one makes the time kept under the old key
// unreachable.
std::string StringUtil::activityLastUpdateKey() { return lastUpdateKey("activityLastUpdateTime"); }
std::string StringUtil::activityMessageLastUpdateKey() { return lastUpdateKey("activityMessageLastUpdateTime"); }
std::string StringUtil::albumLastUpdateKey() { return lastUpdateKey("albumLastUpdateKey"); }
std::string StringUtil::homeworkLastUpdateKey() { return lastUpdateKey("homeworkLastUpdateKey"); }
std::string StringUtil::recipeLastUpdateKey() { return lastUpdateKey("recipeLastUpdateKey"); }
std::string StringUtil::noticeLastUpdateKey() { return lastUpdateKey("noticeLastUpdateKey"); }
std::string StringUtil::courseLastUpdateKey() { return lastUpdateKey("courseLastUpdateKey"); }
std::string StringUtil::attendanceLastUpdateKey() { return lastUpdateKey("attendanceLastUpdateKey"); }

}
