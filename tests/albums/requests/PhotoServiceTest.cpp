/*
 * Checks the requests that the photo, cover and information services send, and the tag and value
 * with which their answers come back. A service reports to a shared recorder, which appends one
 * event per answer or failure, while the fake server keeps what it received. The tests compare the
 * two sides, so they wait for an event before reading the server's list. Helper sent() does this
 * for a single call; tests with several calls in flight wait on the event count themselves. The
 * key test at the top needs neither server nor sign-in.
 */
#include "albums/requests/PhotoService.h"
#include "core/requests/InfoDetailService.h"
#include "tests/albums/AlbumsTestSupport.h"

#include "core/shell/ToastChannel.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

// Signs in a teacher because several calls take the user, account or school from the session and
// not from their arguments. The user info and the toast handler outlive a test, so TearDown resets
// both.
class PhotoServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Built after the server has started and dropped in TearDown before the server is stopped.
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher();
        // Default answers for album.do. A test that needs another answer registers the same method
        // and path again, and the later one wins.
        server.respond("GET", "album.do", [](const FakeSchoolServer::Request&) { return FakeSchoolServer::Answer::envelope({ { "result", 0 } }); });
        server.respond("POST", "album.do", [](const FakeSchoolServer::Request&) { return FakeSchoolServer::Answer::envelope({ { "result", 0 } }); });
        // The handler captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        ToastChannel::setHandler([this](const std::string& text) { toasts.push_back(text); });
    }
    void TearDown() override
    {
        ToastChannel::setHandler(nullptr);
        base.reset();
        server.stop();
        UserInfo::clearUserInfo();
    }

    // Sends one request and gives what the server received.
    FakeSchoolServer::Request sent(const std::function<void(PhotoService&)>& send)
    {
        auto service = std::make_shared<PhotoService>(recorder);
        // The recorder lives for the whole test and may already hold events, so the wait looks for
        // growth and not for a first event. The service stays alive in this function until its
        // answer is in.
        const std::size_t before = recorder->events.size();
        send(*service);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(env.runUntil([&] { return recorder->events.size() > before; }, seconds(20)));
        // Takes the newest request, which is the right one only while a single call is out.
        return server.requests().back();
    }

    test::TestEnvironment env;
    FakeSchoolServer server;
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<test::AnswerRecorder> recorder = std::make_shared<test::AnswerRecorder>();
    std::vector<std::string> toasts;
};

// The same photos make one key of the ledger however they were chosen or shown; other photos or
// another action make another.
TEST(PhotoSendKey, TheSamePhotosInAnyOrderMakeOneKey)
{
    const std::string key = PhotoService::photosKey("myAlbumDelete", "12,15,9");
    // The last entry has an empty item between two commas, which must not change the key.
    for (const char* same : { "9,12,15", "15,9,12", "12,,15,9" })
        EXPECT_EQ(PhotoService::photosKey("myAlbumDelete", same), key) << same;
    // One id fewer, one more, and the same digits split differently: 1,2 must not merge into 12,
    // so the key has to keep the borders between ids.
    for (const char* other : { "12,15", "12,15,9,7", "1,2,15,9" })
        EXPECT_NE(PhotoService::photosKey("myAlbumDelete", other), key) << other;
    // The action is part of the key, so the same photos under another action count as another
    // send.
    EXPECT_NE(PhotoService::photosKey("deletePhoto", "12,15,9"), key);
}

TEST_F(PhotoServiceTest, QueryGetsKeepTheirKeyOrderAndEncodeValues)
{
    const std::string imei = test::deviceDigest();
    struct Case {
        std::function<void(PhotoService&)> send;
        std::string path;
        std::string query;
        int tag;
    };
    // Argument order and key order differ: getAlbum takes page 2 before school 3, yet the query
    // has schoolId before page. The action name comes first and has no value.
    const std::vector<Case> cases {
        { [&](PhotoService& s) { s.getAlbum(imei, 7, 1, 2, 3); }, "/album.do",
            "list&imei=" + imei + "&userId=7&userType=1&schoolId=3&page=2", PhotoService::albumListTag },
        { [&](PhotoService& s) { s.getPhoto(imei, 7, 1, 1, 44, 3, 5, 0); }, "/album.do",
            "albumPhotoList&imei=" + imei + "&userId=7&userType=1&subjectId=44&page=1&schoolId=3&classId=5&type=0", PhotoService::photoListTag },
        { [&](PhotoService& s) { s.delAlbum(imei, 7, 1, "44"); }, "/album.do", "delete&imei=" + imei + "&userId=7&userType=1&albumIds=44",
            PhotoService::deleteAlbumTag },
        { [&](PhotoService& s) { s.delPhoto(imei, 7, 1, "8,9", 44); }, "/album.do",
            "deletePhoto&imei=" + imei + "&userId=7&userType=1&photoIds=8%2C9&albumId=44", PhotoService::deletePhotoTag },
        // A value cannot add keys of its own to the query.
        { [&](PhotoService& s) { s.delAlbum(imei, 7, 1, "44&userId=1"); }, "/album.do",
            "delete&imei=" + imei + "&userId=7&userType=1&albumIds=44%26userId%3D1", PhotoService::deleteAlbumTag },
    };
    for (const auto& c : cases) {
        auto request = sent(c.send);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, c.path);
        // Compared as raw text, so both the order of the keys and the escapes count: the comma in
        // 8,9 must arrive as %2C.
        EXPECT_EQ(request.query, c.query);
        EXPECT_EQ(recorder->events.back().tag, c.tag) << c.query;
    }
}

TEST_F(PhotoServiceTest, JsonPostsSendTheirKeys)
{
    const std::string imei = test::deviceDigest();
    struct Case {
        std::function<void(PhotoService&)> send;
        std::string path;
        Json body;
        int tag;
    };
    // The app/album calls below get no device or user arguments, so the service adds these four
    // from the session. They have to match the teacher signed in by SetUp.
    const Json session = { { "imei", imei }, { "userId", 7 }, { "userType", 1 }, { "account", "13900000002" } };
    // Works on a copy, so the keys of one case do not leak into the next.
    auto with = [&](Json extra) {
        Json body = session;
        body.update(extra);
        return body;
    };
    // The album.do posts carry the values passed in and no account. For getCanUploadAlbum the
    // school id 3 is not an argument either and is filled in by the service. The last case passes
    // its own tag, 20517, which must come back unchanged.
    const std::vector<Case> cases {
        { [&](PhotoService& s) { s.addAlbum(imei, 7, 1, "春游", 3, 7, "王老师", "5,6"); }, "/album.do",
            { { "imei", imei }, { "userId", 7 }, { "userType", 1 }, { "name", "春游" }, { "schoolId", 3 }, { "createId", 7 },
                { "createName", "王老师" }, { "classIds", "5,6" } },
            PhotoService::addAlbumTag },
        { [&](PhotoService& s) { s.savePraise(imei, 7, 1, 517, 3, "44", 5); }, "/album.do",
            { { "imei", imei }, { "userId", 7 }, { "userType", 1 }, { "photoId", 517 }, { "schoolId", 3 }, { "subjectId", "44" }, { "classId", 5 } },
            PhotoService::praiseTag },
        { [&](PhotoService& s) { s.updateAlbum(44, "秋游", "all", "a/b.jpg", 517); }, "/app/album/updateAlbum",
            with({ { "albumId", 44 }, { "albumName", "秋游" }, { "classIds", "all" }, { "coverUrl", "a/b.jpg" }, { "coverPhotoId", 517 } }),
            PhotoService::updateAlbumTag },
        { [&](PhotoService& s) { s.updatePhotoDes(517, "好看"); }, "/app/album/updatePhotoDes", with({ { "photoId", 517 }, { "description", "好看" } }),
            PhotoService::updatePhotoDesTag },
        { [&](PhotoService& s) { s.getCanUploadAlbum(2); }, "/app/album/canUploadAlbum", with({ { "currentPage", 2 }, { "schoolId", 3 } }),
            PhotoService::canUploadAlbumTag },
        { [&](PhotoService& s) { s.addBrowseNum(517, 20517); }, "/app/album/addPhotoBrowseNum", with({ { "photoId", 517 } }), 20517 },
    };
    // The server registers paths without the leading slash, while a received request reports it,
    // so the first character is cut.
    for (const auto& c : cases)
        server.answer("POST", c.path.substr(1), FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    for (const auto& c : cases) {
        auto request = sent(c.send);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, c.path);
        // The whole body is compared, so an extra key or a number sent as text fails.
        EXPECT_EQ(request.json(), c.body) << c.path;
        EXPECT_EQ(recorder->events.back().tag, c.tag);
        EXPECT_TRUE(recorder->events.back().complete) << c.path;
    }
}

TEST_F(PhotoServiceTest, CoverAndInformationRequests)
{
    server.answer("POST", "app/album/getAlbumCoverInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    server.answer("POST", "app/album/shareAlbum",
        FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "htmlUrl", "http://x/p" } } } }));
    server.respond("POST", "static/addCollContent", [](const FakeSchoolServer::Request&) { return FakeSchoolServer::Answer::envelope({ { "result", 0 } }); });
    auto cover = std::make_shared<CoverService>(recorder);
    cover->getAlbumCover(44);
    auto info = std::make_shared<InfoDetailService>(recorder);
    // Each call waits for the answer to the one before, so position n in the server's list and in
    // the recorder's belong to the same call.
    ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() == 1; }, seconds(20)));
    info->collect("d", 7, 1, 517, 4, 303);
    ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() == 2; }, seconds(20)));
    info->sharePhoto(517, 1, "v/a.mp4", "", "2026-01-02", "");
    ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() == 3; }, seconds(20)));

    auto requests = server.requests();
    EXPECT_EQ(requests.at(0).path, "/app/album/getAlbumCoverInfo");
    EXPECT_EQ(requests.at(0).json()["albumId"], 44);
    EXPECT_EQ(recorder->events.at(0).tag, CoverService::albumCoverTag);
    EXPECT_EQ(requests.at(1).path, "/static/addCollContent");
    EXPECT_EQ(requests.at(1).json(), (Json { { "imei", "d" }, { "userId", 7 }, { "userType", 1 }, { "typeId", 517 }, { "infoType", 4 } }));
    // Collecting uses the tag given by the caller, unlike the cover and share calls, whose tags
    // are constants of their services.
    EXPECT_EQ(recorder->events.at(1).tag, 303);
    EXPECT_EQ(requests.at(2).path, "/app/album/shareAlbum");
    const Json share = requests.at(2).json();
    // The logo is not an argument of sharePhoto; the service fills it in. Arguments left empty
    // still arrive as empty strings.
    EXPECT_EQ(share["imgLogoUrl"], "logo/teacher.jpg");
    EXPECT_EQ(share["videoLogoUrl"], "");
    EXPECT_EQ(share["content"], "");
    EXPECT_EQ(share["time"], "2026-01-02");
    EXPECT_EQ(recorder->events.at(2).tag, InfoDetailService::sharePhotoTag);
    EXPECT_EQ(recorder->events.at(2).value["resultInfo"]["htmlUrl"], "http://x/p");
}

TEST_F(PhotoServiceTest, SavePhotoIsAMultipartFormWithOnlyTheMessageField)
{
    auto request = sent([](PhotoService& s) { s.postImageNew("d", 7, 1, 44, 3, 5, "/albumv3/a.jpg", "/albumv3/aST.jpg", "描述", 0, 1); });
    EXPECT_EQ(request.path, "/album.do");
    EXPECT_EQ(request.query, "newSavePhoto");
    EXPECT_NE(request.body.find("name=\"msg\""), std::string::npos);
    // No file part may be present: the form carries the paths of the picture and its thumbnail,
    // not their bytes.
    EXPECT_EQ(request.body.find("filename="), std::string::npos);
    // Cuts the JSON out of the multipart body from the first opening to the last closing brace,
    // which works because msg is the one field sent.
    const auto start = request.body.find('{');
    const auto end = request.body.rfind('}');
    ASSERT_NE(start, std::string::npos);
    const Json msg = Json::parse(request.body.substr(start, end - start + 1));
    // The call has no creator argument, so the user id is sent in both places.
    EXPECT_EQ(msg["createId"], msg["userId"]);
    EXPECT_EQ(msg["isCover"], 1);
    EXPECT_EQ(msg["type"], 0);
    EXPECT_EQ(recorder->events.back().tag, PhotoService::savePhotoTag);
}

TEST_F(PhotoServiceTest, PraiseCarriesThePhotoThroughAnswersAndFailures)
{
    server.respond("POST", "album.do", [](const FakeSchoolServer::Request&) {
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", "ok" } });
    });
    sent([](PhotoService& s) { s.savePraise("d", 7, 1, 517, 3, "44", 5); });
    // The server's answer holds no photo id. The service adds localPhotoId, so the receiver knows
    // which photo was praised.
    EXPECT_EQ(recorder->events.back().value["localPhotoId"], 517);
    EXPECT_EQ(recorder->events.back().value["result"], 0);

    // Stopping the server makes the next call fail. TearDown stops it once more, so stop has to
    // accept a second call.
    server.stop();
    // Helper sent() would not do here, since the stopped server receives nothing and its newest
    // request would still be the praise of 517.
    auto service = std::make_shared<PhotoService>(recorder);
    service->savePraise("d", 7, 1, 518, 3, "44", 5);
    ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() == 2; }, seconds(20)));
    // A failure still produces an event. It is marked incomplete and holds the error together with
    // the photo, so the receiver can tell which praise did not go through.
    EXPECT_FALSE(recorder->events.back().complete);
    EXPECT_EQ(recorder->events.back().value["localPhotoId"], 518);
    EXPECT_TRUE(recorder->events.back().value.contains("error"));
}

// The photo a praise carries belongs to that request: the service's next answers, of whatever
// request, come as the server sent them, and a praise and a list request out together keep theirs.
TEST_F(PhotoServiceTest, APraisesPhotoComesOnlyWithThatPraisesAnswer)
{
    server.respond("POST", "album.do", [](const FakeSchoolServer::Request&) {
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", "ok" } });
    });
    server.respond("GET", "album.do", [](const FakeSchoolServer::Request&) {
        return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } });
    });
    auto service = std::make_shared<PhotoService>(recorder);
    // The praise and the list request are out at the same time on one service, and their answers
    // may come in either order.
    service->savePraise("d", 7, 1, 517, 3, "44", 5);
    service->getAlbum("d", 7, 1, 1, 3);
    ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() == 2; }, seconds(20)));
    // Sent after both answers are in, to show that the service has not kept the photo for a later
    // request.
    service->getAlbum("d", 7, 1, 2, 3);
    ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() == 3; }, seconds(20)));
    for (const auto& event : recorder->events) {
        SCOPED_TRACE(event.tag);
        EXPECT_TRUE(event.complete);
        // Events are told apart by tag, not position. Whole values are compared, so a localPhotoId
        // that slipped into a list answer would fail.
        if (event.tag == PhotoService::praiseTag)
            EXPECT_EQ(event.value, (Json { { "localPhotoId", 517 }, { "result", 0 }, { "resultInfo", "ok" } }));
        else
            EXPECT_EQ(event.value, (Json { { "result", 0 }, { "resultInfo", Json::array() } }));
    }
}

}
}
