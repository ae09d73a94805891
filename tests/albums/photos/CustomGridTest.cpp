/*
 * Runs the photo grid screen through user journeys against a scripted school server, checking both
 * what it shows and what it sends. Opening the grid loads page 1, so answers, completed count and
 * role are set first; then cells are tapped or buttons fired, and time is moved on or answers
 * awaited before the result is read. While the add cell shows, it is item 0 and the photo at index
 * n sits at item n + 1; selections and browser indexes count photos alone. Most tests cover the
 * custom album over POST requests; the last two run the same screen as a class album over GET
 * requests.
 */
#include "albums/browser/PhotoBrowser.h"
#include "albums/browser/PrivatePhotoBrowser.h"
#include "albums/photos/PhotoListViewController.h"
#include "albums/requests/AlbumService.h"
#include "albums/requests/PhotoService.h"
#include "tests/albums/photos/CustomGridFixture.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using CustomGridTest = test::CustomGridFixture;

// The grid's photo count with the add cell left out.
int photoItems(PhotoListViewController& grid) { return grid.photoList()->numberOfItemsInSection(0) - (grid.showsAddCell() ? 1 : 0); }

TEST_F(CustomGridTest, ATeacherAddsFifteenPhotosAndTheNextBatchStartsAgainAtTheFirstId)
{
    test::UploadServerScript script(server);
    // The first photo's PUT waits, so the whole batch is still queued when it is read below.
    script.stallPut(1);
    answerPage(1, { 31, 32 });
    setCompleteNum(2);
    // One photo more than the limit is on offer, so the picker has something to refuse: sixteen
    // are tapped below and fifteen stay selected.
    addLibraryPhotos(16);
    open();
    EXPECT_EQ(pageRequests().size(), 1u);
    EXPECT_EQ(test::formOf(pageRequests()[0]), (Json { { "imei", test::deviceDigest() }, { "account", "13900000002" }, { "userId", "7" },
                                                   { "albumId", "21" }, { "page", "1" } }));
    ASSERT_TRUE(grid->showsAddCell());
    // Two photos and the add cell at item 0 make three items.
    EXPECT_EQ(grid->photoList()->numberOfItemsInSection(0), 3);
    EXPECT_EQ(cellAt(0)->photo->displayedImage(), Image::imageNamed("add-pic-btn"));
    EXPECT_TRUE(cellAt(0)->checkBox->isHidden());

    tapItem(0);
    EXPECT_FALSE(grid->isDelEnable()) << "the delete button rests while the photo source is open";
    ASSERT_TRUE(sourceList());
    EXPECT_EQ(SelectPhotoPop::current()->maxNum(), 15);
    sourceList()->itemArr().at(1)->sendActions(ControlEvent::TouchUpInside);
    // The picker is on the navigation stack once time has moved on; until then the top controller
    // need not be the picker.
    env.advanceBy(seconds(1));
    auto picker = std::dynamic_pointer_cast<VLAssetsViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    for (std::size_t i = 0; i < 16; ++i)
        picker->selectItem(i);
    EXPECT_EQ(picker->selectedAssetURLs.size(), 15u) << "at most 15 photos";
    picker->okButtonClickAction();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == grid; }, seconds(20)));
    env.advanceBy(seconds(1));

    auto queue = ImageUploadManager::current();
    ASSERT_TRUE(queue);
    // The queue found through current() must be the very object the app holds, because both ways
    // of reaching it are used to follow the same uploads.
    EXPECT_EQ(std::static_pointer_cast<ImageUploadList>(queue), app->imageUploadManager());
    EXPECT_EQ(queue->taskType(), UploadTaskCustomAlbum);
    ASSERT_TRUE(queue->taskArray());
    ASSERT_EQ(queue->taskArray()->size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        const UploadTaskRecord& task = queue->taskArray()->at(i);
        // Ids follow the order of the pick, from 1000 for the first photo to 1014 for the
        // fifteenth.
        EXPECT_EQ(task.id, 1000 + static_cast<long long>(i));
        EXPECT_EQ(task.uploadPath, "DD2016060101");
        EXPECT_EQ(task.albumId, "21");
        EXPECT_EQ(task.albumName, "宝宝的成长相册");
        EXPECT_EQ(task.photoDetail, "");
        // A library photo is queued as an Asset object. The camera shot further down is queued as
        // a string instead, so code that reads a task's asset has to handle both kinds.
        EXPECT_TRUE(std::holds_alternative<std::shared_ptr<Asset>>(task.asset));
    }
    EXPECT_TRUE(grid->isDelEnable()) << "the pick closed the photo source";

    // While the batch runs the upload button shows and the title is cut.
    ASSERT_TRUE(grid->uploadPhotoButton());
    EXPECT_FALSE(grid->uploadPhotoButton()->isHidden());
    EXPECT_EQ(grid->uploadPhotoButton()->frame(), (Rect { 285, 5, 32, 32 }));
    // The seven characters of the name are cut to the first five and an ellipsis, which leaves
    // room for the upload button in the bar.
    EXPECT_EQ(grid->titleLabel()->text(), "宝宝的成长…");
    EXPECT_EQ(queue->superview(), grid->view());
    EXPECT_EQ(queue->uploadDelegate(), std::static_pointer_cast<ImageUploadManagerDelegate>(grid));

    // The batch's end reloads page 1 and gives the title back.
    answerPage(1, { 31, 32, 40, 41 });
    script.releasePuts();
    // An empty queue alone is not enough to go on: the reload's answer comes after it. The first
    // list answer belonged to the opening, so the second one is the reload.
    ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 0 && answered(PrivateAlbumService::photoListTag) >= 2; }, seconds(120)));
    // Each photo is saved by a request of its own, so a batch of fifteen makes fifteen saves and
    // not one.
    EXPECT_EQ(server.requestsTo("POST", "app/customAlbum/albumPhotos/save").size(), 15u);
    EXPECT_EQ(test::formOf(pageRequests().back())["page"], "1");
    EXPECT_EQ(photoItems(*grid), 4);
    EXPECT_EQ(grid->titleLabel()->text(), "宝宝的成长相册");
    EXPECT_TRUE(grid->uploadPhotoButton()->isHidden());
    const auto names = script.putNames();
    ASSERT_FALSE(names.empty());
    // rfind with position 0 can match at the start alone, so this is a prefix test. The folder
    // joins the task's upload path and the account with an underscore, and the file name starts
    // with the account again.
    EXPECT_EQ(names.front().rfind("/CustomAlbum/DD2016060101_13900000002/13900000002_", 0), 0u) << names.front();

    // A camera shot later is a batch of its own, from 1000 again.
    const auto fixtures = env.root() / "fixtures";
    std::filesystem::create_directories(fixtures);
    CameraPicker::setFixtureFolder(fixtures);
    test::writeBytes(fixtures / "shot.jpg", imgtest::testPicture(800, 600)->jpegData(0.9));
    // The outcome has to be waiting before the camera source is chosen, since the picker takes its
    // result from here instead of from a user.
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    // As with the first batch, a PUT is held back so that the shot's task is still queued when the
    // array is read.
    script.stallPut(31);
    chooseSource(0);
    ASSERT_TRUE(queue->taskArray());
    ASSERT_EQ(queue->taskArray()->size(), 1u);
    EXPECT_EQ(queue->taskArray()->front().id, 1000);
    EXPECT_TRUE(std::holds_alternative<std::string>(queue->taskArray()->front().asset));
    EXPECT_FALSE(grid->uploadPhotoButton()->isHidden());
    EXPECT_EQ(grid->titleLabel()->text(), "宝宝的成长…");
    EXPECT_EQ(queue->uploadDelegate(), std::static_pointer_cast<ImageUploadManagerDelegate>(grid));
}

// The four middle counts sit on either side of the two limits: 29 and 30 around the needed number,
// 79 and 80 around the margin. Reaching 80 does not disable the button. It stays green and
// enabled, but its state changes and a tap then gives a toast instead of a request.
TEST_F(CustomGridTest, TheSendButtonAtTheNeededCountTheMarginAndTooMany)
{
    struct Case {
        // Wider than int, so that the table can hold counts the grid has to clamp.
        long long complete;
        bool active;
        Color colour;
        int state;
        // The count as the label prints it, after clamping. 4294967326 shows as 2147483647.
        // -4294967266 is 30 - 2^32 and would wrap round to a sendable 30 in 32 bits; clamped, it
        // shows as -2147483648 and stays unsendable.
        long long shown;
    };
    const Color grey = Color::white(2.0 / 3.0);
    const Color green = Color::rgb(27, 199, 107);
    // A count past the range of int is clamped to it: 2^32 + 30 is far too many, not 30.
    for (const Case& c : std::vector<Case> { { 29, false, grey, PhotoListViewController::SendNotSendable, 29 },
             { 30, true, green, PhotoListViewController::SendReady, 30 }, { 79, true, green, PhotoListViewController::SendReady, 79 },
             { 80, true, green, PhotoListViewController::SendTooMany, 80 },
             { 4294967326LL, true, green, PhotoListViewController::SendTooMany, 2147483647 },
             { -4294967266LL, false, grey, PhotoListViewController::SendNotSendable, -2147483648LL } }) {
        // Two rows of the table expect exactly one "too many" toast, so the toast of the earlier
        // one must not be left over for the later one.
        env.toasts.clear();
        answerPage(1, { 31, 32, 33 });
        setCompleteNum(c.complete);
        open();
        EXPECT_EQ(grid->dingDanShu()->text(), "已完成" + std::to_string(c.shown) + "张，至少上传30张");
        EXPECT_EQ(grid->sendBt()->isEnabled(), c.active) << c.complete;
        EXPECT_EQ(grid->sendBt()->backgroundColor(), c.colour) << c.complete;
        EXPECT_EQ(grid->sendBtState(), c.state) << c.complete;
        if (c.state == PhotoListViewController::SendTooMany) {
            grid->sendBt()->sendActions(ControlEvent::TouchUpInside);
            env.runUntilIdle();
            EXPECT_EQ(toastsOf("照片数量太多").size(), 1u);
            EXPECT_TRUE(server.requestsTo("POST", updatePath).empty()) << "nothing is sent";
        }
        // The next round opens a new grid, so this one is taken off the stack and its pending work
        // is run out first.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(CustomGridTest, SubmittingClosesTheAlbumForGood)
{
    answerPage(1, { 31, 32, 33 });
    answerPage(2, { 34 });
    setCompleteNum(30);
    // The first post gets this refusal, and the answer queued after it lets the second post
    // through.
    server.answer("POST", updatePath, FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "相册状态已变更" } }));
    server.enqueue("POST", updatePath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    open();
    ASSERT_EQ(grid->photoList()->numberOfItemsInSection(0), 4);

    // A refusal changes nothing.
    grid->sendBt()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForAnswers(PrivateAlbumService::updateAlbumTag, 1));
    EXPECT_EQ(toastsOf("相册状态已变更").size(), 1u);
    EXPECT_TRUE(grid->sendBt()->isEnabled());
    // The status moves from 5 to 6 when the server accepts, not when the button is pressed, so a
    // refusal leaves the album open and the button ready for another try.
    EXPECT_EQ(grid->albumStatus(), 5);

    grid->sendBt()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForAnswers(PrivateAlbumService::updateAlbumTag, 2));
    const auto updates = server.requestsTo("POST", updatePath);
    ASSERT_EQ(updates.size(), 2u);
    // This request has a JSON body with id and userId as numbers, while the page and deletion
    // requests are forms that carry such ids as text.
    EXPECT_EQ(updates[1].json(), (Json { { "imei", test::deviceDigest() }, { "account", "13900000002" }, { "id", 21 }, { "status", 6 }, { "userId", 7 } }));
    EXPECT_EQ(grid->albumStatus(), 6);
    EXPECT_FALSE(grid->showsAddCell());
    // Item 0 is now a photo: without the add cell, item numbers and photo indexes are the same, so
    // code that maps one to the other must ask showsAddCell() each time.
    EXPECT_EQ(grid->photoList()->numberOfItemsInSection(0), 3) << "the add cell has gone";
    EXPECT_FALSE(grid->sendBt()->isEnabled());
    EXPECT_EQ(grid->sendBt()->backgroundColor(), Color::white(2.0 / 3.0));
    EXPECT_EQ(grid->sendBtState(), PhotoListViewController::SendNotSendable);
    EXPECT_TRUE(grid->rightBtn()->isHidden());

    // A later page leaves the submitted album closed.
    grid->photoList()->footer()->beginRefreshing();
    ASSERT_TRUE(waitForPage(2));
    EXPECT_EQ(test::formOf(pageRequests().back())["page"], "2");
    EXPECT_EQ(photoItems(*grid), 4);
    EXPECT_FALSE(grid->sendBt()->isEnabled());
    EXPECT_TRUE(grid->rightBtn()->isHidden());
    EXPECT_FALSE(grid->photoList()->footer()->isRefreshing());
}

// One row for each kind of viewer. The submitted album has 80 photos done and still cannot be
// sent, because the status outweighs the count. A teacher without the edit right may send at 30
// but can neither add nor delete, and a parent gets no bar at all.
TEST_F(CustomGridTest, WhatEachUserAndStateSees)
{
    struct Case {
        const char* what;
        Role role;
        int status;
        std::vector<int> photos;
        int complete;
        // Whether bottomView, with the send button, is part of the grid's view. The sendable
        // column is checked just for rows where this is true.
        bool bar;
        bool addCell;
        // False for the editor's empty album as well: the right to delete is there, but there is
        // nothing yet to delete.
        bool deleteButton;
        bool sendable;
    };
    for (const Case& c : std::vector<Case> {
             { "editor, submitted", Role::Editor, 6, { 31, 32 }, 80, true, false, false, false },
             { "editor, closed by the server", Role::Editor, 7, { 31, 32 }, 35, true, false, false, false },
             { "editor, empty album", Role::Editor, 5, {}, 0, true, true, false, false },
             { "teacher without the edit right", Role::Teacher, 5, { 31, 32 }, 30, true, false, false, true },
             { "parent", Role::Parent, 8, { 31, 32 }, 30, false, false, false, false } }) {
        server.clearRequests();
        signIn(c.role);
        answerPage(1, c.photos);
        setCompleteNum(c.complete);
        Album album;
        album.status = c.status;
        open(album);
        EXPECT_EQ(grid->bottomView()->superview() == grid->view(), c.bar) << c.what;
        EXPECT_EQ(grid->showsAddCell(), c.addCell) << c.what;
        EXPECT_EQ(grid->photoList()->numberOfItemsInSection(0), static_cast<int>(c.photos.size()) + (c.addCell ? 1 : 0)) << c.what;
        // The button object exists for every viewer, so being shown takes three things together:
        // an image for the normal state, not being hidden, and having a superview.
        const bool deleteShown = grid->rightBtn()->backgroundImageForState(ControlState::Normal) && !grid->rightBtn()->isHidden()
            && grid->rightBtn()->superview();
        EXPECT_EQ(deleteShown, c.deleteButton) << c.what;
        if (c.bar) {
            EXPECT_EQ(grid->sendBt()->isEnabled(), c.sendable) << c.what;
        }
        if (c.role != Role::Editor) {
            // The right button does nothing for them.
            grid->rightBtn()->sendActions(ControlEvent::TouchUpInside);
            EXPECT_FALSE(grid->isDelMode()) << c.what;
        }
        // A parent has no add cell, so item 0 is the first photo.
        if (!c.photos.empty() && c.role == Role::Parent) {
            tapItem(0);
            EXPECT_TRUE(std::dynamic_pointer_cast<PrivatePhotoBrowser>(navigation->presentedViewController())) << "a parent's tap opens the browser";
            navigation->dismissViewController(false);
        }
        if (c.photos.empty()) {
            // The first photos bring the delete button: after an empty first page, the pull asks it again.
            answerPage(1, { 31 });
            grid->photoList()->footer()->beginRefreshing();
            // The wait goes by the running total of list answers, which earlier rounds have
            // already raised, so the target is the total so far plus one.
            ASSERT_TRUE(waitForPage(answered(PrivateAlbumService::photoListTag) + 1));
            EXPECT_FALSE(grid->rightBtn()->isHidden()) << c.what;
        }
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(CustomGridTest, ASentBackAlbumShowsItsReasonInRedOnALineOfItsOwn)
{
    // Both rounds carry the same reason, and status 4 alone marks the album as sent back, so the
    // reason must depend on the status and not on whether a message is present.
    for (const int status : { 4, 5 }) {
        answerPage(1, { 31 });
        setCompleteNum(27);
        Album album;
        album.status = status;
        album.rejectMsg = "照片模糊";
        open(album);
        const auto& label = *grid->dingDanShu();
        if (status == 5) {
            EXPECT_EQ(label.text(), "已完成27张，至少上传30张") << "the reason shows only for a sent-back album";
            EXPECT_FALSE(label.attributedText());
        } else {
            ASSERT_TRUE(label.attributedText());
            const AttributedString& text = *label.attributedText();
            EXPECT_EQ(text.string(), "已完成27张，至少上传30张\n照片模糊");
            // The position is looked up in the UTF-16 units because attributesAt() counts in them;
            // an offset into the UTF-8 text would be too large after the Chinese characters. The
            // first line is 14 units long, so the break is at 14 and the red run covers 14 to 18.
            const std::size_t lineBreak = text.units().find(u'\n');
            ASSERT_NE(lineBreak, std::u16string::npos);
            // The unit just before the break keeps a colour other than red, so the red starts
            // exactly at the break.
            EXPECT_NE(text.attributesAt(lineBreak - 1).foregroundColor, std::optional<Color>(Color::rgb(255, 0, 0)));
            for (std::size_t i = lineBreak; i < text.length(); ++i)
                EXPECT_EQ(text.attributesAt(i).foregroundColor, std::optional<Color>(Color::rgb(255, 0, 0))) << i;
        }
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// Photos 31 to 36 come from three pages, and the selection has to hold across them. The first
// deletion is refused and the second accepted, which shows what is kept after a failure and what
// is reset after a success.
TEST_F(CustomGridTest, DeletingSendsTheIdsInGridOrderAndStartsAgainFromPageOne)
{
    answerPage(1, { 31, 32, 33 });
    answerPage(2, { 34, 35 });
    answerPage(3, { 36 });
    setCompleteNum(6);
    server.answer("POST", deletePath, FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "删除失败" } }));
    server.enqueue("POST", deletePath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    open();
    // Each pull is answered before the next one starts, since a pull made while a request is out
    // might ask for nothing.
    for (std::size_t page = 2; page <= 3; ++page) {
        grid->photoList()->footer()->beginRefreshing();
        ASSERT_TRUE(waitForPage(page));
    }
    EXPECT_EQ(grid->listPager().loadedPage(), 3);
    ASSERT_EQ(photoItems(*grid), 6);

    // The bar's cancel leaves the mode and forgets the selection.
    grid->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    tapItem(2);
    env.advanceBy(seconds(1));
    ASSERT_FALSE(grid->delPop()->isHidden());
    grid->delCancelButton()->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(seconds(1));
    EXPECT_FALSE(grid->isDelMode());
    EXPECT_TRUE(grid->delPop()->isHidden());
    EXPECT_TRUE(cellAt(2)->checkBox->isHidden());

    grid->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(grid->isDelMode());
    // One flag per loaded photo, all false after the cancel. There are six flags for seven items,
    // as the add cell has none.
    EXPECT_EQ(grid->photoCheck(), std::vector<bool>(6, false));
    EXPECT_FALSE(cellAt(1)->checkBox->isHidden());
    EXPECT_TRUE(cellAt(0)->checkBox->isHidden()) << "the add cell has no box";
    // With nothing selected the delete button gives a toast and the confirmation stays closed, so
    // no request with an empty id list can come from here.
    grid->delPop()->delButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(toastsOf("请选中照片").size(), 1u);
    EXPECT_TRUE(grid->delConfirmPop()->isHidden());

    // Picked out of order: by cell taps and by a cell's own box.
    tapItem(5);
    tapItem(1);
    cellAt(3)->checkBox->boxClick();
    env.advanceBy(seconds(1));
    EXPECT_EQ(grid->photoCheck(), (std::vector<bool> { true, false, true, false, true, false }));
    EXPECT_FALSE(grid->delPop()->isHidden());
    EXPECT_EQ(grid->delPop()->frame(), (Rect { 0, 667 - 55 - 64, 375, 55 }));
    // One photo is dropped and picked again while two others stay selected; the panel has to be
    // showing at the end and the selection unchanged.
    tapItem(1);
    tapItem(1);
    env.advanceBy(seconds(1));
    EXPECT_FALSE(grid->delPop()->isHidden());

    grid->delPop()->delButton()->sendActions(ControlEvent::TouchUpInside);
    env.advanceBy(seconds(1));
    EXPECT_EQ(grid->delConfirmPop()->title()->text(), "是否确定删除这3个照片");
    // The top edge works out at 468 for a screen 667 high.
    EXPECT_EQ(grid->delConfirmPop()->frame(), (Rect { 0, 667 - 140 - 50 - 44 - 20 + 55, 375, 142 }));
    EXPECT_FALSE(grid->popBg()->isHidden());
    EXPECT_FALSE(grid->isDelEnable());
    grid->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(grid->isDelMode()) << "the delete button rests while the confirmation shows";

    // A refused deletion keeps the selection.
    grid->delConfirmPop()->delButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitForAnswers(PrivateAlbumService::deletePhotoTag, 1));
    env.advanceBy(seconds(1));
    EXPECT_EQ(toastsOf("删除失败").size(), 1u);
    EXPECT_TRUE(grid->isDelMode());
    EXPECT_EQ(grid->photoCheck(), (std::vector<bool> { true, false, true, false, true, false }));
    EXPECT_TRUE(grid->delConfirmPop()->isHidden());
    EXPECT_TRUE(grid->isDelEnable());

    // The refusal closed the confirmation but kept the flags, so asking again needs no new
    // selection. The handlers are called directly here instead of through their buttons.
    grid->delClick();
    env.advanceBy(seconds(1));
    grid->delConfirmClick();
    ASSERT_TRUE(waitForAnswers(PrivateAlbumService::deletePhotoTag, 2));
    const auto deletions = server.requestsTo("POST", deletePath);
    ASSERT_EQ(deletions.size(), 2u);
    // Flags 0, 2 and 4 give photos 31, 33 and 35. The ids are joined in grid order, although the
    // photos were picked as 35, 31 and 33.
    EXPECT_EQ(test::formOf(deletions[1]), (Json { { "imei", test::deviceDigest() }, { "account", "13900000002" }, { "albumId", "21" }, { "ids", "31,33,35" } }));
    EXPECT_EQ(toastsOf("删除成功").size(), 1u);
    answerPage(1, { 32, 34, 36 });
    // waitForPage counts answers, not page numbers: three pages were loaded before, so the fourth
    // answer is the reload of page 1.
    ASSERT_TRUE(waitForPage(4));
    EXPECT_EQ(test::formOf(pageRequests().back())["page"], "1");
    EXPECT_FALSE(grid->isDelMode());
    EXPECT_EQ(grid->listPager().loadedPage(), 1);
    EXPECT_EQ(photoItems(*grid), 3);
    env.advanceBy(seconds(1));
    EXPECT_TRUE(grid->delPop()->isHidden());

    // After the reload the pager has gone back to page 1, so the next pull asks for page 2 and not
    // for page 4.
    grid->photoList()->footer()->beginRefreshing();
    ASSERT_TRUE(waitForPage(5));
    EXPECT_EQ(test::formOf(pageRequests().back())["page"], "2");
}

// The page-1 reload after a batch keeps the grid's rows with their records until it comes; while it
// is out a load-more pull asks for nothing, and an answer of a page asked before the reload never
// lands in the new list, whether it comes before the reload's answer or after it.
TEST_F(CustomGridTest, AReloadReplacesTheRowsWhenItComesAndAnOlderPageNeverLandsInIt)
{
    // Shared by the test and the server's handler, which may run at the same time, so both sides
    // take the lock before they touch the maps.
    struct Pages {
        std::mutex lock;
        // Photo ids by page number. Looking up an unknown page adds an empty list, so such a page
        // is answered with no photos.
        std::map<int, std::vector<int>> ids;
        // Pages whose answer is to be held back until releaseStalls().
        std::set<int> held;
    };
    // The handler keeps its own share of this state, so a request that arrives late still finds it
    // alive.
    auto pages = std::make_shared<Pages>();
    server.respond("POST", photosPath, [pages](const FakeSchoolServer::Request& request) {
        std::lock_guard guard(pages->lock);
        const int page = std::atoi(test::formOf(request).value("page", "0").c_str());
        Json photos = Json::array();
        for (int id : pages->ids[page])
            photos.push_back(test::customPhoto(id));
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "completeNum", 3 }, { "photos", photos } } } });
        // Decided when the request arrives. A request that came in before held was changed is
        // answered at once, so the holds must be set before the pull and the reload.
        answer.stall = pages->held.count(page) > 0;
        return answer;
    });
    // Reads the grid's records rather than its cells. Comparing ids shows which answer the rows
    // came from, which a count could not always tell.
    auto shownIds = [&] {
        std::vector<int> ids;
        for (const auto& photo : grid->customPhotos())
            ids.push_back(photo.photoId);
        return ids;
    };
    // In the first round the reload of page 1 is held, so the older page 2 answers while the old
    // rows still show. In the second round page 2 is held and answers after the reload has
    // replaced the rows. It must be dropped both times.
    for (const bool olderPageFirst : { true, false }) {
        SCOPED_TRACE(olderPageFirst);
        {
            // The lock is given up before open(): the handler needs it to answer page 1, and
            // open() waits for that answer, so keeping it would block both.
            std::lock_guard guard(pages->lock);
            pages->ids = { { 1, { 31, 32, 33 } }, { 2, { 34, 35 } } };
            pages->held.clear();
        }
        open();
        const std::size_t before = answered(PrivateAlbumService::photoListTag);
        {
            // From here page 1 has new photos, so rows from the reload can be told from those of
            // the opening.
            std::lock_guard guard(pages->lock);
            pages->ids[1] = { 41, 42 };
            pages->held = { olderPageFirst ? 1 : 2 };
        }
        // The pull must come before the reload: it sends the page 2 request that the reload then
        // makes out of date.
        grid->photoList()->footer()->beginRefreshing();
        // Stands in for the end of an upload batch, so no real upload is needed to start the
        // reload.
        grid->finishedUpload("", true);
        EXPECT_EQ(photoItems(*grid), 3) << "the rows stay with their records until the reload comes";
        // Two more tries to load further photos while the reload is out. Either one getting
        // through would add a request to the three expected below.
        grid->photoList()->dragBy({ 0, -200 });
        grid->photoList()->footer()->beginRefreshing();
        // The first answer to come is the one that is not held: page 2 in the first round, the
        // reload in the second.
        ASSERT_TRUE(waitForPage(before + 1));
        // The held request has reached the server before it is let go.
        ASSERT_TRUE(env.runUntil([&] { return pageRequests().size() == 3; }, seconds(20)));
        const std::vector<int> reloaded { 41, 42 };
        const std::vector<int> kept { 31, 32, 33 };
        // In the first round page 2 has been answered and dropped, so the rows are still 31, 32
        // and 33. In the second the reload has already replaced them.
        EXPECT_EQ(shownIds(), olderPageFirst ? kept : reloaded);
        server.releaseStalls();
        ASSERT_TRUE(waitForPage(before + 2));
        EXPECT_EQ(shownIds(), reloaded);
        EXPECT_EQ(photoItems(*grid), 2);
        // Waiting until nothing is in flight gives a stray extra request time to reach the server
        // and appear in the list that follows.
        ASSERT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(20)));
        std::vector<std::string> asked;
        for (const auto& request : pageRequests())
            asked.push_back(test::formOf(request).value("page", ""));
        // The pull and the reload are out together and may reach the server in either order, so
        // the pages are compared sorted.
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, (std::vector<std::string> { "1", "1", "2" })) << "the first page, the pull, the reload, and nothing while it is out";
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        // The next round waits for exactly three page requests, so the record has to start from
        // nothing.
        server.clearRequests();
    }
}

TEST_F(CustomGridTest, ATapOpensTheBrowserOverTheLoadedPhotosAtTheirIndex)
{
    Json photos = Json::array({ test::customPhoto(31), test::customPhoto(32), test::customPhoto(33) });
    // A photo without an address for its picture stays in the grid and in the browser's list,
    // which keeps the indexes of both in step. A tap on it is tried at the end.
    photos[2]["photoUrl"] = "";
    answerPhotos(1, photos);
    open();
    tapItem(2);
    auto browser = std::dynamic_pointer_cast<PrivatePhotoBrowser>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->customPhotoData().size(), 3u);
    EXPECT_EQ(browser->customPhotoData()[1].photoId, 32);
    EXPECT_EQ(browser->customPhotoData()[0].logoUrl, "/CustomAlbum/t31.jpg");
    EXPECT_EQ(browser->currentPhotoIndex(), 1) << "the add cell is left out of the index";
    ASSERT_EQ(browser->photos().size(), 3u);
    EXPECT_EQ(browser->photos()[0].url, UserInfo::getImgUrl("CustomAlbum/p31.jpg"));
    EXPECT_EQ(browser->photos()[1].url, UserInfo::getImgUrl("CustomAlbum/p32.jpg"));
    // Item 2 is the cell that was tapped. The browser holds its image view weakly, so the
    // reference does not keep the cell alive.
    EXPECT_EQ(browser->photos()[1].srcImageView.lock(), std::static_pointer_cast<View>(cellAt(2)->photo));
    EXPECT_TRUE(browser->isShowBars());
    EXPECT_EQ(browser->selectId(), "21");
    navigation->dismissViewController(false);
    env.runUntilIdle();

    // A photo without a picture opens nothing, in delete mode too.
    for (const bool deleting : { false, true }) {
        if (deleting)
            grid->delPhotoClick();
        tapItem(3);
        EXPECT_FALSE(navigation->presentedViewController());
        // In delete mode a tap would normally set the photo's flag; here the missing picture is
        // checked first, so the flag stays false and the mode is unchanged.
        EXPECT_EQ(grid->photoCheck(), std::vector<bool>(3, false));
        EXPECT_EQ(grid->isDelMode(), deleting);
    }
    // One toast from each round, the first outside delete mode and the second inside it.
    EXPECT_EQ(toastsOf("内容为空！").size(), 2u);
}

TEST_F(CustomGridTest, TheDeleteButtonWorksAgainHoweverThePhotoSourceCloses)
{
    test::UploadServerScript script(server);
    // Keeps the photo from the last closing in the queue, so that the busy case at the end has a
    // running upload to meet.
    script.stallPut(1);
    answerPage(1, { 31 });
    addLibraryPhotos(2);
    const auto fixtures = env.root() / "fixtures";
    std::filesystem::create_directories(fixtures);
    CameraPicker::setFixtureFolder(fixtures);
    open();
    // The library pick has to be last: it puts a task in the queue, and with a task there the add
    // cell no longer opens the source list, so a closing placed after it could not start. An
    // ASSERT inside one of these lambdas leaves that lambda alone, and the checks after close()
    // still run.
    const std::vector<std::pair<std::string, std::function<void()>>> closings {
        { "a tap beside the source list",
            [&] {
                tapItem(0);
                ASSERT_TRUE(sourceList());
                // A point of the window outside the source list, so the tap dismisses the list
                // without choosing from it.
                window->tapAt({ 5, 600 });
                env.advanceBy(seconds(1));
                EXPECT_FALSE(sourceList());
            } },
        { "back from the picker",
            [&] {
                chooseSource(1);
                auto picker = std::dynamic_pointer_cast<VLAssetsViewController>(navigation->topViewController());
                ASSERT_TRUE(picker);
                EXPECT_FALSE(grid->isDelEnable());
                picker->backClick();
                env.advanceBy(seconds(1));
            } },
        { "the camera cancelled",
            [&] {
                CameraPicker::enqueue(PickerOutcome::cancel());
                chooseSource(0);
            } },
        { "a library pick", [&] { pickFromLibrary(1); } },
    };
    for (const auto& [what, close] : closings) {
        close();
        EXPECT_EQ(navigation->topViewController(), grid) << what;
        // Two presses, into delete mode and out again, so that the next closing starts from the
        // plain grid.
        grid->rightBtn()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_TRUE(grid->isDelMode()) << what;
        grid->rightBtn()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_FALSE(grid->isDelMode()) << what;
    }
    ASSERT_TRUE(ImageUploadManager::current());
    EXPECT_EQ(ImageUploadManager::current()->taskCount(), 1);

    // While the queue holds tasks the add cell only says so.
    tapItem(0);
    // The source list was never opened, so the delete button must not have been put to rest
    // either.
    EXPECT_FALSE(sourceList());
    EXPECT_EQ(toastsOf(PhotoListViewController::busyUploadToast).size(), 1u);
    EXPECT_TRUE(grid->isDelEnable());
}

// The queue is created and filled before the grid opens, so the grid has to find a running upload
// when it loads, unlike a batch started from its own add cell.
TEST_F(CustomGridTest, TheTitleIsCutWhileUploadsRunAndBackClosesThePanelFirst)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    // Five characters still fit and stay whole; the seven of the second name become five and an
    // ellipsis.
    for (const Case& c : std::vector<Case> { { "宝宝的相册", "宝宝的相册" }, { "宝宝的成长相册", "宝宝的成长…" } }) {
        server.clearRequests();
        test::UploadServerScript script(server);
        script.stallPut(1);
        auto queue = ImageUploadManager::currentOrNew();
        queue->addTaskArray(test::taskRecords({ test::cameraFile(env.root() / "shots", "a.jpg", 640, 480) }, "21", "DD2016060101"),
            UploadTaskCustomAlbum);
        answerPage(1, { 31 });
        Album album;
        album.name = c.name;
        open(album);
        EXPECT_EQ(grid->titleLabel()->text(), c.shown);
        ASSERT_TRUE(grid->uploadPhotoButton());
        EXPECT_EQ(grid->uploadPhotoButton()->superview(), navigation->navigationBar());
        EXPECT_EQ(queue->superview(), grid->view());
        // The panel belongs to the grid's view but is parked one screen width to the right, so
        // that it can slide in. Its height of 623 is 667 less 44.
        EXPECT_EQ(queue->frame(), (Rect { 375, 0, 375, 623 }));

        grid->uploadPhotoButton()->sendActions(ControlEvent::TouchUpInside);
        env.advanceBy(milliseconds(400));
        EXPECT_EQ(queue->frame().x(), 0);
        EXPECT_EQ(grid->titleLabel()->text(), "上传照片");
        EXPECT_TRUE(grid->rightBtn()->isHidden());
        EXPECT_TRUE(grid->uploadPhotoButton()->isHidden());

        // Back with the panel open only closes the panel.
        grid->backClick();
        env.advanceBy(milliseconds(400));
        EXPECT_EQ(navigation->topViewController(), grid);
        EXPECT_TRUE(queue->isHidden());
        EXPECT_EQ(grid->titleLabel()->text(), c.shown);
        EXPECT_FALSE(grid->rightBtn()->isHidden());
        EXPECT_FALSE(grid->uploadPhotoButton()->isHidden());

        // Back again leaves; the window keeps the queue, whose upload goes on.
        grid->backClick();
        env.advanceBy(seconds(1));
        EXPECT_NE(navigation->topViewController(), grid);
        // The window takes the queue over when the grid leaves; the panel waits out of sight at x
        // 375 and its task is still there.
        EXPECT_EQ(queue->superview(), window);
        EXPECT_EQ(queue->frame().x(), 375);
        EXPECT_FALSE(grid->uploadPhotoButton()->superview());
        EXPECT_EQ(queue->taskCount(), 1);
        // The held PUT must have reached the server before the stalls are released, as there is
        // nothing to let go until then.
        ASSERT_TRUE(env.runUntil([&] { return !server.requestsTo("PUT", "oss").empty(); }, seconds(30)));
        // Read before the release, so that a higher count afterwards can come from the reload at
        // the batch's end alone and not from the opening.
        const std::size_t pages = answered(PrivateAlbumService::photoListTag);
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 0 && answered(PrivateAlbumService::photoListTag) > pages; }, seconds(60)))
            << "the batch's end reloads the grid";
        // The grid has left the stack but is still held by the test and still told of the batch's
        // end, so it reloads and puts its title right.
        EXPECT_EQ(grid->titleLabel()->text(), c.name) << "the whole name once the queue is empty";
    }
}

// A page can fail in two ways: the server refuses and its own message is shown, or no usable
// answer comes and a general one is. Both must leave the loaded rows in place and the footer at
// rest, or no further pull could start.
TEST_F(CustomGridTest, AFailedPageShowsOneToastAndTheFooterCanBePulledAgain)
{
    struct Case {
        bool refused;
        const char* toast;
    };
    for (const Case& c : std::vector<Case> { { true, "相册不存在" }, { false, "数据获取失败，请检查网络连接！" } }) {
        // The round before left the pages failing, and open() needs a good page 1, so the failures
        // are switched off first and on again after the grid is up.
        failPages(false, false);
        answerPage(1, { 31, 32 });
        open();
        failPages(c.refused, !c.refused);
        const std::size_t before = answered(PrivateAlbumService::photoListTag);
        grid->photoList()->footer()->beginRefreshing();
        ASSERT_TRUE(waitForPage(before + 1));
        EXPECT_EQ(toastsOf(c.toast).size(), 1u) << c.toast;
        EXPECT_FALSE(grid->photoList()->footer()->isRefreshing());
        EXPECT_EQ(photoItems(*grid), 2);
        env.toasts.clear();
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

// installFeatures() must leave a name that is already registered as it is. A test can then put its
// own screen in first and still install all the rest.
TEST_F(CustomGridTest, RegistrationKeepsATestsScreen)
{
    // Clears the registrations first, so the name is free for the test's own screen.
    AppSeams::reset();
    auto double_ = std::make_shared<ViewController>();
    AppSeams::shared().screens.registerScreen("PhotoListViewController", [double_](const ScreenArgs&) { return double_; });
    installFeatures(AppSeams::shared());
    EXPECT_EQ(AppSeams::shared().screens.make("PhotoListViewController", ScreenArgs()), double_);
}

TEST_F(CustomGridTest, GeometryAtEachWidthAndTheDrawings)
{
    struct Case {
        const char* name;
        Role role;
        int status;
        bool deleting;
    };
    for (const double width : { 320.0, 375.0 }) {
        for (const Case& c : std::vector<Case> { { "teacher", Role::Editor, 5, false }, { "delete", Role::Editor, 5, true },
                 { "rejected", Role::Editor, 4, false }, { "parent", Role::Parent, 8, false } }) {
            const double height = width == 320 ? 568.0 : 667.0;
            // The screen and window take their size before the grid is opened, because its frames
            // are worked out from them.
            Screen::main().setSize({ width, height });
            window->setFrame(Screen::main().bounds());
            signIn(c.role);
            answerPage(1, { 31, 32, 33, 34, 35, 36, 37 });
            setCompleteNum(27);
            Album album;
            album.status = c.status;
            album.rejectMsg = "照片模糊，请重新上传清晰的照片";
            open(album);
            // Three columns share the width left by four gaps of 5, two at the edges and two
            // between. At 320 a cell is 100 wide.
            const double side = (width - 20) / 3;
            EXPECT_EQ(grid->photoList()->frameForItemAtIndexPath(IndexPath::forItem(0, 0)), (Rect { 5, 10, side, side })) << c.name;
            // Item 4 is the second cell of the second row. At 320 it starts at x 110 and y 115.
            EXPECT_EQ(grid->photoList()->frameForItemAtIndexPath(IndexPath::forItem(4, 0)), (Rect { 5 + side + 5, 10 + side + 5, side, side })) << c.name;
            if (c.role != Role::Parent) {
                EXPECT_EQ(grid->bottomView()->frame(), (Rect { 0, height - 124, width, 60 }));
                // The label ends at width - 90, exactly where the send button starts, so a long
                // text cannot run under the button.
                EXPECT_EQ(grid->dingDanShu()->frame(), (Rect { 10, 0, width - 100, 60 }));
                EXPECT_EQ(grid->sendBt()->frame(), (Rect { width - 90, 15, 80, 30 }));
                // Half the button's height of 30, which makes its ends round.
                EXPECT_EQ(grid->sendBt()->layer()->cornerRadius(), 15);
                EXPECT_LE(grid->photoList()->frame().maxY(), grid->bottomView()->frame().y()) << "the grid ends above the bar";
                EXPECT_EQ(grid->rightBtn()->frame(), (Rect { width - 44, 0, 44, 44 }));
            }
            if (c.deleting) {
                grid->delPhotoClick();
                // Items 2 and 4 are two photos, which is the number the confirmation's title must
                // name.
                tapItem(2);
                tapItem(4);
                env.advanceBy(seconds(1));
                EXPECT_EQ(grid->delPop()->frame(), (Rect { 0, height - 55 - 44 - 20, width, 55 }));
                // Drawn before the confirmation opens; the drawing at the end of the round then
                // has the confirmation over the selection.
                draw(std::string("select-") + std::to_string(static_cast<int>(width)));
                grid->delClick();
                env.advanceBy(seconds(1));
                EXPECT_EQ(grid->delConfirmPop()->frame(), (Rect { 0, height - 140 - 50 - 44 - 20 + 55, width, 142 }));
                EXPECT_EQ(grid->delConfirmPop()->title()->text(), "是否确定删除这2个照片");
            }
            draw(std::string(c.name) + "-" + std::to_string(static_cast<int>(width)));
            navigation->popToRootViewController(false);
            env.runUntilIdle();
        }
    }
}

}
}

namespace vorlo {
namespace {

// The grid in its class-album mode, over the older album requests.
class ClassModeGridTest : public test::CustomGridFixture {
protected:
    static Json record(int id, const std::string& day)
    {
        return { { "id", id }, { "type", 0 }, { "url", "album/p" + std::to_string(id) + ".jpg" }, { "logoUrl", "album/t" + std::to_string(id) + ".jpg" },
            { "createTime", day + " 10:00:00" } };
    }
    // Every page but the first is empty, which is how the grid learns that the album has no more
    // photos. The records are captured by value because the handler is used long after this call
    // returns.
    void answerClassPages(const Json& first)
    {
        server.respond("GET", "album.do?albumPhotoList", [first](const FakeSchoolServer::Request& request) {
            const Json page = request.queryValue("page") == "1" ? first : Json::array();
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", page } });
        });
    }
    void openClassMode()
    {
        // isPrivateAlbum set to false is what puts the same screen into class mode.
        ScreenArgs args(Json { { "selectId", "21" }, { "selectName", "大一班" }, { "isPrivateAlbum", false } });
        grid = std::dynamic_pointer_cast<PhotoListViewController>(AppSeams::shared().screens.make("PhotoListViewController", args));
        ASSERT_TRUE(grid);
        // Counted before the push, as the push is what starts the loading of page 1.
        const std::size_t before = answered(PhotoService::photoListTag);
        navigation->pushViewController(grid, false);
        ASSERT_TRUE(waitForAnswers(PhotoService::photoListTag, before + 1));
    }
};

TEST_F(ClassModeGridTest, PagesTheBrowserOverTheWholeAlbumAndDeletion)
{
    answerClassPages(Json::array({ record(1, "2016-06-03"), record(2, "2016-06-02"), record(3, "2016-06-01") }));
    // The whole album holds four photos, one more than the page above, so the two lists can be
    // told apart in the browser.
    server.answer("GET", "album.do?allPhoto", FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", Json::array({ record(1, "2016-06-03"), record(2, "2016-06-02"), record(3, "2016-06-01"), record(4, "2016-05-01") }) } }));
    server.answer("GET", "album.do?deletePhoto", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    openClassMode();
    // The list of the whole album comes by a request of its own. It must be in before the tap
    // below, or the browser would have no fourth photo to show.
    ASSERT_TRUE(waitForAnswers(AlbumService::allPhotoTag, 1));
    const auto first = server.requestsTo("GET", "album.do?albumPhotoList").at(0);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>> {
             { "subjectId", "21" }, { "page", "1" }, { "type", "0" }, { "schoolId", "3" }, { "classId", "5" }, { "userId", "7" } })
        EXPECT_EQ(first.queryValue(key), value) << key;
    EXPECT_FALSE(grid->bottomView()->superview()) << "no bar in class mode";
    ASSERT_TRUE(grid->showsAddCell());
    EXPECT_EQ(grid->listPager().nextPage(), 2);
    EXPECT_EQ(grid->albumAllPhotoArray().size(), 4u);
    EXPECT_EQ(cellAt(1)->photo->imageUrl(), UserInfo::getImgUrl("album/t1.jpg"));

    // The browser goes over every photo of the album when it holds more than the grid.
    tapItem(2);
    auto browser = std::dynamic_pointer_cast<PhotoBrowser>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_FALSE(std::dynamic_pointer_cast<PrivatePhotoBrowser>(browser));
    EXPECT_EQ(browser->photoData().size(), 4u);
    // Item 2 is photo index 1 in the grid, and the whole album starts with the same records, so
    // the index holds there too.
    EXPECT_EQ(browser->currentPhotoIndex(), 1);
    EXPECT_EQ(browser->photos().at(3).url, UserInfo::getImgUrl("album/p4.jpg"));
    EXPECT_EQ(browser->selectId(), "21");
    EXPECT_EQ(UserInfo::sharedUserInfo()->albumDic()["album21"], "2016-06-03 10:00:00") << "the newest loaded photo marks the album seen";
    navigation->dismissViewController(false);
    env.runUntilIdle();

    // Page 2 is empty, so the pull ends in a toast and the three loaded photos stay.
    grid->photoList()->footer()->beginRefreshing();
    ASSERT_TRUE(waitForAnswers(PhotoService::photoListTag, 2));
    EXPECT_EQ(server.requestsTo("GET", "album.do?albumPhotoList").back().queryValue("page"), "2");
    EXPECT_EQ(toastsOf("照片加载完毕").size(), 1u);
    EXPECT_EQ(photoItems(*grid), 3);

    // Deletion keeps the confirmation up until the answer.
    grid->delPhotoClick();
    // Picked as 3 and then 1 but sent as "1,3": the ids follow the grid's order here as well.
    tapItem(3);
    tapItem(1);
    grid->delClick();
    env.advanceBy(seconds(1));
    grid->delConfirmClick();
    EXPECT_FALSE(grid->delConfirmPop()->isHidden());
    ASSERT_TRUE(waitForAnswers(PhotoService::deletePhotoTag, 1));
    EXPECT_EQ(server.requestsTo("GET", "album.do?deletePhoto").at(0).queryValue("photoIds"), "1,3");
    EXPECT_EQ(server.requestsTo("GET", "album.do?deletePhoto").at(0).queryValue("albumId"), "21");
    EXPECT_EQ(toastsOf("删除成功").size(), 1u);
    EXPECT_TRUE(app->flags().isPhotoNeedRefresh);
    // The third list answer, after the opening and the empty page 2, is the reload that follows
    // the deletion.
    ASSERT_TRUE(waitForAnswers(PhotoService::photoListTag, 3));
    EXPECT_EQ(server.requestsTo("GET", "album.do?albumPhotoList").back().queryValue("page"), "1");
    env.advanceBy(seconds(1));
    EXPECT_TRUE(grid->delConfirmPop()->isHidden());
    EXPECT_TRUE(grid->popBg()->isHidden());
    EXPECT_FALSE(grid->isDelMode());
    EXPECT_TRUE(grid->isDelEnable());
}

// An editor is told by a toast and can go on to add photos; a parent gets an empty view laid into
// the grid instead.
TEST_F(ClassModeGridTest, AnEmptyAlbumTellsEachUserItsOwnWay)
{
    for (const Role role : { Role::Editor, Role::Parent }) {
        signIn(role);
        // The empty view is reached through a shared current(), so one left by earlier work would
        // spoil the check that the editor gets none.
        ListEmptyView::dismiss();
        answerClassPages(Json::array());
        openClassMode();
        if (role == Role::Editor) {
            EXPECT_EQ(toastsOf("暂无照片").size(), 1u);
            EXPECT_FALSE(ListEmptyView::current());
        } else {
            ASSERT_TRUE(ListEmptyView::current());
            EXPECT_EQ(ListEmptyView::current()->superview(), grid->view());
            EXPECT_EQ(ListEmptyView::current()->title()->text(), "暂无任何照片");
        }
        EXPECT_EQ(photoItems(*grid), 0);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
    // The parent's round leaves its empty view behind, and it would otherwise still be current for
    // whatever runs next.
    ListEmptyView::dismiss();
}

}
}
