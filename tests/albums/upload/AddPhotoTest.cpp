// The add-photos screen: its four forms, the grid and its limit, library picks beside camera
// photos, delete mode, the description's limit and emotions, the last upload album and the
// refusals of the upload button.
#include "albums/browser/PhotoBrowser.h"
#include "tests/albums/upload/AddPhotoTestSupport.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;
using AddPhotoTest = test::AddPhotoFixture;
using test::PickerCall;

// Camera photos are held as file paths, not assets, and are left out here. The result can
// therefore be compared directly with the screen's list of selected library URLs.
std::vector<std::string> urlsOf(const std::vector<PickedPhoto>& photos)
{
    std::vector<std::string> urls;
    for (const auto& photo : photos)
        if (auto* asset = std::get_if<std::shared_ptr<Asset>>(&photo))
            urls.push_back((*asset)->url());
    return urls;
}

// One way of opening the screen: the arguments given, then what the screen and the picker must
// make of them.
struct FormCase {
    const char* name;
    Json args;
    int taskType;
    bool fromFirstPage;
    bool fromUserCenter;
    bool ignorePixel;
    bool albumRow;
    std::string albumId;
};

// The table shows the rules side by side. The pixel check is skipped for task type 0 and kept for
// 2, the album row belongs to the form from the first page, and a missing task type means the
// person centre.
TEST_F(AddPhotoTest, EachFormOpensThePickerAtOnceWithItsPixelRule)
{
    // A null album keeps the home button's id empty, so that row can expect the same empty id as
    // the two my-album rows.
    server.answer("POST", "app/album/getLastUploadAlbum", Answer::envelope({ { "result", 0 }, { "resultInfo", nullptr } }));
    startApp(true);
    for (const FormCase& c : std::vector<FormCase> {
             { "person centre", { { "actionType", 1 } }, 2, false, true, false, false, "" },
             { "my album", { { "actionType", 0 }, { "taskType", 2 } }, 2, false, false, false, false, "" },
             { "class album", { { "actionType", 1 }, { "taskType", 0 }, { "albumName", "大一班相册" }, { "albumId", "44" } }, 0, false, false, true, false, "44" },
             { "home button", { { "actionType", 0 }, { "taskType", 0 }, { "fromFirstPage", true } }, 0, true, false, true, true, "" },
         }) {
        SCOPED_TRACE(c.name);
        pickers.clear();
        // Cleared before opening, so that the wait below is met by this case's request and not by
        // an earlier one.
        server.clearRequests();
        open(c.args);
        EXPECT_EQ(screen->taskType(), c.taskType);
        EXPECT_EQ(screen->isFromFirstPage(), c.fromFirstPage);
        EXPECT_EQ(screen->isFromUserCenter(), c.fromUserCenter);
        EXPECT_EQ(screen->selectAlbumId(), c.albumId);
        EXPECT_EQ(screen->titleLabel()->text(), "添加照片");
        ASSERT_EQ(pickers.size(), 1u);
        EXPECT_EQ(pickers[0].maxSelection, 15);
        EXPECT_EQ(pickers[0].actionType, json::intValue(c.args, "actionType"));
        EXPECT_TRUE(pickers[0].chosen.empty());
        EXPECT_EQ(pickers[0].ignorePixel, c.ignorePixel);
        // The row view exists in all four forms. What differs is whether it has been put into the
        // page.
        EXPECT_EQ(bool(screen->selectAlbumView()->superview()), c.albumRow);
        EXPECT_EQ(cellCount(), 1) << "the add cell alone";
        if (c.fromFirstPage) {
            // The request must have gone out before the screen is popped, or the case could end
            // without it.
            ASSERT_TRUE(env.runUntil([&] { return !server.requestsTo("POST", "app/album/getLastUploadAlbum").empty(); }, seconds(20)));
        }
        app->getCurrentNavController()->popViewController(false);
        env.runUntilIdle();
    }
}

// Fills the grid in two steps, 14 from the library and then one from the camera, because the cell
// count is 15 both before and after the last photo.
TEST_F(AddPhotoTest, FifteenPhotosTakeTheAddCellAwayAndEveryCellOpensTheBrowser)
{
    open({ { "actionType", 1 } });
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i)
        names.push_back("p" + std::to_string(i));
    screen->selectComplete(library(names), SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(cellCount(), 15) << "14 photos and the add cell";
    // The picture's name proves that the fifteenth cell is the add cell at this stage, which the
    // count cannot tell.
    EXPECT_EQ(ImageResources::nameOf(*cell(14)->photo->image()), "add-pic-btn");

    screen->selectComplete(std::vector<PickedPhoto> { shot("c0") }, SelectPhotoPopDelegrate::resultCamera);
    ASSERT_EQ(screen->photoArr().size(), 15u);
    EXPECT_EQ(cellCount(), 15) << "no add cell";
    EXPECT_EQ(screen->numOfphotoFromCamera(), 1);
    const double side = (375.0 - 30) / 3;
    // At 375 points a cell is (375 − 30) / 3 = 115 wide. Fifteen cells in threes make 5 rows, so
    // the height is 5 × 120 + 15 = 615, and the description starts at 620.
    EXPECT_EQ(screen->photoList()->frame(), (Rect { 10, 0, 355, 5 * (side + 5) + 15 }));
    EXPECT_EQ(screen->editView()->frame().y(), screen->photoList()->frame().maxY() + 5);
    EXPECT_EQ(screen->scrollView()->contentSize().height, screen->editView()->frame().maxY() + 50);

    // Index 0 is a library asset and index 14 a camera file, so both kinds of photo are opened.
    // Index 14 was the add cell a moment ago and must no longer lead to the picker.
    for (int index : { 0, 14 }) {
        SCOPED_TRACE(index);
        pickers.clear();
        tapCell(index);
        EXPECT_TRUE(pickers.empty());
        auto browser = std::dynamic_pointer_cast<PhotoBrowser>(window->rootViewController()->presentedViewController());
        ASSERT_TRUE(browser);
        EXPECT_FALSE(browser->isShowBars());
        // The browser gets the tapped photo alone, not the whole grid.
        ASSERT_EQ(browser->photos().size(), 1u);
        ASSERT_TRUE(browser->photos()[0].image);
        // The camera file opens read at 0.8: its 480 by 640 pixels are 600 by 800 points.
        if (index == 14) {
            EXPECT_EQ(browser->photos()[0].image->size(), (Size { 600, 800 }));
        }
        EXPECT_EQ(browser->photos()[0].srcImageView.lock(), cell(index)->photo);
        // The browser has to go before the next round, which would otherwise find the old one
        // still presented.
        window->rootViewController()->dismissViewController(false);
        env.runUntilIdle();
    }
}

// The grid mixes two sources with different rules: camera shots add up one by one, while a library
// answer stands for the complete library choice.
TEST_F(AddPhotoTest, ALibraryPickReplacesEarlierLibraryPhotosAndKeepsTheCameraOnesFirst)
{
    open({ { "actionType", 0 }, { "taskType", 2 } });
    screen->selectComplete(std::vector<PickedPhoto> { shot("c1") }, SelectPhotoPopDelegrate::resultCamera);
    screen->selectComplete(std::vector<PickedPhoto> { shot("c2") }, SelectPhotoPopDelegrate::resultCamera);

    // The add cell offers the camera and the library; the library may add 15 − 2.
    PickerCall call = pickThroughAddCell(2, 1);
    EXPECT_EQ(call.actionType, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(call.maxSelection, 13);
    EXPECT_FALSE(call.ignorePixel) << "my album checks pixels";
    const auto first = library({ "a", "b", "c" });
    screen->selectComplete(first, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(gridNames(), (std::vector<std::string> { "c1", "c2", "a", "b", "c" }));
    // The URL list covers the library part of the grid, so the two camera shots are missing from
    // it.
    EXPECT_EQ(screen->selectedAssetURLs(), urlsOf(first));

    // Again: the picker gets the library choice preselected; its answer is the whole new choice.
    call = pickThroughAddCell(5, 1);
    EXPECT_EQ(call.chosen, urlsOf(first));
    EXPECT_EQ(call.maxSelection, 13);
    // The photo "c" is the very asset picked before and keeps its URL. "a" and "b" are not in the
    // new answer and so leave the grid, while "d" joins it.
    std::vector<PickedPhoto> second { first[2], library({ "d" })[0] };
    screen->selectComplete(second, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(gridNames(), (std::vector<std::string> { "c1", "c2", "c", "d" }));
    EXPECT_EQ(screen->selectedAssetURLs(), urlsOf(second));
    // The list of small pictures has to stay as long as the photo list: two shots and two library
    // photos.
    EXPECT_EQ(screen->photoLogoArr().size(), 4u);

    // The camera through the add cell gets the same maximum, 15 − the camera photos.
    call = pickThroughAddCell(4, 0);
    EXPECT_EQ(call.actionType, SelectPhotoPopDelegrate::resultCamera);
    EXPECT_EQ(call.maxSelection, 13);

    // A cancelled pop is closed; no list changes nothing.
    screen->selectCancel();
    EXPECT_EQ(dismissed, 1);
    screen->selectComplete(std::nullopt, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(gridNames().size(), 4u);
}

// Works on two library photos and one shot, so that deletion is tried on both kinds and the add
// cell sits at index 3.
TEST_F(AddPhotoTest, TheDeleteSwitch)
{
    open({ { "actionType", 1 } });
    screen->delButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(env.toasts.size(), 1u);
    EXPECT_EQ(env.toasts[0], "您还未选取照片");
    // Without photos the switch answers with a toast and the mode stays off.
    EXPECT_FALSE(screen->isDeleteMode());

    const auto picked = library({ "a", "b" });
    screen->selectComplete(picked, SelectPhotoPopDelegrate::resultLibrary);
    screen->selectComplete(std::vector<PickedPhoto> { shot("c") }, SelectPhotoPopDelegrate::resultCamera);
    auto badgeShown = [&](int index) {
        // The cell holds its badge weakly. A badge that is missing and one that is hidden both
        // count as not shown, which lets the add cell share this check.
        auto badge = cell(index)->deleBtn.lock();
        return badge && !badge->isHidden();
    };
    // The same button is tapped twice. Its title names what the next tap will do, so it reads as
    // cancelling while the mode is on.
    for (const auto& [mode, title] : std::vector<std::pair<bool, std::string>> { { true, "取消删除" }, { false, "删除照片" } }) {
        screen->delButton()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_EQ(screen->isDeleteMode(), mode);
        EXPECT_EQ(screen->delButton()->currentTitle(), title);
        EXPECT_EQ(badgeShown(0), mode);
        EXPECT_EQ(badgeShown(2), mode);
        EXPECT_FALSE(badgeShown(3)) << "the add cell has no badge";
    }

    // Deleting a library photo takes its URL out; the last deletion ends delete mode.
    screen->delButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(ImageResources::nameOf(*cell(0)->deleBtn.lock()->currentImage()), "album-del-icon");
    // Each deletion moves the later photos up, so the cells are looked up afresh. After "a" goes,
    // "b" is at 0 and the shot "c" at 1.
    cell(0)->deleBtn.lock()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(gridNames(), (std::vector<std::string> { "b", "c" }));
    EXPECT_EQ(screen->selectedAssetURLs(), urlsOf({ picked[1] }));
    cell(1)->deleBtn.lock()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->numOfphotoFromCamera(), 0);
    // The camera count is down to 0 but "b" is still there, so the mode must stay on.
    EXPECT_TRUE(screen->isDeleteMode());
    cell(0)->deleBtn.lock()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(screen->photoArr().empty());
    EXPECT_TRUE(screen->selectedAssetURLs().empty());
    EXPECT_FALSE(screen->isDeleteMode());
    EXPECT_EQ(screen->delButton()->currentTitle(), "删除照片");
    // What remains is the add cell, as on a newly opened screen.
    EXPECT_EQ(cellCount(), 1);
}

// The limit counts UTF-16 units, whereas the test's strings are UTF-8 bytes. The expected texts
// below are cut by bytes and measured by units.
TEST_F(AddPhotoTest, TheDescriptionKeepsToSixtyUnits)
{
    open({ { "actionType", 1 } });
    auto& text = screen->textView();
    EXPECT_EQ(screen->editHintLabel()->text(), "添加描述……");
    std::string seventy;
    // The two characters take 1 and 3 bytes but one UTF-16 unit each. A pair is therefore 4 bytes
    // and 2 units, and 70 characters are 70 units.
    for (int i = 0; i < 70; ++i)
        seventy += i % 2 ? "园" : "a";
    text->becomeFirstResponder();
    text->insertText(seventy);
    EXPECT_EQ(utf16Length(text->text()), 60u);
    // Sixty units are 30 pairs, so the kept text is the first 120 bytes.
    EXPECT_EQ(text->text(), seventy.substr(0, 30 * 4)) << "the first 60 stay";
    ASSERT_EQ(env.toasts.size(), 1u);
    EXPECT_EQ(env.toasts[0], "照片描述最多60个字");
    EXPECT_EQ(screen->editHintLabel()->text(), "");

    // Full: no emotion goes in.
    screen->selectEmotionName("[微笑]");
    // The emotion is refused whole. Part of it in the text would leave a broken name.
    EXPECT_EQ(utf16Length(text->text()), 60u);
    ASSERT_EQ(env.toasts.size(), 2u);
    EXPECT_EQ(env.toasts[1], "照片描述最多60个字");

    // 56 units and an emotion of 4 make 60: accepted at the caret; one more is refused.
    text->setText(seventy.substr(0, 28 * 4));
    // Puts the caret behind the first pair, at unit 2, with nothing selected, to show that the
    // emotion goes in there and not at the end.
    text->setSelectedRange({ 2, 0 });
    screen->selectEmotionName("[微笑]");
    // The first pair's 4 bytes, the emotion, then the other 27 of the 28 pairs.
    EXPECT_EQ(text->text(), "a园[微笑]" + seventy.substr(4, 27 * 4));
    // The caret moves behind the inserted emotion: 2 + 4 = 6.
    EXPECT_EQ(screen->cursorLocation(), 6);
    // This emotion has 3 units, which would make 63, so the text stays at 60 and a third toast
    // appears.
    screen->selectEmotionName("[哈]");
    EXPECT_EQ(env.toasts.size(), 3u);
    EXPECT_EQ(utf16Length(text->text()), 60u);

    // The delete key takes the emotion before the end whole, or the last character.
    text->setText("好[微笑]");
    // The first press removes the four units of the emotion at once, the second removes the single
    // character. With the text empty, the hint returns.
    screen->deleteEmotion();
    EXPECT_EQ(text->text(), "好");
    screen->deleteEmotion();
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(screen->editHintLabel()->text(), "添加描述……");
}

// One answer to the last-album request and what the screen makes of it. An empty album id also
// means that the upload tried later in the case must be refused.
struct LastAlbumCase {
    const char* name;
    Answer answer;
    std::string albumId;
    std::string albumName;
    std::vector<std::string> toasts;
};

TEST_F(AddPhotoTest, TheHomeButtonFormStartsFromTheLastUploadAlbum)
{
    Answer unreachable = Answer::text("", "text/plain", 200);
    // The connection breaks before an answer arrives, so the status of 200 plays no part.
    unreachable.dropConnection = true;
    startApp(true);
    for (const LastAlbumCase& c : std::vector<LastAlbumCase> {
             { "an album", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", 44 }, { "name", "大一班相册" } } } }), "44", "大一班相册", {} },
             { "none yet", Answer::envelope({ { "result", 0 }, { "resultInfo", nullptr } }), "", "", {} },
             { "signed in elsewhere", Answer::envelope({ { "result", 5 } }), "", "", { "此账号已在其他手机登录，请退出重新登录！" } },
             { "refused", Answer::envelope({ { "result", 1 }, { "failInfo", "没有权限" } }), "", "", {} },
             // The screen's own toast, then the request layer's.
             { "no network", unreachable, "", "", { "数据获取失败，请检查网络连接" } },
         }) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.answer("POST", "app/album/getLastUploadAlbum", c.answer);
        env.toasts.clear();
        open({ { "actionType", 1 }, { "taskType", 0 }, { "fromFirstPage", true } });
        // The indicator is also hidden before the request has begun. Asking for a recorded request
        // as well keeps the wait from ending too early.
        ASSERT_TRUE(env.runUntil([&] { return !NetworkActivityIndicator::isVisible() && !server.requests().empty(); }, seconds(20)));
        env.runUntilIdle();
        const auto asked = server.requestsTo("POST", "app/album/getLastUploadAlbum");
        // Exactly one request: a failed or refused answer is not asked for again.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].json()["userId"], 7);
        EXPECT_EQ(screen->selectAlbumId(), c.albumId);
        EXPECT_EQ(screen->albumName()->text(), c.albumName);
        EXPECT_EQ(env.toasts, c.toasts);

        // Without an album the batch is refused.
        screen->selectComplete(library({ "a" }), SelectPhotoPopDelegrate::resultLibrary);
        // In this form the album row sits between the grid and the description, with 5 points on
        // either side. The other forms put the description straight below the grid.
        EXPECT_EQ(screen->selectAlbumView()->frame().y(), screen->photoList()->frame().maxY() + 5);
        EXPECT_EQ(screen->editView()->frame().y(), screen->selectAlbumView()->frame().maxY() + 5);
        if (!c.albumId.empty()) {
            window->layoutIfNeeded();
            ViewRenderer::writePng(*window, test::drawingPath("addphoto/add-photo-album-row-375.png"), 2);
        }
        env.toasts.clear();
        screen->rightButtonClickAction();
        if (c.albumId.empty()) {
            EXPECT_EQ(env.toasts, (std::vector<std::string> { "请选择您要上传的相册" }));
            // An earlier case may have left an emptied queue behind, so either no queue or one
            // without tasks is accepted.
            EXPECT_FALSE(ImageUploadManager::current() && ImageUploadManager::current()->taskCount() > 0);
            app->getCurrentNavController()->popViewController(false);
        } else {
            EXPECT_TRUE(env.toasts.empty());
            ASSERT_TRUE(ImageUploadManager::current());
            EXPECT_EQ(ImageUploadManager::current()->taskCount(), 1);
            // Emptied here because the queue outlives the case, and the refusals that follow check
            // that no task is waiting.
            ImageUploadManager::current()->removeAllTask();
            // A refused batch leaves its screen on top and one pop removes it. An accepted batch
            // has changed the stack, so this branch goes back to the root.
            app->getCurrentNavController()->popToRootViewController(false);
        }
        env.runUntilIdle();
    }
}

// Goes through the two refusals in turn: first an album without photos, then a photo without a
// usable album.
TEST_F(AddPhotoTest, TheUploadButtonRefusesAnEmptyBatchAndAnAlbumOfIdZero)
{
    open({ { "actionType", 1 }, { "taskType", 0 }, { "albumName", "大一班相册" }, { "albumId", "44" } });
    screen->rightButtonClickAction();
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "您还没有添加照片" }));

    // The album choice is asked for by name, with this screen as the delegate.
    std::weak_ptr<SelectAlbumDelegate> opener;
    Json asked;
    AppSeams::shared().screens.registerScreen("SelectAlbumViewController", [&](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        opener = args.opener<SelectAlbumDelegate>();
        asked = args.values;
        return std::make_shared<ViewController>();
    });
    screen->selectAlbumAction();
    EXPECT_EQ(asked, (Json { { "selectAlbumId", "44" } }));
    // The delegate is one of the screen's base classes, so the screen is cast to it before the
    // addresses are compared. The test stops here on a mismatch, since it answers through this
    // pointer next.
    ASSERT_EQ(opener.lock().get(), static_cast<SelectAlbumDelegate*>(screen.get()));
    app->getCurrentNavController()->popViewController(false);
    env.runUntilIdle();

    // The name is taken over, but an id of 0 counts as no album when the upload button is pressed.
    opener.lock()->selectAlbumResult("空相册", Json(0));
    EXPECT_EQ(screen->albumName()->text(), "空相册");
    // With a photo in place the batch is no longer empty, so the next refusal can come from the
    // album alone.
    screen->selectComplete(library({ "a" }), SelectPhotoPopDelegrate::resultLibrary);
    env.toasts.clear();
    screen->rightButtonClickAction();
    EXPECT_EQ(env.toasts, (std::vector<std::string> { "请选择您要上传的相册" }));
    // The screen stays on top after a refusal, so the user can still choose an album.
    EXPECT_EQ(app->getCurrentNavController()->topViewController(), screen);
}

}
}

namespace vorlo {
namespace {

// The page at the two usual widths: the grid's cells, the description above the keyboard with its
// bar, each state drawn for a look.
using AddPhotoLookTest = test::AddPhotoFixture;

// Walks one screen through its states in a fixed order, since each step builds on the photos and
// modes left by the one before. The positions are checked as well as drawn.
TEST_F(AddPhotoLookTest, ThePageAtEachWidth)
{
    for (const Size size : { Size { 320, 568 }, Size { 375, 667 } }) {
        const std::string width = std::to_string(static_cast<int>(size.width));
        SCOPED_TRACE(width);
        // The size is set before the app starts, because the window and the page are built for it.
        Screen::main().setSize(size);
        window.reset();
        startApp(false);
        open({ { "actionType", 1 } });
        auto draw = [&](const std::string& name) {
            // Laid out first, so that the picture shows the frames after the latest change.
            window->layoutIfNeeded();
            ViewRenderer::writePng(*window, test::drawingPath("addphoto/add-photo-" + name + "-" + width + ".png"), 2);
        };
        // A cell is 115 points wide on the 375-point screen and about 96.67 on the 320-point one,
        // which is why some checks below allow a small difference.
        const double side = (size.width - 30) / 3;
        EXPECT_EQ(screen->photoItemWidth(), side);
        draw("empty");

        screen->selectComplete(library({ "a", "b", "c" }), SelectPhotoPopDelegrate::resultLibrary);
        screen->selectComplete(std::vector<PickedPhoto> { shot("s") }, SelectPhotoPopDelegrate::resultCamera);
        EXPECT_EQ(cellCount(), 5);
        // Four photos come first, so the add cell has index 4: second row, second column. At 375
        // points that is x = 120 and y = 130.
        const Rect add = cell(4)->frame();
        EXPECT_NEAR(add.x(), side + 5, 0.01) << "the add cell second in the second row";
        EXPECT_NEAR(add.y(), 10 + side + 5, 0.01);
        EXPECT_EQ(screen->photoList()->frame().height(), 2 * (side + 5) + 15);
        draw("four");
        screen->delButtonAction();
        draw("delete");
        // Turns delete mode off again, so that the pictures from here on show no badges.
        screen->delButtonAction();

        // The keyboard: the description and the 40-point bar sit above it.
        screen->textView()->tap();
        env.runUntilIdle();
        const Rect keyboard = Keyboard::shared().frame();
        ASSERT_TRUE(Keyboard::shared().isVisible());
        EXPECT_FALSE(screen->emotionHead()->isHidden());
        // The keyboard's frame is measured on the screen and the bar's within the page, which
        // begins 64 points lower. The bar's own 40 points come off as well.
        EXPECT_EQ(screen->emotionHead()->frame().y(), keyboard.y() - 64 - 40);
        // Taking off the scroll offset turns the description's place in the content into the place
        // where it is seen.
        EXPECT_NEAR(screen->editView()->frame().maxY() - screen->scrollView()->contentOffset().y, screen->emotionHead()->frame().y(), 0.5)
            << "the description just above the bar";
        // The button that catches taps outside is in the page just while there is input to end. It
        // has left again once the tap below is done.
        EXPECT_TRUE(screen->tapButton()->superview());
        screen->textView()->insertText("宝宝今天很开心");
        draw("keyboard");
        // The emotion panel in the keyboard's place, then a tap outside ends the input.
        screen->emotionSwitchAction();
        env.advanceBy(seconds(0.5));
        // From the full height come off 20 and 44 above the page, 180 for the panel and 40 for the
        // bar. On the 667-point screen this gives 383.
        EXPECT_EQ(screen->emotionHead()->frame().y(), size.height - 20 - 44 - 180 - 40);
        // The description may end higher than the bar here, but must not reach under it.
        EXPECT_LE(screen->editView()->frame().maxY() - screen->scrollView()->contentOffset().y, screen->emotionHead()->frame().y());
        draw("emotions");
        screen->tapButton()->sendActions(ControlEvent::TouchUpInside);
        env.advanceBy(seconds(0.5));
        EXPECT_TRUE(screen->emotionHead()->isHidden());
        EXPECT_FALSE(screen->tapButton()->superview());
        // Ending the input also undoes the scrolling that had lifted the description.
        EXPECT_EQ(screen->scrollView()->contentOffset(), (Point { 0, 0 }));
        EXPECT_FALSE(Keyboard::shared().isVisible());

        std::vector<std::string> names;
        for (int i = 0; i < 14; ++i)
            names.push_back("m" + std::to_string(i));
        // The 14 new picks replace "a", "b" and "c" while the shot stays: 1 + 14 = 15 photos, so
        // the grid is full without an add cell.
        screen->selectComplete(library(names), SelectPhotoPopDelegrate::resultLibrary);
        EXPECT_EQ(cellCount(), 15);
        draw("fifteen");
        // Content height less visible height is the furthest offset, which brings the end of the
        // page into the picture.
        screen->scrollView()->setContentOffset({ 0, screen->scrollView()->contentSize().height - screen->scrollView()->frame().height() });
        draw("fifteen-bottom");
        app->getCurrentNavController()->popViewController(false);
        env.runUntilIdle();
        // Lets go of the old screen before the next width builds its own app and window.
        screen.reset();
    }
}

}
}
