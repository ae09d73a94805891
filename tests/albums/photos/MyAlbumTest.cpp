/*
 * Drives the "my album" screen against a scripted school server and checks what the user sees,
 * which requests go out and which screens are asked for. Each test sets the server's answers
 * first, opens the screen through the fixture, then acts by tap, button event or direct call and
 * pumps the event loop until the answer has arrived. The fixture shares the window, navigation
 * stack, server, recorded toasts and the `opened` list of requested screens, so assertions on
 * `back()` or on sizes depend on the steps before them. Request counts run from the opening load,
 * which makes the first refresh list request number 2.
 */
#include "albums/photos/VLMyAlbumViewController.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/VorloAlbumUploadPopView.h"
#include "tests/albums/MyAlbumFixture.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/cells/VLTimeAlbumProductCell.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VLTimeAlbumProductModelView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using test::model;
using test::myPhoto;
using test::product;
using MyAlbumTest = test::MyAlbumFixture;

// Looks through the direct children of the application root's view and returns the first dialog in
// subview order, or null when there is no root or no dialog. A dialog nested deeper is not found,
// and callers fetch it again after each `delClick()`.
std::shared_ptr<PopDialogView> shownDialog()
{
    auto root = PopDialogView::appRootViewController();
    if (!root)
        return nullptr;
    for (const auto& view : root->view()->subviews())
        if (auto dialog = std::dynamic_pointer_cast<PopDialogView>(view))
            return dialog;
    return nullptr;
}

// A tap on card `index` as the finger gives it, through the card's own recogniser.
void tapCard(const VLMyAlbumViewController& screen, std::size_t index)
{
    // `at` throws for an index past the last card. The ASSERT checks return from this helper
    // alone, so after a failed one the calling test carries on with its next line.
    auto card = screen.productViewArr().at(index);
    ASSERT_FALSE(card->gestureRecognizers().empty());
    auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(card->gestureRecognizers().front());
    ASSERT_TRUE(tap);
    tap->tap({ 20, 20 });
}

// Walks one album through both sides of the photo limit: at 29 photos the 30-photo product is
// refused with a toast, and after a refresh to 30 the same card opens the photo selection with a
// filled order.
TEST_F(MyAlbumTest, ProductCardsSitTwoToAPageAndFollowThePhotoCount)
{
    open();
    EXPECT_EQ(screen->titleLabel()->text(), "我的相册");
    EXPECT_EQ(server.requestsTo("POST", "app/myalbum/list")[0].json()["currentPage"], 1);
    const auto& cards = screen->productViewArr();
    ASSERT_EQ(cards.size(), 3u);
    // At 320 wide a card is (320 - 30) / 2 = 145. The second starts at 145 + 20 = 165, and the
    // third opens the next page at 320 + 10 = 330. Three cards therefore need two pages, which
    // gives the content width of 640.
    const double xs[] = { 10, 165, 330 };
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_DOUBLE_EQ(cards[i]->frame().x(), xs[i]) << i;
        EXPECT_DOUBLE_EQ(cards[i]->frame().width(), 145);
        EXPECT_NEAR(cards[i]->frame().height(), 156.2, 1e-9);
        EXPECT_EQ(cards[i]->tag(), static_cast<int>(i));
    }
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().width, 640);
    EXPECT_EQ(screen->photoTable()->tableHeaderView(), screen->scrollView());
    EXPECT_EQ(screen->tipLabel()->text(), "已上传29张");
    // Two counts live side by side. The list's 29 feeds the tip and decides the buttons; the 31 is
    // carried into the order. Were the buttons to use 31, the 30-photo product below would read as
    // available.
    EXPECT_EQ(screen->curPhotoCount(), 29);
    EXPECT_EQ(screen->currentNumber(), 31);
    EXPECT_EQ(cards[0]->productPrice->text(), "¥88.50");
    EXPECT_EQ(cards[0]->productName->text(), "成长纪念册");
    EXPECT_EQ(screen->zoneContentArr().size(), 2u);
    // The picture is written for looking at; no assertion compares it.
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/products-and-photos-320.png"), 2);

    // 29 photos: the 30-photo product is not enough, the 29-photo one can be made.
    EXPECT_EQ(cards[0]->buyButton->titleForState(ControlState::Normal), "照片数不够");
    EXPECT_EQ(cards[1]->buyButton->titleForState(ControlState::Normal), "可定制");
    EXPECT_EQ(cards[1]->buyButton->backgroundColor(), VLTimeAlbumProductCell::enoughBackground);
    tapCard(*screen, 0);
    EXPECT_EQ(env.toasts.back(), VLMyAlbumViewController::notEnoughPhotosToast);
    EXPECT_TRUE(opened.empty());

    // The album grows to 30 (a delete or an upload elsewhere posts the notification).
    setPage(1, Json::array({ myPhoto(12, "2016-05-03") }), 30);
    // The new page has to be in place before this post, because the post is what starts the
    // reload. `waitForList(2)` then counts the opening request as the first.
    NotificationCenter::defaultCenter().post("MyAlbumDeletePhotoNotification");
    waitForList(2);
    EXPECT_EQ(server.requestsTo("POST", "app/myalbum/list")[1].json()["currentPage"], 1);
    EXPECT_EQ(screen->tipLabel()->text(), "已上传30张");
    EXPECT_EQ(screen->productViewArr()[0]->buyButton->titleForState(ControlState::Normal), "可定制");
    tapCard(*screen, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "VLMyAlbumSelectPhotoViewController");
    // A product without templates hands over a null `modelUrls` rather than an empty array, and
    // `needPhotoNumber` is the product's own 30, not the album's count.
    EXPECT_EQ(opened[0].values, (Json { { "modelUrls", nullptr }, { "needPhotoNumber", 30 }, { "showHead", false } }));
    ASSERT_TRUE(opened[0].order);
    const VLTimeAlbumOrder& order = *opened[0].order;
    EXPECT_EQ(order.productName, "成长纪念册");
    EXPECT_EQ(order.productId, 1);
    EXPECT_EQ(order.productThumbnail, "pro/thumb1.jpg");
    EXPECT_DOUBLE_EQ(order.productPrice, 88.5);
    EXPECT_FALSE(order.hasModel) << "\"isTemplate\" 1: no templates";
    EXPECT_EQ(order.productDetail["photoNum"], 30);
    EXPECT_EQ(order.currentPhotoNumber, 31) << "the product answer's count goes into the order";
    // Three controllers are the root, the album and the selection screen, so the request recorded
    // in `opened` also ended in a real push.
    ASSERT_TRUE(env.runUntil([&] { return navigation->viewControllers().size() == 3; }, seconds(20)));
}

// The count starts at -1 and stays there when the list request fails. Since -1 is below whatever
// number a product needs, the tap ends in the toast and opens nothing.
TEST_F(MyAlbumTest, CardTapBeforeTheCountIsKnownAsksForPhotos)
{
    // The list fails at the transport: products still come, the count stays unknown.
    server.answer("POST", "app/myalbum/list", FakeSchoolServer::Answer::envelope({}, 500));
    open();
    EXPECT_EQ(screen->curPhotoCount(), -1);
    EXPECT_EQ(screen->productViewArr()[2]->buyButton->titleForState(ControlState::Normal), "照片数不够") << "an unknown count is never enough";
    tapCard(*screen, 2);
    EXPECT_EQ(env.toasts.back(), VLMyAlbumViewController::notEnoughPhotosToast);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(screen->photoPager().isLoading()) << "the list can be pulled again";
}

TEST_F(MyAlbumTest, TemplatesDecideWhereATapLeads)
{
    // Each product needs 1 photo and the album has 40, so the count blocks no tap and the number
    // of templates alone decides: none, one, two or three. The fourth argument 0 marks a product
    // that has templates, even for the first one, whose list is empty.
    answerProducts(Json::array({ product(4, "空模版", 1, 0), product(2, "时光相册", 1, 0, Json::array({ model(21, "童趣", "tpl/a1.jpg,tpl/a2.jpg") })),
        product(3, "毕业相册", 1, 0, Json::array({ model(31, "蓝天", "tpl/b1.jpg"), model(32, "草地", "tpl/c1.jpg,tpl/c2.jpg,tpl/c3.jpg") })),
        product(5, "亲子相册", 1, 0, Json::array({ model(51, "海边", "x"), model(52, "森林", "y"), model(53, "雪山", "z") })) }), 40);
    open();

    // A product marked as having templates but listing none can't be ordered: the tap gives a
    // toast and no screen.
    tapCard(*screen, 0);
    EXPECT_EQ(env.toasts.back(), "模版信息获取失败");
    EXPECT_TRUE(opened.empty());

    // One template: straight to the selection with its pages.
    tapCard(*screen, 1);
    ASSERT_EQ(opened.size(), 1u);
    // The template's pages arrive as one comma-separated string and leave as an array:
    // "tpl/a1.jpg,tpl/a2.jpg" becomes two entries in the same order.
    EXPECT_EQ(opened[0].values["modelUrls"], Json::array({ "tpl/a1.jpg", "tpl/a2.jpg" }));
    EXPECT_TRUE(opened[0].order->hasModel);
    EXPECT_EQ(opened[0].order->productModelId, 21);
    EXPECT_EQ(opened[0].order->productModelName, "童趣");

    // Two templates: the pop; closing it, then product B lists B's three templates.
    tapCard(*screen, 2);
    ASSERT_TRUE(screen->productModelView());
    EXPECT_EQ(screen->productModelView()->collectionTable()->numberOfItemsInSection(0), 2);
    EXPECT_TRUE(screen->productModelView()->superview());
    EXPECT_EQ(screen->productModelView()->frame().y(), 64) << "my album hangs the pop under the bar";
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/template-pop-320.png"), 2);
    window->tapAt({ 5, 5 });
    // The screen still holds the pop after it closes, so being closed shows in the missing
    // superview and not in a null pointer.
    EXPECT_FALSE(screen->productModelView()->superview());
    EXPECT_EQ(opened.size(), 1u) << "closing chooses nothing";
    tapCard(*screen, 3);
    // The list is replaced for each product: three items here, where adding to the earlier two
    // would give five.
    ASSERT_EQ(screen->productModelView()->collectionTable()->numberOfItemsInSection(0), 3);
    window->tapAt({ 5, 5 });

    // Product A again; its second template.
    tapCard(*screen, 2);
    // The pop is kept in a local so that its superview can still be checked after the choice has
    // closed it.
    auto pop = screen->productModelView();
    pop->collectionTable()->tapItemAtIndexPath({ 0, 1 });
    EXPECT_FALSE(pop->superview()) << "choosing closes the pop";
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].values, (Json { { "modelUrls", Json::array({ "tpl/c1.jpg", "tpl/c2.jpg", "tpl/c3.jpg" }) }, { "needPhotoNumber", 1 }, { "showHead", false } }));
    // Product 5 was looked at in between, so these fields also prove that nothing of it stays
    // behind: id, thumbnail and detail belong to product 3, and item 1 of the pop is template 32.
    const VLTimeAlbumOrder& order = *opened[1].order;
    EXPECT_EQ(order.productName, "毕业相册");
    EXPECT_EQ(order.productId, 3);
    EXPECT_EQ(order.productThumbnail, "pro/thumb3.jpg");
    EXPECT_DOUBLE_EQ(order.productPrice, 88.5);
    EXPECT_EQ(order.productDetail["id"], 3);
    EXPECT_EQ(order.productModelId, 32);
    EXPECT_EQ(order.productModelName, "草地");
    EXPECT_TRUE(order.hasModel);
    EXPECT_EQ(order.currentPhotoNumber, 40);
    EXPECT_NE(opened[0].order, opened[1].order) << "every purchase starts a new order";
}

// A delete the server has done is told to the observers even when the screen was left before the
// answer came; the left screen itself shows nothing.
TEST_F(MyAlbumTest, ADeleteAnsweredAfterLeavingIsStillTold)
{
    open();
    std::size_t told = 0;
    auto watch = NotificationCenter::defaultCenter().addObserver("MyAlbumDeletePhotoNotification", [&](const Notification&) { ++told; });
    screen->rightButtonClickAction();
    // The row and section pick the photo; the empty id passed here isn't needed for the selection.
    screen->clickCellAtIndexPath(IndexPath::forRow(0, 0), nullptr, Json(), "");
    auto late = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    // The stalled answer must be set before the confirm, as it keeps the delete pending while the
    // screen is left.
    late.stall = true;
    server.answer("POST", "app/myalbum/delete", late);
    screen->delClick();
    auto dialog = shownDialog();
    ASSERT_TRUE(dialog);
    dialog->rightBtnClicked();
    // Leaving before the request has reached the server would test a different case, so the pop
    // waits for it.
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "app/myalbum/delete").size() == 1; }, seconds(20)));
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_TRUE(screen->hasBeenLeft());
    // The test gives up its own reference before the answer is released, so the notification can't
    // depend on the test keeping the screen alive.
    screen.reset();
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return told == 1; }, seconds(20)));
    EXPECT_FALSE(toasted("删除相片成功"));
}

// Follows one selection through checking, two failed deletes and a successful one. A failure has
// to leave mode, selection and bar as they were, so the same three ids can be sent again; success
// clears all of it.
TEST_F(MyAlbumTest, DeleteModeChecksDaysAndSendsTheIdsInCheckingOrder)
{
    open();
    screen->rightButtonClickAction();
    ASSERT_TRUE(screen->deleteMode());
    EXPECT_FALSE(screen->photoTable()->tableHeaderView()) << "no product header while selecting";
    EXPECT_TRUE(screen->bottomView()->isHidden());

    // Day 0 holds 12, 15 and 9: two checked leave the day's box empty, the third fills it.
    screen->clickCellAtIndexPath(IndexPath::forRow(0, 0), nullptr, 12, "");
    screen->clickCellAtIndexPath(IndexPath::forRow(1, 0), nullptr, 15, "");
    EXPECT_EQ(screen->zoneContentArr()[0]["check"], false);
    screen->clickCellAtIndexPath(IndexPath::forRow(2, 0), nullptr, 9, "");
    EXPECT_EQ(screen->zoneContentArr()[0]["check"], true);
    // A second tap on a checked row takes it out again: 12, 15, 9 becomes 12, 9, and the day loses
    // its check because one of its photos is now unchecked.
    screen->clickCellAtIndexPath(IndexPath::forRow(1, 0), nullptr, 15, "");
    EXPECT_EQ(screen->zoneContentArr()[0]["check"], false);
    // The second day's box adds its photo; unchecking it takes it out again.
    screen->checkedChange(true, 1);
    // The new id goes to the end of the list: 12, 9 and then 7.
    EXPECT_EQ(screen->selectPhotoIds(), (std::vector<Json> { 12, 9, 7 }));
    screen->checkedChange(false, 1);
    // Unchecking a day that is only partly checked still removes the photos it has in the
    // selection, here 12 and 9.
    screen->checkedChange(false, 0);
    EXPECT_TRUE(screen->selectPhotoIds().empty());
    // The bar is hidden at the end of its slide, so the clock has to move past the animation
    // before this is read.
    env.advanceBy(milliseconds(600));
    EXPECT_TRUE(screen->delPop()->isHidden()) << "with none left the bar slides away";

    // The ids are left empty on purpose of the index path: the selection below still comes out as
    // 12, 15, 9, so the ids are read from the rows.
    for (int row : { 0, 1, 2 }) // 12, 15, 9
        screen->clickCellAtIndexPath(IndexPath::forRow(row, 0), nullptr, Json(), "");
    EXPECT_EQ(screen->selectPhotoIds(), (std::vector<Json> { 12, 15, 9 }));
    env.advanceBy(milliseconds(600));
    EXPECT_EQ(screen->delPop()->title()->text(), "已选择3张");
    // 568 - 55 - 64 = 449 is the bar's resting place, and the failure loop expects it there again
    // after each attempt.
    EXPECT_EQ(screen->delPop()->frame().y(), 568 - 55 - 64);
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/delete-mode-320.png"), 2);

    // Pairs a delete answer with the toast it has to cause.
    struct Attempt {
        FakeSchoolServer::Answer answer;
        std::string toast;
    };
    // The first answer is a refusal whose `failInfo` is shown word for word; the second fails
    // without a message, so the screen uses its own text.
    const Attempt failures[] = { { FakeSchoolServer::Answer::envelope({ { "result", 2 }, { "failInfo", "照片已被使用" } }), "照片已被使用" },
        { FakeSchoolServer::Answer::envelope({}, 500), "删除失败" } };
    std::size_t sent = 0;
    for (const auto& attempt : failures) {
        server.answer("POST", "app/myalbum/delete", attempt.answer);
        screen->delClick();
        auto dialog = shownDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->alertTitleLabel()->text(), "提示");
        EXPECT_EQ(dialog->alertContentLabel()->text(), "确定删除3张照片？");
        dialog->rightBtnClicked();
        ++sent;
        // Both conditions are needed: the request count shows that this round's confirm was sent,
        // and the toast shows that its answer was handled. The two toasts differ, so the first
        // round's can't satisfy the second.
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "app/myalbum/delete").size() == sent && toasted(attempt.toast); }, seconds(20)))
            << attempt.toast;
        // The ids travel as one comma-joined string in checking order, and the second round sends
        // the same string because the failure kept the selection.
        EXPECT_EQ(server.requestsTo("POST", "app/myalbum/delete").back().json()["ids"], "12,15,9");
        EXPECT_TRUE(screen->deleteMode()) << attempt.toast;
        EXPECT_EQ(screen->selectPhotoIds().size(), 3u);
        EXPECT_FALSE(screen->isDeleting());
        env.advanceBy(milliseconds(600));
        EXPECT_FALSE(screen->delPop()->isHidden()) << "the bar comes back after " << attempt.toast;
        EXPECT_EQ(screen->delPop()->frame().y(), 568 - 55 - 64);
    }
    const auto body = server.requestsTo("POST", "app/myalbum/delete").back().json();
    EXPECT_EQ(body["account"], "13900000002");
    EXPECT_EQ(body["userId"], 7);

    // Success: the notification refreshes page 1 (once), the mode ends and the header comes back.
    server.answer("POST", "app/myalbum/delete", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    setPage(1, Json::array({ myPhoto(7, "2016-05-02") }), 1);
    int posted = 0;
    auto token = NotificationCenter::defaultCenter().addObserver("MyAlbumDeletePhotoNotification", [&](const Notification&) { ++posted; });
    // Taken before the confirm so that the refreshes caused by this delete can be counted as a
    // difference.
    const std::size_t before = listRequests();
    screen->delClick();
    shownDialog()->rightBtnClicked();
    ASSERT_TRUE(env.runUntil([&] { return toasted("删除相片成功"); }, seconds(20)));
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(screen->deleteMode());
    EXPECT_TRUE(screen->selectPhotoIds().empty());
    EXPECT_FALSE(screen->bottomView()->isHidden());
    EXPECT_EQ(screen->photoTable()->tableHeaderView(), screen->scrollView());
    waitForList(before + 1);
    // The result of this wait is ignored. It gives the refresh time to run on to its product
    // request, so that a second list request would show up in the count below.
    env.runUntil([&] { return productRequests() >= 2; }, seconds(20));
    EXPECT_EQ(listRequests(), before + 1) << "one refresh for the notification and the screen's own call";
    // Page 1 replaces the photos instead of adding to them: the earlier four are gone and the one
    // new photo remains.
    EXPECT_EQ(screen->zoneContentTempArr().size(), 1u);
    EXPECT_EQ(screen->tipLabel()->text(), "已上传1张");
}

// Confirming a delete while a page is still loading must send nothing, neither at once nor after
// the load has finished.
TEST_F(MyAlbumTest, AConfirmWhileAPageLoadsSendsNothing)
{
    open();
    screen->rightButtonClickAction();
    screen->checkedChange(true, 0);
    // The page has to be stalled before the footer load starts, otherwise the load could be over
    // by the time of the confirm.
    stallPage(2);
    screen->tableFooterLoad();
    ASSERT_TRUE(screen->photoPager().isLoading());
    screen->delClick();
    shownDialog()->rightBtnClicked();
    env.advanceBy(milliseconds(600));
    EXPECT_TRUE(screen->delPop()->isHidden()) << "the bar slides away";
    EXPECT_EQ(screen->selectPhotoIds().size(), 3u) << "the selection stays";
    server.releaseStalls();
    // The stalled page is allowed to finish first, so the check below also rules out a delete that
    // was merely put off.
    waitForList(2);
    EXPECT_TRUE(server.requestsTo("POST", "app/myalbum/delete").empty());
}

TEST_F(MyAlbumTest, LaterPagesKeepChecksAndAnEmptyPageSaysNoMore)
{
    // Photo 5 shares its day with photo 7 and joins that section, while photo 3 opens a new one.
    // The total of 99 is there to be ignored, as the tip must keep the 29 from page 1.
    setPage(2, Json::array({ myPhoto(5, "2016-05-02"), myPhoto(3, "2016-04-30") }), 99);
    open();
    screen->rightButtonClickAction();
    screen->clickCellAtIndexPath(IndexPath::forRow(0, 1), nullptr, 7, "");
    ASSERT_EQ(screen->selectPhotoIds(), (std::vector<Json> { 7 }));
    screen->tableFooterLoad();
    waitForList(2);
    EXPECT_EQ(server.requestsTo("POST", "app/myalbum/list")[1].json()["currentPage"], 2);
    EXPECT_EQ(screen->tipLabel()->text(), "已上传29张") << "only page 1 counts";
    // Later pages are added to what is there: 4 photos from page 1 and 2 from page 2.
    ASSERT_EQ(screen->zoneContentTempArr().size(), 6u);
    // Day 1 now holds 7 and 5: 7 stays checked, the day is not.
    const Json& day = screen->zoneContentArr()[1];
    EXPECT_TRUE(day["contentList"][0].value("check", false));
    EXPECT_FALSE(day["contentList"][1].value("check", false));
    EXPECT_FALSE(day.value("check", false));
    EXPECT_EQ(productRequests(), 1u) << "no product request outside page 1";

    // `pull` is the total of list requests so far: page 1, page 2, then two attempts past the end.
    // Both ask for page 3, since an empty answer doesn't move the pager on.
    for (std::size_t pull = 3; pull <= 4; ++pull) {
        // Clearing the toasts each round lets the count of 1 stand for this pull alone.
        env.toasts.clear();
        screen->tableFooterLoad();
        waitForList(pull);
        EXPECT_EQ(server.requestsTo("POST", "app/myalbum/list").back().json()["currentPage"], 3) << "the page does not advance past the end";
        EXPECT_EQ(std::count(env.toasts.begin(), env.toasts.end(), "没有更多数据啦"), 1) << "once per pull";
    }
}

// Runs an empty album with and without products. With products the placeholder sits below the
// cards; without them there is neither header nor placeholder in the table. Delete mode is refused
// both times.
TEST_F(MyAlbumTest, EmptyAlbumShowsCardsOverThePlaceholder)
{
    struct Case {
        bool products;
    };
    for (const Case c : { Case { true }, Case { false } }) {
        SCOPED_TRACE(c.products);
        setPage(1, Json::array(), 0);
        answerProducts(c.products ? Json::array({ product(1, "成长纪念册", 30, 1), product(2, "时光相册", 29, 1) }) : Json::array());
        open(c.products);
        env.runUntil([&] { return productRequests() >= 1; }, seconds(20));
        env.runUntilIdle();
        auto placeholders = std::count_if(screen->photoTable()->subviews().begin(), screen->photoTable()->subviews().end(),
            [](const std::shared_ptr<View>& view) { return std::dynamic_pointer_cast<ListEmptyView>(view) != nullptr; });
        EXPECT_EQ(screen->tipLabel()->text(), "已上传0张");
        EXPECT_EQ(screen->curPhotoCount(), 0);
        if (c.products) {
            ASSERT_EQ(placeholders, 1);
            auto empty = ListEmptyView::current();
            // The placeholder starts where the header ends and takes the rest of the table's
            // height less 50, so the cards stay uncovered.
            const double header = screen->scrollView()->frame().height();
            EXPECT_DOUBLE_EQ(empty->frame().y(), header);
            EXPECT_DOUBLE_EQ(empty->frame().width(), 320);
            EXPECT_NEAR(empty->frame().height(), screen->photoTable()->bounds().size.height - header - 50, 1e-9);
            ViewRenderer::writePng(*window, test::drawingPath("myalbum/empty-album-320.png"), 2);
        } else {
            EXPECT_EQ(placeholders, 0);
            EXPECT_FALSE(screen->photoTable()->tableHeaderView());
        }
        screen->rightButtonClickAction();
        EXPECT_FALSE(screen->deleteMode()) << "nothing to delete";
        // The next round needs a fresh screen and an empty request log; with old requests left in
        // it, the wait for a product request would be over at once.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        screen.reset();
        server.clearRequests();
    }
}

// The refreshed page has no photos, yet its total still says 29. The empty page wins: the tip
// shows 0, and the 29-photo product that could be made before is refused.
TEST_F(MyAlbumTest, AnAlbumEmptiedSinceTheLastPageCountsNoPhoto)
{
    open();
    ASSERT_EQ(screen->productViewArr()[1]->buyButton->titleForState(ControlState::Normal), "可定制");
    setPage(1, Json::array(), 29);
    NotificationCenter::defaultCenter().post("MyAlbumDeletePhotoNotification");
    waitForList(2);
    // Waits for the product request and for a placeholder that is really hung in a view, because
    // the buttons are checked right after.
    ASSERT_TRUE(env.runUntil([&] { return productRequests() >= 2 && ListEmptyView::current() && ListEmptyView::current()->superview(); }, seconds(20)));
    EXPECT_EQ(screen->tipLabel()->text(), "已上传0张");
    EXPECT_EQ(screen->productViewArr()[1]->buyButton->titleForState(ControlState::Normal), "照片数不够");
    tapCard(*screen, 1);
    EXPECT_EQ(env.toasts.back(), VLMyAlbumViewController::notEnoughPhotosToast);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MyAlbumTest, ImportWaitsForRunningUploads)
{
    open();
    screen->uploadButton()->sendActions(ControlEvent::TouchUpInside);
    auto pop = test::findView<VorloAlbumUploadPopView>(*window);
    ASSERT_TRUE(pop) << "the second look of the source pop";
    // Choice 2 is outside the two handled ones and opens nothing; choice 1 goes on to the photo
    // screen with that number as `actionType`.
    screen->uploadPopClicked(2);
    EXPECT_TRUE(opened.empty()) << "only camera and library";
    screen->uploadPopClicked(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "AddPhotoViewController");
    EXPECT_EQ(opened[0].values, (Json { { "actionType", 1 }, { "taskType", 2 } }));

    test::UploadServerScript script(server);
    // Holding the first PUT keeps the task running, so choice 0 below meets a busy queue and
    // answers with a toast. `opened` stays at the one entry from before.
    script.stallPut(1);
    auto queue = ImageUploadManager::currentOrNew();
    queue->addTaskArray(test::taskRecords({ test::cameraFile(env.root() / "shots", "a.jpg", 640, 480) }, "", "/albumv3"), UploadTaskMyAlbum);
    screen->uploadPopClicked(0);
    EXPECT_EQ(env.toasts.back(), "正在火速上传中，请稍等片刻哦");
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MyAlbumTest, UploadPanelSlidesAndAnEmptiedListStaysTheApplications)
{
    test::UploadServerScript script(server);
    script.stallPut(1);
    auto queue = ImageUploadManager::currentOrNew();
    // The task is queued before the screen opens, so the screen finds the running upload while it
    // sets itself up and shows the button and the panel from the start.
    queue->addTaskArray(test::taskRecords({ test::cameraFile(env.root() / "shots", "a.jpg", 640, 480) }, "", "/albumv3"), UploadTaskMyAlbum);
    open();
    ASSERT_TRUE(screen->uploadPhotoButton());
    EXPECT_FALSE(screen->uploadPhotoButton()->isHidden());
    EXPECT_EQ(screen->uploadPhotoButton()->frame(), (Rect { 320 - 106, 5, 32, 32 }));
    EXPECT_EQ(screen->uploadPhotoButton()->superview(), navigation->navigationBar());
    EXPECT_EQ(queue->superview(), screen->view());
    // The closed panel waits just past the right edge at x = 320; opening slides it to 0 with its
    // size unchanged at 320 by 524.
    EXPECT_EQ(queue->frame(), (Rect { 320, 0, 320, 568 - 44 }));

    screen->uploadPhotoButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->titleLabel()->text(), "上传照片");
    EXPECT_TRUE(screen->uploadPhotoButton()->isHidden());
    EXPECT_TRUE(screen->rightBtn()->isHidden());
    env.advanceBy(milliseconds(400));
    EXPECT_EQ(queue->frame(), (Rect { 0, 0, 320, 568 - 44 }));

    // Back with the panel open only closes it.
    screen->backClick();
    env.advanceBy(milliseconds(400));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(queue->frame(), (Rect { 320, 0, 320, 568 - 44 }));
    EXPECT_TRUE(queue->isHidden());
    EXPECT_FALSE(screen->uploadPhotoButton()->isHidden());
    EXPECT_EQ(screen->titleLabel()->text(), "我的相册");

    // The batch ends: the button goes, page 1 reloads, and the application keeps its empty list.
    const std::size_t before = listRequests();
    // The PUT has to be at the server before the stall is released, and the list requests are
    // counted before that so the reload can be told apart.
    ASSERT_TRUE(env.runUntil([&] { return !server.requestsTo("PUT", "oss").empty(); }, seconds(20)));
    server.releaseStalls();
    // Waits for an empty queue, a new list request and an idle pager together. On failure the
    // message lists the requests made and the queue's counts.
    ASSERT_TRUE(env.runUntil([&] { return queue->taskCount() == 0 && listRequests() > before && !screen->photoPager().isLoading(); }, seconds(60))) << [&] {
        std::string all;
        for (const auto& r : server.requests())
            all += r.method + " " + r.path + "\n";
        return all + std::to_string(queue->taskCount()) + " s" + std::to_string(queue->successAmount()) + " f" + std::to_string(queue->failAmount());
    }();
    EXPECT_TRUE(screen->uploadPhotoButton()->isHidden());
    EXPECT_FALSE(screen->rightBtn()->isHidden());
    EXPECT_EQ(app->imageUploadManager(), std::static_pointer_cast<ImageUploadList>(queue));
    EXPECT_TRUE(std::any_of(env.logLines.begin(), env.logLines.end(), [](const std::string& line) { return line == "left task count: 0"; }));
    // With the panel closed, the same back button now leaves the screen.
    screen->backClick();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == root; }, seconds(20)));
}

// Leaving while a photo uploads moves the queue from the screen's view to the window, off the
// right edge, so it stays in a view tree after the screen is gone. The upload button is taken off
// the navigation bar, which the root screen shares.
TEST_F(MyAlbumTest, BackWithUploadsRunningParksTheListInTheWindow)
{
    test::UploadServerScript script(server);
    script.stallPut(1);
    auto queue = ImageUploadManager::currentOrNew();
    queue->addTaskArray(test::taskRecords({ test::cameraFile(env.root() / "shots", "a.jpg", 640, 480) }, "", "/albumv3"), UploadTaskMyAlbum);
    open();
    screen->backClick();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == root; }, seconds(20)));
    EXPECT_EQ(queue->superview(), window);
    EXPECT_EQ(queue->frame().x(), 320);
    EXPECT_FALSE(screen->uploadPhotoButton()->superview());
}

TEST_F(MyAlbumTest, ARefusedFirstPageLeavesThePhotosShown)
{
    open();
    ASSERT_EQ(screen->zoneContentTempArr().size(), 4u);
    const auto sections = screen->photoTable()->numberOfSections();
    // The answer carries a photo and a total, but it is a refusal, so neither may reach the
    // screen.
    setPage(1, Json::array({ myPhoto(1, "2016-01-01") }), 1, 3);
    screen->tableHeaderRefresh();
    waitForList(2);
    EXPECT_EQ(env.toasts.back(), "相册暂时打不开");
    EXPECT_EQ(screen->zoneContentTempArr().size(), 4u);
    EXPECT_EQ(screen->photoTable()->numberOfSections(), sections);
    // The refused refresh doesn't rewind the pager: the next pull still asks for page 2.
    EXPECT_EQ(screen->photoPager().nextPage(), 2);
}

TEST_F(MyAlbumTest, DrawsAt375)
{
    // The size has to change before the root, navigation and window are built again, as the screen
    // opened below is laid out in this new window.
    Screen::main().setSize({ 375, 667 });
    root = std::make_shared<ViewController>();
    navigation = std::make_shared<BaseUINavigationController>(root);
    window = env.showWindow(navigation);
    open();
    // The card width follows the screen: (375 - 30) / 2 = 172.5, so the second card starts at
    // 192.5.
    EXPECT_DOUBLE_EQ(screen->productViewArr()[1]->frame().x(), (375 - 30) * 0.5 + 20);
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/products-and-photos-375.png"), 2);
    screen->rightButtonClickAction();
    screen->checkedChange(true, 0);
    env.advanceBy(milliseconds(600));
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/delete-mode-375.png"), 2);
    // Delete mode takes the product header away, so it is ended before a product is chosen for the
    // last picture.
    screen->cancelClick();
    screen->albumProductCilckAction(2);
    env.runUntilIdle();
    ViewRenderer::writePng(*window, test::drawingPath("myalbum/template-pop-375.png"), 2);
}

}
}
