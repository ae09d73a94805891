/*
 * Walks the time album screens in a test window against a scripted server, from the product list
 * through the detail screen to the designer or the photo picker. A test scripts the getPros reply
 * first, then opens a list with openList, or skips the list and hands a product record straight to
 * openDetail. Taps go through the real views, and the results are read from the navigation stack,
 * the toasts and the order record that each screen passes on. Tests that loop over cases pop to
 * the root and drop their screens after each one, so the next case starts from the same stack.
 */
#include "tests/photobook/DesignerFixture.h"

#include "photobook/products/VLTimeAlbumProductDetailViewController.h"
#include "photobook/products/VLTimePhotoController.h"
#include "widgets/screens/ScreenRoles.h"
#include "widgets/popups/VLLoadingAnimationView.h"
#include "tests/support/Drawings.h"

#include "platform/ui/PageControl.h"
#include "platform/ui/SwipeView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"

namespace vorlo::test {
namespace {

using Answer = FakeSchoolServer::Answer;

// A stand-in for the person centre at the root of a stack.
struct PersonCentreDouble : ViewController, PersonCenterScreen { };

class TimeAlbumProducts : public DesignerFixture {
protected:
    // The base SetUp runs first and the screen registration is added on top of it. The factory
    // stands in for the order record screen: it notes the title it was given and returns a bare
    // controller, so a test can check the arguments without the real screen.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        AppSeams::shared().screens.registerScreen("VLRecordController", [this](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
            recordTitles.push_back(json::text(args.values, "title"));
            return std::make_shared<ViewController>();
        });
    }
    // The members below are owning pointers, so popping a screen off the stack does not free it.
    // They are released here, after the base has dropped its own.
    void dropScreen() override
    {
        DesignerFixture::dropScreen();
        list.reset();
        detail.reset();
    }
    std::string joinedPages() const
    {
        // A comma goes before each page except the first, so pages "a" and "b" give "a,b", with no
        // comma at either end.
        std::string joined;
        for (const auto& page : pages)
            joined += (joined.empty() ? "" : ",") + page;
        return joined;
    }
    Json templateRecord(int id, const std::string& name) const
    {
        // The first page doubles as the small template picture, so pages must not be empty. The
        // full joined list goes into bigTemplateUrl, and the main test later waits for 21
        // backgrounds made from it.
        return { { "id", id }, { "templateName", name }, { "templateUrl", pages[0] }, { "bigTemplateUrl", joinedPages() } };
    }
    Json templated() const
    {
        // The price is text here and a number in plain(), so both forms a reply may use pass
        // through the screens. With isTemplate 0 and exactly one model, buying leads straight to
        // the designer.
        return { { "id", 1 }, { "productName", "时光相册" }, { "productPrice", "128.5" }, { "photoNum", 30 }, { "thumbnailUrl", "pro/t1.jpg" },
            { "photoAdUrl", "pro/ad1.jpg" }, { "bigPhotoUrl", "pro/a.jpg,pro/b.jpg" }, { "photoDetails", "<p>二十一页</p>" }, { "isTemplate", 0 },
            { "modelList", Json::array({ templateRecord(21, "童趣") }) } };
    }
    Json plain() const
    {
        // This record leaves out bigPhotoUrl and photoDetails, and its isTemplate of 1 leads to
        // the photo picker. Its photoNum of 3 matches the three photos the main test taps.
        return { { "id", 2 }, { "productName", "成长纪念册" }, { "productPrice", 88 }, { "photoNum", 3 }, { "thumbnailUrl", "pro/t2.jpg" },
            { "photoAdUrl", "pro/ad2.jpg" }, { "isTemplate", 1 }, { "modelList", Json::array() } };
    }
    void answerProducts(Json reply) { server.answer("POST", "app/timeAlbum/getPros", Answer::envelope(reply)); }
    std::size_t productRequests() const { return server.requestsTo("POST", "app/timeAlbum/getPros").size(); }

    // Needs a reply scripted by answerProducts beforehand. The count covers all getPros requests
    // logged since the last clearRequests, so a test that opens several lists has to clear the log
    // between them.
    void openList(std::size_t requests = 1)
    {
        list = std::make_shared<VLTimePhotoController>();
        navigation->pushViewController(list, false);
        // A logged request does not mean that its reply has been handled, so the loading view must
        // also be absent or detached. A failed ASSERT returns from this helper only; the calling
        // test runs on.
        ASSERT_TRUE(env.runUntil([&] { return productRequests() >= requests && !(list->loadingAnimationView() && list->loadingAnimationView()->superview()); }, seconds(30)));
        env.runUntilIdle();
        // Rows get their rectangles and cells in layout, and tapRow depends on both.
        list->table->layoutIfNeeded();
    }
    void tapRow(TableView& table, IndexPath path)
    {
        // The tap is a point in the window, so the row has to be scrolled into view first. The
        // row's centre is in table coordinates and is converted to the window's before the tap.
        table.scrollRectToVisible(table.rectForRowAtIndexPath(path), false);
        table.layoutIfNeeded();
        const Rect row = table.rectForRowAtIndexPath(path);
        window->tapAt(table.convertPoint(row.center(), window.get()));
    }
    // No list is involved, so the photo count that a list would pass along is given directly, 36
    // unless the test says otherwise.
    void openDetail(const Json& product, const Json& count = 36)
    {
        detail = std::make_shared<VLTimeAlbumProductDetailViewController>(product, count);
        navigation->pushViewController(detail, false);
        env.runUntilIdle();
    }
    // Gives null when the top screen is of another type, so callers check the result before using
    // it.
    std::shared_ptr<VLDesignPhotoController> topDesigner() const
    {
        return std::dynamic_pointer_cast<VLDesignPhotoController>(navigation->topViewController());
    }

    std::shared_ptr<VLTimePhotoController> list;
    std::shared_ptr<VLTimeAlbumProductDetailViewController> detail;
    std::vector<std::string> recordTitles;
};

// Buys one product of each kind in a single session. The template product goes from list to detail
// to designer to the confirm step; the photo product takes the picker in place of the designer.
TEST_F(TimeAlbumProducts, MainRoadThroughBothKindsOfProduct)
{
    answerProducts({ { "result", 0 }, { "myAlbumPhotoNum", 45 }, { "proList", Json::array({ templated(), plain() }) } });
    openList();
    const auto request = server.requestsTo("POST", "app/timeAlbum/getPros").at(0).json();
    // The rows of the list must not be sent back as part of the query.
    EXPECT_FALSE(request.contains("proList"));
    ASSERT_EQ(list->productArray().size(), 2u);
    ViewRenderer::writePng(*window, drawingPath("photobook/products.png"), 1);

    // Each product is a section with a single row, so { 0, 0 } is the first product and { 1, 0 },
    // used further down, is the second.
    tapRow(*list->table, { 0, 0 });
    ASSERT_TRUE(env.runUntil([&] { return !!std::dynamic_pointer_cast<VLTimeAlbumProductDetailViewController>(navigation->topViewController()); }, seconds(5)));
    detail = std::dynamic_pointer_cast<VLTimeAlbumProductDetailViewController>(navigation->topViewController());
    // The 45 is myAlbumPhotoNum from the list reply, handed on by the list. The product's own
    // photoNum, 30, is a different value.
    EXPECT_EQ(detail->currentPhotoNumber(), 45);
    env.runUntilIdle();
    EXPECT_EQ(server.requestsTo("POST", "app/customServer/packageDetail").size(), 0u) << "the record is at hand";
    ViewRenderer::writePng(*window, drawingPath("photobook/product-detail.png"), 1);
    EXPECT_EQ(detail->exchangeButton->titleForState(ControlState::Normal), "立即定制");
    tapView(*detail->exchangeButton);
    designer = topDesigner();
    ASSERT_TRUE(designer);
    ASSERT_TRUE(env.runUntil([&] { return designer->backgroundCount() == 21; }, seconds(30)));
    auto record = designer->orderInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->productName, "时光相册");
    EXPECT_EQ(record->productId, 1);
    EXPECT_EQ(record->productThumbnail, "pro/t1.jpg");
    EXPECT_DOUBLE_EQ(record->productPrice, 128.5);
    // With only one template there is nothing to choose, so the record already carries template 21
    // when the designer opens.
    EXPECT_TRUE(record->hasModel);
    EXPECT_EQ(record->productModelId, 21);
    EXPECT_EQ(record->productModelName, "童趣");
    EXPECT_EQ(record->productDetail, templated());
    EXPECT_EQ(record->currentPhotoNumber, 45);
    designer->reachability()->setTestStatus(ReachabilityStatus::NotReachable);
    tapView(*designer->button1());
    waitArrived(30);
    tapView(*designer->button3());
    env.advanceBy(seconds(1));
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
    // Compares the objects themselves: the confirm step receives the record the designer was
    // holding, with one path for each of the 21 pages.
    EXPECT_EQ(confirmed[0], record);
    EXPECT_EQ(confirmedPaths[0].size(), 21u);

    // The second product: the picker with its help bar, then the confirm-order double.
    navigation->popToViewController(list, false);
    designer.reset();
    env.runUntilIdle();
    tapRow(*list->table, { 1, 0 });
    detail = std::dynamic_pointer_cast<VLTimeAlbumProductDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    tapView(*detail->exchangeButton);
    picker = std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->headView() && picker->headView()->superview()) << "the help bar shows";
    // The cells tapped below exist only after the first photos have come in, and a page still
    // loading could change the grid between taps.
    ASSERT_TRUE(env.runUntil([&] { return !picker->photoArr().empty() && !picker->listPager().isLoading(); }, seconds(20)));
    picker->photoTable()->layoutIfNeeded();
    for (int row : { 0, 1, 2 })
        tapView(*picker->photoTable()->cellForItemAtIndexPath(IndexPath::forItem(row, 0)));
    tapView(*picker->uploadButton());
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_FALSE(confirmed[1]->hasModel);
    EXPECT_EQ(confirmed[1]->productName, "成长纪念册");
    // The chosen photos are joined with commas in the order they were tapped.
    EXPECT_EQ(confirmed[1]->finalImageUrls, "photos/p1.jpg,photos/p2.jpg,photos/p3.jpg");
    // A second purchase gets a record of its own and does not refill the first one.
    EXPECT_NE(confirmed[0], confirmed[1]);
}

// Every case first loads two products with a count of 45, then reloads with another reply. An
// expected 2 rows therefore means the old rows stayed, and an expected 45 means the old count
// stayed.
TEST_F(TimeAlbumProducts, ListRepliesKeepOrReplaceTheRows)
{
    Answer unreachable = Answer::text("", "text/plain", 200);
    unreachable.dropConnection = true;
    // The empty list case shows that rows and count are handled apart: the two old rows stay, yet
    // the count becomes 9. A refusal changes neither and shows its failInfo as a toast; a dropped
    // connection changes neither and shows nothing.
    struct Case {
        const char* name;
        Answer second;
        std::size_t rows;
        Json count;
        const char* toast;
    } cases[] = {
        { "new list", Answer::envelope({ { "result", 0 }, { "myAlbumPhotoNum", 7 }, { "proList", Json::array({ plain() }) } }), 1, 7, nullptr },
        { "empty list", Answer::envelope({ { "result", 0 }, { "myAlbumPhotoNum", 9 }, { "proList", Json::array() } }), 2, 9, nullptr },
        { "no count", Answer::envelope({ { "result", 0 }, { "proList", Json::array({ plain() }) } }), 1, nullptr, nullptr },
        { "refused", Answer::envelope({ { "result", 1 }, { "failInfo", "产品暂时下架" } }), 2, 45, "产品暂时下架" },
        { "unreachable", unreachable, 2, 45, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.toasts.clear();
        answerProducts({ { "result", 0 }, { "myAlbumPhotoNum", 45 }, { "proList", Json::array({ templated(), plain() }) } });
        // Without this, requests from the case before would satisfy both waits at once, here in
        // openList and below for the second request.
        server.clearRequests();
        openList();
        server.answer("POST", "app/timeAlbum/getPros", c.second);
        list->loadTimeAlbumProduct();
        ASSERT_TRUE(env.runUntil([&] { return productRequests() >= 2; }, seconds(30)));
        // The condition is never true, so this simply runs the loop for 200 milliseconds. The wait
        // above ends when the request is logged, and a reply that changes nothing leaves no sign
        // to wait for.
        env.runUntil([] { return false; }, milliseconds(200));
        env.runUntilIdle();
        EXPECT_EQ(list->productArray().size(), c.rows);
        EXPECT_EQ(list->table->numberOfSections(), static_cast<int>(c.rows));
        EXPECT_EQ(list->currentPhotoNumber(), c.count);
        EXPECT_EQ(env.toasts.empty() ? std::string() : env.toasts.back(), c.toast ? c.toast : "");
        // Only the "no count" case gets here. The missing count replaces the old 45 with null,
        // stays null on the detail screen, and becomes 0 when the picker's record is built.
        if (c.count.is_null()) {
            tapRow(*list->table, { 0, 0 });
            auto opened = std::dynamic_pointer_cast<VLTimeAlbumProductDetailViewController>(navigation->topViewController());
            ASSERT_TRUE(opened);
            EXPECT_TRUE(opened->currentPhotoNumber().is_null());
            tapView(*opened->exchangeButton);
            picker = std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(navigation->topViewController());
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->timeAlbumOrder()->currentPhotoNumber, 0) << "an unknown count is 0 in the record";
        }
        navigation->popToRootViewController(false);
        picker.reset();
        env.runUntilIdle();
    }
}

// Checks the row geometry for one and three products, the inset while scrolling, and the button
// that opens the order records.
TEST_F(TimeAlbumProducts, RowsHeightsTheTopInsetAndTheOrderRecords)
{
    answerProducts({ { "result", 0 }, { "myAlbumPhotoNum", 45 }, { "proList", Json::array({ templated() }) } });
    openList();
    EXPECT_EQ(list->titleLabel()->text(), "时光相册");
    auto& table = *list->table;
    // An 8 point gap lies above the 190 point row, so one section takes 198 points. Only the last
    // section also has an 8 point footer.
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 0 }), (Rect { 0, 8, 375, 190 }));
    EXPECT_EQ(table.rectForFooterInSection(0).height(), 8);
    auto cell = std::dynamic_pointer_cast<VoTimePhotoCell>(table.cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->photoName.lock()->text(), "时光相册");
    EXPECT_EQ(cell->photoPrice.lock()->text(), "￥128.50");
    EXPECT_EQ(cell->advertisementPhoto.lock()->imageUrl(), UserInfo::sharedUserInfo()->imgBaseUrl + "pro/ad1.jpg");

    answerProducts({ { "result", 0 }, { "myAlbumPhotoNum", 45 }, { "proList", Json::array({ templated(), plain(), plain() }) } });
    list->loadTimeAlbumProduct();
    ASSERT_TRUE(env.runUntil([&] { return list->productArray().size() == 3; }, seconds(30)));
    env.runUntilIdle();
    EXPECT_EQ(table.rectForFooterInSection(0).height(), 0);
    EXPECT_EQ(table.rectForFooterInSection(1).height(), 0);
    EXPECT_EQ(table.rectForFooterInSection(2).height(), 8);
    // The third row starts after two full sections and its own gap: 8 + 198 + 198 = 404.
    EXPECT_EQ(table.rectForRowAtIndexPath({ 2, 0 }).y(), 8 + 198 + 198);
    ViewRenderer::writePng(*window, drawingPath("photobook/products-three.png"), 1);

    // Scrolled by 5, the table's top inset is the negated offset, -5. At 30 it is held at -8, the
    // height of the gap above a section, and pulled down to -20 it is -8 too.
    for (const auto& [offset, inset] : std::vector<std::pair<double, double>> { { 5, -5 }, { 30, -8 }, { -20, -8 } }) {
        table.setContentOffset({ 0, offset });
        EXPECT_EQ(table.contentInset().top, inset) << offset;
    }

    tapView(*list->rightBtn());
    // The title was recorded by the factory registered in SetUp, and a single entry shows that one
    // tap opened one screen.
    ASSERT_EQ(recordTitles, std::vector<std::string> { "订购记录" });
    EXPECT_FALSE(list->hidesBottomBarWhenPushed());
}

// One base product is varied in isTemplate and modelList, and each pair must lead to the designer,
// the picker, the template chooser or a toast.
TEST_F(TimeAlbumProducts, BuyRoadsByKindAndTemplates)
{
    // The templates get ids 40 to 46 and names ending in 0 to 6, so the chosen item can be told
    // from both its id and its name.
    Json seven = Json::array();
    for (int i = 0; i < 7; ++i)
        seven.push_back(templateRecord(40 + i, "模版" + std::to_string(i)));
    struct Case {
        const char* name;
        Json isTemplate;
        Json models;
        const char* opens;   // "designer", "picker", "pop", "toast"
    } cases[] = {
        { "template product, one", 0, Json::array({ templateRecord(21, "童趣") }), "designer" },
        { "no isTemplate, one", nullptr, Json::array({ templateRecord(21, "童趣") }), "designer" },
        { "photo product ignores templates", 1, Json::array({ templateRecord(21, "童趣") }), "picker" },
        { "template product without templates", 0, Json::array(), "toast" },
        { "template product, seven", 0, seven, "pop" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.toasts.clear();
        Json product = templated();
        // A null in the table stands for a missing key, so the key is erased; storing a JSON null
        // would be a different input.
        if (c.isTemplate.is_null())
            product.erase("isTemplate");
        else
            product["isTemplate"] = c.isTemplate;
        product["modelList"] = c.models;
        openDetail(product);
        tapView(*detail->exchangeButton);
        const std::string opens = c.opens;
        if (opens == "designer") {
            ASSERT_TRUE(topDesigner());
            EXPECT_EQ(topDesigner()->orderInfo()->productModelId, 21);
        } else if (opens == "picker") {
            ASSERT_TRUE(std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(navigation->topViewController()));
        } else if (opens == "toast") {
            EXPECT_EQ(navigation->topViewController(), detail);
            EXPECT_TRUE(toasted("模版信息获取失败"));
        } else {
            EXPECT_EQ(navigation->topViewController(), detail);
            auto pop = detail->productModelView();
            ASSERT_TRUE(pop && pop->superview());
            // The pop covers the screen from y 50 down to 667. The tap at y 20 below lands above
            // that frame.
            EXPECT_EQ(pop->frame(), (Rect { 0, 50, 375, 617 }));
            window->layoutIfNeeded();
        ViewRenderer::writePng(*window, drawingPath("photobook/detail-template-pop.png"), 1);
            // A backdrop tap chooses nothing; shown again, the same pop takes a choice.
            window->tapAt({ 100, 20 });
            EXPECT_FALSE(pop->superview());
            tapView(*detail->exchangeButton);
            // The pop is kept by the detail screen after it is dismissed, so the second press
            // shows the same object again.
            EXPECT_EQ(detail->productModelView(), pop);
            env.runUntilIdle();
            // Item 3 is the template with id 40 + 3 = 43.
            pop->collectionTable()->tapItemAtIndexPath({ 0, 3 });
            auto opened = topDesigner();
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->orderInfo()->productModelId, 43);
            EXPECT_EQ(opened->orderInfo()->productModelName, "模版3");
            EXPECT_TRUE(opened->orderInfo()->hasModel);
            EXPECT_EQ(opened->orderInfo()->productName, "时光相册");
        }
        navigation->popToRootViewController(false);
        detail.reset();
        env.runUntilIdle();
    }
}

// Three values of bigPhotoUrl check how the gallery is split, when its timer runs and when a
// placeholder takes its place.
TEST_F(TimeAlbumProducts, GalleryAndDescriptionComeFromTheRecord)
{
    // Empty parts are skipped: "a.jpg,,b.jpg" gives 2 pictures and ",,," gives none. The
    // placeholder appears for an empty text only, so ",,," has neither pictures nor placeholder.
    struct Case {
        const char* photos;
        std::size_t pictures;
        bool placeholder;
    } cases[] = { { "a.jpg,,b.jpg", 2, false }, { ",,,", 0, false }, { "", 0, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photos);
        Json product = templated();
        product["bigPhotoUrl"] = c.photos;
        // The empty case also loses its description, which is why no web view is expected for it
        // further down.
        if (!*c.photos)
            product.erase("photoDetails");
        openDetail(product);
        EXPECT_EQ(detail->giftBannerArr().size(), c.pictures);
        EXPECT_EQ(detail->pageControl->numberOfPages(), static_cast<int>(c.pictures));
        EXPECT_EQ(detail->isTimerRunning(), c.pictures > 0);
        // A placeholder is recognised by its place: an image view directly in the scroll view,
        // with the same frame as the gallery.
        std::size_t placeholders = 0;
        for (const auto& view : detail->scrollView()->subviews())
            if (auto image = std::dynamic_pointer_cast<ImageView>(view); image && image->frame() == detail->giftHeadInfoSwipeView->frame())
                ++placeholders;
        EXPECT_EQ(placeholders, c.placeholder ? 1u : 0u);
        EXPECT_EQ(detail->giftDetail->text(), "时光相册");
        EXPECT_EQ(detail->price->text(), "128.50元");
        EXPECT_FALSE(detail->price->isHidden());
        EXPECT_EQ(detail->titleLabel()->text(), "时光相册详情");
        if (*c.photos) {
            ASSERT_TRUE(detail->infoWeb());
            // Up into the head by at most 30 points, never over the price line.
            const double top = detail->infoWeb()->frame().y();
            EXPECT_GE(top, detail->price->frame().maxY());
            EXPECT_GE(top, detail->giftHeadInfoView->frame().maxY() - 30);
            EXPECT_LT(top, detail->giftHeadInfoView->frame().maxY());
            // A transparent page: the screen behind it shows through.
            EXPECT_EQ(detail->infoWeb()->backgroundColor(), Color::clear());
        } else {
            EXPECT_FALSE(detail->infoWeb());
        }
        navigation->popToRootViewController(false);
        detail.reset();
        env.runUntilIdle();
    }
}

// Going back from a product looks for a list in the stack first, then for the person centre, and
// otherwise pushes a new list.
TEST_F(TimeAlbumProducts, BackLandsOnAProductList)
{
    answerProducts({ { "result", 0 }, { "myAlbumPhotoNum", 45 }, { "proList", Json::array({ templated() }) } });
    // A list in the stack: back pops to it.
    openList();
    // The extra screen between list and detail makes this differ from a plain pop, which would
    // land on that screen.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    openDetail(templated());
    detail->backClick();
    EXPECT_EQ(navigation->topViewController(), list);

    // The person centre at the root: back pops to it, then a new list is pushed.
    auto centre = std::make_shared<PersonCentreDouble>();
    navigation->setViewControllers({ centre }, false);
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    openDetail(templated());
    detail->backClick();
    // Only the centre and the new list remain; the screen between and the detail were popped.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->viewControllers()[0], centre);
    EXPECT_TRUE(std::dynamic_pointer_cast<VLTimePhotoController>(navigation->topViewController()));

    // Neither: a new list on top of the stack.
    navigation->setViewControllers({ root }, false);
    openDetail(templated());
    detail->backClick();
    EXPECT_TRUE(std::dynamic_pointer_cast<VLTimePhotoController>(navigation->topViewController()));
    // Root, detail and the new list: with nothing to pop to, the detail stays below the list.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    env.runUntilIdle();
}

}
}
