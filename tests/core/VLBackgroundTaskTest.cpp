/*
 * Follows single tasks through a run: each picture or video not yet uploaded is signed for and
 * sent as a pair, thumbnail first, then comes a notice's cover, and at the end one request with
 * the names goes to the address for the task's type. The cases add a task to the fixture's queue,
 * wait for its note and compare what the fake server received with the fields the run wrote back
 * into the shared items. Others cover the dictionary form used for saving, the tables by type and
 * the fitting of library pictures to the screen.
 */
#include "core/background/VLBackgroundTask.h"
#include "tests/core/BackgroundTaskFixture.h"

#include "platform/media/Asset.h"
#include "platform/ui/Screen.h"

namespace vorlo {
namespace {

using test::BackgroundTaskFixture;
using test::FakeSchoolServer;

class VLBackgroundTaskTest : public BackgroundTaskFixture { };

// Gives false for a missing or non-text value instead of letting get throw, so a bad body shows as
// a failed check.
bool startsWith(const Json& value, const std::string& prefix) { return value.is_string() && value.get<std::string>().starts_with(prefix); }

// Width and height in pixels of a JPEG, and the first value of its first quantisation table (16
// for quality 0.5 with the standard tables); zeros when the bytes are no JPEG.
struct JpegFacts {
    int width { 0 };
    int height { 0 };
    int firstQuantiser { 0 };
};

JpegFacts jpegFacts(const std::string& bytes)
{
    JpegFacts facts;
    // Reading past the end gives 0, so short or empty input falls through to zeros rather than out
    // of bounds.
    auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    if (at(0) != 0xFF || at(1) != 0xD8)
        return facts;
    auto image = Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (image) {
        facts.width = image->pixelWidth();
        facts.height = image->pixelHeight();
    }
    // FF DB opens a quantisation table segment. The marker takes two bytes, the length two and the
    // precision and table number one, which puts the first value at offset 5.
    std::size_t table = bytes.find("\xFF\xDB");
    if (table != std::string::npos)
        facts.firstQuantiser = at(table + 5);
    return facts;
}

TEST_F(VLBackgroundTaskTest, HomeworkWithTextOnlySendsNoUploadAndPostsTheContent)
{
    answerAdd("app/garden/homeworkAdd", 0);
    auto task = makeTask(VLBackgroundTask::Homework, 345678, "Sums", { textItem("page 12") });
    task->recieveClassId = 55;
    m_queue->addTaskToQueue(task);
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(1, 345678, 0) });
    EXPECT_EQ(m_toasts, std::vector<std::string> { "发布成功" });
    EXPECT_TRUE(signings().empty());
    auto adds = posts("app/garden/homeworkAdd");
    ASSERT_EQ(adds.size(), 1u);
    Json body = adds[0].json();
    EXPECT_EQ(body["content"], "page 12");
    EXPECT_EQ(body["title"], "Sums");
    EXPECT_EQ(body["classId"], 55);
    EXPECT_EQ(body["userId"], 1234);
    // Fields without a value are left out of the body instead of being sent empty.
    for (const char* key : { "url", "photoType", "thumbnailUrl", "videoLogoUrl", "homeworkId", "feedbackId" })
        EXPECT_FALSE(body.contains(key)) << key;
    // The last task done empties the queue.
    EXPECT_FALSE(m_queue->existUncompletedTask());
}

TEST_F(VLBackgroundTaskTest, CourseWithTwoPicturesAndVideoMakesThreeRunsAndPostsEveryName)
{
    answerAdd("app/garden/courseAdd", 0);
    auto clip = Sandbox::documents() / "clip.mp4";
    ASSERT_TRUE(Sandbox::writeFile(clip, "movie bytes"));
    auto task = makeTask(VLBackgroundTask::Course, 200001, "Clay",
        { textItem("bring clay"), pictureFromFile(writeJpeg("a.jpg")), pictureFromFile(writeJpeg("b.jpg")), videoItem(clip) });
    task->courseId = 9;
    m_queue->addTaskToQueue(task);
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(2, 200001, 0) });
    auto signs = signings();
    ASSERT_EQ(signs.size(), 3u);
    // Two keys each: the thumbnail at index 0 and the picture or video at index 1. Three items
    // therefore make 3 signings and 6 uploads, in item order.
    for (const auto& sign : signs)
        EXPECT_EQ(sign.json()["keys"].size(), 2u);
    EXPECT_EQ(signs[2].json()["keys"][1]["contentType"], "video/mpeg4");
    ASSERT_EQ(puts().size(), 6u);
    EXPECT_EQ(puts()[5].body, "movie bytes");
    Json body = posts("app/garden/courseAdd").at(0).json();
    const auto& items = task->contentArr;
    // The names are joined by commas in item order, and the text item adds no empty entry.
    EXPECT_EQ(body["url"], items[1]->content + "," + items[2]->content + "," + items[3]->content);
    // One video among the items moves all thumbnails from thumbnailUrl to videoLogoUrl and makes
    // photoType 1; the recipe case below shows the form for pictures alone.
    EXPECT_EQ(body["videoLogoUrl"], items[1]->thumbnailOssUrl + "," + items[2]->thumbnailOssUrl + "," + items[3]->thumbnailOssUrl);
    EXPECT_FALSE(body.contains("thumbnailUrl"));
    EXPECT_EQ(body["photoType"], 1);
    EXPECT_EQ(body["courseId"], 9);
    EXPECT_EQ(body["content"], "bring clay");
    EXPECT_TRUE(startsWith(Json(items[1]->content), "/coursev3/image"));
    EXPECT_TRUE(startsWith(Json(items[1]->thumbnailOssUrl), "/coursev3/logo"));
    EXPECT_TRUE(startsWith(Json(items[3]->content), "/coursev3/video"));
    // Thumbnail first, then the picture or video.
    EXPECT_EQ(putNames()[0], items[1]->thumbnailOssUrl);
    EXPECT_EQ(putNames()[5], items[3]->content);
}

TEST_F(VLBackgroundTaskTest, RecipeWithPicturesOnlyPostsThumbnailsUnderThumbnailUrl)
{
    answerAdd("app/garden/foodAdd", 0);
    auto task = makeTask(VLBackgroundTask::Recipe, 300001, "Lunch", { pictureFromFile(writeJpeg("a.jpg")) });
    task->recipeId = 4;
    m_queue->addTaskToQueue(task);
    ASSERT_TRUE(runUntilNotes(1));
    Json body = posts("app/garden/foodAdd").at(0).json();
    EXPECT_EQ(body["photoType"], 0);
    EXPECT_EQ(body["thumbnailUrl"], task->contentArr[0]->thumbnailOssUrl);
    EXPECT_EQ(body["foodId"], 4);
    EXPECT_FALSE(body.contains("videoLogoUrl"));
}

TEST_F(VLBackgroundTaskTest, NoticeWithCoverUploadsTheNewPictureThenTheCoverThenPosts)
{
    answerAdd("app/garden/noticeAdd", 0);
    auto uploaded = pictureInView();
    // Marked as uploaded, so the run skips it and uses the name it already has; of the two
    // signings below, one is for the new picture and one for the cover.
    uploaded->uploadSuccess = true;
    uploaded->content = "/noticev3/imageEarlier.jpg";
    auto task = makeTask(VLBackgroundTask::Notice, 400001, "Trip", { textItem("We go"), uploaded, pictureInView(), textItem("Bring hats") });
    task->isSendToInformation = true;
    task->informationImage = test::testPicture(80, 60);
    task->recieveClassIds = "3,4";
    task->sendToAllClasses = true;
    task->sendToAllTeachers = true;
    task->isSenderSign = true;
    task->senderName = "Ms Li";
    task->senderScource = "Sun School(Ms Li)";
    task->senderId = 1234;
    m_queue->addTaskToQueue(task);
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(0, 400001, 0) });
    auto signs = signings();
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_TRUE(startsWith(signs[0].json()["keys"][0]["name"], "/noticev3/image"));
    EXPECT_TRUE(startsWith(signs[1].json()["keys"][0]["name"], "/inforv3/image"));
    Json body = posts("app/garden/noticeAdd").at(0).json();
    // A notice sends its items as a list of type and content, 0 for text and 1 for a picture, so
    // the mix of text and pictures keeps its order.
    Json content = Json::array({ { { "type", 0 }, { "content", "We go" } }, { { "type", 1 }, { "content", "/noticev3/imageEarlier.jpg" } },
        { { "type", 1 }, { "content", task->contentArr[2]->content } }, { { "type", 0 }, { "content", "Bring hats" } } });
    EXPECT_EQ(body["content"], content);
    EXPECT_EQ(body["isHome"], 1);
    EXPECT_EQ(body["infoHomeUrl"], signs[1].json()["keys"][0]["name"]);
    // Both values are 0 although the two send-to-all flags are true, the reverse of isHome, which
    // is 1 for true.
    EXPECT_EQ(body["isMember"], 0);
    EXPECT_EQ(body["isTeacher"], 0);
    EXPECT_EQ(body["classId"], "3,4");
    EXPECT_EQ(body["sender"], "Ms Li");
    EXPECT_EQ(body["source"], "Sun School(Ms Li)");
    EXPECT_EQ(body["title"], "Trip");
}

TEST_F(VLBackgroundTaskTest, FailedSecondPictureIsTheFirstSentOnRetry)
{
    answerAdd("app/garden/homeworkAdd", 0);
    // Uploads run thumbnail, picture, thumbnail, picture. Two good answers cover the first
    // picture's pair and the 500 meets the second picture's thumbnail.
    auto ok = FakeSchoolServer::Answer::text("", "text/plain", 200);
    server().enqueue("PUT", "oss", ok);
    server().enqueue("PUT", "oss", ok);
    server().enqueue("PUT", "oss", FakeSchoolServer::Answer::text("", "text/plain", 500));
    auto task = makeTask(VLBackgroundTask::Homework, 500001, "Draw", { pictureFromFile(writeJpeg("a.jpg")), pictureFromFile(writeJpeg("b.jpg")) });
    m_queue->addTaskToQueue(task);
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(1, 500001, 1) });
    EXPECT_TRUE(task->isFailed);
    // The pair that got through stays marked, which is what lets the retry begin at the second
    // picture.
    EXPECT_TRUE(task->contentArr[0]->uploadSuccess);
    EXPECT_TRUE(m_queue->existUncompletedTask());
    EXPECT_TRUE(posts("app/garden/homeworkAdd").empty());

    server().answer("PUT", "oss", ok);
    // Taken before the retry to prove that the first name is posted unchanged, not drawn again.
    std::string firstName = task->contentArr[0]->content;
    // Clearing the record makes the count of signings below cover the retry only.
    server().clearRequests();
    m_queue->retryTask(500001);
    ASSERT_TRUE(runUntilNotes(2));
    EXPECT_EQ(m_taskNotes.back(), note(1, 500001, 0));
    ASSERT_EQ(signings().size(), 1u);
    EXPECT_EQ(signings()[0].json()["keys"][1]["name"], task->contentArr[1]->content);
    Json body = posts("app/garden/homeworkAdd").at(0).json();
    EXPECT_EQ(body["url"], firstName + "," + task->contentArr[1]->content);
    EXPECT_TRUE(task->isComplete);
    EXPECT_EQ(m_toasts, std::vector<std::string> { "发布成功" });
}

TEST_F(VLBackgroundTaskTest, RefusedOrFailedAddRequestFails)
{
    // Results 1 and 2 are both failures: no success message, and a note ending in 1 whichever of
    // the two came back.
    for (int result : { 1, 2 }) {
        m_taskNotes.clear();
        answerAdd("app/garden/homeworkCommit", result);
        auto task = makeTask(VLBackgroundTask::Feedback, 600000 + result, "", { textItem("done") });
        task->homeworkId = 77;
        task->babyId = 8;
        m_queue->addTaskToQueue(task);
        ASSERT_TRUE(runUntilNotes(1));
        EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(4, 600000 + result, 1) });
        EXPECT_TRUE(task->isFailed);
        // A failed task stays queued, so it is removed before the next round adds its own.
        m_queue->removeAllTasks();
    }
    Json body = posts("app/garden/homeworkCommit").at(0).json();
    EXPECT_FALSE(body.contains("title"));
    EXPECT_EQ(body["homeworkId"], 77);
    EXPECT_EQ(body["babyId"], 8);
    EXPECT_TRUE(m_toasts.empty());
}

TEST_F(VLBackgroundTaskTest, UnreadableVideoOrPictureFailsTheRun)
{
    auto task = makeTask(VLBackgroundTask::Homework, 700001, "", { videoItem(Sandbox::documents() / "missing.mp4") });
    m_queue->addTaskToQueue(task);
    ASSERT_TRUE(runUntilNotes(1));
    EXPECT_EQ(m_taskNotes, std::vector<std::string> { note(1, 700001, 1) });
    // The missing file is found before signing, so no signing request goes out.
    EXPECT_TRUE(signings().empty());
}

TEST_F(VLBackgroundTaskTest, DictionaryFormKeepsEveryField)
{
    auto task = makeTask(VLBackgroundTask::Notice, 123456, "Title", { textItem("t"), pictureInView() });
    task->contentArr[1]->uploadSuccess = true;
    task->contentArr[1]->content = "/noticev3/imageX.jpg";
    task->contentArr[1]->fileName = "/somewhere/x.jpg";
    task->senderId = 12;
    task->senderName = "Li";
    task->senderLogoUrl = "http://logo";
    task->firstTextShowInList = "t";
    task->recieveClassIds = "1,2";
    task->senderScource = "School";
    task->sendToAllClasses = true;
    task->isSendToInformation = true;
    task->informationImageOssUrl = "/inforv3/imageY.jpg";
    // The run's state is not saved: all three flags come back false, so a loaded task starts anew.
    task->isFailed = true;
    task->isRetry = true;
    Json dictionary = VLBackgroundTask::convertTaskDataToDictionary(*task);
    EXPECT_FALSE(dictionary.contains("homeworkId"));
    EXPECT_FALSE(dictionary.contains("informationImagePath"));
    // Going through a real property list shows that the values survive that format, not just the
    // JSON in memory.
    ASSERT_TRUE(PropertyList::write(Json::array({ dictionary }), Sandbox::documents() / "one.plist"));
    auto read = PropertyList::read(Sandbox::documents() / "one.plist");
    ASSERT_TRUE(read && read->size() == 1);
    auto back = VLBackgroundTask::convertDictionaryToTaskData((*read)[0]);
    EXPECT_EQ(VLBackgroundTask::convertTaskDataToDictionary(*back), dictionary);
    EXPECT_FALSE(back->isComplete || back->isFailed || back->isRetry);
    // The test does not set this one itself; after loading it agrees with the content of the first
    // picture item.
    EXPECT_EQ(back->firstImageUrlShowInList, "/noticev3/imageX.jpg");
    EXPECT_EQ(back->contentArr[1]->fileName, "/somewhere/x.jpg");
    EXPECT_TRUE(back->sendToAllClasses);
    EXPECT_FALSE(back->sendToAllTeachers);
}

TEST_F(VLBackgroundTaskTest, TypeTables)
{
    struct Row {
        long type;
        const char* prefix;
        const char* folder;
        const char* path;
    };
    // Feedback shares homework's folder but has its own prefix and address. Type 9 stands for an
    // unknown type, which gives empty texts.
    for (const Row& row : { Row { 0, "notice", "/noticev3", "app/garden/noticeAdd" }, Row { 1, "homework", "/homeworkv3", "app/garden/homeworkAdd" },
             Row { 2, "course", "/coursev3", "app/garden/courseAdd" }, Row { 3, "recipe", "/foodv3", "app/garden/foodAdd" },
             Row { 4, "feedback", "/homeworkv3", "app/garden/homeworkCommit" }, Row { 9, "", "", "" } }) {
        EXPECT_EQ(VLBackgroundTask::cachePicturePrefix(row.type), row.prefix);
        EXPECT_EQ(VLBackgroundTask::getPictureOssPath(row.type), row.folder);
        EXPECT_EQ(VLBackgroundTask::addRequestPath(row.type), row.path);
    }
}

TEST_F(VLBackgroundTaskTest, LibraryPicturesAreFittedToTheScreenBeforeTheyAreSentOrCached)
{
    Size oldSize = Screen::main().size();
    double oldScale = Screen::main().scale();
    struct Case {
        Size screen;
        int pixels[2]; // the photo
        int sent[2]; // the picture sent, at scale 2
    };
    // The figures follow a width limit of 360 points on the 375 screen and 240 on the 414 one, the
    // photo's pixels being counted as points. So 1200x1600 becomes 360x480 points, 720x960 pixels
    // at scale 2; 300x200 is over 240, becomes 240x160 points and leaves as 480x320 pixels, more
    // than it had; 200x150 is below the limit and stays as it is.
    const Case cases[] = {
        { { 375, 667 }, { 1200, 1600 }, { 720, 960 } },
        { { 414, 736 }, { 1200, 1600 }, { 480, 640 } },
        { { 375, 667 }, { 1600, 1200 }, { 720, 540 } },
        { { 414, 736 }, { 300, 200 }, { 480, 320 } },
        { { 414, 736 }, { 200, 150 }, { 200, 150 } }, // small enough already: never enlarged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + " points, photo " + std::to_string(c.pixels[0]) + "x" + std::to_string(c.pixels[1]));
        Screen::main().set(c.screen, 2);
        server().clearRequests();
        m_taskNotes.clear();
        auto photo = writeJpeg("library.jpg", c.pixels[0], c.pixels[1]);
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->dataType = VLBackgroundTaskData::Picture;
        item->asset = std::make_shared<Asset>(photo, "assets-library://photo/1", AssetType::Photo, 0);

        // Saved while it waits: the cache file holds the fitted picture as JPEG at quality 0.5.
        stallSigning();
        auto waiting = makeTask(VLBackgroundTask::Homework, 400001, "w", { item });
        m_queue->addTaskToQueue(waiting);
        m_queue->saveBackgroundTasksToSandbox();
        // Saving writes the cache file's path back into the item that the test still holds.
        std::string cached = item->fileName;
        ASSERT_TRUE(VLBackgroundTask::isQueueCacheFile(cached)) << cached;
        auto cache = jpegFacts(Sandbox::readFile(cached).value_or(""));
        EXPECT_EQ(cache.width, c.sent[0]);
        EXPECT_EQ(cache.height, c.sent[1]);
        EXPECT_EQ(cache.firstQuantiser, 16);
        server().releaseStalls();

        // Sent: the thumbnail, then the fitted picture.
        scriptSigning();
        answerAdd("app/garden/homeworkAdd", 0);
        server().clearRequests();
        // A new item, because saving has given the first one a cache file name and this run is to
        // start from the asset.
        auto item2 = std::make_shared<VLBackgroundTaskData>();
        item2->dataType = VLBackgroundTaskData::Picture;
        item2->asset = std::make_shared<Asset>(photo, "assets-library://photo/1", AssetType::Photo, 0);
        m_queue = VLBackgroundTaskManager::create();
        m_queue->addTaskToQueue(makeTask(VLBackgroundTask::Homework, 400002, "s", { item2 }));
        // Counts this task's own success note, so a late note from the stopped run could not end
        // the wait.
        ASSERT_TRUE(runUntil([&] { return std::count(m_taskNotes.begin(), m_taskNotes.end(), note(1, 400002, 0)) == 1; }));
        ASSERT_EQ(puts().size(), 2u);
        EXPECT_EQ(putNames()[1], item2->content);
        auto sent = jpegFacts(puts()[1].body);
        EXPECT_EQ(sent.width, c.sent[0]);
        EXPECT_EQ(sent.height, c.sent[1]);
        EXPECT_GT(jpegFacts(puts()[0].body).width, 0);
    }
    // The screen is shared by the process, so its size and scale are put back for later tests.
    Screen::main().set(oldSize, oldScale);
}

}
}
