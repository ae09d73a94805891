// StringUtil: the small decisions of text and time that every feature shares: empty tests of server
// values, digests, dictionary readers, date reformatting in the device's zone and locale, account
// form validators, unique media file names, short count texts and the per-user last-update keys.
//
//     StringUtil::getStringByAmount(123456);                       // "12.3万"
//     StringUtil::formatDateFromStr("2026-02-17 08:30:00", "MM-dd"); // "02-17"
#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class StringUtil {
public:
    StringUtil() = delete;

    // Yes for a missing or null value and for the empty text; no for any other text (a single blank
    // is not empty) or value.
    static bool checkIfNull(const Json& value);
    static bool checkIfNull(std::string_view text) { return text.empty(); }
    static bool checkIfNull(const std::string& text) { return text.empty(); }
    static bool checkIfNull(const char* text) { return !text || !*text; }
    template <typename T>
    static bool checkIfNotNull(const T& value) { return !checkIfNull(value); }

    // 32 lower-case hexadecimal digits of the MD5 of the UTF-8 bytes.
    static std::string md5(std::string_view text);

    // The name a cache keeps what lies at a server address under: the SHA-256 of the whole address
    // (64 lower-case hexadecimal digits), then the extension of its last segment (a "." and one to
    // eight ASCII letters or digits; none otherwise) so that players and decoders still know the
    // type. Always a plain file name; one address always gives one name, two addresses two names.
    //     StringUtil::cacheFileName("/zone/a.mp4");   // "<64 hex digits>.mp4"
    static std::string cacheFileName(std::string_view address);

    // The value as stored; the empty text (or the number 0) when `dictionary` is no dictionary, the
    // key is empty or there is no value under it.
    static Json stringValueFromDictionary(const Json& dictionary, std::string_view key);
    static Json numberValueFromDictionary(const Json& dictionary, std::string_view key);

    static std::string formatNowDate(std::string_view format);
    // "－－" for an empty text; none when the text does not read as "yyyy-MM-dd HH:mm:ss" (or
    // "yyyy-MM-dd" for the day form).
    static std::optional<std::string> formatDateFromStr(std::string_view text, std::string_view format);
    static std::optional<std::string> formatDayFromStr(std::string_view text, std::string_view format);

    // A whole 32-bit integer text, blanks and line breaks allowed around it, a sign allowed.
    static bool isPureInt(std::string_view text);
    // The text without the spaces and tabs at both ends; line breaks stay.
    static std::string trimBlanks(std::string_view text);
    // The text with every tag removed; entities stay as they are.
    static std::string flattenHTML(std::string_view html, bool trimWhiteSpace);

    // Opening hours of a camera: "start-end\n" (or with three tabs); empty when either is missing
    // or both are "00:00".
    static std::string videoTime(const Json& start, const Json& end);
    static std::string videoTimeSec(const Json& start, const Json& end);

    // A uniform random number from `from` to `to`, both included.
    static std::int32_t createRandomFrom(std::int32_t from, std::int32_t to);
    // From 100000 to 1000000, both included.
    static std::int32_t createSixBitRandom();

    static bool validateMobile(std::string_view text);
    static bool validateEmail(std::string_view text);
    static bool validateNickname(std::string_view text);
    static bool validateName(std::string_view text);
    static bool validatePassword(std::string_view text);

    // "<path>/<name><yyyyMMddHHmmss><nanosecond>" with ".jpg" for type 0, ".mp4" for 1, else ".wav".
    static std::string createImageOrVideoName(std::string_view name, std::string_view path, std::int32_t type);
    static std::string createTodayDate();
    // Whether the first date is earlier than or the same as the second; no when either does not read.
    static bool earlierDate(std::string_view date, std::string_view anotherDate, std::string_view format = "yyyy-MM-dd");
    // Whole days from the first "yyyy-MM-dd" day to the second, negative when the second is earlier.
    static std::int64_t numberOfDaysFromDate(std::string_view fromDate, std::string_view toDate);
    // Now as "yyyyMMddHHmmssSSS".
    static std::string getTodayDateNanosecond();

    // 99999, 10万, 12.3万 (one decimal, truncated).
    static std::string getStringByAmount(std::uint64_t count);
    // The score as it is below 100000000, else whole 亿.
    static std::string getStringByScore(std::uint64_t score);
    static std::string getNowTimeLabel();
    // Percent-encodes the UTF-8 bytes, leaving ASCII letters, digits and "-_.~/?" as they are.
    static std::string UrlEncodedString(std::string_view text);

    // User-defaults keys of the signed-in user: "<userId><userType>activityLastUpdateTime" and so on.
    static std::string activityLastUpdateKey();
    static std::string activityMessageLastUpdateKey();
    static std::string albumLastUpdateKey();
    static std::string homeworkLastUpdateKey();
    static std::string recipeLastUpdateKey();
    static std::string noticeLastUpdateKey();
    static std::string courseLastUpdateKey();
    static std::string attendanceLastUpdateKey();
};

}
