/*
 * Drives the photo picker along two roads: with template pages it selects the photos needed by
 * itself and leads to the designer, without them taps choose the photos and their paths go to the
 * order. The tests open the picker, wait for the album's answer, then tap rows and read the
 * numbers kept in photoArr. The order, the album and the list of confirmations belong to the
 * fixture, so what comes out can be compared with what went in.
 */
#include "tests/photobook/DesignerFixture.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewRenderer.h"

namespace vorlo::test {
namespace {

// Rows count from 0 and selection numbers from 1: a photo tapped first in row 7 gets number 1.
class Picker : public DesignerFixture {
protected:
    // Opens the picker through its registry entry with my album's values.
    void openFromMyAlbum(Json modelUrls, long long need, bool showHead = false)
    {
        // A null modelUrls stands for the road without a template, since hasModel is then false.
        // The order travels in the arguments, so later checks can look for it in the designer or
        // the confirmation.
        order = newOrder();
        order->hasModel = modelUrls.is_array();
        ScreenArgs args(Json { { "modelUrls", modelUrls }, { "needPhotoNumber", need }, { "showHead", showHead } });
        args.setRecord(order);
        picker = std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(AppSeams::shared().screens.make("VLMyAlbumSelectPhotoViewController", args));
        ASSERT_TRUE(picker);
        navigation->pushViewController(picker, false);
        waitForPage(1);
    }
    // The argument is the total of album requests so far, so it is 3 after two footer loads. The
    // pager must be idle as well, and the layout pass comes last so that the grid has cells for
    // the rows received.
    void waitForPage(std::size_t requests)
    {
        ASSERT_TRUE(env.runUntil([&] { return albumRequests() >= requests && !picker->listPager().isLoading(); }, seconds(20)));
        picker->photoTable()->layoutIfNeeded();
    }
    void tapPhoto(int row)
    {
        // Scrolling and layout come first because the grid may hold no cell for a row out of view.
        auto& grid = picker->photoTable();
        grid->scrollRectToVisible(grid->frameForItemAtIndexPath(IndexPath::forItem(row, 0)), false);
        grid->layoutIfNeeded();
        auto cell = grid->cellForItemAtIndexPath(IndexPath::forItem(row, 0));
        ASSERT_TRUE(cell) << row;
        tapView(*cell);
    }
    long long numberOf(int row) const
    {
        // -1 means not selected: such a photo carries no indexInModel.
        const Json& entry = picker->photoArr()[static_cast<std::size_t>(row)];
        return entry.contains("indexInModel") ? json::integerValue(entry, "indexInModel") : -1;
    }
};

TEST_F(Picker, FromMyAlbumItSelectsThePhotosNeededAndOpensTheDesigner)
{
    openFromMyAlbum(Json(pages), 30);
    const auto asked = server.requestsTo("POST", "app/myalbum/list").at(0).json();
    EXPECT_EQ(asked["currentPage"], 1);
    EXPECT_EQ(asked["preNum"], 30);
    ASSERT_EQ(picker->selPhotoArr().size(), 30u);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(numberOf(row), row + 1);
    // The page holds more than 30 photos, so row 30 shows that selecting stops at the number
    // needed and not at the end of the list.
    EXPECT_EQ(numberOf(30), -1);
    EXPECT_EQ(picker->tipLabel()->text(), "已选择30/30张");
    EXPECT_EQ(picker->uploadButton()->currentTitle(), "去编辑");
    auto cell = std::dynamic_pointer_cast<PhotoCell>(picker->photoTable()->cellForItemAtIndexPath(IndexPath::forItem(4, 0)));
    ASSERT_TRUE(cell && cell->indexTag.lock());
    EXPECT_EQ(cell->indexTag.lock()->text(), "5");
    EXPECT_FALSE(cell->maskView->isHidden());
    ViewRenderer::writePng(*window, env.root() / "picker.png", 2);

    tapView(*picker->uploadButton());
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<VLDesignPhotoController>(navigation->topViewController()) != nullptr; }));
    designer = std::dynamic_pointer_cast<VLDesignPhotoController>(navigation->topViewController());
    EXPECT_EQ(designer->orderInfo(), order);
    designer->reachability()->setTestStatus(ReachabilityStatus::NotReachable);
    // The ready choice is placed one second after the view was built.
    env.advanceBy(seconds(1));
    waitArrived(30);
    EXPECT_TRUE(designer->button3()->isEnabled());
    // The picker has left the stack, so going back from the designer cannot return to it.
    for (const auto& controller : navigation->viewControllers())
        EXPECT_FALSE(std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(controller));
}

TEST_F(Picker, TemplateLessRoadWritesThePathsInSelectionOrder)
{
    openFromMyAlbum(nullptr, 3, true);
    EXPECT_FALSE(picker->hasModel());
    EXPECT_TRUE(picker->selPhotoArr().empty());
    EXPECT_EQ(picker->tipLabel()->text(), "已选择0/3张");
    EXPECT_FALSE(server.requestsTo("POST", "app/myalbum/list").at(0).json().contains("preNum"));
    EXPECT_FALSE(picker->uploadButton()->isUserInteractionEnabled());
    tapView(*picker->headView());
    EXPECT_EQ(descriptionsOpened, 1);
    navigation->popToViewController(picker, false);
    env.runUntilIdle();
    // Row 7 holds p8, row 2 p3 and row 5 p6: the paths follow the order of the taps, not of the
    // rows.
    for (int row : { 7, 2, 5 })
        tapPhoto(row);
    EXPECT_TRUE(picker->uploadButton()->isUserInteractionEnabled());
    tapView(*picker->uploadButton());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], order);
    EXPECT_EQ(order->finalImageUrls, "photos/p8.jpg,photos/p3.jpg,photos/p6.jpg");
}

TEST_F(Picker, SelectionNumbersLimitsAndClearing)
{
    openFromMyAlbum(nullptr, 3, true);
    for (int row : { 0, 1, 2 })
        tapPhoto(row);
    tapPhoto(1);                        // B leaves slot 2
    EXPECT_EQ(numberOf(1), -1);
    tapPhoto(3);                        // D fills the freed slot
    EXPECT_EQ(numberOf(3), 2);
    tapPhoto(4);                        // past the limit
    EXPECT_TRUE(toasted("已选择3张照片"));
    EXPECT_EQ(numberOf(4), -1);
    EXPECT_EQ(picker->selPhotoArr().size(), 3u);
    // With 1, 2 and 3 all taken there is no number left to give, and this reads 0.
    EXPECT_EQ(picker->minIndexToInsert(), 0);

    picker->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(picker->selPhotoArr().empty());
    EXPECT_EQ(picker->tipLabel()->text(), "已选择0/3张");
    for (int row = 0; row < 45; ++row)
        EXPECT_EQ(numberOf(row), -1);
    tapView(*picker->uploadButton());   // ignores touches until enough are chosen
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(Picker, NumbersSurviveLaterPagesAndComeFromTheDesignersChoice)
{
    perPage = 20;
    Json choice = Json::array();
    // A photo's row is its id minus 1. With 20 photos a page, id 3 is in row 2 of the first page,
    // but id 25 is in row 24 and arrives with the second, so its number 1 must be kept until then.
    for (long long id : { 25, 3 }) {
        Json entry = album[static_cast<std::size_t>(id - 1)];
        entry["indexInModel"] = id == 25 ? 1 : 2;
        choice.push_back(entry);
    }
    picker = VLMyAlbumSelectPhotoViewController::initWithSelectPhotos(choice, 30, true);
    auto watcher = std::make_shared<DesignerFixtureDelegate>();
    picker->setDelegate(watcher);
    navigation->pushViewController(picker, false);
    waitForPage(1);
    EXPECT_TRUE(picker->backBtn()->isHidden());
    EXPECT_EQ(numberOf(2), 2);
    EXPECT_EQ(picker->photoArr().size(), 20u);
    picker->tableFooterLoad();
    waitForPage(2);
    EXPECT_EQ(picker->photoArr().size(), 40u);
    EXPECT_EQ(numberOf(24), 1);
    picker->tableFooterLoad();
    waitForPage(3);
    picker->tableFooterLoad();
    waitForPage(4);
    EXPECT_TRUE(toasted("没有更多数据啦"));

    picker->rightButtonClickAction();
    // Here the button takes a tap with nothing chosen and answers with a toast; the delegate gets
    // no empty result.
    tapView(*picker->uploadButton());
    EXPECT_TRUE(toasted("未选择照片"));
    EXPECT_TRUE(watcher->results.empty());
    // One photo is enough to hand over, although the picker was opened for 30.
    tapPhoto(10);
    tapView(*picker->uploadButton());
    ASSERT_EQ(watcher->results.size(), 1u);
    EXPECT_EQ(json::integerValue(watcher->results[0][0], "id"), 11);
}

TEST_F(Picker, RefusedAndEmptyAlbums)
{
    answerAlbum(2);
    openFromMyAlbum(nullptr, 3, true);
    EXPECT_TRUE(toasted("相册暂时打不开"));
    EXPECT_TRUE(picker->photoArr().empty());
    navigation->popViewController(false);
    picker.reset();
    {
        // The inner block releases the lock before the album is answered and opened again.
        std::lock_guard guard(lock);
        album.clear();
    }
    answerAlbum();
    openFromMyAlbum(nullptr, 3, true);
    EXPECT_TRUE(findView<ListEmptyView>(*picker->view()));
}

}
}
