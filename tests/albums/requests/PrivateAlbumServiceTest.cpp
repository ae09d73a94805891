/*
 * Checks the private album service's requests one operation at a time, how its praise answers are
 * matched to photos, and how album records are read from JSON. An operation goes out as a form or
 * as JSON, and formValues turns a received form back into a dictionary so both kinds can be
 * compared with expected values. Answers reach a shared recorder as events with a tag and a value,
 * and the server's list is read only after the event has arrived.
 */
#include "albums/requests/CustomAlbumMode.h"
#include "albums/requests/PrivateAlbumService.h"
#include "tests/albums/AlbumsTestSupport.h"

#include "tests/support/TestEnvironment.h"

#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

// A form's "k=v&k2=v2" as a dictionary of decoded texts.
Json formValues(const std::string& form)
{
    Json values = Json::object();
    // Split before decoding, so an encoded separator stays inside its value: a=1%262 gives a the
    // text 1&2. Values stay texts, which is why the form cases below expect "7" and not 7. A
    // repeated key keeps its last value.
    for (const auto& item : split(form, "&")) {
        const auto equals = item.find('=');
        // Without an equals sign the whole item becomes the key, since substr runs to the end, and
        // the value is empty.
        values[percentDecode(item.substr(0, equals))] = equals == std::string::npos ? "" : percentDecode(item.substr(equals + 1));
    }
    return values;
}

class PrivateAlbumServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher();
        // These are the paths that the operations below post to, without the leading slash. For
        // the album query the 0 or 1 is part of the path, so both need an answer.
        for (const char* path : { "app/customAlbum/album/0/query", "app/customAlbum/album/1/query", "app/customAlbum/album/update",
                 "app/customAlbum/albumPhotos/query", "app/customAlbum/albumPhotos/save", "app/customAlbum/albumPhotos/delete",
                 "app/customServer/orderRecords/1", "photoStatic/sharePhoto", "app/customAlbum/praise/info", "app/customAlbum/praise/save",
                 "app/customAlbum/isViewPrivateXCtab" })
            server.answer("POST", path, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    }
    void TearDown() override
    {
        base.reset();
        server.stop();
        UserInfo::clearUserInfo();
    }

    test::TestEnvironment env;
    FakeSchoolServer server;
    std::unique_ptr<test::ServerBase> base;
    std::shared_ptr<test::AnswerRecorder> recorder = std::make_shared<test::AnswerRecorder>();
};

TEST_F(PrivateAlbumServiceTest, EachOperationSendsItsPathFormKeysAndTag)
{
    const std::string imei = test::deviceDigest();
    const std::string account = "13900000002";
    struct Case {
        std::function<void(PrivateAlbumService&)> send;
        std::string path;
        // True for a form, whose values arrive as texts; false for a JSON body, where numbers keep
        // their type.
        bool form;
        Json values;
        int tag;
    };
    // Asking for praise information and saving a praise send the same body. The photo id is a
    // number in it, while the other ids are texts.
    const Json praise = { { "imei", imei }, { "account", account }, { "userId", "7" }, { "userType", "1" }, { "photoId", 21 },
        { "albumId", "61" }, { "operateType", "0" }, { "operatorId", "7" }, { "operatorType", "1" } };
    // In getPrivateAlbum the argument after the user id goes into the path, and a last argument of
    // -1 leaves isDone out of the form where 0 is sent. PrivateAlbumPhotos is given no user id, so
    // the service adds it. The praise tags join a prefix and the photo id: 97 passed by the caller
    // gives 9721, and saving uses 99 for 9921.
    const std::vector<Case> cases {
        { [&](auto& s) { s.getPrivateAlbum(imei, account, 7, 1, 2, 0); }, "/app/customAlbum/album/1/query", true,
            { { "imei", imei }, { "account", account }, { "userId", "7" }, { "page", "2" }, { "isDone", "0" } }, 4300 },
        { [&](auto& s) { s.getPrivateAlbum(imei, account, 7, 0, 1, -1); }, "/app/customAlbum/album/0/query", true,
            { { "imei", imei }, { "account", account }, { "userId", "7" }, { "page", "1" } }, 4300 },
        { [&](auto& s) { s.uodatePrivateAlbum(imei, account, 61, 5, 7); }, "/app/customAlbum/album/update", false,
            { { "imei", imei }, { "account", account }, { "id", 61 }, { "status", 5 }, { "userId", 7 } }, 4301 },
        { [&](auto& s) { s.updatePrivateAlbumName(imei, account, 61, "豆豆的相册"); }, "/app/customAlbum/album/update", false,
            { { "imei", imei }, { "account", account }, { "id", 61 }, { "albumName", "豆豆的相册" } }, 4301 },
        { [&](auto& s) { s.PrivateAlbumPhotos(imei, account, 61, 3); }, "/app/customAlbum/albumPhotos/query", true,
            { { "imei", imei }, { "account", account }, { "userId", "7" }, { "albumId", "61" }, { "page", "3" } }, 4302 },
        { [&](auto& s) { s.SaveCustomAlbumPhotos(imei, account, 61, "/CustomAlbum/a.jpg", "/CustomAlbum/aST.jpg", 7); },
            "/app/customAlbum/albumPhotos/save", false,
            { { "imei", imei }, { "account", account }, { "albumId", 61 }, { "photoUrl", "/CustomAlbum/a.jpg" },
                { "logoUrl", "/CustomAlbum/aST.jpg" }, { "uploader", 7 } },
            4303 },
        { [&](auto& s) { s.DeleteCustomAlbumPhotos(imei, account, 61, "9,4"); }, "/app/customAlbum/albumPhotos/delete", true,
            { { "imei", imei }, { "account", account }, { "albumId", "61" }, { "ids", "9,4" } }, 4305 },
        { [&](auto& s) { s.PrivateAlbumOrderRecords(imei, account, 7, 1, 2); }, "/app/customServer/orderRecords/1", true,
            { { "imei", imei }, { "account", account }, { "userId", "7" }, { "userType", "1" }, { "page", "2" } }, 4306 },
        { [&](auto& s) { s.shareCustomAlbumPhoto(21, 61, "logo/teacher.jpg", "豆豆", "/CustomAlbum/a.jpg", "午睡"); },
            "/photoStatic/sharePhoto", false,
            { { "photoId", 21 }, { "albumId", 61 }, { "imgLogoUrl", "logo/teacher.jpg" }, { "babyName", "豆豆" },
                { "photoUrl", "/CustomAlbum/a.jpg" }, { "description", "午睡" } },
            4307 },
        { [&](auto& s) { s.PraiseInforCustomAlbumPhoto(imei, account, "7", "1", 21, "61", "0", "7", "1", 97); },
            "/app/customAlbum/praise/info", false, praise, 9721 },
        { [&](auto& s) { s.SavePraiseCustomAlbumPhoto(imei, account, "7", "1", 21, "61", "0", "7", "1"); },
            "/app/customAlbum/praise/save", false, praise, 9921 },
        { [&](auto& s) { s.IsViewPrivateXCtab(imei, account, 7, 1, 3); }, "/app/customAlbum/isViewPrivateXCtab", false,
            { { "imei", imei }, { "account", account }, { "userId", 7 }, { "userType", 1 }, { "schoolId", 3 } }, 4310 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto service = std::make_shared<PrivateAlbumService>(recorder);
        // The recorder is shared by the cases, so the wait looks for one more event than before.
        const std::size_t before = recorder->events.size();
        c.send(*service);
        // Stops the test on a timeout, because the lines below read the newest event and request
        // as this case's own.
        ASSERT_TRUE(env.runUntil([&] { return recorder->events.size() > before; }, seconds(20)));
        EXPECT_EQ(recorder->events.back().tag, c.tag);
        EXPECT_TRUE(recorder->events.back().complete);
        const auto request = server.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, c.path);
        if (c.form) {
            EXPECT_EQ(formValues(request.body), c.values);
            // A form operation sends its fields twice, in the body and in the query, and both
            // copies must hold the same values.
            EXPECT_EQ(formValues(request.query), c.values) << "the form goes in the query too";
        } else {
            EXPECT_EQ(request.json(), c.values);
        }
    }
}

TEST_F(PrivateAlbumServiceTest, PraiseAnswersNameTheirPhotoEvenWhenTheTagCannot)
{
    // The tag is the prefix followed by the photo id's digits. For 99 and 12345678 that would be
    // 9912345678, above the 32-bit maximum of 2147483647, so the largest value is used.
    EXPECT_EQ(PrivateAlbumService::compositeTag(98, 21), 9821);
    EXPECT_EQ(PrivateAlbumService::compositeTag(99, 12345678), std::numeric_limits<std::int32_t>::max()) << "saturates";
    auto service = std::make_shared<PrivateAlbumService>(recorder);
    service->SavePraiseCustomAlbumPhoto(test::deviceDigest(), "13900000002", "7", "1", 12345678, "61", "0", "7", "1");
    ASSERT_TRUE(env.runUntil([&] { return !recorder->events.empty(); }, seconds(20)));
    // Large ids share the saturated tag, so the tag no longer names the photo. The receiver has to
    // read localPhotoId from the value, and it must be there on success too.
    EXPECT_EQ(recorder->events[0].value["localPhotoId"], 12345678);
    EXPECT_TRUE(recorder->events[0].complete) << recorder->events[0].value.dump();
    EXPECT_EQ(recorder->events[0].value["result"], 0);
}

TEST_F(PrivateAlbumServiceTest, RecordsAndStatusTexts)
{
    // Missing keys give an empty text and zero, so a record can be built from an empty object.
    const CustomAlbumMode empty(Json::object());
    EXPECT_EQ(empty.albumName, "");
    EXPECT_EQ(empty.photoNum, 0);
    const CustomAlbumMode album(Json { { "albumName", "豆豆" }, { "photoNum", "20" }, { "status", 4 }, { "albumId", 61 },
        { "teacherPrice", 12.3 }, { "orderNo", "N7" }, { "rejectMsg", "太少" } });
    EXPECT_EQ(album.albumName, "豆豆");
    // The count came as the text "20" and is still read as a number.
    EXPECT_EQ(album.photoNum, 20);
    EXPECT_EQ(album.albumId, 61);
    // The price passes through a float, so it equals 12.3f widened to double, which differs
    // slightly from the double 12.3. Comparing with plain 12.3 would fail.
    EXPECT_EQ(album.teacherPrice, static_cast<double>(12.3f));
    EXPECT_EQ(album.orderNo, "N7");

    struct Case {
        int status;
        const char* teacher;
        const char* parent;
    };
    // The text depends on who looks: the second argument is 1 for a teacher and 0 for a parent.
    // Status 4 reads as rejected to the teacher but as in progress to the parent, and 8 and 12
    // give a text to the parent alone. Statuses 1 and 3 give an empty text to both.
    for (const Case& c : std::vector<Case> { { 1, "", "" }, { 2, "待受理", "" }, { 3, "", "" }, { 4, "已驳回", "进行中" }, { 5, "进行中", "进行中" },
             { 6, "进行中", "进行中" }, { 7, "进行中", "进行中" }, { 8, "", "已完成" }, { 12, "", "已完成" } }) {
        EXPECT_EQ(CustomAlbumMode::statusText(c.status, 1), c.teacher) << c.status;
        EXPECT_EQ(CustomAlbumMode::statusText(c.status, 0), c.parent) << c.status;
    }
}

}
}
