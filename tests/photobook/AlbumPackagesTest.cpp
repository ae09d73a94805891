#include "photobook/packages/AlbumProductViewController.h"
#include "photobook/packages/ApplyHistoryViewController.h"
#include "photobook/packages/CustomAlbumOrderRecord.h"
#include "tests/albums/AlbumScreenStage.h"
#include "tests/support/Drawings.h"

#include "core/shell/FeatureInstall.h"
#include "core/shell/ScreenArgs.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace vorlo::test {
namespace {

using Answer = FakeSchoolServer::Answer;

// One package in the shape the server sends. The purchase test compares the handed-on order with
// this same object, so a field added here is expected there too.
Json package(int id, const std::string& name, int photos, double price)
{
    return { { "id", id }, { "name", name }, { "photoNum", photos }, { "packagePrice", price }, { "type", 0 } };
}

// One order record. Each of the three price fields holds a different amount, so a row showing
// 99.50 can only have read teacherPrice.
Json record(const std::string& number, const std::string& status, int photos, const std::string& time)
{
    return { { "orderNo", number }, { "status", status }, { "packageName", "成长册" }, { "photoNum", photos }, { "teacherPrice", 99.5 },
        { "principalPrice", 90 }, { "customPrice", 80 }, { "customerName", "李妈妈" }, { "customTime", time } };
}

// Holds the two screens under test and the arguments of each confirmation screen that was asked
// for. A test opens one of them through openPackages() or openRecords(), after setting the
// server's answers.
class AlbumPackages : public AlbumScreenStage {
protected:
    void SetUp() override
    {
        startStage();
        signInTeacher("");
        // Points image addresses at the fake server, so pictures are asked for there.
        UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
        AppSeams::shared().screens.registerScreen("CheckServiceOrdderViewController", [this](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
            orders.push_back(args.values);
            return std::make_shared<ViewController>();
        });
        installFeatures(AppSeams::shared());
        showStage();
    }
    // The fixture's own pointers would keep the screens alive, so they are let go here.
    void dropScreen() override
    {
        packages.reset();
        records.reset();
    }
    void answerPackages(Json list)
    {
        server.answer("POST", "app/customServer/packageDetail", Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "packageInfo", { { "priceRange", "99.00-299.00" }, { "packageInfo", list } } },
                                { "productDetailInfo", { { "photos", "" }, { "productDetail", "" } } } } } }));
    }
    // Makes the page by its registered name and waits until it is no longer busy. An empty reply
    // builds no table, hence the check before the layout.
    void openPackages()
    {
        auto screen = AppSeams::shared().screens.make("AlbumProductViewController",
            ScreenArgs(Json { { "productId", 6 }, { "productName", Bundle::localizedString("kVorloViewTextAlbumProduct", "") } }));
        packages = std::dynamic_pointer_cast<AlbumProductViewController>(screen);
        ASSERT_TRUE(packages);
        navigation->pushViewController(packages, false);
        ASSERT_TRUE(env.runUntil([&] { return !packages->isThreadRunning(); }, seconds(30)));
        env.runUntilIdle();
        if (packages->table())
            packages->table()->layoutIfNeeded();
    }
    void tap(const View& view) { window->tapAt(view.convertPoint(view.bounds().center(), window.get())); }
    // The row's rectangle is in the table's own coordinates and must be converted to the window's
    // before the tap.
    void tapRow(TableView& table, IndexPath path)
    {
        const Rect row = table.rectForRowAtIndexPath(path);
        window->tapAt(table.convertPoint(row.center(), window.get()));
    }
    // Looks the cell up anew each time, because a cell held from before a choice may since have
    // been reused for another row.
    std::shared_ptr<AlbumProductCell> packageCell(int row) const
    {
        return std::dynamic_pointer_cast<AlbumProductCell>(packages->table()->cellForRowAtIndexPath({ 0, row }));
    }
    bool toasted(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }

    std::size_t recordRequests() const { return server.requestsTo("POST", "app/customServer/orderRecords/1").size(); }
    void openRecords()
    {
        records = std::make_shared<ApplyHistoryViewController>();
        navigation->pushViewController(records, false);
        waitRecords(1);
    }
    // Both conditions are needed: the request count is reached while the answer is still out, and
    // the pager isn't loading before the request has left. The count is a total over the test.
    void waitRecords(std::size_t requests)
    {
        ASSERT_TRUE(env.runUntil([&] { return recordRequests() >= requests && !records->listPager().isLoading(); }, seconds(30)));
        env.runUntilIdle();
        records->tTableView()->layoutIfNeeded();
    }
    // The request index starts at 0, so pageOf(1) is the page number sent by the second request.
    long long pageOf(std::size_t request) const
    {
        return json::integerValue(SampleOrdersForm(server.requestsTo("POST", "app/customServer/orderRecords/1").at(request).body), "page");
    }
    // Splits a form body into text values: "productId=6&page=2" gives "6" and "2". Each pair is
    // cut at its first equals sign, pairs without one are skipped, a repeated key keeps its last
    // value, and percent escapes stay as they are.
    static Json SampleOrdersForm(const std::string& body)
    {
        Json form = Json::object();
        for (const auto& pair : split(body, "&")) {
            const auto eq = pair.find('=');
            if (eq != std::string::npos)
                form[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        return form;
    }
    // Searches only the direct children of the screen's view, which is where the placeholder is
    // expected.
    bool placeholderShown() const
    {
        const auto& subviews = records->view()->subviews();
        return std::any_of(subviews.begin(), subviews.end(), [](const auto& view) { return !!std::dynamic_pointer_cast<ListEmptyView>(view); });
    }

    std::shared_ptr<AlbumProductViewController> packages;
    std::shared_ptr<ApplyHistoryViewController> records;
    std::vector<Json> orders;
};

TEST_F(AlbumPackages, RowsChoiceAndBuy)
{
    answerPackages(Json::array({ package(601, "成长小册", 20, 99), package(602, "精装册", 40, 199.5) }));
    openPackages();
    const auto form = SampleOrdersForm(server.requestsTo("POST", "app/customServer/packageDetail").at(0).body);
    EXPECT_EQ(form["productId"], "6");
    ASSERT_TRUE(packages->table());
    // Two packages give a table 120 points high, 60 for each row.
    EXPECT_EQ(packages->table()->frame(), (Rect { 0, 36, 375, 120 }));
    EXPECT_EQ(packages->selectComboView()->frame().height(), 180);
    EXPECT_EQ(packageCell(0)->name->text(), "成长小册（20张）");
    EXPECT_EQ(packageCell(1)->price->text(), "199.50元");
    EXPECT_TRUE(packages->exchangeView->superview());

    // Buying without a choice only says so.
    tap(*packages->exchangeButton);
    EXPECT_TRUE(toasted(Bundle::localizedString("kVorloToastStringNoServiceSelected", "")));
    EXPECT_TRUE(orders.empty());

    tapRow(*packages->table(), { 0, 0 });
    env.runUntilIdle();
    EXPECT_EQ(packageCell(0)->backView->backgroundColor(), AlbumProductViewController::kChosenColor);
    EXPECT_EQ(packages->giftScore->text(), "99.00元");
    // Choosing the second row must also undo the first: its background and text colour go back to
    // the defaults, and the price in the buy bar follows the new choice.
    tapRow(*packages->table(), { 0, 1 });
    env.runUntilIdle();
    ViewRenderer::writePng(*window, drawingPath("photobook/album-packages.png"), 1);
    EXPECT_EQ(packageCell(0)->backView->backgroundColor(), AlbumProductCell::defaultBackColor()) << "a reused cell loses its green";
    EXPECT_EQ(packageCell(0)->name->textColor(), AlbumProductCell::defaultNameColor());
    EXPECT_EQ(packageCell(1)->backView->backgroundColor(), AlbumProductViewController::kChosenColor);
    EXPECT_EQ(packageCell(1)->name->textColor(), Color::whiteColor());
    EXPECT_EQ(packages->giftScore->text(), "199.50元");

    tap(*packages->exchangeButton);
    ASSERT_EQ(orders.size(), 1u);
    // The whole object is compared, so an extra key such as a start or end day would fail as
    // surely as a wrong value.
    EXPECT_EQ(orders[0], (Json { { "orderInfo", package(602, "精装册", 40, 199.5) }, { "orderType", 4 } })) << "the package as received, no days";
}

// An empty list is a valid reply: the page opens without its table and package block, and the buy
// bar exists but is never put on screen.
TEST_F(AlbumPackages, AReplyWithoutPackagesBuildsNoListAndNoBuyBar)
{
    answerPackages(Json::array());
    openPackages();
    EXPECT_FALSE(packages->table());
    EXPECT_FALSE(packages->selectComboView());
    EXPECT_FALSE(packages->exchangeView->superview());
}

TEST_F(AlbumPackages, RecordsComePageByPage)
{
    // The first page holds ten records and only the first is still running, which gives one
    // coloured status among nine plain ones.
    Json first = Json::array();
    for (int i = 0; i < 10; ++i)
        first.push_back(record("N" + std::to_string(i), i == 0 ? "进行中" : "已完成", 20, "2016-05-03 10:20:30"));
    server.enqueue("POST", "app/customServer/orderRecords/1", Answer::envelope({ { "result", 0 }, { "resultInfo", first } }));
    server.enqueue("POST", "app/customServer/orderRecords/1",
        Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ record("M1", "进行中", 5, "2016-05-03 10:20") }) } }));
    server.enqueue("POST", "app/customServer/orderRecords/1", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    openRecords();
    EXPECT_EQ(records->titleLabel()->text(), "相册订单记录");
    ASSERT_EQ(records->CustomAlbumOrderArr().size(), 10u);
    auto& table = *records->tTableView();
    // Each record is a section of four rows: number and status, package and price, customer, and
    // time.
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    auto row = [&](int section, int r) { return table.cellForRowAtIndexPath({ section, r }); };
    EXPECT_EQ(row(0, 0)->textLabel()->text(), "N0");
    EXPECT_EQ(row(0, 0)->detailTextLabel()->text(), "进行中");
    EXPECT_EQ(row(0, 0)->detailTextLabel()->textColor(), ApplyHistoryViewController::kRunningColor);
    EXPECT_EQ(row(0, 1)->textLabel()->text(), "成长册(30张)");
    EXPECT_EQ(row(0, 1)->detailTextLabel()->text(), "99.50元");
    EXPECT_EQ(row(0, 2)->detailTextLabel()->text(), "李妈妈");
    // The time is cut to the minute: 10:20:30 shows as 10:20. The record on the second page comes
    // without seconds and stays as it is.
    EXPECT_EQ(row(0, 3)->detailTextLabel()->text(), "2016-05-03 10:20");
    ViewRenderer::writePng(*window, drawingPath("photobook/album-records.png"), 1);

    // Each call asks for the next page, and its records are added after those already loaded: 10
    // and 1 make 11.
    records->getPrivateAlbumList();
    waitRecords(2);
    EXPECT_EQ(pageOf(1), 2);
    ASSERT_EQ(records->CustomAlbumOrderArr().size(), 11u);
    EXPECT_EQ(records->CustomAlbumOrderArr()[10].customTime, "2016-05-03 10:20");
    // The last section's status in a cell that showed red before.
    table.scrollRectToVisible(table.rectForSection(10), false);
    table.layoutIfNeeded();
    EXPECT_EQ(row(10, 3)->detailTextLabel()->text(), "2016-05-03 10:20");
    // Sections 0 and 10 are left out because both are still running and rightly coloured. Each
    // section is scrolled into view first, so that its cells exist and have been through reuse.
    for (int section = 1; section < 10; ++section) {
        table.scrollRectToVisible(table.rectForSection(section), false);
        table.layoutIfNeeded();
        EXPECT_NE(row(section, 0)->detailTextLabel()->textColor(), ApplyHistoryViewController::kRunningColor) << section;
    }

    records->getPrivateAlbumList();
    waitRecords(3);
    EXPECT_EQ(pageOf(2), 3);
    EXPECT_EQ(records->CustomAlbumOrderArr().size(), 11u);
    EXPECT_FALSE(placeholderShown()) << "a later empty page shows nothing new";
    // The page number moves on only after a page that brought records, so the request after an
    // empty page 3 asks for page 3 again.
    records->getPrivateAlbumList();
    waitRecords(4);
    EXPECT_EQ(pageOf(3), 3) << "an empty page is asked again";
}

TEST_F(AlbumPackages, AnEmptyFirstPageShowsThePlaceholderAndAFailedPageIsAskedAgain)
{
    // Three answers in order: an empty page, a refusal and a good page. The first two leave the
    // list at the start, so all three requests ask for page 1.
    server.enqueue("POST", "app/customServer/orderRecords/1", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    server.enqueue("POST", "app/customServer/orderRecords/1", Answer::envelope({ { "result", 1 }, { "failInfo", "记录暂不可查" } }));
    server.enqueue("POST", "app/customServer/orderRecords/1",
        Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ record("A1", "已完成", 1, "2016-05-03") }) } }));
    openRecords();
    EXPECT_TRUE(placeholderShown());

    records->getPrivateAlbumList();
    waitRecords(2);
    EXPECT_TRUE(toasted("记录暂不可查"));
    EXPECT_EQ(pageOf(1), 1);

    // The good page is on its way; a pull meanwhile sends nothing.
    records->getPrivateAlbumList();
    EXPECT_TRUE(records->listPager().isLoading());
    // A pull at the footer and a direct call are both tried while the pager is loading, and
    // neither may start a request.
    records->tTableView()->footerBeginRefreshing();
    records->getPrivateAlbumList();
    waitRecords(3);
    EXPECT_EQ(pageOf(2), 1) << "the failed page is asked again";
    // The condition is never true, so this simply runs for 200 milliseconds, giving a stray fourth
    // request time to arrive before the count.
    env.runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(recordRequests(), 3u);
    ASSERT_EQ(records->CustomAlbumOrderArr().size(), 1u) ;
    EXPECT_FALSE(placeholderShown());
    // The pull that sent nothing must still end its spinner, or the footer would go on turning.
    EXPECT_FALSE(records->tTableView()->isFooterRefreshing());
    // A time with no hours is shown whole, as there is nothing to cut.
    EXPECT_EQ(records->tTableView()->cellForRowAtIndexPath({ 0, 3 })->detailTextLabel()->text(), "2016-05-03");
}

}
}

namespace vorlo::test {

// A count of photos outside the range of int is clamped to it, never wrapped.
TEST(CustomAlbumOrderRecord, APhotoCountIsClampedNotWrapped)
{
    // Values near the 32-bit wrap show the difference: 4294967298 is 2^32 + 2 and would wrap to 2,
    // its negative to -2, and the text "4294967297" to 1. The double 1e300 doesn't fit any integer
    // type, and text that isn't a number counts as 0.
    const std::pair<Json, std::int32_t> cases[] = {
        { 12, 12 },
        { 4294967298LL, INT32_MAX },
        { -4294967298LL, INT32_MIN },
        { "4294967297", INT32_MAX },
        { 1e300, INT32_MAX },
        { "x", 0 },
    };
    for (const auto& [given, count] : cases)
        EXPECT_EQ(CustomAlbumOrderRecord(Json { { "photoNum", given } }).photoNum, count) << given.dump();
}

}
