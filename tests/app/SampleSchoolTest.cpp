// The sample school as scripts/run serves it: what it does with a request it has no answer for, the
// camera hours around "now", the object storage and the uploaded photo on the next page, the
// album's photo pages, and the messaging stand-in's starting conversation.
#include "app/drive/SampleMessages.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/sdk/im/ImConversation.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SampleAlbums.h"
#include "tests/support/SampleSchool.h"
#include "tests/support/SampleVideo.h"
#include "tests/support/TestEnvironment.h"
#include "video/VideoUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
