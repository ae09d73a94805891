/*
 * Shows the user's orders of all kinds in one list, under a header with the total and a filter
 * button. A tap on the button opens a menu; its choice comes back through typeDidSelected, which
 * changes the kind code, empties the list and asks for a first page. The same code then decides
 * how each row is drawn, while the detail that opens depends on the record's own kind. When
 * another screen has raised the shared refresh flag, the next appearance puts the filter back to
 * all before reloading.
 */
#include "orders/records/VLMyOrderController.h"

#include "orders/details/VLOrderDetailViewController.h"
#include "orders/details/VLProductRecordDetailController.h"
#include "orders/details/VLRecordDetailViewController.h"

#include "core/shell/AppDelegate.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/ui/Button.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {
constexpr Color kBackground = Color::rgb(229, 229, 229);
constexpr const char* kAll = "全部";
}

VLMyOrderController::VLMyOrderController()
    : OrderListScreen("个人中心我的订单")
{
}

void VLMyOrderController::viewDidLoad()
{
    // Built before the base loads: showTotal and showEmpty write to the header's label without a
    // null check, and the table takes its header view from here.
    createHeadView();
    OrderListScreen::viewDidLoad();
    titleLabel()->setText("我的订单");
    view()->setBackgroundColor(kBackground);
}

void VLMyOrderController::setUpTable(TableView& table) { table.setBackgroundColor(kBackground); }

void VLMyOrderController::createHeadView()
{
    const double w = Screen::main().size().width;
    m_headView = std::make_shared<View>(Rect { 0, 0, w, 40 });
    m_headView->setBackgroundColor(UITool::mainGrayColor());
    m_recordLabel = std::make_shared<Label>(Rect { 10, 0, w - 120, 40 });
    m_recordLabel->setTextColor(OrderRecord::kDarkGray);
    m_recordLabel->setFont(Font::systemFont(15));
    m_recordLabel->setText("全部记录（0）");
    m_filterButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 110, 0, 100, 40 });
    // The screen owns the button and the button owns this handler, so a strong pointer here would
    // keep the screen alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_filterButton->addTarget(
        [weak](Control&) {
            if (auto self = std::static_pointer_cast<VLMyOrderController>(weak.lock()))
                self->classifyClick();
        },
        ControlEvent::TouchUpInside);
    m_totalLabel = std::make_shared<Label>();
    m_totalLabel->setFont(Font::systemFont(15));
    m_totalLabel->setTextColor(Color::rgb(71, 120, 160));
    m_classifyBtn = std::make_shared<ImageView>(Image::imageNamed("u2688.png"));
    m_filterButton->addSubview(m_totalLabel);
    m_filterButton->addSubview(m_classifyBtn);
    m_headView->addSubview(m_recordLabel);
    m_headView->addSubview(m_filterButton);
    showFilterTitle(kAll);
}

void VLMyOrderController::showFilterTitle(const std::string& title)
{
    m_totalLabel->setText(title);
    // The short title 全部 gets a 40 wide label at x 70 with the icon at 35. Any other title gets 70
    // at x 40 and the icon moves left to 5, which leaves room for longer words.
    const bool all = title == kAll;
    m_totalLabel->setFrame(all ? Rect { 70, 0, 40, 40 } : Rect { 40, 0, 70, 40 });
    m_classifyBtn->setFrame(all ? Rect { 35, 0, 40, 40 } : Rect { 5, 0, 40, 40 });
}

void VLMyOrderController::viewWillAppear(bool animated)
{
    OrderListScreen::viewWillAppear(animated);
    auto app = AppDelegate::shared();
    if (!app || !app->flags().isRecordListNeedRefresh)
        return;
    app->flags().isRecordListNeedRefresh = false;
    resetList();
    // The kind code must be back to all before tableHeaderRefresh, because the request carries it
    // as its type. The title and the menu are reset too, so that they agree with what is asked.
    setProductType(OrderRecord::kListAll);
    showFilterTitle(kAll);
    if (m_typeView)
        m_typeView->selectFirst();
    tableHeaderRefresh();
}

void VLMyOrderController::viewWillDisappear(bool animated)
{
    OrderListScreen::viewWillDisappear(animated);
    // The menu is closed along with the screen, so it does not stay open over the next one.
    if (m_typeView && m_typeView->isShowing())
        m_typeView->dissmiss();
}

void VLMyOrderController::classifyClick()
{
    const Size screen = Screen::main().size();
    const Rect button = m_filterButton->convertRect(m_filterButton->bounds(), nullptr);
    const double y = button.y() + button.height();
    // The menu is 165 high unless that would run past the bottom of the screen. With a screen
    // height of 568, a button ending at 104 gives the full 165, and one ending at 450 gives 118.
    const double height = y + 165 > screen.height ? screen.height - y : 165;
    const Rect frame { screen.width - 130, y, 120, height };
    // The menu is made on the first tap and kept; later taps only move it to the frame just worked
    // out, since the button may have scrolled with its header.
    if (!m_typeView) {
        m_typeView = VLOrderTypeSelectView::create(frame);
        m_typeView->typeDelegate = std::dynamic_pointer_cast<OrderTypeSelectViewDelegate>(shared_from_this());
    } else {
        m_typeView->updateFrame(frame);
    }
    m_typeView->show();
}

void VLMyOrderController::typeDidSelected(int type, const std::string& title)
{
    showFilterTitle(title);
    setProductType(type);
    // Must be read before resetList, which empties the records and would make this false every
    // time.
    const bool hadRows = !records().empty();
    resetList();
    if (!hadRows)
        tableView()->reloadData();
    tableHeaderRefresh();
}

void VLMyOrderController::showTotal(long long total) { m_recordLabel->setText(format("全部记录（%d）", total)); }

void VLMyOrderController::showEmpty()
{
    // A total is reported only for a first page with records, so the empty case has to put the
    // count back to zero itself.
    m_recordLabel->setText("全部记录（0）");
    if (!m_noDataView) {
        m_noDataView = std::make_shared<View>(Rect { 0, 0, 200, 160 });
        auto picture = std::make_shared<ImageView>(Rect { 60, 0, 80, 80 });
        picture->setImage(Image::imageNamed("zone-no-data-tip"));
        auto text = std::make_shared<Label>(Rect { 0, 100, 200, 30 });
        text->setText("暂时木有订单哦");
        text->setTextAlignment(TextAlignment::Center);
        text->setFont(Font::systemFont(15));
        text->setTextColor(OrderRecord::kDarkGray);
        m_noDataView->addSubview(picture);
        m_noDataView->addSubview(text);
    }
    const Size screen = Screen::main().size();
    const Rect own = m_noDataView->frame();
    // Centred across the screen and 20 above the middle: on 320 by 568 the 200 by 160 view lands
    // at x 60, y 184. The frame is set again on each showing, so it follows the current screen
    // size.
    m_noDataView->setFrame({ (screen.width - own.width()) / 2, screen.height / 2 - own.height() / 2 - 20, own.width(), own.height() });
    tableView()->addSubview(m_noDataView);
}

void VLMyOrderController::hideEmpty()
{
    // Only taken off the table; the view itself is kept for the next empty result.
    if (m_noDataView)
        m_noDataView->removeFromSuperview();
}

std::optional<double> VLMyOrderController::heightForHeaderInSection(TableView&, int) { return 40.0; }

std::shared_ptr<View> VLMyOrderController::viewForHeaderInSection(TableView&, int) { return m_headView; }

std::shared_ptr<TableViewCell> VLMyOrderController::rowFor(TableView& table, const Json& record, int row)
{
    // The filter decides the row, all kinds by the record's own kind.
    int kind = productType() == OrderRecord::kListAll ? OrderRecord::kind(record) : productType();
    // Under the all filter, a kind outside 1 to 3 is drawn as a custom album, so 4 and an unknown
    // 9 look the same. Under a specific filter the code is used as it stands, and one without its
    // own case below reaches the default.
    if (productType() == OrderRecord::kListAll && (kind < 1 || kind > 3))
        kind = static_cast<int>(OrderRecord::Kind::CustomAlbum);
    OrderRowLook look;
    switch (static_cast<OrderRecord::Kind>(kind)) {
    case OrderRecord::Kind::ScoreMall:
        // Exchanges get no row actions, while the other score-mall orders receive them together
        // with their row index.
        if (OrderRecord::isExchange(record)) {
            auto cell = VLexOrderCell::dequeue(table);
            cell->fill(record, look);
            return cell;
        } else {
            auto cell = VLOrderCell::dequeue(table);
            cell->fill(record, row, rowActions());
            return cell;
        }
    case OrderRecord::Kind::OnlineVideo: {
        auto cell = VLServiceRecordCell::dequeue(table);
        cell->fill(record, look);
        return cell;
    }
    case OrderRecord::Kind::TimeAlbum: {
        auto cell = VoRecordCell::dequeue(table);
        cell->fill(record, row, rowActions(), look);
        return cell;
    }
    default: {
        auto cell = VLAlbumRecordName::dequeue(table);
        cell->fill(record, look);
        return cell;
    }
    }
}

double VLMyOrderController::rowHeight(const Json& record) const
{
    // Goes by the status text alone, whatever the kind: either of these two texts gives the tall
    // row.
    const std::string status = OrderRecord::status(record);
    return status == OrderRecord::kAwaitingPayment || status == OrderRecord::kAwaitingCompletion ? 180 : 140;
}

void VLMyOrderController::openDetail(const Json& record)
{
    auto self = std::static_pointer_cast<OrderListScreen>(shared_from_this());
    // Uses the record's kind even under a filter, because each detail screen is made for certain
    // kinds. Time albums have no case of their own and open through the default, as does any value
    // not listed.
    switch (OrderRecord::kind(record)) {
    case static_cast<int>(OrderRecord::Kind::ScoreMall): {
        auto detail = std::make_shared<VLOrderDetailViewController>(record);
        detail->setDelegate(self);
        push(detail);
        return;
    }
    case static_cast<int>(OrderRecord::Kind::OnlineVideo):
    case static_cast<int>(OrderRecord::Kind::CustomAlbum):
        // Service details are pushed without a delegate; the other two kinds of detail report back
        // to this list.
        push(std::make_shared<VLProductRecordDetailController>(record));
        return;
    default: {
        auto detail = std::make_shared<VLRecordDetailViewController>(record);
        detail->setDelegate(self);
        push(detail);
    }
    }
}

}
