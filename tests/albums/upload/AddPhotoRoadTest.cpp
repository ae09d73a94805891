// The roads through the add-photos screen: a parent from the person centre into my album, and a
// teacher from the centre menu into the last class album, each batch uploaded by the queue against
// the fake server.
#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/upload/UploadImageView.h"
#include "tests/albums/upload/AddPhotoTestSupport.h"

#include "core/protocols/TabPopMenu.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;
using AddPhotoRoadTest = test::AddPhotoFixture;

// The centre publish menu, choosing as the test says.
struct ChoosingMenu : TabPopMenu {
    // Keeps the block so that the test itself can play the user's choice later. Nothing is chosen
    // while the menu is merely shown.
    void setClickBlock(std::function<void(int)> b) override { block = std::move(b); }
    void show() override { ++shown; }
    std::function<void(int)> block;
    int shown { 0 };
};

// Follows four photos, three from the library and one from the camera. One fails on the way, so
// three are saved first and the retry brings the fourth. The counts 3, 1 and 4 below all rest on
// this.
TEST_F(AddPhotoRoadTest, AParentUploadsFromThePersonCentreIntoMyAlbum)
{
    test::UploadServerScript script(server);
    script.failPut(3); // the second photo's thumbnail
    // My album counts what has been saved so far.
    server.respond("POST", "app/myalbum/list", [this](const FakeSchoolServer::Request& request) {
        // The list grows with the upload requests the fake server has received, so each reload
        // sees the saves made so far. After three saves page 1 holds ids 500 to 502 and the total
        // is 3.
        const long long saved = static_cast<long long>(server.requestsTo("POST", "app/myalbum/upload").size());
        Json list = Json::array();
        // Rows go out on page 1 alone. Other pages come back empty, so asking for more never
        // repeats a photo.
        if (request.json().value("currentPage", 0LL) == 1)
            for (long long i = 0; i < saved; ++i)
                list.push_back({ { "id", 500 + i }, { "url", "my/a.jpg" }, { "logoUrl", "my/a_s.jpg" }, { "createTime", "2026-12-16 09:00:00" } });
        return Answer::envelope({ { "result", 0 }, { "list", list }, { "totalNum", saved } });
    });
    server.answer("POST", "app/timeAlbum/getPros", Answer::envelope({ { "result", 0 }, { "myAlbumPhotoNum", 0 }, { "proList", Json::array() } }));
    int notices = 0;
    auto token = NotificationCenter::defaultCenter().addObserver("MyAlbumDeletePhotoNotification", [&](const Notification&) { ++notices; });

    // The header's item asks for the screen with the action type alone.
    open({ { "actionType", 1 } });
    ASSERT_EQ(pickers.size(), 1u);
    // The arguments name no task type, yet the form is my album's, and that form keeps the pixel
    // check on.
    EXPECT_FALSE(pickers[0].ignorePixel);
    screen->selectComplete(library({ "a", "b", "c" }), SelectPhotoPopDelegrate::resultLibrary);
    // Three photos fill cells 0 to 2, which puts the add cell at index 3. Row 0 of its list is the
    // camera.
    const test::PickerCall camera = pickThroughAddCell(3, 0);
    EXPECT_EQ(camera.actionType, SelectPhotoPopDelegrate::resultCamera);
    // No camera photo has been taken yet, so the maximum is still 15 − 0.
    EXPECT_EQ(camera.maxSelection, 15);
    screen->selectComplete(std::vector<PickedPhoto> { shot("shot") }, SelectPhotoPopDelegrate::resultCamera);
    EXPECT_EQ(gridNames(), (std::vector<std::string> { "a", "b", "c", "shot" }));

    // A description with an emotion from the panel.
    screen->textView()->tap();
    env.runUntilIdle();
    EXPECT_FALSE(screen->emotionHead()->isHidden());
    screen->textView()->insertText("第一天上学");
    screen->emotionSwitchBtn()->sendActions(ControlEvent::TouchUpInside);
    // Half a second on the test clock lets the change from keyboard to emotion panel finish before
    // the panel is looked up.
    env.advanceBy(seconds(0.5));
    ASSERT_TRUE(EmotionWindow::sharedPanel());
    // The panel is shared between screens, so it must point at this one. The emotion is then sent
    // through the delegate, the way the panel would send it.
    EXPECT_EQ(EmotionWindow::sharedPanel()->delegate().get(), static_cast<EmotionSelectDelegate*>(screen.get()));
    EmotionWindow::sharedPanel()->delegate()->selectEmotionName("[微笑]");
    EXPECT_EQ(screen->textView()->text(), "第一天上学[微笑]");

    // Held before the upload starts, because the upload swaps the top screen and the check below
    // needs the same navigation stack.
    auto navigation = app->getCurrentNavController();
    screen->rightButtonClickAction();
    // The queue and its four records exist as soon as the button's action returns, before the
    // event loop has run.
    auto queue = ImageUploadManager::current();
    ASSERT_TRUE(queue);
    EXPECT_EQ(std::static_pointer_cast<ImageUploadList>(queue), app->imageUploadManager());
    EXPECT_EQ(queue->taskType(), UploadTaskMyAlbum);
    ASSERT_EQ(queue->taskCount(), 4);
    const auto& records = *queue->taskArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        // Ids count up from 1000 in grid order. The failed row is recognised by this further down:
        // the second photo is 1001.
        EXPECT_EQ(records[i].id, 1000 + static_cast<long long>(i));
        EXPECT_EQ(records[i].albumName, "我的相册");
        // My album is given by name alone. Its records carry an empty album id, unlike the class
        // album's in the next test.
        EXPECT_EQ(records[i].albumId, "");
        EXPECT_EQ(records[i].uploadPath, "/albumv3");
        EXPECT_EQ(records[i].photoDetail, "第一天上学[微笑]");
        EXPECT_EQ(queue->uploadImageViews()->at(i)->titleLabel()->text(), "上传照片到《我的相册》");
    }
    EXPECT_TRUE(queue->isHidden());
    EXPECT_EQ(myAlbum.opened, 1);
    env.runUntilIdle();
    auto album = myAlbum.screen.lock();
    ASSERT_TRUE(album);
    EXPECT_EQ(navigation->topViewController(), album) << "my album took the screen's place";
    EXPECT_EQ(queue->superview(), album->view()) << "the list waits off my album's right edge";
    EXPECT_TRUE(queue->isHidden());
    // The shared panel object outlives the screen that used it, so the check is that it has left
    // the view tree, not that it is gone.
    EXPECT_FALSE(EmotionWindow::sharedPanel()->superview());

    // Three photos go through; the second fails. My album shows the batch's button; its panel
    // slides in over the photos, and the failed row's retry saves the photo.
    ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 1 && queue->failAmount() == 1; }, seconds(60)));
    // The photo whose thumbnail failed never reaches the save request, hence three requests for
    // four photos.
    EXPECT_EQ(server.requestsTo("POST", "app/myalbum/upload").size(), 3u);
    ASSERT_TRUE(album->uploadPhotoButton());
    EXPECT_FALSE(album->uploadPhotoButton()->isHidden());
    EXPECT_EQ(queue->uploadDelegate().get(), static_cast<ImageUploadManagerDelegate*>(album.get()));
    // The saves so far reloaded my album from page 1 (a reload meeting one in flight is dropped).
    ASSERT_TRUE(env.runUntil([&] { return !album->photoPager().isLoading(); }, seconds(60)));
    // Counted while no page is loading, so that a higher count later means a request sent after
    // the retry. The exact number depends on how many reloads were dropped, so just the first load
    // and one reload are required.
    const std::size_t listsBeforeRetry = server.requestsTo("POST", "app/myalbum/list").size();
    EXPECT_GE(listsBeforeRetry, 2u);
    album->uploadPhotoButton()->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(seconds(0.5));
    EXPECT_EQ(queue->superview(), album->view());
    EXPECT_FALSE(queue->isHidden());
    EXPECT_EQ(queue->frame().origin.x, 0);
    // Saved photos leave the queue's views, so the failed one has moved up to index 0 although it
    // was the second record.
    auto failed = queue->uploadImageViews()->at(0);
    EXPECT_EQ(failed->photoId(), 1001);
    EXPECT_FALSE(failed->btnRetry()->isHidden());
    failed->btnRetry()->sendActions(ControlEvent::TouchUpInside);
    // Both conditions matter: the retried photo must leave the queue, and the open panel must then
    // hide without a tap.
    ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 0 && queue->isHidden(); }, seconds(60)));
    EXPECT_TRUE(album->uploadPhotoButton()->isHidden()) << "the button goes with the batch";
    // The last save reloads page 1 once more, and the tip follows its "totalNum".
    ASSERT_TRUE(env.runUntil([&] {
        // The count alone would be met as soon as the request goes out. Waiting for the pager and
        // the tip makes sure the answer has been applied before the photos are counted.
        return server.requestsTo("POST", "app/myalbum/list").size() > listsBeforeRetry && !album->photoPager().isLoading() &&
            album->tipLabel()->text() == "已上传4张";
    }, seconds(60)));
    EXPECT_EQ(album->curPhotoCount(), 4);
    const auto saves = server.requestsTo("POST", "app/myalbum/upload");
    ASSERT_EQ(saves.size(), 4u);
    // The retried save must carry the same description and user as the three that went through at
    // once.
    for (const auto& save : saves) {
        EXPECT_EQ(save.json()["description"], "第一天上学[微笑]");
        EXPECT_EQ(save.json()["userId"], 7);
    }
    // The failed attempt posts nothing, so the sum is three notices before the retry and one after
    // it.
    EXPECT_EQ(notices, 4) << "one notice per saved photo";
    EXPECT_EQ(std::static_pointer_cast<ImageUploadList>(queue), app->imageUploadManager()) << "the emptied list stays the delegate's";
}

TEST_F(AddPhotoRoadTest, ATeacherUploadsFromTheCentreMenuIntoTheLastAlbum)
{
    test::UploadServerScript script(server);
    // Set before the app starts, because the screen asks for the last album when it opens.
    server.answer("POST", "app/album/getLastUploadAlbum", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", 44 }, { "name", "大一班相册" } } } }));
    server.answer("POST", "app/album/pageById", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    server.answer("POST", "app/album/date", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "info", Json::array() }, { "isSameMonth", false } } } }));
    server.answer("POST", "app/album/getAlbumCoverInfo", Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "coverUrl", "album/cover.jpg" }, { "receiverClass", "5" }, { "albumName", "大一班相册" }, { "photoId", 9 }, { "isPraise", 0 } } } }));
    auto menu = std::make_shared<ChoosingMenu>();
    // The menu is shared with the test, which keeps its handle to the stored block. The
    // replacement must be in place before the centre button is pressed.
    AppSeams::shared().makeTabPopView = [menu] { return menu; };
    startApp(true);

    // The centre menu's library item.
    app->centerTabButtonClickAction();
    ASSERT_EQ(menu->shown, 1);
    menu->block(0);
    env.runUntilIdle();
    auto navigation = app->getCurrentNavController();
    // This screen is opened by the app and not by the fixture's helper, so it has to be fetched
    // from the stack for the later steps.
    screen = std::dynamic_pointer_cast<AddPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isFromFirstPage());
    EXPECT_EQ(screen->taskType(), UploadTaskClassAlbum);
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].actionType, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_TRUE(pickers[0].ignorePixel);
    // The album comes with the server's answer. Uploading before it has arrived would be refused
    // for want of an album.
    ASSERT_TRUE(env.runUntil([&] { return screen->albumName()->text() == "大一班相册"; }, seconds(20)));
    EXPECT_EQ(screen->selectAlbumId(), "44");

    screen->selectComplete(library({ "a", "b" }), SelectPhotoPopDelegrate::resultLibrary);
    screen->rightButtonClickAction();
    auto queue = ImageUploadManager::current();
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->taskType(), UploadTaskClassAlbum);
    ASSERT_EQ(queue->taskCount(), 2);
    EXPECT_EQ(queue->taskArray()->at(1).albumId, "44");
    EXPECT_EQ(queue->taskArray()->at(1).photoDetail, "");
    EXPECT_EQ(queue->uploadImageViews()->at(0)->titleLabel()->text(), "上传照片到《大一班相册》");
    EXPECT_EQ(myAlbum.opened, 0);

    env.runUntilIdle();
    auto list = std::dynamic_pointer_cast<SchoolPhotoListViewController>(navigation->topViewController());
    ASSERT_TRUE(list) << "the album's photo list took the screen's place";
    EXPECT_EQ(list->selectId(), "44");
    // The root and the photo list make two. A list pushed on top of the add-photos screen would
    // make three.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    ASSERT_TRUE(list->uploadPhotoButton());
    EXPECT_FALSE(list->uploadPhotoButton()->isHidden()) << "the upload panel's button shows while the batch runs";
    EXPECT_EQ(queue->uploadDelegate().get(), static_cast<ImageUploadManagerDelegate*>(list.get()));
    ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 0; }, seconds(60)));
    // A class album saves through its own address, once for each of the two photos.
    EXPECT_EQ(server.requestsTo("POST", "album.do?newSavePhoto").size(), 2u);
}

}
}
