/*
 * Pins down the text, date, random-number and file-name helpers of StringUtil with exact inputs
 * and outputs. The plain TEST cases need no set-up and mostly run tables of inputs through one
 * helper. Cases that read or write dates use the fixture instead, since their results hang on the
 * process-wide time zone, locale and clock. There a test sets the wall time first and calls the
 * helper afterwards, and the tear-down puts the process-wide state back.
 */
#include "core/StringUtil.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/DateFormatter.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace vorlo;

namespace {

// Dates read and written in a fixed zone and locale; "now" is the manual clock's wall time.
class StringUtilInShanghai : public ::testing::Test {
protected:
    // Zone and locale belong to the process, not to the fixture, so whatever is set here must be
    // undone in TearDown or it would carry over into later tests.
    void SetUp() override
    {
        // The lookup result is dereferenced unchecked, so the machine running the tests must know
        // this zone name.
        TimeZone::setCurrent(*TimeZone::named("Asia/Shanghai"));
        Locale::setCurrent(Locale("zh_CN"));
    }
    void TearDown() override
    {
        TimeZone::resetCurrent();
        Locale::resetCurrent();
        // Drops the reader that the last-update-key test installs; for the other tests this
        // changes nothing they set.
        SignedInUser::setReader(nullptr);
    }
    // The text is parsed in the current zone, so call this after SetUp has run. It must match the
    // pattern in full, milliseconds included ("2026-03-05 09:07:03.042"), because the parsed date
    // is dereferenced without a check.
    void setNow(const char* text)
    {
        env.clock().setWallTime(DateFormatter("yyyy-MM-dd HH:mm:ss.SSS").dateFromString(text)->secondsSince1970());
    }

    // googletest builds a new fixture object for each test, so each one starts with its own
    // environment.
    test::TestEnvironment env;
};

}

// Null here means a JSON null, a discarded JSON value, an empty text or a null C string. A single
// space and the number 0 are values, so a blank entry does not count as missing.
TEST(StringUtil, NullChecks)
{
    EXPECT_TRUE(StringUtil::checkIfNull(Json()));
    EXPECT_TRUE(StringUtil::checkIfNull(Json("")));
    // nlohmann's parser returns a discarded value for malformed text when exceptions are turned
    // off, so a failed parse reads as null too.
    EXPECT_TRUE(StringUtil::checkIfNull(Json::value_t::discarded));
    EXPECT_TRUE(StringUtil::checkIfNull(""));
    EXPECT_TRUE(StringUtil::checkIfNull(std::string()));
    // The cast picks the C string form; a bare nullptr could also convert to a JSON null.
    EXPECT_TRUE(StringUtil::checkIfNull(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(StringUtil::checkIfNull(Json(" ")));
    EXPECT_FALSE(StringUtil::checkIfNull(" "));
    EXPECT_FALSE(StringUtil::checkIfNull(Json(0)));
    EXPECT_TRUE(StringUtil::checkIfNotNull("a"));
    EXPECT_FALSE(StringUtil::checkIfNotNull(Json()));
}

TEST(StringUtil, Md5IsLowerCaseHex)
{
    EXPECT_EQ(StringUtil::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringUtil::md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The digest covers the UTF-8 bytes of the text, so it holds as long as this source is stored
    // and compiled as UTF-8.
    EXPECT_EQ(StringUtil::md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

// A name is 64 hex digits followed by the extension, if there is an acceptable one. Changing the
// digest or its input would orphan files already on disk, which is why one full name is spelled
// out.
TEST(StringUtil, CacheFileNamesAreDigestsOfTheWholeAddressWithItsExtension)
{
    // The name of one address is fixed: a file cached by an earlier run is found again.
    EXPECT_EQ(StringUtil::cacheFileName("/zone/shortVideo1.mp4"), "9e28b9b11a87ff7234dc4720a4a15a2b9c43602f164272e3f9869055bb18f596.mp4");

    // Addresses that differ only by where (or whether) a "/" stands name different files.
    const std::vector<std::string> alike = { "a/bc.mp4", "ab/c.mp4", "abc.mp4", "/abc.mp4", "a//bc.mp4", "abc.mp4/" };
    // A set drops duplicates, so six names for six addresses proves that no two of them collide.
    std::set<std::string> names;
    for (const auto& address : alike)
        names.insert(StringUtil::cacheFileName(address));
    EXPECT_EQ(names.size(), alike.size());

    // The extension of the last segment stays when it is a short run of ASCII letters and digits.
    struct Case {
        std::string address, extension;
    };
    // "/zone.d/file" has its dot in a folder, not in the last segment, and "a.mp/4" ends in the
    // segment "4", so neither has an extension. A query such as "?t=1" spoils the run of letters
    // and digits, and "toolongext" with its 10 letters is too long.
    for (const Case& c : std::vector<Case> { { "/zone/a.mp4", ".mp4" }, { "/zone/v.MOV", ".MOV" }, { "x/声音.amr", ".amr" }, { "a b.wav", ".wav" },
             { "/zone.d/file", "" }, { "/zone/file.", "" }, { "/zone/a.mp4?t=1", "" }, { "a.toolongext", "" }, { "a.音频", "" }, { "a.mp/4", "" },
             { "", "" } }) {
        const std::string name = StringUtil::cacheFileName(c.address);
        // Skipping the 64 digest characters leaves exactly the extension, or an empty text. A name
        // shorter than 64 would make substr throw and fail the test.
        EXPECT_EQ(name.substr(64), c.extension) << c.address;
    }

    // Whatever the address, the name is one plain file name in its folder.
    const std::regex plain("[0-9a-f]{64}(\\.[A-Za-z0-9]{1,8})?");
    // The explicit length keeps the zero byte inside "a\0b.mp4"; without it the string would end
    // after "a". The count of 8 also takes in the literal's closing zero. regex_match must cover
    // the whole name, so one stray slash, line break or zero byte fails the case.
    for (const std::string& address : { std::string("/../"), std::string(".."), std::string("."), std::string("/"), std::string("a\\..\\b.amr"),
             std::string("a\0b.mp4", 8), std::string("../../etc/passwd"), std::string("/zone/\n.amr") })
        EXPECT_TRUE(std::regex_match(StringUtil::cacheFileName(address), plain)) << address;
}

// A missing key and a stored null differ for the text reader: the first gives "", the second comes
// back as null. A record that is not an object is treated like one without the key, and the number
// reader falls back to 0.
TEST(StringUtil, DictionaryReaders)
{
    Json record = { { "name", "小明" }, { "count", 3 }, { "gone", nullptr } };
    EXPECT_EQ(StringUtil::stringValueFromDictionary(record, "name"), "小明");
    EXPECT_EQ(StringUtil::stringValueFromDictionary(record, "count"), 3); // as stored
    EXPECT_TRUE(StringUtil::stringValueFromDictionary(record, "gone").is_null());
    EXPECT_EQ(StringUtil::stringValueFromDictionary(record, "missing"), "");
    EXPECT_EQ(StringUtil::stringValueFromDictionary(record, ""), "");
    EXPECT_EQ(StringUtil::stringValueFromDictionary(Json::array({ 1 }), "name"), "");
    EXPECT_EQ(StringUtil::numberValueFromDictionary(record, "count"), 3);
    EXPECT_EQ(StringUtil::numberValueFromDictionary(record, "missing"), 0);
    EXPECT_EQ(StringUtil::numberValueFromDictionary(Json(), "count"), 0);
}

// Blanks and line breaks around the number are ignored and one leading sign is allowed, but at
// least one digit is needed and nothing may stand between digits.
TEST(StringUtil, IsPureInt)
{
    struct Case { const char* text; bool pure; };
    const Case cases[] = {
        { "123", true }, { "-42", true }, { "+7", true }, { "  12 \n", true }, { "0", true },
        { "12a", false }, { "1.5", false }, { "", false }, { " ", false }, { "-", false }, { "1 2", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtil::isPureInt(c.text), c.pure) << c.text;
}

// Tags are removed and the text between them closes up, while entities such as &amp; stay
// undecoded. The second argument trims the ends: with false the outer blanks survive, as in "  ab
// ". A "<" that no ">" closes is kept as text.
TEST(StringUtil, FlattenHtml)
{
    EXPECT_EQ(StringUtil::flattenHTML("<p>Hello <b>world</b></p>", false), "Hello world");
    EXPECT_EQ(StringUtil::flattenHTML("  <div class=\"a\">text &amp; more</div>\n", true), "text &amp; more");
    EXPECT_EQ(StringUtil::flattenHTML("  <br/>a<br/>b  ", false), "  ab  ");
    EXPECT_EQ(StringUtil::flattenHTML("no tags", false), "no tags");
    EXPECT_EQ(StringUtil::flattenHTML("a < b", false), "a < b");
}

// Two "00:00" times stand for no range and give an empty text, but one of them alone is an
// ordinary midnight. A null start also gives an empty text. The two helpers differ in their
// ending: a line break against three tabs.
TEST(StringUtil, VideoTimes)
{
    EXPECT_EQ(StringUtil::videoTime("00:00", "00:00"), "");
    EXPECT_EQ(StringUtil::videoTime("08:00", "00:00"), "08:00-00:00\n");
    EXPECT_EQ(StringUtil::videoTime("08:00", "17:30"), "08:00-17:30\n");
    EXPECT_EQ(StringUtil::videoTime(Json(), "17:30"), "");
    EXPECT_EQ(StringUtil::videoTimeSec("08:00", "17:30"), "08:00-17:30\t\t\t");
    EXPECT_EQ(StringUtil::videoTimeSec("00:00", "00:00"), "");
}

TEST(StringUtil, RandomNumbersStayInRange)
{
    // Collects the distinct draws. With an even spread, 2000 draws from three values practically
    // cannot miss one, so a size of 3 shows that both bounds, 3 and 5, can be drawn.
    std::set<std::int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        std::int32_t n = StringUtil::createRandomFrom(3, 5);
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 5);
        seen.insert(n);
        std::int32_t six = StringUtil::createSixBitRandom();
        EXPECT_GE(six, 100000);
        EXPECT_LE(six, 1000000);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(StringUtil::createRandomFrom(7, 7), 7);
}

TEST(StringUtil, Validators)
{
    using Validator = bool (*)(std::string_view);
    // The validators share one signature, so a plain function pointer lets one table drive them.
    struct Case { Validator validate; const char* text; bool valid; };
    const Case cases[] = {
        { StringUtil::validateMobile, "13812345678", true },
        { StringUtil::validateMobile, "17012345678", true },
        { StringUtil::validateMobile, "18912345678", true },
        { StringUtil::validateMobile, "14812345678", false },
        { StringUtil::validateMobile, "1381234567", false },
        { StringUtil::validateMobile, "+8613812345678", false },
        { StringUtil::validateMobile, "", false },
        { StringUtil::validateEmail, "a.b_c%d+e-f@mail.example.com", true },
        { StringUtil::validateEmail, "ab @example.com", false },
        { StringUtil::validateEmail, "x@example.c", false },
        { StringUtil::validateEmail, "x@example.museum", false },
        { StringUtil::validateEmail, "say x@example.com", false },
        { StringUtil::validateNickname, "Tom123小明", true },
        { StringUtil::validateNickname, "Tom_1", false },
        { StringUtil::validateNickname, "", false },
        { StringUtil::validateNickname, "😀", false },
        { StringUtil::validateName, "Tom小明", true },
        { StringUtil::validateName, "Tom1", false },
        { StringUtil::validatePassword, "abc123XYZ", true },
        { StringUtil::validatePassword, "abc_123", false },
        { StringUtil::validatePassword, "abc 123", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.validate(c.text), c.valid) << c.text;
}

TEST(StringUtil, CountTexts)
{
    struct Case { std::uint64_t count; const char* text; };
    // From 100000 on, the count is shown in 万 (10000) with one decimal, cut off and not rounded:
    // 129999 is 12.9999 and gives "12.9万". A zero decimal is dropped, so 110999 gives "11万" and
    // 111000 is the first to show "11.1万".
    const Case amounts[] = {
        { 0, "0" }, { 99999, "99999" }, { 100000, "10万" }, { 110500, "11万" }, { 110999, "11万" },
        { 111000, "11.1万" }, { 123456, "12.3万" }, { 125000, "12.5万" }, { 129999, "12.9万" },
        { 1234567, "123.4万" },
    };
    for (const Case& c : amounts)
        EXPECT_EQ(StringUtil::getStringByAmount(c.count), c.text) << c.count;
    // Scores change over only at 亿 (100000000) and keep whole units: 299999999 gives "2亿".
    const Case scores[] = {
        { 0, "0" }, { 99999999, "99999999" }, { 100000000, "1亿" }, { 299999999, "2亿" },
        { 1200000000, "12亿" },
    };
    for (const Case& c : scores)
        EXPECT_EQ(StringUtil::getStringByScore(c.count), c.text) << c.count;
}

// "/" and "?" pass through unencoded while ":", "&" and "=" do not. Other characters are encoded
// byte by byte in UTF-8, so "中" becomes three escapes.
TEST(StringUtil, UrlEncoding)
{
    EXPECT_EQ(StringUtil::UrlEncodedString("a-b_c.d~e/f?g"), "a-b_c.d~e/f?g");
    EXPECT_EQ(StringUtil::UrlEncodedString("!*'();:@&=+$,%#[] "), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%25%23%5B%5D%20");
    EXPECT_EQ(StringUtil::UrlEncodedString("中"), "%E4%B8%AD");
}

// An empty date gives the placeholder "－－", whereas a text that does not fit the expected input
// pattern gives nullopt, so callers must handle both. formatDateFromStr needs date and time;
// formatDayFromStr takes the date alone.
TEST_F(StringUtilInShanghai, ReformatsServerDates)
{
    EXPECT_EQ(StringUtil::formatDateFromStr("2026-02-17 08:30:05", "MM-dd HH:mm"), "02-17 08:30");
    EXPECT_EQ(StringUtil::formatDateFromStr("", "MM-dd"), "－－");
    EXPECT_EQ(StringUtil::formatDateFromStr("2026-02-17", "MM-dd"), std::nullopt);
    EXPECT_EQ(StringUtil::formatDayFromStr("2026-02-17", "MM月dd日"), "02月17日");
    EXPECT_EQ(StringUtil::formatDayFromStr("", "MM-dd"), "－－");
    EXPECT_EQ(StringUtil::formatDayFromStr("17/02/2026", "MM-dd"), std::nullopt);
}

TEST_F(StringUtilInShanghai, NowInTheDevicesZone)
{
    setNow("2026-03-05 09:07:03.042");
    EXPECT_EQ(StringUtil::createTodayDate(), "2026-03-05");
    // The fraction is three digits of milliseconds: 042 closes the 17-digit text.
    EXPECT_EQ(StringUtil::getTodayDateNanosecond(), "20260305090703042");
    EXPECT_EQ(StringUtil::formatNowDate("HH:mm"), "09:07");
    EXPECT_EQ(StringUtil::getNowTimeLabel(), "今天 09:07");
}

// The name is folder, "/", prefix, 14 digits of date and time down to the second, two more digits
// and the extension. Kind 0 gives .jpg and 1 gives .mp4; both 2 and the unlisted -1 give .wav.
TEST_F(StringUtilInShanghai, MediaFileNames)
{
    setNow("2026-03-05 09:07:03.000");
    EXPECT_EQ(StringUtil::createImageOrVideoName("notice", "/tmp/pics", 0), "/tmp/pics/notice2026030509070300.jpg");
    EXPECT_EQ(StringUtil::createImageOrVideoName("clip", "/v", 1), "/v/clip2026030509070300.mp4");
    EXPECT_EQ(StringUtil::createImageOrVideoName("voice", "/a", 2), "/a/voice2026030509070300.wav");
    EXPECT_EQ(StringUtil::createImageOrVideoName("voice", "/a", -1), "/a/voice2026030509070300.wav");
}

// Equal dates count as earlier, and an unreadable first date gives false. The day count runs from
// the first date to the second, so it is negative when the second lies before: 2025-12-31 to
// 2026-03-01 is 31 + 28 + 1 = 60.
TEST_F(StringUtilInShanghai, DateComparisons)
{
    EXPECT_TRUE(StringUtil::earlierDate("2026-01-01", "2026-01-02"));
    EXPECT_TRUE(StringUtil::earlierDate("2026-01-02", "2026-01-02"));
    EXPECT_FALSE(StringUtil::earlierDate("2026-01-03", "2026-01-02"));
    EXPECT_FALSE(StringUtil::earlierDate("soon", "2026-01-02"));
    EXPECT_TRUE(StringUtil::earlierDate("2026/01/01 08", "2026/01/01 09", "yyyy/MM/dd HH"));

    EXPECT_EQ(StringUtil::numberOfDaysFromDate("2026-03-01", "2026-02-28"), -1);
    EXPECT_EQ(StringUtil::numberOfDaysFromDate("2026-03-01", "2026-03-01"), 0);
    EXPECT_EQ(StringUtil::numberOfDaysFromDate("2025-12-31", "2026-03-01"), 60);
}

// A key is the user id, the user type and a fixed suffix with no separator: 1024 and 1 give
// "10241". The suffix need not be the function's name, as activityLastUpdateKey ends in
// "activityLastUpdateTime".
TEST_F(StringUtilInShanghai, LastUpdateKeysAreThoseOfTheSignedInUser)
{
    SignedInUser::setReader([] {
        SignedInUserFields user;
        user.userId = 1024;
        user.userType = 1;
        return user;
    });
    using KeyMaker = std::string (*)();
    struct Case { KeyMaker key; const char* text; };
    const Case cases[] = {
        { StringUtil::activityLastUpdateKey, "10241activityLastUpdateTime" },
        { StringUtil::activityMessageLastUpdateKey, "10241activityMessageLastUpdateTime" },
        { StringUtil::albumLastUpdateKey, "10241albumLastUpdateKey" },
        { StringUtil::homeworkLastUpdateKey, "10241homeworkLastUpdateKey" },
        { StringUtil::recipeLastUpdateKey, "10241recipeLastUpdateKey" },
        { StringUtil::noticeLastUpdateKey, "10241noticeLastUpdateKey" },
        { StringUtil::courseLastUpdateKey, "10241courseLastUpdateKey" },
        { StringUtil::attendanceLastUpdateKey, "10241attendanceLastUpdateKey" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key(), c.text);
}
