/*
 * Checks the form that edits an already published item, which opens with its existing photos or
 * video. The item's data is set on the form before it is pushed, and the form then works on copies
 * of the lists. Existing photos fill the first grid cells, newly picked ones follow, and an add
 * cell closes the grid while there are fewer than nine. The tests add, delete and tap through the
 * form's own cells, and read what popups and browsers were asked to show from the records in the
 * environment's seams.
 */
#include "widgets/forms/VLModifyViewController.h"

#include "tests/widgets/PublishFormTestSupport.h"

#include "core/stores/UserInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace vorlo;
using vorlo::test::FormEnvironment;
using vorlo::test::gridCell;
using vorlo::test::pictureName;
using vorlo::test::tapGridCell;

namespace {

// Builds predictable names, so a test can call it again for the expected list: photoUrls(2) gives
// upload/homework/photo0.jpg and photo1.jpg.
std::vector<std::string> photoUrls(int count, const std::string& kind = "photo")
{
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i)
        urls.push_back("upload/homework/" + kind + std::to_string(i) + ".jpg");
    return urls;
}

// Opens the form as a teacher. The fields have to be filled before the push, because the form
// takes its working lists from them when it comes on screen.
std::shared_ptr<VLModifyViewController> pushedModifyForm(FormEnvironment& env, int existingPhotos, int actionType = 2, bool video = false)
{
    UserInfo::sharedUserInfo()->userType = 1;
    auto form = std::make_shared<VLModifyViewController>();
    form->strTitle = "修改作业";
    form->actionType = actionType;
    form->txtContent = "原来的内容";
    form->selectImageUrl = photoUrls(existingPhotos);
    form->thumbnailUrlArr = photoUrls(existingPhotos, "thumb");
    if (video)
        form->selectVideoUrl = { "upload/homework/cover.jpg" };
    env.push(form);
    return form;
}

// The form holds its grid weakly, so the reference is good only while the form's views exist; the
// form must have been pushed first.
CollectionView& grid(const std::shared_ptr<VLModifyViewController>& form)
{
    return *form->photoList.lock();
}

}

TEST(VLModifyForm, ExistingPhotosComeFirstAndCountAgainstNine)
{
    // The cells are the existing photos plus the add cell, so 7 photos give 8 cells, while 9
    // photos fill the grid and leave no add cell. The library limit stays at 9 because the
    // existing photos are handed to the picker as already chosen.
    struct Case {
        int existing;
        int cells;
        int libraryMax;
    };
    for (Case c : { Case { 0, 1, 9 }, Case { 1, 2, 9 }, Case { 7, 8, 9 }, Case { 9, 9, 9 } }) {
        SCOPED_TRACE(c.existing);
        FormEnvironment env;
        auto form = pushedModifyForm(env, c.existing);
        EXPECT_EQ(form->changePhotoArr, photoUrls(c.existing));
        EXPECT_EQ(form->changeThumbnailUrlArr, photoUrls(c.existing, "thumb"));
        EXPECT_EQ(form->selectedAssetURLs, photoUrls(c.existing)) << "the picker counts the existing photos";
        EXPECT_EQ(grid(form).numberOfItemsInSection(0), c.cells);
        for (int row = 0; row < c.existing; ++row) {
            auto cell = gridCell(grid(form), row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->photo->imageUrl(), UserInfo::getImgUrl(photoUrls(c.existing)[static_cast<std::size_t>(row)]));
            EXPECT_FALSE(cell->deleBtn.lock()->isHidden());
        }
        // With nine photos there is no add cell to tap. Below that, it sits at the row equal to
        // the number of photos.
        if (c.existing < 9) {
            tapGridCell(grid(form), c.existing);
            // An empty grid offers the video as an extra first choice, which moves the library
            // from position 1 to 2.
            env.seams.chooseUpload(c.existing == 0 ? 2 : 1);
            ASSERT_EQ(env.seams.actionPops.size(), 1u);
            EXPECT_EQ(env.seams.actionPops[0].maxSelection, c.libraryMax);
            EXPECT_EQ(env.seams.actionPops[0].chosen, photoUrls(c.existing));
        }
    }
}

TEST(VLModifyForm, DeletingAnExistingPhotoKeepsTheOrderOfTheOthers)
{
    FormEnvironment env;
    auto form = pushedModifyForm(env, 5);
    form->selectComplete(std::vector<PickedPhoto> { env.cameraFile(300, 300) }, SelectPhotoPopDelegrate::resultCamera);
    // Five existing photos, the camera photo and the add cell.
    ASSERT_EQ(grid(form).numberOfItemsInSection(0), 7);
    gridCell(grid(form), 2)->deleBtn.lock()->tap();
    const std::vector<std::string> all = photoUrls(5), thumbs = photoUrls(5, "thumb");
    // Row 2 was deleted, so photo and thumbnail 2 leave both lists together and the pairs that
    // remain still match by index.
    EXPECT_EQ(form->changePhotoArr, (std::vector<std::string> { all[0], all[1], all[3], all[4] }));
    EXPECT_EQ(form->changeThumbnailUrlArr, (std::vector<std::string> { thumbs[0], thumbs[1], thumbs[3], thumbs[4] }));
    EXPECT_EQ(form->selectedAssetURLs, form->changePhotoArr);
    EXPECT_EQ(form->photoArr.size(), 1u);
    EXPECT_EQ(form->numOfphotoFromCamera, 1);
    EXPECT_EQ(grid(form).numberOfItemsInSection(0), 6);
    // A new photo's index is its row minus the number of existing photos: row 4 with four left is
    // index 0.
    EXPECT_EQ(gridCell(grid(form), 4)->photo->image(), form->photoLogoArr[0]) << "the new photo moved up one place";
    EXPECT_EQ(pictureName(gridCell(grid(form), 5)->photo->image()), "add-pic-btn");

    // The new photo's delete button removes it, not an existing one.
    gridCell(grid(form), 4)->deleBtn.lock()->tap();
    EXPECT_TRUE(form->photoArr.empty());
    EXPECT_EQ(form->changePhotoArr.size(), 4u);
}

// Row 2 has a photo but no thumbnail, since the thumbnail list has one entry. Deleting it must
// shorten the photo list without reaching past the end of the other.
TEST(VLModifyForm, ThumbnailListsShorterThanThePhotosAreLeftAlone)
{
    FormEnvironment env;
    UserInfo::sharedUserInfo()->userType = 1;
    auto form = std::make_shared<VLModifyViewController>();
    form->selectImageUrl = photoUrls(3);
    form->thumbnailUrlArr = { "upload/homework/thumb0.jpg" };
    env.push(form);
    gridCell(grid(form), 2)->deleBtn.lock()->tap();
    EXPECT_EQ(form->changePhotoArr.size(), 2u);
    EXPECT_EQ(form->changeThumbnailUrlArr.size(), 1u);
}

TEST(VLModifyForm, TappingAPhotoOpensTheRightBrowser)
{
    FormEnvironment env;
    auto form = pushedModifyForm(env, 3);
    form->selectComplete(std::vector<PickedPhoto> { env.cameraFile(200, 100) }, SelectPhotoPopDelegrate::resultCamera);
    tapGridCell(grid(form), 1);
    ASSERT_EQ(env.seams.activityBrowsers.size(), 1u);
    // A tap on an existing photo opens all the existing ones, starting at the tapped row; the new
    // camera photo is not among them.
    const auto& existing = env.seams.activityBrowsers[0];
    EXPECT_EQ(existing.index, 1);
    EXPECT_FALSE(existing.isShowBars);
    ASSERT_EQ(existing.photos.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(existing.photos[i].url, UserInfo::getImgUrl(photoUrls(3)[i]));
    EXPECT_TRUE(env.seams.browsers.empty());

    // Row 3 is the first new photo, which opens alone in the other browser.
    tapGridCell(grid(form), 3);
    ASSERT_EQ(env.seams.browsers.size(), 1u);
    ASSERT_EQ(env.seams.browsers[0].photos.size(), 1u);
    // The picture is loaded at a scale of 0.8, so its 200 pixels measure 200 / 0.8 = 250 points.
    EXPECT_DOUBLE_EQ(env.seams.browsers[0].photos[0].image->size().width, 200 / 0.8);
}

TEST(VLModifyForm, ALibraryResultDropsTheExistingURLsUntilTheLibraryOpensAgain)
{
    FormEnvironment env;
    auto form = pushedModifyForm(env, 2);
    tapGridCell(grid(form), 2);
    env.seams.chooseUpload(1);
    auto asset = env.libraryPhoto();
    // The result goes through the delegate that the popup was given, the same way a real choice
    // reaches the form.
    env.seams.popDelegate.lock()->selectComplete(std::vector<PickedPhoto> { asset }, SelectPhotoPopDelegrate::resultLibrary);
    EXPECT_EQ(form->selectedAssetURLs, std::vector<std::string> { asset->url() });
    EXPECT_EQ(form->changePhotoArr.size(), 2u) << "existing photos are not touched";
    // Two existing photos, the library photo and the add cell.
    EXPECT_EQ(grid(form).numberOfItemsInSection(0), 4);

    tapGridCell(grid(form), 3);
    env.seams.chooseUpload(1);
    // Opening the library puts the existing URLs back behind the library's own, so the picker
    // again counts three chosen photos. The order matters to the comparison.
    std::vector<std::string> expected { asset->url() };
    for (auto& url : photoUrls(2))
        expected.push_back(url);
    EXPECT_EQ(env.seams.actionPops.back().chosen, expected);
}

// The item is given two photos as well as a video, and the video wins: the photo list starts empty
// and the cover takes the grid's place.
TEST(VLModifyForm, AnItemsVideoHidesTheGridUntilItIsDeleted)
{
    FormEnvironment env;
    auto form = pushedModifyForm(env, 2, 2, true);
    EXPECT_TRUE(form->changePhotoArr.empty()) << "an item with a video has no photos";
    EXPECT_EQ(form->changeVideoArr, std::vector<std::string> { "upload/homework/cover.jpg" });
    EXPECT_TRUE(grid(form).isHidden());
    auto cover = form->addPicture.lock();
    EXPECT_FALSE(cover->isHidden());
    EXPECT_EQ(cover->imageUrl(), UserInfo::getImgUrl(std::string("upload/homework/cover.jpg")));
    EXPECT_EQ(pictureName(cover->image()), "user-logo");
    EXPECT_FALSE(form->deleteButton.lock()->isHidden());
    EXPECT_FALSE(form->videoPlayBtn.lock()->isHidden());
    EXPECT_TRUE(form->backgroundViews.lock()->isHidden()) << "the labels are not shown for an existing video";
    // With the text gone and no photos, the video alone has to make the item publishable.
    form->txtContent.clear();
    EXPECT_TRUE(form->checkPublishContent());

    form->deleteButton.lock()->tap();
    EXPECT_TRUE(form->changeVideoArr.empty());
    EXPECT_FALSE(grid(form).isHidden());
    EXPECT_TRUE(cover->isHidden());
    EXPECT_FALSE(form->checkPublishContent());
    // Only the add cell: the photos that the item came with are not brought back when the video
    // goes.
    EXPECT_EQ(grid(form).numberOfItemsInSection(0), 1);
    tapGridCell(grid(form), 0);
    EXPECT_EQ(env.seams.uploadPopStyles, std::vector<int> { 0 }) << "the video choice is offered again";
}

TEST(VLModifyForm, OneExistingPhotoIsEnoughToPublish)
{
    FormEnvironment env;
    auto form = pushedModifyForm(env, 1);
    // Removes the other reason to allow publishing, so the result depends on the photo alone and
    // turns false once that is deleted.
    form->txtContent.clear();
    EXPECT_TRUE(form->checkPublishContent());
    gridCell(grid(form), 0)->deleBtn.lock()->tap();
    EXPECT_FALSE(form->checkPublishContent());
}

TEST(VLModifyForm, TheTitleAreaShowsForATeachersHomeworkOnly)
{
    // Of these types only 3 goes without the title area. The parent view is compared because the
    // title view exists either way and is simply not placed in the scroll view.
    for (auto [actionType, hasTitle] : { std::pair { 2, true }, std::pair { 3, false }, std::pair { 6, true }, std::pair { 8, true } }) {
        SCOPED_TRACE(actionType);
        FormEnvironment env;
        auto form = pushedModifyForm(env, 1, actionType);
        EXPECT_EQ(form->titleView->superview() == form->scrollView, hasTitle);
    }
}
