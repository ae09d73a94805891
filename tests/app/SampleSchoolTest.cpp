// The sample school as scripts/run serves it: what it does with a request it has no answer for, the
// camera hours around "now", the object storage and the uploaded photo on the next page, the
// album's photo pages, and the messaging stand-in's starting conversation.
#include "app/drive/SampleMessages.h"
#include "core/media/VideoUtil.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/im/ImConversation.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SampleAlbums.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <fstream>
#include <mutex>
#include <set>

namespace vorlo::test {
namespace {

class SampleSchoolTest : public ::testing::Test {
protected:
    SampleSchoolTest()
    {
        EXPECT_TRUE(m_server.start());
        EXPECT_TRUE(m_school.load(SampleSchool::defaultFolder()));
        m_school.setUploadsFolder(m_env.root() / "storage");
        m_school.install(m_server);
    }

    // The body of an answer of the server, as another program reads it.
    std::string curl(const std::string& arguments) { return runCommand("curl -s " + arguments); }
    Json post(const std::string& path, const Json& body)
    {
        return Json::parse(curl("-H 'Content-Type: application/json' -d '" + body.dump() + "' '" + m_server.baseUrl() + path + "'"), nullptr, false);
    }

    TestEnvironment m_env;
    FakeSchoolServer m_server;
    SampleSchool m_school;
};

TEST_F(SampleSchoolTest, ARequestWithNoAnswerIsToldOnceWithItsPath)
{
    std::mutex lock;
    std::vector<std::string> told;
    m_server.setUnscriptedObserver([&](const std::string& target) {
        std::lock_guard guard(lock);
        told.push_back(target);
    });
    for (int i = 0; i < 2; ++i) {
        curl("'" + m_server.baseUrl() + "app/nowhere/atAll?page=" + std::to_string(i) + "'");
        curl("'" + m_server.baseUrl() + "nowhere.do?list&page=" + std::to_string(i) + "'");
    }
    curl("'" + m_server.baseUrl() + "nowhere.do?save'");
    std::lock_guard guard(lock);
    EXPECT_EQ(told, (std::vector<std::string> { "GET app/nowhere/atAll", "GET nowhere.do?list", "GET nowhere.do?save" }));
    EXPECT_EQ(m_server.unscriptedTargets(), told);
}

TEST_F(SampleSchoolTest, TheCameraHoursHoldNowAtAnyTimeOfTheDay)
{
    SampleVideo video;
    ASSERT_TRUE(video.load(SampleSchool::defaultFolder()));
    for (int minute : { 0, 8 * 60 + 5, 12 * 60, 22 * 60 + 59, 23 * 60 + 59 }) {
        const Json list = video.cameraList(minute);
        ASSERT_FALSE(list["resultInfo"].empty());
        for (const auto& camera : list["resultInfo"])
            EXPECT_TRUE(VideoUtil::cameraIsOpen(camera, list["time"])) << list.dump();
    }
    // The live address is the one given, and without one the camera is offline.
    EXPECT_EQ(video.liveAddress()["result"], 1);
    video.setCameraUrl("rtsp://sample:cam%40x@127.0.0.1:9/live");
    EXPECT_EQ(video.liveAddress()["resultInfo"], "rtsp://sample:cam%40x@127.0.0.1:9/live");
}

TEST_F(SampleSchoolTest, AnUploadedPhotoIsKeptAndShowsOnTheNextPage)
{
    const Json signedUrls = post("member.do?ossUrl", { { "keys", Json::array({ { { "name", "/albumv3/new.jpg" }, { "contentType", "image/jpeg" } } }) } });
    ASSERT_EQ(signedUrls["result"], 0) << signedUrls.dump();
    const std::string url = signedUrls["resultInfo"]["/albumv3/new.jpg"];
    EXPECT_EQ(url, m_server.baseUrl() + "albumv3/new.jpg");
    curl("-X PUT --data-binary 'picture bytes' '" + url + "'");
    EXPECT_EQ(curl("'" + url + "'"), "picture bytes");
    EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' -X PUT --data-binary x '" + m_server.baseUrl() + "a/..%2F..%2Fout.jpg'"), "403");

    const Json firstBefore = post("app/myalbum/list", { { "currentPage", 1 } });
    const long long before = firstBefore["totalNum"];
    ASSERT_FALSE(firstBefore["list"].empty());
    EXPECT_EQ(post("app/myalbum/upload", { { "photoUrl", "/albumv3/new.jpg" }, { "logoUrl", "/albumv3/new.jpg" }, { "description", "新照片" } })["result"], 0);
    const Json page = post("app/myalbum/list", { { "currentPage", 1 } });
    EXPECT_EQ(page["totalNum"], before + 1);
    ASSERT_EQ(page["list"].size(), firstBefore["list"].size() + (firstBefore["list"].size() < SampleAlbums::kPageSize ? 1 : 0));
    EXPECT_EQ(page["list"][0]["url"], "/albumv3/new.jpg");
    EXPECT_EQ(page["list"][1], firstBefore["list"][0]) << "the photos before it move one down";
}

TEST_F(SampleSchoolTest, AnAlbumsPhotosComeOnSeveralDaysPageByPage)
{
    const Json first = post("app/album/pageById", { { "albumId", 301 }, { "islast", 2 } });
    ASSERT_GE(first["resultInfo"].size(), 3u);
    std::set<std::string> days;
    for (const auto& photo : first["resultInfo"])
        days.insert(photo["createTime"].get<std::string>().substr(0, 10));
    EXPECT_GE(days.size(), 3u);
    // Older than the second photo: the rest after it; newer than it: the first alone.
    const Json second = first["resultInfo"][1];
    const Json older = post("app/album/pageById", { { "albumId", "301" }, { "photoId", second["id"] }, { "type", 2 } });
    EXPECT_EQ(older["resultInfo"].size(), first["resultInfo"].size() - 2);
    const Json newer = post("app/album/pageById", { { "albumId", "301" }, { "photoId", second["id"] }, { "type", 1 } });
    ASSERT_EQ(newer["resultInfo"].size(), 1u);
    EXPECT_EQ(newer["resultInfo"][0]["id"], first["resultInfo"][0]["id"]);
    // A photo shared from the browser gets a page of its own.
    const Json shared = post("app/album/shareAlbum", { { "photoId", second["id"] }, { "type", 0 } });
    EXPECT_EQ(shared["result"], 0);
    EXPECT_EQ(shared["resultInfo"]["htmlUrl"], m_server.baseUrl() + "share/album/" + json::description(second, "id"));
}

TEST_F(SampleSchoolTest, TheMessagingStandInStartsWithTheTeachersConversation)
{
    ImClient::setSharedFolder(m_env.root() / "im");
    auto im = ImClient::shared();
    im->registerApp("vorlo#sample", "");
    im->login("13800000001", "sample-parent", [](const Json&, const std::optional<ImError>&) {});
    ASSERT_TRUE(m_env.runUntil([&] { return im->isLoggedIn(); }));
    std::ifstream seed(SampleSchool::defaultFolder() / "chat.json");
    EXPECT_EQ(SampleMessages::deliver(*im, Json::parse(seed), SampleSchool::defaultFolder()), 4);
    m_env.runUntilIdle();
    auto conversation = im->conversationForChatter("13900000002", ImConversationType::Chat);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->loadMessages(10, 0).size(), 4u);
}

}
}

namespace vorlo::test {
namespace {

// The hostile switch: beside the good first record each list gets wrong types and copies of the
// record with extremes in every numeric field (nested ones too); outside the lists every numeric
// field takes an extreme of its kind, except the envelope's "result".
TEST(SampleSchoolHostile, ListsGetExtremeCopiesAndFieldsOutsideTakeExtremes)
{
    const Json record = { { "id", 7 }, { "name", "小一班" }, { "price", "12.50" }, { "date", "2026-05-01" }, { "flag", true },
        { "photo", { { "width", 640 } } }, { "sizes", Json::array({ 3 }) }, { "converWay", 2 } };
    const Json answer = { { "result", 0 }, { "pageNum", 3 }, { "failInfo", "" },
        { "resultInfo", { { "total", "4" }, { "list", Json::array({ record }) } } } };
    const Json hostile = SampleSchool::hostileAnswer(answer);

    EXPECT_EQ(hostile["result"], 0);
    EXPECT_EQ(hostile["failInfo"], "");
    const Json& numbers = SampleSchool::extremeNumbers();
    const Json& texts = SampleSchool::extremeTexts();
    ASSERT_EQ(numbers.size(), texts.size());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), hostile["pageNum"]), numbers.end()) << hostile["pageNum"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), hostile["resultInfo"]["total"]), texts.end()) << hostile["resultInfo"]["total"];

    const std::vector<Json> copies = SampleSchool::extremeCopies(record);
    ASSERT_EQ(copies.size(), 2 * numbers.size() + 3);
    const Json& list = hostile["resultInfo"]["list"];
    ASSERT_EQ(list.size(), 1 + 5 + 5 + copies.size());
    EXPECT_EQ(list[0]["id"], 7) << "the good record keeps its numbers";
    EXPECT_EQ(list[0]["price"], "12.50");
    // After the wrong values that are no record, the first rows hold an extreme copy and a
    // wrong-type copy in turn.
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[4], Json::array());
    EXPECT_EQ(list[5], copies[0]);
    EXPECT_EQ(list[6]["name"], 1);
    EXPECT_EQ(list[7], copies[1]);
    EXPECT_EQ(list[8]["id"], "x");
    EXPECT_EQ(list[9], Json::object());
    EXPECT_EQ(list[10], copies[2]);

    auto expectAll = [&](const Json& copy, const Json& number, const Json& text) {
        EXPECT_EQ(copy["id"], number);
        EXPECT_EQ(copy["photo"]["width"], number);
        EXPECT_EQ(copy["sizes"][0], number);
        EXPECT_EQ(copy["price"], text);
        EXPECT_EQ(copy["name"], "小一班");
        EXPECT_EQ(copy["date"], "2026-05-01");
        EXPECT_EQ(copy["flag"], true);
        EXPECT_EQ(copy["converWay"], 2) << "the record's kind stays";
    };
    expectAll(copies[0], LLONG_MAX, "9223372036854775807");
    expectAll(copies[1], LLONG_MIN, "-9223372036854775808");
    std::set<Json> mixed;
    for (const char* key : { "id", "price" })
        mixed.insert(json::integerValue(copies[2], key));
    EXPECT_EQ(mixed.size(), 2u) << "the mixed copy gives its fields different extremes: " << copies[2];
    EXPECT_NE(copies[4]["converWay"], 2) << "one mixed copy changes the kind too";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i].dump());
        const auto kept = SampleSchool::withExtremes(record, [&](const Json& numeric) { return numeric.is_string() ? texts[i] : numbers[i]; }, true);
        EXPECT_NE(std::find(copies.begin(), copies.end() - static_cast<long>(numbers.size()), kept), copies.end() - static_cast<long>(numbers.size()));
        expectAll(kept, numbers[i], texts[i]);
        const Json& switched = copies[numbers.size() + 3 + i];
        EXPECT_EQ(switched["id"], texts[i]);
        EXPECT_EQ(switched["price"], numbers[i]);
    }
    // The same answer is made hostile the same way each time.
    EXPECT_EQ(SampleSchool::hostileAnswer(answer), hostile);
}

// A seed scatters the wrong values among the good records: the good ones keep their order, nothing
// is lost, and over a few seeds wrong values stand first, between good ones and last.
TEST(SampleSchoolHostile, ASeedPutsTheWrongValuesAtItsOwnPlaces)
{
    auto record = [](int id) { return Json { { "id", id }, { "name", "小" + std::to_string(id) }, { "sizes", Json::array({ 3 }) } }; };
    const Json answer = { { "result", 0 }, { "resultInfo", { { "list", Json::array({ record(1), record(2), record(3) }) } } } };
    const std::size_t fixedSize = SampleSchool::hostileAnswer(answer)["resultInfo"]["list"].size();
    // One of the three records as it came (a scattered copy may look like one, which only counts
    // against the places checked below).
    auto isGood = [&](const Json& element) {
        if (!element.is_object() || !element.contains("id") || !element["id"].is_number_integer())
            return false;
        const long long id = element["id"].get<long long>();
        return id >= 1 && id <= 3 && element.value("name", Json()) == Json("小" + std::to_string(id));
    };
    bool first = false, between = false, last = false;
    std::set<Json> layouts;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const Json hostile = SampleSchool::hostileAnswer(answer, seed);
        EXPECT_EQ(SampleSchool::hostileAnswer(answer, seed), hostile) << "a seed gives the same answer each time";
        EXPECT_EQ(hostile["result"], 0);
        const Json& list = hostile["resultInfo"]["list"];
        EXPECT_EQ(list.size(), fixedSize + 3) << "what the fixed layout holds, and three copies with scattered wrong fields";
        std::vector<std::size_t> good;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (isGood(list[i]))
                good.push_back(i);
        ASSERT_GE(good.size(), 3u);
        first |= good.front() > 0;
        last |= good.back() + 1 < list.size();
        for (std::size_t i = 0; i + 1 < good.size(); ++i)
            between |= good[i + 1] > good[i] + 1;
        layouts.insert(list);
    }
    EXPECT_TRUE(first && between && last);
    EXPECT_GT(layouts.size(), 4u);
}

TEST(SampleSchoolHostile, NumericTextsAreWholeDecimalNumbers)
{
    for (const char* text : { "12", "-3", "+8", "12.50", ".5", "1e308", "-1E-5", "99999999999999999999" })
        EXPECT_TRUE(SampleSchool::isNumeric(Json(text))) << text;
    for (const char* text : { "", "-", "1e", "12abc", " 12", "2026-05-01", "08:00", "x", "1.2.3" })
        EXPECT_FALSE(SampleSchool::isNumeric(Json(text))) << text;
    EXPECT_TRUE(SampleSchool::isNumeric(Json(1e308)));
    EXPECT_FALSE(SampleSchool::isNumeric(Json(true)));
    EXPECT_FALSE(SampleSchool::isNumeric(Json(nullptr)));
}

}
}
