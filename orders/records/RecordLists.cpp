// The three record lists.
#include "orders/records/MyOrderViewController.h"
#include "orders/records/ProductRecordViewController.h"
#include "orders/records/VLRecordController.h"

#include "orders/details/VLOrderDetailViewController.h"
#include "orders/details/VLProductRecordDetailController.h"
#include "orders/details/VLRecordDetailViewController.h"
#include "orders/OrdersText.h"

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

// A pending row is 40 points taller. The kind matters for 待完成: a score-mall record with that
// status is 180 high, a time-album record 140.
double countingHeight(const Json& record, OrderRecord::Kind kind) { return OrderRecord::isPending(record, kind) ? 180 : 140; }

}

// ---- the exchange records

MyOrderViewController::MyOrderViewController()
    : RecordListScreen("兑换记录", "积分商城兑换记录", static_cast<int>(OrderRecord::Kind::ScoreMall))
{
}

void MyOrderViewController::setUpTable(TableView& table)
{
    view()->setBackgroundColor(Color::whiteColor());
    table.setBackgroundColor(Color::clear());
}

std::shared_ptr<TableViewCell> MyOrderViewController::rowFor(TableView& table, const Json& record, int row)
{
    // Exchange rows are filled without row actions; the other purchase kinds get the row index and
    // the actions that work on it.
    if (OrderRecord::isExchange(record)) {
        auto cell = VLexOrderCell::dequeue(table);
        OrderRowLook look;
        look.exchangePinkWhileAwaitingPayment = true;
        cell->fill(record, look);
        return cell;
    }
    auto cell = VLOrderCell::dequeue(table);
    cell->fill(record, row, rowActions());
    return cell;
}

double MyOrderViewController::rowHeight(const Json& record) const { return countingHeight(record, OrderRecord::Kind::ScoreMall); }

void MyOrderViewController::openDetail(const Json& record)
{
    auto detail = std::make_shared<VLOrderDetailViewController>(record);
    // The list makes itself the detail's delegate, which is how an order id handed back reaches
    // passValue.
    detail->setDelegate(std::static_pointer_cast<OrderListScreen>(shared_from_this()));
    push(detail);
}

// Goes back to the score mall, not merely to the previous screen: within Nav1 by rebuilding the
// path from the home page, elsewhere by popping to a mall that is already in the stack.
void MyOrderViewController::backClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto app = AppDelegate::shared();
    if (app && app->Nav1() && navigation == app->Nav1()) {
        // The pop and the push both run without animation. If no mall screen can be made, the push
        // is skipped and the stack stays as the pop left it.
        ScreenRoles::popToFirst<HomePageScreen>(*navigation, false);
        if (auto mall = AppSeams::shared().screens.make("ScoreMallViewController"))
            navigation->pushViewController(mall, false);
        return;
    }
    // Without a mall below, a plain pop.
    if (!ScreenRoles::popToFirst<ScoreMallScreen>(*navigation, true))
        navigation->popViewController(true);
}

// ---- the time-album records

VLRecordController::VLRecordController()
    : RecordListScreen("订购记录", "时光相册订单记录", static_cast<int>(OrderRecord::Kind::TimeAlbum))
{
}

Rect VLRecordController::tableFrame() const
{
    const Size screen = Screen::main().size();
    return { 0, 0, screen.width, screen.height - 64 };
}

void VLRecordController::setUpTable(TableView&) { view()->setBackgroundColor(Color::whiteColor()); }

void VLRecordController::viewWillAppear(bool animated)
{
    RecordListScreen::viewWillAppear(animated);
    auto app = AppDelegate::shared();
    if (!app || !app->flags().isRecordListNeedRefresh)
        return;
    // Cleared before the reload, so setting the flag once causes one reload. The my-orders list
    // reads and clears the same flag, so whichever of the two appears first uses it up.
    app->flags().isRecordListNeedRefresh = false;
    // The old rows go before the new page is asked for, so none of them can be shown or tapped
    // while the request is out.
    resetList();
    tableHeaderRefresh();
}

std::shared_ptr<TableViewCell> VLRecordController::rowFor(TableView& table, const Json& record, int row)
{
    auto cell = VoRecordCell::dequeue(table);
    OrderRowLook look;
    look.albumPinkWhileAwaitingShipment = true;
    cell->fill(record, row, rowActions(), look);
    return cell;
}

// The time-album kind is passed on so that only 待支付 makes the row tall.
double VLRecordController::rowHeight(const Json& record) const { return countingHeight(record, OrderRecord::Kind::TimeAlbum); }

void VLRecordController::openDetail(const Json& record)
{
    auto detail = std::make_shared<VLRecordDetailViewController>(record);
    detail->setDelegate(std::static_pointer_cast<OrderListScreen>(shared_from_this()));
    push(detail);
}

// ---- the service records

ProductRecordViewController::ProductRecordViewController()
    : RecordListScreen(OrdersText::local("kVorloTitleStringServiceRecord"), "订购记录", OrderRecord::kListServices)
{
}

void ProductRecordViewController::setUpTable(TableView&) { }

// The row index is left unnamed because these cells get no actions that would need it.
std::shared_ptr<TableViewCell> ProductRecordViewController::rowFor(TableView& table, const Json& record, int)
{
    OrderRowLook look;
    look.servicePinkWhileAwaitingShipment = false;
    look.serviceBlankAsSpace = true;
    // Only online video is singled out; a record of any other kind is drawn with the album cell.
    if (OrderRecord::kind(record) == static_cast<int>(OrderRecord::Kind::OnlineVideo)) {
        auto cell = VLServiceRecordCell::dequeue(table);
        cell->fill(record, look);
        return cell;
    }
    auto cell = VLAlbumRecordName::dequeue(table);
    cell->fill(record, look);
    return cell;
}

// No delegate is set here, unlike in the other two lists, so this detail has no way to hand an
// order id back.
void ProductRecordViewController::openDetail(const Json& record) { push(std::make_shared<VLProductRecordDetailController>(record)); }

}
