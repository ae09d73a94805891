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
#include <optional>
#include <string>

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
    // and "notice.do?commentList", GET), the pictures under "pictures/", and the fixed answers of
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
    // The same for a list already read ([{method, target, answer}]).
    static void installAnswerList(FakeSchoolServer& server, const Json& answers);

    // On: every JSON answer the server sends goes through hostileAnswer, so that each screen meets
    // elements and fields of the wrong type beside its good records.
    void setHostile(bool hostile) { m_hostile = hostile; }
    // The answer with every list made hostile: after its first element come 1, "x", null, [] and {},
    // then, when that element is a record, five copies of it with every field of one wrong type each
    // (a field of that type already keeps its value); the other elements follow. Records and lists
    // inside are made hostile the same way; the envelope's own fields stay as they are.
    static Json hostileAnswer(Json answer);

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
};

}
