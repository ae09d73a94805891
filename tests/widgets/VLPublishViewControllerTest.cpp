/*
 * Checks the form that publishes homework and similar items with text, up to nine photos or one
 * video. Each test pushes a form into a fake environment and drives it by tapping cells and
 * buttons or by handing it picker and recorder results. It then compares the grid with the lists
 * behind it, where photos and thumbnails share one index. Popups, browsers and the recorder are
 * not operated for real: the environment's seams note what they were asked for and let a test make
 * the choice.
 */
#include "widgets/forms/VLPublishViewController.h"

#include "tests/widgets/PublishFormTestSupport.h"

#include "core/stores/UserInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlo;
using vorlo::test::FormEnvironment;
using vorlo::test::gridCell;
using vorlo::test::pictureName;
using vorlo::test::tapGridCell;

namespace {

// Runs the real handlers first and then counts them, so a test can see which one the done button
// reached without changing what it does.
class CountingForm : public VLPublishViewController {
public:
    void sendBtnClick() override { VLPublishViewController::sendBtnClick(); ++sends; }
    void commitBtnClick() override { VLPublishViewController::commitBtnClick(); ++commits; }
    int sends { 0 };
    int commits { 0 };
};

// The user type and the form's fields have to be set before the push, since the form reads them as
// it builds its views. The defaults give a teacher's form with a title.
std::shared_ptr<CountingForm> pushedMediaForm(FormEnvironment& env, int actionType = 0, int userType = 1)
{
    UserInfo::sharedUserInfo()->userType = userType;
    auto form = std::make_shared<CountingForm>();
    form->strTitle = "布置作业";
    form->actionType = actionType;
    env.push(form);
    return form;
}

CollectionView& grid(const std::shared_ptr<CountingForm>& form)
{
    return *form->photoList.lock();
}

// Gives null when no popup has been given a delegate, or when that delegate no longer exists.
std::shared_ptr<SelectPhotoPopDelegrate> popDelegate(FormEnvironment& env)
{
    return env.seams.popDelegate.lock();
}

// Hands the form a camera result directly, without going through the upload popup. Each call adds
// one photo, which the form holds as a file path.
void addCameraPhoto(FormEnvironment& env, const std::shared_ptr<CountingForm>& form)
{
    form->selectComplete(std::vector<PickedPhoto> { env.cameraFile(400, 300) }, SelectPhotoPopDelegrate::resultCamera);
}

// Keeps the order of the assets, so the result can be compared directly with the form's list of
// chosen URLs.
std::vector<std::string> urlsOf(const std::vector<std::shared_ptr<Asset>>& assets)
{
    std::vector<std::string> urls;
    for (auto& asset : assets)
        urls.push_back(asset->url());
    return urls;
}

}

TEST(VLPublishForm, LaysTheFormOutByActionType)
{
    for (Size size : { Size { 320, 568 }, Size { 375, 667 }, Size { 414, 736 } }) {
        for (int actionType : { 0, 1, 3, 5, 7 }) {
            SCOPED_TRACE(std::to_string(size.width) + " type " + std::to_string(actionType));
            FormEnvironment env(size);
            auto form = pushedMediaForm(env, actionType);
            const double w = size.width, h = size.height;
            // Without the title area, the content starts at the top and takes over its 72 points:
            // 72 + 210 = 282, so its lower edge is the same in both layouts.
            const bool noTitle = actionType == 1 || actionType == 3;
            EXPECT_EQ(form->titleLabel()->text(), "布置作业");
            EXPECT_EQ(form->titleView->superview() == form->scrollView, !noTitle);
            // Three columns share the width less 30 points: a 320-point screen gives 290 / 3,
            // about 96.67.
            EXPECT_DOUBLE_EQ(form->photoItemWidth, (w - 30) / 3);
            EXPECT_FALSE(form->scrollView->showsVerticalScrollIndicator());
            EXPECT_EQ(form->contentView->superview(), form->scrollView);
            EXPECT_EQ(form->bottowVIew->superview(), form->scrollView);
            // The grid's first count put the fixed frames in place.
            EXPECT_EQ(form->contentView->frame(), noTitle ? Rect(0, 0, w, 282) : Rect(0, 72, w, 210));
            EXPECT_EQ(form->bottowVIew->frame(), Rect(0, 288, w, h * 0.5));
            // This comes to 73 points less than the screen's height, such as 495 for 568.
            EXPECT_EQ(form->scrollView->contentSize(), Size(w, h - 100 - 88 + 115));
            // The button ends 10 points from the right edge on each width, as w - 65 + 55 = w -
            // 10.
            EXPECT_EQ(form->rightBtn()->frame(), Rect(w - 65, 8, 55, 30));
            EXPECT_EQ(form->rightBtn()->titleForState(ControlState::Normal), "完成");
            EXPECT_DOUBLE_EQ(form->rightBtn()->titleLabel()->font().pointSize(), 15);
            EXPECT_EQ(pictureName(form->rightBtn()->backgroundImageForState(ControlState::Normal)), "done-btn-bg-sel.png");
        }
    }
}

TEST(VLPublishForm, TheDoneButtonSendsForTeachersAndCommitsForParents)
{
    for (int userType : { 0, 1 }) {
        SCOPED_TRACE(userType);
        FormEnvironment env;
        // Each user gets an action type to go with the role: 0 for the teacher, 1 for the parent.
        auto form = pushedMediaForm(env, userType == 1 ? 0 : 1, userType);
        EXPECT_EQ(form->userType, userType);
        form->rightBtn()->tap();
        // Both counters are checked for each user, so a tap that ran both handlers would fail as
        // well as one that ran the wrong one.
        EXPECT_EQ(form->sends, userType == 1 ? 1 : 0);
        EXPECT_EQ(form->commits, userType == 1 ? 0 : 1);
    }
}

TEST(VLPublishForm, TheGridGrowsToNinePhotosAndLosesItsAddCell)
{
    FormEnvironment env({ 320, 568 });
    auto form = pushedMediaForm(env);
    const double side = (320.0 - 30) / 3;
    EXPECT_EQ(grid(form).numberOfItemsInSection(0), 1);
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        addCameraPhoto(env, form);
        // The add cell takes one place until the ninth photo, so eight photos and nine photos both
        // give nine cells.
        const int cells = n < 9 ? n + 1 : 9;
        EXPECT_EQ(grid(form).numberOfItemsInSection(0), cells);
        EXPECT_EQ(form->photoLogoArr.size(), form->photoArr.size());
        EXPECT_EQ(form->numOfphotoFromCamera, n);
        // Rows are counted in threes and rounded up, each one cell plus 5 points high, with 15
        // more for the grid. Three photos make 4 cells in 2 rows: 2 * 101.67 + 15 = 218.33.
        EXPECT_NEAR(grid(form).frame().height(), std::ceil(cells / 3.0) * (side + 5) + 15, 1e-9);
        auto last = gridCell(grid(form), cells - 1);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->bounds().size, Size(side, side));
        // The add cell is last and has no visible delete button; with nine photos, the last cell
        // is a photo and has one.
        const bool addCell = n < 9;
        EXPECT_EQ(pictureName(last->photo->image()) == "add-pic-btn", addCell);
        EXPECT_EQ(last->deleBtn.lock()->isHidden(), addCell);
    }
    // 4 photos on a 320-point screen: 5 cells in 2 rows, 218.3 points.
    while (form->photoArr.size() > 4) {
        // Fetched anew in each round, because a deletion moves the other photos up a row and the
        // cell seen before may no longer stand for row 0.
        auto cell = gridCell(grid(form), 0);
        cell->deleBtn.lock()->tap();
    }
    EXPECT_NEAR(grid(form).frame().height(), 218.33, 0.01);
    auto photo = gridCell(grid(form), 2);
    // The tags carry the row to the tap and delete handlers. After five deletions they must match
    // the new rows, or a tap would act on a different photo.
    EXPECT_EQ(photo->photo->tag(), 2);
    EXPECT_EQ(photo->deleBtn.lock()->tag(), 2);
    EXPECT_EQ(photo->photo->contentMode(), ContentMode::ScaleAspectFill);
    EXPECT_TRUE(photo->photo->clipsToBounds());
    EXPECT_EQ(photo->photo->image(), form->photoLogoArr[2]);
}

TEST(VLPublishForm, TheUploadPopupOffersTheVideoOnlyWhileTheGridIsEmpty)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    struct Case {
        int photos;
        int row;
        int expectedStyle;   // -1: no popup, the browser
    };
    // Style 0 is the popup with the video choice, style 1 the one without it. Row 8 is the add
    // cell when there are eight photos but a photo when there are nine, so the last case opens the
    // browser.
    for (Case c : { Case { 0, 0, 0 }, Case { 1, 1, 1 }, Case { 8, 8, 1 }, Case { 3, 1, -1 }, Case { 9, 8, -1 } }) {
        SCOPED_TRACE(std::to_string(c.photos) + " photos, row " + std::to_string(c.row));
        // All cases use one form, so each moves it from the previous count to its own: from 8
        // photos to 3 takes five deletions, and the last case adds six.
        while (static_cast<int>(form->photoArr.size()) < c.photos)
            addCameraPhoto(env, form);
        while (static_cast<int>(form->photoArr.size()) > c.photos)
            gridCell(grid(form), 0)->deleBtn.lock()->tap();
        // The records still hold the previous case's calls, which would spoil the counts below.
        env.seams.uploadPopStyles.clear();
        env.seams.browsers.clear();
        tapGridCell(grid(form), c.row);
        if (c.expectedStyle < 0) {
            EXPECT_TRUE(env.seams.uploadPopStyles.empty());
            ASSERT_EQ(env.seams.browsers.size(), 1u);
            // The browser gets the tapped photo alone, so its index is 0 whichever row was tapped.
            EXPECT_EQ(env.seams.browsers[0].index, 0);
            EXPECT_FALSE(env.seams.browsers[0].isShowBars);
            ASSERT_EQ(env.seams.browsers[0].photos.size(), 1u);
            auto tapped = gridCell(grid(form), c.row)->photo;
            // The cell's own image view goes along as the source, held weakly, so it has to be
            // locked for the comparison.
            EXPECT_EQ(env.seams.browsers[0].photos[0].srcImageView.lock(), tapped);
            ASSERT_TRUE(env.seams.browsers[0].photos[0].image);
            EXPECT_DOUBLE_EQ(env.seams.browsers[0].photos[0].image->scale(), 0.8);
            EXPECT_EQ(tapped->image(), env.seams.browsers[0].photos[0].image) << "shown in the cell until the grid reloads";
        } else {
            EXPECT_EQ(env.seams.uploadPopStyles, std::vector<int> { c.expectedStyle });
            EXPECT_TRUE(env.seams.browsers.empty());
        }
    }
}

TEST(VLPublishForm, PopupChoicesOpenTheRecorderTheCameraOrTheLibrary)
{
    struct Case {
        int photos;
        int choice;
        int expectedAction;   // -1: the recorder
    };
    // With an empty grid, the choices are recorder, camera and library. Once there is a photo, the
    // recorder drops out and the others move up one, so choice 1 means the camera in the second
    // case and the library in the last.
    for (Case c : { Case { 0, 0, -1 }, Case { 0, 1, 0 }, Case { 0, 2, 1 }, Case { 2, 0, 0 }, Case { 2, 1, 1 } }) {
        SCOPED_TRACE(std::to_string(c.photos) + " photos, choice " + std::to_string(c.choice));
        FormEnvironment env;
        auto form = pushedMediaForm(env);
        for (int i = 0; i < c.photos; ++i)
            addCameraPhoto(env, form);
        tapGridCell(grid(form), c.photos);
        env.seams.chooseUpload(c.choice);
        if (c.expectedAction < 0) {
            EXPECT_EQ(env.seams.recorderLimits.size(), 1u);
            EXPECT_TRUE(env.seams.actionPops.empty());
            continue;
        }
        ASSERT_EQ(env.seams.actionPops.size(), 1u);
        EXPECT_EQ(env.seams.actionPops[0].actionType, c.expectedAction);
        // The picker may only fill the places that are left: two camera photos leave 7.
        EXPECT_EQ(env.seams.actionPops[0].maxSelection, 9 - c.photos);
        EXPECT_TRUE(env.seams.actionPops[0].ignorePixel);
        EXPECT_TRUE(env.seams.recorderLimits.empty());
    }
}

TEST(VLPublishForm, LibraryPicksMergeAfterTheCameraPhotos)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    addCameraPhoto(env, form);
    addCameraPhoto(env, form);
    auto firstCamera = form->photoArr[0];
    // Row 2 is the add cell behind the two camera photos.
    tapGridCell(grid(form), 2);
    env.seams.chooseUpload(1);
    ASSERT_EQ(env.seams.actionPops.size(), 1u);
    EXPECT_EQ(env.seams.actionPops[0].maxSelection, 7);

    std::vector<std::shared_ptr<Asset>> library { env.libraryPhoto(), env.libraryPhoto(), env.libraryPhoto() };
    auto delegate = popDelegate(env);
    ASSERT_TRUE(delegate);
    delegate->selectComplete(std::vector<PickedPhoto>(library.begin(), library.end()), SelectPhotoPopDelegrate::resultLibrary);
    // Two camera photos and three library photos, with the camera photos first.
    ASSERT_EQ(form->photoArr.size(), 5u);
    EXPECT_EQ(form->photoArr[0], firstCamera);
    // The type held tells the two sources apart: a camera photo is a path string, a library photo
    // an asset. std::get throws if an entry is of the other kind.
    EXPECT_TRUE(std::holds_alternative<std::string>(form->photoArr[1]));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::get<std::shared_ptr<Asset>>(form->photoArr[2 + i]), library[i]);
    // Only library photos are listed as chosen, since the picker has no entry for a camera photo.
    EXPECT_EQ(form->selectedAssetURLs, urlsOf(library));
    EXPECT_EQ(form->numOfphotoFromCamera, 2);
    EXPECT_EQ(form->photoLogoArr.size(), 5u);

    // Picking again hands back the whole new selection: the old library photos are replaced.
    delegate->selectComplete(std::vector<PickedPhoto> { library[1] }, SelectPhotoPopDelegrate::resultLibrary);
    // Two camera photos stay and one library photo takes the place of three. Adding to the old
    // selection would give six.
    EXPECT_EQ(form->photoArr.size(), 3u);
    EXPECT_EQ(form->selectedAssetURLs, urlsOf({ library[1] }));

    // Deleting the library photo takes its URL out of what the picker shows as chosen.
    gridCell(grid(form), 2)->deleBtn.lock()->tap();
    EXPECT_TRUE(form->selectedAssetURLs.empty());
    EXPECT_EQ(form->photoArr.size(), 2u);
    tapGridCell(grid(form), 2);
    env.seams.chooseUpload(1);
    // The picker opened after the deletion must not mark the deleted photo as chosen.
    EXPECT_TRUE(env.seams.actionPops.back().chosen.empty());

    // No list: nothing happens.
    delegate->selectComplete(std::nullopt, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(form->photoArr.size(), 2u);
}

TEST(VLPublishForm, ACameraPhotoThatCannotBeReadGetsABlankThumbnail)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    // The path points to a file that was never written, so there is no picture to make a thumbnail
    // from.
    form->selectComplete(std::vector<PickedPhoto> { (env.root() / "missing.jpg").string() }, SelectPhotoPopDelegrate::resultCamera);
    ASSERT_EQ(form->photoLogoArr.size(), 1u);
    // The thumbnail has to be there even so: thumbnails and photos are matched by index, and a gap
    // would shift the ones after it.
    ASSERT_TRUE(form->photoLogoArr[0]);
    EXPECT_EQ(form->numOfphotoFromCamera, 1);
    EXPECT_EQ(grid(form).numberOfItemsInSection(0), 2);
}

TEST(VLPublishForm, DeletingOutOfRangeOrOnAnEmptyGridDoesNothing)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    Button stray;
    // On an empty grid even tag 0 is out of range, and -1 must not turn into a huge index when
    // compared with an unsigned size.
    for (int tag : { 0, 3, -1 }) {
        stray.setTag(tag);
        form->deletePhotoAction(stray);
    }
    addCameraPhoto(env, form);
    // One past the end: the only photo has tag 0.
    stray.setTag(1);
    form->deletePhotoAction(stray);
    EXPECT_EQ(form->photoArr.size(), 1u);
}

TEST(VLPublishForm, TheRecorderLimitIsSixtySecondsOnceForHomework)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    auto app = AppDelegate::shared();
    ASSERT_TRUE(app);
    struct Case {
        bool homework;
        std::vector<double> limits;
    };
    // The homework flag is used up by the first recording. With it set, two starts give 60 and
    // then 30 seconds; without it, both give 30.
    for (const Case& c : { Case { false, { 30, 30 } }, Case { true, { 60, 30 } } }) {
        SCOPED_TRACE(c.homework);
        env.seams.recorderLimits.clear();
        app->flags().isHomeWork = c.homework;
        for (std::size_t i = 0; i < c.limits.size(); ++i) {
            form->startRecordVideo();
            env.runUntilIdle();
            // Takes the recorder off the stack again, so the next start begins from the form.
            env.navigation->popViewController(false);
        }
        EXPECT_EQ(env.seams.recorderLimits, c.limits);
        EXPECT_FALSE(app->flags().isHomeWork);
    }
    form->startRecordVideo();
    // Gives the push time to finish before the stack is read.
    env.advanceBy(seconds(1));
    EXPECT_NE(env.navigation->topViewController(), form) << "the recorder is pushed";
    // The recorder is the third controller, above the two that were there before it.
    EXPECT_EQ(env.navigation->viewControllers().size(), 3u);
}

TEST(VLPublishForm, VideoLabelsShowMinutesAndSeconds)
{
    struct Case {
        double seconds;
        const char* label;
    };
    // Fractions are cut, not rounded: 7.6 shows as 00:07 and 3599.9 as 59:59. A negative length
    // and NaN both read as zero; NaN needs its own care because converting it to an integer is
    // undefined in C++.
    for (Case c : { Case { 0, "00:00" }, Case { 7.6, "00:07" }, Case { 9, "00:09" }, Case { 10, "00:10" }, Case { 45, "00:45" }, Case { 59, "00:59" },
             Case { 60, "01:00" }, Case { 61, "01:01" }, Case { 600, "10:00" }, Case { 3599.9, "59:59" }, Case { -3, "00:00" },
             Case { std::nan(""), "00:00" } }) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(VLPublishViewController::videoTimeText(c.seconds), c.label);
    }
    struct SizeCase {
        std::uintmax_t bytes;
        const char* label;
    };
    // Sizes are in units of 1048576 bytes with two decimals, so 1572864 gives 1.50M. One byte
    // short of a unit rounds up to 1.00M.
    for (SizeCase c : { SizeCase { 0, "0.00M" }, SizeCase { 3145728, "3.00M" }, SizeCase { 1572864, "1.50M" }, SizeCase { 1048575, "1.00M" } }) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(VLPublishViewController::videoSizeText(c.bytes), c.label);
    }
}

TEST(VLPublishForm, ARecordedVideoReplacesTheGridUntilItIsDeleted)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    tapGridCell(grid(form), 0);
    env.seams.chooseUpload(0);
    auto recorder = env.seams.recorderDelegate.lock();
    ASSERT_TRUE(recorder);
    auto file = env.root() / "merged.mp4";
    // The file is really written because the size label comes from its length: 3145728 / 1048576 =
    // 3.00M.
    vorlo::test::writeBytes(file, std::vector<std::uint8_t>(3145728, 0));
    recorder->didFinishRecorde(file, "merged.mp4", 45.2);

    EXPECT_EQ(form->mp4, file);
    EXPECT_EQ(form->videoArr, std::vector<std::filesystem::path> { file });
    EXPECT_TRUE(grid(form).isHidden());
    for (auto view : { std::shared_ptr<View>(form->addPicture.lock()), form->backgroundViews.lock(), std::shared_ptr<View>(form->deleteButton.lock()),
             std::shared_ptr<View>(form->videoPlayBtn.lock()) })
        EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(form->videoTime.lock()->text(), "00:45");
    EXPECT_EQ(form->videoSize.lock()->text(), "3.00M");
    // The form has no text and no photos, so the recording alone makes it publishable.
    EXPECT_TRUE(form->checkPublishContent());
    EXPECT_FALSE(env.logLines.empty());

    form->deleteButton.lock()->tap();
    EXPECT_TRUE(form->videoArr.empty());
    EXPECT_EQ(form->mp4, file) << "the last recording's URL stays";
    EXPECT_FALSE(grid(form).isHidden());
    EXPECT_EQ(pictureName(form->addPicture.lock()->image()), "add-pic-btn");
    for (auto view : { std::shared_ptr<View>(form->addPicture.lock()), form->backgroundViews.lock(), std::shared_ptr<View>(form->deleteButton.lock()),
             std::shared_ptr<View>(form->videoPlayBtn.lock()) })
        EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(form->checkPublishContent());
    // A second deletion with no video left must change nothing.
    form->deleteViedo();
    EXPECT_TRUE(form->videoArr.empty());
}

TEST(VLPublishForm, ThereIsSomethingToPublishWithContentPhotosOrAVideo)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    struct Case {
        std::string title;
        std::string content;
        bool photo;
        bool video;
        bool expected;
    };
    // A title by itself is not enough to publish; content, a photo or a video each is.
    for (const Case& c : { Case { "", "", false, false, false }, Case { "标题", "", false, false, false }, Case { "", "内容", false, false, true },
             Case { "", "", true, false, true }, Case { "", "", false, true, true } }) {
        SCOPED_TRACE(c.title + "|" + c.content + (c.photo ? "|photo" : "") + (c.video ? "|video" : ""));
        form->txtTitle = c.title;
        form->txtContent = c.content;
        // The form is shared by the cases, so both lists are emptied first. They are filled
        // directly, without thumbnails or a grid reload, which is enough because only the publish
        // check reads them.
        form->photoArr.clear();
        form->videoArr.clear();
        if (c.photo)
            form->photoArr.push_back(std::string("x.jpg"));
        if (c.video)
            form->videoArr.push_back("v.mp4");
        EXPECT_EQ(form->checkPublishContent(), c.expected);
    }
}

// Reloading configures the same cells again, and each pass could add another recogniser or button
// action. With two delete actions on a button, one tap would remove two photos.
TEST(VLPublishForm, AReusedCellKeepsOneTapAndOneDeleteAction)
{
    FormEnvironment env;
    auto form = pushedMediaForm(env);
    for (int i = 0; i < 3; ++i)
        addCameraPhoto(env, form);
    for (int i = 0; i < 3; ++i)
        grid(form).reloadData();
    auto cell = gridCell(grid(form), 0);
    EXPECT_EQ(cell->photo->gestureRecognizers().size(), 1u);
    EXPECT_EQ(cell->deleBtn.lock()->actionCount(ControlEvent::TouchUpInside), 1u);
    cell->deleBtn.lock()->tap();
    EXPECT_EQ(form->photoArr.size(), 2u) << "one tap deletes one photo";
}
