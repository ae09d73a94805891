/*
 * Drives the upload tool, and the services that sign and send a picture, against a scripted school
 * server and compares what the delegate heard with what the server received. An upload first posts
 * names and types for signing, then sends the files in order by PUT to the URL returned for each
 * name, and ends with a success, failure or cancel event. Events and server requests pile up over
 * a test, so one that runs several uploads must clear them before it waits or counts again. Where
 * a PUT or signing request must not happen, the check comes after settle(), so that a late one
 * would still be seen.
 */
#include "core/upload/OssService.h"
#include "core/upload/UploadService.h"
#include "core/upload/VLOssTool.h"
#include "tests/core/UploadFixture.h"

#include "platform/foundation/Sandbox.h"

#include <span>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

// Turns each callback into a text in call order, so that one vector comparison checks order,
// number and argument together: a run of two files reads "progress:1", "progress:2", "success:2".
struct RecordingToolDelegate : VLOssToolDelegate {
    // The event keeps only the count. The names go to a separate field that clearing the events
    // leaves alone, so it holds the last success until the next one.
    void uploadSuccess(const std::vector<std::string>& names) override { events.push_back("success:" + std::to_string(names.size())), succeeded = names; }
    void uploadProgress(long sent) override { events.push_back("progress:" + std::to_string(sent)); }
    void uploadFailed() override { events.push_back("failed"); }
    void uploadCancel() override { events.push_back("cancel"); }
    // Looks only at the last event and is false while there is none. An end event left over from
    // an earlier run would make the next wait return at once, which is why tests clear the list
    // between runs.
    bool ended() const
    {
        return !events.empty() && (events.back() == "failed" || events.back() == "cancel" || events.back().starts_with("success"));
    }

    std::vector<std::string> events;
    std::vector<std::string> succeeded;
};

class VLOssToolTest : public test::UploadFixture {
protected:
    // The tool and the delegate are member initialisers, so both exist before this runs; the base
    // set-up comes first and the tool is connected last.
    void SetUp() override
    {
        UploadFixture::SetUp();
        m_tool->setDelegate(m_delegate);
    }
    // Gives tests a picture as a file path instead of an object in memory. The length is passed
    // with the bytes because JPEG data may contain zeros, which would cut off a plain C string.
    std::filesystem::path writePicture(const std::string& name, int width, int height)
    {
        auto path = Sandbox::documents() / name;
        auto jpeg = test::testPicture(width, height)->jpegData(0.8);
        Sandbox::writeFile(path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
        return path;
    }
    bool runUntilEnded() { return runUntil([&] { return m_delegate->ended(); }); }

    std::shared_ptr<VLOssTool> m_tool = VLOssTool::create();
    std::shared_ptr<RecordingToolDelegate> m_delegate = std::make_shared<RecordingToolDelegate>();
};

TEST_F(VLOssToolTest, OneFileReportsProgressThenSuccess)
{
    m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(20, 10) }, "/noticev3/image1.jpg", "", "image/jpg");
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(m_delegate->events, (std::vector<std::string> { "progress:1", "success:1" }));
    EXPECT_EQ(m_delegate->succeeded, std::vector<std::string> { "/noticev3/image1.jpg" });
    ASSERT_EQ(signings().size(), 1u);
    Json body = signings()[0].json();
    // The whole array is compared, so an additional entry or an additional field in the entry
    // would fail as well.
    EXPECT_EQ(body["keys"], Json::parse(R"([{"name":"/noticev3/image1.jpg","contentType":"image/jpg"}])"));
    EXPECT_EQ(body["userId"], 1234);
    EXPECT_TRUE(body.contains("imei") && body.contains("account") && body.contains("schoolId") && body.contains("classId"));
    ASSERT_EQ(puts().size(), 1u);
    EXPECT_EQ(puts()[0].headers.value("Content-Type"), "image/jpg");
    EXPECT_EQ(putNames(), std::vector<std::string> { "/noticev3/image1.jpg" });
    // The signed URLs never reach the log.
    EXPECT_EQ(m_log.find("oss?name"), std::string::npos);
}

TEST_F(VLOssToolTest, DirectoryIsPutBeforeTheNameWithoutSeparator)
{
    struct Case {
        std::string directory;
        std::string expected;
    };
    // The two parts are joined as plain text: "/a" and "b.jpg" give "/ab.jpg", not "/a/b.jpg". A
    // caller that wants a folder has to supply the slash itself.
    for (const Case& c : { Case { "/a", "/ab.jpg" }, Case { "", "b.jpg" } }) {
        m_delegate->events.clear();
        m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(4, 4) }, "b.jpg", c.directory, "image/jpg");
        ASSERT_TRUE(runUntilEnded());
        EXPECT_EQ(m_tool->fileNames(), std::vector<std::string> { c.expected });
        EXPECT_EQ(m_delegate->succeeded, std::vector<std::string> { c.expected });
    }
}

// The second of three names gets no URL. The first file is still sent and counted, the run fails
// on reaching the second, and the third is not sent although nothing was wrong with it.
TEST_F(VLOssToolTest, MissingSignedUrlFailsAtThatFileAndSendsNoMore)
{
    scriptSigning({ "/x/2.jpg" });
    auto picture = test::testPicture(4, 4);
    m_tool->uploadDataArrayToOSS({ picture, picture, picture }, { "/x/1.jpg", "/x/2.jpg", "/x/3.jpg" }, "", "image/jpg");
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(m_delegate->events, (std::vector<std::string> { "progress:1", "failed" }));
    settle();
    EXPECT_EQ(putNames(), std::vector<std::string> { "/x/1.jpg" });
}

TEST_F(VLOssToolTest, RefusedOrFailedSigningEndsWithFailureAndNoPut)
{
    // Both non-zero results end the run the same way, with a single failure and no progress.
    for (int result : { 2, 1 }) {
        m_delegate->events.clear();
        scriptSigning({}, result);
        m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(4, 4) }, "/x/1.jpg", "", "image/jpg");
        ASSERT_TRUE(runUntilEnded());
        EXPECT_EQ(m_delegate->events, std::vector<std::string> { "failed" });
    }
    // Here the signing request itself fails, with status 500 and a body that is not JSON, unlike
    // the loop above, where the server answers with a refusing result.
    server().answer("POST", "member.do?ossUrl", FakeSchoolServer::Answer::text("oops", "text/plain", 500));
    m_delegate->events.clear();
    m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(4, 4) }, "/x/1.jpg", "", "image/jpg");
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(m_delegate->events, std::vector<std::string> { "failed" });
    settle();
    // The requests are not cleared between the runs, so this covers all three of them.
    EXPECT_TRUE(puts().empty());
}

// Signing succeeds here and only the PUT is answered with 403. The file does not count as sent, so
// no progress event comes before the failure.
TEST_F(VLOssToolTest, StorageRefusalFails)
{
    server().answer("PUT", "oss", FakeSchoolServer::Answer::text("", "text/plain", 403));
    m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(4, 4) }, "/x/1.jpg", "", "image/jpg");
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(m_delegate->events, std::vector<std::string> { "failed" });
}

TEST_F(VLOssToolTest, InvalidInputFailsAtOnceWithoutRequest)
{
    auto picture = VLOssTool::File { test::testPicture(4, 4) };
    // Each entry spoils one thing: no data, no name, no type, a type that is not accepted, an
    // empty type among good ones, or lists of different lengths. "image/png" and even "image/jpeg"
    // are refused, while "image/jpg" passes in the other tests, so the spelling of the type
    // matters.
    auto attempts = std::vector<std::function<void()>> {
        [&] { m_tool->uploadDataToOSS(std::monostate {}, "/x/1.jpg", "", "image/jpg"); },
        [&] { m_tool->uploadDataToOSS(picture, "", "", "image/jpg"); },
        [&] { m_tool->uploadDataToOSS(picture, "/x/1.jpg", "", ""); },
        [&] { m_tool->uploadDataToOSS(picture, "/x/1.png", "", "image/png"); },
        [&] { m_tool->uploadDataArrayToOSS({ picture }, { "/x/1.jpg" }, "", "image/jpeg"); },
        [&] { m_tool->uploadDataArrayToOSSWithDifferentContentType({ picture, picture }, { "/x/1.jpg", "/x/2.jpg" }, "", { "image/jpg", "" }); },
        [&] { m_tool->uploadDataArrayToOSSWithDifferentContentType({ picture }, { "/x/1.png" }, "", { "image/png" }); },
        [&] { m_tool->uploadDataArrayToOSS({ picture }, { "/x/1.jpg", "/x/2.jpg" }, "", "image/jpg"); },
        [&] { m_tool->uploadDataArrayToOSSWithDifferentContentType({ picture, picture }, { "/x/1.jpg", "/x/2.jpg" }, "", { "image/jpg" }); },
    };
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        m_delegate->events.clear();
        attempts[i]();
        // There is no wait between the call and this check, so the failure has to reach the
        // delegate before the upload method returns.
        EXPECT_EQ(m_delegate->events, std::vector<std::string> { "failed" }) << "case " << i;
    }
    EXPECT_NE(m_log.find("Invalid parameter !"), std::string::npos);
    settle();
    EXPECT_TRUE(signings().empty());
}

// The cancel follows in the same turn, before the test waits for anything, so the signing answer
// finds a run that is already cancelled and no file is sent.
TEST_F(VLOssToolTest, CancelWhileSigningGivesCancelAndNoPut)
{
    m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(4, 4) }, "/x/1.jpg", "", "image/jpg");
    m_tool->cancelUpload();
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(m_delegate->events, std::vector<std::string> { "cancel" });
    settle();
    EXPECT_TRUE(puts().empty());
}

// A cancel does not break off a PUT that is under way; its answer decides the end. With 200 the
// run ends as cancelled and the finished file brings no progress event; with 500 the failure wins
// over the cancel. The second file is not sent in either case.
TEST_F(VLOssToolTest, CancelDuringPutThatSucceedsOrFails)
{
    struct Case {
        int status;
        std::string last;
    };
    for (const Case& c : { Case { 200, "cancel" }, Case { 500, "failed" } }) {
        // The wait below is for exactly one PUT, so the request of the previous case must be gone.
        server().clearRequests();
        m_delegate->events.clear();
        auto stalled = FakeSchoolServer::Answer::text("", "text/plain", c.status);
        stalled.stall = true;
        server().answer("PUT", "oss", stalled);
        auto picture = test::testPicture(4, 4);
        m_tool->uploadDataArrayToOSS({ picture, picture }, { "/x/1.jpg", "/x/2.jpg" }, "", "image/jpg");
        // Waiting until the server has the PUT puts the cancel in the sending phase; without it
        // the cancel could fall into the signing phase, which the test above covers.
        ASSERT_TRUE(runUntil([&] { return puts().size() == 1; }));
        m_tool->cancelUpload();
        // Released only after the cancel, so that the answer surely arrives in a cancelled run.
        server().releaseStalls();
        ASSERT_TRUE(runUntilEnded());
        EXPECT_EQ(m_delegate->events, std::vector<std::string> { c.last });
        settle();
        EXPECT_EQ(puts().size(), 1u);
    }
}

// One tool is used again while a PUT of its cancelled run is still open. The answer to that PUT
// must neither advance nor end the new run.
TEST_F(VLOssToolTest, LateAnswerOfCancelledRunDoesNotCountForTheNextRun)
{
    auto stalled = FakeSchoolServer::Answer::text("", "text/plain", 200);
    stalled.stall = true;
    server().answer("PUT", "oss", stalled);
    server().enqueue("PUT", "oss", FakeSchoolServer::Answer::text("", "text/plain", 200));
    auto picture = test::testPicture(4, 4);
    m_tool->uploadDataToOSS(VLOssTool::File { picture }, "/old/1.jpg", "", "image/jpg");
    ASSERT_TRUE(runUntil([&] { return puts().size() == 1; }));
    m_tool->cancelUpload();
    // The new run waits for its signing answer while the old PUT's answer comes back.
    std::string base = server().baseUrl();
    // Each URL carries its object name escaped in the query: %2Fnew%2F1.jpg stands for /new/1.jpg,
    // the form in which the PUT names are compared below.
    server().respond("POST", "member.do?ossUrl", [base](const FakeSchoolServer::Request&) {
        return FakeSchoolServer::Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "/new/1.jpg", base + "oss?name=%2Fnew%2F1.jpg" }, { "/new/2.jpg", base + "oss?name=%2Fnew%2F2.jpg" } } } });
    });
    m_tool->uploadDataArrayToOSS({ picture, picture }, { "/new/1.jpg", "/new/2.jpg" }, "", "image/jpg");
    server().releaseStalls();
    ASSERT_TRUE(runUntilEnded());
    // The events were not cleared after the first run, so this also shows that the old run reports
    // nothing, not even its cancel, once a new one has begun. Counting the old answer would add an
    // event or shift the numbers.
    EXPECT_EQ(m_delegate->events, (std::vector<std::string> { "progress:1", "progress:2", "success:2" }));
    EXPECT_EQ(m_delegate->succeeded, (std::vector<std::string> { "/new/1.jpg", "/new/2.jpg" }));
    // The old name comes first because its PUT had reached the server before the cancel.
    EXPECT_EQ(putNames(), (std::vector<std::string> { "/old/1.jpg", "/new/1.jpg", "/new/2.jpg" }));
}

// The first run leaves a single type behind in the tool. The second gives one type for each file
// and must not fall back on the old one, so contentType() has to be empty afterwards.
TEST_F(VLOssToolTest, PerFileTypesAfterSingleTypeRunAndVideoRunEnds)
{
    m_tool->uploadDataToOSS(VLOssTool::File { test::testPicture(4, 4) }, "/x/0.jpg", "", "image/jpg");
    ASSERT_TRUE(runUntilEnded());
    auto video = Sandbox::documents() / "clip.mp4";
    ASSERT_TRUE(Sandbox::writeFile(video, "not really a movie"));
    // Without this, index 0 below would still mean the request of the first run.
    server().clearRequests();
    m_delegate->events.clear();
    m_tool->uploadDataArrayToOSSWithDifferentContentType({ test::testPicture(4, 4), video }, { "/x/1.jpg", "/x/2.mp4" }, "",
        { "image/jpg", "video/mpeg4" });
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(m_delegate->events, (std::vector<std::string> { "progress:1", "progress:2", "success:2" }));
    EXPECT_TRUE(m_tool->contentType().empty());
    ASSERT_EQ(puts().size(), 2u);
    EXPECT_EQ(puts()[0].headers.value("Content-Type"), "image/jpg");
    EXPECT_EQ(puts()[1].headers.value("Content-Type"), "video/mpeg4");
    // The content is no real video, so equality shows that the file is sent byte for byte.
    EXPECT_EQ(puts()[1].body, "not really a movie");
    EXPECT_EQ(signings()[0].json()["keys"][1]["contentType"], "video/mpeg4");
}

// With the flag passed to create(), a picture given as a file path is drawn anew at 2580 by 2580,
// even from a 1000 by 750 original, while a picture given as an object keeps its 30 by 20.
TEST_F(VLOssToolTest, TimeAlbumToolRedrawsPageFilesOnly)
{
    auto tool = VLOssTool::create(true);
    tool->setDelegate(m_delegate);
    auto page = writePicture("page.jpg", 1000, 750);
    tool->uploadDataArrayToOSS({ page, test::testPicture(30, 20) }, { "/timeAlbum/p1.jpg", "/timeAlbum/p2.jpg" }, "", "image/jpg");
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(puts().size(), 2u);
    // Kept in a local copy because the lambda below takes references into the bodies.
    auto requests = puts();
    auto sent = [&](std::size_t i) {
        const std::string& body = requests[i].body;
        return Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    };
    // Both bodies must decode before the sizes are read through the pointers.
    ASSERT_TRUE(sent(0) && sent(1));
    EXPECT_EQ(sent(0)->pixelWidth(), 2580);
    EXPECT_EQ(sent(0)->pixelHeight(), 2580);
    EXPECT_EQ(sent(1)->pixelWidth(), 30);
    EXPECT_EQ(sent(1)->pixelHeight(), 20);
}

// Both outcomes go into one list, so waiting for its size also ends on a failure. A failed answer
// is stored as null, and the tag tells which service call it belongs to.
struct AnswerRecorder : BaseServiceDelegate {
    void dataComplete(const Json& result, int tag) override { answers.push_back({ result, tag }); }
    void dataFailed(const Json&, int tag) override { answers.push_back({ nullptr, tag }); }
    std::vector<std::pair<Json, int>> answers;
};

// Uses the services without the tool: the signing answer yields the URL that the picture is then
// sent to, so the second call has to wait for the first.
TEST_F(VLOssToolTest, OssServiceSignsWithExactlyTheGivenFieldsAndUploadServicePutsJpeg)
{
    auto recorder = std::make_shared<AnswerRecorder>();
    auto service = std::make_shared<OssService>(recorder);
    Json keys = Json::parse(R"([{"name":"/albumv3/image1.jpg","contentType":"image/jpg"}])");
    service->getOssUrl("abc", 7, 1, keys);
    ASSERT_TRUE(runUntil([&] { return recorder->answers.size() == 1; }));
    EXPECT_EQ(recorder->answers[0].second, 3039);
    std::string url = recorder->answers[0].first["resultInfo"]["/albumv3/image1.jpg"].get<std::string>();
    // Compares the whole body. The tool's own requests also carry account, schoolId and classId;
    // here such an additional field would fail.
    EXPECT_EQ(signings().at(0).json(), (Json { { "imei", "abc" }, { "userId", 7 }, { "userType", 1 }, { "keys", keys } }));

    auto upload = std::make_shared<UploadService>(recorder);
    upload->putImageToOss(test::testPicture(8, 6), url);
    ASSERT_TRUE(runUntil([&] { return recorder->answers.size() == 2; }));
    EXPECT_EQ(recorder->answers[1].second, 3038);
    EXPECT_EQ(recorder->answers[1].first["result"], 0);
    ASSERT_EQ(puts().size(), 1u);
    EXPECT_EQ(puts()[0].headers.value("Content-Type"), "image/jpg");
    EXPECT_EQ(putNames(), std::vector<std::string> { "/albumv3/image1.jpg" });
}

}
}
