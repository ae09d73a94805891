// SampleSchool: a small school to run the program against: a parent and a teacher account, a
// school, a class, notices, homework and read records, class albums with photos on several days,
// my album and a custom album, object storage that keeps uploads, cameras and the answers of the
// person centre, the account and school screens, read from the JSON files of a folder
// (tests/support/sample) and served by a FakeSchoolServer. Each folder's answers come from files of
// their own (<folder>*.json through installAnswers, or a source file of its own where an answer is
// computed), each hooked into install by one line.
//
//     FakeSchoolServer server;
//     server.start();
//     SampleSchool school;
//     school.load(SampleSchool::defaultFolder());
//     school.install(server);   // login, notice list and pictures now answer
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::test {

class SampleSchool {
public:
    // Notices per page of "app/garden/getNoticeList".
    static constexpr int kPageSize = 10;

    static std::filesystem::path defaultFolder();
    // A JSON file, or none when it is missing or not JSON.
    static std::optional<Json> readJson(const std::filesystem::path& file);
    // The value with "{baseUrl}" in each of its texts replaced by the server's base URL.
    static Json withBaseUrl(Json value, const std::string& baseUrl);

    // Reads accounts.json, school.json and notices.json; false when one is missing or not JSON.
    bool load(const std::filesystem::path& folder);

    // Scripts the server: "customerSCenter/welcomeUrl" (GET, the welcome picture's address),
    // "member.do?login" (POST, account and password in a JSON body),
    // "app/garden/getNoticeList" (POST, "pageIndex" from 1), a notice and its comments ("notice.do?notice"
    // and "notice.do?commentList", GET), the pictures under "pictures/", the static pages under
    // "static/vorlo_html/" (the growth rules), and the fixed answers of
    // home.json and person.json (the person centre's and its header's requests), the albums
    // (SampleAlbums, albums.json), the cameras (SampleVideo, video.json), homework and read records
    // (SampleHomework, homework.json) and account.json.
    // "{baseUrl}" in any text of the data becomes the server's base URL.
    void install(FakeSchoolServer& server) const;
    // Scripts the answers of home.json (the home page's and its header's requests, and the checks
    // that follow a login), when the folder has one; "{baseUrl}" is filled in as above.
    void installHome(FakeSchoolServer& server) const;
    // The cameras (SampleVideo), with the address of the local test camera when one was given.
    void installVideo(FakeSchoolServer& server) const;
    // The fixed answers listed in a file of the folder ({"answers": [{method, target, answer}]}).
    void installAnswers(FakeSchoolServer& server, const std::string& fileName) const;
    // The same for a list already read ([{method, target, answer}]). An entry may also give
    // "answerByUser", {"<userId>": answer}: the asking user's answer, "answer" for anyone else.
    static void installAnswerList(FakeSchoolServer& server, const Json& answers);
    // The asking user's id: the "userId" of a JSON or form body, else of the query; "" when none has one.
    static std::string askerOf(const FakeSchoolServer::Request& request);
    // The asker's entry of `byUser` ({"<userId>": value}), or `otherwise`.
    static Json forAsker(const Json& byUser, const FakeSchoolServer::Request& request, const Json& otherwise);

    // On: every JSON answer the server sends goes through hostileAnswer, so that each screen meets
    // elements and fields of the wrong type beside its good records, and numbers at the ends of what
    // JSON holds.
    // A seed other than 0 scatters the wrong values at places that seed picks (hostileAnswer).
    void setHostile(bool hostile, std::uint64_t seed = 0)
    {
        m_hostile = hostile;
        m_hostileSeed = seed;
    }
    // The answer with every list made hostile: after its first element come 1, "x", null and [],
    // then, when that element is a record, its extremeCopies taken in turn with five copies of it
    // with every field of one wrong type each (a field of that type already keeps its value), with
    // {} after the second pair; the other elements follow. Lists inside the elements are made hostile the same way. Outside the
    // lists every numeric field takes an extreme of its own kind, the next one for each field from a
    // place that depends on the answer; the envelope's "result" stays.
    // With a seed other than 0, each list keeps its good elements in order and every wrong value,
    // wrong-type copy, extreme copy and copy with random fields of random wrong types goes at a
    // place the seed picks: before, between or after the good ones.
    static Json hostileAnswer(Json answer, std::uint64_t seed = 0);
    // Huge, negative and extreme values, as numbers and as the same texts: LLONG_MAX, LLONG_MIN,
    // 1e308, 2000000000, -1e308, -1, INT_MAX and ULLONG_MAX.
    static const Json& extremeNumbers();
    static const Json& extremeTexts();
    // Copies of a record with its numeric values (at any depth) extreme: one for each extreme of the
    // value's own kind (a number for a number, a text for a numeric text), with the fields that pick
    // the record's kind (isKindKey) as they are, so that each kind's own road meets the extremes; the
    // extremes in turn from field to field (forwards and backwards, and once in every field, the
    // kinds too); then one for each extreme of the other kind. The first ones are those most likely
    // to overflow.
    static std::vector<Json> extremeCopies(const Json& record);
    // Whether a field is likely to pick the record's kind rather than to count or measure: its name
    // holds "type", "status", "state", "kind", "way" or "mode", or starts with "is", "can", "has" or
    // "need" followed by a capital ("isPraise", "canBuy").
    static bool isKindKey(std::string_view key);
    // A number, or a text that is a whole decimal number ("12", "-3.5", "1e308").
    static bool isNumeric(const Json& value);
    // The value with every numeric value inside it, at any depth, replaced by `extreme` of it; with
    // `keepKinds`, fields named by isKindKey keep their values.
    static Json withExtremes(Json value, const std::function<Json(const Json& numeric)>& extreme, bool keepKinds = false);

    // Where uploads to the sample object storage are kept (default: "sample-storage" in the sandbox).
    void setUploadsFolder(std::filesystem::path folder) { m_uploads = std::move(folder); }
    // The live screen's address of every sample camera (the local test camera's); it is never printed.
    void setCameraUrl(std::string url) { m_cameraUrl = std::move(url); }

    const Json& accounts() const { return m_accounts; }
    const Json& school() const { return m_school; }
    const Json& notices() const { return m_notices; }

    // The login answer for an account and password: the user's fields at the top level with
    // "result" 0, or "result" 1 and "failInfo".
    Json loginAnswer(const Json& body, const std::string& baseUrl) const;
    // One page of notices (1-based); an empty list after the last page.
    Json noticePage(const Json& body, const std::string& baseUrl) const;
    // The answer of "notice.do?notice" for a notice id (its fields at the top level), or "result" 1.
    Json noticeDetail(const std::string& noticeId, const std::string& baseUrl) const;
    // A page of a notice's comments ("notice.do?commentList"): the notice's "comments" on page 1.
    Json noticeComments(const std::string& noticeId, const std::string& page) const;

private:
    std::filesystem::path m_folder;
    Json m_accounts = Json::array();
    Json m_school = Json::object();
    Json m_notices = Json::array();
    std::filesystem::path m_uploads;
    std::string m_cameraUrl;
    bool m_hostile { false };
    std::uint64_t m_hostileSeed { 0 };
};

}
