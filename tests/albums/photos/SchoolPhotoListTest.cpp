/*
 * Drives the school album's photo list against a scripted fake server and checks what the screen
 * shows, what it requests and what it leaves in the window. The fixture supplies the server, the
 * environment, the window and the list. A test sets the answers it needs before the action that
 * asks for them, then pumps the environment until a request count, a toast or a state change
 * appears, because answers arrive later. The upload tests go through the queue that the app
 * delegate also holds. The head view is tested on its own at the end, with no server.
 */
#include "albums/browser/PhotoBrowser.h"
#include "albums/photos/PhotoHeadView.h"
#include "albums/photos/SchoolPhotoListViewController.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadImageView.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/FeatureInstall.h"
#include "tests/albums/SchoolPhotoListFixture.h"
#include "tests/albums/UploadQueueTestSupport.h"

#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using test::photo;
using SchoolPhotoListTest = test::SchoolPhotoListFixture;

TEST_F(SchoolPhotoListTest, TheUploadPanelRunsABatchAndTheListStartsAfresh)
{
    test::UploadServerScript script(server);
    // PUTs count from 1 and go out in pairs, thumbnail before picture, so photo one takes 1 and 2
    // and photo two takes 3 and 4. The second photo therefore loses its picture after its
    // thumbnail has gone through.
    script.failPut(4); // the second row's image
    open();
    // The same islast value is expected again after the batch, which tells a list that starts over
    // from one that asks for a further page.
    EXPECT_EQ(server.requestsTo("POST", "app/album/pageById")[0].json()["islast"], 2);
    ASSERT_EQ(list->zoneContentArr().size(), 2u);
    EXPECT_EQ(list->photoTable()->tableHeaderView(), list->photoHeadView());

    // Counted before the queue gets its tasks, so the wait below can end only on a page request
    // that came later.
    const std::size_t before = pages();
    auto queue = ImageUploadManager::currentOrNew();
    EXPECT_EQ(std::static_pointer_cast<ImageUploadList>(queue), app->imageUploadManager());
    const auto lib = env.root() / "lib";
    // Two library photos and one camera file, because the two kinds are sized by different rules,
    // checked PUT by PUT below.
    std::vector<PickedPhoto> photos { test::libraryPhoto(lib, "a.jpg", 1600, 1200), test::libraryPhoto(lib, "b.jpg", 900, 1600),
        test::cameraFile(env.root() / "shots", "camera.jpg", 4000, 3000) };
    // The queue enters the window hidden, so its visibility further down can be credited to
    // showImageUploadManager.
    queue->setHidden(true);
    window->addSubview(queue);
    queue->addTaskArray(test::taskRecords(photos, "44"), UploadTaskClassAlbum);
    list->showUploadButton();
    EXPECT_FALSE(list->uploadPhotoButton()->isHidden());
    EXPECT_EQ(list->titleLabel()->text(), "大一班相册");
    list->showImageUploadManager();
    EXPECT_EQ(list->titleLabel()->text(), "上传照片");
    EXPECT_FALSE(queue->isHidden());
    // The panel slides in, so its frame reaches the final place only once the animation time has
    // passed.
    env.advanceBy(milliseconds(400));
    EXPECT_EQ(queue->frame(), (Rect { 0, 0, 375, 623 })) << "the panel slid in";

    // The text after the condition is built only when the wait fails. It then lists the requests
    // received and the queue's task, success and failure counts, which show where the batch
    // stopped.
    ASSERT_TRUE(env.runUntil([&] { return pages() > before; }, seconds(60))) << "the batch's end starts the list afresh" << [&] {
        std::string all;
        for (const auto& r : server.requests())
            all += r.method + " " + r.path + "?" + r.query.substr(0, 20) + "\n";
        return all + std::to_string(queue->taskCount()) + " s" + std::to_string(queue->successAmount()) + " f" + std::to_string(queue->failAmount());
    }();
    EXPECT_TRUE(app->flags().isPhotoNeedRefresh);
    // Saved photos leave the queue and the failed one stays, so one task of the three remains with
    // its retry button showing.
    ASSERT_EQ(queue->taskCount(), 1);
    auto failed = queue->uploadImageViews()->at(0);
    EXPECT_EQ(failed->photoId(), 1001);
    EXPECT_FALSE(failed->btnRetry()->isHidden());
    EXPECT_EQ(server.requestsTo("POST", "app/album/pageById").back().json()["islast"], 2);
    ViewRenderer::writePng(*window, test::drawingPath("albumq/album-list-upload-panel.png"), 2);

    // Every PUT is a JPEG: square thumbnails, pictures inside the upload bound.
    const auto puts = server.requestsTo("PUT", "oss");
    // Three photos with two PUTs each make six. The refused fourth PUT is counted too, and the
    // retry has to come after this check because it sends more.
    ASSERT_EQ(puts.size(), 6u);
    for (std::size_t i = 0; i < puts.size(); ++i) {
        const auto file = env.root() / ("put" + std::to_string(i) + ".jpg");
        test::writeBytes(file, std::vector<std::uint8_t>(puts[i].body.begin(), puts[i].body.end()));
        const std::string answer = test::identify(file, "%m %w %h");
        int width = 0, height = 0;
        // Seven characters plus the terminator, matching the %7s width that keeps the scan inside
        // the buffer.
        char format[8] = {};
        ASSERT_EQ(std::sscanf(answer.c_str(), "%7s %d %d", format, &width, &height), 3) << answer;
        EXPECT_STREQ(format, "JPEG");
        // Even positions hold thumbnails and odd ones pictures: 0 and 1 belong to a.jpg, 2 and 3
        // to b.jpg, 4 and 5 to the camera file.
        if (i % 2 == 0) {
            EXPECT_EQ(width, height) << "thumbnail " << i;
        } else if (i == 5) {
            // The camera file is fitted into the upload bound (360 by 480 points at scale 2).
            EXPECT_LE(width, 720) << i;
            EXPECT_LE(height, 960) << i;
            // One side has to touch the bound, otherwise a picture shrunk too far would pass. For
            // 4000 by 3000 the width is tighter, 720/4000 = 0.18 against 960/3000 = 0.32, which
            // gives 720 by 540.
            EXPECT_TRUE(width == 720 || height == 960) << width << "x" << height;
        } else {
            // A library photo goes as its full-screen picture.
            const Size full = AssetRepresentation::fullScreenPixels();
            // Only the longer sides are compared, so the landscape a.jpg and the portrait b.jpg
            // can share one check.
            EXPECT_LE(std::max(width, height), std::max(full.width, full.height)) << i;
        }
    }

    // The retry saves the last photo and the queue removes itself.
    failed->btnRetry()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 0 && !queue->superview(); }, seconds(60)));
    EXPECT_TRUE(list->uploadPhotoButton()->isHidden());
    EXPECT_EQ(list->titleLabel()->text(), "大一班相册");
}

// Leaving the screen must not lose a failed upload: the queue moves to the window with its row
// kept, placed at x 375, just past the right edge of a 375 point wide screen.
TEST_F(SchoolPhotoListTest, BackWithAFailedRowParksTheQueueInTheWindow)
{
    test::UploadServerScript script(server);
    // The first PUT is the thumbnail, so this row fails before its picture is sent.
    script.failPut(1);
    open();
    auto queue = ImageUploadManager::currentOrNew();
    queue->addTaskArray(test::taskRecords({ test::cameraFile(env.root() / "shots", "a.jpg", 640, 480) }, "44"), UploadTaskClassAlbum);
    ASSERT_TRUE(env.runUntil([&] { return queue->failAmount() == 1; }, seconds(30)));
    list->showUploadButton();
    list->backClick();
    env.runUntilIdle();
    EXPECT_EQ(queue->superview(), window);
    EXPECT_EQ(queue->frame().x(), 375);
    EXPECT_EQ(queue->taskCount(), 1);
}

TEST_F(SchoolPhotoListTest, DeleteModeSendsTheIdsInSelectionOrder)
{
    open();
    list->enterDeleteMode();
    // Delete mode takes the head view off the table.
    EXPECT_FALSE(list->photoTable()->tableHeaderView());
    // Day 0 holds 9 and 4, day 1 holds 7: select 9, then 4 (the day is now checked), then 7.
    list->clickCellAtIndexPath(IndexPath::forRow(0, 0), nullptr, 9, "");
    // A day counts as checked once its photos are all selected. With 9 chosen and 4 still open it
    // stays false, and the next click turns it true.
    EXPECT_EQ(list->zoneContentArr()[0]["check"], false);
    list->clickCellAtIndexPath(IndexPath::forRow(1, 0), nullptr, 4, "");
    EXPECT_EQ(list->zoneContentArr()[0]["check"], true);
    // Checking a day selects the photos in it, here just 7, which brings the selection to three.
    list->checkedChange(true, 1);
    EXPECT_EQ(list->delPop()->title()->text(), "已选择3张");
    // A tapped photo the list lacks in selection mode past the day changes nothing.
    list->clickCellAtIndexPath(IndexPath::forRow(5, 0), nullptr, 99, "");
    EXPECT_EQ(list->selectPhotoIds().size(), 3u);

    server.answer("GET", "album.do?deletePhoto", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "删除失败" } }));
    list->delClick();
    env.runUntilIdle();
    // The confirmation was added last, so it is the last subview of the app's root view. The idle
    // run before this line gives it time to appear.
    auto dialog = std::dynamic_pointer_cast<PopDialogView>(PopDialogView::appRootViewController()->view()->subviews().back());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->alertContentLabel()->text(), "确定删除3张照片？");
    dialog->rightBtnClicked();
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == "删除失败"; }, seconds(20)));
    const auto sent = server.requestsTo("GET", "album.do?deletePhoto").at(0);
    // Ids are joined by commas as they were selected and not sorted by number, which would give
    // 4,7,9.
    EXPECT_EQ(sent.queryValue("photoIds"), "9,4,7");
    EXPECT_EQ(sent.queryValue("albumId"), "44");
    EXPECT_TRUE(list->deleteMode()) << "a refused delete keeps the selection";
    EXPECT_EQ(list->selectPhotoIds().size(), 3u);
    // The condition never holds, so this simply lets 600 ms pass. A delete bar that hid itself
    // late after the refusal would be caught by the next line.
    env.runUntil([] { return false; }, milliseconds(600));
    EXPECT_FALSE(list->delPop()->isHidden());
}

TEST_F(SchoolPhotoListTest, VisibilityByWholeClassIds)
{
    struct Case {
        std::optional<std::string> classes;
        long long classId;
        bool visible;
    };
    // Ids are compared whole: a plain text search would find 5 inside 15 and 1 inside 12. The word
    // all admits class 5, and an album without a class list is visible for class id 0 but not for
    // 5.
    for (const Case& c : std::vector<Case> { { std::string("12,15"), 5, false }, { std::string("12,15"), 1, false }, { std::string("5"), 5, true },
             { std::string("all"), 5, true }, { std::nullopt, 5, false }, { std::nullopt, 0, true } }) {
        // The class comes from the shared user info, not from the screen's arguments, so it has to
        // be set for each case.
        UserInfo::sharedUserInfo()->classId = c.classId;
        auto screen = c.classes ? std::make_shared<SchoolPhotoListViewController>("44", "a", c.classes) : std::make_shared<SchoolPhotoListViewController>("44", "a");
        EXPECT_EQ(screen->currentAlbumIsVisibleToBindClass(), c.visible) << c.classes.value_or("(none)") << " / " << c.classId;
    }
    EXPECT_EQ(SchoolPhotoListViewController::shortName("大一班相册"), "大一班相册");
    // Names are cut by characters, not bytes: five characters stay whole, while six become the
    // first five and an ellipsis.
    EXPECT_EQ(SchoolPhotoListViewController::shortName("大一班的相册"), "大一班的相…");
}

TEST_F(SchoolPhotoListTest, CoverPraiseAndRefusedPages)
{
    server.answer("POST", "album.do?savePraise", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    open();
    EXPECT_EQ(list->photoHeadView()->btnPraise()->titleForState(ControlState::Normal), "       点赞999");
    EXPECT_EQ(list->photoHeadView()->btnBrowse()->frame().width(), 110);
    list->praiseFirstPageImage();
    // The count rises only after the answer arrives. It then has to agree in the head view's
    // button and in the list's own photo record, going from 999 to 1000.
    ASSERT_TRUE(env.runUntil([&] { return json::integerValue(list->firstPagePhotoInfo(), "isPraise") == 1; }, seconds(20)));
    EXPECT_EQ(list->photoHeadView()->btnPraise()->titleForState(ControlState::Normal), "       点赞1000");
    EXPECT_EQ(list->photoHeadView()->btnPraise()->frame().width(), 110);
    EXPECT_EQ(list->albumAllPhotoArray()[0]["praiseNumber"], 1000);
    // A second praise of the same photo is stopped on the client: it gives a toast and the server
    // still has one request.
    list->praiseFirstPageImage();
    EXPECT_EQ(env.toasts.back(), "已经赞过了");
    EXPECT_EQ(server.requestsTo("POST", "album.do?savePraise").size(), 1u);
    const Json praised = server.requestsTo("POST", "album.do?savePraise")[0].json();
    EXPECT_EQ(praised["photoId"], 9);
    EXPECT_EQ(praised["subjectId"], "44");

    // Result 6 hides the upload button and the manage button.
    answerPage(Json::array(), 6);
    list->reset();
    // The toast from the repeated praise is already in the list, so waiting for a non-empty list
    // would end too early. The last text is compared instead.
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == "没有权限"; }, seconds(20)));
    EXPECT_TRUE(list->photoHeadView()->btnUpload()->isHidden());
    EXPECT_TRUE(list->rightBtn()->isHidden());
}

TEST(PhotoHeadViewTest, HeightsAndCounts)
{
    test::ScreenEnvironment env;
    struct Size_ {
        double width;
        double cover;
    };
    // The height does not follow one ratio: 320, 375 and 414 stay near 9/16 of the width, while
    // 390 gets the same 180 as 320. User type 1 adds 50 to whichever height applies.
    for (const Size_& c : std::vector<Size_> { { 320, 180 }, { 375, 210 }, { 390, 180 }, { 414, 233 } }) {
        // The head view takes its height from the screen, so the size must be set before it is
        // built.
        Screen::main().setSize({ c.width, 667 });
        EXPECT_EQ(PhotoHeadView::initWithUserType(0)->frame().height(), c.cover) << c.width;
        EXPECT_EQ(PhotoHeadView::initWithUserType(1)->frame().height(), c.cover + 50) << c.width;
    }
    Screen::main().setSize({ 375, 667 });
    auto head = PhotoHeadView::initWithUserType(1);
    struct Count {
        int count;
        const char* text;
        double width;
    };
    // Large counts are shown in units of ten thousand with at most one decimal, and a zero decimal
    // is dropped: 105000 is 10.5, while 100500 is 10.05 and shows as 10. Three digits fit a width
    // of 85; the longer counts here use 110.
    for (const Count& c : std::vector<Count> { { 999, "999", 85 }, { 1000, "1000", 110 }, { 100000, "10万", 110 }, { 100500, "10万", 110 },
             { 105000, "10.5万", 110 } }) {
        head->updateBrowseAmount(c.count);
        head->updatePraiseAmount(c.count, false);
        EXPECT_EQ(head->btnBrowse()->titleForState(ControlState::Normal), std::string("       浏览") + c.text);
        EXPECT_EQ(head->btnPraise()->frame().width(), c.width);
        // The praise button's right edge must meet the browse button's left edge at both widths,
        // so a change of width has to keep the two aligned.
        EXPECT_EQ(head->btnPraise()->frame().maxX(), head->btnBrowse()->frame().x()) << "side by side";
    }
    head->updateVisibleAmount(3);
    EXPECT_EQ(head->btnVisible()->titleForState(ControlState::Normal), "        3个班可见");
    EXPECT_EQ(head->btnVisible()->frame().width(), 100);
    // Minus one stands for all classes and switches to a longer text without a number.
    head->updateVisibleAmount(-1);
    EXPECT_EQ(head->btnVisible()->titleForState(ControlState::Normal), "        全部班级可见");
    head->updateVisibleAmount(2);
    EXPECT_EQ(head->btnVisible()->frame().width(), 126) << "the widening stays";
    // This cover information has a browse count but no praise keys, and the praise button and the
    // mask are then hidden.
    head->updateCoverInfo(Json { { "browseNumber", 5 } });
    EXPECT_TRUE(head->btnPraise()->isHidden());
    EXPECT_TRUE(head->maskView()->isHidden());
    ViewRenderer::writePng(*PhotoHeadView::initWithUserType(1), test::drawingPath("albumq/photo-head.png"), 2);
}

}
}
