/*
 * Runs batches of photo uploads through the queue view against a fake school server, and checks
 * the requests sent, the rows left and the calls to the delegate. A test queues records, then runs
 * the event loop until an expected state or a timeout. A row goes through signing, thumbnail PUT,
 * image PUT and save, and the server script can fail, stall or spoil a chosen step. The server is
 * shared, so freshQueue cancels old work and lets late answers in before it clears the scripts and
 * the request log.
 */
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadImageView.h"
#include "tests/albums/UploadQueueTestSupport.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <regex>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

class UploadQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.clearScripts();
        server.clearRequests();
        base = std::make_unique<test::ServerBase>(server);
        test::signInTeacher();
        freshQueue();
    }
    // A new queue in a parent view, a new delegate and a new server script.
    void freshQueue()
    {
        // There is no queue yet on the first call. Later calls cancel the old one before its
        // stalled answers are released, so that those answers cannot carry its rows on to a
        // further step.
        if (queue)
            queue->removeAllTask();
        server.releaseStalls();
        // Late requests and answers of the old queue land here, before the log is cleared, and so
        // are not counted in the next case.
        settle();
        server.clearScripts();
        server.clearRequests();
        script = std::make_unique<test::UploadServerScript>(server);
        // The queue needs a parent because removed() looks at its superview.
        parent = std::make_shared<View>(Rect { 0, 0, 375, 667 });
        queue = ImageUploadManager::create({ 0, 0, 375, 623 });
        parent->addSubview(queue);
        delegate = std::make_shared<test::RecordingQueueDelegate>();
        queue->setUploadDelegate(delegate);
    }
    void TearDown() override
    {
        // Cancelled first, so a PUT released on the next line finds no row waiting to go on.
        queue->removeAllTask();
        server.releaseStalls();
        base.reset();
        server.clearScripts();
    }

    std::vector<PickedPhoto> cameraPhotos(int count)
    {
        std::vector<PickedPhoto> photos;
        for (int i = 0; i < count; ++i)
            photos.emplace_back(test::cameraFile(env.root() / "shots", "shot" + std::to_string(i) + ".jpg", 640, 480));
        return photos;
    }
    // The defaults describe a class album batch: album 44, with object names under /albumv3.
    void queuePhotos(int count, int taskType = UploadTaskClassAlbum, const std::string& albumId = "44", const std::string& path = "/albumv3")
    {
        queue->addTaskArray(test::taskRecords(cameraPhotos(count), albumId, path), taskType);
    }
    // Counts with >=, so it returns as soon as enough requests are logged. A test that must rule
    // out extra ones checks the exact number afterwards.
    bool waitForRequests(const std::string& path, std::size_t count)
    {
        return env.runUntil([&] { return server.requestsTo("POST", path).size() >= count; }, seconds(30));
    }
    bool waitForPuts(std::size_t count)
    {
        return env.runUntil([&] { return server.requestsTo("PUT", "oss").size() >= count; }, seconds(30));
    }
    // Indexes follow the rows still in the queue, so row(0) is another row once the first has
    // succeeded or been deleted. An index past the end throws.
    std::shared_ptr<UploadImageView> row(std::size_t index) const { return queue->uploadImageViews()->at(index); }
    bool removed() const { return !queue->superview(); }
    // Lets answers still under way arrive.
    void settle() { env.runUntil([] { return false; }, milliseconds(300)); }

    test::ScreenEnvironment env;
    FakeSchoolServer& server = test::sharedAlbumServer();
    std::unique_ptr<test::ServerBase> base;
    std::unique_ptr<test::UploadServerScript> script;
    std::shared_ptr<View> parent;
    std::shared_ptr<ImageUploadManager> queue;
    std::shared_ptr<test::RecordingQueueDelegate> delegate;
};

TEST_F(UploadQueueTest, AllSucceedInOrderAndTheQueueRemovesItself)
{
    queuePhotos(3);
    ASSERT_EQ(queue->taskCount(), 3);
    ASSERT_EQ(queue->uploadImageViews()->size(), 3u);
    // Rows are 80 high and stacked from the top, so the third starts at 2 * 80 = 160.
    EXPECT_EQ(row(2)->frame(), (Rect { 0, 160, 375, 80 }));
    EXPECT_EQ(row(1)->titleLabel()->text(), "上传照片到《大一班相册》");
    // The delegate hears once for the whole batch, not once per photo.
    ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() == 1; }, seconds(30)));
    EXPECT_EQ(delegate->calls[0], (std::pair<std::string, bool> { "44", true }));
    EXPECT_EQ(queue->taskCount(), 0);
    EXPECT_TRUE(removed());

    // Each row: signed names, thumbnail then image, then the record with those names.
    const auto signs = server.requestsTo("POST", "member.do?ossUrl");
    const auto saves = server.requestsTo("POST", "album.do?newSavePhoto");
    const auto puts = script->putNames();
    ASSERT_EQ(signs.size(), 3u);
    ASSERT_EQ(saves.size(), 3u);
    ASSERT_EQ(puts.size(), 6u);
    // At least 16 digits follow the kind: 14, then two or more.
    const std::regex name(R"(/albumv3/(logo|image)\d{14}\d{2,}\.jpg)");
    for (std::size_t i = 0; i < 3; ++i) {
        const Json keys = signs[i].json()["keys"];
        EXPECT_EQ(keys.size(), 2u);
        // Each row makes two PUTs and rows run one after another, so row 1 owns puts[2] and
        // puts[3]. The thumbnail is first in both the signing keys and the PUTs.
        EXPECT_EQ(puts[2 * i], keys[0]["name"]);
        EXPECT_EQ(puts[2 * i + 1], keys[1]["name"]);
        EXPECT_TRUE(std::regex_match(puts[2 * i], name)) << puts[2 * i];
        EXPECT_NE(puts[2 * i].find("/logo"), std::string::npos);
        // The JSON sits inside a form body. Cutting from the first { to the last } drops the form
        // text around it.
        const std::string msg = saves[i].body.substr(saves[i].body.find('{'));
        const Json saved = Json::parse(msg.substr(0, msg.rfind('}') + 1));
        EXPECT_EQ(saved["url"], puts[2 * i + 1]);
        EXPECT_EQ(saved["logoUrl"], puts[2 * i]);
        EXPECT_EQ(saved["subjectId"], "44");
        EXPECT_EQ(saved["type"], 0);
        EXPECT_EQ(saved["isCover"], 0);
    }
}

TEST_F(UploadQueueTest, AFailedRowShowsRetryWhileTheNextStartsAndItsRetryEndsTheBatch)
{
    // PUT 1 is the first row's thumbnail. The other two rows still upload and save, and the
    // delegate is told true although one row is left.
    script->failPut(1);
    queuePhotos(3);
    ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() == 1; }, seconds(30)));
    EXPECT_EQ(delegate->calls[0], (std::pair<std::string, bool> { "44", true }));
    EXPECT_EQ(server.requestsTo("POST", "album.do?newSavePhoto").size(), 2u);
    ASSERT_EQ(queue->taskCount(), 1);
    EXPECT_FALSE(removed());
    // The rows that succeeded have left, so the failed one is now row 0. The shared pointer keeps
    // it alive for the checks after the queue has dropped it.
    auto failed = row(0);
    EXPECT_EQ(failed->photoId(), 1000);
    EXPECT_FALSE(failed->btnRetry()->isHidden());
    EXPECT_TRUE(failed->progressLabel()->isHidden());
    EXPECT_EQ(failed->imageCount(), 2u) << "a failed row keeps its pictures";
    const std::string firstLogo = failed->logoPath();

    ViewRenderer::writePng(*queue, test::drawingPath("albumq/upload-queue-failed-row.png"), 2);
    env.advanceBy(seconds(1));
    failed->btnRetry()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() == 2; }, seconds(30)));
    EXPECT_EQ(delegate->calls[1], (std::pair<std::string, bool> { "44", true }));
    EXPECT_EQ(queue->taskCount(), 0);
    EXPECT_TRUE(removed());
    // Three signings for the first run and one for the retry make 4. A retry starts again from
    // signing and does not reuse the old names.
    EXPECT_EQ(server.requestsTo("POST", "member.do?ossUrl").size(), 4u) << "a retry asks new addresses";
    EXPECT_NE(server.requestsTo("POST", "member.do?ossUrl").back().json()["keys"][0]["name"], firstLogo);
}

TEST_F(UploadQueueTest, EveryRowFailingTellsNobody)
{
    // A failed thumbnail ends its row's attempt before the image, so PUTs 1, 2 and 3 belong to
    // three different rows.
    for (int put : { 1, 2, 3 })
        script->failPut(put);
    queuePhotos(3);
    ASSERT_TRUE(waitForPuts(3));
    // The last row fails last, so its retry button means the whole batch has been tried.
    ASSERT_TRUE(env.runUntil([&] { return !row(2)->btnRetry()->isHidden(); }, seconds(30)));
    settle();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(queue->taskCount(), 3);
    EXPECT_EQ(queue->failAmount(), 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(row(i)->btnRetry()->isHidden()) << i;

    // A retry that fails again changes no count.
    script->failPut(4);
    // PUT 4 is this retry's thumbnail. The row was already counted as failed, so the amount stays
    // at 3 and does not become 4.
    row(1)->btnRetry()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForPuts(4));
    ASSERT_TRUE(env.runUntil([&] { return !row(1)->isUploading(); }, seconds(30)));
    EXPECT_EQ(queue->failAmount(), 3);
    EXPECT_TRUE(delegate->calls.empty());
}

// One deletion while the first PUT stalls. Row ids count up from 1000, and calls, left and removed
// hold what must be seen after the stalled PUT has been answered.
struct DeleteCase {
    const char* name;
    int rows;
    long long deletedId;
    std::vector<std::pair<std::string, bool>> calls;
    int left;
    bool removed;
};

// With three rows the two others finish and report true for album 44, and the emptied queue stays
// in its parent. Deleting a lone row reports "0" with false and takes the queue out.
TEST_F(UploadQueueTest, DeletingRows)
{
    for (const DeleteCase& c : std::vector<DeleteCase> {
             // The first row's thumbnail PUT stalls while a row is deleted.
             { "a waiting row", 3, 1001, { { "44", true } }, 0, false },
             { "the running row", 3, 1000, { { "44", true } }, 0, false },
             { "the last row", 1, 1000, { { "0", false } }, 0, true },
         }) {
        SCOPED_TRACE(c.name);
        freshQueue();
        script->stallPut(1);
        queuePhotos(c.rows);
        ASSERT_TRUE(waitForPuts(1));
        queue->swipeToDeleteTask(c.deletedId);
        // Read before the delete, while the id still has a row. After the swipe that row alone
        // shows its delete button.
        const auto index = static_cast<std::size_t>(queue->getCellCurrentIndex(c.deletedId));
        for (std::size_t i = 0; i < queue->uploadImageViews()->size(); ++i)
            EXPECT_EQ(row(i)->btnDelete()->isHidden(), i != index);
        // With three rows the last starts at 160, and after the delete the new last row must start
        // at 80.
        const double lastY = row(queue->uploadImageViews()->size() - 1)->frame().y();
        row(index)->btnDelete()->sendActions(ControlEvent::TouchUpInside);
        // A lone row leaves nothing to measure, and size() - 1 would wrap round on an empty list.
        if (c.rows > 1) {
            EXPECT_EQ(row(queue->uploadImageViews()->size() - 1)->frame().y(), lastY - 80) << "the rows below move up";
        }
        // Released after the delete, so the answer arrives for a row that is gone.
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() >= c.calls.size(); }, seconds(30)));
        // The wait above stops at the expected number of calls. This extra time lets a surplus
        // call show up in the comparison.
        settle();
        EXPECT_EQ(delegate->calls, c.calls);
        EXPECT_EQ(queue->taskCount(), c.left);
        EXPECT_EQ(removed(), c.removed);
        EXPECT_EQ(server.requestsTo("POST", "album.do?newSavePhoto").size(), static_cast<std::size_t>(c.rows - 1))
            << "the deleted row saves nothing, even when its stalled PUT is answered";
    }
}

TEST_F(UploadQueueTest, MyAlbumBatchPostsANotificationPerPhoto)
{
    int notes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver("MyAlbumDeletePhotoNotification", [&](const Notification& note) {
        EXPECT_TRUE(note.object.is_null());
        ++notes;
    });
    auto records = test::taskRecords(cameraPhotos(2), "");
    // Changed before the batch is queued. This is the second record, so its names are puts[2] and
    // puts[3].
    records[1].photoDetail = "午睡[微笑]";
    queue->addTaskArray(records, UploadTaskMyAlbum);
    ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() == 1; }, seconds(30)));
    EXPECT_EQ(notes, 2);
    const auto saves = server.requestsTo("POST", "app/myalbum/upload");
    ASSERT_EQ(saves.size(), 2u);
    const auto puts = script->putNames();
    EXPECT_EQ(saves[1].json()["photoUrl"], puts[3]);
    EXPECT_EQ(saves[1].json()["logoUrl"], puts[2]);
    EXPECT_EQ(saves[1].json()["description"], "午睡[微笑]");
    EXPECT_EQ(saves[1].json()["imei"], test::deviceDigest());
    // A my-album batch saves through its own address and leaves the class album one alone.
    EXPECT_TRUE(server.requestsTo("POST", "album.do?newSavePhoto").empty());
}

TEST_F(UploadQueueTest, CustomAlbumBatchNamesItsObjectsByOrderAndAccount)
{
    // The album id goes in as the text "61" and is saved as the number 61, while "N7" becomes part
    // of the object's folder name.
    queue->addTaskArray(test::taskRecords({ test::libraryPhoto(env.root() / "lib", "a.jpg", 1200, 900) }, "61", "N7"), UploadTaskCustomAlbum);
    ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() == 1; }, seconds(30)));
    const auto puts = script->putNames();
    ASSERT_EQ(puts.size(), 2u);
    // Both names have the account and 17 digits. The thumbnail, which is PUT first, differs by the
    // ST before its extension.
    EXPECT_TRUE(std::regex_match(puts[0], std::regex(R"(/CustomAlbum/N7_13900000002/13900000002_\d{17}ST\.jpg)"))) << puts[0];
    EXPECT_TRUE(std::regex_match(puts[1], std::regex(R"(/CustomAlbum/N7_13900000002/13900000002_\d{17}\.jpg)"))) << puts[1];
    const Json saved = server.requestsTo("POST", "app/customAlbum/albumPhotos/save").at(0).json();
    EXPECT_EQ(saved, (Json { { "imei", test::deviceDigest() }, { "account", "13900000002" }, { "albumId", 61 }, { "photoUrl", puts[1] },
                         { "logoUrl", puts[0] }, { "uploader", 7 } }));
}

TEST_F(UploadQueueTest, ASigningAnswerWithoutAnAddressFailsTheAttempt)
{
    // The first row stops after signing without any PUT, so the two PUTs counted below are the
    // second row's thumbnail and image.
    script->dropImageNames(1);
    queuePhotos(2);
    ASSERT_TRUE(env.runUntil([&] { return delegate->calls.size() == 1; }, seconds(30)));
    EXPECT_EQ(queue->taskCount(), 1);
    EXPECT_FALSE(row(0)->btnRetry()->isHidden());
    EXPECT_EQ(script->putNames().size(), 2u) << "only the second row PUT anything";
    row(0)->btnRetry()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return removed(); }, seconds(30)));
}

TEST_F(UploadQueueTest, ALateAnswerAfterACancelChangesNothing)
{
    script->stallPut(1);
    queuePhotos(2);
    ASSERT_TRUE(waitForPuts(1));
    // Taken before the cancel, which empties the row list.
    auto running = row(0);
    queue->removeAllTask();
    EXPECT_EQ(queue->taskCount(), 0);
    EXPECT_TRUE(running->isRequestTaskCancel());
    // Cleared after the cancel, so the check below covers just what the late answer causes.
    env.toasts.clear();
    server.releaseStalls();
    settle();
    // The one PUT is the stalled one: its answer starts neither the image, nor the save, nor the
    // second row.
    EXPECT_EQ(server.requestsTo("PUT", "oss").size(), 1u);
    EXPECT_TRUE(server.requestsTo("POST", "album.do?newSavePhoto").empty());
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(env.toasts.empty());
    // A cancelled row is not shown as a failed one.
    EXPECT_TRUE(running->btnRetry()->isHidden());
}

}
}
