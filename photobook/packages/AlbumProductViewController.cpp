/*
 * Lists a product's packages as rows of which one can be chosen, and passes the chosen package on
 * to an order screen. The controller puts a table into the scroll view of its base class and acts
 * as the table's data source and delegate. A tap stores the row through setSelectIndex and reloads
 * the table, and the cells take their chosen look from that index. The package list and the
 * selection live in the base class, whose selectedCombo supplies the buy action.
 */
#include "photobook/packages/AlbumProductViewController.h"

#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "widgets/UITool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

// The table starts right where the title ends: 15 from the top plus a height of 21.
constexpr double packageTitleTop = 36;

Color packageGroupedBackground() { return Color::rgb(239, 239, 244); }

std::string vorloLocal(std::string_view key) { return Bundle::localizedString(key, "", "VorloLocal"); }

// The row: a white back view inset 10 points at the sides with the name and the price on it.
Nib::Objects buildPackageCell()
{
    const double w = Screen::main().size().width;
    const double h = AlbumProductCell::kRowHeight;
    auto cell = std::make_shared<AlbumProductCell>();
    cell->setFrame({ 0, 0, w, h });
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(packageGroupedBackground());
    cell->backView = std::make_shared<View>(Rect { 10, 5, w - 20, h - 10 });
    cell->backView->setBackgroundColor(AlbumProductCell::defaultBackColor());
    cell->backView->layer()->setCornerRadius(4);
    cell->backView->layer()->setBorderWidth(1);
    cell->backView->layer()->setBorderColor(Color::rgb(221, 221, 221));
    // Name and price share the row without overlapping. On a screen 375 wide the name runs from 25
    // to 250 and the price from 250 to 350, both inside the back view, which ends at 365.
    cell->name = std::make_shared<Label>(Rect { 25, 0, w - 150, h });
    cell->name->setFont(Font::systemFont(15));
    cell->name->setTextColor(AlbumProductCell::defaultNameColor());
    cell->price = std::make_shared<Label>(Rect { w - 125, 0, 100, h });
    cell->price->setFont(Font::systemFont(15));
    cell->price->setTextAlignment(TextAlignment::Right);
    cell->price->setTextColor(AlbumProductCell::defaultPriceColor());
    // The back view goes in first, so that the two labels are drawn on top of it.
    for (std::shared_ptr<View> view : { cell->backView, std::shared_ptr<View>(cell->name), std::shared_ptr<View>(cell->price) })
        cell->contentView()->addSubview(view);
    return { cell };
}

}

// The nib name is also the reuse identifier, and cellForRowAtIndexPath must dequeue with the same
// one to get these cells back.
AlbumProductCell::AlbumProductCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

// The default colours are shared by the builder and by cellForRowAtIndexPath, so a row that loses
// the selection returns to exactly the look it was built with.
Color AlbumProductCell::defaultBackColor() { return Color::whiteColor(); }
Color AlbumProductCell::defaultNameColor() { return Color::rgb(51, 51, 51); }
Color AlbumProductCell::defaultPriceColor() { return UITool::mainRedColor(); }

// The builder is registered on the first call only. The result is null if loading yields nothing
// or the last object is of another type.
std::shared_ptr<AlbumProductCell> AlbumProductCell::fromNib(Responder* owner)
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildPackageCell(); });
    Nib::Objects objects = Nib::load(kNibName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<AlbumProductCell>(objects.back());
}

AlbumProductViewController::AlbumProductViewController(Json productId, std::string productName)
    : ServiceDetailViewController(std::move(productId), std::move(productName))
{
}

// Without packages nothing is added, not even the buy button. Otherwise the container is placed
// below the gift header, so giftHeadInfoSwipeView must already exist with its final position.
void AlbumProductViewController::initComboView()
{
    if (comboArr().empty())
        return;
    const double W = Screen::main().size().width;
    const double n = static_cast<double>(comboArr().size());
    // The 60 points beyond the rows are 36 above the table for the title and 24 below it.
    auto container = std::make_shared<View>(Rect { 0, giftHeadInfoSwipeView->frame().minY() + kGiftHeadInfoViewHeight(), W,
        AlbumProductCell::kRowHeight * n + 60 });
    container->setBackgroundColor(packageGroupedBackground());
    auto title = std::make_shared<Label>(Rect { 10, 15, 200, 21 });
    title->setTextColor(Color::rgb(128, 128, 128));
    title->setFont(Font::systemFont(14));
    title->setText(vorloLocal("kVorloViewTextComborTitle"));
    container->addSubview(title);

    // The table is as tall as all its rows together, so it has nothing to scroll itself and the
    // outer scroll view moves the whole page.
    m_table = std::make_shared<TableView>(Rect { 0, packageTitleTop, W, AlbumProductCell::kRowHeight * n });
    m_table->setBounces(false);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->setRowHeight(AlbumProductCell::kRowHeight);
    m_table->setBackgroundColor(packageGroupedBackground());
    // shared_from_this needs the controller to be owned by a shared pointer already, so this
    // cannot run from its constructor.
    auto self = std::dynamic_pointer_cast<AlbumProductViewController>(shared_from_this());
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    container->addSubview(m_table);

    setSelectComboView(container);
    scrollView()->addSubview(container);
    // Depends on the container's final frame; the extra 20 points leave room below it.
    scrollView()->setContentSize({ W, container->frame().maxY() + 20 });
    addBuyButtonView();
}

int AlbumProductViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(comboArr().size()); }

// Cells are reused, so texts and all three colours are set for both states. Setting them only for
// the chosen row would leave its look on a cell that later shows another package.
std::shared_ptr<TableViewCell> AlbumProductViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<AlbumProductCell>(tableView.dequeueReusableCellWithIdentifier(AlbumProductCell::kNibName));
    if (!cell)
        cell = AlbumProductCell::fromNib(this);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // A negative row would turn into a huge index when cast to an unsigned type, so it is raised
    // to 0 first.
    const Json& package = json::at(comboArr(), static_cast<std::size_t>(std::max(0, indexPath.row)));
    cell->name->setText(format("%@（%@张）", json::text(package, "name"), json::text(package, "photoNum")));
    cell->price->setText(format("%.2f元", static_cast<double>(static_cast<float>(json::doubleValue(package, "packagePrice")))));
    const bool chosen = indexPath.row == selectIndex();
    cell->backView->setBackgroundColor(chosen ? kChosenColor : AlbumProductCell::defaultBackColor());
    cell->name->setTextColor(chosen ? Color::whiteColor() : AlbumProductCell::defaultNameColor());
    cell->price->setTextColor(chosen ? Color::whiteColor() : AlbumProductCell::defaultPriceColor());
    return cell;
}

// A row outside the list is ignored before it can index the packages. The index is stored before
// the reload because the cells read it while they are drawn again.
void AlbumProductViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= comboArr().size())
        return;
    setSelectIndex(indexPath.row);
    giftScore->setText(format("%.2f元", json::doubleValue(comboArr()[static_cast<std::size_t>(indexPath.row)], "packagePrice")));
    tableView.reloadData();
}

// A null package means that nothing is selected; the user gets a message and stays on this screen.
void AlbumProductViewController::btnBuyClickAction()
{
    const Json package = selectedCombo();
    if (package.is_null()) {
        ToastChannel::show(vorloLocal("kVorloToastStringNoServiceSelected"));
        return;
    }
    AppSeams::shared().screens.push(*this, "CheckServiceOrdderViewController", Json { { "orderInfo", package }, { "orderType", kOrderType } }, true);
}

// Opens the page view that viewDidDisappear closes. Both must use the same page name for the two
// calls to match up.
void AlbumProductViewController::viewWillAppear(bool animated)
{
    ServiceDetailViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void AlbumProductViewController::viewDidDisappear(bool animated)
{
    ServiceDetailViewController::viewDidDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
