/*
 * Turns a folder of JSON files into the scripted answers of a whole test server. A load fills the
 * accounts, school and notices; install then registers handlers that compute login and notice
 * answers from them, and passes the same folder on to the other samples, whose load results decide
 * whether they are installed. Simple requests need no code, as installAnswerList turns entries of
 * a file into answers, chosen by the asking user where an entry asks for it. Load must succeed
 * before install, and the hostile, camera and uploads settings count only if made before install.
 */
#include "tests/support/SampleSchool.h"

#include "tests/support/SampleActivities.h"
#include "tests/support/SampleActivityPage.h"
#include "tests/support/SampleZone.h"
#include "tests/support/SampleAlbums.h"
#include "tests/support/SampleCoupons.h"
#include "tests/support/SampleOrderRecords.h"
#include "tests/support/SampleOrders.h"
#include "tests/support/SampleMall.h"
#include "tests/support/SampleScore.h"
#include "tests/support/SamplePosts.h"
#include "tests/support/SampleHomeSections.h"
#include "tests/support/SampleHomework.h"
#include "tests/support/SamplePhotobook.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/SampleVideoFiles.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"

#include "tests/support/TestEnvironment.h"

#include <fstream>

namespace vorlo::test {

std::optional<Json> SampleSchool::readJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    // With exceptions switched off, a syntax error yields a discarded value instead of a throw,
    // which the next check turns into none.
    Json value = Json::parse(in, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// Puts the server's address into the data's texts, so that picture paths point at this server.
Json SampleSchool::withBaseUrl(Json value, const std::string& baseUrl)
{
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        const std::string mark = "{baseUrl}";
        // The search goes on behind the inserted address, so the loop ends even if the address
        // itself held the mark. Several marks in one text are all replaced.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + baseUrl.size()))
            text.replace(at, mark.size(), baseUrl);
        return text;
    }
    // Iterating over an object visits its values, so keys keep any mark they contain.
    if (value.is_structured()) {
        for (auto& item : value)
            item = withBaseUrl(item, baseUrl);
    }
    return value;
}

namespace {

std::string textOf(const Json& body, const char* key)
{
    if (!body.is_object() || !body.contains(key))
        return {};
    const Json& value = body[key];
    // A value that is no string is written out as JSON, so the number 5 and the text "5" compare
    // equal as ids. A null becomes "null", not an empty text.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}

std::filesystem::path SampleSchool::defaultFolder()
{
    return TestEnvironment::sourceDir() / "tests" / "support" / "sample";
}

bool SampleSchool::load(const std::filesystem::path& folder)
{
    auto accounts = readJson(folder / "accounts.json");
    auto school = readJson(folder / "school.json");
    auto notices = readJson(folder / "notices.json");
    if (!accounts || !school || !notices || !accounts->is_array() || !notices->is_array())
        return false;
    // The members change only after all three files have passed, so a failed load never leaves a
    // mix of old and new data.
    m_folder = folder;
    m_accounts = std::move(*accounts);
    m_school = std::move(*school);
    m_notices = std::move(*notices);
    return true;
}

Json SampleSchool::loginAnswer(const Json& body, const std::string& baseUrl) const
{
    const std::string account = textOf(body, "account");
    const std::string password = textOf(body, "password");
    for (const Json& entry : m_accounts) {
        if (entry.value("account", "") != account || entry.value("password", "") != password)
            continue;
        Json answer = withBaseUrl(entry.value("user", Json::object()), baseUrl);
        // Set after the user's fields are copied, so the account that was typed and result 0 win
        // over fields of the same name in the file.
        answer["account"] = account;
        answer["result"] = 0;
        return answer;
    }
    return { { "result", 1 }, { "failInfo", "账号或密码错误" } };
}

Json SampleSchool::noticePage(const Json& body, const std::string& baseUrl) const
{
    int page = 1;
    if (body.is_object() && body.contains("pageIndex")) {
        const Json& index = body["pageIndex"];
        // The index may come as a number or as text. Text that is no number gives 0 from atoi,
        // which the max below lifts to page 1, as it does with negative pages.
        page = index.is_number() ? index.get<int>() : std::atoi(textOf(body, "pageIndex").c_str());
    }
    Json records = Json::array();
    // Page 3 starts at index 20; with 25 notices it holds the five from 20 to 24, and page 4 is
    // empty. The arithmetic is done in long, after the page is raised to at least 1.
    const long first = static_cast<long>(std::max(page, 1) - 1) * kPageSize;
    for (long i = first; i < first + kPageSize && i < static_cast<long>(m_notices.size()); ++i)
        records.push_back(withBaseUrl(m_notices[static_cast<std::size_t>(i)], baseUrl));
    return { { "result", 0 }, { "resultInfo", records } };
}

Json SampleSchool::noticeDetail(const std::string& noticeId, const std::string& baseUrl) const
{
    for (const auto& notice : m_notices) {
        if (textOf(notice, "id") != noticeId)
            continue;
        Json answer = withBaseUrl(notice, baseUrl);
        // The comments are left out here because noticeComments answers them in a request of their
        // own.
        answer.erase("comments");
        answer["result"] = 0;
        // The detail repeats some list fields under other names: "formatTime" as "sendTimeNew" and
        // "browseTimes" as "browseNumber". The original fields stay in the answer too.
        answer["sendTimeNew"] = notice.value("formatTime", "");
        answer["source"] = m_school.value("school", Json::object()).value("schoolName", "");
        answer["browseNumber"] = notice.value("browseTimes", 0);
        return answer;
    }
    return { { "result", 1 }, { "failInfo", "通知不存在" } };
}

Json SampleSchool::noticeComments(const std::string& noticeId, const std::string& page) const
{
    Json comments = Json::array();
    if (page == "1")
        for (const auto& notice : m_notices)
            if (textOf(notice, "id") == noticeId)
                comments = notice.value("comments", Json::array());
    std::size_t amount = 0;
    // Only comments of type 0, or without a type, are counted: types 0, 1 and none give an amount
    // of 2 while all three are listed. Any page but "1" has no comments and so an amount of 0.
    for (const auto& comment : comments)
        amount += comment.value("type", 0) == 0 ? 1 : 0;
    return { { "result", 0 }, { "resultInfo", comments }, { "amount", amount } };
}

void SampleSchool::install(FakeSchoolServer& server) const
{
    const std::string baseUrl = server.baseUrl();
    // This handler and the notice handlers below keep a pointer to this object and read its data
    // at each request, so the SampleSchool must outlive the server's use of them. The base address
    // is copied once, at install.
    server.respond("POST", "member.do?login", [this, baseUrl](const FakeSchoolServer::Request& request) {
        return FakeSchoolServer::Answer::envelope(loginAnswer(request.json(), baseUrl));
    });
    server.respond("POST", "app/garden/getNoticeList", [this, baseUrl](const FakeSchoolServer::Request& request) {
        return FakeSchoolServer::Answer::envelope(noticePage(request.json(), baseUrl));
    });
    // The older notice list: the first page (by "id" 0) with each notice's time as "sendTime".
    server.respond("GET", "notice.do?list", [this, baseUrl](const FakeSchoolServer::Request& request) {
        Json page = request.queryValue("id").value_or("0") == "0" ? noticePage(Json { { "pageIndex", 1 } }, baseUrl)
                                                                   : Json { { "result", 0 }, { "resultInfo", Json::array() } };
        // The records here are copies made by noticePage, so the added field does not reach the
        // stored notices or the newer list.
        for (auto& record : page["resultInfo"])
            record["sendTime"] = record.value("formatTime", "");
        return FakeSchoolServer::Answer::envelope(page);
    });
    server.respond("GET", "notice.do?notice", [this, baseUrl](const FakeSchoolServer::Request& request) {
        return FakeSchoolServer::Answer::envelope(noticeDetail(request.queryValue("noticeId").value_or(""), baseUrl));
    });
    server.respond("GET", "notice.do?commentList", [this](const FakeSchoolServer::Request& request) {
        return FakeSchoolServer::Answer::envelope(noticeComments(request.queryValue("noticeId").value_or(""), request.queryValue("page").value_or("1")));
    });
    server.answer("GET", "customerSCenter/welcomeUrl", FakeSchoolServer::Answer::envelope(
        { { "result", 0 }, { "resultInfo", { { "welcomeUrl", baseUrl + "pictures/welcome.jpg" } } } }));
    server.serveFolder("pictures/", m_folder / "pictures");
    // The articles' video pages, which an article's body links to.
    server.serveFolder("infor/video/", m_folder / "infor" / "video");
    // The service's static pages (the growth rules), as the static web host serves them.
    server.serveFolder("static/vorlo_html/", m_folder / "static" / "vorlo_html");
    SampleHomeSections sections;
    if (sections.load(m_folder))
        sections.install(server);
    installHome(server);
    installAnswers(server, "person.json");
    // Each folder's sample answers, one line each.
    if (SampleCoupons coupons; coupons.load(m_folder))
        coupons.install(server);
    if (SampleOrders orders; orders.load(m_folder))
        orders.install(server);
    if (SampleOrderRecords records; records.load(m_folder))
        records.install(server);
    if (SampleMall mall; mall.load(m_folder))
        mall.install(server);
    installSampleVideoFiles(server, m_folder);
    SamplePhotobook::install(server, m_folder);
    if (SamplePosts courses = SamplePosts::courses(); courses.load(m_folder))
        courses.install(server);
    if (SamplePosts recipes = SamplePosts::recipes(); recipes.load(m_folder))
        recipes.install(server);
    installSampleActivities(server, m_folder);
    installSampleActivityPage(server, m_folder);
    installSampleScore(server, m_folder);
    installSampleZone(server, m_folder);
    SampleAlbums albums;
    if (albums.load(m_folder, m_uploads.empty() ? Sandbox::root() / "sample-storage" : m_uploads)) {
        // The photobook's photos are handed over between load and install, and only if the albums
        // could be loaded; without photobook.json this adds an empty list.
        albums.addMyAlbumPhotos(SamplePhotobook::myAlbumPhotos(m_folder));
        albums.install(server);
    }
    installVideo(server);
    SampleHomework homework;
    if (homework.load(m_folder))
        homework.install(server);
    installAnswers(server, "account.json");
    installAnswers(server, "info.json");
    installAnswers(server, "attendance.json");
    installAnswers(server, "chat.json");
    // The seed is copied into the filter, so a later setHostile takes effect only with another
    // install. When hostile answers are off, an empty function is passed, so a filter from an
    // earlier install is not kept on purpose.
    server.setAnswerFilter(m_hostile ? std::function<Json(Json)>([seed = m_hostileSeed](Json answer) { return hostileAnswer(std::move(answer), seed); })
                                     : nullptr);
}

void SampleSchool::installVideo(FakeSchoolServer& server) const
{
    SampleVideo video;
    video.setCameraUrl(m_cameraUrl);
    if (video.load(m_folder))
        video.install(server);
}

void SampleSchool::installHome(FakeSchoolServer& server) const { installAnswers(server, "home.json"); }

void SampleSchool::installAnswers(FakeSchoolServer& server, const std::string& fileName) const
{
    // A file that is missing, or whose top level is no object, installs nothing and reports
    // nothing, so a folder need not hold every file.
    auto file = readJson(m_folder / fileName);
    if (file && file->is_object())
        installAnswerList(server, json::member(*file, "answers"));
}

void SampleSchool::installAnswerList(FakeSchoolServer& server, const Json& answers)
{
    if (!answers.is_array())
        return;
    for (const Json& entry : answers) {
        if (!entry.is_object())
            continue;
        // The address is filled in once at install time, not at each request. An entry without
        // "answer" gets an empty object.
        Json answer = withBaseUrl(entry.value("answer", Json::object()), server.baseUrl());
        const Json& byUser = json::member(entry, "answerByUser");
        if (!byUser.is_object()) {
            server.answer(entry.value("method", "POST"), entry.value("target", ""), FakeSchoolServer::Answer::envelope(answer));
            continue;
        }
        // The handler owns copies of both values, since the list they come from may be a local of
        // the caller, as in installAnswers.
        server.respond(entry.value("method", "POST"), entry.value("target", ""),
            [byUser = withBaseUrl(byUser, server.baseUrl()), answer](const FakeSchoolServer::Request& request) {
                return FakeSchoolServer::Answer::envelope(forAsker(byUser, request, answer));
            });
    }
}

std::string SampleSchool::askerOf(const FakeSchoolServer::Request& request)
{
    // The body is tried as JSON first; a body that is no JSON object, or an empty id in it, moves
    // on to the form and then the query. A numeric id comes back as its digits, which lets it
    // match the text keys of "answerByUser".
    if (std::string inBody = textOf(request.json(), "userId"); !inBody.empty())
        return inBody;
    // A form body reads as a query does.
    FakeSchoolServer::Request form;
    form.query = request.body;
    if (auto inForm = form.queryValue("userId"))
        return *inForm;
    return request.queryValue("userId").value_or("");
}

Json SampleSchool::forAsker(const Json& byUser, const FakeSchoolServer::Request& request, const Json& otherwise)
{
    const std::string asker = askerOf(request);
    // The type check comes first, and a request without a user id gets the common answer, even if
    // the table had an entry under an empty key.
    return byUser.is_object() && !asker.empty() && byUser.contains(asker) ? byUser[asker] : otherwise;
}

}
